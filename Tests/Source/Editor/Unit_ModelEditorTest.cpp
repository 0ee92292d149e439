// The editor state machine on the real plan: the stack after each sequence
// of mode switches (one table), the selection-manager stack that must hold
// one entry per running owner mode, the modes that end inside their own
// start, a mode whose start raises, undo and redo, and the irregular-field
// creator.
#include "Source/Editor/Unit_ModelEditor.h"

#include "Source/Editor/Unit_DragEventHandlers.h"
#include "Tests/Source/Editor/EditorPlan.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using enum TMdlEditorStateType;
using TTypes = std::vector<TMdlEditorStateType>;

TEST(StateStack, KeepsEveryStateInOrderPastItsFirstCapacity)
{
    TStateStack stack;
    std::vector<std::unique_ptr<TEditorState>> states;
    for (int i = 0; i < 25; ++i) {
        states.push_back(i % 2 ? std::unique_ptr<TEditorState>(std::make_unique<TMeasurePolyLineState>(nullptr))
                               : std::make_unique<TEmptyState>(nullptr));
        EXPECT_TRUE(stack.Push(states.back().get()));
    }
    ASSERT_EQ(stack.Count(), 25);
    EXPECT_EQ(stack.GetStateType(0), esEmpty);
    EXPECT_EQ(stack.GetStateType(23), esMeasurePolyLine);
    EXPECT_EQ(stack.GetStateType(25), esUnknown);
    EXPECT_EQ(stack.GetStateType(-1), esUnknown);
    EXPECT_TRUE(stack.ContainsState(esMeasurePolyLine));
    EXPECT_FALSE(stack.ContainsState(esNavigator));
    for (int i = 25; i-- > 0;)
        EXPECT_EQ(stack.Pop(), states[static_cast<size_t>(i)].get());
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_EQ(stack.TopState(), nullptr);
}

class ModelEditor : public ::testing::Test, public TEditorPlan
{
protected:
    // What must hold after every switch: each stacked state is running, the
    // input goes to the top state's handler, and the manager stack holds
    // exactly the managers of the running owner states.
    void ExpectConsistent()
    {
        const TStateStack& stack = Editor->GetStateStack();
        int owners = 0;
        for (int32_t i = 0; i < stack.Count(); ++i) {
            TEditorState* state = State(stack.GetStateType(i));
            EXPECT_TRUE(state->GetActive()) << "stacked state " << i;
            owners += dynamic_cast<TSelMngrOwnerState*>(state) != nullptr;
        }
        EXPECT_EQ(Editor->GetSelectionsMngrStack()->Count(), owners);
        TEditorState* top = stack.Count() ? State(Editor->GetActiveState()) : nullptr;
        EXPECT_EQ(InputTarget(), top ? top->GetStateHandler() : nullptr);
    }
};

struct TSwitchCase
{
    std::string Name;
    std::function<void(TEditorPlan&)> Switch;
    TTypes Stack;
    friend void PrintTo(const TSwitchCase& c, std::ostream* os) { *os << c.Name; }
};

class StateStackTable : public ModelEditor, public ::testing::WithParamInterface<TSwitchCase>
{
};

TEST_P(StateStackTable, LeavesTheExpectedModesRunning)
{
    GetParam().Switch(*this);
    EXPECT_EQ(Stack(), GetParam().Stack);
    ExpectConsistent();
}

