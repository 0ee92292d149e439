// The geometry kernel's interfaces: points, intervals, segments, polygons and
// their lists as notifying model objects, the point and polygon helpers, and
// the small enumerations of the scalers. These interfaces cross library
// boundaries; the classes behind them live in Common/Geometry/Classes.h.
//
// Conventions: an interface argument that is only read during the call is a
// raw pointer (nullptr for none); a result is a counted reference (empty for
// none). Coordinates are model units with the Y axis up; NaN marks an unset
// value. A polygon is closed implicitly: side i runs from vertex i to vertex
// i + 1, the last side back to vertex 0.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/InterfacedLists.h"
#include "Common/Classes/NotifiableLists.h"
#include "Common/Classes/NotifiableObjects.h"

#include <QString>

#include <cstdint>

enum class TEqualAxesAdjustMethod : uint8_t
{
    eaamX,
    eaamY,
    eaamMin,
    eaamMax
};

enum class THAlign : uint8_t
{
    haLeft,
    haCenter,
    haRight
};

enum class TVAlign : uint8_t
{
    vaTop,
    vaCenter,
    vaBottom
};

struct IKVPoint;
struct IKVPointList;
struct IKVLine;
struct IKVLineList;
struct IKVLine1D;
struct IKVLine1DList;
struct IKVPolygon;
struct IKVPolygonList;

// A point: change identifiers 101 (X) and 102 (Y).
struct IKVPoint : virtual IModelObject
{
    TALUVO_IID("{3754C82E-DCA3-4C78-83F6-50069DFA1F04}");
    virtual double GetX() = 0;
    virtual void SetX(double value) = 0;
    virtual double GetY() = 0;
    virtual void SetY(double value) = 0;
    // Distance from the origin.
    virtual double GetLength() = 0;
    // Neither coordinate is NaN.
    virtual bool IsValid() = 0;
    // Writes X, then Y (two changes, each skipped when unchanged).
    virtual void SetData(double x, double y) = 0;
    // Both coordinates SameValue within eps (two NaNs equal; eps 0: default).
    virtual bool Equal(IKVPoint* point, double eps) = 0;
    // "(X=1.50; Y=-2.00)" with precision decimals.
    virtual QString AsText(int32_t precision) = 0;
    // Takes notifier, ID and coordinates of value without coordinate
    // notifications; false (nothing changes) for none.
    virtual bool Assign(IKVPoint* value) = 0;
    // A new point with the notifier (none by default), ID -1 and the same
    // coordinates.
    virtual TRef<IKVPoint> Clone(TRef<INotifier> notifier = nullptr) = 0;
};

struct IKVPointList : virtual IModelList<IKVPoint>
{
    TALUVO_IID("{7E635B05-47E1-4EF1-81E8-6F7387E76EE8}");
    // First item Equal to point with tolerance 0, else -1.
    virtual int32_t IndexOfEqual(IKVPoint* point) = 0;
    // New points carrying the list's notifier, not added.
    virtual TRef<IKVPoint> CreateNewEmpty() = 0;
    virtual TRef<IKVPoint> CreateNew(double x, double y) = 0;
    // The same, added; the point is returned also when the list refused it.
    virtual TRef<IKVPoint> AddNewEmpty() = 0;
    virtual TRef<IKVPoint> AddNew(double x, double y) = 0;
    // "{(X=..; Y=..) | (X=..; Y=..)}".
    virtual QString AsText(int32_t precision) = 0;
    // Takes value's notifier and deep copies of its points (each taking the
    // item's notifier, ID and coordinates). Assigning the list to itself
    // changes nothing.
    virtual void Assign(IKVPointList* value) = 0;
    // A new list with the notifier holding clones (isClone) or the same
    // point objects.
    virtual TRef<IKVPointList> Clone(TRef<INotifier> notifier, bool isClone) = 0;
    virtual TRef<IKVPointList> Clone(bool isClone) = 0;
};

