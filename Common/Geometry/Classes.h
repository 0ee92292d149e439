// The geometry kernel's classes: points, intervals, segments and polygons as
// notifying model objects, their lists, and the two stateless helpers.
//
// Ownership: everything here is counted and reached through the interfaces
// of Common/Geometry/Geometry.h; vertex objects may sit in several lists at
// once, so moving such a point moves it in every shape that holds it.
//
// The process-wide helpers PointHelper and PolygonHelper exist from static
// initialisation to static destruction of the deliverable that links this
// library (each deliverable has its own pair); every class here reaches them
// through these two references.
//
// Threading: main thread only (the helpers themselves hold no state).
#pragma once

#include "Common/Geometry/Geometry.h"

#include <limits>

// ---------------------------------------------------------------- points

// A point. Coordinate writes are reported with FieldID 101 (X) and 102 (Y).
class TKVPoint : public TGeometricObject, public virtual IKVPoint
{
    TALUVO_INTERFACES_INHERITED(TKVPoint, TGeometricObject, IKVPoint)
    TALUVO_CLASS(TKVPoint)
public:
    // An empty point (NaN, NaN) without notifier.
    TKVPoint();
    // The coordinates are stored without notification; ID -1.
    TKVPoint(TRef<INotifier> notifier, double x, double y);
    TKVPoint(double x, double y);

    static TRef<IKVPoint> Create(TRef<INotifier> notifier, double x, double y);
    static TRef<IKVPoint> Create(double x, double y);
    static TRef<IKVPoint> CreateEmpty(TRef<INotifier> notifier = nullptr);

    double GetX() override { return FX; }
    void SetX(double value) override;
    double GetY() override { return FY; }
    void SetY(double value) override;
    double GetLength() override;
    bool IsValid() override;
    void SetData(double x, double y) override;
    bool Equal(IKVPoint* point, double eps) override;
    QString AsText(int32_t precision) override;
    bool Assign(IKVPoint* value) override;
    TRef<IKVPoint> Clone(TRef<INotifier> notifier = nullptr) override;

    // Nothing at all happens unless value is a point; then name and flags,
    // and X and Y through their writers.
    void AssignData(IModelObject* value) override;
    // In the rectangle, bounds included, corners in either order.
    bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) override;
    double DistanceTo(double x, double y) override;

protected:
    double FX;
    double FY;
};

class TKVPointList : public TModelList<IKVPoint>, public virtual IKVPointList
{
    using Base = TModelList<IKVPoint>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;

    TALUVO_INTERFACES_INHERITED(TKVPointList, Base, IKVPointList)
    TALUVO_CLASS(TKVPointList)
public:
    explicit TKVPointList(TRef<INotifier> notifier = nullptr, int32_t id = -1) : Base(std::move(notifier), id) {}

    int32_t IndexOfEqual(IKVPoint* point) override;
    TRef<IKVPoint> CreateNewEmpty() override;
    TRef<IKVPoint> CreateNew(double x, double y) override;
    TRef<IKVPoint> AddNewEmpty() override;
    TRef<IKVPoint> AddNew(double x, double y) override;
    QString AsText(int32_t precision) override;
    void Assign(IKVPointList* value) override;
    TRef<IKVPointList> Clone(TRef<INotifier> notifier, bool isClone) override;
    TRef<IKVPointList> Clone(bool isClone) override;
};

// ------------------------------------------------------------- intervals

// An interval: X1 is the point's X, X2 its Y (FieldIDs 101 and 102).
class TKVLine1D : public TKVPoint, public virtual IKVLine1D
{
    TALUVO_INTERFACES_INHERITED(TKVLine1D, TKVPoint, IKVLine1D)
    TALUVO_CLASS(TKVLine1D)
public:
    TKVLine1D() = default;
    TKVLine1D(TRef<INotifier> notifier, double x1, double x2) : TKVPoint(std::move(notifier), x1, x2) {}
    TKVLine1D(double x1, double x2) : TKVPoint(x1, x2) {}

