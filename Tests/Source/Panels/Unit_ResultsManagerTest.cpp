// The results manager's life: switching the display on and off, the chosen
// field kinds, the buttons, the side panel's bus and the field scene under
// the plan, on a small model calculated by the core library.
#include "Source/Panels/Unit_ResultsManager.h"

#include "Tests/Painters/RecordingPainters.h"
#include "Tests/Source/Panels/ResultsDisplayTestSupport.h"

#include "Source/Editor/Unit_InfroStructPack.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace ResultsDisplayTest;

namespace {

// Tests the results manager on a small model that the core library calculates once per suite. Each
// test wires a fresh manager, through the pack, to a recording supplier and editor, the project
// and scene containers, and a recording bus subscriber. All of them append to FLog in call order,
// so a test checks the exact sequence of effects. The lifecycle table runs each case's Act, then
// compares the log, the plate field type and the active flag. Separate tests cover where the field
// scene sits under the plan, switching fields, a rebuild after a new calculation, and the enum
// conversions by ordinal.
class ResultsManagerTest : public testing::Test
{
protected:
    // Every test shares this project, so the calculation runs only once. An ASSERT inside a static
    // void function returns only from this function, which is why SetUp checks Calculated again.
    static void SetUpTestSuite()
    {
        Calculated = LoadedProject();
        ASSERT_TRUE(Calculated);
        BuildSmallModel(Calculated.get());
        Calculate(Calculated.get());
    }
    // Releases the shared project after the suite's last test.
    static void TearDownTestSuite() { Calculated = nullptr; }

    void SetUp() override
    {
        // A failed suite setup leaves Calculated null; stopping here keeps every test from running
        // against no project.
        ASSERT_TRUE(Calculated);
        FProjectContainer.SetProject(Calculated);
        FPlan = MakeCounted<TPlanRoot>();
        // Each test gets a fresh plan root as the main scene, so child counts start at zero.
        FScenes.SetScene(TRef<IPlateScene>(FPlan.get()));
        FPack.SetVisioSupplier(&FSupplier);
        FPack.SetModelEditor(&FEditor);
        FPack.SetProjectContainer(&FProjectContainer);
        FPack.SetMainSceneContainer(&FScenes);
        // The pack is filled before the manager is made from it. The bus recorder comes after the
        // manager because it subscribes to the manager's communicator.
        FManager = std::make_unique<TResultsManager>(&FPack);
        FBus = std::make_unique<TRecordingBusSubscriber>(FLog, FManager->Communicator());
        // Logs "Changed" with the sender's current plate type, interleaved with the button lines,
        // so tests see where the notification falls.
        FManager->SetOnFieldTypeChanged([this](TResultsManagerBase* sender) {
            FLog << QStringLiteral("Changed ") + TypeText(sender->GetFieldDataType());
        });
        // Drops whatever the wiring logged, so every expected log starts with the test's own
        // actions.
        FLog.clear();
    }

