/*
 * Implements the editor's cursor snapping. Each binder maps the true real-space cursor to bound
 * coordinates, returns whether it applied, and fills a highlighting object that paints what it
 * snapped to. Object binders snap to the nearest vertex or side point of substrates or the model.
 * Point binders work from a stored origin: a fixed point, a length step, an angle step, an axis,
 * the previous line or a frozen direction. Alignment binders snap to horizontal or vertical lines
 * through known points. Composite binders feed one binder's output into the next and check
 * screen-pixel distances against the shared binder tolerance.
 */
#include "Source/Editor/Unit_Binders.h"

#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Base/FloatToText.h"
#include "Common/Unit_Util.h"

#include <algorithm>
#include <cmath>

namespace {

// A coordinate counts as set whenever it is not NaN, so infinities count as set.
bool IsSet(double value) { return !std::isnan(value); }

// The tolerance comes from the screen tolerancer and is compared with screen-pixel distances
// throughout.
int32_t Tolerance() { return TScreenTolerancer::BinderTolerance(); }

// The nearest multiple of step, halves to even.
double RoundToStep(double value, double step) { return std::nearbyint(value / step) * step; }

// Returns -1, 0 or 1. Zero and NaN both give 0.
int Sign(double value) { return (value > 0) - (value < 0); }

// Equal within the run-time library's default tolerance for doubles.
bool SameValue(double a, double b)
{
    // The tolerance is relative with an absolute floor. For 1000 and 1000.0000000005 it is 1e-9,
    // so they are equal; near zero it never falls below 1e-12.
    const double epsilon = std::max(std::min(std::abs(a), std::abs(b)) * 1e-12, 1e-12);
    return std::abs(a - b) <= epsilon;
}

} // namespace

// ---------------------------------------------------------------- highlightings

void TBindHighLightingList::Add(TBindHighLighting* item)
{
    // Null is ignored and duplicates are kept. Only the pointer is stored, and the list does not
    // delete items.
    if (item)
        FList.push_back(item);
}

// Removes every occurrence; an absent pointer or null changes nothing.
void TBindHighLightingList::Remove(TBindHighLighting* item) { std::erase(FList, item); }

void TBindHighLightingList::Paint(ITaluvoPainter* graph)
{
    // The list's own active flag gates all items, and each item still checks its own flag.
    if (!GetActive())
        return;
    for (TBindHighLighting* item : FList)
        item->Paint(graph);
}

void TPointBindHighLighting::Init()
{
    SetActive(false);
    Fx = Fy = KNotSet;
}

void TPointBindHighLighting::Init(double x, double y)
{
    Fx = x;
    Fy = y;
    // The point paints only when both coordinates are set.
    SetActive(IsSet(x) && IsSet(y));
}

void TPointBindHighLighting::Paint(ITaluvoPainter* graph)
{
    if (GetActive())
        graph->DrawPointSelection(Fx, Fy);
}

void TGridPntBindHLighting::Paint(ITaluvoPainter* graph)
{
    if (GetActive())
        graph->DrawGridPointBinding(GetX(), GetY());
}

void TObjPntBindHLighting::Init()
{
    // Resets the type to none as well, so Paint draws nothing even if the highlighting is later
    // activated.
    TPointBindHighLighting::Init();
    FObjPntBindType = TObjPntBindType::opbtNone;
}

void TObjPntBindHLighting::Init(double x, double y, TObjPntBindType objPntBindType)
{
    TPointBindHighLighting::Init(x, y);
    FObjPntBindType = objPntBindType;
}

void TObjPntBindHLighting::Paint(ITaluvoPainter* graph)
{
    if (!GetActive() || FObjPntBindType == TObjPntBindType::opbtNone)
        return;
    // A vertex binding is drawn with kind 1, a side binding with kind 0.
    graph->DrawBindPoint(FObjPntBindType == TObjPntBindType::opbtVertex ? 1 : 0, GetX(), GetY());
}

void TLineBindData::Init()
{
    SetActive(false);
    Fx1 = Fy1 = Fx2 = Fy2 = KNotSet;
}

void TLineBindData::Init(double x1, double y1, double x2, double y2)
{
    Fx1 = x1;
    Fy1 = y1;
    Fx2 = x2;
    Fy2 = y2;
    // The line is active only when all four coordinates are set.
    SetActive(IsSet(x1) && IsSet(y1) && IsSet(x2) && IsSet(y2));
}

void TLineBindData::GetLine(double& x1, double& y1, double& x2, double& y2) const
{
    x1 = Fx1;
    y1 = Fy1;
    x2 = Fx2;
    y2 = Fy2;
}

