#include "Common/Geometry/Classes/PolygonCrossSolver.h"

#include "Common/Geometry/Classes/Coordinates.h"
#include "Common/Geometry/Classes/CrossPoint.h"
#include "Common/Geometry/Classes/PointGrid.h"
#include "Common/Geometry/Classes/PointInPolygon.h"
#include "Common/Helper/Float.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <unordered_map>

using namespace KVCoordinates;

namespace {

constexpr double KInfinity = std::numeric_limits<double>::infinity();
constexpr double KTwoPi = 2 * std::numbers::pi;
// The tolerance of the final covering test.
constexpr double KCoverEps = 1e-8;

bool IsFinite(const TPoint2D& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// An axis-parallel box around points.
struct TBox
{
    double XMin = KInfinity, YMin = KInfinity, XMax = -KInfinity, YMax = -KInfinity;

    void Add(const TPoint2D& p)
    {
        XMin = std::min(XMin, p.X);
        YMin = std::min(YMin, p.Y);
        XMax = std::max(XMax, p.X);
        YMax = std::max(YMax, p.Y);
    }
    // Does other lie within this box widened by slack?
    bool Holds(const TBox& other, double slack) const
    {
        return other.XMin >= XMin - slack && other.XMax <= XMax + slack && other.YMin >= YMin - slack &&
               other.YMax <= YMax + slack;
    }
    double MaxAbs() const { return std::max({std::fabs(XMin), std::fabs(XMax), std::fabs(YMin), std::fabs(YMax)}); }
};

TBox BoxOf(const std::vector<TPoint2D>& points)
{
    TBox box;
    for (const TPoint2D& p : points)
        box.Add(p);
    return box;
}

// A slack that no tolerance of the containment tests exceeds.
double SlackFor(const TBox& a, const TBox& b, double eps)
{
    return eps + 1e-9 * (1 + std::max(a.MaxAbs(), b.MaxAbs()));
}

// The pairs (i, j), i < j, in that order, of polygons of which one may hold
// the other: one's box holds the other's. Sorted by their left edges, a box
// meets only the boxes that start before it ends (within the largest slack);
// boxes that are empty or reach infinity are paired with every box.
std::vector<std::pair<size_t, size_t>> NestingCandidates(const std::vector<TBox>& boxes)
{
    std::vector<std::pair<size_t, size_t>> pairs;
    auto consider = [&](size_t i, size_t j) {
        const double slack = SlackFor(boxes[i], boxes[j], 0);
        if (boxes[i].Holds(boxes[j], slack) || boxes[j].Holds(boxes[i], slack))
            pairs.emplace_back(std::min(i, j), std::max(i, j));
    };
    double slack = 0;
    bool isSweepable = true;
    for (const TBox& box : boxes) {
        slack = std::max(slack, SlackFor(box, box, 0));
        isSweepable = isSweepable && box.XMin <= box.XMax && box.YMin <= box.YMax;
    }
    if (!isSweepable || !std::isfinite(slack)) {
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                consider(i, j);
        return pairs;
    }
    std::vector<size_t> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].XMin < boxes[b].XMin; });
    for (size_t oi = 0; oi < order.size(); ++oi)
        for (size_t oj = oi + 1; oj < order.size() && boxes[order[oj]].XMin <= boxes[order[oi]].XMax + slack; ++oj)
            consider(order[oi], order[oj]);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace

// Finds the first vertex equal to a point within the solver's tolerance
// (IKVPoint::Equal with Eps) among the candidates a point grid offers.
class TPolygonCrossSolver::TPointIndex
{
public:
    // maxAbs bounds the coordinates of the vertices and of the points looked
    // up: the default tolerance grows with them.
    TPointIndex(double eps, double maxAbs) : FEps(eps), FGrid(TPointGrid<int32_t>::CellWidthFor(eps, maxAbs)) {}

    int32_t Find(const std::vector<TPoint2D>& coordinates, const TPoint2D& p) const
    {
        int32_t best = -1;
        FGrid.ForEachNear(p, [&](int32_t i) {
            if ((best < 0 || i < best) && TFloatHelper::SameValue(coordinates[i].X, p.X, FEps) &&
                TFloatHelper::SameValue(coordinates[i].Y, p.Y, FEps))
                best = i;
        });
        return best;
    }

