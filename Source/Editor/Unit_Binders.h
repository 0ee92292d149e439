// The snapping rules of the cursor binder and the highlightings that show
// what a rule snapped to.
//
// All coordinates are model metres; NaN marks a point that is not set. The
// tolerance is TScreenTolerancer::BinderTolerance pixels. Rounding to a step
// takes the nearest multiple, halves to even. Reference data come from the
// points the pool feeds (start, previous, contour points), from the model
// (the plan's visible kinds) and from the DXF underlays, both searched by
// the calculation core. A missing project, model, underlay list or plan
// scene, and a search that finds nothing, give no binding; nothing raises.
//
// Every binder owns its highlightings; several binders refer to the axis
// binder's and move it during one walk. Main thread only.
#pragma once

#include "Source/Editor/Unit_CursorBinder.h"

#include "Family/Interfaces/TaluvoCore/Types.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

struct IKVPoint;
struct IModel;
struct ISubstrateList;
struct ITaluvoProject;

// The coordinate of a point that is not set.
inline constexpr double KNotSet = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------- highlightings

// Highlightings shown together. Borrows its items; paints them in order
// while active, each item deciding by its own flag.
class TBindHighLightingList : public TBindHighLighting
{
public:
    // nil is ignored.
    void Add(TBindHighLighting* item);
    void Remove(TBindHighLighting* item);
    void Clear() { FList.clear(); }
    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    TBindHighLighting* Item(int32_t index) const { return FList.at(static_cast<size_t>(index)); }
    void Paint(ITaluvoPainter* graph) override;

private:
    std::vector<TBindHighLighting*> FList;
};

// A point mark.
class TPointBindHighLighting : public TBindHighLighting
{
public:
    // Inactive, the point NaN.
    void Init();
    // Active when both coordinates are numbers.
    void Init(double x, double y);
    double GetX() const { return Fx; }
    double GetY() const { return Fy; }
    void Paint(ITaluvoPainter* graph) override;

private:
    double Fx = KNotSet;
    double Fy = KNotSet;
};

// The grid node snapped to.
class TGridPntBindHLighting : public TPointBindHighLighting
{
public:
    void Paint(ITaluvoPainter* graph) override;
};

enum class TObjPntBindType : uint8_t
{
    opbtNone,
    opbtVertex,
    opbtSide
};

// A vertex or a side point of an object.
class TObjPntBindHLighting : public TPointBindHighLighting
{
public:
    void Init();
    void Init(double x, double y, TObjPntBindType objPntBindType);
    void Paint(ITaluvoPainter* graph) override;

private:
    TObjPntBindType FObjPntBindType = TObjPntBindType::opbtNone;
};

// A line from (x1, y1) to (x2, y2).
class TLineBindData : public TBindHighLighting
{
public:
    void Init();
    // Active when all four are numbers.
    void Init(double x1, double y1, double x2, double y2);
    void GetLine(double& x1, double& y1, double& x2, double& y2) const;
    void Paint(ITaluvoPainter* graph) override;
    // Moves the second end.
    void SetTargetPointCoords(double x, double y) override;

protected:
    double Fx1 = KNotSet;
    double Fy1 = KNotSet;
    double Fx2 = KNotSet;
    double Fy2 = KNotSet;
};

// An axis through the previous point: vertical when the ends share x,
// horizontal when they share y, nothing otherwise.
class TAxisBindHLighting : public TLineBindData
{
public:
    void Paint(ITaluvoPainter* graph) override;
    std::unique_ptr<TBindHighLighting> CreateFrozenClone() const override;
};

// The previous segment or its extension.
class TPrevLineHLighting : public TLineBindData
{
public:
    void Paint(ITaluvoPainter* graph) override;
    std::unique_ptr<TBindHighLighting> CreateFrozenClone() const override;
};

// The alignment lines from the reference points to the snapped point.
class THorVertBindHighLighting : public TBindHighLighting
{
public:
    void Init();
    // A part is active when its reference and the snapped point are
    // numbers; the whole when either part is.
    void Init(double xHor, double yHor, double xVert, double yVert, double x, double y);
    void Paint(ITaluvoPainter* graph) override;
    void SetTargetPointCoords(double x, double y) override;

private:
    bool FActiveHor = false;
    bool FActiveVert = false;
    double FxHor = KNotSet;
    double FyHor = KNotSet;
    double FxVert = KNotSet;
    double FyVert = KNotSet;
    double Fx = KNotSet;
    double Fy = KNotSet;
};

// ---------------------------------------------------------------- binders