void TLineBindData::Paint(ITaluvoPainter* graph)
{
    if (GetActive())
        graph->DrawColoredLine(255, Fx1, Fy1, Fx2, Fy2);
}

// Moves only the end point and leaves the active flag as it was.
void TLineBindData::SetTargetPointCoords(double x, double y)
{
    Fx2 = x;
    Fy2 = y;
}

void TAxisBindHLighting::Paint(ITaluvoPainter* graph)
{
    if (!GetActive())
        return;
    // Exact comparison: a vertical segment draws kind 2 and a horizontal one kind 1. A zero-length
    // segment takes the first branch, and a slanted segment draws nothing.
    if (Fx1 == Fx2)
        graph->DrawAxisBinding(2, GetFrozen(), Fx1, Fy1, Fx2, Fy2);
    else if (Fy1 == Fy2)
        graph->DrawAxisBinding(1, GetFrozen(), Fx1, Fy1, Fx2, Fy2);
}

std::unique_ptr<TBindHighLighting> TAxisBindHLighting::CreateFrozenClone() const
{
    auto clone = std::make_unique<TAxisBindHLighting>();
    // Init recomputes the clone's active flag from the copied coordinates.
    clone->Init(Fx1, Fy1, Fx2, Fy2);
    clone->SetFrozen(true);
    return clone;
}

void TPrevLineHLighting::Paint(ITaluvoPainter* graph)
{
    if (GetActive())
        graph->DrawAxisBinding(3, GetFrozen(), Fx1, Fy1, Fx2, Fy2);
}

std::unique_ptr<TBindHighLighting> TPrevLineHLighting::CreateFrozenClone() const
{
    auto clone = std::make_unique<TPrevLineHLighting>();
    clone->Init(Fx1, Fy1, Fx2, Fy2);
    clone->SetFrozen(true);
    return clone;
}

void THorVertBindHighLighting::Init()
{
    FxHor = FyHor = FxVert = FyVert = Fx = Fy = KNotSet;
    FActiveHor = FActiveVert = false;
    SetActive(false);
}

void THorVertBindHighLighting::Init(double xHor, double yHor, double xVert, double yVert, double x, double y)
{
    FxHor = xHor;
    FyHor = yHor;
    FxVert = xVert;
    FyVert = yVert;
    Fx = x;
    Fy = y;
    const bool point = IsSet(x) && IsSet(y);
    // Each half needs the target point and its own alignment point, and the whole highlighting is
    // active if either half is.
    FActiveHor = point && IsSet(xHor) && IsSet(yHor);
    FActiveVert = point && IsSet(xVert) && IsSet(yVert);
    SetActive(FActiveHor || FActiveVert);
}

void THorVertBindHighLighting::Paint(ITaluvoPainter* graph)
{
    if (!GetActive())
        return;
    // Each active half draws the alignment line from its point to the target, then marks the
    // alignment point.
    if (FActiveHor) {
        graph->DrawHorVertBinding(1, FxHor, FyHor, Fx, Fy);
        graph->DrawBindPoint(3, FxHor, FyHor);
    }
    if (FActiveVert) {
        graph->DrawHorVertBinding(2, FxVert, FyVert, Fx, Fy);
        graph->DrawBindPoint(3, FxVert, FyVert);
    }
}

void THorVertBindHighLighting::SetTargetPointCoords(double x, double y)
{
    Fx = x;
    Fy = y;
}

// ---------------------------------------------------------------- rounding

double TRounderBinder::RoundToDigits(double value, int32_t digits)
{
    // The fixed format rounds the shortest decimal expansion half away from
    // zero; reading the text back gives the double the user sees.
    const TFormatSettings settings = TFormatSettings::Invariant();
    double rounded = value;
    // Digits are clamped to 0 to 18. For example, 2.345678 with 3 digits becomes the text 2.346,
    // which is parsed back as 2.346.
    TryStrToFloat(FloatToStrF(value, TFloatFormat::ffFixed, 18, std::clamp(digits, 0, 18), settings), rounded,
                  settings);
    return rounded;
}

bool TRounderBinder::GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr)
{
    // Unset input leaves xr and yr untouched.
    if (!IsSet(trueXr) || !IsSet(trueYr))
        return false;
    xr = RoundToDigits(trueXr, TMeasureTolerancer::Digits());
    yr = RoundToDigits(trueYr, TMeasureTolerancer::Digits());
    return true;
}

// ---------------------------------------------------------------- object points

TObjBinder::TObjBinder(int32_t priority, TProjectContainer* projectContainer, TSceneContainer* sceneContainer)
    : TBinder(priority, false), FProjectContainer(projectContainer), FSceneContainer(sceneContainer)
{
}