    void Add(const TPoint2D& p, int32_t index) { FGrid.Add(p, index); }

private:
    double FEps;
    TPointGrid<int32_t> FGrid;
};

TPolygonCrossSolver::TPolygonCrossSolver() : FPoints(MakeCounted<TKVPointList>()) {}

TPolygonCrossSolver::~TPolygonCrossSolver() = default;

// --------------------------------------------------------------- the solve

TRef<IKVPolygonList> TPolygonCrossSolver::Solve(IKVPolygonList* sourcePolygons, IKVLineList* addLines)
{
    FEpsCross = FEps / 100;
    FIsFaceKept.clear();
    TRef<IKVLineList> lines = addLines ? TRef<IKVLineList>(addLines) : TRef<IKVLineList>(MakeCounted<TKVLineList>());
    // The working copy shares the caller's vertex objects but reports to no
    // one: merging vertices is not a change of the caller's model.
    TRef<IKVPolygonList> work = sourcePolygons->Clone(nullptr, false);
    PolygonHelper->MakePointsUnique(work.get(), FEps);
    if (sourcePolygons->GetCount() > 0)
        BridgeNestedPolygons(work.get(), lines.get());
    CollectSegments(work.get(), lines.get());
    SplitAtCrossings();
    RemoveDuplicateSegments();
    BuildNeighbors();
    TraceFaces();
    if (sourcePolygons->GetCount() > 0)
        KeepCoveredFaces(work.get());
    return BuildResult();
}

// Step A. A polygon nested in another without touching its sides would make
// a separate part of the graph whose faces overlap the face around it. Two
// bridges along the carrier line of one of the inner polygon's sides, from
// its ends to the nearest points of the outer outline, split the ring
// between them into faces the tracing can reach.
void TPolygonCrossSolver::BridgeNestedPolygons(IKVPolygonList* work, IKVLineList* lines)
{
    const std::vector<TRef<IKVPolygon>> polygons = work->ToArray();
    std::vector<TBox> boxes;
    for (const TRef<IKVPolygon>& polygon : polygons)
        boxes.push_back(BoxOf(CoordinatesOf(polygon->GetPoints().get())));
    for (const auto& [i, j] : NestingCandidates(boxes)) {
        const double slack = SlackFor(boxes[i], boxes[j], 0);
        const bool mayA = boxes[i].Holds(boxes[j], slack);
        const bool mayB = boxes[j].Holds(boxes[i], slack);
        const bool a = mayA && polygons[i]->IsContainPolygon(polygons[j].get(), 0);
        const bool b = !a && mayB && polygons[j]->IsContainPolygon(polygons[i].get(), 0);
        if ((!a && !b) || polygons[i]->IsIntersectPolygon(polygons[j].get(), true))
            continue;
        IKVPolygon* outer = a ? polygons[i].get() : polygons[j].get();
        IKVPolygon* inner = a ? polygons[j].get() : polygons[i].get();
        AddBridges(outer, inner, lines);
    }
}

void TPolygonCrossSolver::AddBridges(IKVPolygon* outer, IKVPolygon* inner, IKVLineList* lines)
{
    const std::vector<TRef<IKVPoint>> in = inner->GetPoints()->ToArray();
    const std::vector<TPoint2D> out = [&] {
        std::vector<TPoint2D> v;
        for (const TRef<IKVPoint>& p : outer->GetPoints()->ToArray())
            v.push_back(AsPoint2D(p.get()));
        return v;
    }();
    // The first side of the inner polygon is tried first; a side whose
    // carrier line gives no end on one side is passed over for the next one.
    for (size_t k = 0; k < in.size(); ++k) {
        IKVPoint* p0 = in[k].get();
        IKVPoint* p1 = in[(k + 1) % in.size()].get();
        if (!outer->IsContainPoint(p0, false, 0) || !outer->IsContainPoint(p1, false, 0))
            continue;
        TPoint2D near0, near1;
        if (!FindBridgeEnds(out, AsPoint2D(p0), AsPoint2D(p1), near0, near1))
            continue;
        TRef<IKVPoint> end0 = TKVPoint::Create(near0.X, near0.Y);
        TRef<IKVPoint> end1 = TKVPoint::Create(near1.X, near1.Y);
        lines->AddNew(p0, end0.get(), true);
        lines->AddNew(p1, end1.get(), true);
        return;
    }
}