// The cursor rounded to the measuring precision, halves away from zero on
// the shortest decimal expansion (as the program prints numbers), so that
// the status bar and the model receive the same value. Strict, priority 0;
// it does not look at Active.
class TRounderBinder : public TBinder
{
public:
    TRounderBinder() : TBinder(0, true) {}
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    // value rounded to digits decimals as the number formats round it.
    static double RoundToDigits(double value, int32_t digits);
};

// Vertices and side points of objects: a vertex within the tolerance wins;
// otherwise the nearer of the vertex and the side point in model units.
// Non-strict. The containers are borrowed.
class TObjBinder : public TBinder
{
public:
    TObjBinder(int32_t priority, TProjectContainer* projectContainer, TSceneContainer* sceneContainer);
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    TBindHighLighting* GetBinderHighLighting() override { return &FBindHighLighting; }

protected:
    // nil when none.
    virtual TRef<IKVPoint> FindNearestVertex(double x, double y) = 0;
    // found nil when none; (sx, sy) the nearest point on a side.
    virtual void FindNearestSidePoint(double x, double y, double& sx, double& sy, TRef<IInterface>& found) = 0;
    ITaluvoProject* Project() const;
    TSceneContainer* SceneContainer() const { return FSceneContainer; }

private:
    TProjectContainer* FProjectContainer;
    TSceneContainer* FSceneContainer;
    TObjPntBindHLighting FBindHighLighting;
};

// The lines of the project's DXF underlays. Priority 9.
class TDXFBinder : public TObjBinder
{
public:
    TDXFBinder(TProjectContainer* projectContainer, TSceneContainer* sceneContainer)
        : TObjBinder(9, projectContainer, sceneContainer)
    {
    }

protected:
    TRef<IKVPoint> FindNearestVertex(double x, double y) override;
    void FindNearestSidePoint(double x, double y, double& sx, double& sy, TRef<IInterface>& found) override;

private:
    TRef<ISubstrateList> Substrates() const;
};

// The model objects of the kinds the plan shows. Priority 10.
class TModelDataBinder : public TObjBinder
{
public:
    TModelDataBinder(TProjectContainer* projectContainer, TSceneContainer* sceneContainer)
        : TObjBinder(10, projectContainer, sceneContainer)
    {
    }

protected:
    TRef<IKVPoint> FindNearestVertex(double x, double y) override;
    void FindNearestSidePoint(double x, double y, double& sx, double& sy, TRef<IInterface>& found) override;
};

// The kinds the plan scene shows, as the model searches take them; none
// without a plan scene or its settings.
std::optional<TModelElemetSet> VisibleModelKinds(TSceneContainer* sceneContainer);

// A rule that starts from one reference point.
class TPointBinder : public TBinder
{
public:
    using TBinder::TBinder;
    // Forgets the point.
    void Initialize();
    // Actual when both coordinates are numbers.
    void Initialize(double x0, double y0);
    bool GetActual() const { return FActual; }

protected:
    double FX0 = KNotSet;
    double FY0 = KNotSet;
    bool FActual = false;
};

// A fixed point: the start point of the object being drawn, or the origin.
// Non-strict, priority 12.
class TSteadyPointBinder : public TPointBinder
{
public:
    TSteadyPointBinder() : TPointBinder(12, false) {}
    TSteadyPointBinder(double x0, double y0) : TSteadyPointBinder() { Initialize(x0, y0); }
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    TBindHighLighting* GetBinderHighLighting() override { return &FBindHighLighting; }

private:
    TObjPntBindHLighting FBindHighLighting;
};

// The distance from the previous point rounded to a multiple of dL.
// Strict, priority 1.
class TLenStepBinder : public TPointBinder
{
public:
    TLenStepBinder() : TPointBinder(1, true) {}
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    double GetdL() const { return FdL; }
    // Keeps the former step for a value that is not positive.
    void SetdL(double value);

private:
    double FdL = 0.1;
};

// The direction from the previous point rounded to a multiple of dFi.
// Strict, priority 1.
class TAngleStepBinder : public TPointBinder
{
public:
    TAngleStepBinder() : TPointBinder(1, true) {}
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    double GetdFi() const { return FdFi; }
    void SetdFi(double value) { FdFi = value; }

private:
    double FdFi = 1.5707963267948966;
};

// The horizontal or vertical axis through the previous point, at the
// cursor's distance from it; horizontal on the diagonal. Non-strict,
// priority 1.
class TAxisBinder : public TPointBinder
{
public:
    TAxisBinder() : TPointBinder(1, false) {}
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    TBindHighLighting* GetBinderHighLighting() override { return &FAxisBindHLighting; }
    std::unique_ptr<TBindHighLighting> CreateFrozenDirHLighting() override;
    // The last point lies on the horizontal axis.
    bool GetToXBinding() const { return FToXBinding; }
    TAxisBindHLighting& AxisHighLighting() { return FAxisBindHLighting; }

private:
    TAxisBindHLighting FAxisBindHLighting;
    bool FToXBinding = false;
};