// Returns null when there is no project container.
ITaluvoProject* TObjBinder::Project() const { return FProjectContainer ? FProjectContainer->Project().get() : nullptr; }

bool TObjBinder::GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr)
{
    // The highlighting is cleared first, so any failed binding paints nothing.
    FBindHighLighting.Init();
    if (!GetActive() || !Project() || !FSceneContainer || !FSceneContainer->GetScene())
        return false;
    TRef<IKVPoint> vertex = FindNearestVertex(trueXr, trueYr);
    if (vertex) {
        xr = vertex->GetX();
        yr = vertex->GetY();
        FBindHighLighting.Init(xr, yr, TObjPntBindType::opbtVertex);
        // A vertex within tolerance wins outright, and no side point is searched.
        if (ScenePixelDistance(FSceneContainer, trueXr, trueYr, xr, yr) <= Tolerance())
            return true;
    }
    double sx = KNotSet, sy = KNotSet;
    TRef<IInterface> found;
    FindNearestSidePoint(trueXr, trueYr, sx, sy, found);
    // Without a side point, a vertex found beyond tolerance still binds.
    if (!found)
        return static_cast<bool>(vertex);
    // With both candidates, the nearer one in real distance wins, and a tie keeps the vertex. The
    // side point itself gets no tolerance check.
    if (vertex && std::hypot(xr - trueXr, yr - trueYr) <= std::hypot(sx - trueXr, sy - trueYr))
        return true;
    xr = sx;
    yr = sy;
    FBindHighLighting.Init(sx, sy, TObjPntBindType::opbtSide);
    return true;
}

TRef<ISubstrateList> TDXFBinder::Substrates() const
{
    ITaluvoProject* project = Project();
    // Each link of the chain may be null, and any null ends in a null list.
    TRef<IAuxGeometry> aux = project ? project->GetAuxGeometry() : nullptr;
    return aux ? aux->GetSubstrates() : nullptr;
}

TRef<IKVPoint> TDXFBinder::FindNearestVertex(double x, double y)
{
    TRef<ISubstrateList> substrates = Substrates();
    return substrates ? substrates->FindNearestVertex(x, y) : nullptr;
}

void TDXFBinder::FindNearestSidePoint(double x, double y, double& sx, double& sy, TRef<IInterface>& found)
{
    // found is reset, so the caller sees null when there are no substrates.
    found = nullptr;
    if (TRef<ISubstrateList> substrates = Substrates())
        substrates->FindSnapPoint(x, y, sx, sy, found);
}

std::optional<TModelElemetSet> VisibleModelKinds(TSceneContainer* sceneContainer)
{
    TRef<IModelScene> scene;
    // Returns nullopt without a container, when the scene is not a model scene, or when it has no
    // settings. Callers then skip the model.
    if (!sceneContainer || !Supports<IModelScene>(sceneContainer->GetScene().get(), scene))
        return std::nullopt;
    TRef<IModelSceneSettings> settings = scene->GetSettings();
    if (!settings)
        return std::nullopt;
    return settings->GetVisibleModelElemetSet();
}

TRef<IKVPoint> TModelDataBinder::FindNearestVertex(double x, double y)
{
    ITaluvoProject* project = Project();
    TRef<IModel> model = project ? project->GetModel() : nullptr;
    const std::optional<TModelElemetSet> kinds = VisibleModelKinds(SceneContainer());
    // Needs both a model and the visible kinds; otherwise no vertex is found.
    return model && kinds ? model->FindNearestVertex(*kinds, x, y) : nullptr;
}

void TModelDataBinder::FindNearestSidePoint(double x, double y, double& sx, double& sy, TRef<IInterface>& found)
{
    found = nullptr;
    ITaluvoProject* project = Project();
    TRef<IModel> model = project ? project->GetModel() : nullptr;
    const std::optional<TModelElemetSet> kinds = VisibleModelKinds(SceneContainer());
    if (model && kinds)
        model->FindSnapPoint(*kinds, x, y, sx, sy, found);
}

// ---------------------------------------------------------------- point rules

void TPointBinder::Initialize()
{
    FX0 = FY0 = KNotSet;
    FActual = false;
}

void TPointBinder::Initialize(double x0, double y0)
{
    FX0 = x0;
    FY0 = y0;
    // The origin is usable only when both coordinates are set.
    FActual = IsSet(x0) && IsSet(y0);
}

