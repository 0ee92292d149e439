// The application object over the real libraries of the program folder, on
// the editor's test window: the start-up choice of project, the commands
// that do nothing, the reactions to a new project, the shut-down that lets
// go of everything before the libraries are unloaded, and a program folder
// without the optional libraries.
#include "Tests/Source/App/AppRig.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Shell/Unit_BaseScene.h"

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

const QString CFileMissing = QStringLiteral("Файл с указанным именем отсутствует!");
const QString CFixture = QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/ProjectFiles/Model.tlux");

// Two copies of a project file in a folder of their own.
class TStartFiles
{
public:
    TStartFiles()
    {
        QFile::copy(CFixture, A());
        QFile::copy(CFixture, B());
    }
    QString A() const { return FFolder.filePath(QStringLiteral("A.tlux")); }
    QString B() const { return FFolder.filePath(QStringLiteral("B.tlux")); }
    QString Missing() const { return FFolder.filePath(QStringLiteral("Missing.tlux")); }

private:
    QTemporaryDir FFolder;
};

QStringList RecentNames(TApplicationRig& rig)
{
    TRef<IRecentProjectsList> list = rig.App->GetRecentProjectsList();
    QStringList names;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        names << list->GetRecentProjName(i);
    return names;
}

bool IsNewEmptyProject(ITaluvoProject* project)
{
    return project && !project->HasFileName() && !project->IsModified() &&
           project->GetModel()->GetPlates()->GetCount() == 0;
}

struct TStartCase
{
    const char* Name;
    // Leaves the recent list of the last run; the command line.
    std::function<QStringList(const TStartFiles&)> Prepare;
    // After Open; may be empty.
    std::function<void(TApplicationRig&)> Act;
    std::function<void(TApplicationRig&, const TStartFiles&)> Check;
};

class StartUpTest : public testing::TestWithParam<TStartCase>
{
};

TEST_P(StartUpTest, OpensTheRightProject)
{
    TApplicationRig rig;
    TStartFiles files;
    const QStringList arguments = GetParam().Prepare(files);
    rig.Start(arguments);
    ASSERT_TRUE(rig.Project());
    if (GetParam().Act)
        GetParam().Act(rig);
    GetParam().Check(rig, files);
    EXPECT_TRUE(rig.Window->isVisible()) << "the editor shows the main window";
}

INSTANTIATE_TEST_SUITE_P(
    PlateApplication, StartUpTest,
    testing::Values(TStartCase{"LoadLastWithAnEmptyListGivesANewProject",
                               [](const TStartFiles&) {
                                   WriteRecentList({}, true);
                                   return QStringList();
                               },
                               nullptr,
                               [](TApplicationRig& rig, const TStartFiles&) {
                                   EXPECT_TRUE(IsNewEmptyProject(rig.Project().get()));
                                   EXPECT_TRUE(rig.Messages().isEmpty());
                               }},
                    TStartCase{"LoadLastWithEveryFileGoneGivesANewProjectAndNoMessage",
                               [](const TStartFiles& files) {
                                   WriteRecentList({files.A(), files.B()}, true);
                                   QFile::remove(files.A());
                                   QFile::remove(files.B());
                                   return QStringList();
                               },
                               nullptr,
                               [](TApplicationRig& rig, const TStartFiles&) {
                                   EXPECT_TRUE(IsNewEmptyProject(rig.Project().get()));
                                   EXPECT_TRUE(rig.Messages().isEmpty());
                                   EXPECT_TRUE(RecentNames(rig).isEmpty());
                               }},
                    TStartCase{"LoadLastAndAnArgumentOpenBothTheArgumentFirstInTheList",
                               [](const TStartFiles& files) {
                                   WriteRecentList({files.A()}, true);
                                   return QStringList{files.B()};
                               },
                               nullptr,
                               [](TApplicationRig& rig, const TStartFiles& files) {
                                   EXPECT_EQ(rig.Project()->GetFileName(), files.B());
                                   EXPECT_EQ(RecentNames(rig), (QStringList{files.B(), files.A()}));
                                   EXPECT_TRUE(rig.Messages().isEmpty());
                               }},
                    TStartCase{"WithoutLoadLastTheListIsNotOpened",
                               [](const TStartFiles& files) {
                                   WriteRecentList({files.A()}, false);
                                   return QStringList();
                               },
                               nullptr,
                               [](TApplicationRig& rig, const TStartFiles&) {
                                   EXPECT_TRUE(IsNewEmptyProject(rig.Project().get()));
                               }},
                    TStartCase{"AMissingArgumentIsReportedAndTheLastProjectStays",
                               [](const TStartFiles& files) {
                                   WriteRecentList({files.A()}, true);
                                   return QStringList{files.Missing()};
                               },
                               nullptr,
                               [](TApplicationRig& rig, const TStartFiles& files) {
                                   EXPECT_EQ(rig.Messages(), QStringList{CFileMissing});
                                   EXPECT_EQ(rig.Project()->GetFileName(), files.A());
                                   EXPECT_FALSE(rig.Project()->IsModified());
                               }},
                    TStartCase{"OnlyTheFirstArgumentIsOpened",
                               [](const TStartFiles& files) {
                                   return QStringList{files.A(), files.B()};
                               },
                               nullptr,
                               [](TApplicationRig& rig, const TStartFiles& files) {
                                   EXPECT_EQ(rig.Project()->GetFileName(), files.A());
                                   EXPECT_EQ(RecentNames(rig), QStringList{files.A()});
                               }},
                    TStartCase{"UnknownCommandsJobsAndScenesDoNothing",
                               [](const TStartFiles& files) { return QStringList{files.A()}; },
                               [](TApplicationRig& rig) {
                                   rig.App->ExecAppCommand(0);
                                   rig.App->ExecAppCommand(8);
                                   rig.App->RunExecutor(0);
                                   rig.App->RunExecutor(4);
                                   EXPECT_FALSE(rig.App->CreateScene(2));
                                   EXPECT_FALSE(rig.App->CreatePainter(TPainterType::ptUnknownPainter));
                               },
                               [](TApplicationRig& rig, const TStartFiles& files) {
                                   EXPECT_EQ(rig.Project()->GetFileName(), files.A());
                                   EXPECT_FALSE(rig.Project()->IsModified());
                                   EXPECT_TRUE(rig.Messages().isEmpty());
                                   EXPECT_TRUE(rig.Dialogs.Requests.empty());
                                   EXPECT_TRUE(rig.Opened.isEmpty());
                               }},
                    TStartCase{"TestProjectLeavesANewEmptyProject",
                               [](const TStartFiles& files) { return QStringList{files.A()}; },
                               [](TApplicationRig& rig) { rig.App->TestProject(); },
                               [](TApplicationRig& rig, const TStartFiles&) {
                                   EXPECT_TRUE(IsNewEmptyProject(rig.Project().get()));
                                   EXPECT_TRUE(rig.Messages().isEmpty());
                               }}),
    [](const testing::TestParamInfo<TStartCase>& info) { return std::string(info.param.Name); });

