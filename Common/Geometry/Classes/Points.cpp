// Points, intervals and their lists.
#include "Common/Geometry/Classes.h"

#include "Common/Base/FloatToText.h"
#include "Common/Helper/Float.h"

#include <cmath>

namespace {

constexpr double KNaN = std::numeric_limits<double>::quiet_NaN();

// The fixed notation of the text forms: precision decimals with the decimal
// separator in force.
QString FixedText(double value, int32_t precision) { return FloatToStrF(value, TFloatFormat::ffFixed, 18, precision); }

// "{" + the texts joined by separator + "}".
QString BracedList(const QStringList& texts, const QString& separator)
{
    return QStringLiteral("{") + texts.join(separator) + QStringLiteral("}");
}

} // namespace

// ---------------------------------------------------------------- TKVPoint

TKVPoint::TKVPoint() : TKVPoint(nullptr, KNaN, KNaN) {}

TKVPoint::TKVPoint(TRef<INotifier> notifier, double x, double y) : TGeometricObject(std::move(notifier)), FX(x), FY(y)
{
}

TKVPoint::TKVPoint(double x, double y) : TKVPoint(nullptr, x, y) {}

TRef<IKVPoint> TKVPoint::Create(TRef<INotifier> notifier, double x, double y)
{
    return TRef<IKVPoint>(MakeCounted<TKVPoint>(std::move(notifier), x, y));
}

TRef<IKVPoint> TKVPoint::Create(double x, double y) { return Create(nullptr, x, y); }

TRef<IKVPoint> TKVPoint::CreateEmpty(TRef<INotifier> notifier) { return Create(std::move(notifier), KNaN, KNaN); }

void TKVPoint::SetX(double value) { SetDoubleValue(FX, value, 101); }

void TKVPoint::SetY(double value) { SetDoubleValue(FY, value, 102); }

double TKVPoint::GetLength() { return std::sqrt(FX * FX + FY * FY); }

bool TKVPoint::IsValid() { return !std::isnan(FX) && !std::isnan(FY); }

void TKVPoint::SetData(double x, double y)
{
    SetX(x);
    SetY(y);
}

bool TKVPoint::Equal(IKVPoint* point, double eps)
{
    return TFloatHelper::SameValue(FX, point->GetX(), eps) && TFloatHelper::SameValue(FY, point->GetY(), eps);
}

QString TKVPoint::AsText(int32_t precision)
{
    return QStringLiteral("(X=") + FixedText(FX, precision) + QStringLiteral("; Y=") + FixedText(FY, precision) +
           QStringLiteral(")");
}

bool TKVPoint::Assign(IKVPoint* value)
{
    if (!value)
        return false;
    FNotifier = value->GetNotifier();
    SetID(value->GetID());
    FX = value->GetX();
    FY = value->GetY();
    return true;
}

TRef<IKVPoint> TKVPoint::Clone(TRef<INotifier> notifier) { return Create(std::move(notifier), FX, FY); }

void TKVPoint::AssignData(IModelObject* value)
{
    TRef<IKVPoint> point = QueryRef<IKVPoint>(value);
    if (!point)
        return;
    TGeometricObject::AssignData(value);
    SetX(point->GetX());
    SetY(point->GetY());
}

bool TKVPoint::IsContainedIn(double x1, double y1, double x2, double y2, bool)
{
    return TFloatHelper::SmartInRange(FX, x1, x2, true, 0) && TFloatHelper::SmartInRange(FY, y1, y2, true, 0);
}

double TKVPoint::DistanceTo(double x, double y) { return std::sqrt((x - FX) * (x - FX) + (y - FY) * (y - FY)); }

// ------------------------------------------------------------ TKVPointList

int32_t TKVPointList::IndexOfEqual(IKVPoint* point)
{
    for (int32_t i = 0; i < GetCount(); ++i)
        if (GetItem(i)->Equal(point, 0))
            return i;
    return -1;
}

TRef<IKVPoint> TKVPointList::CreateNewEmpty() { return TKVPoint::CreateEmpty(FNotifier); }

TRef<IKVPoint> TKVPointList::CreateNew(double x, double y) { return TKVPoint::Create(FNotifier, x, y); }

TRef<IKVPoint> TKVPointList::AddNewEmpty()
{
    TRef<IKVPoint> point = CreateNewEmpty();
    Add(point);
    return point;
}

TRef<IKVPoint> TKVPointList::AddNew(double x, double y)
{
    TRef<IKVPoint> point = CreateNew(x, y);
    Add(point);
    return point;
}

QString TKVPointList::AsText(int32_t precision)
{
    QStringList texts;
    for (const TRef<IKVPoint>& point : ToArray())
        texts << point->AsText(precision);
    return BracedList(texts, QStringLiteral(" | "));
}

void TKVPointList::Assign(IKVPointList* value)
{
    // The list would be cleared before it is read.
    if (value == static_cast<IKVPointList*>(this))
        return;
    SetNotifier(value->GetNotifier());
    Clear();
    for (const TRef<IKVPoint>& item : value->ToArray())
        AddNewEmpty()->Assign(item.get());
}

TRef<IKVPointList> TKVPointList::Clone(TRef<INotifier> notifier, bool isClone)
{
    TRef<IKVPointList> list(MakeCounted<TKVPointList>(std::move(notifier)));
    for (const TRef<IKVPoint>& item : ToArray())
        list->Add(isClone ? item->Clone() : item);
    return list;
}

TRef<IKVPointList> TKVPointList::Clone(bool isClone) { return Clone(FNotifier, isClone); }

// --------------------------------------------------------------- TKVLine1D

bool TKVLine1D::Equal(IKVLine1D* line1D)
{
    return TFloatHelper::SameValue(FX, line1D->GetX1(), 0) && TFloatHelper::SameValue(FY, line1D->GetX2(), 0);
}

TRef<IKVLine1D> TKVLine1D::CloneLine1D() { return TRef<IKVLine1D>(MakeCounted<TKVLine1D>(FX, FY)); }

// ----------------------------------------------------------- TKVLine1DList

TRef<IKVLine1D> TKVLine1DList::CreateNewEmpty()
{
    return TRef<IKVLine1D>(MakeCounted<TKVLine1D>(FNotifier, KNaN, KNaN));
}

TRef<IKVLine1D> TKVLine1DList::CreateNew(double x1, double x2)
{
    return TRef<IKVLine1D>(MakeCounted<TKVLine1D>(FNotifier, x1, x2));
}

TRef<IKVLine1D> TKVLine1DList::AddNew(double x1, double x2)
{
    TRef<IKVLine1D> line = CreateNew(x1, x2);
    Add(line);
    return line;
}

QString TKVLine1DList::AsText()
{
    QStringList texts;
    for (const TRef<IKVLine1D>& line : ToArray())
        texts << line->AsText(2);
    return BracedList(texts, QStringLiteral("| "));
}

TRef<IKVLine1DList> TKVLine1DList::CloneList()
{
    TRef<IKVLine1DList> list(MakeCounted<TKVLine1DList>(FNotifier));
    for (const TRef<IKVLine1D>& line : ToArray())
        list->Add(line->CloneLine1D());
    return list;
}