bool TSteadyPointBinder::GetBindedCoords(double /*trueXr*/, double /*trueYr*/, double& xr, double& yr)
{
    FBindHighLighting.Init();
    if (!GetActive() || !FActual)
        return false;
    xr = FX0;
    yr = FY0;
    FBindHighLighting.Init(xr, yr, TObjPntBindType::opbtVertex);
    return true;
}

void TLenStepBinder::SetdL(double value)
{
    // Zero and negative steps are ignored, while NaN passes this test.
    if (!(value <= 0))
        FdL = value;
}

bool TLenStepBinder::GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr)
{
    if (!GetActive() || !FActual || !IsSet(FdL))
        return false;
    const double d = std::hypot(trueXr - FX0, trueYr - FY0);
    // A cursor at the origin is returned unchanged, because the scale c / d below would divide by
    // almost zero. No step is applied in this case.
    if (d < 1e-6) {
        xr = trueXr;
        yr = trueYr;
        return true;
    }
    // The distance is rounded to whole steps along the same ray. From origin (0, 0) to cursor (3,
    // 4) with step 2, d = 5 and 2.5 rounds to 2, so c = 4 and the result is (2.4, 3.2).
    const double c = RoundToStep(d, FdL);
    xr = FX0 + (trueXr - FX0) * c / d;
    yr = FY0 + (trueYr - FY0) * c / d;
    return true;
}

bool TAngleStepBinder::GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr)
{
    if (!GetActive() || !FActual || !IsSet(FdFi))
        return false;
    // The angle is rounded and the distance kept. With a step of a quarter of pi, a cursor at 30
    // degrees rounds to 45 degrees.
    const double q = RoundToStep(std::atan2(trueYr - FY0, trueXr - FX0), FdFi);
    const double d = std::hypot(trueXr - FX0, trueYr - FY0);
    xr = FX0 + d * std::cos(q);
    yr = FY0 + d * std::sin(q);
    return true;
}

bool TAxisBinder::GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr)
{
    FAxisBindHLighting.Init();
    if (!GetActive() || !FActual)
        return false;
    const double d = std::hypot(trueXr - FX0, trueYr - FY0);
    // Ties go to the X axis.
    FToXBinding = !(std::abs(trueYr - FY0) > std::abs(trueXr - FX0));
    if (FToXBinding) {
        // The point lies at the full Euclidean distance, not the projection. From (0, 0), cursor
        // (4, 3) gives d = 5 and the result (5, 0).
        xr = FX0 + d * Sign(trueXr - FX0);
        yr = FY0;
    } else {
        xr = FX0;
        yr = FY0 + d * Sign(trueYr - FY0);
    }
    FAxisBindHLighting.Init(FX0, FY0, xr, yr);
    return true;
}

std::unique_ptr<TBindHighLighting> TAxisBinder::CreateFrozenDirHLighting()
{
    return FAxisBindHLighting.CreateFrozenClone();
}

bool TLenStepAndAxisBinder::GetActive()
{
    // The composite is active only if it and both of its parts are active.
    return OwnActive() && FLenStepBinder->GetActive() && FAxisBinder->GetActive();
}

bool TLenStepAndAxisBinder::GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr)
{
    // The pointer is cleared until success; it then borrows the axis binder's highlighting.
    FAxisBindHLighting = nullptr;
    if (!GetActive() || !FActual)
        return false;
    double ax = 0, ay = 0;
    if (!FAxisBinder->GetBindedCoords(trueXr, trueYr, ax, ay))
        return false;
    int32_t cursorXe = 0, cursorYe = 0, axisXe = 0, axisYe = 0;
    if (!SceneRealToScreen(FSceneContainer, trueXr, trueYr, cursorXe, cursorYe) ||
        !SceneRealToScreen(FSceneContainer, ax, ay, axisXe, axisYe))
        return false;
    // Measures the screen-pixel offset across the axis between the cursor and its axis point. With
    // tolerance 5, a cursor 3 pixels above an X-axis binding passes.
    const int32_t across = FAxisBinder->GetToXBinding() ? std::abs(cursorYe - axisYe) : std::abs(cursorXe - axisXe);
    if (across > Tolerance())
        return false;
    double sx = 0, sy = 0;
    // The length step is applied to the axis point. Binding to the axis again keeps the result on
    // the axis and makes the axis highlighting end at the final point.
    if (!FLenStepBinder->GetBindedCoords(ax, ay, sx, sy) || !FAxisBinder->GetBindedCoords(sx, sy, xr, yr))
        return false;
    FAxisBindHLighting = FAxisBinder->GetBinderHighLighting();
    return true;
}

// ---------------------------------------------------------------- previous line

void TPrevLineBinder::Initialize() { Initialize(KNotSet, KNotSet, KNotSet, KNotSet); }

