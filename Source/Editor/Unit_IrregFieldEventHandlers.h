// The handlers of irregular jet-grouting and pile fields, whose columns are
// placed one by one. In the field modes a click on empty plan makes a field
// with its first column at the snapped point, in one undo step, and starts
// column placing on it; a click on a field selects it. Column placing is a
// child mode over the field mode: a click near a column selects it, a click
// elsewhere adds a column; the columns drag, box-select and delete as
// objects do in the navigator.
//
// The selection managers are the states' and outlive the handlers. Main
// thread only.
#pragma once

#include "Source/Editor/Unit_EventHandlers.h"

#include "Common/Base/Interfaces.h"

#include <QString>

struct IModel;
struct IJetFieldList;
enum class TMdlEditorStateType : uint8_t;
namespace Unit_ObjectSelections {
class TIrregJetPilesSelMngr;
}

class TIrregFieldEventHandler : public TObjNavigatorEventHandler
{
public:
    using TObjNavigatorEventHandler::TObjNavigatorEventHandler;

    void ShowPrompt() override;
    void Activate() override;
    void DeActivate() override;
    void Resume() override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;

protected:
    virtual TRef<IJetFieldList> FieldList(IModel* model) const = 0;
    virtual TObjectType FieldType() const = 0;
    virtual TMdlEditorStateType ChildMode() const = 0;
    virtual QString Prompt() const = 0;
    virtual QString UndoCaption() const = 0;

private:
    // The new field's ID, -1 when the core made none.
    int32_t CreateFieldWithColumn(double x, double y);
};

class TIrregJetFieldEventHandler : public TIrregFieldEventHandler
{
public:
    using TIrregFieldEventHandler::TIrregFieldEventHandler;

protected:
    TRef<IJetFieldList> FieldList(IModel* model) const override;
    TObjectType FieldType() const override { return TObjectType::otJetField; }
    TMdlEditorStateType ChildMode() const override;
    QString Prompt() const override;
    QString UndoCaption() const override;
};

class TIrregPileFieldEventHandler : public TIrregFieldEventHandler
{
public:
    using TIrregFieldEventHandler::TIrregFieldEventHandler;

protected:
    TRef<IJetFieldList> FieldList(IModel* model) const override;
    TObjectType FieldType() const override { return TObjectType::otPileField; }
    TMdlEditorStateType ChildMode() const override;
    QString Prompt() const override;
    QString UndoCaption() const override;
};

// Column placing in the field of its column selection manager (jet and pile
// fields alike: the state gives the matching manager).
class TIrrJetFieldPileCreatorEventHandler : public TNavigatorEventHandler
{
public:
    TIrrJetFieldPileCreatorEventHandler(TInfroStructPack* infroStructPack,
                                        Unit_ObjectSelections::TIrregJetPilesSelMngr* selMngr);

    void ShowPrompt() override;
    void Activate() override;
    void DeActivate() override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;

    // The ID of the field's column whose pixel is nearest the pixel within
    // 20 px, the earlier on ties; -1 when none.
    int32_t NearestColumn(int32_t xe, int32_t ye) const;

private:
    void AddColumnAtCursor();

    Unit_ObjectSelections::TIrregJetPilesSelMngr* FIrregJetPilesSelMngr;
};
