// Irregular jet-grouting and pile fields on the real core, plan scene and
// snapping, driven through the command pipe: a click on empty plan makes a
// field with its first column in one step and asks for column placing;
// column placing adds, picks, deletes and lets go of columns.
#include "Source/Editor/Unit_IrregFieldEventHandlers.h"

#include "Tests/Source/Editor/DrawingPlan.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"

#include "Common/Unit_Util.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct TFieldKind
{
    const char* Name;
    TObjectType Kind;
    QString Caption;
    TMdlEditorStateType ChildMode;
    std::function<std::unique_ptr<TIrregFieldEventHandler>(TInfroStructPack*, TModelSelectionsMngr*)> MakeHandler;
    std::function<std::unique_ptr<TIrregJetPilesSelMngr>(TInfroStructPack*, TObjDataCommunicator*)> MakeColumns;
    std::function<TRef<IJetFieldList>(IModel&)> Fields;
};

// Logs the notifications of a bus.
class TBusLog : public TSubscriber
{
public:
    explicit TBusLog(TCommunicator* bus) : FBus(bus) { bus->Subscribe(this); }
    void ProcessNotification() override { Log.push_back(FBus->GetNotification()); }
    std::vector<TNotifType> Log;

private:
    TCommunicator* FBus;
};

class IrregularFields : public testing::TestWithParam<TFieldKind>
{
protected:
    IrregularFields()
    {
        Mngr.SetActiveScanners({GetParam().Kind});
        P.Start(FieldHandler.get());
    }
    TRef<IJetFieldList> Fields() { return GetParam().Fields(P.S.Model()); }
    TRef<IKVPointList> Columns()
    {
        return QueryRef<IJetFieldIrregular>(Fields()->GetItem(Fields()->GetCount() - 1))->GetColumns();
    }
    TLine ColumnCoords()
    {
        TLine line;
        TRef<IKVPointList> columns = Columns();
        for (int32_t i = 0; i < columns->GetCount(); ++i)
            line.emplace_back(columns->GetItem(i)->GetX(), columns->GetItem(i)->GetY());
        return line;
    }
    // A field with a column at (10, 10), and column placing on it, as the
    // state machine starts it.
    void StartColumnPlacing()
    {
        P.Click(10, 10);
        ColumnMngr->Activate();
        P.Start(ColumnHandler.get());
    }
    std::vector<int32_t> SelectedColumns()
    {
        std::vector<int32_t> ids;
        TObjSelectList* list = ColumnMngr->GetObjSelectList();
        for (int32_t i = 0; i < list->Count(); ++i)
            if (list->Item(i)->GetSelectionStatus() == TSelectionStatus::tssSelected)
                ids.push_back(list->Item(i)->GetObjectID());
        return ids;
    }

    TDrawingPlan P;
    TModelSelectionsMngr Mngr{&P.S.Pack};
    std::unique_ptr<TIrregFieldEventHandler> FieldHandler = GetParam().MakeHandler(&P.S.Pack, &Mngr);
    std::unique_ptr<TIrregJetPilesSelMngr> ColumnMngr = GetParam().MakeColumns(&P.S.Pack, Mngr.GetCommunicator());
    std::unique_ptr<TIrrJetFieldPileCreatorEventHandler> ColumnHandler =
        std::make_unique<TIrrJetFieldPileCreatorEventHandler>(&P.S.Pack, ColumnMngr.get());
};

TEST_P(IrregularFields, AClickOnEmptyPlanMakesAFieldWithOneColumnInOneStepAndStartsColumnPlacing)
{
    P.Click(10, 10, 3, -2);
    ASSERT_EQ(Fields()->GetCount(), 1);
    EXPECT_EQ(ColumnCoords(), TLine({{10, 10}})) << "at the snapped point";
    EXPECT_EQ(P.History(), QStringList{GetParam().Caption});
    EXPECT_EQ(Mngr.GetCommunicator()->GetIfSingleObjectID(), Fields()->GetItem(0)->GetID()) << "the field is selected";
    EXPECT_EQ(P.Editor.ChildStates, std::vector<TMdlEditorStateType>{GetParam().ChildMode});

    P.Undo().Undo();
    EXPECT_EQ(Fields()->GetCount(), 0) << "one undo takes back what one click made";
}

TEST_P(IrregularFields, ACtrlClickOnlyTogglesTheSelection)
{
    P.Click(10, 10, 0, 0, TShiftConverter::CtrlMask);
    EXPECT_EQ(Fields()->GetCount(), 0);
    EXPECT_TRUE(P.Editor.ChildStates.empty());
}