    double GetX1() override { return FX; }
    void SetX1(double value) override { SetX(value); }
    double GetX2() override { return FY; }
    void SetX2(double value) override { SetY(value); }
    bool IsValid() override { return TKVPoint::IsValid(); }
    void SetData(double x1, double x2) override { TKVPoint::SetData(x1, x2); }
    bool Equal(IKVLine1D* line1D) override;
    QString AsText(int32_t precision) override { return TKVPoint::AsText(precision); }
    TRef<IKVLine1D> CloneLine1D() override;
};

class TKVLine1DList : public TModelList<IKVLine1D>, public virtual IKVLine1DList
{
    using Base = TModelList<IKVLine1D>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;

    TALUVO_INTERFACES_INHERITED(TKVLine1DList, Base, IKVLine1DList)
    TALUVO_CLASS(TKVLine1DList)
public:
    explicit TKVLine1DList(TRef<INotifier> notifier = nullptr, int32_t id = -1) : Base(std::move(notifier), id) {}

    TRef<IKVLine1D> CreateNewEmpty() override;
    TRef<IKVLine1D> CreateNew(double x1, double x2) override;
    TRef<IKVLine1D> AddNew(double x1, double x2) override;
    QString AsText() override;
    TRef<IKVLine1DList> CloneList() override;
};

// --------------------------------------------------------------- segments

// A segment holding one counted reference to each end point for its whole
// life. Coordinate writes go to the end points, which report them.
class TKVLine : public TGeometricObject, public virtual IKVRectangle, public virtual IKVLine
{
    TALUVO_INTERFACES_INHERITED(TKVLine, TGeometricObject, IKVRectangle, IKVLine)
    TALUVO_CLASS(TKVLine)
public:
    // Four NaN coordinates, no notifier.
    TKVLine();
    TKVLine(TRef<INotifier> notifier, double x1, double y1, double x2, double y2);
    TKVLine(double x1, double y1, double x2, double y2);
    // With isClone the ends are clones (no notifier), else the objects.
    TKVLine(TRef<INotifier> notifier, IKVPoint* point1, IKVPoint* point2, bool isClone);
    TKVLine(IKVPoint* point1, IKVPoint* point2, bool isClone);

    TRef<IKVPoint> GetPoint1() override { return FPoint1; }
    TRef<IKVPoint> GetPoint2() override { return FPoint2; }
    double GetX1() override { return FPoint1->GetX(); }
    void SetX1(double value) override { FPoint1->SetX(value); }
    double GetY1() override { return FPoint1->GetY(); }
    void SetY1(double value) override { FPoint1->SetY(value); }
    double GetX2() override { return FPoint2->GetX(); }
    void SetX2(double value) override { FPoint2->SetX(value); }
    double GetY2() override { return FPoint2->GetY(); }
    void SetY2(double value) override { FPoint2->SetY(value); }
    bool IsValid() override;
    void SetData(double x1, double y1, double x2, double y2) override;
    bool Equal(IKVLine* line) override;
    QString AsText() override;
    bool IsContainPoint(IKVPoint* point) override;
    TRef<IKVLine> CloneLine() override;
    TRef<IKVRectangle> CloneRectangle() override;

    // Both ends in the rectangle, or with isPartially one end in it or the
    // segment crossing one of its sides.
    bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) override;
    // Signed distance from the carrier line (negative on the left of
    // Point1 -> Point2); NaN for a segment of zero length.
    double DistanceTo(double x, double y) override;

private:
    TRef<IKVPoint> FPoint1;
    TRef<IKVPoint> FPoint2;
};

class TKVLineList : public TModelList<IKVLine>, public virtual IKVLineList
{
    using Base = TModelList<IKVLine>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;

    TALUVO_INTERFACES_INHERITED(TKVLineList, Base, IKVLineList)
    TALUVO_CLASS(TKVLineList)
public:
    explicit TKVLineList(TRef<INotifier> notifier = nullptr, int32_t id = -1) : Base(std::move(notifier), id) {}