// Chains segments: the previous end becomes the start and the new point becomes the end.
void TPrevLineBinder::Initialize(double x, double y) { Initialize(Fx2, Fy2, x, y); }

void TPrevLineBinder::Initialize(double x1, double y1, double x2, double y2)
{
    Fx1 = x1;
    Fy1 = y1;
    Fx2 = x2;
    Fy2 = y2;
    FL = std::hypot(x2 - x1, y2 - y1);
    // Unset or shorter-than-1e-6 segments are not actual. The direction cosines are recomputed
    // only for an actual segment.
    FActual = IsSet(x1) && IsSet(y1) && IsSet(x2) && IsSet(y2) && FL >= 1e-6;
    if (FActual) {
        FCosA = (x2 - x1) / FL;
        FSinA = (y2 - y1) / FL;
    }
}

bool TPrevLineBinder::GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr)
{
    FLineBindData.Init();
    if (!GetActive() || !FActual)
        return false;
    // b is the distance along the line from its start, a the signed offset across it. For (0, 0)
    // to (10, 0): cursor (12, 1) gives b = 12 and a = 1, while cursor (11, 5) gives b = 11 and a =
    // 5.
    double b = FCosA * (trueXr - Fx1) + FSinA * (trueYr - Fy1);
    double a = FCosA * (trueYr - Fy1) - FSinA * (trueXr - Fx1);
    // The nearer guide wins: the line itself, or the perpendicular through its end. In the
    // examples, (12, 1) snaps to (12, 0) and (11, 5) snaps to (10, 5).
    if (std::abs(a) >= std::abs(b - FL))
        b = FL;
    else
        a = 0;
    // The chosen (b, a) is rotated back into real coordinates.
    xr = Fx1 + FCosA * b - FSinA * a;
    yr = Fy1 + FSinA * b + FCosA * a;
    FLineBindData.Init(Fx1, Fy1, Fx2, Fy2);
    return true;
}

TLenStepAndPrevLineBinder::TLenStepAndPrevLineBinder(TSceneContainer* sceneContainer, TLenStepBinder* lenStepBinder,
                                                     TPrevLineBinder* prevLineBinder)
    : TPointBinder(4, true), FSceneContainer(sceneContainer), FLenStepBinder(lenStepBinder),
      FPrevLineBinder(prevLineBinder)
{
    // Registers its own line plus the previous-line highlighting, which is then painted frozen.
    FBindHighLighting.Add(&FLineHLighting);
    FBindHighLighting.Add(FPrevLineBinder->GetBinderHighLighting());
    FPrevLineBinder->GetBinderHighLighting()->SetFrozen(true);
}

bool TLenStepAndPrevLineBinder::GetActive()
{
    return OwnActive() && FLenStepBinder->GetActive() && FPrevLineBinder->GetActive();
}

bool TLenStepAndPrevLineBinder::GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr)
{
    // The whole list stays off until a binding succeeds.
    FBindHighLighting.SetActive(false);
    FLineHLighting.Init();
    // Uses the parts' actual flags, not this binder's own.
    if (!GetActive() || !FLenStepBinder->GetActual() || !FPrevLineBinder->GetActual())
        return false;
    double px = 0, py = 0;
    if (!FPrevLineBinder->GetBindedCoords(trueXr, trueYr, px, py))
        return false;
    // The negated test also rejects a NaN distance.
    if (!(ScenePixelDistance(FSceneContainer, trueXr, trueYr, px, py) <= Tolerance()))
        return false;
    if (!FLenStepBinder->GetBindedCoords(px, py, xr, yr))
        return false;
    // The line is drawn from this binder's own origin to the result.
    FLineHLighting.Init(FX0, FY0, xr, yr);
    FBindHighLighting.SetActive(true);
    return true;
}

// ---------------------------------------------------------------- alignments

bool THorVertBinder::GetHorVertPoints(double /*x*/, double /*y*/, double& horX, double& horY, double& vertX,
                                      double& vertY)
{
    // The base has no alignment source and always fails.
    horX = horY = vertX = vertY = KNotSet;
    return false;
}