    static inline TRef<ITaluvoProject> Calculated;

public:
    // Public so the table's lambdas, which take the fixture by reference, can reach the members.
    // FLog is declared first because the supplier and editor are built with a reference to it, and
    // members initialize in declaration order.
    QStringList FLog;
    TRecordingVisioSupplier FSupplier{FLog};
    TRecordingModelEditor FEditor{FLog};
    TProjectContainer FProjectContainer;
    TSceneContainer FScenes;
    TRef<TPlanRoot> FPlan;
    // Holds pointers to the members above it. Reverse destruction order takes down the bus
    // recorder and the manager first.
    TInfroStructPack FPack;
    std::unique_ptr<TResultsManager> FManager;
    std::unique_ptr<TRecordingBusSubscriber> FBus;
};

// ------------------------------------------------------------ the lifecycle table

struct TLifecycleCase
{
    // Also becomes the test name through the instantiation's name generator.
    const char* Name;
    // Prepares, clears the log, then does what is observed.
    std::function<void(ResultsManagerTest&)> Act;
    // Not checked when unset.
    std::optional<QStringList> ExpectedLog;
    // Unlike the log, the type and the active flag are checked in every case.
    TFieldDataType ExpectedType;
    bool ExpectedActive;
};

// Joins the fixture to the parameter interface, so every table case runs with the shared
// calculated project.
class ResultsManagerLifecycle : public ResultsManagerTest, public testing::WithParamInterface<TLifecycleCase>
{
};

TEST_P(ResultsManagerLifecycle, Case)
{
    const TLifecycleCase& c = GetParam();
    c.Act(*this);
    if (c.ExpectedLog) {
        // On a mismatch the whole log is printed on one line, separated by " | ".
        EXPECT_EQ(FLog, *c.ExpectedLog) << FLog.join(u" | ").toStdString();
    }
    EXPECT_EQ(FManager->GetFieldDataType(), c.ExpectedType);
    EXPECT_EQ(FManager->GetActive(), c.ExpectedActive);
}

// What an activation that finds no chosen type does after the bus's
// announcement: the panel set, the settlement field with its button and
// event, the buttons of both current types.
QStringList ActivationLog(const QString& announcement)
{
    // The announcement comes first. Then panel set 5 is activated, the button of the previous type
    // dt0 is released, settlement's dt3 is pressed and announced, and the buttons of the plate and
    // pile types are pressed again.
    return {announcement,
            QStringLiteral("ActivateSet 5"),
            QStringLiteral("Button dt0 off"),
            QStringLiteral("Button dt3 on"),
            QStringLiteral("Changed dt3"),
            QStringLiteral("Button dt3 on"),
            QStringLiteral("Button pfdt0 on")};
}

// Cases that clear the log inside Act check only the output of their last call.
const TLifecycleCase LifecycleCases[] = {
    {"ActivateWhenActiveDoesNothing",
     [](ResultsManagerTest& t) {
         t.FManager->Activate();
         t.FLog.clear();
         // A second Activate on an active manager must log nothing and keep settlement.
         t.FManager->Activate();
     },
     QStringList{}, TFieldDataType::dtSettlement, true},
    {"DeActivateWhenInactiveDoesNothing", [](ResultsManagerTest& t) { t.FManager->DeActivate(); }, QStringList{},
     TFieldDataType::dtUnknown, false},
    {"TypeSetWhileInactiveIsIgnored",
     [](ResultsManagerTest& t) {
         // Both setters are ignored while inactive. The pile type is checked here because the
         // table checks only the plate type.
         t.FManager->SetFieldDataType(TFieldDataType::dtMx);
         t.FManager->SetPileFieldDataType(TPileFieldDataType::pfdtForce);
         EXPECT_EQ(t.FManager->GetPileFieldDataType(), TPileFieldDataType::pfdtUnknown);
     },
     QStringList{}, TFieldDataType::dtUnknown, false},
    {"FirstActivationShowsTheSettlement", [](ResultsManagerTest& t) { t.FManager->Activate(); },
     ActivationLog(QStringLiteral("HideGUI")), TFieldDataType::dtSettlement, true},
    {"ReportAbilityWhileInactiveIsAnnouncedAtOnceAndAgainAtActivate",
     [](ResultsManagerTest& t) {
         // ShowGUI appears twice: once at the call, and once replacing HideGUI as activation's
         // announcement.
         t.FManager->SetResReportDisplayAbility(true);
         t.FManager->Activate();
     },
     QStringList{QStringLiteral("ShowGUI")} + ActivationLog(QStringLiteral("ShowGUI")), TFieldDataType::dtSettlement,
     true},
    {"ChosenTypeReleasesTheOldButtonAndPressesTheNew",
     [](ResultsManagerTest& t) {
         t.FManager->Activate();
         t.FLog.clear();
         // Going from settlement to dtMx releases dt3, presses dt14 and logs exactly one Changed.
         t.FManager->SetFieldDataType(TFieldDataType::dtMx);
     },
     QStringList{QStringLiteral("Button dt3 off"), QStringLiteral("Button dt14 on"), QStringLiteral("Changed dt14")},
     TFieldDataType::dtMx, true},
    {"DeActivateForgetsTheTypesAndLeavesTheDiagramsState",
     [](ResultsManagerTest& t) {
         t.FManager->Activate();
         t.FManager->SetFieldDataType(TFieldDataType::dtMx);
         t.FLog.clear();
         // The expected log shows the shown buttons being released, then both types reset to
         // unknown while still active, and only then panel set 5 and state 8 being deactivated.
         t.FManager->DeActivate();
     },
     QStringList{QStringLiteral("Button dt14 off"), QStringLiteral("Button pfdt0 off"),
                 // Initialize, still active: both types set to unknown.
                 QStringLiteral("Button dt0 off"), QStringLiteral("Button dt0 on"), QStringLiteral("Changed dt0"),
                 QStringLiteral("Button pfdt0 off"), QStringLiteral("Button pfdt0 on"), QStringLiteral("Changed dt0"),
                 QStringLiteral("DeActivateSet 5"), QStringLiteral("DeActivateState 8")},
     TFieldDataType::dtUnknown, false},
    {"DeActivateThenActivateShowsTheSettlementAgain",
     [](ResultsManagerTest& t) {
         t.FManager->Activate();
         t.FManager->SetFieldDataType(TFieldDataType::dtMx);
         t.FManager->DeActivate();
         t.FLog.clear();
         // Deactivation forgot dtMx, so reactivation falls back to settlement and logs exactly
         // like a first activation.
         t.FManager->Activate();
     },
     ActivationLog(QStringLiteral("HideGUI")), TFieldDataType::dtSettlement, true},
    {"RefreshKeepsTheChosenType",
     [](ResultsManagerTest& t) {
         t.FManager->Activate();
         t.FManager->SetFieldDataType(TFieldDataType::dtMx);
         t.FLog.clear();
         // Refresh re-sets both types and keeps dtMx. Changed is logged once per type, and both
         // lines carry the plate type dt14.
         t.FManager->Refresh();
     },
     QStringList{QStringLiteral("Button dt0 off"), QStringLiteral("Button dt14 on"), QStringLiteral("Changed dt14"),
                 QStringLiteral("Button pfdt0 off"), QStringLiteral("Button pfdt0 on"), QStringLiteral("Changed dt14")},
     TFieldDataType::dtMx, true},
    {"RefreshWhileInactiveDoesNothing", [](ResultsManagerTest& t) { t.FManager->Refresh(); }, QStringList{},
     TFieldDataType::dtUnknown, false},
    {"RefreshActivityWithValidResultsSwitchesOn", [](ResultsManagerTest& t) { t.FManager->RefreshActivity(); },
     ActivationLog(QStringLiteral("HideGUI")), TFieldDataType::dtSettlement, true},
    {"RefreshActivityWithoutValidResultsSwitchesOff",
     [](ResultsManagerTest& t) {
         // Swaps in a project that is built but not calculated. The log is left unchecked; only
         // the final unknown type and the inactive state count.
         t.FManager->Activate();
         TRef<ITaluvoProject> uncalculated = LoadedProject();
         BuildSmallModel(uncalculated.get());
         t.FProjectContainer.SetProject(uncalculated);
         t.FManager->RefreshActivity();
     },
     std::nullopt, TFieldDataType::dtUnknown, false},
};

// The generator returns each case's Name, so names must be unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(Manager, ResultsManagerLifecycle, testing::ValuesIn(LifecycleCases),
                         [](const testing::TestParamInfo<TLifecycleCase>& info) { return info.param.Name; });

