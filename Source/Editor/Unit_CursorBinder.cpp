/*
 * Turns a cursor pixel into a snapped plan point and keeps the cross overlay in step with it. The
 * binders are kept in a list sorted by priority, and for each cursor move the cursor binder walks
 * that list. The winning binder's coordinates and highlighting go into one shared scene-data
 * object, which the cross scene reads when it paints. A frozen direction skips the walk and sends
 * every move through the one frozen-direction binder. The pool creates every binder and owns them
 * all. It registers most of them with the cursor binder and, while contours are drawn, feeds the
 * vertices to the binders that work relative to earlier points.
 */
#include "Source/Editor/Unit_CursorBinder.h"

#include "Source/Editor/Unit_Binders.h"
#include "Source/Editor/Unit_GridBinder.h"

#include "Common/Unit_Util.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool SceneRealToScreen(TSceneContainer* container, double xr, double yr, int32_t& xe, int32_t& ye)
{
    // Fails without converting when there is no container or scene, or when either coordinate is
    // NaN or infinite, so callers can tell "off screen" apart from pixel 0.
    if (!container || !container->GetScene() || !std::isfinite(xr) || !std::isfinite(yr))
        return false;
    container->GetScene()->RealToScreen(xr, yr, xe, ye);
    return true;
}

double ScenePixelDistance(TSceneContainer* container, double x1, double y1, double x2, double y2)
{
    int32_t xe1 = 0, ye1 = 0, xe2 = 0, ye2 = 0;
    // KNotSet is returned when either point cannot be converted. Otherwise the result is the pixel
    // distance: for example, (10,20) and (13,24) give 5.
    if (!SceneRealToScreen(container, x1, y1, xe1, ye1) || !SceneRealToScreen(container, x2, y2, xe2, ye2))
        return KNotSet;
    return std::hypot(double(xe1) - xe2, double(ye1) - ye2);
}

// ---------------------------------------------------------------- scene data

void TBindSceneData::SetCrossOn(bool value)
{
    // The moved flag is raised only on a real change of visibility, so the cross is not repainted
    // again for no reason.
    if (value == FCrossOn)
        return;
    FCrossOn = value;
    FCrossMoved = true;
}

void TBindSceneData::SetBindHighLighting(TBindHighLighting* value)
{
    // This counts as changed whenever the old or new highlighting is non-null, so going from null
    // to null is the only case reported as unchanged.
    FBindHighLightingChanged = FBindHighLighting || value;
    FBindHighLighting = value;
}

void TBindSceneData::SetCrossCoords(double x, double y)
{
    // The flag is recomputed on each call from the coordinates alone, replacing whatever an
    // earlier setter left in it.
    FCrossMoved = x != FCrossX || y != FCrossY;
    FCrossX = x;
    FCrossY = y;
}

void TBindSceneData::GetCrossCoords(double& x, double& y) const
{
    x = FCrossX;
    y = FCrossY;
}

// ---------------------------------------------------------------- binder base

void TBinder::SetActive(bool value)
{
    // ActiveChanged and the event both fire even when the value is unchanged. The event is how the
    // cursor binder recounts the active binders.
    FActive = value;
    ActiveChanged();
    if (FOnActivateEvent)
        FOnActivateEvent(this);
}

// ---------------------------------------------------------------- cross scene

void TCrossScene::PaintSelf(TSceneLayerType layer)
{
    // The cross draws only on the thin-lines layer, and only while the scene data says it is
    // visible.
    if (layer != TSceneLayerType::sltThins || !FCrossSceneData || !FCrossSceneData->GetCrossOn())
        return;
    TRef<ITaluvoPainter> painter;
    if (!Supports<ITaluvoPainter>(Graph(), painter))
        return;
    // Clearing the flag here means RepaintIfCrossMoved does nothing until the cross moves again.
    FCrossSceneData->SetCrossMoved(false);
    if (TBindHighLighting* highLighting = FCrossSceneData->GetBindHighLighting())
        highLighting->Paint(painter.get());
}

// ---------------------------------------------------------------- cursor binder