INSTANTIATE_TEST_SUITE_P(
    ModelEditor, StateStackTable,
    ::testing::Values(
        TSwitchCase{"NavigatorTwice", [](TEditorPlan& p) { p.Editor->ActivateState(esNavigator); }, {esNavigator}},
        TSwitchCase{"NavigatorButtonPressedThriceThenSoils",
                    [](TEditorPlan& p) {
                        for (int i = 0; i < 3; ++i)
                            p.Editor->ActivateState(esNavigator);
                        p.Editor->ActivateState(esSoils);
                    },
                    {esSoils}},
        TSwitchCase{"TranslateThenScale",
                    [](TEditorPlan& p) {
                        p.Editor->ActivateChildState(esObjectsTranslate);
                        p.Editor->ActivateChildState(esObjectsScale);
                    },
                    {esNavigator, esObjectsScale}},
        TSwitchCase{"ScaleThenRotate",
                    [](TEditorPlan& p) {
                        p.Editor->ActivateChildState(esObjectsScale);
                        p.Editor->ActivateChildState(esObjectsRotate);
                    },
                    {esNavigator, esObjectsRotate}},
        TSwitchCase{"DeactivatingATypeNotStacked",
                    [](TEditorPlan& p) {
                        p.Editor->ActivateChildState(esObjectsTranslate);
                        p.Editor->DeActivateState(esObjectsScale);
                    },
                    {esNavigator, esObjectsTranslate}},
        TSwitchCase{"DeactivatingTheBottomState",
                    [](TEditorPlan& p) {
                        p.Editor->ActivateChildState(esObjectsTranslate);
                        p.Editor->DeActivateState(esNavigator);
                    },
                    {esNavigator}},
        TSwitchCase{"DeactivatingTheCurrentChild",
                    [](TEditorPlan& p) {
                        p.Editor->ActivateChildState(esObjectsRotate);
                        p.Editor->DeActivateCurrentState();
                    },
                    {esNavigator}},
        TSwitchCase{"DeactivatingTheCurrentOnAnEmptyStack",
                    [](TEditorPlan& p) {
                        p.Editor->DeInitialize();
                        p.Editor->DeActivateCurrentState();
                    },
                    {}},
        TSwitchCase{"ChildStartOfAModeRunningLower",
                    [](TEditorPlan& p) {
                        p.Editor->ActivateChildState(esObjectsTranslate);
                        p.Editor->ActivateChildState(esNavigator);
                    },
                    {esNavigator, esObjectsTranslate}},
        TSwitchCase{"DiagramsPointWithoutResults",
                    [](TEditorPlan& p) { p.Editor->ActivateState(esResDiagramsPnt); },
                    {esNavigator}},
        TSwitchCase{"DiagramsPointWithResults",
                    [](TEditorPlan& p) {
                        p.Results.Active = true;
                        p.Editor->ActivateState(esResDiagramsPnt);
                    },
                    {esResDiagramsPnt}},
        TSwitchCase{"UnknownMode", [](TEditorPlan& p) { p.Editor->ActivateState(esUnknown); }, {esNavigator}},
        TSwitchCase{
            "MeasurePolyLine", [](TEditorPlan& p) { p.Editor->ActivateState(esMeasurePolyLine); }, {esMeasurePolyLine}},
        TSwitchCase{"SectionViewerWhoseModuleRaises",
                    [](TEditorPlan& p) {
                        p.Application->RaiseOnModule = true;
                        p.Editor->ActivateState(esSoilSection);
                    },
                    {esNavigator}},
        TSwitchCase{"SoilsPanelQuits",
                    [](TEditorPlan& p) {
                        p.Editor->ActivateState(esSoils);
                        p.Editor->GetState(esSoils)->GetCommunicator()->Notify(TNotifType::ntQuit);
                    },
                    {esNavigator}},
        TSwitchCase{"NewProjectTwiceFromATransform",
                    [](TEditorPlan& p) {
                        p.Editor->ActivateChildState(esObjectsTranslate);
                        p.Editor->Initialize();
                        p.Editor->Initialize();
                    },
                    {esNavigator}},
        TSwitchCase{"NewProjectTwiceFromTheSoils",
                    [](TEditorPlan& p) {
                        p.Editor->ActivateState(esSoils);
                        p.Editor->Initialize();
                        p.Editor->Initialize();
                    },
                    {esNavigator}},
        TSwitchCase{"NewProjectTwiceFromTheDiagramsPoint",
                    [](TEditorPlan& p) {
                        p.Results.Active = true;
                        p.Editor->ActivateState(esResDiagramsPnt);
                        p.Editor->Initialize();
                        p.Editor->Initialize();
                    },
                    {esNavigator}}),
    [](const ::testing::TestParamInfo<TSwitchCase>& info) { return info.param.Name; });

TEST_F(ModelEditor, NewProjectsInTheNavigatorLeaveOneManagerEntryAndAnEmptySelection)
{
    Plan.AddPlate(10, 10, 4, 4);
    Click(12, 12);
    ASSERT_EQ(Selections().GetSelectionsCount(), 1);
    Editor->Initialize();
    Editor->Initialize();
    EXPECT_EQ(Stack(), TTypes{esNavigator});
    EXPECT_EQ(Selections().GetSelectionsCount(), 0);
    ASSERT_EQ(Editor->GetSelectionsMngrStack()->Count(), 1);
    EXPECT_EQ(Editor->GetSelectionsMngrStack()->GetTopElement(), &Mngr());
    // Once the navigator has stopped, no manager is left behind for a later
    // undo or drag to pick up.
    Editor->ActivateState(esSoils);
    EXPECT_EQ(Editor->GetSelectionsMngrStack()->GetTopElement(), nullptr);
}