// The nearest crossings of the carrier line p0 -> p1 with the outline
// before p0 and after p1; a crossing at an outline vertex counts.
bool TPolygonCrossSolver::FindBridgeEnds(const std::vector<TPoint2D>& outline, const TPoint2D& p0, const TPoint2D& p1,
                                         TPoint2D& near0, TPoint2D& near1)
{
    bool has0 = false, has1 = false;
    double best0 = KInfinity, best1 = KInfinity;
    for (size_t s = 0; s < outline.size(); ++s) {
        const TPoint2D& a = outline[s];
        const TPoint2D& b = outline[(s + 1) % outline.size()];
        TPoint2D x;
        double t = 0, u = 0;
        if (!KVCross::SegmentCross(p0, p1, a, b, false, true, 0, x) ||
            !TFloatHelper::SmartInRange(x.X, a.X, b.X, true, 0) ||
            !TFloatHelper::SmartInRange(x.Y, a.Y, b.Y, true, 0) || !KVCross::ParameterizedCross(p0, p1, a, b, t, u))
            continue;
        if (KVMath::CompareValue(t, 0.0) < 0 && (p0 - x).Length() < best0) {
            best0 = (p0 - x).Length();
            near0 = x;
            has0 = true;
        } else if (KVMath::CompareValue(t, 1.0) > 0 && (p1 - x).Length() < best1) {
            best1 = (p1 - x).Length();
            near1 = x;
            has1 = true;
        }
    }
    return has0 && has1;
}

// Step B.
void TPolygonCrossSolver::CollectSegments(IKVPolygonList* work, IKVLineList* lines)
{
    TRef<IKVLineList> extra = work->GetCount() == 0 ? lines->CloneList() : StretchAddLines(work, lines);
    // The largest finite coordinate: vertices that are not finite are never
    // in the index's grid.
    double maxAbs = 0;
    auto bound = [&maxAbs](IKVPoint* p) {
        if (const TPoint2D v = AsPoint2D(p); IsFinite(v))
            maxAbs = std::max({maxAbs, std::fabs(v.X), std::fabs(v.Y)});
    };
    for (const TRef<IKVPolygon>& polygon : work->ToArray())
        for (const TRef<IKVPoint>& p : polygon->GetPoints()->ToArray())
            bound(p.get());
    for (const TRef<IKVLine>& line : extra->ToArray()) {
        bound(line->GetPoint1().get());
        bound(line->GetPoint2().get());
    }
    FPoints->Clear();
    FCoordinates.clear();
    FPointIndex = std::make_unique<TPointIndex>(FEps, maxAbs);
    for (const TRef<IKVPolygon>& polygon : work->ToArray()) {
        std::vector<int32_t> idx;
        for (const TRef<IKVPoint>& v : polygon->GetPoints()->ToArray()) {
            const int32_t k = IndexOfPoint(AsPoint2D(v.get()));
            idx.push_back(k >= 0 ? k : AddPoint(v->Clone()));
        }
        for (size_t i = 0; i < idx.size(); ++i)
            FLines.push_back(TLineRec::Make(idx[i], idx[(i + 1) % idx.size()]));
    }
    for (const TRef<IKVLine>& line : extra->ToArray()) {
        const int32_t e1 = IndexOrAddPoint(line->GetPoint1());
        FLines.push_back(TLineRec::Make(e1, IndexOrAddPoint(line->GetPoint2())));
    }
}