// An interval X1..X2 on one axis (stored as the X and Y of a point: change
// identifiers 101 and 102).
struct IKVLine1D : virtual IModelObject
{
    TALUVO_IID("{CE3DB9C9-2B75-45E2-A7A1-868B58B539AA}");
    virtual double GetX1() = 0;
    virtual void SetX1(double value) = 0;
    virtual double GetX2() = 0;
    virtual void SetX2(double value) = 0;
    virtual bool IsValid() = 0;
    virtual void SetData(double x1, double x2) = 0;
    // Both ends equal within the default tolerance.
    virtual bool Equal(IKVLine1D* line1D) = 0;
    virtual QString AsText(int32_t precision) = 0;
    // A new interval without notifier (the point's Clone serves the point
    // view of the same object).
    virtual TRef<IKVLine1D> CloneLine1D() = 0;
};

struct IKVLine1DList : virtual IModelList<IKVLine1D>
{
    TALUVO_IID("{ADED8354-DA43-4038-9CCA-BCFE2A1EFC5D}");
    virtual TRef<IKVLine1D> CreateNewEmpty() = 0;
    virtual TRef<IKVLine1D> CreateNew(double x1, double x2) = 0;
    virtual TRef<IKVLine1D> AddNew(double x1, double x2) = 0;
    // "{(X=1.00; Y=2.00)| (X=3.00; Y=4.00)}".
    virtual QString AsText() = 0;
    // A new list with the list's notifier holding clones of the intervals.
    virtual TRef<IKVLine1DList> CloneList() = 0;
};

// The same object as its IKVLine: a rectangle spanned by two corners.
struct IKVRectangle : virtual IModelObject
{
    TALUVO_IID("{D6E81200-5E92-4C51-A698-C8D796A0111D}");
    virtual TRef<IKVPoint> GetPoint1() = 0;
    virtual TRef<IKVPoint> GetPoint2() = 0;
    virtual double GetX1() = 0;
    virtual void SetX1(double value) = 0;
    virtual double GetY1() = 0;
    virtual void SetY1(double value) = 0;
    virtual double GetX2() = 0;
    virtual void SetX2(double value) = 0;
    virtual double GetY2() = 0;
    virtual void SetY2(double value) = 0;
    virtual bool IsValid() = 0;
    virtual void SetData(double x1, double y1, double x2, double y2) = 0;
    virtual QString AsText() = 0;
    virtual TRef<IKVRectangle> CloneRectangle() = 0;
};

// A segment between two point objects (shared or owned); coordinate writes
// are reported by the end points.
struct IKVLine : virtual IModelObject
{
    TALUVO_IID("{8F2223A2-BA10-41A0-B6FA-78A82508254F}");
    virtual TRef<IKVPoint> GetPoint1() = 0;
    virtual TRef<IKVPoint> GetPoint2() = 0;
    virtual double GetX1() = 0;
    virtual void SetX1(double value) = 0;
    virtual double GetY1() = 0;
    virtual void SetY1(double value) = 0;
    virtual double GetX2() = 0;
    virtual void SetX2(double value) = 0;
    virtual double GetY2() = 0;
    virtual void SetY2(double value) = 0;
    virtual bool IsValid() = 0;
    virtual void SetData(double x1, double y1, double x2, double y2) = 0;
    // Same ends in either direction.
    virtual bool Equal(IKVLine* line) = 0;
    // "[(X=0.00; Y=0.00) - (X=1.00; Y=2.00)]".
    virtual QString AsText() = 0;
    // The point equals one of the ends (not a point inside the segment).
    virtual bool IsContainPoint(IKVPoint* point) = 0;
    virtual TRef<IKVLine> CloneLine() = 0;
};

struct IKVLineList : virtual IModelList<IKVLine>
{
    TALUVO_IID("{8E6FE520-BA70-4995-878E-F69BA9C8B6FB}");
    virtual TRef<IKVLine> AddNew(double x1, double y1, double x2, double y2) = 0;
    // With isClone the segment gets copies of the points, else the objects.
    virtual TRef<IKVLine> AddNew(IKVPoint* point1, IKVPoint* point2, bool isClone) = 0;
    // "{[...]| [...]}".
    virtual QString AsText() = 0;
    // A new list without notifier holding CloneLine of every segment.
    virtual TRef<IKVLineList> CloneList() = 0;
};