TCursorBinder::TCursorBinder(TSceneContainer* sceneContainer)
    : FSceneContainer(sceneContainer), FBindSceneData(std::make_unique<TBindSceneData>())
{
    // The cross scene keeps a raw pointer to the scene data that this binder owns, so it is
    // disconnected in the destructor.
    FCrossScene = TRef<IPlateScene>(MakeCounted<TCrossScene>(FBindSceneData.get()));
}

TCursorBinder::~TCursorBinder() { FCrossScene->DisConnectFromParent(); }

IPlateScene* TCursorBinder::PlanScene() const { return FSceneContainer ? FSceneContainer->GetScene().get() : nullptr; }

int32_t TCursorBinder::Add(TBinder* binder)
{
    if (!binder)
        return -1;
    // The list is kept in descending priority, and equal priorities keep the order they were added
    // in. For example, with priorities [5,3,1], adding a 3 inserts it at index 2, before the 1.
    const auto lower = std::find_if(FBinders.begin(), FBinders.end(),
                                    [&](TBinder* b) { return b->GetPriority() < binder->GetPriority(); });
    const auto at = FBinders.insert(lower, binder);
    // The callback captures this object. Remove clears it so that a freed cursor binder is never
    // called back.
    binder->SetOnActivateEvent([this](TBinder* sender) { BinderActivityChanged(sender); });
    binder->SetBindSceneData(FBindSceneData.get());
    return static_cast<int32_t>(at - FBinders.begin());
}

void TCursorBinder::Remove(TBinder* binder)
{
    const auto it = std::find(FBinders.begin(), FBinders.end(), binder);
    if (it == FBinders.end())
        return;
    FBinders.erase(it);
    binder->SetOnActivateEvent(nullptr);
    // This stops SetCursorPos callers from reading a binder that is no longer in the list.
    if (FActuallyUsedBinder == binder)
        FActuallyUsedBinder = nullptr;
}

void TCursorBinder::ConnectScene()
{
    // Disconnecting first lets ConnectScene be called again without adding the cross twice.
    FCrossScene->DisConnectFromParent();
    IPlateScene* plan = PlanScene();
    if (!plan)
        return;
    for (TBinder* binder : FBinders)
        binder->ConnectToScene(plan);
    plan->AddScene(FCrossScene);
}

void TCursorBinder::SetCursorPos(int32_t x, int32_t y)
{
    IPlateScene* plan = PlanScene();
    if (!plan) {
        // With no plan, every coordinate becomes KNotSet and the cross is hidden, so readers see
        // an unset cursor rather than stale values.
        Fxr = Fyr = FTrueXr = FTrueYr = KNotSet;
        FActuallyUsedBinder = nullptr;
        FBindSceneData->SetCrossOn(false);
        FBindSceneData->SetBindHighLighting(nullptr);
        return;
    }
    plan->ScreenToReal(x, y, Fxr, Fyr);
    FTrueXr = Fxr;
    FTrueYr = Fyr;
    TBindHighLighting* shown = nullptr;
    // The highlighting reaches the scene data also when a binder raises.
    struct TShowOnExit
    {
        TBindSceneData& Data;
        TBindHighLighting*& Shown;
        ~TShowOnExit() { Data.SetBindHighLighting(Shown); }
    } showOnExit{*FBindSceneData, shown};

    bool bound = false;
    // While the direction is frozen, only the frozen binder can bind. It takes the true cursor
    // point and gives back the constrained point.
    if (FIsDirectionFrozen && FFrozenDirBinder) {
        FActuallyUsedBinder = FFrozenDirBinder;
        bound = FFrozenDirBinder->GetBindedCoords(FTrueXr, FTrueYr, Fxr, Fyr);
        if (bound)
            shown = FFrozenDirBinder->GetBinderHighLighting();
    } else {
        bound = WalkBinders(x, y, shown);
    }
    if (bound) {
        // A binding shows the cross only if the user setting FCrossOn allows it.
        FBindSceneData->SetCrossOn(FCrossOn);
    } else {
        // With no binding, the snapped coordinates fall back to the raw cursor point.
        Fxr = FTrueXr;
        Fyr = FTrueYr;
        FBindSceneData->SetCrossOn(false);
    }
    FBindSceneData->SetCrossCoords(Fxr, Fyr);
}