TEST_F(ModelEditor, ADragStartedWithoutAGrabEndsAtOnceAndTheNavigatorKeepsTheInput)
{
    const bool crossBefore = Binder.GetCrossOn();
    Supplier.Log.clear();
    Editor->ActivateChildState(esDragging);
    EXPECT_EQ(Stack(), TTypes{esNavigator});
    EXPECT_EQ(InputTarget(), State(esNavigator)->GetStateHandler());
    EXPECT_TRUE(State(esNavigator)->GetStateHandler()->GetActive());
    EXPECT_EQ(Supplier.ButtonState(esDragging), QStringLiteral("off"));
    EXPECT_FALSE(Supplier.Log.contains(QStringLiteral("Button %1 on").arg(static_cast<int>(esDragging))));
    EXPECT_EQ(Binder.GetCrossOn(), crossBefore);
}

TEST_F(ModelEditor, ABoxStartedWithoutAValidBandEndsAtOnceWithoutABox)
{
    Binder.SetCrossOn(true);
    Editor->ActivateChildState(esBoxDragging);
    EXPECT_EQ(Stack(), TTypes{esNavigator});
    EXPECT_EQ(InputTarget(), State(esNavigator)->GetStateHandler());
    EXPECT_EQ(Editor->GetDrawnObjectsList()->Count(), 0);
    EXPECT_TRUE(Binder.GetCrossOn()) << "the cross is as it was before";
    EXPECT_NE(Supplier.ButtonState(esBoxDragging), QStringLiteral("on"));
}

TEST_F(ModelEditor, AModeWhoseStartRaisesIsNotStackedAndItsButtonIsNotLeftPressed)
{
    Application->RaiseOnModule = true;
    Editor->ActivateState(esSoilSection);
    const int viewer = static_cast<int>(TModuleType::mtSecViewer);
    EXPECT_EQ(Application->Modules, QStringList{QStringLiteral("Activate %1").arg(viewer)});
    EXPECT_EQ(Stack(), TTypes{esNavigator});
    EXPECT_FALSE(State(esSoilSection)->GetActive());
    EXPECT_NE(Supplier.ButtonState(esSoilSection), QStringLiteral("on"));
    EXPECT_EQ(InputTarget(), State(esNavigator)->GetStateHandler());

    Application->RaiseOnModule = false;
    Editor->ActivateState(esSoilSection);
    EXPECT_EQ(Stack(), TTypes{esSoilSection});
    EXPECT_EQ(Supplier.ButtonState(esSoilSection), QStringLiteral("on"));
    Editor->ActivateState(esNavigator);
    EXPECT_EQ(Application->Modules.last(), QStringLiteral("DeActivate %1").arg(viewer));
    EXPECT_EQ(Supplier.ButtonState(esSoilSection), QStringLiteral("off"));
}

TEST_F(ModelEditor, AChildModeReturnsTheInputToTheModeBelowWithItsPrompt)
{
    Editor->ActivateChildState(esObjectsTranslate);
    EXPECT_EQ(InputTarget(), State(esObjectsTranslate)->GetStateHandler());
    EXPECT_EQ(Hint.text(), QStringLiteral("Укажите положение начальной точки мышью или введите величины смещений"));
    EXPECT_EQ(Supplier.ButtonState(esObjectsTranslate), QStringLiteral("on"));
    EXPECT_TRUE(Binder.GetCrossOn());
    Editor->DeActivateState(esObjectsTranslate);
    EXPECT_EQ(InputTarget(), State(esNavigator)->GetStateHandler());
    EXPECT_EQ(Hint.text(), QStringLiteral("Выберите объекты"));
    EXPECT_EQ(Supplier.ButtonState(esObjectsTranslate), QStringLiteral("off"));
    EXPECT_FALSE(Binder.GetCrossOn());
}

