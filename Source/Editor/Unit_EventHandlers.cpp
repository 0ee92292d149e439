#include "Source/Editor/Unit_EventHandlers.h"

#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Editor/Unit_ModelEditorScene.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Unit_Util.h"

#include <QWidget>

using namespace Unit_ObjectSelections;

// ---------------------------------------------------------------- base

void TEdtEventHandler::Activate()
{
    FActive = true;
    SetPlanCursor(Qt::ArrowCursor);
}

void TEdtEventHandler::DeActivate()
{
    FActive = false;
    SetCrossOn(false);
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

void TEdtEventHandler::SetHint(const QString& hint) const
{
    if (FInfroStructPack)
        FInfroStructPack->SetHint(hint);
}

TModelEditorBase* TEdtEventHandler::ModelEditor() const
{
    return FInfroStructPack ? FInfroStructPack->GetModelEditor() : nullptr;
}

bool TEdtEventHandler::GetCrossOn() const
{
    return FInfroStructPack && FInfroStructPack->GetCursorBinder() && FInfroStructPack->GetCursorBinder()->GetCrossOn();
}

void TEdtEventHandler::SetCrossOn(bool value) const
{
    if (FInfroStructPack && FInfroStructPack->GetCursorBinder())
        FInfroStructPack->GetCursorBinder()->SetCrossOn(value);
}

void TEdtEventHandler::InUndoGroup(const QString& caption, const std::function<void()>& change) const
{
    TRef<IUndoManager> undo;
    if (FInfroStructPack && FInfroStructPack->GetProjectContainer() &&
        FInfroStructPack->GetProjectContainer()->Project())
        undo = FInfroStructPack->GetProjectContainer()->Project()->GetUndoManager();
    if (!undo) {
        change();
        return;
    }
    undo->BeginGroup(caption);
    try {
        change();
    } catch (...) {
        undo->EndGroup();
        throw;
    }
    undo->EndGroup();
}

// ---------------------------------------------------------------- navigator

void TNavigatorEventHandler::ShowPrompt() { SetHint(QStringLiteral("Выберите объекты")); }

void TNavigatorEventHandler::Activate()
{
    TEmptyEventHandler::Activate();
    ShowPrompt();
}

void TNavigatorEventHandler::DeActivate()
{
    if (FAbstractSelMngr)
        FAbstractSelMngr->Clear();
    TEmptyEventHandler::DeActivate();
}

void TNavigatorEventHandler::LeftMouseDwn(int32_t xe, int32_t ye, int32_t shiftState)
{
    if (TShiftConverter::IsCntrl(shiftState) || !FAbstractSelMngr)
        return;
    if (FAbstractSelMngr->TryGrabObject(xe, ye)) {
        if (TModelEditorBase* editor = ModelEditor())
            editor->ActivateChildState(TMdlEditorStateType::esDragging);
        return;
    }
    FAbstractSelMngr->GetGrabRect()->Start(xe, ye);
}

bool TNavigatorEventHandler::CheckSubSelection(int32_t xe, int32_t ye)
{
    bool changed = false;
    const TGrabStatus status = FAbstractSelMngr->CheckSubSelectn(xe, ye, changed);
    switch (status) {
    case TGrabStatus::tgsFree:
        SetPlanCursor(Qt::ArrowCursor);
        break;
    case TGrabStatus::tgsBody:
        SetPlanCursor(Qt::SizeAllCursor);
        break;
    case TGrabStatus::tgsMarker:
        SetPlanCursor(Qt::PointingHandCursor);
        break;
    }
    if (changed)
        RequestRepaint();
    return status != TGrabStatus::tgsFree || changed;
}

void TNavigatorEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState)
{
    if (!FAbstractSelMngr)
        return;
    TGrabRect* grabRect = FAbstractSelMngr->GetGrabRect();
    grabRect->DragTo(xe, ye);
    if (grabRect->GetValid()) {
        if (TModelEditorBase* editor = ModelEditor())
            editor->ActivateChildState(TMdlEditorStateType::esBoxDragging);
        return;
    }
    if (FAbstractSelMngr->TryHighLightSingleObject(xe, ye))
        RequestRepaint();
    if (TShiftConverter::IsCntrl(shiftState))
        SetPlanCursor(Qt::ArrowCursor);
    else if (CheckSubSelection(xe, ye))
        FAbstractSelMngr->GetObjSelectList()->AddSingleHighLighting(nullptr);
}

void TNavigatorEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    if (!FAbstractSelMngr)
        return;
    FAbstractSelMngr->GetGrabRect()->Skip();
    if (TShiftConverter::IsCntrl(shiftState)) {
        if (FAbstractSelMngr->TryAddRemoveSelection(xe, ye))
            RequestRepaint();
        return;
    }
    const int32_t countBefore = FAbstractSelMngr->GetObjSelectList()->GetSelectionsCount();
    if (FAbstractSelMngr->TrySetSingleSelection() || countBefore > 0)
        RequestRepaint();
}

void TNavigatorEventHandler::RightMouseUp(int32_t /*xe*/, int32_t /*ye*/, int32_t /*shiftState*/)
{
    if (!FAbstractSelMngr)
        return;
    FAbstractSelMngr->ApplySpecialPoints();
    RequestRepaint();
}

void TNavigatorEventHandler::Delete()
{
    if (!FAbstractSelMngr || FAbstractSelMngr->GetObjSelectList()->GetSelectionsCount() == 0)
        return;
    InUndoGroup(QStringLiteral("Удаление объектов"), [this] { FAbstractSelMngr->DeleteSelectedObjects(); });
    bool processed = false;
    Escape(processed);
    RequestRepaint();
}

void TNavigatorEventHandler::DoubleClick()
{
    if (!FAbstractSelMngr)
        return;
    TObjectSelectionType selectionType = TObjectSelectionType::ostpUnknown;
    if (!FAbstractSelMngr->GetObjSelectList()->GetSelectionTypeIfSingle(selectionType))
        return;
    TModelEditorBase* editor = ModelEditor();
    if (!editor)
        return;
    if (selectionType == TObjectSelectionType::ostpIrregJetField)
        editor->ActivateChildState(TMdlEditorStateType::esIrregJetFieldPileEdit);
    else if (selectionType == TObjectSelectionType::ostpIrregPileField)
        editor->ActivateChildState(TMdlEditorStateType::esIrregPileFieldPileEdit);
}

void TNavigatorEventHandler::Escape(bool& processed)
{
    processed = true;
    if (FAbstractSelMngr)
        FAbstractSelMngr->Clear();
    RequestRepaint();
}

TObjNavigatorEventHandler::TObjNavigatorEventHandler(TInfroStructPack* infroStructPack,
                                                     TModelSelectionsMngr* selectionsMngr)
    : TNavigatorEventHandler(infroStructPack, selectionsMngr), FSelectionsMngr(selectionsMngr)
{
}

// ---------------------------------------------------------------- selection-manager dependent

void TSelMngrDependentEventHandler::Activate()
{
    TEmptyEventHandler::Activate();
    FSelectionsMngr = FSelectionsMngrStack ? FSelectionsMngrStack->GetTopElement() : nullptr;
}

TObjSelectList* TSelMngrDependentEventHandler::SelectList() const
{
    return FSelectionsMngr ? FSelectionsMngr->GetObjSelectList() : nullptr;
}

bool TSelMngrDependentEventHandler::SelectionPresent() const
{
    return SelectList() && SelectList()->GetSelectionsCount() > 0;
}

bool TSelMngrDependentEventHandler::SelectionCheck()
{
    return SelectionPresent() || (FSelectionsMngr && FSelectionsMngr->TrySetSingleSelection());
}

void TSelMngrDependentEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t /*shiftState*/)
{
    if (FSelectionsMngr && !SelectionPresent() && FSelectionsMngr->TryHighLightSingleObject(xe, ye))
        RequestRepaint();
}

// ---------------------------------------------------------------- diagrams point

using Unit_ModelEditorScene::TTmpPointSelection;

TPointSelectEventHandler::~TPointSelectEventHandler() { RemoveMarkers(); }

void TPointSelectEventHandler::ShowPrompt() { SetHint(QStringLiteral("Укажите положение точки")); }

void TPointSelectEventHandler::Activate()
{
    TEmptyEventHandler::Activate();
    if (FCommunicator)
        FCommunicator->Initialize();
    ShowPrompt();
}

void TPointSelectEventHandler::DeActivate()
{
    RemoveMarkers();
    TEmptyEventHandler::DeActivate();
}

void TPointSelectEventHandler::RemoveMarkers()
{
    Unit_ModelEditorScene::TDrawnObjectsList* overlays =
        InfroStructPack() ? InfroStructPack()->GetDrawnObjectsList() : nullptr;
    for (Unit_ModelEditorScene::TPointSelection** marker : {&FPointSelection, &FPointFixedSelection}) {
        if (*marker && overlays)
            overlays->Remove(*marker);
        *marker = nullptr;
    }
}

void TPointSelectEventHandler::ReplaceMarker(Unit_ModelEditorScene::TPointSelection*& marker,
                                             std::unique_ptr<Unit_ModelEditorScene::TPointSelection> replacement)
{
    Unit_ModelEditorScene::TDrawnObjectsList* overlays =
        InfroStructPack() ? InfroStructPack()->GetDrawnObjectsList() : nullptr;
    if (!overlays)
        return;
    if (marker)
        overlays->Remove(marker);
    marker = static_cast<Unit_ModelEditorScene::TPointSelection*>(overlays->Add(std::move(replacement)));
}

bool TPointSelectEventHandler::FindNode(int32_t xe, int32_t ye, double& nodeX, double& nodeY) const
{
    TInfroStructPack* pack = InfroStructPack();
    if (!pack || !pack->GetMainSceneContainer() || !pack->GetMainSceneContainer()->GetScene() ||
        !pack->GetProjectContainer() || !pack->GetProjectContainer()->Project())
        return false;
    double x = 0, y = 0;
    pack->GetMainSceneContainer()->GetScene()->ScreenToReal(xe, ye, x, y);
    TRef<IResults> results = pack->GetProjectContainer()->Project()->GetResults();
    TRef<IResultsInfo> info = results ? results->GetInfo() : nullptr;
    if (!info)
        return false;
    int32_t areaIndex = -1, plateIndex = -1, nodeIndex = -1;
    TRef<IResultsSoilNode> node;
    double value = 0;
    return info->FindNodeAtPoint(areaIndex, plateIndex, x, y, nodeIndex, node, nodeX, nodeY, value);
}

void TPointSelectEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t /*shiftState*/)
{
    double x = 0, y = 0;
    if (!FCommunicator || !FindNode(xe, ye, x, y))
        return;
    if (FCommunicator->GetPoint().x == x && FCommunicator->GetPoint().y == y)
        return;
    FCommunicator->SetPoint(TdPoint::Create(x, y, 0));
    ReplaceMarker(FPointSelection, std::make_unique<TTmpPointSelection>(x, y, true, -1));
    RequestRepaint();
}

void TPointSelectEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t /*shiftState*/)
{
    double x = 0, y = 0;
    if (!FCommunicator || !FindNode(xe, ye, x, y))
        return;
    FCommunicator->SetPoint(TdPoint::Create(x, y, 0));
    ReplaceMarker(FPointFixedSelection, std::make_unique<Unit_ModelEditorScene::TPointSelection>(x, y, true, -1));
    RequestRepaint();
    FCommunicator->Notify(TNotifType::ntGUIRefresh);
}
