// The drawing modes in the model editor's state table, on the real core,
// plan scene and snapping, driven through the command pipe: each mode
// starts, an object mode picks and shows only its kind and talks to the
// coordinate panel on its bus, the irregular field modes hand over to
// column placing and back, column placing needs one irregular field and
// ends a running transform, and the section creator leaves the
// soil-section system on.
#include "Source/Editor/Unit_DrawingStates.h"

#include "Source/Editor/Unit_ModelEditor.h"
#include "Tests/Source/Editor/DrawingPlan.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using ES = TMdlEditorStateType;

// The panel sets shown and hidden, with the bus each was bound to.
class TRecordingVisioSupplier : public TVisioSupplierBase
{
public:
    // One entry per show or hide call; a hide entry always carries a null bus, since DeActivateSet
    // is given none.
    struct TCall
    {
        bool On;
        TVisioSetType Set;
        TCommunicator* Bus;
    };
    // Kept in call order, so back() is the latest call and the entry before it is the one made
    // just before.
    std::vector<TCall> Calls;

    // This and the button and refresh overrides do nothing, so only set show and hide calls reach
    // Calls.
    void DeActivateCurrentSet() override {}
    void ActivateSet(TVisioSetType visioSet, TCommunicator* communicator) override
    {
        Calls.push_back({true, visioSet, communicator});
    }
    void DeActivateSet(TVisioSetType visioSet) override { Calls.push_back({false, visioSet, nullptr}); }
    void SetEditorButtonState(TMdlEditorStateType, bool) override {}
    void SetFieldResultsTypeButtonState(TFieldDataType, bool) override {}
    void SetPileFieldResultsTypeButtonState(TPileFieldDataType, bool) override {}
    void RefreshCurrentVisio(bool) override {}
};

class DrawingModes : public testing::Test
{
protected:
    // The pack must know this editor and the recording supplier, and the plan's pipe must feed the
    // editor's handler container, before Initialize. That way every later mode start reports to
    // Supplier, and input sent through P reaches the active mode.
    DrawingModes()
    {
        P.S.Pack.SetModelEditor(&Editor);
        P.S.Pack.SetVisioSupplier(&Supplier);
        Editor.ConnectEditorScene();
        P.Route(Editor.GetEventHandlerContainer());
        Editor.Initialize();
    }
    // Editor is declared last, so it is destroyed first. DeInitialize therefore runs while P and
    // Supplier still exist.
    ~DrawingModes() override { Editor.DeInitialize(); }

    TModelSelectionsMngr& Mngr() { return *Editor.GetSelectionsMngr(); }
    int32_t Selections() { return Mngr().GetObjSelectList()->GetSelectionsCount(); }
    // Lists the state types from index 0 upward, so the base mode comes first and a child mode
    // follows its parent.
    std::vector<ES> Stack() const
    {
        std::vector<ES> types;
        for (int32_t i = 0; i < Editor.GetStateStack().Count(); ++i)
            types.push_back(Editor.GetStateStack().GetStateType(i));
        return types;
    }
    // The esc of the window: an Esc the handlers leave ends the mode.
    void WindowEsc()
    {
        // P.Esc reports whether a handler took the Esc; only an untaken Esc deactivates the
        // current state.
        if (!P.Esc())
            Editor.DeActivateCurrentState();
    }

    TDrawingPlan P;
    TRecordingVisioSupplier Supplier;
    // Constructed from P's pack, so P must stay declared before Editor.
    TModelEditor Editor{&P.S.Pack};
};

class EachDrawingMode : public DrawingModes, public testing::WithParamInterface<ES>
{
};

TEST_P(EachDrawingMode, StartsAndEnds)
{
    Editor.ActivateState(GetParam());
    EXPECT_EQ(Stack(), std::vector<ES>{GetParam()});
    Editor.DeActivateState(GetParam());
    // Ending any drawing mode must leave the navigator alone on the stack.
    EXPECT_EQ(Stack(), std::vector<ES>{ES::esNavigator});
}

// Test names use the enum's integer value, because names must be plain identifiers.
INSTANTIATE_TEST_SUITE_P(Modes, EachDrawingMode,
                         testing::Values(ES::esBoreHoles, ES::esPlate, ES::esPntLoads, ES::esPlgnLoads, ES::esLineLoads,
                                         ES::esJetFields, ES::esPileFields, ES::esIrregJetFields, ES::esIrregPileFields,
                                         ES::esMeasureLine, ES::esMeasureArea, ES::esSoilSectionCreator),
                         [](const testing::TestParamInfo<ES>& info) { return std::to_string(int(info.param)); });

