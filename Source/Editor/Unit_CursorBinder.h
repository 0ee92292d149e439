// The cursor snapping controller: turns every mouse position over the plan
// into true and snapped model coordinates, runs the snapping rules (binders)
// in the order of their priority and shows the winning binder's
// highlighting on the plan through a small scene hung under the plan scene.
// The binders pool makes every rule, registers the right ones with the
// controller in a fixed order, owns them, and feeds them the reference
// points of the drawing (start point, previous point, contour points).
//
// The rules themselves are in Unit_Binders and Unit_GridBinder. Main thread
// only.
#pragma once

#include "Source/Shell/Unit_BaseScene.h"

#include "Family/Interfaces/Painters.h"

#include "Common/Base/Interfaces.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBinder;
class TProjectContainer;

// Pixel positions of model points on the container's plan scene (whole
// pixels, as the scene rounds them). False without a scene or for a point
// with a coordinate that is not a number.
bool SceneRealToScreen(TSceneContainer* container, double xr, double yr, int32_t& xe, int32_t& ye);
// The Euclidean distance in whole pixels between two model points; NaN
// without a scene or for a point that is not set, so that every tolerance
// test with it fails.
double ScenePixelDistance(TSceneContainer* container, double x1, double y1, double x2, double y2);

// What a binder shows of its last proposal. Owned by its binder; the cross
// scene only refers to it.
class TBindHighLighting
{
public:
    TBindHighLighting() = default;
    virtual ~TBindHighLighting() = default;
    TBindHighLighting(const TBindHighLighting&) = delete;
    TBindHighLighting& operator=(const TBindHighLighting&) = delete;

    bool GetActive() const { return FActive; }
    void SetActive(bool value) { FActive = value; }
    bool GetFrozen() const { return FFrozen; }
    void SetFrozen(bool value) { FFrozen = value; }

    // Draws nothing while inactive.
    virtual void Paint(ITaluvoPainter* graph) = 0;
    // Line highlightings move their second end to the snapped point.
    virtual void SetTargetPointCoords(double /*x*/, double /*y*/) {}
    // A frozen copy for the frozen-direction mode; none here.
    virtual std::unique_ptr<TBindHighLighting> CreateFrozenClone() const { return nullptr; }

private:
    bool FActive = false;
    bool FFrozen = false;
};

// The state the cross scene draws: the snapped point, whether a
// highlighting is to be shown, and which. Owned by the cursor binder; every
// added binder refers to it.
class TBindSceneData
{
public:
    bool GetCrossOn() const { return FCrossOn; }
    // A different value marks the cross moved.
    void SetCrossOn(bool value);
    bool GetCrossMoved() const { return FCrossMoved; }
    void SetCrossMoved(bool value) { FCrossMoved = value; }
    TBindHighLighting* GetBindHighLighting() const { return FBindHighLighting; }
    // Marks the highlighting changed when the old or the new one is
    // assigned; the two are not compared, so a highlighting shown on two
    // moves in a row counts as a change both times.
    void SetBindHighLighting(TBindHighLighting* value);
    // Drops the highlighting without touching the change flag.
    void ForgetBindHighLighting() { FBindHighLighting = nullptr; }
    bool GetBindHighLightingChanged() const { return FBindHighLightingChanged; }
    // Marks the cross moved when either coordinate differs from the stored.
    void SetCrossCoords(double x, double y);
    void GetCrossCoords(double& x, double& y) const;

private:
    double FCrossX = 0;
    double FCrossY = 0;
    bool FCrossOn = false;
    bool FCrossMoved = false;
    TBindHighLighting* FBindHighLighting = nullptr;
    bool FBindHighLightingChanged = false;
};

// The base of the snapping rules. Priority and strictness are fixed by each
// rule: higher priority wins; a strict rule's point counts wherever it lies,
// a non-strict one's only within the snap tolerance of the cursor.
class TBinder
{
public:
    TBinder(int32_t priority, bool strictBinding) : FStrictBinding(strictBinding), FPriority(priority) {}
    virtual ~TBinder() = default;
    TBinder(const TBinder&) = delete;
    TBinder& operator=(const TBinder&) = delete;