// Copies of the add lines whose ends, where they lie in a polygon, are moved
// out to the farthest crossing of the carrier line with that polygon's sides
// on their side, so that the lines cut the polygon completely.
TRef<IKVLineList> TPolygonCrossSolver::StretchAddLines(IKVPolygonList* work, IKVLineList* lines)
{
    TRef<IKVLineList> result(MakeCounted<TKVLineList>(lines->GetNotifier()));
    const std::vector<TRef<IKVPolygon>> polygons = work->ToArray();
    auto firstContaining = [&](IKVPoint* p) -> IKVPolygon* {
        for (const TRef<IKVPolygon>& polygon : polygons)
            if (polygon->IsContainPoint(p, true, 0))
                return polygon.get();
        return nullptr;
    };
    for (const TRef<IKVLine>& source : lines->ToArray()) {
        TRef<IKVLine> c = source->CloneLine();
        result->Add(c);
        ExtendEnd(c.get(), true, firstContaining(c->GetPoint1().get()));
        ExtendEnd(c.get(), false, firstContaining(c->GetPoint2().get()));
    }
    return result;
}

void TPolygonCrossSolver::ExtendEnd(IKVLine* line, bool isFirstEnd, IKVPolygon* polygon)
{
    if (!polygon)
        return;
    const TPoint2D p1 = AsPoint2D(line->GetPoint1().get());
    const TPoint2D p2 = AsPoint2D(line->GetPoint2().get());
    std::vector<double> t;
    const std::vector<TRef<IKVPoint>> v = polygon->GetPoints()->ToArray();
    for (size_t s = 0; s < v.size(); ++s) {
        double t1 = 0, t2 = 0;
        if (KVCross::ParameterizedCross(p1, p2, AsPoint2D(v[s].get()), AsPoint2D(v[(s + 1) % v.size()].get()), t1,
                                        t2) &&
            TFloatHelper::SmartInRange(t2, 0, 1, true, 0))
            t.push_back(t1);
    }
    if (t.size() < 2)
        return;
    const double value = isFirstEnd ? *std::min_element(t.begin(), t.end()) : *std::max_element(t.begin(), t.end());
    const TPoint2D q = p1 + value * (p2 - p1);
    TRef<IKVPoint> end = isFirstEnd ? line->GetPoint1() : line->GetPoint2();
    end->SetX(q.X);
    end->SetY(q.Y);
}

// Step C. Every pair of segments whose boxes meet is tested once; a
// crossing (an end of either segment included) becomes a vertex, reusing a
// vertex within Eps, and splits each segment of which it is not an end.
// Straight segments cross at most once, so testing the original segments
// finds every split.
void TPolygonCrossSolver::SplitAtCrossings()
{
    const size_t count = FLines.size();
    std::vector<TBox> boxes(count);
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i) {
        boxes[i].Add(FCoordinates[FLines[i].Point1Index]);
        boxes[i].Add(FCoordinates[FLines[i].Point2Index]);
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].XMin < boxes[b].XMin; });
    std::vector<std::vector<int32_t>> splits(count);
    for (size_t oi = 0; oi < count; ++oi) {
        const size_t i = order[oi];
        for (size_t oj = oi + 1; oj < count; ++oj) {
            const size_t j = order[oj];
            const double slack = SlackFor(boxes[i], boxes[j], FEps);
            if (boxes[j].XMin > boxes[i].XMax + slack)
                break;
            if (boxes[j].YMin > boxes[i].YMax + slack || boxes[i].YMin > boxes[j].YMax + slack)
                continue;
            SplitPair(std::min(i, j), std::max(i, j), splits);
        }
    }
    std::vector<TLineRec> lines;
    for (size_t i = 0; i < count; ++i)
        AppendSplitSegment(FLines[i], splits[i], lines);
    FLines = std::move(lines);
}

void TPolygonCrossSolver::SplitPair(size_t i, size_t j, std::vector<std::vector<int32_t>>& splits)
{
    const TLineRec s1 = FLines[i];
    const TLineRec s2 = FLines[j];
    if (s1.IsEmpty() || s2.IsEmpty())
        return;
    if (s1.Point1Index == s2.Point1Index || s1.Point1Index == s2.Point2Index || s1.Point2Index == s2.Point1Index ||
        s1.Point2Index == s2.Point2Index)
        return;
    TPoint2D x;
    if (!KVCross::SegmentCross(FCoordinates[s1.Point1Index], FCoordinates[s1.Point2Index], FCoordinates[s2.Point1Index],
                               FCoordinates[s2.Point2Index], false, false, FEpsCross, x))
        return;
    int32_t k = IndexOfPoint(x);
    if (k < 0)
        k = AddPoint(TKVPoint::Create(x.X, x.Y));
    if (k != s1.Point1Index && k != s1.Point2Index)
        splits[i].push_back(k);
    if (k != s2.Point1Index && k != s2.Point2Index)
        splits[j].push_back(k);
}

