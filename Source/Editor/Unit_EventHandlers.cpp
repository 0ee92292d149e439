#include "Source/Editor/Unit_EventHandlers.h"

#include "Source/Editor/Unit_BaseScene.h"
#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"

#include <QWidget>

void TEdtEventHandler::Activate()
{
    FActive = true;
    SetPlanCursor(Qt::ArrowCursor);
}

void TEdtEventHandler::DeActivate()
{
    FActive = false;
    if (FInfroStructPack && FInfroStructPack->GetCursorBinder())
        FInfroStructPack->GetCursorBinder()->SetCrossOn(false);
    SetPlanCursor(Qt::ArrowCursor);
}

void TEdtEventHandler::ReActivate()
{
    if (FActive)
        Resume();
    else
        Activate();
}

void TEdtEventHandler::RequestRepaint() const
{
    if (FInfroStructPack && FInfroStructPack->GetMainSceneContainer())
        FInfroStructPack->GetMainSceneContainer()->SetNeedsRepaint(true);
}

void TEdtEventHandler::SetPlanCursor(Qt::CursorShape cursorShape) const
{
    if (FInfroStructPack && FInfroStructPack->GetModelFieldPanel())
        FInfroStructPack->GetModelFieldPanel()->setCursor(cursorShape);
}
