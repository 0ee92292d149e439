#include "Source/Editor/Unit_IrregFieldEventHandlers.h"

#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_DrawingTools.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Editor/Unit_ModelScanners.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Unit_Util.h"

#include <cmath>

using namespace Unit_ObjectSelections;
using namespace DrawingTools;

namespace {

// A click selects a column whose pixel lies this close (pixels).
constexpr double KColumnPickDistance = 20;

} // namespace

// ---------------------------------------------------------------- field modes

void TIrregFieldEventHandler::ShowPrompt() { SetHint(Prompt()); }

void TIrregFieldEventHandler::Activate()
{
    TObjNavigatorEventHandler::Activate();
    SetCrossOn(true);
}

void TIrregFieldEventHandler::DeActivate()
{
    SetCrossOn(false);
    TObjNavigatorEventHandler::DeActivate();
}

void TIrregFieldEventHandler::Resume()
{
    SetCrossOn(true);
    ShowPrompt();
}

int32_t TIrregFieldEventHandler::CreateFieldWithColumn(double x, double y)
{
    TRef<ITaluvoProject> project = Project(InfroStructPack());
    TRef<IModel> model = project ? project->GetModel() : nullptr;
    TRef<IJetFieldList> fields = model ? FieldList(model.get()) : nullptr;
    if (!fields)
        return -1;
    int32_t fieldID = -1;
    // The field and its first column are what one click made: one step.
    InUndoGroup(UndoCaption(), [&] {
        TRef<IJetFieldIrregular> field = QueryRef<IJetFieldIrregular>(fields->CreateIrregularField());
        if (!field)
            return;
        field->GetColumns()->AddNew(x, y);
        fieldID = field->GetID();
    });
    return fieldID;
}

void TIrregFieldEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    TObjNavigatorEventHandler::LeftMouseUp(xe, ye, shiftState);
    // Ctrl+click only toggles the selection.
    if (TShiftConverter::IsCntrl(shiftState) || !FSelectionsMngr ||
        FSelectionsMngr->GetObjSelectList()->GetSelectionsCount() != 0)
        return;
    double x = 0, y = 0;
    SnappedCursor(InfroStructPack(), x, y);
    if (std::isnan(x) || std::isnan(y))
        return;
    const int32_t fieldID = CreateFieldWithColumn(x, y);
    if (fieldID == -1)
        return;
    FSelectionsMngr->SelectObject(fieldID, FieldType());
    RequestRepaint();
    if (TModelEditorBase* editor = ModelEditor())
        editor->ActivateChildState(ChildMode());
}

void TIrregFieldEventHandler::Escape(bool& processed)
{
    processed = false;
    if (FSelectionsMngr && FSelectionsMngr->GetObjSelectList()->GetSelectionsCount() != 0)
        TObjNavigatorEventHandler::Escape(processed);
}

TRef<IJetFieldList> TIrregJetFieldEventHandler::FieldList(IModel* model) const { return model->GetJetFields(); }

TMdlEditorStateType TIrregJetFieldEventHandler::ChildMode() const
{
    return TMdlEditorStateType::esIrregJetFieldPileEdit;
}

QString TIrregJetFieldEventHandler::Prompt() const
{
    return QStringLiteral("Выберите объекты для редактирования или укажите положение колонн мышью");
}

QString TIrregJetFieldEventHandler::UndoCaption() const { return QStringLiteral("Создание поля Jet"); }

TRef<IJetFieldList> TIrregPileFieldEventHandler::FieldList(IModel* model) const { return model->GetPileFields(); }

TMdlEditorStateType TIrregPileFieldEventHandler::ChildMode() const
{
    return TMdlEditorStateType::esIrregPileFieldPileEdit;
}

QString TIrregPileFieldEventHandler::Prompt() const
{
    return QStringLiteral("Выберите объекты для редактирования или укажите положение свай мышью");
}

QString TIrregPileFieldEventHandler::UndoCaption() const { return QStringLiteral("Создание поля свай"); }

// ---------------------------------------------------------------- column placing