TEST_P(IrregularFields, AClickFartherThanTwentyPixelsFromEveryColumnAddsOneAndSelectsIt)
{
    StartColumnPlacing();
    EXPECT_EQ(P.Hint.text(), QStringLiteral("Укажите положение сваи"));
    TBusLog log(Mngr.GetCommunicator());
    P.Click(11.5, 10);
    EXPECT_EQ(ColumnCoords(), TLine({{10, 10}, {11.5, 10}})) << "30 px away";
    ASSERT_GE(log.Log.size(), 2u);
    EXPECT_EQ(std::vector<TNotifType>(log.Log.begin(), log.Log.begin() + 2),
              std::vector<TNotifType>({TNotifType::ntGUIRefresh, TNotifType::ntSelectDataRefresh}));
    EXPECT_EQ(SelectedColumns(), std::vector<int32_t>{Columns()->GetItem(1)->GetID()});
}

TEST_P(IrregularFields, AClickWithinTwentyPixelsOfColumnsSelectsTheNearerTheEarlierOnATie)
{
    StartColumnPlacing();
    Columns()->AddNew(11.5, 10);
    Columns()->AddNew(9, 10);
    const int32_t count = Columns()->GetCount();
    P.Click(11, 10, -2, 0);
    EXPECT_EQ(SelectedColumns(), std::vector<int32_t>{Columns()->GetItem(1)->GetID()})
        << "the cross at (11, 10): 20 px from the first, 10 px from the second";
    P.Esc();
    P.Click(9.5, 10);
    EXPECT_EQ(SelectedColumns(), std::vector<int32_t>{Columns()->GetItem(0)->GetID()})
        << "10 px from the first and the third";
    EXPECT_EQ(Columns()->GetCount(), count) << "no column added";
}

TEST_P(IrregularFields, DeleteRemovesTheSelectedColumnsInOneStep)
{
    StartColumnPlacing();
    P.Click(12, 10);
    P.Click(14, 10);
    ASSERT_EQ(Columns()->GetCount(), 3);
    const int32_t steps = P.History().size();
    P.Pipe->Delete();
    EXPECT_EQ(ColumnCoords(), TLine({{10, 10}, {12, 10}}));
    EXPECT_EQ(P.History().size(), steps + 1);
    EXPECT_EQ(P.History().last(), QStringLiteral("Удаление объектов"));
}

TEST_P(IrregularFields, EscWithAColumnSelectedEmptiesTheSelectionThenIsLeftToTheWindow)
{
    StartColumnPlacing();
    P.Click(12, 10);
    ASSERT_EQ(SelectedColumns().size(), 1u);
    EXPECT_TRUE(P.Esc());
    EXPECT_TRUE(SelectedColumns().empty());
    EXPECT_FALSE(P.Esc());
}

INSTANTIATE_TEST_SUITE_P(Kinds, IrregularFields,
                         testing::Values(TFieldKind{"Jet", TObjectType::otJetField, QStringLiteral("Создание поля Jet"),
                                                    TMdlEditorStateType::esIrregJetFieldPileEdit,
                                                    [](TInfroStructPack* pack, TModelSelectionsMngr* mngr) {
                                                        return std::unique_ptr<TIrregFieldEventHandler>(
                                                            std::make_unique<TIrregJetFieldEventHandler>(pack, mngr));
                                                    },
                                                    [](TInfroStructPack* pack, TObjDataCommunicator* bus) {
                                                        return std::make_unique<TIrregJetPilesSelMngr>(pack, bus);
                                                    },
                                                    [](IModel& m) { return m.GetJetFields(); }},
                                         TFieldKind{"Pile", TObjectType::otPileField,
                                                    QStringLiteral("Создание поля свай"),
                                                    TMdlEditorStateType::esIrregPileFieldPileEdit,
                                                    [](TInfroStructPack* pack, TModelSelectionsMngr* mngr) {
                                                        return std::unique_ptr<TIrregFieldEventHandler>(
                                                            std::make_unique<TIrregPileFieldEventHandler>(pack, mngr));
                                                    },
                                                    [](TInfroStructPack* pack, TObjDataCommunicator* bus) {
                                                        return std::unique_ptr<TIrregJetPilesSelMngr>(
                                                            std::make_unique<TIrregPilePilesSelMngr>(pack, bus));
                                                    },
                                                    [](IModel& m) { return m.GetPileFields(); }}),
                         [](const testing::TestParamInfo<TFieldKind>& info) { return info.param.Name; });

} // namespace