// ------------------------------------------------------------ the field scene

// Made once, hung under the plan at the first activation and only
// deactivated while the display is off; an active manager that is destroyed
// switches off first and takes its scene off the plan.
TEST_F(ResultsManagerTest, FieldSceneIsMadeOnceAndLeavesThePlanWithTheManager)
{
    // No scene exists before the first activation.
    EXPECT_EQ(FManager->FieldScene(), nullptr);
    FManager->Activate();
    IPlateScene* scene = FManager->FieldScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(FPlan->GetChildrenCount(), 1);
    EXPECT_EQ(FPlan->GetChild(0), scene);
    EXPECT_TRUE(scene->GetActive());
    // Deactivation keeps the scene and only makes it inactive.
    FManager->DeActivate();
    EXPECT_FALSE(scene->GetActive());
    FManager->Activate();
    // The same pointer and still one child: the scene was neither made again nor hung twice.
    EXPECT_EQ(FManager->FieldScene(), scene);
    EXPECT_EQ(FPlan->GetChildrenCount(), 1);

    FLog.clear();
    // Destroying an active manager logs the deactivation of set 5 and state 8 and takes the scene
    // off the plan.
    FManager.reset();
    EXPECT_TRUE(FLog.contains(QStringLiteral("DeActivateSet 5")));
    EXPECT_TRUE(FLog.contains(QStringLiteral("DeActivateState 8")));
    EXPECT_EQ(FPlan->GetChildrenCount(), 0);
}

