/*
 * Arranges scenes in a tree in which each scene forwards view work to its parent, so only the
 * root's own painter (FSelfGraph) is used: viewport, scaling, panning, fitting, coordinate
 * conversion, clipboard and file export. Children are held by reference; adding one sets its
 * parent to this scene, and removing it or destroying the parent clears that again. A render runs
 * on the root inside one BeginPaint/EndPaint pair, painting each layer across the whole tree, the
 * scene first and then its children. A failure is stored in FLastRenderOutcome and not thrown on.
 * TSceneContainer repaints or re-renders the scene it holds, and TSceneDragger turns pointer
 * positions into scene moves.
 */
#include "Source/Shell/Unit_BaseScene.h"

#include "Common/Base/SysUtils.h"
#include "Common/Unit_CommonTypes.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The order of the render passes: each layer is painted by the whole tree before the next one
// starts, so legends come last.
constexpr TSceneLayerType RenderLayers[] = {
    TSceneLayerType::sltUnknown, TSceneLayerType::sltAll,     TSceneLayerType::sltBulks,  TSceneLayerType::slt2DFields,
    TSceneLayerType::sltThins,   TSceneLayerType::sltUpThins, TSceneLayerType::sltLegends};

// Clears a borrowed pointer when the scope ends, also by an exception.
class TClearOnExit
{
public:
    explicit TClearOnExit(IBasePainter*& field) : FField(field) {}
    ~TClearOnExit() { FField = nullptr; }
    TClearOnExit(const TClearOnExit&) = delete;
    TClearOnExit& operator=(const TClearOnExit&) = delete;

private:
    IBasePainter*& FField;
};

} // namespace

// ------------------------------------------------------------- TBaseScene

TBaseScene::~TBaseScene()
{
    // Children can outlive this scene through other references, so their parent is cleared and
    // they no longer point at it.
    for (const TRef<IPlateScene>& child : FChildren)
        child->SetParentScene(nullptr);
}

bool TBaseScene::IsChild(IPlateScene* scene) const
{
    return std::any_of(FChildren.begin(), FChildren.end(),
                       [scene](const TRef<IPlateScene>& child) { return child.get() == scene; });
}

void TBaseScene::AddScene(TRef<IPlateScene> scene)
{
    // Null scenes and scenes already present are ignored, so a child is listed at most once.
    if (!scene || IsChild(scene.get()))
        return;
    FChildren.push_back(scene);
    scene->SetParentScene(SelfScene());
}

void TBaseScene::RemoveScene(IPlateScene* scene)
{
    const auto it = std::find_if(FChildren.begin(), FChildren.end(),
                                 [scene](const TRef<IPlateScene>& child) { return child.get() == scene; });
    if (it == FChildren.end())
        return;
    // Held until the end of the call: the child may have no other owner.
    const TRef<IPlateScene> child = *it;
    child->SetParentScene(nullptr);
    FChildren.erase(it);
    Repaint();
}

void TBaseScene::DisConnectFromParent()
{
    if (FParent)
        FParent->RemoveScene(SelfScene());
}

void TBaseScene::SetViewPort(TWindowHandle wnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (FParent)
        FParent->SetViewPort(wnd, x1, y1, x2, y2);
    else if (FSelfGraph)
        FSelfGraph->SetViewport(wnd, x1, y1, x2, y2);
}

void TBaseScene::SetViewPortNoScaling(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (FParent)
        FParent->SetViewPortNoScaling(x1, y1, x2, y2);
    else if (FSelfGraph)
        FSelfGraph->SetViewport(FSelfGraph->GetViewportWnd(), x1, y1, x2, y2);
}

void TBaseScene::Repaint()
{
    if (FParent) {
        FParent->Repaint();
        return;
    }
    if (!FSelfGraph)
        return;
    if (QWidget* window = FSelfGraph->GetViewportWnd())
        window->update();
}

void TBaseScene::Scale(int32_t xe, int32_t ye, double koef)
{
    if (FParent) {
        FParent->Scale(xe, ye, koef);
        return;
    }
    if (!FSelfGraph)
        return;
    const double dx = std::abs(FSelfGraph->GetPhysX2() - FSelfGraph->GetPhysX1());
    const double dy = std::abs(FSelfGraph->GetPhysY2() - FSelfGraph->GetPhysY1());
    // With koef above 1 the step is allowed only while both physical extents are below their
    // maxima; otherwise only while both exceed their minima. For example, dx 120 with FXMaxSize
    // 100 and koef 2 is refused.
    const bool allowed = koef > 1 ? dx < FXMaxSize && dy < FYMaxSize : dx > FXMinSize && dy > FYMinSize;
    if (!allowed)
        return;
    FSelfGraph->ScaleByScreenPoint(xe, ye, koef);
    Repaint();
}

void TBaseScene::Flush()
{
    // An inactive scene does nothing and does not forward to its parent either.
    if (!FActive)
        return;
    if (FParent)
        FParent->Flush();
    else if (FSelfGraph)
        FSelfGraph->Flush();
}

void TBaseScene::ScreenToReal(int32_t xe, int32_t ye, double& xr, double& yr)
{
    if (FParent) {
        FParent->ScreenToReal(xe, ye, xr, yr);
        return;
    }
    // Without a painter the results are 0 instead of being left untouched.
    xr = FSelfGraph ? FSelfGraph->ScreenToPhysX(xe) : 0;
    yr = FSelfGraph ? FSelfGraph->ScreenToPhysY(ye) : 0;
}