    TRef<IKVLine> AddNew(double x1, double y1, double x2, double y2) override;
    TRef<IKVLine> AddNew(IKVPoint* point1, IKVPoint* point2, bool isClone) override;
    QString AsText() override;
    TRef<IKVLineList> CloneList() override;
};

// ----------------------------------------------------------- point helper

class TKVPointHelper : public TInterfacedObject, public virtual IKVPointHelper
{
    TALUVO_INTERFACES(TKVPointHelper, IKVPointHelper)
public:
    double GetDist2_Point(double x, double y, double pointX, double pointY) override;
    double GetDist2_Point(double x, double y, IKVPoint* point) override;
    double GetDist2_Line(double x, double y, IKVLine* line, double& xL, double& yL) override;
    bool GetBound(IKVPointList* list, double& xMin, double& yMin, double& xMax, double& yMax) override;
    TRef<IKVPointList> ReverseList(IKVPointList* list) override;
    // The crossing of the two segments (or, with isInfinite, of their carrier
    // lines) as a new point, or none. The point is computed as
    // P1 + t * (P2 - P1) from differences of coordinates, so crossings far
    // from the origin keep their precision. With isIncludeBounds a crossing
    // at an end of either segment counts as none.
    TRef<IKVPoint> GetCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                            bool isIncludeBounds, bool isInfinite, double eps) override;
    TRef<IKVPoint> GetCross(IKVPoint* line1Point1, IKVPoint* line1Point2, IKVPoint* line2Point1, IKVPoint* line2Point2,
                            bool isIncludeBounds, bool isInfinite, double eps) override;
    // The parameters of the crossing of the carrier lines along each segment
    // (0 at its first point, 1 at its second); false for parallel lines and
    // for a segment of zero length (t1, t2 untouched).
    bool GetParameterizedCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                               double& t1, double& t2) override;
    bool GetParameterizedCross(IKVPoint* line1Point1, IKVPoint* line1Point2, IKVPoint* line2Point1,
                               IKVPoint* line2Point2, double& t1, double& t2) override;
    TRef<IKVPoint> GetParameterizedPointOnLine(double x1, double y1, double x2, double y2, double t) override;
    TRef<IKVPoint> GetParameterizedPointOnLine(IKVPoint* point1, IKVPoint* point2, double t) override;
    void GetPointIndicesByLineIndex(IKVPointList* points, int32_t lineIndex, int32_t& point1Index,
                                    int32_t& point2Index) override;
    TRef<IKVPoint> Translate(IKVPoint* source, double dx, double dy) override;
    TRef<IKVPointList> Translate(IKVPointList* source, double dx, double dy) override;
    TRef<IKVPointList> Translate(IKVPointList* source, IKVPoint* distance) override;
    void TranslateSource(IKVPoint* source, double dx, double dy) override;
    void TranslateSource(IKVPointList* source, double dx, double dy) override;
    TRef<IKVPoint> Rotate(IKVPoint* source, double centerX, double centerY, double angle) override;
    TRef<IKVPointList> Rotate(IKVPointList* source, double centerX, double centerY, double angle) override;
    TRef<IKVPointList> Rotate(IKVPointList* source, IKVPoint* center, double angle) override;
    void RotateSource(IKVPoint* source, double centerX, double centerY, double angle) override;
    void RotateSource(IKVPointList* source, double centerX, double centerY, double angle) override;
    TRef<IKVPoint> ScaleXY(IKVPoint* source, IKVPoint* center, IKVPoint* modifier) override;
    TRef<IKVPointList> ScaleXY(IKVPointList* source, IKVPoint* center, IKVPoint* modifier) override;
    TRef<IKVPointList> ScaleX(IKVPointList* source, double x0, double modifier) override;
    TRef<IKVPointList> ScaleY(IKVPointList* source, double y0, double modifier) override;
    void ScaleXYSource(IKVPoint* source, double centerX, double centerY, double coefX, double coefY) override;
    void ScaleXYSource(IKVPointList* source, double centerX, double centerY, double coefX, double coefY) override;
    void Transform(IKVPoint* source, double m11, double m12, double m13, double m21, double m22, double m23, double m31,
                   double m32, double m33) override;
    void Transform(IKVPointList* source, double m11, double m12, double m13, double m21, double m22, double m23,
                   double m31, double m32, double m33) override;
    void Normalize(IKVPoint* point) override;
    bool IsSelfCrossingPolygon(IKVPointList* points) override;
    bool IsPolygonsCross(IKVPointList* points1, IKVPointList* points2) override;
    bool GetGeometricData(IKVPointList* points, double& a, double& sx, double& sy) override;
    bool GetGeometricData(IKVPointList* points, double& p, double& a, double& sx, double& sy) override;
    double GetArea(IKVPointList* points) override;
    bool SetPointsOfCircle(IKVPointList* pointList, double x0, double y0, double radius, int32_t pointCount,
                           bool isClear) override;
    void DeleteNeighborDuplicates(IKVPointList* points) override;
    TRef<IKVPointList> DeleteDuplicates(IKVPointList* points) override;
    void DeleteDuplicatesSource(IKVPointList* points) override;
    TRef<IKVPointList> RoundPolygon(IKVPointList* points, int32_t digits) override;
    void RoundPolygonSource(IKVPointList* points, int32_t digits) override;
    bool GetNeighborIndices(IKVPointList* pointList, int32_t pointIndex, int32_t& neighborPoint1Index,
                            int32_t& neighborPoint2Index) override;
    TRef<IKVPoint> GetInnerAngleVector(IKVPointList* pointList, int32_t pointIndex) override;
    TRef<IKVPoint> GetOuterAngleVector(IKVPointList* pointList, int32_t pointIndex) override;
    // The closed chain of sides as new segments with copied ends: none for no
    // list, an empty list for fewer than two points.
    TRef<IKVLineList> GetLinesOfPolyline(IKVPointList* pointList) override;
    TRef<IKVPoint> GetNearestPoint(IKVPointList* pointList, double x, double y) override;
    TRef<IKVPoint> GetNearestPoint(IKVLineList* lineList, double x, double y) override;
    TRef<IKVLine> GetNearestLine(IKVLineList* lineList, double x, double y, double& pointX, double& pointY) override;
    TRef<IKVLine> GetNearestLineCenter(IKVLineList* lineList, double x, double y, double& pointX,
                                       double& pointY) override;
    bool GetNearestOrthoPoints(IKVPointList* pointList, double x, double y, double& horX, double& horY, double& vertX,
                               double& vertY) override;
    TRef<IKVPoint> GetNearestPointOfList(IUnknownList* intfList, double x, double y) override;
    TRef<IKVLine> GetNearestLineOfList(IUnknownList* intfList, double x, double y, double& pointX,
                                       double& pointY) override;
    TRef<IKVLine> GetNearestLineCenterOfList(IUnknownList* intfList, double x, double y, double& pointX,
                                             double& pointY) override;
    bool GetNearestOrthoPointsOfList(IUnknownList* intfList, double x, double y, double& horX, double& horY,
                                     double& vertX, double& vertY) override;

    // A new list without notifier with clones of the points of both lists.
    TRef<IKVPointList> Union(IKVPointList* source1, IKVPointList* source2);
    // Does the path (xp, yp) -> (x, y) -> (xn, yn) turn clockwise?
    bool IsClockwise(double x, double y, double xp, double yp, double xn, double yn);
    bool IsClockwise(IKVPoint* point, IKVPoint* pointP, IKVPoint* pointN);
};