// The nearest-object searches that the point helper's list searches ask of
// every item.
struct INearestSearcher : virtual IInterface
{
    TALUVO_IID("{6000FFA8-6289-4660-B3CB-BEB51C182E6B}");
    virtual TRef<IKVPoint> GetNearestPoint(double x, double y) = 0;
    virtual TRef<IKVLine> GetNearestLine(double x, double y, double& pointX, double& pointY) = 0;
    virtual TRef<IKVLine> GetNearestLineCenter(double x, double y, double& pointX, double& pointY) = 0;
    virtual bool GetNearestOrthoPoints(double x, double y, double& horX, double& horY, double& vertX,
                                       double& vertY) = 0;
};

// A closed plan outline owning its point list.
struct IKVPolygon : virtual IModelObject
{
    TALUVO_IID("{31BC0A92-46D5-4C7D-BFFF-11BE492C24C8}");
    // The polygon's own point list (not a copy).
    virtual TRef<IKVPointList> GetPoints() = 0;
    virtual bool GetIsAllowSelfCrossing() = 0;
    virtual void SetIsAllowSelfCrossing(bool value) = 0;
    // Shoelace area, never negative; 0 below three vertices.
    virtual double GetArea() = 0;
    // Mean of the vertices carrying the polygon's notifier; none when empty.
    virtual TRef<IKVPoint> GetCenter() = 0;
    virtual TRef<IKVPoint> GetLineCenter(int32_t index) = 0;
    virtual TRef<IKVPoint> GetNearestPointOnBound(IKVPoint* viewPoint) = 0;
    virtual TRef<IKVPoint> GetNearestPointOnBound(double x, double y) = 0;
    virtual TRef<IKVPoint> AddNearestPointOnBound(IKVPoint* viewPoint) = 0;
    virtual TRef<IKVPoint> AddNearestPointOnBound(double x, double y) = 0;
    virtual bool GetBounds(double& xMin, double& yMin, double& xMax, double& yMax) = 0;
    virtual bool GetGeometricData(double& a, double& sx, double& sy) = 0;
    virtual bool IsContainPoint(double x, double y, bool canBeOnBound, double eps) = 0;
    virtual bool IsContainPoint(IKVPoint* point, bool canBeOnBound, double eps) = 0;
    virtual bool IsContainPointOnBound(double x, double y, double eps) = 0;
    virtual bool IsContainPointOnBound(IKVPoint* point, double eps) = 0;
    virtual bool IsContainPolygon(IKVPolygon* polygon, double eps) = 0;
    // Lies in the rectangle with these corners (given in either order):
    // wholly, or with isPartially at least in part.
    virtual bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) = 0;
    virtual bool IsIntersectLine(IKVPoint* point1, IKVPoint* point2, bool isIncludeBounds) = 0;
    virtual bool IsIntersectPolygon(IKVPolygon* polygon, bool isIncludeBounds) = 0;
    virtual double DistanceTo(double x, double y) = 0;
    virtual TRef<IKVPoint> GetNearestPoint(double x, double y) = 0;
    virtual TRef<IKVLine> GetNearestLine(double x, double y, double& pointX, double& pointY) = 0;
    virtual TRef<IKVLine> GetNearestLineCenter(double x, double y, double& pointX, double& pointY) = 0;
    virtual bool GetNearestOrthoPoints(double x, double y, double& horX, double& horY, double& vertX,
                                       double& vertY) = 0;
    virtual bool Equal(IKVPolygon* polygon) = 0;
    virtual QString AsText(int32_t precision) = 0;
    virtual bool Assign(IKVPolygon* polygon, bool isClone, bool isOwnNotifier) = 0;
    virtual bool Assign(IKVPolygon* value) = 0;
    virtual TRef<IKVPolygon> Clone(TRef<INotifier> notifier, bool isClone) = 0;
    virtual TRef<IKVPolygon> Clone(bool isClone) = 0;
};

