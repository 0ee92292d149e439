/*
 * Places an underlay's imported primitives through an affine map and answers the snapping searches
 * over the shown underlays. Each group keeps its lines, points, circles and texts as read and maps
 * them through a pointer to its underlay's map at every call, so a transform moves all of them at
 * once without touching the stored values. The underlay's six fields hold the map:
 * AfterFieldChange rebuilds it from them, and ApplyTransform writes those fields and moves the
 * frame between BeginUpdate and EndUpdate. The list caches flat copies of vertices and segments
 * for FindNearestVertex, FindSnapPoint and FindHorVertSnap, keyed by the project's change count
 * and the primitive count.
 */
#include "Family/TaluvoCore/Unit_AuxGeometry.h"

#include "Family/TaluvoCore/Unit_ProjectNotifier.h"

#include "Family/TaluvoCore/Unit_CoreFieldBases.h"

#include "Common/Base/SysUtils.h"

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Squared distance: the searches only compare distances, so the root is never taken.
double Distance2(const TLPoint& a, double x, double y) { return (a.X - x) * (a.X - x) + (a.Y - y) * (a.Y - y); }

// The point of segment ab nearest (x, y).
TLPoint NearestOnSegment(const TLPoint& a, const TLPoint& b, double x, double y)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double length2 = dx * dx + dy * dy;
    // The projection parameter t along ab is clamped to [0, 1], so a point beyond an end snaps to
    // that end, and a zero-length segment gives a itself. For a = (0, 0), b = (2, 0) and the point
    // (3, 1), t = 6 / 4 = 1.5 is clamped to 1, giving (2, 0).
    const double t = length2 > 0 ? std::clamp(((x - a.X) * dx + (y - a.Y) * dy) / length2, 0.0, 1.0) : 0.0;
    return {a.X + t * dx, a.Y + t * dy};
}

} // namespace

// For a uniform scale by 2 the determinant is 4 and the result 2; the absolute value keeps a
// mirrored map's scale positive.
double TAffineMap::Scale() const { return std::sqrt(std::abs(A11 * A22 - A12 * A21)); }

// The angle of the mapped x axis: a pure rotation by θ has A11 = cos θ and A21 = sin θ, giving θ.
double TAffineMap::Rotation() const { return std::atan2(A21, A11); }

TAffineMap TAffineMap::After(const TAffineMap& other) const
{
    // The product of the two 2×3 matrices with an implied row (0, 0, 1): other's translation is
    // mapped by this map's linear part, then this map's translation is added. With this = shift by
    // 1 in x and other = scale by 2, the result sends x to 2x + 1.
    return {A11 * other.A11 + A12 * other.A21,       A11 * other.A12 + A12 * other.A22,
            A11 * other.A13 + A12 * other.A23 + A13, A21 * other.A11 + A22 * other.A21,
            A21 * other.A12 + A22 * other.A22,       A21 * other.A13 + A22 * other.A23 + A23};
}

// ---------------------------------------------------------------- groups

void TSubstrateGroup::GetLine(int32_t index, double& x1, double& y1, double& x2, double& y2)
{
    // The line's ends are stored as read and mapped on every call, so the current placement always
    // applies.
    const auto& line = CheckedAt(FLines, index);
    const TLPoint a = FMap->Apply(line[0], line[1]);
    const TLPoint b = FMap->Apply(line[2], line[3]);
    x1 = a.X, y1 = a.Y, x2 = b.X, y2 = b.Y;
}

void TSubstrateGroup::GetPoint(int32_t index, double& x, double& y)
{
    const TLPoint p = FMap->Apply(CheckedAt(FPoints, index).X, CheckedAt(FPoints, index).Y);
    x = p.X, y = p.Y;
}

void TSubstrateGroup::GetCircle(int32_t index, double& x, double& y, double& radius)
{
    const auto& circle = CheckedAt(FCircles, index);
    const TLPoint c = FMap->Apply(circle[0], circle[1]);
    // The radius is scaled by the map's length scale only.
    x = c.X, y = c.Y, radius = circle[2] * FMap->Scale();
}

TSubstrateText TSubstrateGroup::GetText(int32_t index)
{
    // A copy of the stored text is mapped: position through the map, height by the scale, angle by
    // the rotation; the stored text is left as read.
    TSubstrateText text = CheckedAt(FTexts, index);
    const TLPoint p = FMap->Apply(text.X, text.Y);
    text.X = p.X, text.Y = p.Y;
    text.Height *= FMap->Scale();
    text.Angle += FMap->Rotation();
    return text;
}

