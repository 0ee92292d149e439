#include "Family/Quellan/Unit_SecViewer.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// The wheel's zoom step, as in the section pane.
constexpr double WheelFactor = 1.1;

} // namespace

// ---------------------------------------------------------------- handler

TSecViewerCommandHandler::~TSecViewerCommandHandler() { FParent = nullptr; }

void TSecViewerCommandHandler::SetParent(TRef<ICommandHandlerBase> parent)
{
    DisConnectFromParent();
    FParent = parent.get();
    if (FParent)
        FParent->AddCommandHandler(TRef<ICommandHandlerBase>(this));
}

void TSecViewerCommandHandler::DisConnectFromParent()
{
    if (ICommandHandlerBase* parent = FParent) {
        FParent = nullptr;
        parent->RemoveCommandHandler(this);
    }
}

// ---------------------------------------------------------------- window

TSecViewerWindow::TSecViewerWindow(QWidget* mainWindow, TSectionDataNew* sectionData, IPlateScene* scene)
    : QWidget(mainWindow, Qt::Tool), FSectionData(sectionData), FScene(scene)
{
    setWindowTitle(QStringLiteral("Сечение грунта"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(800, 300);
}

void TSecViewerWindow::paintEvent(QPaintEvent*)
{
    try {
        // The section follows the model while the window is shown.
        FSectionData->CalcDrawData();
        FScene->ReBuildAndRender();
    } catch (...) {
        // A section that cannot be drawn leaves the window as it was.
    }
}

void TSecViewerWindow::resizeEvent(QResizeEvent*)
{
    FScene->SetViewPort(this, 0, height(), width(), 0);
    FScene->Repaint();
}

void TSecViewerWindow::wheelEvent(QWheelEvent* event)
{
    const QPoint at = event->position().toPoint();
    FScene->Scale(at.x(), at.y(), event->angleDelta().y() > 0 ? 1 / WheelFactor : WheelFactor);
    FScene->Repaint();
}

void TSecViewerWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton)
        return;
    FPanning = true;
    FPanFrom = event->position().toPoint();
}

void TSecViewerWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!FPanning)
        return;
    const QPoint at = event->position().toPoint();
    FScene->MoveSceneBy(at.x() - FPanFrom.x(), at.y() - FPanFrom.y());
    FPanFrom = at;
    FScene->Repaint();
}

void TSecViewerWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        FPanning = false;
}

void TSecViewerWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton)
        return;
    FScene->Fit();
    FScene->Repaint();
}

// ---------------------------------------------------------------- viewer

TSectionViewer::TSectionViewer(TWindowHandle mainWindow)
    : FMainWindow(mainWindow), FSectionData(std::make_unique<TSectionDataNew>(&FProjectContainer)),
      FSectionScene(MakeCounted<TSectionSceneNew>(FSectionData.get(), &FProjectContainer)),
      FLineScene(MakeCounted<TSectionLineScene>(FSectionData.get())),
      FCommandHandler(MakeCounted<TSecViewerCommandHandler>())
{
}

TSectionViewer::~TSectionViewer()
{
    delete FWindow.data();
    FLineScene->DetachData();
    FSectionScene->DetachData();
    FCommandHandler->DisConnectFromParent();
}

void TSectionViewer::SetProject(TRef<ITaluvoProject> project)
{
    FProjectContainer.SetProject(std::move(project));
    FSectionData->CalcDrawData();
}

void TSectionViewer::SetPainter(TRef<ITaluvoPainter> painter)
{
    if (painter) {
        painter->SetDrawMode(1);
        painter->SetSectionFlag(true);
    }
    FSectionScene->SetGraph(painter);
    if (FWindow)
        FSectionScene->SetViewPort(FWindow, 0, FWindow->height(), FWindow->width(), 0);
}

void TSectionViewer::Activate(IPlateApplication*)
{
    FSectionData->CalcDrawData();
    if (!FWindow) {
        FWindow = new TSecViewerWindow(FMainWindow, FSectionData.get(), FSectionScene.get());
        FSectionScene->SetViewPort(FWindow, 0, FWindow->height(), FWindow->width(), 0);
        FSectionScene->Fit();
    }
    FLineScene->SetShown(true);
    FWindow->show();
    FWindow->raise();
    FSectionScene->Repaint();
    FLineScene->Repaint();
}

void TSectionViewer::DeActivate()
{
    FLineScene->SetShown(false);
    if (FWindow)
        FWindow->hide();
    FLineScene->Repaint();
}