// Without a plan scene (its library missing) the display switches on
// without drawing; the first Refresh that finds a plan scene hangs the field
// under it.
TEST_F(ResultsManagerTest, WithoutPlanSceneActivateSwitchesOnAndDrawsOnceThereIsOne)
{
    // With no plan scene, Activate still sets the active flag and the settlement type.
    FScenes.SetScene(nullptr);
    FManager->Activate();
    EXPECT_TRUE(FManager->GetActive());
    EXPECT_EQ(FManager->GetFieldDataType(), TFieldDataType::dtSettlement);

    FScenes.SetScene(TRef<IPlateScene>(FPlan.get()));
    // This Refresh is the first to find a plan scene, so it hangs the field under the plan.
    FManager->Refresh();
    ASSERT_EQ(FPlan->GetChildrenCount(), 1);
    auto painter = MakeCounted<TRecordingTaluvoPainter>();
    // Painting the 2D fields layer must reach the field's triangles with non-empty numbers.
    FPlan->PaintTo(painter.get(), TSceneLayerType::slt2DFields);
    ASSERT_GE(painter->Count(QStringLiteral("DrawTriangles")), 1);
    EXPECT_FALSE(painter->CallsNamed(QStringLiteral("DrawTriangles")).front().Numbers.empty());
}

// ------------------------------------------------------------ switching fields

// Settlement, soil pressure, settlement: two data sets; each change releases
// the old button, presses the new one and tells the main window.
TEST_F(ResultsManagerTest, SwitchingFieldsBuildsEachOnceAndMovesTheButtons)
{
    FManager->Activate();
    FLog.clear();
    FManager->SetFieldDataType(TFieldDataType::dtSzp);
    FManager->SetFieldDataType(TFieldDataType::dtSettlement);
    EXPECT_EQ(FLog, (QStringList{QStringLiteral("Button dt3 off"), QStringLiteral("Button dt9 on"),
                                 QStringLiteral("Changed dt9"), QStringLiteral("Button dt9 off"),
                                 QStringLiteral("Button dt3 on"), QStringLiteral("Changed dt3")}));
    // Switching back to settlement reuses its data set, so only two exist.
    EXPECT_EQ(FManager->ResFieldSceneSettings()->Field2DDataManager()->GetCount(), 2);
    TRef<IField2DDataSummary> summary = FManager->GetCurrDataSummary();
    ASSERT_TRUE(summary);
    // The shown maximum is the plate summary's settlement maximum scaled by 100; for example,
    // 0.012 becomes 1.2.
    EXPECT_NEAR(summary->GetMaximum(),
                Calculated->GetResults()->GetInfo()->GetPlateSummary(0, -1)->GetSettlementMax() * 100, 1e-9);
    // Compared by pointer: the manager hands out field settings entry 3 itself, not a copy.
    EXPECT_EQ(FManager->GetCurrFieldSettings().get(),
              Calculated->GetSettings()->GetFields()->GetOneFieldSettings(3).get());

    // Pressing the shown type's button again sets the unknown type: no field.
    FManager->SetFieldDataType(TFieldDataType::dtUnknown);
    EXPECT_EQ(FManager->GetFieldDataType(), TFieldDataType::dtUnknown);
    EXPECT_FALSE(FManager->GetCurrFieldSettings());
    EXPECT_FALSE(FManager->GetCurrDataSummary());
}