// Every "Temp…" entry of the settings folder.
QStringList TempEntries(const QString& settingsDir)
{
    return QDir(settingsDir).entryList({QStringLiteral("Temp*")}, QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

TEST(PlateApplicationTest, ANewProjectIsShownFittedAndTakesTheWeightDisplayAsNoUndoStep)
{
    TApplicationRig rig;
    rig.Start();
    ASSERT_TRUE(rig.App->ModelSceneContainer()->GetScene()) << "the plan-scene library is in the program folder";
    // A new project of the core enters unit weights; the program shows
    // densities unless the user chose otherwise.
    ASSERT_EQ(rig.App->GetDataViewSettings()->GetWeightDataType(), TWeightDataType::wdtDencity);
    rig.App->GetProjectManager()->NewProject();

    const TRef<ITaluvoProject> project = rig.Project();
    EXPECT_EQ(project->GetSettings()->GetSoil()->GetDensityType(), TDensityType::dtDensity);
    EXPECT_FALSE(project->GetUndoManager()->CanUndo()) << "the weight display is no step of the user's";
    EXPECT_TRUE(project->GetUndoManager()->GetIsActive());
    EXPECT_FALSE(project->IsModified());
    auto* editor = dynamic_cast<TPlateEditor*>(rig.App->EditorModuleController()->Editor().get());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->InfroStructPack()->GetProjectContainer()->Project(), project) << "the editor took it";
}

TEST(PlateApplicationTest, TheHelpCommandReportsAMissingFileAsInformation)
{
    TApplicationRig rig;
    rig.Start();
    rig.App->ExecAppCommand(1);
    ASSERT_EQ(rig.Presenter->Requests.size(), 1u);
    EXPECT_EQ(rig.Presenter->Requests[0].Text, QStringLiteral("Файл справки не найден."));
    EXPECT_EQ(rig.Presenter->Requests[0].DlgType, TMsgDlgType::mtInformation);
    EXPECT_TRUE(rig.Opened.isEmpty()) << "a missing file is not handed to the desktop";
}

TEST(PlateApplicationTest, ClosingSavesTheSettingsLetsGoOfTheProjectAndLeavesNoTemporaryFolder)
{
    TApplicationRig rig;
    rig.Start();
    const QString settingsDir = rig.App->GetFullPathSettingsDir();
    rig.UndoWindow->Open(rig.App->ProjectContainer());
    rig.App->GetProjectManager()->NewProject();
    EXPECT_EQ(rig.UndoWindow->UndoManager(), rig.Project()->GetUndoManager()) << "the undo window follows";
    EXPECT_FALSE(TempEntries(settingsDir).isEmpty());

    rig.App->Close();
    EXPECT_FALSE(rig.App->ProjectContainer()->Project());
    EXPECT_FALSE(rig.UndoWindow->UndoManager()) << "the undo window let go before the libraries go";
    EXPECT_EQ(rig.ReleaseCount, 1);
    EXPECT_FALSE(rig.Window->isVisible());
    EXPECT_TRUE(QFile::exists(settingsDir + QStringLiteral("PlateAppSettings.ini")));
    rig.App = nullptr;
    EXPECT_TRUE(TempEntries(settingsDir).isEmpty());
    EXPECT_EQ(TDllLoader::GetInstance().LoadedCount(), 0) << "the registry was freed last";
    EXPECT_TRUE(rig.Messages().isEmpty()) << "an unmodified project closes without a question";
}

// A program folder with the core, the project files, the soil types and the
// model painter only: no plan scene, no section system, no reference book,
// no settlement painter.
TEST(PlateApplicationTest, WithoutTheOptionalLibrariesTheProgramRunsWithThoseFeaturesOff)
{
    QTemporaryDir folder;
    for (const char* name : {"TaluvoCore", "TaluvoSaverLoader", "Lithex", "TaluvoGraphics"}) {
        const QString file = QStringLiteral("lib%1.so").arg(QLatin1String(name));
        ASSERT_TRUE(QFile::link(QStringLiteral(TALUVO_BIN_DIR "/") + file, folder.filePath(file)));
    }
    TApplicationRig rig(folder.path());
    rig.Start({CFixture});
    EXPECT_FALSE(rig.App->ModelSceneContainer()->GetScene());
    EXPECT_EQ(rig.Project()->GetFileName(), CFixture);

    rig.App->GetProjectManager()->NewProject();
    EXPECT_TRUE(IsNewEmptyProject(rig.Project().get()));
    rig.App->ExecAppCommand(2);
    rig.App->ActivateSubsystem(1);
    EXPECT_FALSE(rig.App->SoilSecSystemController()->Active());
    EXPECT_FALSE(rig.App->CreatePainter(TPainterType::ptSetPainter));
    EXPECT_TRUE(rig.App->CreatePainter(TPainterType::ptPlatePainter));
    EXPECT_TRUE(rig.Messages().isEmpty()) << "a missing library shows no message";
    rig.Stop();
}

namespace {

// An editor that records the module events and raises when it is closed
// the first time.
class TRaisingEditor : public TInterfacedObject, public virtual IPlateEditor
{
    TALUVO_INTERFACES(TRaisingEditor, IPlateEditor)

public:
    QStringList Calls;
    QWidget Window;

    void ExecCommand(TEditorCommand command) override
    {
        if (command == TEditorCommand::ecClose && !std::exchange(FRaised, true))
            throw std::runtime_error("the editor refuses to close");
    }
    void ExModuleDeActivated(TModuleType module) override
    {
        Calls << QStringLiteral("ExModuleDeActivated %1").arg(static_cast<int>(module));
    }
    void SetMainWindowHandle(TWindowHandle) override {}
    void SetProject(TRef<ITaluvoProject>) override {}
    void SetApplication(TRef<IPlateApplication>) override {}
    void SetScene(TRef<IPlateScene>, uint8_t) override {}
    TRef<ICommandHandler> GetCommandPipe() override { return nullptr; }
    TRef<IPlateScene> GetModelScene() override { return nullptr; }
    void SetLithexLib(TRef<ILithexLib>) override {}
    TWindowHandle GetWNDHandle() override { return &Window; }
    TRef<IEditorSettings> GetEditorSettings() override { return nullptr; }
    void RefreshUndpoRedoStatus() override {}

private:
    bool FRaised = false;
};

} // namespace

TEST(PlateApplicationTest, TheEditorHearsOfEveryDeactivationAlsoOneThatRaised)
{
    TApplicationRig rig;
    TRef<TRaisingEditor> editor = MakeCounted<TRaisingEditor>();
    TEditorModuleController::SetEditorFactory([editor] { return TRef<IPlateEditor>(editor); });
    rig.Start();
    rig.App->ActivateModule(TModuleType::mtUnknown);
    EXPECT_TRUE(editor->Calls.isEmpty());

    EXPECT_THROW(rig.App->DeActivateModule(TModuleType::mtEditor), std::runtime_error);
    rig.App->DeActivateModule(TModuleType::mtUnknown);
    EXPECT_EQ(editor->Calls,
              (QStringList{QStringLiteral("ExModuleDeActivated 1"), QStringLiteral("ExModuleDeActivated 0")}));
}