// ---------------------------------------------------------------- underlay

TSubstrate::TSubstrate(TRef<INotifier> notifier)
    : TCoreObject(nullptr, CoreFieldBase::Substrate, {1.0, 0.0, 0.0, 0.0, 1.0, 0.0}),
      FFrame(MakeCounted<TKVPointList>())
{
    // The six field values start as the identity map. The frame belongs to the underlay, and the
    // notifier is assigned through SetNotifier so that the frame receives it too.
    FFrame->SetParent(SelfIntf());
    SetNotifier(std::move(notifier));
}

void TSubstrate::SetNotifier(TRef<INotifier> value)
{
    // The frame is not one of the recorded fields, so the notifier has to be passed on to it by
    // hand.
    TCoreObject::SetNotifier(value);
    FFrame->SetNotifier(value);
}

// Fields 0..5 are A11, A12, A13, A21, A22, A23.
void TSubstrate::AfterFieldChange(size_t)
{
    // All six values are reread whatever index changed, so an undo that restores the fields
    // restores the map as well.
    FMap = {GetDouble(0), GetDouble(1), GetDouble(2), GetDouble(3), GetDouble(4), GetDouble(5)};
}

void TSubstrate::ApplyTransform(double a11, double a12, double a13, double a21, double a22, double a23, double, double,
                                double)
{
    // The new map applies the current one first and then the step: with a current shift by (5, 0)
    // and a step doubling all lengths, a stored point (1, 0) lands at (12, 0).
    const TAffineMap step{a11, a12, a13, a21, a22, a23};
    const TAffineMap map = step.After(FMap);
    // EndUpdate sits in the finally part, so it runs even if a field write or a corner move
    // throws.
    BeginUpdate();
    NotifiableDetail::TryFinally(
        [&] {
            const double values[6] = {map.A11, map.A12, map.A13, map.A21, map.A22, map.A23};
            // The composed map was computed beforehand, so these writes need not read FMap.
            for (size_t i = 0; i < 6; ++i)
                Set(i, values[i]);
            // Frame corners are stored in model coordinates, already placed by the old map, so
            // they move by the step alone.
            for (int32_t i = 0; i < FFrame->GetCount(); ++i) {
                TRef<IKVPoint> corner = FFrame->GetItem(i);
                const TLPoint p = step.Apply(corner->GetX(), corner->GetY());
                corner->SetData(p.X, p.Y);
            }
        },
        [&] { EndUpdate(); });
}

TRef<ISubstrateGroup> TSubstrate::GetGroup(int32_t index) { return CheckedAt(FGroups, index); }

// The group keeps a pointer to this underlay's FMap, so transforms applied later reach its
// primitives.
TRef<ISubstrateGroup> TSubstrate::AddGroup()
{
    FGroups.push_back(MakeCounted<TSubstrateGroup>(&FMap));
    return FGroups.back();
}

// Per group: both ends of each line, then each point, then each circle centre, all in model
// coordinates.
std::vector<TLPoint> TSubstrate::Vertices()
{
    std::vector<TLPoint> vertices;
    for (const auto& group : FGroups) {
        double x1, y1, x2, y2, r;
        for (int32_t i = 0; i < group->GetLineCount(); ++i) {
            group->GetLine(i, x1, y1, x2, y2);
            vertices.push_back({x1, y1});
            vertices.push_back({x2, y2});
        }
        for (int32_t i = 0; i < group->GetPointCount(); ++i) {
            group->GetPoint(i, x1, y1);
            vertices.push_back({x1, y1});
        }
        for (int32_t i = 0; i < group->GetCircleCount(); ++i) {
            group->GetCircle(i, x1, y1, r);
            vertices.push_back({x1, y1});
        }
    }
    return vertices;
}

// Only lines give segments; points and circles are vertices alone.
std::vector<std::array<TLPoint, 2>> TSubstrate::Segments()
{
    std::vector<std::array<TLPoint, 2>> segments;
    for (const auto& group : FGroups)
        for (int32_t i = 0; i < group->GetLineCount(); ++i) {
            double x1, y1, x2, y2;
            group->GetLine(i, x1, y1, x2, y2);
            segments.push_back({TLPoint{x1, y1}, TLPoint{x2, y2}});
        }
    return segments;
}