// The pieces of a segment between its split vertices, in order along it.
void TPolygonCrossSolver::AppendSplitSegment(const TLineRec& line, std::vector<int32_t> split,
                                             std::vector<TLineRec>& lines) const
{
    const TPoint2D a = FCoordinates[line.Point1Index];
    const TPoint2D d = FCoordinates[line.Point2Index] - a;
    auto along = [&](int32_t k) { return (FCoordinates[k] - a) * d; };
    std::sort(split.begin(), split.end(), [&](int32_t p, int32_t q) { return along(p) < along(q); });
    split.erase(std::unique(split.begin(), split.end()), split.end());
    int32_t from = line.Point1Index;
    for (int32_t k : split) {
        lines.push_back(TLineRec::Make(from, k));
        from = k;
    }
    lines.push_back(TLineRec::Make(from, line.Point2Index));
}

// Step D: the first of equal segments survives; removed ones go.
void TPolygonCrossSolver::RemoveDuplicateSegments()
{
    std::set<std::pair<int32_t, int32_t>> seen;
    std::vector<TLineRec> lines;
    for (const TLineRec& line : FLines)
        if (!line.IsEmpty() && seen.insert(std::minmax(line.Point1Index, line.Point2Index)).second)
            lines.push_back(line);
    FLines = std::move(lines);
}

// Step E.
void TPolygonCrossSolver::BuildNeighbors()
{
    const size_t n = FCoordinates.size();
    FNeighbors.assign(n, {});
    for (const TLineRec& line : FLines) {
        FNeighbors[line.Point1Index].push_back(line.Point2Index);
        FNeighbors[line.Point2Index].push_back(line.Point1Index);
    }
    FTrackPoints.assign(n, -1);
    FContourPoints.assign(n, 0);
}

// Step F: the faces are traced as cycles that keep the face on their left;
// every directed step is walked once. Counter-clockwise cycles are bounded
// faces and are kept; the clockwise outer boundaries are dropped.
void TPolygonCrossSolver::TraceFaces()
{
    FPolygons.clear();
    size_t from = 0;
    const size_t limit = 2 * FLines.size() + 1;
    for (size_t iteration = 0; iteration < limit; ++iteration) {
        int32_t start = -1, next = -1;
        // A vertex without a usable step never regains one, so the scan
        // resumes where the last one stopped.
        for (; from < FNeighbors.size() && start < 0; ++from) {
            if (FTrackPoints[from] == -2)
                continue;
            for (int32_t n : FNeighbors[from])
                if (n >= 0 && FTrackPoints[n] != -2) {
                    start = static_cast<int32_t>(from);
                    next = n;
                    break;
                }
            if (start >= 0)
                break;
        }
        if (start < 0)
            return;
        const std::vector<int32_t> cycle = TraceCycle(start, next);
        ConsumeSteps(cycle);
        if (IsCounterClockwise(cycle))
            FPolygons.push_back(cycle);
    }
}

void TPolygonCrossSolver::ConsumeSteps(const std::vector<int32_t>& cycle)
{
    for (size_t k = 0; k < cycle.size(); ++k) {
        std::vector<int32_t>& entries = FNeighbors[cycle[k]];
        auto it = std::find(entries.begin(), entries.end(), cycle[(k + 1) % cycle.size()]);
        if (it != entries.end())
            *it = -1;
    }
}