struct IKVInnerPolygon : virtual IKVPolygon
{
    TALUVO_IID("{E52E3A71-401E-4599-9F03-9F7624BEE684}");
    // The side whose perpendicular foot from (x, y) is nearest and lies on
    // it; false (index -1, NaN, none) when no side qualifies.
    virtual bool GetNearestOrthoLine(double x, double y, int32_t& lineIndex, double& distance,
                                     TRef<IKVPoint>& point) = 0;
};

struct IKVPolygonList : virtual IModelList<IKVPolygon>
{
    TALUVO_IID("{A6D74E68-5BD3-49B2-BE0E-8E3DCA89BE7C}");
    virtual double GetArea() = 0;
    virtual TRef<IKVPoint> GetNearestPointOnBound(IKVPoint* viewPoint) = 0;
    virtual TRef<IKVPoint> GetNearestPointOnBound(double x, double y) = 0;
    virtual TRef<IKVPoint> AddNearestPointOnBound(IKVPoint* viewPoint) = 0;
    virtual TRef<IKVPoint> AddNearestPointOnBound(double x, double y) = 0;
    virtual TRef<IKVPoint> GetNearestPoint(double x, double y) = 0;
    virtual TRef<IKVLine> GetNearestLine(double x, double y, double& pointX, double& pointY) = 0;
    virtual TRef<IKVLine> GetNearestLineCenter(double x, double y, double& pointX, double& pointY) = 0;
    virtual bool GetNearestOrthoPoints(double x, double y, double& horX, double& horY, double& vertX,
                                       double& vertY) = 0;
    virtual TRef<IKVPolygon> AddCopyOf(IKVPolygon* polygon, bool isOwnNotifier) = 0;
    virtual TRef<IKVPolygon> AddTrueCopyOf(IKVPolygon* polygon) = 0;
    virtual TRef<IKVPolygon> AddNew() = 0;
    virtual QString AsText() = 0;
    virtual bool Assign(IKVPolygonList* value) = 0;
    virtual TRef<IKVPolygonList> Clone(TRef<INotifier> notifier, bool isClone) = 0;
    virtual TRef<IKVPolygonList> Clone(bool isClone) = 0;
};