// A multiple of the length step along the axis the cursor is near (its
// pixel row or column within the tolerance of the axis). Strict,
// priority 8. The sub-binders are borrowed.
class TLenStepAndAxisBinder : public TPointBinder
{
public:
    TLenStepAndAxisBinder(TSceneContainer* sceneContainer, TLenStepBinder* lenStepBinder, TAxisBinder* axisBinder)
        : TPointBinder(8, true), FSceneContainer(sceneContainer), FLenStepBinder(lenStepBinder), FAxisBinder(axisBinder)
    {
    }
    // Its own flag and both sub-binders'.
    bool GetActive() override;
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    TBindHighLighting* GetBinderHighLighting() override { return FAxisBindHLighting; }

private:
    TSceneContainer* FSceneContainer;
    TLenStepBinder* FLenStepBinder;
    TAxisBinder* FAxisBinder;
    TBindHighLighting* FAxisBindHLighting = nullptr;
};

// The extension of the previous segment, or the perpendicular through its
// second end (the previous point), whichever the cursor is nearer.
// Non-strict, priority 1.
class TPrevLineBinder : public TBinder
{
public:
    TPrevLineBinder() : TBinder(1, false) {}
    // No segment.
    void Initialize();
    // The segment runs from the former second end to (x, y).
    void Initialize(double x, double y);
    void Initialize(double x1, double y1, double x2, double y2);
    // Four numbers and a length of at least 1e-6.
    bool GetActual() const { return FActual; }
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    TBindHighLighting* GetBinderHighLighting() override { return &FLineBindData; }

private:
    double Fx1 = KNotSet;
    double Fy1 = KNotSet;
    double Fx2 = KNotSet;
    double Fy2 = KNotSet;
    double FSinA = 0;
    double FCosA = 1;
    double FL = 0;
    bool FActual = false;
    TPrevLineHLighting FLineBindData;
};

// A multiple of the length step along the previous line's point, when that
// point is within the tolerance of the cursor. Keeps its own point (for its
// line highlighting only) across the pool's Initialize. Strict, priority 4.
// The sub-binders are borrowed.
class TLenStepAndPrevLineBinder : public TPointBinder
{
public:
    TLenStepAndPrevLineBinder(TSceneContainer* sceneContainer, TLenStepBinder* lenStepBinder,
                              TPrevLineBinder* prevLineBinder);
    bool GetActive() override;
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    TBindHighLighting* GetBinderHighLighting() override { return &FBindHighLighting; }

private:
    TSceneContainer* FSceneContainer;
    TLenStepBinder* FLenStepBinder;
    TPrevLineBinder* FPrevLineBinder;
    TBindHighLightingList FBindHighLighting;
    TPrevLineHLighting FLineHLighting;
};

// Alignment with known points: a horizontal reference (a point whose y is
// near the cursor's) and a vertical one (x near the cursor's). The corner
// of the two counts strictly below the tolerance; otherwise the nearer
// single line. Non-strict.
class THorVertBinder : public TBinder
{
public:
    THorVertBinder(int32_t priority, TSceneContainer* sceneContainer)
        : TBinder(priority, false), FSceneContainer(sceneContainer)
    {
    }
    // Without any reference: False, never a NaN coordinate.
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    TBindHighLighting* GetBinderHighLighting() override { return &FHorVertBindHighLighting; }
    // The references for the cursor; all NaN and False here.
    virtual bool GetHorVertPoints(double x, double y, double& horX, double& horY, double& vertX, double& vertY);

protected:
    TSceneContainer* SceneContainer() const { return FSceneContainer; }

private:
    THorVertBindHighLighting FHorVertBindHighLighting;
    TSceneContainer* FSceneContainer;
};

// References from the DXF underlays and the model; the nearer of the two
// per direction, the DXF's on ties. Active only with the model binder.
// Priority 7. Borrows the containers and the model binder.
class TAuxMdlHorVertBinder : public THorVertBinder
{
public:
    TAuxMdlHorVertBinder(TProjectContainer* projectContainer, TSceneContainer* sceneContainer,
                         TModelDataBinder* modelDataBinder)
        : THorVertBinder(7, sceneContainer), FProjectContainer(projectContainer), FModelDataBinder(modelDataBinder)
    {
    }
    bool GetActive() override;
    bool GetHorVertPoints(double x, double y, double& horX, double& horY, double& vertX, double& vertY) override;

private:
    TProjectContainer* FProjectContainer;
    TModelDataBinder* FModelDataBinder;
};