bool THorVertBinder::GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr)
{
    FHorVertBindHighLighting.Init();
    double horX = KNotSet, horY = KNotSet, vertX = KNotSet, vertY = KNotSet;
    if (!GetActive() || !GetHorVertPoints(trueXr, trueYr, horX, horY, vertX, vertY))
        return false;
    const bool hor = IsSet(horX) && IsSet(horY);
    const bool vert = IsSet(vertX) && IsSet(vertY);
    // The crossing of both alignments wins when it lies within tolerance of the cursor.
    if (hor && vert && ScenePixelDistance(FSceneContainer, trueXr, trueYr, vertX, horY) < Tolerance()) {
        xr = vertX;
        yr = horY;
        FHorVertBindHighLighting.Init(horX, horY, vertX, vertY, xr, yr);
        return true;
    }
    // Compares the real offsets to each line; a tie goes to the vertical alignment.
    if (hor && (!vert || std::abs(vertX - trueXr) > std::abs(horY - trueYr))) {
        xr = trueXr;
        yr = horY;
        FHorVertBindHighLighting.Init(horX, horY, KNotSet, KNotSet, xr, yr);
        return true;
    }
    if (!vert)
        return false;
    xr = vertX;
    yr = trueYr;
    FHorVertBindHighLighting.Init(KNotSet, KNotSet, vertX, vertY, xr, yr);
    return true;
}

bool TAuxMdlHorVertBinder::GetActive() { return OwnActive() && FModelDataBinder->GetActive(); }

bool TAuxMdlHorVertBinder::GetHorVertPoints(double x, double y, double& horX, double& horY, double& vertX,
                                            double& vertY)
{
    horX = horY = vertX = vertY = KNotSet;
    ITaluvoProject* project = FProjectContainer ? FProjectContainer->Project().get() : nullptr;
    if (!GetActive() || !project || !SceneContainer() || !SceneContainer()->GetScene())
        return false;
    TRef<IAuxGeometry> aux = project->GetAuxGeometry();
    TRef<ISubstrateList> substrates = aux ? aux->GetSubstrates() : nullptr;
    // Substrate alignments come first.
    const bool dxf = substrates && substrates->FindHorVertSnap(x, y, horX, horY, vertX, vertY);
    TRef<IModel> model = project->GetModel();
    const std::optional<TModelElemetSet> kinds = VisibleModelKinds(SceneContainer());
    double mHorX = KNotSet, mHorY = KNotSet, mVertX = KNotSet, mVertY = KNotSet;
    const bool fromModel = model && kinds && model->FindHorVertSnap(*kinds, x, y, mHorX, mHorY, mVertX, mVertY);
    // Without a substrate result, the model's answer stands as is.
    if (!dxf) {
        horX = mHorX, horY = mHorY, vertX = mVertX, vertY = mVertY;
        return fromModel;
    }
    // Otherwise each axis takes whichever source lies nearer the cursor.
    if (fromModel && std::abs(mHorY - y) < std::abs(horY - y))
        horX = mHorX, horY = mHorY;
    if (fromModel && std::abs(mVertX - x) < std::abs(vertX - x))
        vertX = mVertX, vertY = mVertY;
    return true;
}

void TPntSetHorVertBinder::RemovePoint(double x, double y)
{
    // Removes only the first point that matches within SameValue tolerance.
    const auto it = std::find_if(FPoints.begin(), FPoints.end(),
                                 [&](const TDblPoint& p) { return SameValue(p.x, x) && SameValue(p.y, y); });
    if (it != FPoints.end())
        FPoints.erase(it);
}

bool TPntSetHorVertBinder::GetHorVertPoints(double x, double y, double& horX, double& horY, double& vertX,
                                            double& vertY)
{
    horX = horY = vertX = vertY = KNotSet;
    if (FPoints.empty())
        return false;
    // Both candidates are seeded with the first point. Strict comparisons keep the earlier point
    // on ties, and one point may serve both axes.
    horX = vertX = FPoints.front().x;
    horY = vertY = FPoints.front().y;
    for (size_t i = 1; i < FPoints.size(); ++i) {
        const TDblPoint& p = FPoints[i];
        if (std::abs(y - p.y) < std::abs(y - horY))
            horX = p.x, horY = p.y;
        if (std::abs(x - p.x) < std::abs(x - vertX))
            vertX = p.x, vertY = p.y;
    }
    return true;
}

bool THorVertBindersSet::GetHorVertBinding(double x, double y, double& horX, double& horY, double& vertX, double& vertY)
{
    horX = horY = vertX = vertY = KNotSet;
    bool any = false;
    for (THorVertBinder* member : FList) {
        // Inactive members are skipped.
        if (!member->GetActive())
            continue;
        double hx = KNotSet, hy = KNotSet, vx = KNotSet, vy = KNotSet;
        if (!member->GetHorVertPoints(x, y, hx, hy, vx, vy))
            continue;
        // Counts as found even if the member returned only unset values.
        any = true;
        // Unset candidates are ignored; the first set one is taken, then any strictly nearer one.
        if (IsSet(hy) && (!IsSet(horY) || std::abs(hy - y) < std::abs(horY - y)))
            horX = hx, horY = hy;
        if (IsSet(vx) && (!IsSet(vertX) || std::abs(vx - x) < std::abs(vertX - x)))
            vertX = vx, vertY = vy;
    }
    return any;
}