    // Stores the flag, calls ActiveChanged, then the activation event.
    virtual void SetActive(bool value);
    virtual bool GetActive() { return FActive; }
    // Hangs the binder's own scene under the plan scene; nothing here.
    virtual void ConnectToScene(IPlateScene* /*parentScene*/) {}
    // True when the rule proposes (xr, yr) for the true cursor point. Each
    // rule checks its own Active flag here.
    virtual bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) = 0;
    // What shows the last proposal; none here.
    virtual TBindHighLighting* GetBinderHighLighting() { return nullptr; }
    // A new frozen copy of the direction last shown; the caller owns it.
    virtual std::unique_ptr<TBindHighLighting> CreateFrozenDirHLighting() { return nullptr; }

    void SetOnActivateEvent(std::function<void(TBinder*)> value) { FOnActivateEvent = std::move(value); }
    bool GetStrictBinding() const { return FStrictBinding; }
    int32_t GetPriority() const { return FPriority; }
    TBindSceneData* GetBindSceneData() const { return FBindSceneData; }
    void SetBindSceneData(TBindSceneData* value) { FBindSceneData = value; }

protected:
    virtual void ActiveChanged() {}
    // The flag itself, for rules whose GetActive also asks others.
    bool OwnActive() const { return FActive; }

private:
    bool FActive = false;
    std::function<void(TBinder*)> FOnActivateEvent;
    bool FStrictBinding;
    int32_t FPriority;
    TBindSceneData* FBindSceneData = nullptr;
};

// Draws the winning highlighting, in the thin-lines layer, through a model
// painter. The scene data is borrowed.
class TCrossScene : public TBaseScene
{
    TALUVO_INTERFACES(TCrossScene, IPlateScene)

public:
    explicit TCrossScene(TBindSceneData* crossSceneData) : FCrossSceneData(crossSceneData) {}

protected:
    void PaintSelf(TSceneLayerType layer) override;

private:
    TBindSceneData* FCrossSceneData;
};

class TFrozenDirBinder;

// Runs the binders on every mouse move and keeps the true and the snapped
// model coordinates. The binders are borrowed (the pool owns them); the
// scene container is borrowed.
class TCursorBinder
{
public:
    explicit TCursorBinder(TSceneContainer* sceneContainer);
    // Takes the cross scene off the plan scene.
    ~TCursorBinder();
    TCursorBinder(const TCursorBinder&) = delete;
    TCursorBinder& operator=(const TCursorBinder&) = delete;

    // Inserts the binder after every listed binder of the same or a higher
    // priority and gives it the scene data and the activation handler;
    // answers its index, -1 for nil.
    int32_t Add(TBinder* binder);
    // Takes the binder off the list (it is not freed).
    void Remove(TBinder* binder);
    int32_t Count() const { return static_cast<int32_t>(FBinders.size()); }
    TBinder* Item(int32_t index) const { return FBinders.at(static_cast<size_t>(index)); }

    // Hangs every binder's scene, then the cross scene, under the plan
    // scene of the container (the cross scene last, so it draws over the
    // grid). Without a plan scene the cross scene is only taken off.
    void ConnectScene();
    // The snapping step for the cursor pixel. Without a plan scene both
    // coordinate pairs become NaN and no highlighting shows.
    void SetCursorPos(int32_t x, int32_t y);
    void GetTrueCoords(double& xr, double& yr) const;
    void GetGriddedCoords(double& xr, double& yr) const;
    // The snapped coordinates while CrossOn, else the true ones.
    void GetCoords(double& xr, double& yr) const;
    // While CrossOn and a plan scene is held: the snapped point's pixel and
    // True; otherwise 0, 0 and False.
    bool GetCrossScreenCoords(int32_t& xe, int32_t& ye) const;
    // Whether the active event handler uses snapping.
    bool GetCrossOn() const { return FCrossOn; }
    // The highlighting reappears at the next SetCursorPos.
    void SetCrossOn(bool value);
    // CrossOn and the highlighting changed with the last position. As the
    // change flag does not compare highlightings, this holds after every
    // move while one shows.
    bool HighLightingChanged() const;
    void RepaintIfCrossMoved();
    // Drops the binding highlighting.
    void SkipHighLighting();
    // Forgets the last winner and the highlighting; frees the direction.
    void Initialize();
    // Freezes the drawing direction from the previous point to the snapped
    // point (Shift held). False when there is no usable direction.
    bool FreezeDirection();
    bool UnFreezeDirection();
    bool GetIsDirectionFrozen() const { return FIsDirectionFrozen; }
    void SetFrozenDirBinder(TFrozenDirBinder* value) { FFrozenDirBinder = value; }
    // The handler of every added binder's activation.
    void BinderActivityChanged(TBinder* sender);