// After a second calculation with a larger pressure the editor's refresh
// shows the settlement built from the new results.
TEST_F(ResultsManagerTest, RefreshActivityAfterANewCalculationShowsTheNewSettlement)
{
    // Uses its own project, so the doubled load never touches the shared Calculated.
    TRef<ITaluvoProject> project = LoadedProject();
    BuildSmallModel(project.get());
    Calculate(project.get());
    FProjectContainer.SetProject(project);
    FManager->RefreshActivity();
    const double before = FManager->GetCurrDataSummary()->GetMaximum();

    TRef<IPlatePressureList> pressures = project->GetModel()->GetLoads()->GetPlatePressures();
    pressures->GetItem(0)->SetValue(2 * Pressure);
    // Changing the load invalidates the results, so this refresh must switch the display off.
    FManager->RefreshActivity();
    EXPECT_FALSE(FManager->GetActive()) << "the change made the results invalid";
    Calculate(project.get());
    // After the recalculation the display switches on again with settlement.
    FManager->RefreshActivity();
    ASSERT_TRUE(FManager->GetActive());
    ASSERT_EQ(FManager->GetFieldDataType(), TFieldDataType::dtSettlement);

    TRef<IField2DData> data = FManager->ResFieldSceneSettings()->Field2DDataManager()->GetSourceDatas()->GetItem(0);
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t count = 0;
    // Each triangle has three node values, so the loop runs to 3 * count and compares each stored
    // value exactly with the new results.
    ASSERT_TRUE(project->GetResults()->GetInfo()->GetIterations()->GetNodeField(-1, 2, points, values, count));
    ASSERT_EQ(data->GetTriangleCount(), count);
    for (int32_t i = 0; i < 3 * count; ++i)
        ASSERT_EQ(data->GetValue(i), values[i]) << i;
    // With double the pressure the maximum must exceed 1.5 times the old one; for example, 2
    // before means more than 3 after.
    EXPECT_GT(FManager->GetCurrDataSummary()->GetMaximum(), 1.5 * before);
}

// ------------------------------------------------------------ conversions

struct TConversionCase
{
    // The raw ordinal that is cast into each of the four enums.
    int Ordinal;
    int Plate; // the scene-side ordinal
    int Pile;
};

class ResultsManagerConversion : public testing::TestWithParam<TConversionCase>
{
};

TEST_P(ResultsManagerConversion, ByOrdinalAndUnknownOutOfRange)
{
    const TConversionCase& c = GetParam();
    // Narrowed to uint8_t first, so 255 passes through unchanged.
    const auto ordinal = static_cast<uint8_t>(c.Ordinal);
    // Both directions must give the same ordinal. Per the cases, plate kinds keep 0 through 31 and
    // map 32 and above to 0, while pile kinds keep 0 through 3 and map 4 and above to 0.
    EXPECT_EQ(static_cast<int>(ToResFieldDataType(static_cast<TFieldDataType>(ordinal))), c.Plate);
    EXPECT_EQ(static_cast<int>(ToFieldDataType(static_cast<TResFieldDataType>(ordinal))), c.Plate);
    EXPECT_EQ(static_cast<int>(ToResPileFieldDataType(static_cast<TPileFieldDataType>(ordinal))), c.Pile);
    EXPECT_EQ(static_cast<int>(ToPileFieldDataType(static_cast<TResPileFieldDataType>(ordinal))), c.Pile);
}

INSTANTIATE_TEST_SUITE_P(Manager, ResultsManagerConversion,
                         testing::Values(TConversionCase{0, 0, 0}, TConversionCase{1, 1, 1}, TConversionCase{3, 3, 3},
                                         TConversionCase{4, 4, 0}, TConversionCase{31, 31, 0},
                                         TConversionCase{32, 0, 0}, TConversionCase{255, 0, 0}),
                         [](const testing::TestParamInfo<TConversionCase>& info) {
                             // Names each case by its ordinal, for example "Ordinal32".
                             return "Ordinal" + std::to_string(info.param.Ordinal);
                         });

} // namespace