// --------------------------------------------------------------- polygons

// A closed outline owning its point list. While IsAllowSelfCrossing is
// false, an addition to the point list that would make the outline cross
// itself is refused (moving a point is not checked).
class TKVPolygon : public TModelObject, public virtual IKVInnerPolygon, public virtual INearestSearcher
{
    TALUVO_INTERFACES_INHERITED(TKVPolygon, TModelObject, IKVInnerPolygon, IKVPolygon, INearestSearcher)
    TALUVO_CLASS(TKVPolygon)
public:
    explicit TKVPolygon(TRef<INotifier> notifier = nullptr, int32_t id = -1);
    // With deep copies of the points, all carrying the notifier.
    TKVPolygon(TRef<INotifier> notifier, int32_t id, IKVPointList* points);
    ~TKVPolygon() override;

    TRef<IKVPointList> GetPoints() override { return FPointList; }
    bool GetIsAllowSelfCrossing() override { return FIsAllowSelfCrossing; }
    void SetIsAllowSelfCrossing(bool value) override { FIsAllowSelfCrossing = value; }
    double GetArea() override;
    TRef<IKVPoint> GetCenter() override;
    TRef<IKVPoint> GetLineCenter(int32_t index) override;
    TRef<IKVPoint> GetNearestPointOnBound(IKVPoint* viewPoint) override;
    TRef<IKVPoint> GetNearestPointOnBound(double x, double y) override;
    TRef<IKVPoint> AddNearestPointOnBound(IKVPoint* viewPoint) override;
    TRef<IKVPoint> AddNearestPointOnBound(double x, double y) override;
    bool GetBounds(double& xMin, double& yMin, double& xMax, double& yMax) override;
    bool GetGeometricData(double& a, double& sx, double& sy) override;
    bool IsContainPoint(double x, double y, bool canBeOnBound, double eps) override;
    bool IsContainPoint(IKVPoint* point, bool canBeOnBound, double eps) override;
    bool IsContainPointOnBound(double x, double y, double eps) override;
    bool IsContainPointOnBound(IKVPoint* point, double eps) override;
    bool IsContainPolygon(IKVPolygon* polygon, double eps) override;
    // With isPartially also true when a side crosses a side of the
    // rectangle, though no vertex of either lies in the other.
    bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) override;
    bool IsIntersectLine(IKVPoint* point1, IKVPoint* point2, bool isIncludeBounds) override;
    bool IsIntersectPolygon(IKVPolygon* polygon, bool isIncludeBounds) override;
    double DistanceTo(double x, double y) override;
    TRef<IKVPoint> GetNearestPoint(double x, double y) override;
    TRef<IKVLine> GetNearestLine(double x, double y, double& pointX, double& pointY) override;
    TRef<IKVLine> GetNearestLineCenter(double x, double y, double& pointX, double& pointY) override;
    bool GetNearestOrthoPoints(double x, double y, double& horX, double& horY, double& vertX, double& vertY) override;
    bool Equal(IKVPolygon* polygon) override;
    QString AsText(int32_t precision) override;
    bool Assign(IKVPolygon* polygon, bool isClone, bool isOwnNotifier) override;
    bool Assign(IKVPolygon* value) override;
    TRef<IKVPolygon> Clone(TRef<INotifier> notifier, bool isClone) override;
    TRef<IKVPolygon> Clone(bool isClone) override;
    bool GetNearestOrthoLine(double x, double y, int32_t& lineIndex, double& distance, TRef<IKVPoint>& point) override;

    // Refills the point list with the points (or their clones), each given
    // this polygon's notifier; the veto is off while filling. False for none.
    bool AssignPoints(IKVPointList* points, bool isClone);

    // Inserts point before the second vertex of side lineIndex (at the head
    // for the closing side) and gives it the point list's notifier; the veto
    // may refuse the insertion.
    void InsertOnSide(int32_t lineIndex, const TRef<IKVPoint>& point);