    TBinder* GetActuallyUsedBinder() const { return FActuallyUsedBinder; }
    TBindSceneData* GetBindSceneData() const { return FBindSceneData.get(); }
    const TRef<IPlateScene>& GetCrossScene() const { return FCrossScene; }

private:
    IPlateScene* PlanScene() const;
    bool WalkBinders(int32_t x, int32_t y, TBindHighLighting*& shown);

    std::vector<TBinder*> FBinders;
    TSceneContainer* FSceneContainer;
    double Fxr = 0;
    double Fyr = 0;
    double FTrueXr = 0;
    double FTrueYr = 0;
    std::unique_ptr<TBindSceneData> FBindSceneData;
    TRef<IPlateScene> FCrossScene;
    bool FCrossOn = false;
    TBinder* FActuallyUsedBinder = nullptr;
    TFrozenDirBinder* FFrozenDirBinder = nullptr;
    bool FIsDirectionFrozen = false;
};

class TGridBinder;
class TDXFBinder;
class TModelDataBinder;
class TLenStepBinder;
class TAngleStepBinder;
class TAxisBinder;
class TLenStepAndAxisBinder;
class TSteadyPointBinder;
class TPrevLineBinder;
class TLenStepAndPrevLineBinder;
class TAuxMdlHorVertBinder;
class TPntSetHorVertBinder;
class TAxisModelPntBinder;
class TRounderBinder;
class TMultiHorVertBinder;

// Makes and owns every binder and registers the listed ones with the cursor
// binder. The containers and the cursor binder are borrowed and must
// outlive the pool.
class TBindersPool
{
public:
    TBindersPool(TSceneContainer* modelSceneContainer, TProjectContainer* projectContainer,
                 TCursorBinder* cursorBinder);
    // Makes the cursor binder forget the highlighting it shows, frees the
    // frozen-direction binder, then takes each listed binder off the cursor
    // binder before freeing it, then the unlisted ones.
    ~TBindersPool();
    TBindersPool(const TBindersPool&) = delete;
    TBindersPool& operator=(const TBindersPool&) = delete;

    TGridBinder* GetGridBinder() const { return FGridBinder.get(); }
    TDXFBinder* GetDXFBinder() const { return FDXFBinder.get(); }
    TModelDataBinder* GetModelDataBinder() const { return FModelDataBinder.get(); }
    TLenStepBinder* GetLenStepBinder() const { return FLenStepBinder.get(); }
    TAngleStepBinder* GetAngleStepBinder() const { return FAngleStepBinder.get(); }
    TPntSetHorVertBinder* GetPntHorVertBinder() const { return FBldConturHorVertBinder.get(); }

    // Every point-dependent binder loses its point, the contour set is
    // emptied, then the cursor binder is initialised. The origin and the
    // length step with previous line keep their points.
    void Initialize();
    // The accepted point of the drawing becomes the previous point of every
    // rule that starts from it.
    void InitializePrevPoint(double x, double y);
    // The start point of the object being drawn.
    void InitializeStartPoint(double x, double y);
    // Takes the first equal point off the contour set.
    void RemovePoint(double x, double y);

private:
    TSceneContainer* FModelSceneContainer;
    TProjectContainer* FProjectContainer;
    TCursorBinder* FCursorBinder;
    std::unique_ptr<TGridBinder> FGridBinder;
    std::unique_ptr<TDXFBinder> FDXFBinder;
    std::unique_ptr<TModelDataBinder> FModelDataBinder;
    std::unique_ptr<TLenStepBinder> FLenStepBinder;
    std::unique_ptr<TAngleStepBinder> FAngleStepBinder;
    std::unique_ptr<TAxisBinder> FAxisBinder;
    std::unique_ptr<TLenStepAndAxisBinder> FLenStepAndAxisBinder;
    std::unique_ptr<TSteadyPointBinder> FSteadyPointBinder;
    std::unique_ptr<TPrevLineBinder> FPrevLineBinder;
    std::unique_ptr<TLenStepAndPrevLineBinder> FLenStepAndPrevLineBinder;
    std::unique_ptr<TAuxMdlHorVertBinder> FAuxMdlHorVertBinder;
    std::unique_ptr<TPntSetHorVertBinder> FBldConturHorVertBinder;
    std::unique_ptr<TSteadyPointBinder> FOriginBinder;
    std::unique_ptr<TAxisModelPntBinder> FAxisModelPntBinder;
    std::unique_ptr<TRounderBinder> FRounderBinder;
    std::unique_ptr<TMultiHorVertBinder> FMultiHorVertBinder;
    std::unique_ptr<TFrozenDirBinder> FFrozenDirBinder;
};