struct TDblPoint
{
    double x = 0;
    double y = 0;
};

// References from the points of the contour being drawn; the earlier point
// wins ties. Priority 5.
class TPntSetHorVertBinder : public THorVertBinder
{
public:
    explicit TPntSetHorVertBinder(TSceneContainer* sceneContainer) : THorVertBinder(5, sceneContainer) {}
    // Empties the set.
    void Initialize() { FPoints.clear(); }
    void AddPoint(double x, double y) { FPoints.push_back({x, y}); }
    // Takes off the first point equal to (x, y) within the default
    // floating tolerance.
    void RemovePoint(double x, double y);
    const std::vector<TDblPoint>& Points() const { return FPoints; }
    bool GetHorVertPoints(double x, double y, double& horX, double& horY, double& vertX, double& vertY) override;

private:
    std::vector<TDblPoint> FPoints;
};

// Several reference sources; per direction the nearest reference of the
// active members. Borrows its members.
class THorVertBindersSet
{
public:
    void Add(THorVertBinder* binder) { FList.push_back(binder); }
    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    THorVertBinder* GetItem(int32_t index) const { return FList.at(static_cast<size_t>(index)); }
    bool GetHorVertBinding(double x, double y, double& horX, double& horY, double& vertX, double& vertY);

private:
    std::vector<THorVertBinder*> FList;
};

// The alignment rule over the DXF/model references and the contour points.
// Active while any member is. Priority 7.
class TMultiHorVertBinder : public THorVertBinder
{
public:
    explicit TMultiHorVertBinder(TSceneContainer* sceneContainer) : THorVertBinder(7, sceneContainer) {}
    void Add(THorVertBinder* binder) { FHorVertBindersSet.Add(binder); }
    bool GetActive() override;
    bool GetHorVertPoints(double x, double y, double& horX, double& horY, double& vertX, double& vertY) override;

private:
    THorVertBindersSet FHorVertBindersSet;
};

// The axis point aligned with a known point: on a horizontal axis the x of
// the vertical reference, on a vertical axis the y of the horizontal one.
// Non-strict, priority 9. Borrows the binders.
class TAxisModelPntBinder : public TBinder
{
public:
    TAxisModelPntBinder(TAxisBinder* axisBinder, THorVertBinder* auxMdlHorVertBinder, THorVertBinder* pntHorVertBinder);
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    TBindHighLighting* GetBinderHighLighting() override { return &FBindHighLightingList; }
    std::unique_ptr<TBindHighLighting> CreateFrozenDirHLighting() override;

private:
    TAxisBinder* FAxisBinder;
    THorVertBindersSet FHorVertBindersSet;
    TBindHighLightingList FBindHighLightingList;
    THorVertBindHighLighting FHorVertBindHighLighting;
};

// The direction frozen while Shift is held: the cursor projected on the
// ray from the previous point, snapped to an alignment with a known point
// near the projection or else to a multiple of the length step. The only
// binder asked while the direction is frozen. Priority 0, non-strict.
class TFrozenDirBinder : public TPointBinder
{
public:
    TFrozenDirBinder(TSceneContainer* sceneContainer, TLenStepBinder* lenStepBinder,
                     THorVertBinder* auxMdlHorVertBinder, THorVertBinder* pntSetHorVertBinder);
    ~TFrozenDirBinder() override;
    // The direction from the previous point to (x, y); False without a
    // previous point or for a point within 1e-10 of it.
    bool SetTargetPoint(double x, double y);
    // Takes ownership of the highlighting (nil allowed) and shows it frozen.
    void SetDirHighLighting(std::unique_ptr<TBindHighLighting> someDirHighLighting);
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    TBindHighLighting* GetBinderHighLighting() override { return &FBindHighLightingList; }
    std::unique_ptr<TBindHighLighting> CreateFrozenDirHLighting() override;

private:
    bool BindToAlignment(double qx, double qy, double& xr, double& yr);

    TLenStepBinder* FLenStepBinder;
    THorVertBindersSet FHorVertBindersSet;
    TSceneContainer* FSceneContainer;
    double FVx = 0;
    double FVy = 0;
    double FSinA = 0;
    double FCosA = 1;
    TBindHighLightingList FBindHighLightingList;
    THorVertBindHighLighting FHorVertBindHighLighting;
    std::unique_ptr<TBindHighLighting> FDirHighLighting;
};