// Stateless algorithms on points, point lists (open polylines or closed
// polygons) and segment lists. Operations named ...Source change the given
// points through their properties (so each change is reported); the other
// transformations return new objects.
struct IKVPointHelper : virtual IInterface
{
    TALUVO_IID("{C1CF60B5-95AF-4C82-8478-5AC938903287}");
    virtual double GetDist2_Point(double x, double y, double pointX, double pointY) = 0;
    virtual double GetDist2_Point(double x, double y, IKVPoint* point) = 0;
    virtual double GetDist2_Line(double x, double y, IKVLine* line, double& xL, double& yL) = 0;
    virtual bool GetBound(IKVPointList* list, double& xMin, double& yMin, double& xMax, double& yMax) = 0;
    virtual TRef<IKVPointList> ReverseList(IKVPointList* list) = 0;
    virtual TRef<IKVPoint> GetCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                    double y4, bool isIncludeBounds, bool isInfinite, double eps) = 0;
    virtual TRef<IKVPoint> GetCross(IKVPoint* line1Point1, IKVPoint* line1Point2, IKVPoint* line2Point1,
                                    IKVPoint* line2Point2, bool isIncludeBounds, bool isInfinite, double eps) = 0;
    virtual bool GetParameterizedCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                       double y4, double& t1, double& t2) = 0;
    virtual bool GetParameterizedCross(IKVPoint* line1Point1, IKVPoint* line1Point2, IKVPoint* line2Point1,
                                       IKVPoint* line2Point2, double& t1, double& t2) = 0;
    virtual TRef<IKVPoint> GetParameterizedPointOnLine(double x1, double y1, double x2, double y2, double t) = 0;
    virtual TRef<IKVPoint> GetParameterizedPointOnLine(IKVPoint* point1, IKVPoint* point2, double t) = 0;
    virtual void GetPointIndicesByLineIndex(IKVPointList* points, int32_t lineIndex, int32_t& point1Index,
                                            int32_t& point2Index) = 0;
    virtual TRef<IKVPoint> Translate(IKVPoint* source, double dx, double dy) = 0;
    virtual TRef<IKVPointList> Translate(IKVPointList* source, double dx, double dy) = 0;
    virtual TRef<IKVPointList> Translate(IKVPointList* source, IKVPoint* distance) = 0;
    virtual void TranslateSource(IKVPoint* source, double dx, double dy) = 0;
    virtual void TranslateSource(IKVPointList* source, double dx, double dy) = 0;
    virtual TRef<IKVPoint> Rotate(IKVPoint* source, double centerX, double centerY, double angle) = 0;
    virtual TRef<IKVPointList> Rotate(IKVPointList* source, double centerX, double centerY, double angle) = 0;
    virtual TRef<IKVPointList> Rotate(IKVPointList* source, IKVPoint* center, double angle) = 0;
    virtual void RotateSource(IKVPoint* source, double centerX, double centerY, double angle) = 0;
    virtual void RotateSource(IKVPointList* source, double centerX, double centerY, double angle) = 0;
    virtual TRef<IKVPoint> ScaleXY(IKVPoint* source, IKVPoint* center, IKVPoint* modifier) = 0;
    virtual TRef<IKVPointList> ScaleXY(IKVPointList* source, IKVPoint* center, IKVPoint* modifier) = 0;
    virtual TRef<IKVPointList> ScaleX(IKVPointList* source, double x0, double modifier) = 0;
    virtual TRef<IKVPointList> ScaleY(IKVPointList* source, double y0, double modifier) = 0;
    virtual void ScaleXYSource(IKVPoint* source, double centerX, double centerY, double coefX, double coefY) = 0;
    virtual void ScaleXYSource(IKVPointList* source, double centerX, double centerY, double coefX, double coefY) = 0;
    virtual void Transform(IKVPoint* source, double m11, double m12, double m13, double m21, double m22, double m23,
                           double m31, double m32, double m33) = 0;
    virtual void Transform(IKVPointList* source, double m11, double m12, double m13, double m21, double m22, double m23,
                           double m31, double m32, double m33) = 0;
    virtual void Normalize(IKVPoint* point) = 0;
    virtual bool IsSelfCrossingPolygon(IKVPointList* points) = 0;
    virtual bool IsPolygonsCross(IKVPointList* points1, IKVPointList* points2) = 0;
    virtual bool GetGeometricData(IKVPointList* points, double& a, double& sx, double& sy) = 0;
    virtual bool GetGeometricData(IKVPointList* points, double& p, double& a, double& sx, double& sy) = 0;
    virtual double GetArea(IKVPointList* points) = 0;
    virtual bool SetPointsOfCircle(IKVPointList* pointList, double x0, double y0, double radius, int32_t pointCount,
                                   bool isClear) = 0;
    virtual void DeleteNeighborDuplicates(IKVPointList* points) = 0;
    virtual TRef<IKVPointList> DeleteDuplicates(IKVPointList* points) = 0;
    virtual void DeleteDuplicatesSource(IKVPointList* points) = 0;
    virtual TRef<IKVPointList> RoundPolygon(IKVPointList* points, int32_t digits) = 0;
    virtual void RoundPolygonSource(IKVPointList* points, int32_t digits) = 0;
    virtual bool GetNeighborIndices(IKVPointList* pointList, int32_t pointIndex, int32_t& neighborPoint1Index,
                                    int32_t& neighborPoint2Index) = 0;
    virtual TRef<IKVPoint> GetInnerAngleVector(IKVPointList* pointList, int32_t pointIndex) = 0;
    virtual TRef<IKVPoint> GetOuterAngleVector(IKVPointList* pointList, int32_t pointIndex) = 0;
    virtual TRef<IKVLineList> GetLinesOfPolyline(IKVPointList* pointList) = 0;
    virtual TRef<IKVPoint> GetNearestPoint(IKVPointList* pointList, double x, double y) = 0;
    virtual TRef<IKVPoint> GetNearestPoint(IKVLineList* lineList, double x, double y) = 0;
    virtual TRef<IKVLine> GetNearestLine(IKVLineList* lineList, double x, double y, double& pointX, double& pointY) = 0;
    virtual TRef<IKVLine> GetNearestLineCenter(IKVLineList* lineList, double x, double y, double& pointX,
                                               double& pointY) = 0;
    virtual bool GetNearestOrthoPoints(IKVPointList* pointList, double x, double y, double& horX, double& horY,
                                       double& vertX, double& vertY) = 0;
    virtual TRef<IKVPoint> GetNearestPointOfList(IUnknownList* intfList, double x, double y) = 0;
    virtual TRef<IKVLine> GetNearestLineOfList(IUnknownList* intfList, double x, double y, double& pointX,
                                               double& pointY) = 0;
    virtual TRef<IKVLine> GetNearestLineCenterOfList(IUnknownList* intfList, double x, double y, double& pointX,
                                                     double& pointY) = 0;
    virtual bool GetNearestOrthoPointsOfList(IUnknownList* intfList, double x, double y, double& horX, double& horY,
                                             double& vertX, double& vertY) = 0;
};

