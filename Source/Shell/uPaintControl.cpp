/*
 * Connects a Qt widget to a scene container and to the owner's callbacks. Each paint request
 * either rebuilds and renders the scene or, while the project is busy, only flushes the last
 * picture. Mouse, resize and leave events go straight to the callbacks. A click is worked out from
 * the remembered pressed button and the release position. The event override wraps every dispatch,
 * so an exception stops at the widget, is logged, and is handed to OnFailure once per press.
 */
#include "Source/Shell/uPaintControl.h"

#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/Scenes.h"

#include <QDebug>
#include <QMouseEvent>

#include <exception>
#include <new>
#include <utility>

TPaintControl::TPaintControl(QWidget* parent) : QWidget(parent)
{
    // Every pixel comes from the scene's picture: no background is erased
    // before a paint, so a flushed picture never flickers.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
}

bool TPaintControl::event(QEvent* event)
{
    QString reason;
    // Exceptions from a callback or a scene are caught here, so they never reach Qt's event loop.
    try {
        const bool handled = QWidget::event(event);
        // A new press is a new gesture: its failure is reported again.
        if (event->type() == QEvent::MouseButtonPress)
            FFailureReported = false;
        return handled;
    } catch (const std::bad_alloc&) {
        reason = QStringLiteral("недостаточно памяти");
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
    }
    // An exception of unknown type, or one with an empty message, gets the generic text.
    if (reason.isEmpty())
        reason = QStringLiteral("непредвиденная ошибка");
    qWarning().noquote() << "The plan's event failed:" << reason;
    // exchange returns the old flag, so only the first failure since a press is reported and later
    // ones are only logged.
    if (!std::exchange(FFailureReported, true) && OnFailure) {
        try {
            OnFailure(this, reason);
        } catch (...) {
            qWarning() << "The plan's failure could not be reported";
        }
    }
    // The failed event counts as handled, so Qt does not dispatch it any further.
    return true;
}

bool TPaintControl::IsProjectBusy() const
{
    return FProjectContainer && FProjectContainer->Project() && FProjectContainer->Project()->GetIsBusy();
}

void TPaintControl::paintEvent(QPaintEvent*)
{
    if (!FSceneContainer)
        return;
    // During bulk changes the scene is not rebuilt; the last picture is shown again.
    if (IsProjectBusy()) {
        if (FSceneContainer->GetScene())
            FSceneContainer->GetScene()->Flush();
        return;
    }
    FSceneContainer->ReBuildAndRender();
}

void TPaintControl::mousePressEvent(QMouseEvent* event)
{
    FPressedButton = event->button();
    if (OnMouseDown)
        OnMouseDown(this, event);
}

void TPaintControl::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(this, event);
}

void TPaintControl::mouseReleaseEvent(QMouseEvent* event)
{
    // The position is checked only at release. For example, pressing left inside, dragging out and
    // releasing is no click, while releasing back inside is a click even after moving.
    const bool isClick = FPressedButton == event->button() && rect().contains(event->position().toPoint());
    FPressedButton = Qt::NoButton;
    if (OnMouseUp)
        OnMouseUp(this, event);
    if (isClick && OnClick)
        OnClick(this);
}

void TPaintControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The release that ends a double click is no click of its own.
    FPressedButton = Qt::NoButton;
    if (OnDblClick)
        OnDblClick(this, event);
}

void TPaintControl::resizeEvent(QResizeEvent*)
{
    if (OnResize)
        OnResize(this);
}

void TPaintControl::leaveEvent(QEvent*)
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}