void TBaseScene::RealToScreen(double xr, double yr, int32_t& xe, int32_t& ye)
{
    if (FParent) {
        FParent->RealToScreen(xr, yr, xe, ye);
        return;
    }
    // Banker's rounding: 2.5 becomes 2 and 3.5 becomes 4.
    xe = FSelfGraph ? RoundHalfToEven(FSelfGraph->PhysToScreenX(xr)) : 0;
    ye = FSelfGraph ? RoundHalfToEven(FSelfGraph->PhysToScreenY(yr)) : 0;
}

void TBaseScene::CopyToClipBoard()
{
    if (FParent)
        FParent->CopyToClipBoard();
    else if (FSelfGraph)
        FSelfGraph->CopyToClipboard();
}

void TBaseScene::SaveToFile(const QString& fileName)
{
    if (FParent)
        FParent->SaveToFile(fileName);
    else if (FSelfGraph)
        FSelfGraph->SaveToFile(fileName);
}

void TBaseScene::Fit()
{
    if (FParent) {
        FParent->Fit();
        return;
    }
    if (!FSelfGraph)
        return;
    DoFit();
    Repaint();
}

void TBaseScene::DoFit()
{
    // The default fit is a fixed real rectangle from -1 to 21 on both axes.
    if (FSelfGraph)
        FSelfGraph->SetRealRect(-1, -1, 21, 21);
}

void TBaseScene::MoveSceneBy(int32_t dxe, int32_t dye)
{
    if (!FActive)
        return;
    if (FParent) {
        FParent->MoveSceneBy(dxe, dye);
        return;
    }
    if (!FSelfGraph)
        return;
    FSelfGraph->TranslateByScreen(-dxe, -dye);
    Repaint();
}

TRef<IBasePainter> TBaseScene::GetActualGraph() { return FParent ? FParent->GetActualGraph() : FSelfGraph; }

void TBaseScene::ReBuildAndRender()
{
    if (FParent) {
        FParent->ReBuildAndRender();
        return;
    }
    if (!FSelfGraph)
        return;
    // Held for the render: a scene drawn may drop the root's painter.
    const TRef<IBasePainter> graph = FSelfGraph;
    // Reset first, so a render that succeeds clears the previous failure.
    FLastRenderOutcome = {};
    try {
        RenderLayers(graph.get());
    } catch (const Exception& e) {
        FLastRenderOutcome = {true, e.Message()};
    } catch (const std::exception& e) {
        FLastRenderOutcome = {true, QString::fromUtf8(e.what())};
    } catch (...) {
        FLastRenderOutcome = {true, QStringLiteral("Unknown exception")};
    }
}

void TBaseScene::RenderLayers(IBasePainter* graph)
{
    graph->BeginPaint();
    // EndPaint runs on both paths, so the paint bracket closes even when a layer throws; the
    // exception is then passed on for ReBuildAndRender to record.
    try {
        for (TSceneLayerType layer : ::RenderLayers)
            PaintTo(graph, layer);
    } catch (...) {
        graph->EndPaint();
        throw;
    }
    graph->EndPaint();
}

void TBaseScene::PaintTo(IBasePainter* graph, TSceneLayerType layer)
{
    if (!FActive)
        return;
    // FGraph holds the painter only while this scene and its children paint. The guard clears it
    // even if PaintSelf throws, so FGraph is null outside a paint pass.
    const TClearOnExit clear(FGraph);
    FGraph = graph;
    PaintSelf(layer);
    // A copy: a child may leave the tree while it draws.
    const std::vector<TRef<IPlateScene>> children = FChildren;
    for (const TRef<IPlateScene>& child : children)
        child->PaintTo(graph, layer);
}

int32_t TBaseScene::RealDistToScreen(double) { return 0; }

void TBaseScene::SetSizeLimits(double xMinSize, double xMaxSize, double yMinSize, double yMaxSize)
{
    FXMinSize = xMinSize;
    FXMaxSize = xMaxSize;
    FYMinSize = yMinSize;
    FYMaxSize = yMaxSize;
}

// --------------------------------------------------------- TSceneContainer

void TSceneContainer::RePaint()
{
    if (FPlateScene)
        FPlateScene->Repaint();
    // The flag is cleared even when no scene is held.
    FNeedsRepaint = false;
}

void TSceneContainer::ReBuildAndRender()
{
    if (FPlateScene)
        FPlateScene->ReBuildAndRender();
}

// ----------------------------------------------------------- TSceneDragger

void TSceneDragger::Capture(int32_t xe, int32_t ye)
{
    // A second Capture during a drag keeps the first starting point.
    if (FActive)
        return;
    FPrevXe = xe;
    FPrevYe = ye;
    FActive = true;
}

void TSceneDragger::DragTo(int32_t xe, int32_t ye)
{
    if (!FActive)
        return;
    if (FSceneContainer && FSceneContainer->GetScene())
        FSceneContainer->GetScene()->MoveSceneBy(xe - FPrevXe, ye - FPrevYe);
    FPrevXe = xe;
    FPrevYe = ye;
}
