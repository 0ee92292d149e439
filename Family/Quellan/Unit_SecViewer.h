// The section viewer of the section library: a tool window "Сечение грунта"
// over the main window that shows the soil section along the project's
// section line through its own section scene and painter (wheel zoom,
// middle-button pan, middle double-click fit, as in the section pane), a
// child scene for the plan that draws the line, and a command handler that
// joins the editor's pipe without taking any event from the editor.
//
// Main thread only. The viewer owns its window, data, scenes and handler;
// the window is a child of the main window given at creation.
#pragma once

#include "Family/Quellan/Unit_SoilSecSystem.h"

#include "Family/Interfaces/CommandHandlers.h"

#include <QPointer>
#include <QWidget>

#include <memory>

// Joins a command pipe and lets every event fall through to the handlers
// below it.
class TSecViewerCommandHandler : public TInterfacedObject, public virtual ICommandHandler
{
    TALUVO_INTERFACES(TSecViewerCommandHandler, ICommandHandler, ICommandHandlerBase)

public:
    ~TSecViewerCommandHandler() override;

    void Activate() override {}
    void DeActivate() override {}
    void AddCommandHandler(TRef<ICommandHandlerBase>) override {}
    void RemoveCommandHandler(ICommandHandlerBase*) override {}
    // Leaves the former pipe, then adds itself to the new one.
    void SetParent(TRef<ICommandHandlerBase> parent) override;
    void DisConnectFromParent() override;
    bool Transparent() override { return true; }
    void LeftMouseDwn(int32_t, int32_t, int32_t) override {}
    void RightMouseDwn(int32_t, int32_t, int32_t) override {}
    void LeftMouseUp(int32_t, int32_t, int32_t) override {}
    void RightMouseUp(int32_t, int32_t, int32_t) override {}
    void MouseMoveTo(int32_t, int32_t, int32_t) override {}
    void Escape(bool&) override {}
    void Delete() override {}
    void DoubleClick() override {}
    void Click() override {}
    void KeyPress(uint16_t) override {}
    void MouseLeave() override {}

private:
    // Weak: the pipe holds the handler.
    ICommandHandlerBase* FParent = nullptr;
};

// The viewer's window: the section scene rendered anew on every paint from
// the data recomputed for it.
class TSecViewerWindow : public QWidget
{
public:
    TSecViewerWindow(QWidget* mainWindow, TSectionDataNew* sectionData, IPlateScene* scene);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TSectionDataNew* FSectionData;
    IPlateScene* FScene;
    bool FPanning = false;
    QPoint FPanFrom;
};

class TSectionViewer : public TInterfacedObject, public virtual ISectionViewer
{
    TALUVO_INTERFACES(TSectionViewer, ISectionViewer)

public:
    explicit TSectionViewer(TWindowHandle mainWindow);
    ~TSectionViewer() override;

    void SetProject(TRef<ITaluvoProject> project) override;
    // Put into section mode and given to the viewer's scene.
    void SetPainter(TRef<ITaluvoPainter> painter) override;
    TRef<IPlateScene> GetScene() override { return FLineScene; }
    TRef<ICommandHandlerBase> GetCommandHandler() override { return FCommandHandler; }
    // Shows the window over the main window and the line on the plan.
    void Activate(IPlateApplication* application) override;
    void DeActivate() override;

    // The window; nullptr before the first activation.
    QWidget* Window() const { return FWindow.data(); }

private:
    QPointer<QWidget> FMainWindow;
    TProjectContainer FProjectContainer{TProjectHold::Borrowing};
    std::unique_ptr<TSectionDataNew> FSectionData;
    TRef<TSectionSceneNew> FSectionScene;
    TRef<TSectionLineScene> FLineScene;
    TRef<TSecViewerCommandHandler> FCommandHandler;
    QPointer<TSecViewerWindow> FWindow;
};