std::vector<int32_t> TPolygonCrossSolver::TraceCycle(int32_t start, int32_t next)
{
    const int32_t vertexCount = static_cast<int32_t>(FCoordinates.size());
    FContourPoints[0] = start;
    FTrackPoints[start] = 0;
    FContourPoints[1] = next;
    FTrackPoints[next] = 1;
    int32_t n = 2;
    int32_t prev = start, cur = next;
    std::vector<int32_t> cycle;
    while (n <= vertexCount) {
        const int32_t v = NextVertex(prev, cur);
        if (v == -1) {
            FTrackPoints[cur] = -2;
            if (n < 3)
                break;
            prev = FContourPoints[n - 3];
            cur = FContourPoints[n - 2];
            --n;
            continue;
        }
        if (FTrackPoints[v] >= 0) {
            cycle.assign(FContourPoints.begin() + FTrackPoints[v], FContourPoints.begin() + n);
            break;
        }
        if (n == vertexCount)
            break;
        FContourPoints[n] = v;
        FTrackPoints[v] = n;
        ++n;
        prev = cur;
        cur = v;
    }
    for (int32_t k = 0; k < std::min(n, vertexCount); ++k)
        if (FTrackPoints[FContourPoints[k]] != -2)
            FTrackPoints[FContourPoints[k]] = -1;
    return cycle;
}

// The leftmost turn at cur: the smallest clockwise turn from the ray back to
// prev; going straight back counts as a full turn.
int32_t TPolygonCrossSolver::NextVertex(int32_t prev, int32_t cur)
{
    int32_t best = -1;
    double bestAngle = KInfinity;
    for (int32_t n : FNeighbors[cur]) {
        if (n < 0 || n == prev || FTrackPoints[n] == -2)
            continue;
        double a = TurnAngle(prev, cur, n);
        if (KVMath::IsZero(a))
            a = KTwoPi;
        if (a < bestAngle) {
            bestAngle = a;
            best = n;
        }
    }
    return best;
}

double TPolygonCrossSolver::TurnAngle(int32_t i1, int32_t i2, int32_t i3) const
{
    const TPoint2D& p1 = FCoordinates[i1];
    const TPoint2D& p2 = FCoordinates[i2];
    const TPoint2D& p3 = FCoordinates[i3];
    const TPoint2D back = p1 - p2;
    const TPoint2D u = back * (1.0 / back.Length());
    const TPoint2D v = p3 - p2;
    const double s = u.Y * v.X - u.X * v.Y;
    const double d = u.X * v.X + u.Y * v.Y;
    const double c = static_cast<double>(ArcCos_s(d / std::hypot(s, d)));
    return s >= 0 ? c : KTwoPi - c;
}

bool TPolygonCrossSolver::IsCounterClockwise(const std::vector<int32_t>& cycle) const
{
    if (cycle.empty())
        return false;
    size_t m = 0;
    double farthest = -1;
    for (size_t k = 0; k < cycle.size(); ++k) {
        const double r = std::hypot(FCoordinates[cycle[k]].X, FCoordinates[cycle[k]].Y);
        if (r > farthest) {
            farthest = r;
            m = k;
        }
    }
    const size_t prev = m == 0 ? cycle.size() - 1 : m - 1;
    const size_t next = m + 1 == cycle.size() ? 0 : m + 1;
    return TurnAngle(cycle[prev], cycle[m], cycle[next]) < std::numbers::pi;
}

// Step G: faces in holes between the polygons, or enclosed by add lines
// only, are dropped. Each polygon's coordinates are read once; a face's
// come from the solver's own vertices.
void TPolygonCrossSolver::KeepCoveredFaces(IKVPolygonList* work)
{
    std::vector<std::vector<TPoint2D>> outlines;
    std::vector<TBox> boxes;
    for (const TRef<IKVPolygon>& polygon : work->ToArray()) {
        outlines.push_back(CoordinatesOf(polygon->GetPoints().get()));
        boxes.push_back(BoxOf(outlines.back()));
    }
    std::vector<TPoint2D> face;
    auto isCovered = [&](const std::vector<int32_t>& cycle) {
        face.clear();
        for (int32_t k : cycle)
            face.push_back(FCoordinates[k]);
        const TBox faceBox = BoxOf(face);
        for (size_t w = 0; w < outlines.size(); ++w)
            if (boxes[w].Holds(faceBox, SlackFor(boxes[w], faceBox, KCoverEps)) &&
                KVPointInPolygon::IsPolygonIn(outlines[w], face, KCoverEps))
                return true;
        return false;
    };
    FIsFaceKept.assign(FPolygons.size(), false);
    for (size_t r = 0; r < FPolygons.size(); ++r)
        FIsFaceKept[r] = FPolygons[r].size() >= 3 && isCovered(FPolygons[r]);
}

