// The settings groups of a project: the defaults the dialogs offer, which
// groups are part of the undoable project and which only steer the display.
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/TaluvoCore/Unit_Project.h"
#include "Tests/Family/TaluvoCore/CoreTestDoubles.h"

#include "Common/Base/SysUtils.h"
#include "Common/Graphics/Field2D/External.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FProject = MakeCounted<TTaluvoProject>();
        FSettings = FProject->GetSettings();
        FUndo = FProject->GetUndoManager();
    }

    TRef<TTaluvoProject> FProject;
    TRef<ISettings> FSettings;
    TRef<IUndoManager> FUndo;
};

// The values of the calculation settings dialog's "По умолчанию".
TEST_F(SettingsTest, NewProjectHasTheDialogDefaults)
{
    EXPECT_EQ(FSettings->GetMesh()->GetApproxCount(), 100);
    EXPECT_EQ(FSettings->GetPlate()->GetPlateType(), TPlateType::ptRigid);
    EXPECT_DOUBLE_EQ(FSettings->GetCalc()->GetNormEps(), 0.0002);
    EXPECT_FALSE(FSettings->GetCalc()->GetIsOneHcForPlate());
    EXPECT_FALSE(FSettings->GetCalc()->GetIsForbiddenSgSpGap());
    EXPECT_EQ(FSettings->GetCalc()->GetPileStiffnessMethod(), TPileStiffnessMethod::psmNode);
    EXPECT_DOUBLE_EQ(FSettings->GetSoil()->GetLayerParams()->GetDh(), 0.2);
    EXPECT_EQ(FSettings->GetModel()->GetJetCalcMethod(), TJetCalcMethod::jcmMGSU);
    EXPECT_EQ(FSettings->GetModel()->GetPileCalcMethod(), TPileCalcMethod::pcmPile);
    EXPECT_EQ(FSettings->GetSoil()->GetLayerwiseSummationMethod(), TLayerwiseSummationMethod::lsmSP_22_13330_2011);
    EXPECT_FALSE(FSettings->GetDebug()->GetIsSkipSchemeCheck());
    EXPECT_EQ(FSettings->GetDebug()->GetCurrIterIndex(), -1);
    EXPECT_EQ(FSettings->GetDebug()->GetAlphaBlend(), 255);
}

TEST_F(SettingsTest, CalculationSettingsAreUndoableChangesOfTheProject)
{
    TRef<ISettingsMesh> mesh = FSettings->GetMesh();
    mesh->SetApproxCount(250);
    EXPECT_TRUE(FProject->IsModified());
    FSettings->GetSoil()->GetLayerParams()->SetDh(std::nan(""));
    FUndo->Undo();
    EXPECT_DOUBLE_EQ(FSettings->GetSoil()->GetLayerParams()->GetDh(), 0.2) << "NaN over a number is a change";
    FUndo->Undo();
    EXPECT_EQ(mesh->GetApproxCount(), 100);
    FUndo->Redo();
    EXPECT_EQ(mesh->GetApproxCount(), 250);
}

// The tolerances are settlement differences in metres whatever the
// convergence condition: every condition's defaults are the new project's,
// set in one step.
TEST_F(SettingsTest, DefaultConvergenceParametersAreMetresInOneStep)
{
    TRef<ISettingsCalc> calc = FSettings->GetCalc();
    for (int32_t type = 0; type <= static_cast<int32_t>(TCalcNormType::cntDiffSAbsUnbalanced); ++type) {
        calc->SetNormEps(0.05);
        calc->SetNormEpsForAM(0.05);
        calc->SetDefaultNormParams(static_cast<TCalcNormType>(type));
        EXPECT_DOUBLE_EQ(calc->GetNormEps(), 0.0002) << type;
        EXPECT_DOUBLE_EQ(calc->GetNormEpsForAM(), 0.0002) << type;
    }
    FUndo->Undo();
    EXPECT_DOUBLE_EQ(calc->GetNormEps(), 0.05);
    EXPECT_DOUBLE_EQ(calc->GetNormEpsForAM(), 0.05);
}

// Field and debug settings are written while results are shown and by
// report jobs: they neither mark the project nor enter the history.
TEST_F(SettingsTest, DisplaySettingsStayOutOfTheProjectHistory)
{
    auto delegate = MakeCounted<TRecordingDelegate>();
    FProject->SetApplicationDelegate(delegate);
    FSettings->GetDebug()->SetCurrAreaIndex(3);
    FSettings->GetDebug()->SetAlphaBlend(44);
    FSettings->GetFields()->SetViewZ(-2.5);
    FSettings->GetFields()->SetOneFieldSettingsCount(35);
    EXPECT_EQ(FSettings->GetDebug()->GetCurrAreaIndex(), 3);
    EXPECT_EQ(FSettings->GetDebug()->GetAlphaBlend(), 44);
    EXPECT_FALSE(FProject->IsModified());
    EXPECT_FALSE(FUndo->CanUndo());
    EXPECT_TRUE(delegate->Log.isEmpty());
}

TEST_F(SettingsTest, PerFieldSettingsGrowAndKeepWhatTheyAreGiven)
{
    TRef<ISettingsFields> fields = FSettings->GetFields();
    EXPECT_EQ(fields->GetOneFieldSettingsCount(), 0);
    EXPECT_THROW(fields->GetOneFieldSettings(0), EArgumentOutOfRangeException);
    fields->SetOneFieldSettingsCount(35);
    TRef<IOneField2DSettings> last = fields->GetOneFieldSettings(34);
    EXPECT_TRUE(std::isnan(last->GetMinimum()));
    EXPECT_FALSE(last->GetIsUseMinimum());
    last->SetDigitCountFunc([](double, void*) { return 3; });
    fields->SetOneFieldSettingsCount(35);
    EXPECT_EQ(fields->GetOneFieldSettings(34)->GetDigitCountFunc()(1.0, nullptr), 3)
        << "the settings keep the installed function alive";
    EXPECT_THROW(fields->GetOneFieldSettings(-1), EArgumentOutOfRangeException);
    ASSERT_TRUE(fields->GetField2DSettings());
    EXPECT_EQ(fields->GetField2DSettings()->GetCalculationType(), TF2DCalculationType::f2dctIsolines);
}

TEST_F(SettingsTest, LayerParametersAnswerTheSP22View)
{
    TRef<ISoilLayerParamsSP22> sp22 = QueryRef<ISoilLayerParamsSP22>(FSettings->GetSoil()->GetLayerParams());
    ASSERT_TRUE(sp22);
    EXPECT_DOUBLE_EQ(sp22->GetK(), 0.5);
    EXPECT_DOUBLE_EQ(sp22->GetEeiToEi(), 5.0);
    sp22->SetK(0.2);
    EXPECT_DOUBLE_EQ(FSettings->GetSoil()->GetLayerParams()->GetKCoef(), 0.2) << "one value, two views";
}

} // namespace