TIrrJetFieldPileCreatorEventHandler::TIrrJetFieldPileCreatorEventHandler(TInfroStructPack* infroStructPack,
                                                                         TIrregJetPilesSelMngr* selMngr)
    : TNavigatorEventHandler(infroStructPack, selMngr), FIrregJetPilesSelMngr(selMngr)
{
}

void TIrrJetFieldPileCreatorEventHandler::ShowPrompt() { SetHint(QStringLiteral("Укажите положение сваи")); }

void TIrrJetFieldPileCreatorEventHandler::Activate()
{
    TNavigatorEventHandler::Activate();
    SetCrossOn(true);
    ShowPrompt();
}

void TIrrJetFieldPileCreatorEventHandler::DeActivate()
{
    TNavigatorEventHandler::DeActivate();
    SetCrossOn(false);
}

int32_t TIrrJetFieldPileCreatorEventHandler::NearestColumn(int32_t xe, int32_t ye) const
{
    TSceneContainer* container = InfroStructPack() ? InfroStructPack()->GetMainSceneContainer() : nullptr;
    TRef<IModelScene> scene = container ? QueryRef<IModelScene>(container->GetScene()) : nullptr;
    TRef<IJetFieldIrregular> field = FIrregJetPilesSelMngr ? FIrregJetPilesSelMngr->GetIrrJetField() : nullptr;
    if (!scene || !field)
        return -1;
    TRef<IKVPointList> columns = field->GetColumns();
    int32_t found = -1;
    double nearest = 0;
    for (int32_t i = 0; i < columns->GetCount(); ++i) {
        TRef<IKVPoint> column = columns->GetItem(i);
        int32_t px = 0, py = 0;
        scene->RealToScreen(column->GetX(), column->GetY(), px, py);
        const double d = std::hypot(double(xe) - px, double(ye) - py);
        if (d > KColumnPickDistance || (found != -1 && d >= nearest))
            continue;
        found = column->GetID();
        nearest = d;
    }
    return found;
}

void TIrrJetFieldPileCreatorEventHandler::AddColumnAtCursor()
{
    TRef<IJetFieldIrregular> field = FIrregJetPilesSelMngr->GetIrrJetField();
    if (!field)
        return;
    double x = 0, y = 0;
    SnappedCursor(InfroStructPack(), x, y);
    if (std::isnan(x) || std::isnan(y))
        return;
    TRef<IKVPoint> column = field->GetColumns()->AddNew(x, y);
    if (TObjDataCommunicator* bus = FIrregJetPilesSelMngr->GetCommunicator()) {
        bus->Notify(TNotifType::ntGUIRefresh);
        bus->Notify(TNotifType::ntSelectDataRefresh);
    }
    FIrregJetPilesSelMngr->SelectObject(column->GetID());
    RequestRepaint();
}

void TIrrJetFieldPileCreatorEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    TNavigatorEventHandler::LeftMouseUp(xe, ye, shiftState);
    // Ctrl+click only toggles the column selection.
    if (TShiftConverter::IsCntrl(shiftState) || !FIrregJetPilesSelMngr ||
        FIrregJetPilesSelMngr->GetObjSelectList()->GetSelectionsCount() == 1)
        return;
    int32_t crossX = 0, crossY = 0;
    TCursorBinder* binder = InfroStructPack() ? InfroStructPack()->GetCursorBinder() : nullptr;
    if (binder && binder->GetCrossScreenCoords(crossX, crossY)) {
        const int32_t columnID = NearestColumn(crossX, crossY);
        if (columnID != -1) {
            FIrregJetPilesSelMngr->SelectObject(columnID);
            RequestRepaint();
            return;
        }
    }
    AddColumnAtCursor();
}

void TIrrJetFieldPileCreatorEventHandler::Escape(bool& processed)
{
    if (!FIrregJetPilesSelMngr || FIrregJetPilesSelMngr->GetObjSelectList()->GetSelectionsCount() == 0)
        processed = false;
    else
        TNavigatorEventHandler::Escape(processed);
}
