#include "Common/Geometry/Classes/PolygonContourSolver.h"

#include "Common/Geometry/InnerTypes.h"
#include "Common/Unit_CommonExceptions.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using TSegments = std::vector<TLineRec>;

std::pair<int32_t, int32_t> KeyOf(const TLineRec& line) { return std::minmax(line.Point1Index, line.Point2Index); }

// Every side of every polygon as a pair of indices into points, which
// receives each distinct vertex object once.
TSegments CollectSides(IKVPolygonList* polygons, IKVPointList* points)
{
    std::unordered_map<IKVPoint*, int32_t> indexOf;
    auto indexOrAdd = [&](const TRef<IKVPoint>& p) {
        const auto [at, isNew] = indexOf.try_emplace(p.get(), 0);
        if (isNew)
            at->second = points->Add(p);
        return at->second;
    };
    TSegments lines;
    for (const TRef<IKVPolygon>& polygon : polygons->ToArray()) {
        const std::vector<TRef<IKVPoint>> v = polygon->GetPoints()->ToArray();
        for (size_t i = 0; i < v.size(); ++i) {
            const int32_t a = indexOrAdd(v[i]);
            lines.push_back(TLineRec::Make(a, indexOrAdd(v[(i + 1) % v.size()])));
        }
    }
    return lines;
}

// The segments that no other segment equals, in their order.
TSegments OutlineSegments(const TSegments& lines)
{
    std::map<std::pair<int32_t, int32_t>, int32_t> count;
    for (const TLineRec& line : lines)
        ++count[KeyOf(line)];
    TSegments outline;
    for (const TLineRec& line : lines)
        if (count[KeyOf(line)] == 1)
            outline.push_back(line);
    return outline;
}

// For each segment, the segments that share an end with it: those at its
// lower-indexed end first, then those at its higher-indexed end, each in
// segment order.
std::vector<std::vector<int32_t>> LineNeighbors(const TSegments& lines)
{
    std::map<int32_t, std::vector<int32_t>> atPoint;
    for (size_t s = 0; s < lines.size(); ++s) {
        atPoint[lines[s].Point1Index].push_back(static_cast<int32_t>(s));
        atPoint[lines[s].Point2Index].push_back(static_cast<int32_t>(s));
    }
    std::vector<std::vector<int32_t>> neighbors(lines.size());
    for (const auto& [point, segments] : atPoint)
        for (int32_t s : segments)
            for (int32_t t : segments)
                if (s != t && std::find(neighbors[s].begin(), neighbors[s].end(), t) == neighbors[s].end())
                    neighbors[s].push_back(t);
    return neighbors;
}

// The connected sets of segments, each in the order in which a depth-first
// walk from its smallest segment first meets them.
std::vector<std::vector<int32_t>> Groups(const std::vector<std::vector<int32_t>>& neighbors)
{
    std::vector<std::vector<int32_t>> groups;
    std::vector<bool> grouped(neighbors.size(), false);
    for (size_t a = 0; a < neighbors.size(); ++a) {
        if (grouped[a])
            continue;
        std::vector<int32_t> group;
        // Each stack entry is a segment and the position of its next neighbour.
        std::vector<std::pair<int32_t, size_t>> stack{{static_cast<int32_t>(a), 0}};
        grouped[a] = true;
        group.push_back(static_cast<int32_t>(a));
        while (!stack.empty()) {
            auto& [s, next] = stack.back();
            if (next == neighbors[s].size()) {
                stack.pop_back();
                continue;
            }
            const int32_t m = neighbors[s][next++];
            if (grouped[m])
                continue;
            grouped[m] = true;
            group.push_back(m);
            stack.push_back({m, 0});
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// Chains the segments of one group into closed outlines. At a vertex the
// chain takes the first unused segment of the group; when an outline closes
// while segments are left (outlines touching at a vertex), the next outline
// starts at the first unused one, so every outline segment is used.
void ChainGroup(const TSegments& lines, const std::vector<int32_t>& group, IKVPointList* points, IKVPolygonList* result)
{
    if (group.size() < 2) {
        result->Add(TRef<IKVPolygon>(MakeCounted<TKVPolygon>()));
        return;
    }
    // The group positions of the segments at each vertex, in group order.
    std::map<int32_t, std::vector<size_t>> atPoint;
    for (size_t k = 0; k < group.size(); ++k) {
        atPoint[lines[group[k]].Point1Index].push_back(k);
        atPoint[lines[group[k]].Point2Index].push_back(k);
    }
    std::vector<bool> used(group.size(), false);
    for (size_t first = 0; first < group.size(); ++first) {
        if (used[first])
            continue;
        TRef<IKVPolygon> polygon(MakeCounted<TKVPolygon>());
        TRef<IKVPointList> outline = polygon->GetPoints();
        const int32_t stop = lines[group[first]].Point2Index;
        int32_t cur = lines[group[first]].Point1Index;
        used[first] = true;
        outline->Add(points->GetItem(cur));
        for (size_t k = 0; cur != stop; ++k) {
            if (k == group.size())
                throw ECEInvalidValue(QStringLiteral("TPolygonContourSolver.GetContourByLineGroup: non-closed Lines"));
            const std::vector<size_t>& candidates = atPoint[cur];
            auto j = std::find_if(candidates.begin(), candidates.end(), [&](size_t c) { return !used[c]; });
            if (j == candidates.end())
                throw ECEInvalidValue(QStringLiteral(
                    "TPolygonContourSolver.GetContourByLineGroup->GetLineIndexWithPoinIndex: Lines, PointIndex"));
            used[*j] = true;
            const TLineRec& line = lines[group[*j]];
            cur = line.Point1Index == cur ? line.Point2Index : line.Point1Index;
            outline->Add(points->GetItem(cur));
        }
        result->Add(polygon);
    }
}

} // namespace

TRef<IKVPolygonList> TPolygonContourSolver::Solve(IKVPolygonList* polygons)
{
    TRef<IKVPolygonList> result(MakeCounted<TKVPolygonList>());
    if (polygons->GetCount() == 1 && polygons->GetItem(0)->GetPoints()->GetCount() < 3) {
        result->Add(polygons->GetItem(0)->Clone(nullptr, true));
        return result;
    }
    TRef<IKVPointList> points(MakeCounted<TKVPointList>());
    const TSegments lines = OutlineSegments(CollectSides(polygons, points.get()));
    for (const std::vector<int32_t>& group : Groups(LineNeighbors(lines)))
        ChainGroup(lines, group, points.get(), result.get());
    return result;
}
