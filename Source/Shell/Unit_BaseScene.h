// The scene tree of the plan: the base of every scene this system draws, the
// holder through which editor parts reach the scene of a window, and the
// mouse dragger that pans it.
//
// A scene keeps its children (counted) and a weak link to its parent, which
// the parent clears when it lets the child go. View operations go up to the
// root; only the root has a painter of its own and acts on it. A root render
// runs the seven layers in order, each active scene drawing before its
// children, inside one paint bracket.
//
// Main thread only, except that an off-screen root (a report picture) may be
// used by one worker thread; Repaint then has no window and does nothing.
#pragma once

#include "Family/Interfaces/Scenes.h"

#include "Common/Base/Interfaces.h"

#include <QString>

#include <cstdint>
#include <vector>

// How the last render of a root ended; a failed render was abandoned after
// its paint bracket was closed. Not part of IPlateScene: the system's own
// callers (the report pictures) read it to refuse a half-drawn picture.
struct TSceneRenderOutcome
{
    bool Failed = false;
    // The exception's text.
    QString Error;
};

// The base of the scenes; a descendant declares its interfaces with
// TALUVO_INTERFACES (IPlateScene among them) and draws in PaintSelf.
class TBaseScene : public TInterfacedObject, public virtual IPlateScene
{
public:
    TBaseScene() = default;
    // Clears the parent link of every child still held.
    ~TBaseScene() override;

    void Activate() override { FActive = true; }
    void DeActivate() override { FActive = false; }
    bool GetActive() override { return FActive; }

    // Appends a scene that is not a child yet and makes this its parent.
    void AddScene(TRef<IPlateScene> scene) override;
    // Lets a child go (its parent link cleared, order of the others kept),
    // then repaints; a scene that is no child is ignored.
    void RemoveScene(IPlateScene* scene) override;
    void SetParentScene(IPlateScene* scene) override { FParent = scene; }
    void DisConnectFromParent() override;

    // Passed to the root; the root acts on its painter, and without one
    // does nothing (conversions give zeros).
    void SetViewPort(TWindowHandle wnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void SetViewPortNoScaling(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    // Asks the painter's window for an update; a burst of requests costs
    // one render. No window: nothing.
    void Repaint() override;
    // Refused by the zoom guard: the extents shown before the zoom must lie
    // below the maximum to widen (koef > 1), above the minimum to narrow.
    void Scale(int32_t xe, int32_t ye, double koef) override;
    // Active scenes only.
    void Flush() override;
    void ScreenToReal(int32_t xe, int32_t ye, double& xr, double& yr) override;
    // Rounded to the nearest pixel, halves to even.
    void RealToScreen(double xr, double yr, int32_t& xe, int32_t& ye) override;
    void CopyToClipBoard() override;
    void SaveToFile(const QString& fileName) override;
    void Fit() override;
    // Active scenes only: the picture follows the mouse by (dxe, dye).
    void MoveSceneBy(int32_t dxe, int32_t dye) override;
    TRef<IBasePainter> GetActualGraph() override;
    // Begin, the seven layers, End (also after a failing layer); a failure
    // is swallowed and kept as the outcome of the render.
    void ReBuildAndRender() override;

    // An active scene draws itself for the layer, then its children.
    void PaintTo(IBasePainter* graph, TSceneLayerType layer) override;
    // The scene's own painter; GetGraph does not ask the parent.
    void SetGraph(TRef<IBasePainter> graph) override { FSelfGraph = std::move(graph); }
    TRef<IBasePainter> GetGraph() override { return FSelfGraph; }
    // 0 here.
    int32_t RealDistToScreen(double distance) override;
    void SetSizeLimits(double xMinSize, double xMaxSize, double yMinSize, double yMaxSize) override;

    // The outcome of this root's last render.
    const TSceneRenderOutcome& GetLastRenderOutcome() const { return FLastRenderOutcome; }
    int32_t GetChildrenCount() const { return static_cast<int32_t>(FChildren.size()); }
    IPlateScene* GetChild(int32_t index) const { return FChildren.at(static_cast<size_t>(index)).get(); }
    IPlateScene* GetParentScene() const { return FParent; }

protected:
    // Draws the scene's own content for the layer through Graph().
    virtual void PaintSelf(TSceneLayerType layer) = 0;
    // The default view of Fit: the real rectangle (-1, -1)-(21, 21).
    virtual void DoFit();

    // The painter of the render in progress; nullptr outside PaintTo.
    IBasePainter* Graph() const { return FGraph; }
    IBasePainter* SelfGraph() const { return FSelfGraph.get(); }
    IPlateScene* SelfScene() { return static_cast<IPlateScene*>(this); }

private:
    bool IsChild(IPlateScene* scene) const;
    void RenderLayers(IBasePainter* graph);

    IBasePainter* FGraph = nullptr;
    TRef<IBasePainter> FSelfGraph;
    bool FActive = true;
    IPlateScene* FParent = nullptr;
    std::vector<TRef<IPlateScene>> FChildren;
    double FXMinSize = 1e-5;
    double FXMaxSize = 1e8;
    double FYMinSize = 1e-5;
    double FYMaxSize = 1e8;
    TSceneRenderOutcome FLastRenderOutcome;
};

// "The" scene of a window for the editor parts, whichever scene object is
// installed. Holds a counted reference. Main thread only.
class TSceneContainer
{
public:
    const TRef<IPlateScene>& GetScene() const { return FPlateScene; }
    void SetScene(TRef<IPlateScene> scene) { FPlateScene = std::move(scene); }
    bool GetNeedsRepaint() const { return FNeedsRepaint; }
    void SetNeedsRepaint(bool value) { FNeedsRepaint = value; }

    // Repaints the scene when one is held; clears NeedsRepaint either way.
    void RePaint();
    void ReBuildAndRender();

private:
    TRef<IPlateScene> FPlateScene;
    bool FNeedsRepaint = false;
};

// Pans the container's scene with the mouse: Capture at the pressed pixel,
// DragTo every move, Release at the end. The container is borrowed.
class TSceneDragger
{
public:
    TSceneDragger() = default;
    ~TSceneDragger() { FActive = false; }

    bool GetActive() const { return FActive; }
    void SetSceneContainer(TSceneContainer* container) { FSceneContainer = container; }

    // Ignored while active.
    void Capture(int32_t xe, int32_t ye);
    void DragTo(int32_t xe, int32_t ye);
    void Release() { FActive = false; }

private:
    int32_t FPrevXe = 0;
    int32_t FPrevYe = 0;
    bool FActive = false;
    TSceneContainer* FSceneContainer = nullptr;
};