private:
    bool CheckPointChange(const TRef<IKVPoint>& item, int32_t index, TCollectionNotification action);

    bool FIsAllowSelfCrossing = true;
    TRef<IKVPointList> FPointList;
};

class TKVPolygonList : public TModelList<IKVPolygon>, public virtual IKVPolygonList
{
    using Base = TModelList<IKVPolygon>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;

    TALUVO_INTERFACES_INHERITED(TKVPolygonList, Base, IKVPolygonList)
    TALUVO_CLASS(TKVPolygonList)
public:
    explicit TKVPolygonList(TRef<INotifier> notifier = nullptr, int32_t id = -1) : Base(std::move(notifier), id) {}

    double GetArea() override;
    TRef<IKVPoint> GetNearestPointOnBound(IKVPoint* viewPoint) override;
    TRef<IKVPoint> GetNearestPointOnBound(double x, double y) override;
    TRef<IKVPoint> AddNearestPointOnBound(IKVPoint* viewPoint) override;
    TRef<IKVPoint> AddNearestPointOnBound(double x, double y) override;
    TRef<IKVPoint> GetNearestPoint(double x, double y) override;
    TRef<IKVLine> GetNearestLine(double x, double y, double& pointX, double& pointY) override;
    TRef<IKVLine> GetNearestLineCenter(double x, double y, double& pointX, double& pointY) override;
    bool GetNearestOrthoPoints(double x, double y, double& horX, double& horY, double& vertX, double& vertY) override;
    TRef<IKVPolygon> AddCopyOf(IKVPolygon* polygon, bool isOwnNotifier) override;
    TRef<IKVPolygon> AddTrueCopyOf(IKVPolygon* polygon) override;
    TRef<IKVPolygon> AddNew() override;
    QString AsText() override;
    bool Assign(IKVPolygonList* value) override;
    TRef<IKVPolygonList> Clone(TRef<INotifier> notifier, bool isClone) override;
    TRef<IKVPolygonList> Clone(bool isClone) override;
};