bool TCursorBinder::WalkBinders(int32_t x, int32_t y, TBindHighLighting*& shown)
{
    FActuallyUsedBinder = nullptr;
    // A candidate must pass a square pixel test on both axes. For example, with a tolerance of 5
    // and the cursor at (100,100), a point drawn at (104,97) passes and one at (106,100) fails.
    const int32_t tolerance = TScreenTolerancer::BinderTolerance();
    int32_t bestPriority = -1;
    bool found = false;
    for (TBinder* binder : FBinders) {
        // The list is sorted, so once a binding is found, the first binder of lower priority ends
        // the walk. Binders of equal priority still compete.
        if (found && binder->GetPriority() < bestPriority)
            break;
        double cx = 0, cy = 0;
        if (!binder->GetBindedCoords(FTrueXr, FTrueYr, cx, cy) || !std::isfinite(cx) || !std::isfinite(cy))
            continue;
        // Strict binders skip the pixel tolerance test and are always accepted when they return
        // finite coordinates.
        if (!binder->GetStrictBinding()) {
            int32_t xe = 0, ye = 0;
            if (!SceneRealToScreen(FSceneContainer, cx, cy, xe, ye) || std::abs(xe - x) > tolerance ||
                std::abs(ye - y) > tolerance)
                continue;
        }
        // Among binders of equal priority, the one nearest the true cursor in real units wins, and
        // a tie keeps the earlier one. Fxr/Fyr hold the current best at this point.
        if (found && !(std::hypot(cx - FTrueXr, cy - FTrueYr) < std::hypot(Fxr - FTrueXr, Fyr - FTrueYr)))
            continue;
        Fxr = cx;
        Fyr = cy;
        bestPriority = binder->GetPriority();
        shown = binder->GetBinderHighLighting();
        FActuallyUsedBinder = binder;
        found = true;
    }
    return found;
}

void TCursorBinder::GetTrueCoords(double& xr, double& yr) const
{
    xr = FTrueXr;
    yr = FTrueYr;
}

void TCursorBinder::GetGriddedCoords(double& xr, double& yr) const
{
    xr = Fxr;
    yr = Fyr;
}

void TCursorBinder::GetCoords(double& xr, double& yr) const
{
    // Callers get the snapped point only while the cross is enabled; otherwise they get the raw
    // point.
    if (FCrossOn)
        GetGriddedCoords(xr, yr);
    else
        GetTrueCoords(xr, yr);
}

bool TCursorBinder::GetCrossScreenCoords(int32_t& xe, int32_t& ye) const
{
    // Both outputs are zeroed so that callers read defined values when the result is false.
    xe = 0;
    ye = 0;
    return FCrossOn && SceneRealToScreen(FSceneContainer, Fxr, Fyr, xe, ye);
}

void TCursorBinder::SetCrossOn(bool value)
{
    FCrossOn = value;
    // The cross is hidden until the next SetCursorPos decides from the new setting whether a
    // binding shows it.
    FBindSceneData->SetCrossOn(false);
}

bool TCursorBinder::HighLightingChanged() const { return FCrossOn && FBindSceneData->GetBindHighLightingChanged(); }

void TCursorBinder::RepaintIfCrossMoved()
{
    if (FCrossOn && FBindSceneData->GetCrossMoved())
        FCrossScene->Repaint();
}

void TCursorBinder::SkipHighLighting() { FBindSceneData->SetBindHighLighting(nullptr); }

void TCursorBinder::Initialize()
{
    FActuallyUsedBinder = nullptr;
    FBindSceneData->ForgetBindHighLighting();
    FIsDirectionFrozen = false;
}

