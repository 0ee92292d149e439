// TPaintControl: the window surface on which a scene tree is drawn (the
// main window's plan and soil section, a panel's borehole column). The
// control draws nothing itself: every paint request asks the scene of its
// scene container to render anew or, while the project changes in bulk
// (a load, a calculation), only to show the last picture again. Its paint
// event is the one place where a window painter presents its picture.
//
// The owner hears the mouse, the size and the leaving through callbacks.
// Nothing a callback or a scene raises reaches Qt's event loop: it is
// logged and handed to OnFailure, once until a press is handled without
// one.
//
// Main thread only. The scene container and the project container are
// borrowed; the owner keeps them alive while they are set.
#pragma once

#include <QWidget>

#include <functional>

class QMouseEvent;
class TProjectContainer;
class TSceneContainer;

class TPaintControl : public QWidget
{
public:
    using TNotifyEvent = std::function<void(TPaintControl* sender)>;
    using TMouseEvent = std::function<void(TPaintControl* sender, QMouseEvent* event)>;

    explicit TPaintControl(QWidget* parent = nullptr);

    TSceneContainer* GetSceneContainer() const { return FSceneContainer; }
    void SetSceneContainer(TSceneContainer* value) { FSceneContainer = value; }
    TProjectContainer* GetProjectContainer() const { return FProjectContainer; }
    void SetProjectContainer(TProjectContainer* value) { FProjectContainer = value; }

    // A press and a release of the same button inside the control.
    TNotifyEvent OnClick;
    // The event tells which button was double-clicked.
    TMouseEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnResize;
    TNotifyEvent OnMouseLeave;
    // The reason of a failure, in Russian.
    std::function<void(TPaintControl* sender, const QString& reason)> OnFailure;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The project of the project container is changing in bulk.
    bool IsProjectBusy() const;

    TSceneContainer* FSceneContainer = nullptr;
    TProjectContainer* FProjectContainer = nullptr;
    Qt::MouseButton FPressedButton = Qt::NoButton;
    bool FFailureReported = false;
};