bool TMultiHorVertBinder::GetActive()
{
    // Active as soon as any member is active; its own flag is not consulted.
    for (int32_t i = 0; i < FHorVertBindersSet.Count(); ++i)
        if (FHorVertBindersSet.GetItem(i)->GetActive())
            return true;
    return false;
}

bool TMultiHorVertBinder::GetHorVertPoints(double x, double y, double& horX, double& horY, double& vertX, double& vertY)
{
    return FHorVertBindersSet.GetHorVertBinding(x, y, horX, horY, vertX, vertY);
}

// ---------------------------------------------------------------- axis and known points

TAxisModelPntBinder::TAxisModelPntBinder(TAxisBinder* axisBinder, THorVertBinder* auxMdlHorVertBinder,
                                         THorVertBinder* pntHorVertBinder)
    : TBinder(9, false), FAxisBinder(axisBinder)
{
    // Uses the model and substrate alignments and the known-point alignments. The list paints the
    // axis line and the alignment together.
    FHorVertBindersSet.Add(auxMdlHorVertBinder);
    FHorVertBindersSet.Add(pntHorVertBinder);
    FBindHighLightingList.Add(FAxisBinder->GetBinderHighLighting());
    FBindHighLightingList.Add(&FHorVertBindHighLighting);
}

bool TAxisModelPntBinder::GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr)
{
    FBindHighLightingList.SetActive(false);
    FHorVertBindHighLighting.Init();
    double ax = 0, ay = 0;
    if (!GetActive() || !FAxisBinder->GetBindedCoords(trueXr, trueYr, ax, ay))
        return false;
    double horX = KNotSet, horY = KNotSet, vertX = KNotSet, vertY = KNotSet;
    if (!FHorVertBindersSet.GetHorVertBinding(ax, ay, horX, horY, vertX, vertY))
        return false;
    // On an X-axis binding, the vertical alignment fixes x and y stays on the axis. Axis point (5,
    // 0) with a vertical alignment at x = 4.2 gives (4.2, 0).
    if (FAxisBinder->GetToXBinding()) {
        if (!IsSet(vertX) || !IsSet(vertY))
            return false;
        xr = vertX;
        yr = ay;
        FHorVertBindHighLighting.Init(KNotSet, KNotSet, vertX, vertY, xr, yr);
    } else {
        if (!IsSet(horX) || !IsSet(horY))
            return false;
        xr = ax;
        yr = horY;
        FHorVertBindHighLighting.Init(horX, horY, KNotSet, KNotSet, xr, yr);
    }
    // Stretches the axis highlighting to end at the result.
    FAxisBinder->GetBinderHighLighting()->SetTargetPointCoords(xr, yr);
    FBindHighLightingList.SetActive(true);
    return true;
}

std::unique_ptr<TBindHighLighting> TAxisModelPntBinder::CreateFrozenDirHLighting()
{
    // Returns null when the last axis binding left nothing highlighted.
    return FAxisBinder->GetBinderHighLighting()->GetActive() ? FAxisBinder->CreateFrozenDirHLighting() : nullptr;
}

// ---------------------------------------------------------------- frozen direction

TFrozenDirBinder::TFrozenDirBinder(TSceneContainer* sceneContainer, TLenStepBinder* lenStepBinder,
                                   THorVertBinder* auxMdlHorVertBinder, THorVertBinder* pntSetHorVertBinder)
    : TPointBinder(0, false), FLenStepBinder(lenStepBinder), FSceneContainer(sceneContainer)
{
    FHorVertBindersSet.Add(auxMdlHorVertBinder);
    FHorVertBindersSet.Add(pntSetHorVertBinder);
    FBindHighLightingList.Add(&FHorVertBindHighLighting);
}

TFrozenDirBinder::~TFrozenDirBinder() = default;

bool TFrozenDirBinder::SetTargetPoint(double x, double y)
{
    // Requires an origin. The direction is kept raw in FVx, FVy and as a unit cosine and sine.
    if (!IsSet(FX0) || !IsSet(FY0))
        return false;
    FVx = x - FX0;
    FVy = y - FY0;
    const double length = std::hypot(FVx, FVy);
    // A target at the origin leaves the binder not actual.
    FActual = length > 1e-10;
    if (FActual) {
        FSinA = FVy / length;
        FCosA = FVx / length;
    }
    return FActual;
}