// The frame becomes the bounding rectangle of the placed primitives.
void TSubstrate::FitFrame()
{
    // With no primitives the bounds stay at ±infinity, the test below fails, and the frame is left
    // as it was.
    double xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
    for (const TLPoint& p : Vertices()) {
        xMin = std::min(xMin, p.X), xMax = std::max(xMax, p.X);
        yMin = std::min(yMin, p.Y), yMax = std::max(yMax, p.Y);
    }
    if (!(xMin <= xMax))
        return;
    BeginUpdate();
    NotifiableDetail::TryFinally(
        [&] {
            // The frame becomes four corners: lower-left, lower-right, upper-right, upper-left.
            FFrame->Clear();
            FFrame->AddNew(xMin, yMin);
            FFrame->AddNew(xMax, yMin);
            FFrame->AddNew(xMax, yMax);
            FFrame->AddNew(xMin, yMax);
        },
        [&] { EndUpdate(); });
}

TRef<IKVPolygon> TSubstrate::FramePolygon()
{
    // A new polygon is built on the frame's corner list for each query.
    return TRef<IKVPolygon>(MakeCounted<TKVPolygon>(nullptr, -1, FFrame.get()));
}

bool TSubstrate::IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially)
{
    // A frame of fewer than three corners contains nothing.
    return FFrame->GetCount() >= 3 && FramePolygon()->IsContainedIn(x1, y1, x2, y2, isPartially);
}

double TSubstrate::DistanceTo(double x, double y)
{
    // NaN marks that there is no frame to measure from.
    if (FFrame->GetCount() < 3)
        return NaN;
    TRef<IKVPolygon> frame = FramePolygon();
    // Zero when the frame polygon holds the point, otherwise the polygon's own distance.
    return frame->IsContainPoint(x, y, true, 0) ? 0 : frame->DistanceTo(x, y);
}

// ---------------------------------------------------------------- list

TRef<ISubstrate> TSubstrateList::AddSubstrate(const QString& name)
{
    auto substrate = MakeCounted<TSubstrate>();
    // The name is set while the new underlay still has no notifier; the list's notifier is
    // attached next.
    substrate->SetName(name);
    substrate->SetNotifier(FNotifier);
    Add(TRef<ISubstrate>(substrate));
    return TRef<ISubstrate>(substrate);
}

std::vector<TRef<ISubstrate>> TSubstrateList::Shown()
{
    std::vector<TRef<ISubstrate>> shown;
    // A hidden list shows nothing, whatever its items' visibility; empty items are skipped.
    if (!GetIsVisible())
        return shown;
    for (int32_t i = 0; i < GetCount(); ++i)
        if (TRef<ISubstrate> item = GetItem(i); item && item->GetIsVisible())
            shown.push_back(item);
    return shown;
}

void TSubstrateList::RefreshSnapData()
{
    // Without a change count the key stays empty, and the cache is rebuilt on every search.
    const std::optional<uint64_t> count = ChangeCountOf(GetNotifier().get());
    int64_t primitives = 0;
    // Primitives are counted over all underlays, shown or not, since adding one to a group is not
    // reported as a change.
    for (int32_t i = 0; i < GetCount(); ++i)
        if (TRef<ISubstrate> item = GetItem(i))
            for (int32_t g = 0; g < item->GetGroupCount(); ++g) {
                TRef<ISubstrateGroup> group = item->GetGroup(g);
                primitives += int64_t{group->GetLineCount()} + group->GetPointCount() + group->GetCircleCount();
            }
    const std::optional<TSnapKey> key = count ? std::optional(TSnapKey{*count, primitives}) : std::nullopt;
    // The same count of changes and the same number of primitives mean the cached copies still
    // hold.
    if (key && FSnapKey == key)
        return;
    FSnapVertices.clear();
    FSnapSegments.clear();
    for (const TRef<ISubstrate>& substrate : Shown())
        if (TRef<ISubstrateShapes> shapes = QueryRef<ISubstrateShapes>(substrate)) {
            const std::vector<TLPoint> vertices = shapes->Vertices();
            FSnapVertices.insert(FSnapVertices.end(), vertices.begin(), vertices.end());
            for (const auto& segment : shapes->Segments())
                FSnapSegments.push_back({segment[0], segment[1], QueryRef<IInterface>(substrate)});
        }
    FSnapKey = key;
}