// Stateless polygon algorithms and the entries of the crossing and contour
// solvers.
struct IKVPolygonHelper : virtual IInterface
{
    TALUVO_IID("{6C621166-1E6B-4E27-A3B3-219FD9691578}");
    virtual TRef<IKVLineList> GetLinesOfPolygons(IKVPolygonList* polygons) = 0;
    virtual TRef<IKVPointList> GetLineCrosses(IKVLineList* lines, bool isIncludeBounds, bool isInfinite) = 0;
    // The pieces of the planar subdivision of the polygons (and the optional
    // add lines) that lie in some polygon; none when no face was found.
    virtual TRef<IKVPolygonList> CrossPolygons(IKVPolygonList* sourcePolygons, IKVLineList* addLines, double eps) = 0;
    virtual bool IsPointInPolygon(IKVPointList* points, double x, double y, bool canBeOnBound, double eps) = 0;
    virtual bool IsPointInPolygon(IKVPointList* points, IKVPoint* point, bool canBeOnBound, double eps) = 0;
    virtual bool IsPointInPolygonBound(IKVPointList* points, double x, double y, double eps) = 0;
    virtual bool IsPointInPolygonBound(IKVPointList* points, IKVPoint* point, double eps) = 0;
    virtual double GetMinDistToPolygon(IKVPointList* points, double x, double y) = 0;
    virtual void MakePointsUnique(IKVPolygonList* polygons, double eps) = 0;
    virtual void DeleteWrongPolygons(IKVPolygonList* polygons) = 0;
    virtual double DistanceTo(double x1, double y1, double x2, double y2, double x, double y) = 0;
    virtual double DistanceTo(IKVPointList* points, double x, double y) = 0;
    // The stretches of the line inside the polygon (boundary included), as
    // parameter intervals from its first point (0) to its second (1); none
    // when no stretch lies inside.
    virtual TRef<IKVLine1DList> ProjectPolygonOnLine(IKVPolygon* polygon, IKVLine* line) = 0;
    // The outer outlines of polygons that share vertex objects.
    virtual TRef<IKVPolygonList> GetContours(IKVPolygonList* polygons) = 0;
    virtual bool GetPolygonNearestOrthoPoints(IKVPolygon* polygon, double sourceX, double sourceY, double& horX,
                                              double& horY, double& vertX, double& vertY) = 0;
};