// --------------------------------------------------------- polygon helper

class TKVPolygonHelper : public TInterfacedObject, public virtual IKVPolygonHelper
{
    TALUVO_INTERFACES(TKVPolygonHelper, IKVPolygonHelper)
public:
    TRef<IKVLineList> GetLinesOfPolygons(IKVPolygonList* polygons) override;
    TRef<IKVPointList> GetLineCrosses(IKVLineList* lines, bool isIncludeBounds, bool isInfinite) override;
    TRef<IKVPolygonList> CrossPolygons(IKVPolygonList* sourcePolygons, IKVLineList* addLines, double eps) override;
    // A winding-angle test with a tolerant frame; eps 0 uses 1e-8 on the
    // angle sum and the default tolerances elsewhere.
    bool IsPointInPolygon(IKVPointList* points, double x, double y, bool canBeOnBound, double eps) override;
    bool IsPointInPolygon(IKVPointList* points, IKVPoint* point, bool canBeOnBound, double eps) override;
    bool IsPointInPolygonBound(IKVPointList* points, double x, double y, double eps) override;
    bool IsPointInPolygonBound(IKVPointList* points, IKVPoint* point, double eps) override;
    double GetMinDistToPolygon(IKVPointList* points, double x, double y) override;
    // Vertices within eps become one shared object (the first met),
    // neighbouring repeats are dropped and polygons below three vertices
    // removed; no coordinate changes.
    void MakePointsUnique(IKVPolygonList* polygons, double eps) override;
    void DeleteWrongPolygons(IKVPolygonList* polygons) override;
    double DistanceTo(double x1, double y1, double x2, double y2, double x, double y) override;
    double DistanceTo(IKVPointList* points, double x, double y) override;
    TRef<IKVLine1DList> ProjectPolygonOnLine(IKVPolygon* polygon, IKVLine* line) override;
    TRef<IKVPolygonList> GetContours(IKVPolygonList* polygons) override;
    bool GetPolygonNearestOrthoPoints(IKVPolygon* polygon, double sourceX, double sourceY, double& horX, double& horY,
                                      double& vertX, double& vertY) override;

    // Which of two polygons lies in the other: ResPolygon2 := polygon2 when
    // every vertex of polygon1 lies in polygon2, else ResPolygon1 := polygon1
    // when every vertex of polygon2 lies in polygon1. False when no vertex of
    // either lies in the other; raises ECEInvalidValue when only one has
    // vertices in the other.
    bool FlattenPolygons(IKVPolygon* polygon1, IKVPolygon* polygon2, TRef<IKVPolygon>& resPolygon1,
                         TRef<IKVPolygon>& resPolygon2);
};

extern const TRef<IKVPointHelper> PointHelper;
extern const TRef<IKVPolygonHelper> PolygonHelper;