void TFrozenDirBinder::SetDirHighLighting(std::unique_ptr<TBindHighLighting> someDirHighLighting)
{
    // The old pointer leaves the list before the unique_ptr deletes it. A null argument only
    // clears the highlighting.
    FBindHighLightingList.Remove(FDirHighLighting.get());
    FDirHighLighting = std::move(someDirHighLighting);
    if (FDirHighLighting) {
        FDirHighLighting->SetFrozen(true);
        FDirHighLighting->SetActive(true);
        FBindHighLightingList.Add(FDirHighLighting.get());
    }
    FBindHighLightingList.SetActive(true);
}

bool TFrozenDirBinder::BindToAlignment(double qx, double qy, double& xr, double& yr)
{
    double horX = KNotSet, horY = KNotSet, vertX = KNotSet, vertY = KNotSet;
    if (!FHorVertBindersSet.GetHorVertBinding(qx, qy, horX, horY, vertX, vertY))
        return false;
    const int32_t tolerance = Tolerance();
    if (IsSet(horY) && IsSet(vertX)) {
        const double cx = vertX - FX0, cy = horY - FY0, length = std::hypot(cx, cy);
        // The crossing must lie on the forward ray, meaning its unit direction matches within
        // 1e-10.
        const bool onRay =
            length > 1e-10 && std::abs(cx / length - FCosA) <= 1e-10 && std::abs(cy / length - FSinA) <= 1e-10;
        if (onRay && ScenePixelDistance(FSceneContainer, vertX, horY, qx, qy) <= tolerance) {
            xr = vertX;
            yr = horY;
            FHorVertBindHighLighting.Init(horX, horY, vertX, vertY, xr, yr);
            return true;
        }
    }
    // The crossings of the frozen line with the two alignment lines.
    double bestDistance = KNotSet;
    // The vertical alignment meets the frozen line unless that line is vertical. From (0, 0) at 45
    // degrees, vertX = 3 gives (3, 3).
    if (IsSet(vertX) && std::abs(FCosA) > 1e-10) {
        const double cy = FY0 + (vertX - FX0) * FSinA / FCosA;
        if (const double d = ScenePixelDistance(FSceneContainer, vertX, cy, qx, qy); d <= tolerance) {
            bestDistance = d;
            xr = vertX;
            yr = cy;
            FHorVertBindHighLighting.Init(KNotSet, KNotSet, vertX, vertY, xr, yr);
        }
    }
    if (IsSet(horY) && std::abs(FSinA) > 1e-10) {
        // The horizontal alignment meets the frozen line unless that line is horizontal.
        const double cx = FX0 + (horY - FY0) * FCosA / FSinA;
        const double d = ScenePixelDistance(FSceneContainer, cx, horY, qx, qy);
        // The nearer crossing within tolerance wins; a tie keeps the vertical one.
        if (d <= tolerance && (!IsSet(bestDistance) || d < bestDistance)) {
            bestDistance = d;
            xr = cx;
            yr = horY;
            FHorVertBindHighLighting.Init(horX, horY, KNotSet, KNotSet, xr, yr);
        }
    }
    return IsSet(bestDistance);
}

bool TFrozenDirBinder::GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr)
{
    FBindHighLightingList.SetActive(true);
    FHorVertBindHighLighting.SetActive(false);
    if (!FActual)
        return false;
    // t is the signed distance along the direction and q the foot of the perpendicular. For
    // direction (1, 0), cursor (3, 2) gives t = 3 and q = (3, 0).
    const double t = (trueXr - FX0) * FCosA + (trueYr - FY0) * FSinA;
    const double qx = FX0 + t * FCosA, qy = FY0 + t * FSinA;
    if (!BindToAlignment(qx, qy, xr, yr)) {
        // With no length binder, or an unset or zero step, the rounding can give a non-finite
        // point, which fails the binding.
        const double step = FLenStepBinder ? FLenStepBinder->GetdL() : KNotSet;
        const double rounded = RoundToStep(t, step);
        xr = FX0 + rounded * FCosA;
        yr = FY0 + rounded * FSinA;
        if (!std::isfinite(xr) || !std::isfinite(yr))
            return false;
    }
    // Stretches the direction highlighting to the bound point.
    if (FDirHighLighting)
        FDirHighLighting->SetTargetPointCoords(xr, yr);
    return true;
}

std::unique_ptr<TBindHighLighting> TFrozenDirBinder::CreateFrozenDirHLighting()
{
    // Returns null when no direction highlighting is held.
    return FDirHighLighting ? FDirHighLighting->CreateFrozenClone() : nullptr;
}
