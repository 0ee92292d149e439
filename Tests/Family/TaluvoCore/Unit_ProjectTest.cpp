// The calculation core as the program binds it: libTaluvoCore.so loaded from
// the program folder through the registry.
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"
#include "Source/App/Unit_DllLoader.h"
#include "Tests/Family/TaluvoCore/CalculationTestModel.h"
#include "Tests/Family/TaluvoCore/CoreTestDoubles.h"

#include <gtest/gtest.h>

namespace {

// Tests the project object of the calculation core, created by name through the DLL loader's
// factory and used only through its interfaces. The fixture points the loader at the build's
// binary folder, makes one project per test, and releases it before freeing the loader. The tests
// cover a new project's state, the independence of two projects, folder and file-name handling,
// delegate notices around undo and redo, a failed save, and a full plate calculation read back
// through the results interfaces.
class ProjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the first factory call, since that call goes through the loader to find the
        // library.
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        FProject = CreateProject();
        ASSERT_TRUE(FProject);
    }
    // Every object the library made goes before the library is unloaded.
    void TearDown() override
    {
        FProject = nullptr;
        TDllLoader::FreeInstance();
    }

    static TRef<ITaluvoProject> CreateProject()
    {
        TRef<ITaluvoProject> project;
        // If the factory gives no project, the pointer stays empty and the assertion in SetUp
        // stops the test.
        CallFactory<TCreateProject>("TaluvoCore", "CreateProject", OutParam(project));
        return project;
    }

    TRef<ITaluvoProject> FProject;
};

TEST_F(ProjectTest, NewProjectIsEmptyUnnamedAndUnmodified)
{
    EXPECT_FALSE(FProject->IsModified());
    EXPECT_FALSE(FProject->HasFileName());
    EXPECT_EQ(FProject->GetFileDir(), QString());
    EXPECT_FALSE(FProject->GetIsBusy());
    TRef<IResults> results = FProject->GetResults();
    ASSERT_TRUE(results);
    EXPECT_FALSE(results->IsValid());
    EXPECT_EQ(results->GetStatus(), 0);
    EXPECT_EQ(results->GetSchemeCheck()->GetErrorCount(), 0);
    // Undo recording is already on for a project nobody has touched.
    EXPECT_TRUE(FProject->GetUndoManager()->GetIsActive());
    EXPECT_TRUE(FProject->GetSettings());
    EXPECT_TRUE(Supports<IKorvaneProject>(FProject));
}

TEST_F(ProjectTest, EachCallMakesAnIndependentProject)
{
    TRef<ITaluvoProject> second = CreateProject();
    ASSERT_TRUE(second);
    // Raising the second project's count to 500 leaves the first one at 100 and unmodified, so
    // projects share no settings or modified state.
    second->GetSettings()->GetMesh()->SetApproxCount(500);
    EXPECT_EQ(FProject->GetSettings()->GetMesh()->GetApproxCount(), 100);
    EXPECT_TRUE(second->IsModified());
    EXPECT_FALSE(FProject->IsModified());
}

TEST_F(ProjectTest, WorkingFolderComesBackWithATrailingSeparator)
{
    // The returned folder gains a trailing slash, and a path that already ends in one keeps it
    // without doubling it.
    FProject->SetTempDir(QStringLiteral("/tmp/Brenvik/Taluvo/Temp123"));
    EXPECT_EQ(FProject->GetTempDir(), QStringLiteral("/tmp/Brenvik/Taluvo/Temp123/"));
    FProject->SetTempDir(QStringLiteral("/tmp/x/"));
    EXPECT_EQ(FProject->GetTempDir(), QStringLiteral("/tmp/x/"));
}

TEST_F(ProjectTest, FileNameGivesItsParts)
{
    // A non-ASCII path checks that names survive the library boundary; unlike the working folder,
    // the directory comes back without a trailing separator.
    FProject->SetFileName(QStringLiteral("/home/user/Проекты/Дом.tlux"));
    EXPECT_TRUE(FProject->HasFileName());
    EXPECT_EQ(FProject->GetShortFileName(), QStringLiteral("Дом.tlux"));
    EXPECT_EQ(FProject->GetFileDir(), QStringLiteral("/home/user/Проекты"));
}

// The delegate is told across the library boundary, and a detached project
// tells nobody.
TEST_F(ProjectTest, DelegateHearsChangesAndHistoryUntilDetached)
{
    auto delegate = MakeCounted<TRecordingDelegate>();
    FProject->SetApplicationDelegate(delegate);
    FProject->GetSettings()->GetPlate()->SetPlateType(TPlateType::ptFlexible);
    // One settings change yields a history notice first, then a change notice.
    EXPECT_EQ(delegate->Log, QStringList({"history", "changed"}));
    FProject->GetUndoManager()->Undo();
    EXPECT_EQ(FProject->GetSettings()->GetPlate()->GetPlateType(), TPlateType::ptRigid);
    // Undo added "changed" then "undo"; after detaching, the redo adds nothing to the log.
    FProject->SetApplicationDelegate(nullptr);
    FProject->GetUndoManager()->Redo();
    EXPECT_EQ(delegate->Log, QStringList({"history", "changed", "changed", "undo"}));
}

TEST_F(ProjectTest, SaveToAMissingFolderFailsAndKeepsTheProjectModified)
{
    // The change marks the project modified, so the check after the failed save shows that the
    // flag is kept.
    FProject->GetSettings()->GetMesh()->SetApproxCount(120);
    EXPECT_FALSE(FProject->SaveToFile(QStringLiteral("/nonexistent/dir/p.tlux")));
    EXPECT_TRUE(FProject->IsModified());
}

// The calculation as the program runs it: job from the project, results
// read through the library's interfaces.
TEST_F(ProjectTest, FlexibleRaftIsCalculatedThroughTheLibrary)
{
    TCalculationTestModel model(FProject);
    TRef<ISoil> loam = model.AddSoil(15e6, 19e3);
    model.AddBorehole(0, 0, 100, {{loam, 20}});
    // The plate spans 12 by 8 from the origin, so the point (6, 4) asked for below is its centre.
    model.AddPlate(0, 0, 12, 8, 98.5, 150e3);
    model.Calculate();
    TRef<IResults> results = FProject->GetResults();
    ASSERT_TRUE(results->IsValid()) << results->GetInfo()->GetReportText().toStdString();
    EXPECT_EQ(results->GetStatus(), 1);

    // The -1 starting values show whether the lookup wrote the outputs.
    int32_t area = -1, plate = -1, node = -1;
    TRef<IResultsSoilNode> soilNode;
    double x = 0, y = 0, value = 0;
    ASSERT_TRUE(results->GetInfo()->FindNodeAtPoint(area, plate, 6, 4, node, soilNode, x, y, value));
    EXPECT_EQ(plate, 0);
    ASSERT_TRUE(Supports<ILayerwiseSummationNode>(soilNode));
    // The node found at the point reports the same settlement as the lookup's value.
    EXPECT_EQ(QueryRef<ILayerwiseSummationNode>(soilNode)->GetSettlement(), value);
    TRef<IPlateSummary> summary = results->GetInfo()->GetPlateSummary(0, -1);
    ASSERT_TRUE(summary);
    EXPECT_GE(summary->GetSettlementMax(), value);
    // The centre value must lie within the plate's range, above the minimum.
    EXPECT_LT(summary->GetSettlementMin(), value) << "the corners settle less than the centre";
}

} // namespace
