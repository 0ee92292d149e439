#include "Source/App/MainWindow/uPaintControl.h"

#include "Source/App/Unit_Containers.h"
#include "Source/Editor/Unit_BaseScene.h"

#include "Family/Interfaces/Scenes.h"

#include <QMouseEvent>

TPaintControl::TPaintControl(QWidget* parent) : QWidget(parent)
{
    // Every pixel comes from the scene's picture: no background is erased
    // before a paint, so a flushed picture never flickers.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
}

bool TPaintControl::IsProjectBusy() const
{
    return FProjectContainer && FProjectContainer->Project() && FProjectContainer->Project()->GetIsBusy();
}

void TPaintControl::paintEvent(QPaintEvent*)
{
    if (!FSceneContainer)
        return;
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
