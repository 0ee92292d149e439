// TPolygonCrossSolver turns polygons that may overlap, touch or nest, plus
// optional extra segments (add lines), into the planar subdivision they
// induce: every segment is split at its crossings, the elementary faces of
// the resulting graph are traced as counter-clockwise cycles, and every face
// that lies in a source polygon becomes a result polygon. Adjacent pieces
// share the vertex objects of their common boundary; pieces never overlap.
//
// A short-lived object (one Solve per solver; the polygon helper's
// CrossPolygons makes one). Raises nothing of its own; the caller's polygons
// are not changed, the caller's add-line list receives the bridge segments
// that join nested polygons to the polygons around them.
#pragma once

#include "Common/Geometry/Classes.h"
#include "Common/Geometry/InnerTypes.h"
#include "Common/Geometry/Math/Geometry.h"

#include <QString>

#include <memory>
#include <vector>

class TPolygonCrossSolver
{
public:
    TPolygonCrossSolver();
    ~TPolygonCrossSolver();
    TPolygonCrossSolver(const TPolygonCrossSolver&) = delete;
    TPolygonCrossSolver& operator=(const TPolygonCrossSolver&) = delete;

    // Vertices closer than Eps are one vertex (default 0: equal within the
    // default tolerance).
    double GetEps() const { return FEps; }
    void SetEps(double value) { FEps = value; }

    // sourcePolygons must be given (it may be empty); addLines may be none.
    // The covered faces, or none when no face was found at all.
    TRef<IKVPolygonList> Solve(IKVPolygonList* sourcePolygons, IKVLineList* addLines);

    // Diagnostics of the working data.
    QString LineAsText(int32_t index);
    QString LinesAsText();
    bool LinesHasDuplicates();
    double GetPointMinDist();
    std::vector<int32_t> GetPointMinDistIndices();
    std::vector<TLPoint> GetPointsAsLPoints();

private:
    class TPointIndex;

    void BridgeNestedPolygons(IKVPolygonList* work, IKVLineList* lines);
    void AddBridges(IKVPolygon* outer, IKVPolygon* inner, IKVLineList* lines);
    static bool FindBridgeEnds(const std::vector<TPoint2D>& outline, const TPoint2D& p0, const TPoint2D& p1,
                               TPoint2D& near0, TPoint2D& near1);
    void CollectSegments(IKVPolygonList* work, IKVLineList* lines);
    TRef<IKVLineList> StretchAddLines(IKVPolygonList* work, IKVLineList* lines);
    static void ExtendEnd(IKVLine* line, bool isFirstEnd, IKVPolygon* polygon);
    void SplitAtCrossings();
    void SplitPair(size_t i, size_t j, std::vector<std::vector<int32_t>>& splits);
    void AppendSplitSegment(const TLineRec& line, std::vector<int32_t> split, std::vector<TLineRec>& lines) const;
    void RemoveDuplicateSegments();
    void BuildNeighbors();
    void TraceFaces();
    void ConsumeSteps(const std::vector<int32_t>& cycle);
    std::vector<int32_t> TraceCycle(int32_t start, int32_t next);
    int32_t NextVertex(int32_t prev, int32_t cur);
    double TurnAngle(int32_t i1, int32_t i2, int32_t i3) const;
    bool IsCounterClockwise(const std::vector<int32_t>& cycle) const;
    void KeepCoveredFaces(IKVPolygonList* work);
    TRef<IKVPolygonList> BuildResult();

    int32_t IndexOfPoint(const TPoint2D& point);
    int32_t AddPoint(const TRef<IKVPoint>& point);
    int32_t IndexOrAddPoint(const TRef<IKVPoint>& point);

    TRef<IKVPointList> FPoints;
    // The coordinates of FPoints, read once.
    std::vector<TPoint2D> FCoordinates;
    std::unique_ptr<TPointIndex> FPointIndex;
    std::vector<TLineRec> FLines;
    std::vector<int32_t> FTrackPoints;
    std::vector<int32_t> FContourPoints;
    std::vector<std::vector<int32_t>> FNeighbors;
    std::vector<std::vector<int32_t>> FPolygons;
    // Which faces of FPolygons cover a source polygon; empty when every face
    // is kept (no source polygons, only add lines).
    std::vector<bool> FIsFaceKept;
    double FEps = 0;
    double FEpsCross = 0;
};