TEST_F(DrawingModes, SwitchingFromPlatesToBoreholesClearsTheSelectionPicksOnlyBoreholesAndShowsThem)
{
    // The triangle (20,20), (30,20), (30,30) contains (25,22). The borehole at (35,35) lies
    // outside it.
    P.S.AddPlate({TSelectionsPlan::Polygon({{20, 20}, {30, 20}, {30, 30}})});
    P.S.Model().GetGeology()->GetBoreholes()->CreateBorehole(35, 35);
    TRef<IModelSceneSettings> settings = P.S.Plan.Scene->GetSettings();
    // Boreholes are hidden first, so the later check shows that the borehole mode itself turns
    // them back on.
    settings->SetObjectVisible(TModelObjType::moBoreHole, false);

    Editor.ActivateState(ES::esPlate);
    P.Click(25, 22);
    ASSERT_EQ(Selections(), 1) << "the plate";
    Editor.ActivateState(ES::esBoreHoles);
    EXPECT_EQ(Selections(), 0);
    EXPECT_TRUE(settings->GetObjectVisible(TModelObjType::moBoreHole));
    P.MoveTo(25, 22);
    // Hovering the plate highlights nothing, while the borehole at (35,35) highlights one object.
    EXPECT_EQ(Mngr().GetObjSelectList()->GetHighLightingsCount(), 0) << "plates are not picked";
    P.MoveTo(35, 35);
    EXPECT_EQ(Mngr().GetObjSelectList()->GetHighLightingsCount(), 1);
}

TEST_F(DrawingModes, AnObjectModeShowsTheCoordinatePanelOnItsBusAndTakesTypedPointsFromIt)
{
    Editor.ActivateState(ES::esPlate);
    // The cast assumes the plate mode's communicator is a TObjDataCommunicator.
    auto* bus = static_cast<TObjDataCommunicator*>(Editor.GetState(ES::esPlate)->GetCommunicator());
    ASSERT_FALSE(Supplier.Calls.empty());
    EXPECT_TRUE(Supplier.Calls.back().On);
    EXPECT_EQ(Supplier.Calls.back().Set, TVisioSetType::vsPlate);
    EXPECT_EQ(Supplier.Calls.back().Bus, bus);

    // Each typed point is set on the bus and then announced with ntGetPointData. After three of
    // them, ntFixObject closes the triangle (10,10), (20,10), (20,15) into one plate.
    for (auto [x, y] : {std::pair{10.0, 10.0}, {20.0, 10.0}, {20.0, 15.0}}) {
        bus->SetPoint(TdPoint::Create(x, y, 0));
        bus->Notify(TNotifType::ntGetPointData);
    }
    bus->Notify(TNotifType::ntFixObject);
    EXPECT_EQ(P.S.Model().GetPlates()->GetCount(), 1);
    // The plate must be made as one undo-history entry and left selected, with the plate mode
    // still active.
    EXPECT_EQ(P.History(), QStringList{QStringLiteral("Создание плиты")});
    EXPECT_EQ(Selections(), 1);
    EXPECT_EQ(Editor.GetActiveState(), ES::esPlate);

    Editor.ActivateState(ES::esNavigator);
    // The call just before the last one must be a hide, so the plate panel goes before the
    // navigator shows its own.
    EXPECT_FALSE(Supplier.Calls.empty() || Supplier.Calls[Supplier.Calls.size() - 2].On)
        << "the coordinate panel is hidden before the navigator's panels show";
}

// Name gives the test suffix. Fields picks the jet or pile field list from the model, so one test
// body covers both kinds.
struct TIrregularMode
{
    const char* Name;
    ES FieldMode;
    ES ColumnMode;
    TObjectType Kind;
    std::function<TRef<IJetFieldList>(IModel&)> Fields;
};

class IrregularModes : public DrawingModes, public testing::WithParamInterface<TIrregularMode>
{
protected:
    TRef<IJetFieldList> Fields() { return GetParam().Fields(P.S.Model()); }
    // Reads the column count of the first field, viewed through its irregular interface.
    int32_t Columns() { return QueryRef<IJetFieldIrregular>(Fields()->GetItem(0))->GetColumns()->GetCount(); }
};

