// Segments and segment lists.
#include "Common/Geometry/Classes.h"

#include "Common/Geometry/Classes/Coordinates.h"

#include "Common/Geometry/Math/Geometry.h"
#include "Common/Helper/Float.h"
#include "Common/Unit_CommonExceptions.h"

using namespace KVCoordinates;

namespace {

constexpr double KNaN = std::numeric_limits<double>::quiet_NaN();

TRef<IKVPoint> EndOf(IKVPoint* point, bool isClone) { return isClone ? point->Clone() : TRef<IKVPoint>(point); }

bool IsPointInRect(double x, double y, double x1, double y1, double x2, double y2)
{
    return TFloatHelper::SmartInRange(x, x1, x2, true, 0) && TFloatHelper::SmartInRange(y, y1, y2, true, 0);
}

} // namespace

TKVLine::TKVLine() : TKVLine(nullptr, KNaN, KNaN, KNaN, KNaN) {}

TKVLine::TKVLine(TRef<INotifier> notifier, double x1, double y1, double x2, double y2)
    : TGeometricObject(notifier), FPoint1(TKVPoint::Create(notifier, x1, y1)),
      FPoint2(TKVPoint::Create(notifier, x2, y2))
{
}

TKVLine::TKVLine(double x1, double y1, double x2, double y2) : TKVLine(nullptr, x1, y1, x2, y2) {}

TKVLine::TKVLine(TRef<INotifier> notifier, IKVPoint* point1, IKVPoint* point2, bool isClone)
    : TGeometricObject(std::move(notifier)), FPoint1(EndOf(point1, isClone)), FPoint2(EndOf(point2, isClone))
{
}

TKVLine::TKVLine(IKVPoint* point1, IKVPoint* point2, bool isClone) : TKVLine(nullptr, point1, point2, isClone) {}

bool TKVLine::IsValid() { return FPoint1->IsValid() && FPoint2->IsValid(); }

void TKVLine::SetData(double x1, double y1, double x2, double y2)
{
    FPoint1->SetX(x1);
    FPoint1->SetY(y1);
    FPoint2->SetX(x2);
    FPoint2->SetY(y2);
}

bool TKVLine::Equal(IKVLine* line)
{
    TRef<IKVPoint> other1 = line->GetPoint1();
    TRef<IKVPoint> other2 = line->GetPoint2();
    return (FPoint1->Equal(other1.get(), 0) && FPoint2->Equal(other2.get(), 0)) ||
           (FPoint1->Equal(other2.get(), 0) && FPoint2->Equal(other1.get(), 0));
}

QString TKVLine::AsText() { return QStringLiteral("[%1 - %2]").arg(FPoint1->AsText(2), FPoint2->AsText(2)); }

bool TKVLine::IsContainPoint(IKVPoint* point)
{
    return point->Equal(FPoint1.get(), 0) || point->Equal(FPoint2.get(), 0);
}

TRef<IKVLine> TKVLine::CloneLine() { return TRef<IKVLine>(MakeCounted<TKVLine>(FPoint1.get(), FPoint2.get(), true)); }

TRef<IKVRectangle> TKVLine::CloneRectangle()
{
    return TRef<IKVRectangle>(MakeCounted<TKVLine>(FPoint1.get(), FPoint2.get(), true));
}

bool TKVLine::IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially)
{
    const bool in1 = IsPointInRect(FPoint1->GetX(), FPoint1->GetY(), x1, y1, x2, y2);
    const bool in2 = IsPointInRect(FPoint2->GetX(), FPoint2->GetY(), x1, y1, x2, y2);
    if (!isPartially)
        return in1 && in2;
    if (in1 || in2)
        return true;
    const double sides[4][4] = {{x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
    for (const auto& s : sides)
        if (PointHelper->GetCross(GetX1(), GetY1(), GetX2(), GetY2(), s[0], s[1], s[2], s[3], false, false, 0))
            return true;
    return false;
}

double TKVLine::DistanceTo(double x, double y)
{
    try {
        return TEdge::Make(AsPoint2D(FPoint1.get()), AsPoint2D(FPoint2.get())).Distant({x, y}, true);
    } catch (const ECEInvalidValue&) { // a line of zero length has no carrier
        return KNaN;
    }
}

// ------------------------------------------------------------- TKVLineList

TRef<IKVLine> TKVLineList::AddNew(double x1, double y1, double x2, double y2)
{
    TRef<IKVLine> line(MakeCounted<TKVLine>(FNotifier, x1, y1, x2, y2));
    Add(line);
    return line;
}

TRef<IKVLine> TKVLineList::AddNew(IKVPoint* point1, IKVPoint* point2, bool isClone)
{
    TRef<IKVLine> line(MakeCounted<TKVLine>(FNotifier, point1, point2, isClone));
    Add(line);
    return line;
}

QString TKVLineList::AsText()
{
    QStringList texts;
    for (const TRef<IKVLine>& line : ToArray())
        texts << line->AsText();
    return QStringLiteral("{") + texts.join(QStringLiteral("| ")) + QStringLiteral("}");
}

TRef<IKVLineList> TKVLineList::CloneList()
{
    TRef<IKVLineList> list(MakeCounted<TKVLineList>());
    for (const TRef<IKVLine>& line : ToArray())
        list->Add(line->CloneLine());
    return list;
}