TEST_F(ModelEditor, UndoAndRedoOfAMoveBringTheSameObjectAndItsMarkersAlong)
{
    const int32_t id = AddPointLoad(10, 10);
    ForgetHistory();
    Click(10, 10);
    ASSERT_EQ(Selections().GetSelectionsCount(), 1);
    Editor->ActivateChildState(esObjectsTranslate);
    Click(10, 10);
    Click(12, 11);
    ASSERT_DOUBLE_EQ(PointLoad(id)->GetPosition()->GetX(), 12);
    Supplier.Log.clear();

    Editor->Undo();
    ASSERT_TRUE(PointLoad(id)) << "the same ID";
    EXPECT_DOUBLE_EQ(PointLoad(id)->GetPosition()->GetX(), 10);
    EXPECT_DOUBLE_EQ(PointLoad(id)->GetPosition()->GetY(), 10);
    auto* marker = static_cast<TPointSelection*>(Selections().GetFirsrtSelection());
    ASSERT_NE(marker, nullptr);
    EXPECT_DOUBLE_EQ(marker->GetX(), 10) << "the markers follow";
    EXPECT_TRUE(Supplier.Log.contains(QStringLiteral("RefreshCurrentVisio False")));

    Editor->Redo();
    EXPECT_DOUBLE_EQ(PointLoad(id)->GetPosition()->GetX(), 12);
    EXPECT_DOUBLE_EQ(PointLoad(id)->GetPosition()->GetY(), 11);
    EXPECT_DOUBLE_EQ(static_cast<TPointSelection*>(Selections().GetFirsrtSelection())->GetX(), 12);
}

TEST_F(ModelEditor, UndoInAModeWithoutSelectionsRefreshesThePanelsOnly)
{
    const int32_t id = AddPointLoad(10, 10);
    Editor->ActivateState(esSoils);
    Supplier.Log.clear();
    Editor->Undo();
    EXPECT_FALSE(PointLoad(id)) << "the creation is undone";
    EXPECT_EQ(Supplier.Log, QStringList{QStringLiteral("RefreshCurrentVisio False")});
    EXPECT_EQ(Stack(), TTypes{esSoils});
}

TEST_F(ModelEditor, DeInitializeStopsEveryModeWithoutStartingTheDefault)
{
    Editor->ActivateChildState(esObjectsScale);
    Editor->DeInitialize();
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(Editor->GetActiveState(), esUnknown);
    EXPECT_EQ(InputTarget(), nullptr);
    EXPECT_EQ(Editor->GetSelectionsMngrStack()->Count(), 0);
    EXPECT_EQ(Supplier.ButtonState(esNavigator), QStringLiteral("off"));
    EXPECT_FALSE(Escape()) << "no mode takes the input";
}

TEST_F(ModelEditor, TheEditorScenesHangUnderThePlanOnceAndLeaveItWithTheEditor)
{
    Editor->ConnectEditorScene();
    Editor->ConnectEditorScene();
    const TRef<IPlateScene> overlays = Editor->GetEditorScene();
    auto* base = dynamic_cast<TBaseScene*>(overlays.get());
    ASSERT_NE(base, nullptr);
    EXPECT_NE(base->GetParentScene(), nullptr);
    Editor.reset();
    EXPECT_EQ(base->GetParentScene(), nullptr);
    EXPECT_EQ(Pack.GetDrawnObjectsList(), nullptr);
}

TEST_F(ModelEditor, TheIrregularFieldsAreCreatedAndSelected)
{
    Editor->ActivateChildState(esObjectsTranslate);
    Editor->CreateAndStartEditObject(TObjectType::otJetField, TObjectSubType::ostJetFieldIrregular);
    EXPECT_EQ(Stack(), TTypes{esNavigator});
    ASSERT_EQ(Selections().GetSelectionsCount(), 1);
    EXPECT_EQ(Selections().GetFirsrtSelection()->GetObjectType(), TObjectType::otJetField);
    EXPECT_EQ(Model().GetJetFields()->GetCount(), 1);

    Editor->CreateAndStartEditObject(TObjectType::otPileField, TObjectSubType::ostPileFieldIrregular);
    ASSERT_EQ(Selections().GetSelectionsCount(), 1);
    EXPECT_EQ(Selections().GetFirsrtSelection()->GetObjectType(), TObjectType::otPileField);

    TModelObjectCreator creator(&Pack);
    EXPECT_EQ(creator.CreateNewObject(TObjectType::otJetField, TObjectSubType::ostJetFieldRegular), -1);
    EXPECT_EQ(creator.CreateNewObject(TObjectType::otPlate, TObjectSubType::ostNone), -1);
    EXPECT_TRUE(Application->Messages.isEmpty());
}

} // namespace