TEST_P(IrregularModes, AFieldClickStartsColumnPlacingWhichEscLeavesForTheFieldMode)
{
    Editor.ActivateState(GetParam().FieldMode);
    // The first click in the field mode makes a field and pushes column placing as a child mode.
    P.Click(10, 10);
    ASSERT_EQ(Fields()->GetCount(), 1);
    EXPECT_EQ(Stack(), std::vector<ES>({GetParam().FieldMode, GetParam().ColumnMode}));
    P.Click(11.5, 10);
    // Only one click was made in column placing, so the field already held one column when it was
    // created. 1 + 1 gives 2.
    EXPECT_EQ(Columns(), 2);
    // The first Esc is taken by the column mode's handlers. The second is not, so WindowEsc ends
    // column placing.
    WindowEsc();
    EXPECT_EQ(Editor.GetActiveState(), GetParam().ColumnMode) << "the first Esc lets go of the new column";
    WindowEsc();
    EXPECT_EQ(Stack(), std::vector<ES>{GetParam().FieldMode});
    P.Click(30, 30);
    EXPECT_EQ(Fields()->GetCount(), 2) << "the field mode makes the next field";
}

TEST_P(IrregularModes, ColumnPlacingStartsOnlyOnASelectedIrregularFieldAndEndsATransform)
{
    // A regular field is selected first. Neither a double click nor a direct child activation may
    // start column placing on it.
    TRef<IJetField> regular = Fields()->CreateRegularField();
    Mngr().SelectObject(regular->GetID(), GetParam().Kind);
    ASSERT_EQ(Selections(), 1);
    P.Pipe->DoubleClick();
    Editor.ActivateChildState(GetParam().ColumnMode);
    EXPECT_EQ(Stack(), std::vector<ES>{ES::esNavigator}) << "a regular field";

    TRef<IJetFieldIrregular> irregular = QueryRef<IJetFieldIrregular>(Fields()->CreateIrregularField());
    // One column at (10,10) makes the field a valid target for column placing.
    irregular->GetColumns()->AddNew(10, 10);
    Mngr().SelectObject(irregular->GetID(), GetParam().Kind);
    Editor.ActivateChildState(ES::esObjectsTranslate);
    ASSERT_EQ(Stack(), std::vector<ES>({ES::esNavigator, ES::esObjectsTranslate}));
    // Starting column placing replaces the running transform instead of stacking on top of it.
    Editor.ActivateChildState(GetParam().ColumnMode);
    EXPECT_EQ(Stack(), std::vector<ES>({ES::esNavigator, GetParam().ColumnMode})) << "the transform gives way";
    Editor.DeActivateCurrentState();
    // The irregular field is still selected after the mode ends, so the double click alone
    // restarts it.
    P.Pipe->DoubleClick();
    EXPECT_EQ(Stack(), std::vector<ES>({ES::esNavigator, GetParam().ColumnMode})) << "a double click starts it too";
}

// Both kinds share the test bodies. The Name fields "Jet" and "Pile" become the test suffixes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, IrregularModes,
    testing::Values(TIrregularMode{"Jet", ES::esIrregJetFields, ES::esIrregJetFieldPileEdit, TObjectType::otJetField,
                                   [](IModel& m) { return m.GetJetFields(); }},
                    TIrregularMode{"Pile", ES::esIrregPileFields, ES::esIrregPileFieldPileEdit,
                                   TObjectType::otPileField, [](IModel& m) { return m.GetPileFields(); }}),
    [](const testing::TestParamInfo<TIrregularMode>& info) { return info.param.Name; });

TEST_F(DrawingModes, TheSectionCreatorSwitchesTheSoilSectionSystemOnAndLeavesItOn)
{
    Editor.ActivateState(ES::esSoilSectionCreator);
    // Started twice, yet only one subsystem entry, 1, is recorded. It stays after the switch back
    // to the navigator.
    Editor.ActivateState(ES::esSoilSectionCreator);
    EXPECT_EQ(P.App->Subsystems, std::vector<int>{1});
    Editor.ActivateState(ES::esNavigator);
    EXPECT_EQ(P.App->Subsystems, std::vector<int>{1});
}

} // namespace