bool TCursorBinder::FreezeDirection()
{
    // Freezing is idempotent. It fails when there is no frozen binder or when that binder rejects
    // the current snapped point as its target.
    if (FIsDirectionFrozen)
        return true;
    if (!FFrozenDirBinder || !FFrozenDirBinder->SetTargetPoint(Fxr, Fyr))
        return false;
    FIsDirectionFrozen = true;
    if (FActuallyUsedBinder) {
        std::unique_ptr<TBindHighLighting> direction = FActuallyUsedBinder->CreateFrozenDirHLighting();
        // The raw pointer is taken before the move because ownership passes to the frozen binder,
        // which then keeps the shown highlighting alive.
        TBindHighLighting* shown = direction.get();
        FFrozenDirBinder->SetDirHighLighting(std::move(direction));
        FBindSceneData->SetBindHighLighting(shown);
    }
    if (FSceneContainer)
        FSceneContainer->RePaint();
    return true;
}

bool TCursorBinder::UnFreezeDirection()
{
    // This always succeeds. The highlighting is dropped and the whole scene repainted so the
    // direction guide disappears.
    FIsDirectionFrozen = false;
    SkipHighLighting();
    if (FSceneContainer)
        FSceneContainer->RePaint();
    return true;
}

void TCursorBinder::BinderActivityChanged(TBinder* /*sender*/)
{
    // The cross is visible in the scene data exactly when at least one listed binder is active.
    FBindSceneData->SetCrossOn(false);
    for (TBinder* binder : FBinders)
        if (binder->GetActive()) {
            FBindSceneData->SetCrossOn(true);
            return;
        }
}

// ---------------------------------------------------------------- pool

TBindersPool::TBindersPool(TSceneContainer* modelSceneContainer, TProjectContainer* projectContainer,
                           TCursorBinder* cursorBinder)
    : FModelSceneContainer(modelSceneContainer), FProjectContainer(projectContainer), FCursorBinder(cursorBinder)
{
    TSceneContainer* scenes = FModelSceneContainer;
    // These binders are activated before they are listed. The grid, DXF, model-data and angle-step
    // binders are listed inactive.
    const auto addActive = [this](TBinder* binder) {
        binder->SetActive(true);
        FCursorBinder->Add(binder);
    };
    // The order of creation matters: the composite binders built below take pointers to the
    // length-step, axis, previous-line and horizontal/vertical binders made earlier.
    FGridBinder = std::make_unique<TGridBinder>(scenes);
    FCursorBinder->Add(FGridBinder.get());
    FDXFBinder = std::make_unique<TDXFBinder>(FProjectContainer, scenes);
    FCursorBinder->Add(FDXFBinder.get());
    FModelDataBinder = std::make_unique<TModelDataBinder>(FProjectContainer, scenes);
    FCursorBinder->Add(FModelDataBinder.get());
    FLenStepBinder = std::make_unique<TLenStepBinder>();
    addActive(FLenStepBinder.get());
    FAngleStepBinder = std::make_unique<TAngleStepBinder>();
    FCursorBinder->Add(FAngleStepBinder.get());
    FAxisBinder = std::make_unique<TAxisBinder>();
    addActive(FAxisBinder.get());
    FLenStepAndAxisBinder = std::make_unique<TLenStepAndAxisBinder>(scenes, FLenStepBinder.get(), FAxisBinder.get());
    addActive(FLenStepAndAxisBinder.get());
    FSteadyPointBinder = std::make_unique<TSteadyPointBinder>();
    addActive(FSteadyPointBinder.get());
    FPrevLineBinder = std::make_unique<TPrevLineBinder>();
    addActive(FPrevLineBinder.get());
    FLenStepAndPrevLineBinder =
        std::make_unique<TLenStepAndPrevLineBinder>(scenes, FLenStepBinder.get(), FPrevLineBinder.get());
    addActive(FLenStepAndPrevLineBinder.get());
    // The two horizontal/vertical helpers are activated but never listed. They act only through
    // the multi, axis-model-point and frozen-direction binders that hold them.
    FAuxMdlHorVertBinder = std::make_unique<TAuxMdlHorVertBinder>(FProjectContainer, scenes, FModelDataBinder.get());
    FAuxMdlHorVertBinder->SetActive(true);
    FBldConturHorVertBinder = std::make_unique<TPntSetHorVertBinder>(scenes);
    FBldConturHorVertBinder->SetActive(true);
    FOriginBinder = std::make_unique<TSteadyPointBinder>(0.0, 0.0);
    addActive(FOriginBinder.get());
    FAxisModelPntBinder = std::make_unique<TAxisModelPntBinder>(FAxisBinder.get(), FAuxMdlHorVertBinder.get(),
                                                                FBldConturHorVertBinder.get());
    addActive(FAxisModelPntBinder.get());
    FRounderBinder = std::make_unique<TRounderBinder>();
    addActive(FRounderBinder.get());
    FMultiHorVertBinder = std::make_unique<TMultiHorVertBinder>(scenes);
    FMultiHorVertBinder->Add(FAuxMdlHorVertBinder.get());
    FMultiHorVertBinder->Add(FBldConturHorVertBinder.get());
    addActive(FMultiHorVertBinder.get());
    FFrozenDirBinder = std::make_unique<TFrozenDirBinder>(scenes, FLenStepBinder.get(), FAuxMdlHorVertBinder.get(),
                                                          FBldConturHorVertBinder.get());
    // The frozen-direction binder stays out of the list and is used only while a direction is
    // frozen.
    FCursorBinder->SetFrozenDirBinder(FFrozenDirBinder.get());
}