TRef<IKVPoint> TSubstrateList::FindNearestVertex(double x, double y)
{
    // Strict < keeps the first of equally near vertices; with no vertices the result is empty.
    RefreshSnapData();
    const TLPoint* best = nullptr;
    double bestDistance = INFINITY;
    for (const TLPoint& p : FSnapVertices)
        if (const double d = Distance2(p, x, y); d < bestDistance)
            best = &p, bestDistance = d;
    return best ? TKVPoint::Create(best->X, best->Y) : nullptr;
}

bool TSubstrateList::FindSnapPoint(double x, double y, double& sx, double& sy, TRef<IInterface>& found)
{
    RefreshSnapData();
    // sx and sy are written only when a segment is nearer than the best so far. With no segments
    // they keep the caller's values and the result is false.
    found = nullptr;
    const TSnapSegment* nearest = nullptr;
    double bestDistance = INFINITY;
    for (const TSnapSegment& segment : FSnapSegments) {
        const TLPoint p = NearestOnSegment(segment.A, segment.B, x, y);
        if (const double d = Distance2(p, x, y); d < bestDistance) {
            bestDistance = d;
            sx = p.X, sy = p.Y;
            nearest = &segment;
        }
    }
    if (nearest)
        found = nearest->Substrate;
    return static_cast<bool>(found);
}

bool TSubstrateList::FindHorVertSnap(double x, double y, double& horX, double& horY, double& vertX, double& vertY)
{
    RefreshSnapData();
    double bestHor = INFINITY, bestVert = INFINITY;
    for (const TLPoint& p : FSnapVertices) {
        // The horizontal snap takes the vertex of nearest Y and the vertical one the vertex of
        // nearest X, each searched on its own. With no vertices both pairs keep the caller's
        // values and the result is false.
        if (std::abs(p.Y - y) < bestHor)
            bestHor = std::abs(p.Y - y), horX = p.X, horY = p.Y;
        if (std::abs(p.X - x) < bestVert)
            bestVert = std::abs(p.X - x), vertX = p.X, vertY = p.Y;
    }
    return std::isfinite(bestHor);
}

// ---------------------------------------------------------------- section line

TSectionLineSource::TSectionLineSource(TRef<INotifier> notifier)
    : TCoreObject(std::move(notifier), CoreFieldBase::SectionLine, {TRef<IInterface>(), int32_t{-1}})
{
}

// The new list gets this object as parent and its notifier before it is stored; an empty value
// stores an empty reference.
void TSectionLineSource::SetLinePoints(TRef<IKVPointList> value)
{
    if (value) {
        value->SetParent(SelfIntf());
        value->SetNotifier(GetNotifier());
    }
    Set(LinePoints, QueryRef<IInterface>(value));
}

TRef<IKVPointList> TSectionLineSource::NewLinePoints()
{
    // A fresh, empty list replaces the current one.
    TRef<IKVPointList> points = MakeCounted<TKVPointList>();
    SetLinePoints(points);
    return points;
}

void TSectionLineSource::SetNotifier(TRef<INotifier> value)
{
    TCoreObject::SetNotifier(value);
    // The point list is held as a field value, not as a child, so it gets the notifier here too
    // when there is one.
    if (TRef<IKVPointList> points = GetLinePoints())
        points->SetNotifier(value);
}

TAuxGeometry::TAuxGeometry(TRef<INotifier> notifier)
    : TModelObject(nullptr), FSubstrates(MakeCounted<TSubstrateList>()), FSectionLine(MakeCounted<TSectionLineSource>())
{
    // Both children are parented here and receive their notifier through SetNotifier below.
    FSubstrates->SetParent(SelfIntf());
    FSectionLine->SetParent(SelfIntf());
    SetNotifier(std::move(notifier));
}

// The calculation reads nothing of the auxiliary geometry: its objects
// report their changes as display changes.
void TAuxGeometry::SetNotifier(TRef<INotifier> value)
{
    TModelObject::SetNotifier(value);
    // The children see the display wrapper, while this object keeps the plain notifier.
    const TRef<INotifier> display = TDisplayChangeNotifier::Wrap(value);
    FSubstrates->SetNotifier(display);
    FSectionLine->SetNotifier(display);
}