// Step H: the kept faces as polygons made of the solver's vertex objects;
// none when no face was found at all. Every face is made, as a vertex
// object takes the point list it was last added to as its parent, and a
// dropped face's list takes that link back when it goes.
TRef<IKVPolygonList> TPolygonCrossSolver::BuildResult()
{
    if (FPolygons.empty())
        return nullptr;
    TRef<IKVPolygonList> result(MakeCounted<TKVPolygonList>());
    std::vector<TRef<IKVPolygon>> dropped;
    for (size_t r = 0; r < FPolygons.size(); ++r) {
        TRef<IKVPolygon> polygon(MakeCounted<TKVPolygon>());
        TRef<IKVPointList> points = polygon->GetPoints();
        for (int32_t k : FPolygons[r])
            points->Add(FPoints->GetItem(k));
        if (FIsFaceKept.empty() || FIsFaceKept[r])
            result->Add(polygon);
        else
            dropped.push_back(polygon);
    }
    return result;
}

// ---------------------------------------------------------------- vertices

int32_t TPolygonCrossSolver::IndexOfPoint(const TPoint2D& point) { return FPointIndex->Find(FCoordinates, point); }

int32_t TPolygonCrossSolver::AddPoint(const TRef<IKVPoint>& point)
{
    const int32_t index = FPoints->Add(point);
    FCoordinates.push_back(AsPoint2D(point.get()));
    FPointIndex->Add(FCoordinates.back(), index);
    return index;
}

int32_t TPolygonCrossSolver::IndexOrAddPoint(const TRef<IKVPoint>& point)
{
    const int32_t k = IndexOfPoint(AsPoint2D(point.get()));
    return k >= 0 ? k : AddPoint(point);
}

// ------------------------------------------------------------- diagnostics

QString TPolygonCrossSolver::LineAsText(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(FLines.size()))
        return QString();
    auto endText = [this](int32_t k) {
        return k >= 0 && k < FPoints->GetCount() ? FPoints->GetItem(k)->AsText(2) : QStringLiteral("NIL");
    };
    return QStringLiteral("{") + endText(FLines[index].Point1Index) + QStringLiteral(" | ") +
           endText(FLines[index].Point2Index) + QStringLiteral("}");
}

QString TPolygonCrossSolver::LinesAsText()
{
    QString text = QStringLiteral("[");
    for (int32_t i = 0; i < static_cast<int32_t>(FLines.size()); ++i)
        text += LineAsText(i) + QStringLiteral(" || ");
    if (text.size() > 4)
        text.chop(4);
    return text + QStringLiteral("]");
}

bool TPolygonCrossSolver::LinesHasDuplicates()
{
    for (size_t i = 0; i < FLines.size(); ++i)
        for (size_t j = i + 1; j < FLines.size(); ++j)
            if (FLines[i] == FLines[j])
                return true;
    return false;
}

double TPolygonCrossSolver::GetPointMinDist()
{
    const std::vector<int32_t> pair = GetPointMinDistIndices();
    if (pair.empty())
        return KInfinity;
    return (FCoordinates[pair[0]] - FCoordinates[pair[1]]).Length();
}

std::vector<int32_t> TPolygonCrossSolver::GetPointMinDistIndices()
{
    std::vector<int32_t> best;
    double bestDist = KInfinity;
    for (size_t i = 0; i < FCoordinates.size(); ++i)
        for (size_t j = i + 1; j < FCoordinates.size(); ++j) {
            const double d = (FCoordinates[i] - FCoordinates[j]).Length();
            if (d < bestDist) {
                bestDist = d;
                best = {static_cast<int32_t>(i), static_cast<int32_t>(j)};
            }
        }
    return best;
}

std::vector<TLPoint> TPolygonCrossSolver::GetPointsAsLPoints()
{
    std::vector<TLPoint> points;
    for (const TPoint2D& p : FCoordinates)
        points.push_back(TLPoint::Create(p.X, p.Y));
    return points;
}