TBindersPool::~TBindersPool()
{
    // The highlightings shown belong to the binders freed here.
    FCursorBinder->GetBindSceneData()->ForgetBindHighLighting();
    // The cursor binder loses its pointer before the frozen binder is freed, so it never holds a
    // dangling pointer.
    FCursorBinder->SetFrozenDirBinder(nullptr);
    FFrozenDirBinder.reset();
    const auto freeListed = [this](auto& binder) {
        // Each binder leaves the list before it is freed, so a later SetCursorPos never walks a
        // freed binder.
        FCursorBinder->Remove(binder.get());
        binder.reset();
    };
    freeListed(FGridBinder);
    freeListed(FDXFBinder);
    freeListed(FModelDataBinder);
    freeListed(FLenStepBinder);
    freeListed(FAngleStepBinder);
    freeListed(FAxisBinder);
    freeListed(FLenStepAndAxisBinder);
    freeListed(FSteadyPointBinder);
    freeListed(FPrevLineBinder);
    freeListed(FLenStepAndPrevLineBinder);
    freeListed(FOriginBinder);
    freeListed(FAxisModelPntBinder);
    freeListed(FRounderBinder);
    freeListed(FMultiHorVertBinder);
    // The unlisted helpers are freed last, after every composite that referred to them.
    FAuxMdlHorVertBinder.reset();
    FBldConturHorVertBinder.reset();
}

void TBindersPool::Initialize()
{
    FLenStepBinder->Initialize();
    FAngleStepBinder->Initialize();
    FAxisBinder->Initialize();
    FLenStepAndAxisBinder->Initialize();
    FSteadyPointBinder->Initialize();
    FPrevLineBinder->Initialize();
    FBldConturHorVertBinder->Initialize();
    FFrozenDirBinder->Initialize();
    // The cursor binder goes last. This also unfreezes any frozen direction and drops its
    // highlighting.
    FCursorBinder->Initialize();
}

void TBindersPool::InitializePrevPoint(double x, double y)
{
    FLenStepBinder->Initialize(x, y);
    FAngleStepBinder->Initialize(x, y);
    FAxisBinder->Initialize(x, y);
    FLenStepAndAxisBinder->Initialize(x, y);
    FPrevLineBinder->Initialize(x, y);
    FLenStepAndPrevLineBinder->Initialize(x, y);
    // Contour points build up in this binder with each new vertex rather than replacing the last
    // one; RemovePoint takes one back.
    FBldConturHorVertBinder->AddPoint(x, y);
    FFrozenDirBinder->Initialize(x, y);
}

// Only the steady-point binder receives the start point; every other binder is fed through
// InitializePrevPoint.
void TBindersPool::InitializeStartPoint(double x, double y) { FSteadyPointBinder->Initialize(x, y); }

void TBindersPool::RemovePoint(double x, double y) { FBldConturHorVertBinder->RemovePoint(x, y); }
