// The run-time bindings of the module controllers over fake outside
// libraries in a program folder of their own: the painter and scene
// factories, the section viewer and soil-section controllers over the real
// scene tree and command pipe, the report controllers, the DXF import over
// the real saver/loader and the soil reference book controller over the
// real project.
#include "Source/App/Unit_AppModules.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_FileDialogs.h"
#include "Source/App/Unit_SceneCreator.h"
#include "Source/Editor/Unit_CommandPipe.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include "Source/DLLs/Ostrel/OstrelBase/Ostrina.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Lib.h"

#include "Common/Geometry/Classes.h"
#include "Family/Interfaces/Executor.h"
#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"
#include "Family/TaluvoCore/Unit_Project.h"
#include "Tests/Source/App/ModuleFakes/ModuleFakes.h"
#include "Tests/Source/App/NullApplication.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

// Soil numbers the project leaves unset travel as NaN. The book tests expect them to reach the
// book as NaN and to come back as NaN, so the fixture gives the second soil a NaN liquidity index.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Points the registry at a program folder and unloads everything it loaded
// when the test ends, after the test released what the libraries made.
class TProgramFolder
{
public:
    // FOld is taken before anything is freed so the destructor can put the old folder back. The
    // instance is freed before the folder changes, so no library bound from the previous folder
    // stays loaded while the new one is in effect.
    explicit TProgramFolder(const QString& folder) : FOld(TDllLoader::ProgramFolder())
    {
        TDllLoader::FreeInstance();
        TDllLoader::SetProgramFolder(folder);
    }
    // Freeing first unloads every library loaded from the test's folder before the old folder
    // returns. Fixtures declare this member first, so it is destroyed last and the objects the
    // libraries made are released before their code is unloaded.
    ~TProgramFolder()
    {
        TDllLoader::FreeInstance();
        TDllLoader::SetProgramFolder(FOld);
    }

private:
    QString FOld;
};

// Asks the painter for its recorded log. A painter without one yields the single entry "no log",
// so a comparison against an expected list fails visibly instead of passing on an empty list.
QStringList RecordedCalls(const TRef<IBasePainter>& painter)
{
    TRef<IRecordedLog> log;
    return Supports<IRecordedLog>(painter, log) ? log->RecordedCalls() : QStringList{u"no log"_qs};
}

// One row of the painter suite. Name becomes the test's suffix through the name generator below
// and is what PrintTo shows. Kind goes to CreatePainter, and Expected is the painter's whole log
// in call order.
struct TPainterCase
{
    const char* Name;
    TPainterType Kind;
    QStringList Expected;
};

// gtest prints a parameter with this in failure messages. Only the name is printed, because the
// expected list would crowd the output.
void PrintTo(const TPainterCase& painterCase, std::ostream* os) { *os << painterCase.Name; }

class PainterCreatorTest : public testing::TestWithParam<TPainterCase>
{
protected:
    // Each test of the suite binds the fakes' folder and unloads it when the test ends.
    TProgramFolder FFolder{QStringLiteral(MODULE_FAKES_DIR)};
};

// The painter made for a kind must carry exactly its set-up calls in this order. Any extra,
// missing or reordered call fails the comparison.
TEST_P(PainterCreatorTest, EachKindGetsItsSetUp)
{
    const TRef<IBasePainter> painter = TPainterCreator::CreatePainter(GetParam().Kind);
    ASSERT_TRUE(painter);
    EXPECT_EQ(RecordedCalls(painter), GetParam().Expected);
}

// The plate kind expects its creation and then a draw mode. The settlement kind expects its own
// creation call and then its extension link cleared. The generator returns the row's Name, which
// gtest accepts as a test name only if it is letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PainterCreatorTest,
                         testing::Values(TPainterCase{"ModelPainterInPlanMode",
                                                      TPainterType::ptPlatePainter,
                                                      {u"CreatePainter(0)"_qs, u"SetDrawMode(0)"_qs}},
                                         TPainterCase{"SettlementPainterWithItsExtensionReset",
                                                      TPainterType::ptSetPainter,
                                                      {u"CreateSedimarkPainter()"_qs, u"Extension.SetLink(nil)"_qs}}),
                         [](const testing::TestParamInfo<TPainterCase>& info) { return std::string(info.param.Name); });

// The inner scope ends the first folder, freeing the loader, before the empty folder is bound. An
// unknown kind must give nil without binding any library. Once the folder is empty, every painter
// factory gives nil. The empty QTemporaryDir is declared before the folder, so the loader is freed
// before the directory is removed.
TEST(PainterCreatorBindingTest, UnknownKindAndMissingLibrariesGiveNil)
{
    {
        TProgramFolder folder(QStringLiteral(MODULE_FAKES_DIR));
        EXPECT_FALSE(TPainterCreator::CreatePainter(TPainterType::ptUnknownPainter));
        EXPECT_EQ(TDllLoader::GetInstance().LoadedCount(), 0) << "no library is bound for an unknown kind";
    }
    QTemporaryDir empty;
    TProgramFolder folder(empty.path());
    EXPECT_FALSE(TPainterCreator::CreatePainter(TPainterType::ptPlatePainter));
    EXPECT_FALSE(TPainterCreator::CreatePainter(TPainterType::ptSetPainter));
    EXPECT_FALSE(CreateViewerPainter());
}

// Unlike the plate painter, the viewer's painter gets no SetDrawMode. Only its creation and the
// extension reset appear in its log.
TEST(PainterCreatorBindingTest, ViewerPainterHasItsExtensionResetAndNoDrawMode)
{
    TProgramFolder folder(QStringLiteral(MODULE_FAKES_DIR));
    const TRef<IBasePainter> painter = CreateViewerPainter();
    EXPECT_EQ(RecordedCalls(painter), (QStringList{u"CreatePainter(0)"_qs, u"Extension.SetLink(nil)"_qs}));
}

// A soil-section monitor whose line the test sets.
class TFakeMonitor : public TInterfacedObject, public virtual ISoilSecMonitorSystem
{
    TALUVO_INTERFACES(TFakeMonitor, ISoilSecMonitorSystem)

public:
    // Recalculation does nothing here, because the report tests only read the line.
    void ReCalcAndRefreshSoilSectn() override {}
    // Returns Line as it stands, nil included. One report test clears it to reach the no-line
    // path.
    TRef<IKVPointList> GetSectionLineSource() override { return Line; }
    TRef<IKVPointList> Line;
};

// The application as far as the controllers use it: the themes folder and
// the soil-section monitor.
class TThemesApplication : public TNullPlateApplication
{
public:
    // Any message the controllers show fails the test. This is how the all-libraries-absent test
    // checks that nothing is shown.
    void ShowMessage(const QString&) override { ADD_FAILURE() << "no message is shown"; }
    // A dialog fails the test in the same way. The 0 returned only satisfies the signature.
    int32_t ShowDialog(const QString&, TMsgDlgType, TMsgDlgButtons) override
    {
        ADD_FAILURE() << "no dialog is shown";
        return 0;
    }
    // A fixed folder: the book test expects the style path to be built from it with "/Silver"
    // appended.
    QString GetFullPathThemesDir() override { return QStringLiteral("/opt/taluvo/Themes"); }
    // SectionMonitor wins when a test sets it, which routes reports through a real controller's
    // monitor. Otherwise the fake Monitor is given, and a test may set that to nil to check a
    // report without any monitor.
    TRef<ISoilSecMonitorSystem> GetSoilSecMonitorSystem() override
    {
        return SectionMonitor ? SectionMonitor : TRef<ISoilSecMonitorSystem>(Monitor);
    }

    // The fake monitor whose line SetLine fills. It is shared by every report the rig's controller
    // makes.
    TRef<TFakeMonitor> Monitor = MakeCounted<TFakeMonitor>();
    // The soil-section controller's monitor, when a test has one.
    TRef<ISoilSecMonitorSystem> SectionMonitor;
};

// A report controller wired to a project and an application.
template <class TController> struct TReportRig
{
    // Controller is a member, so it is already constructed when this body runs. It gets its
    // containers only after they hold the project and the application. Members are destroyed in
    // reverse order, so the controller goes before the containers it points to.
    TReportRig()
    {
        Projects.SetProject(Project);
        Applications.SetApplication(Application);
        Controller.SetProjectContainer(&Projects);
        Controller.SetAppContainer(&Applications);
    }
    // Replaces the fake monitor's line with a fresh list holding the points in the given order. It
    // needs Application->Monitor to be non-nil.
    void SetLine(std::initializer_list<std::pair<double, double>> points)
    {
        // A new list each call, so points from an earlier SetLine never mix into the next.
        Application->Monitor->Line = MakeCounted<TKVPointList>();
        for (auto [x, y] : points)
            Application->Monitor->Line->AddNew(x, y);
    }

    TRef<TTaluvoProject> Project = MakeCounted<TTaluvoProject>();
    TRef<TThemesApplication> Application = MakeCounted<TThemesApplication>();
    TProjectContainer Projects;
    TPlateAppContainer Applications;
    TController Controller;
};

// In the fakes the job itself carries the generator's log. A job without one gives "no generator",
// which matches no expected list.
QStringList GeneratorCalls(const TRef<IExecutorController>& job)
{
    TRef<IRecordedLog> log;
    return Supports<IRecordedLog>(job, log) ? log->RecordedCalls() : QStringList{u"no generator"_qs};
}

// Reaches the picture object through the fake generator's Graphics(). If either interface is
// missing, the result is "no graphics", which contains none of the entries the tests look for.
QStringList GraphicsCalls(const TRef<IExecutorController>& job)
{
    TRef<IFakeReportGenerator> generator;
    TRef<IRecordedLog> log;
    if (!Supports<IFakeReportGenerator>(job, generator) || !Supports<IRecordedLog>(generator->Graphics(), log))
        return {u"no graphics"_qs};
    return log->RecordedCalls();
}

class ReportControllerTest : public testing::Test
{
protected:
    TProgramFolder FFolder{QStringLiteral(MODULE_FAKES_DIR)};
};

// With three points only the first two reach the pictures. (1, 2), (3, 4) and (5, 6) give
// SetSecLineCoords(1, 2, 3, 4), and the third point is dropped. In the graphics log,
// "Generator.SetGraphics" comes after the painters and the picture library are set and before the
// section settings are read. The section line is therefore applied after the picture object was
// handed to the generator.
TEST_F(ReportControllerTest, WordGeneratorGetsTheProjectThenItsPicturesThenTheSectionLine)
{
    TReportRig<TReportGenController> rig;
    rig.SetLine({{1, 2}, {3, 4}, {5, 6}});
    const TRef<IExecutorController> job = rig.Controller.GetGenerator();
    ASSERT_TRUE(job);
    EXPECT_EQ(GeneratorCalls(job), (QStringList{u"Word"_qs, u"SetProject(object)"_qs, u"SetGraphics(object)"_qs}));
    // The temp directory the picture object receives is the project's own, read back here to build
    // the expected entry.
    const QString tempDir = rig.Project->GetTempDir();
    EXPECT_EQ(
        GraphicsCalls(job),
        (QStringList{u"SetProject(object)"_qs, u"SetTempDir(%1)"_qs.arg(tempDir), u"SetPlatePainter(object)"_qs,
                     u"SetSettlementPainter(object)"_qs, u"GetSettlementPainter()"_qs, u"SetLithexLib(object)"_qs,
                     u"Generator.SetGraphics"_qs, u"GetSoilSectionSettings()"_qs, u"SetSecLineCoords(1, 2, 3, 4)"_qs}));
    TRef<IFakeReportGenerator> generator;
    ASSERT_TRUE(Supports<IFakeReportGenerator>(job, generator));
    TRef<IOstrelExt> graphics;
    ASSERT_TRUE(Supports<IOstrelExt>(generator->Graphics(), graphics));
    // The settlement painter's log ends with two extension resets. The first comes from its
    // creation and the second comes after the picture object took it.
    EXPECT_EQ(RecordedCalls(graphics->GetSettlementPainter()),
              (QStringList{u"CreateSedimarkPainter()"_qs, u"Extension.SetLink(nil)"_qs, u"Extension.SetLink(nil)"_qs}))
        << "the settlement painter is reset once more after the picture object took it";
    EXPECT_EQ(RecordedCalls(graphics->GetPlatePainter()), (QStringList{u"CreatePainter(0)"_qs, u"SetDrawMode(0)"_qs}));
}

// A single point is too short for a line, so the section settings are never asked for. A nil line
// takes the same path. With no monitor at all, the generator is still made and only the line stays
// unset.
TEST_F(ReportControllerTest, ShortOrMissingSectionLineKeepsTheDefaults)
{
    TReportRig<TReportGenController> rig;
    rig.SetLine({{1, 2}});
    EXPECT_FALSE(GraphicsCalls(rig.Controller.GetGenerator()).contains(u"GetSoilSectionSettings()"_qs));
    rig.Application->Monitor->Line = nullptr;
    EXPECT_FALSE(GraphicsCalls(rig.Controller.GetGenerator()).contains(u"GetSoilSectionSettings()"_qs));
    // GetSoilSecMonitorSystem then returns nil, since SectionMonitor is also unset in this rig.
    rig.Application->Monitor = nullptr;
    EXPECT_TRUE(rig.Controller.GetGenerator()) << "no monitor leaves the line unset but the report goes on";
}

// The Excel generator is handed nil instead of a picture object. A line set in the rig therefore
// shows in no generator call.
TEST_F(ReportControllerTest, ExcelGeneratorGetsNoPictures)
{
    TReportRig<TExcelReportGenController> rig;
    rig.SetLine({{1, 2}, {3, 4}});
    const TRef<IExecutorController> job = rig.Controller.GetGenerator();
    EXPECT_EQ(GeneratorCalls(job), (QStringList{u"Excel"_qs, u"SetProject(object)"_qs, u"SetGraphics(nil)"_qs}));
}

// Two calls must give two generators and two picture objects. Raw pointers are compared so that
// sharing one instance would fail.
TEST_F(ReportControllerTest, EachRunMakesItsOwnGeneratorAndPictures)
{
    TReportRig<TReportGenController> rig;
    const TRef<IExecutorController> first = rig.Controller.GetGenerator();
    const TRef<IExecutorController> second = rig.Controller.GetGenerator();
    ASSERT_TRUE(first && second);
    // Compares the underlying pointers, not the references, so the same object wrapped twice would
    // still fail.
    EXPECT_NE(first.get(), second.get());
    TRef<IFakeReportGenerator> a, b;
    ASSERT_TRUE(Supports<IFakeReportGenerator>(first, a) && Supports<IFakeReportGenerator>(second, b));
    EXPECT_NE(a->Graphics().get(), b->Graphics().get());
}

// The fakes' folder without the picture library. The Word job fails and gives its reason through
// the out parameter. The Excel job never needs pictures, so it still runs with SetGraphics(nil).
TEST(ReportControllerBindingTest, WithoutThePictureLibraryOnlyExcelRuns)
{
    TProgramFolder folder(QStringLiteral(MODULE_FAKES_DIR "/WithoutOstrel"));
    TReportRig<TReportGenController> word;
    QString reason;
    EXPECT_FALSE(word.Controller.GetGenerator(&reason));
    EXPECT_EQ(reason, u"не удалось подготовить рисунки отчета (библиотека Ostrel)"_qs);
    TReportRig<TExcelReportGenController> excel;
    const TRef<IExecutorController> job = excel.Controller.GetGenerator();
    EXPECT_EQ(GeneratorCalls(job), (QStringList{u"Excel"_qs, u"SetProject(object)"_qs, u"SetGraphics(nil)"_qs}));
}

// In an empty folder both generators fail with a reason naming the missing export, and the report
// painter is nil too. The same reason string is reused, so the Excel call must overwrite the Word
// call's text.
TEST(ReportControllerBindingTest, WithoutAnyLibraryThereIsNoGenerator)
{
    QTemporaryDir empty;
    TProgramFolder folder(empty.path());
    TReportRig<TReportGenController> word;
    QString reason;
    EXPECT_FALSE(word.Controller.GetGenerator(&reason));
    EXPECT_EQ(reason, u"нет библиотеки TaluvoReporter или ее функции CreateTaluvoReportWordGenerator"_qs);
    EXPECT_FALSE(word.Controller.CreateReportPainter());
    TReportRig<TExcelReportGenController> excel;
    EXPECT_FALSE(excel.Controller.GetGenerator(&reason));
    EXPECT_EQ(reason, u"нет библиотеки TaluvoReporter или ее функции CreateTaluvoReportExcelGenerator"_qs);
}

// A plate editor that logs what the application asks of it.
class TRecordingEditor : public TInterfacedObject, public virtual IPlateEditor
{
    TALUVO_INTERFACES(TRecordingEditor, IPlateEditor)

public:
    // Logs the command's integer value, so expected lists can build the same text from the enum.
    void ExecCommand(TEditorCommand command) override { Calls << u"ExecCommand(%1)"_qs.arg(int(command)); }
    // The handle is compared with this editor's own Window. The log then shows whether the
    // controller passed the editor's window back as the main window.
    void SetMainWindowHandle(TWindowHandle handle) override
    {
        Calls << u"SetMainWindowHandle(%1)"_qs.arg(handle == &Window ? u"editor window" : u"other");
    }
    // Project, application, scene and library are logged only as present or absent, through Given.
    void SetProject(TRef<ITaluvoProject> project) override { Calls << u"SetProject(%1)"_qs.arg(Given(project)); }
    void SetApplication(TRef<IPlateApplication> app) override { Calls << u"SetApplication(%1)"_qs.arg(Given(app)); }
    void SetScene(TRef<IPlateScene> scene, uint8_t kind) override
    {
        Calls << u"SetScene(%1, %2)"_qs.arg(Given(scene)).arg(kind);
    }
    void ExModuleDeActivated(TModuleType module) override { Calls << u"ExModuleDeActivated(%1)"_qs.arg(int(module)); }
    // Pipe is nil unless a fixture sets it.
    TRef<ICommandHandler> GetCommandPipe() override { return Pipe; }
    // ModelScene is nil unless a fixture sets it. The section viewer's fixture gives it a scene
    // with a child already in it.
    TRef<IPlateScene> GetModelScene() override { return ModelScene; }
    void SetLithexLib(TRef<ILithexLib> lib) override { Calls << u"SetLithexLib(%1)"_qs.arg(Given(lib)); }
    // The address of Window is returned, so the controller's WNDHandle and MainWindowHandle can be
    // checked against it.
    TWindowHandle GetWNDHandle() override { return &Window; }
    TRef<IEditorSettings> GetEditorSettings() override { return nullptr; }
    void RefreshUndpoRedoStatus() override { Calls << u"RefreshUndpoRedoStatus()"_qs; }

    QStringList Calls;
    QWidget Window;
    TRef<ICommandHandler> Pipe;
    TRef<IPlateScene> ModelScene;

private:
    // Keeps the log independent of which object was passed: only nil or not.
    template <class T> static QString Given(const TRef<T>& value) { return value ? u"object"_qs : u"nil"_qs; }
};

// The editor controller over a recording editor, with the soil-types
// library of the fakes' folder.
class EditorModuleControllerTest : public testing::Test
{
protected:
    // The factory hands out the same FEditor every time. The lambda captures this, so the
    // destructor must clear the factory, or a controller made after the fixture ends would call
    // into a dead fixture.
    EditorModuleControllerTest()
    {
        TEditorModuleController::SetEditorFactory([this] { return TRef<IPlateEditor>(FEditor); });
    }
    // The base destructor body runs after the derived fixtures' members are gone, so their
    // controllers no longer need the factory.
    ~EditorModuleControllerTest() override { TEditorModuleController::SetEditorFactory(nullptr); }

    // Declared before FEditor, so the editor is released before the libraries are unloaded.
    TProgramFolder FFolder{QStringLiteral(MODULE_FAKES_DIR)};
    TRef<TRecordingEditor> FEditor = MakeCounted<TRecordingEditor>();
};

// On construction the controller gives the editor only the soil-types catalogue. Read against the
// requests, the expected log runs as follows. Activate brings the main window, the application and
// ecOpen. RefreshProject brings the project and ecRefreshCaption. The two scene setters bring
// scene kinds 1 and 2. ExModuleDeActivated logs mtSecViewer as 2. DeActivate brings
// ecDeActivateResMngr, clears the application and sends ecClose.
TEST_F(EditorModuleControllerTest, ForwardsTheApplicationsRequestsInOrder)
{
    TReportRig<TEditorModuleController> rig;
    EXPECT_EQ(FEditor->Calls, QStringList{u"SetLithexLib(object)"_qs});
    EXPECT_EQ(rig.Controller.WNDHandle(), &FEditor->Window);
    EXPECT_EQ(rig.Controller.MainWindowHandle(), &FEditor->Window);
    // Cleared so the comparison below holds only what the requests caused, not the construction's
    // catalogue call.
    FEditor->Calls.clear();
    rig.Controller.Activate();
    rig.Controller.RefreshProject();
    // The null application's CreateScene gives no scene here, which is why the editor logs
    // SetScene(nil, 1).
    rig.Controller.SetScene(MakeCounted<TThemesApplication>()->CreateScene(1));
    rig.Controller.SetSoilSectionScene(nullptr);
    rig.Controller.ExModuleDeActivated(TModuleType::mtSecViewer);
    rig.Controller.RefreshUndpoRedoStatus();
    rig.Controller.DeActivate();
    EXPECT_EQ(FEditor->Calls,
              (QStringList{u"SetMainWindowHandle(editor window)"_qs, u"SetApplication(object)"_qs,
                           u"ExecCommand(%1)"_qs.arg(int(TEditorCommand::ecOpen)), u"SetProject(object)"_qs,
                           u"ExecCommand(%1)"_qs.arg(int(TEditorCommand::ecRefreshCaption)), u"SetScene(nil, 1)"_qs,
                           u"SetScene(nil, 2)"_qs, u"ExModuleDeActivated(2)"_qs, u"RefreshUndpoRedoStatus()"_qs,
                           u"ExecCommand(%1)"_qs.arg(int(TEditorCommand::ecDeActivateResMngr)),
                           u"SetApplication(nil)"_qs, u"ExecCommand(%1)"_qs.arg(int(TEditorCommand::ecClose))}))
        << "a project without valid results leaves the results display off";
}

// No factory and no editor library: Editor() is nil, the handle is nil, and the requests must
// return without doing anything. The second part installs an editor while the folder stays empty.
// Constructing a controller then gives it no catalogue, because the soil-types library is missing.
TEST(EditorModuleControllerBindingTest, WithoutEditorOrCatalogueEveryRequestIsANoOp)
{
    QTemporaryDir empty;
    TProgramFolder folder(empty.path());
    TReportRig<TEditorModuleController> rig;
    EXPECT_FALSE(rig.Controller.Editor());
    EXPECT_EQ(rig.Controller.WNDHandle(), nullptr);
    rig.Controller.Activate();
    rig.Controller.RefreshProject();
    rig.Controller.DeActivate();

    auto editor = MakeCounted<TRecordingEditor>();
    // The capture is by reference, so the factory is cleared before editor goes out of scope. The
    // EXPECT in between cannot skip that reset.
    TEditorModuleController::SetEditorFactory([&] { return TRef<IPlateEditor>(editor); });
    {
        TEditorModuleController controller;
        EXPECT_TRUE(editor->Calls.isEmpty()) << "without the soil-types library the editor gets no catalogue";
    }
    TEditorModuleController::SetEditorFactory(nullptr);
}

// A scene of the real scene tree that draws nothing and counts the repaints
// it is asked for.
class TCountingScene : public TBaseScene
{
    TALUVO_INTERFACES(TCountingScene, IPlateScene)

public:
    // Counts instead of drawing. The section tests expect exactly one repaint of the model scene
    // on activation and none when nothing is loaded.
    void Repaint() override { ++Repaints; }
    int Repaints = 0;

protected:
    void PaintSelf(TSceneLayerType) override {}
};

// Both counts start at -1, so a missing library or export reads as -1 rather than a believable 0.
// The export is looked up by name in the library the loader already knows.
void FakeQuellanCounts(int32_t& viewersMade, int32_t& objectsAlive)
{
    viewersMade = objectsAlive = -1;
    if (auto counts = reinterpret_cast<TFakeQuellanCounts>(
            TDllLoader::GetInstance().GetFuncAddr(u"Quellan"_qs, "FakeQuellanCounts")))
        counts(&viewersMade, &objectsAlive);
}

// Only the live count; it is -1 when the fake library or its export is not found.
int32_t FakeQuellanObjectsAlive()
{
    int32_t made = 0, alive = 0;
    FakeQuellanCounts(made, alive);
    return alive;
}

// A missing system, or one without a log, gives "no system", so call counts on it are zero.
QStringList SystemCalls(const TRef<ISoilSecSystem>& system)
{
    TRef<IRecordedLog> log;
    return Supports<IRecordedLog>(system, log) ? log->RecordedCalls() : QStringList{u"no system"_qs};
}

// The application's controllers of the editor and the soil section over a
// recording editor, the model scene in its container and the model painter
// of the fakes' folder.
class SoilSecSystemControllerTest : public EditorModuleControllerTest
{
protected:
    // The model scene goes into its container and the editor controller gets the projects before
    // the controller under test is made, which MakeController needs. FPainter is created at member
    // initialization, so its log already holds the plate set-up when the controller adds its own
    // calls.
    SoilSecSystemControllerTest()
    {
        FModelScenes.SetScene(FModelScene);
        FEditorController.SetProjectContainer(&FRig.Projects);
        FController = MakeController();
    }
    // Reset explicitly first, so the controller's destructor still finds the editor controller,
    // the scene container and the project it points to.
    ~SoilSecSystemControllerTest() override { FController.reset(); }

    // The controller takes the editor controller, the model scenes and the shared painter at
    // construction, and its containers afterwards.
    std::unique_ptr<TSoilSecSystemController> MakeController()
    {
        auto controller = std::make_unique<TSoilSecSystemController>(&FEditorController, &FModelScenes, FPainter);
        controller->SetProjectContainer(&FRig.Projects);
        controller->SetAppContainer(&FRig.Applications);
        return controller;
    }
    // The editor's log from a saved size onwards, so each test sees only what its own steps
    // caused.
    QStringList EditorCallsSince(int from) const { return FEditor->Calls.mid(from); }
    // Nil when the controller has no system or the system is not the fake.
    TRef<IFakeSoilSecSystem> FakeSystem()
    {
        TRef<IFakeSoilSecSystem> fake;
        Supports<IFakeSoilSecSystem>(FController->SoilSecSystem(), fake);
        return fake;
    }

    TReportRig<TReportGenController> FRig;
    TEditorModuleController FEditorController;
    TRef<TCountingScene> FModelScene = MakeCounted<TCountingScene>();
    TSceneContainer FModelScenes;
    TRef<IBasePainter> FPainter = TPainterCreator::CreatePainter(TPainterType::ptPlatePainter);
    std::unique_ptr<TSoilSecSystemController> FController;
};

// A second Activate must not create, configure or activate the system again. The section line
// scene becomes the model scene's only child, and the section scene draws with the fixture's
// painter. The editor gets the section scene once and the model scene is repainted once. In the
// painter's log, the first two entries come from CreatePainter and the rest are the controller's
// switch of the painter to sections.
TEST_F(SoilSecSystemControllerTest, ActivatingTwiceConfiguresTheSystemOnce)
{
    const int editorCalls = FEditor->Calls.size();
    FController->Activate();
    FController->Activate();
    EXPECT_TRUE(FController->Active());
    const TRef<ISoilSecSystem> system = FController->SoilSecSystem();
    ASSERT_TRUE(system);
    EXPECT_EQ(SystemCalls(system),
              (QStringList{u"CreateSoilSecSystem()"_qs, u"SetProject(object)"_qs, u"Activate()"_qs}));
    EXPECT_EQ(FakeSystem()->CurrentProject().get(), static_cast<ITaluvoProject*>(FRig.Project.get()));
    ASSERT_EQ(FModelScene->GetChildrenCount(), 1);
    EXPECT_EQ(FModelScene->GetChild(0), system->GetSectionLineScene().get());
    EXPECT_EQ(system->GetSectionScene()->GetGraph().get(), FPainter.get());
    EXPECT_EQ(EditorCallsSince(editorCalls), QStringList{u"SetScene(object, 2)"_qs});
    EXPECT_EQ(FModelScene->Repaints, 1);
    EXPECT_EQ(RecordedCalls(FPainter), (QStringList{u"CreatePainter(0)"_qs, u"SetDrawMode(0)"_qs, u"SetDrawMode(1)"_qs,
                                                    u"SetSectionFlag(true)"_qs, u"Extension.SetLink(nil)"_qs}))
        << "the controller sets the painter up for sections once, when it is made";
}

// Deactivating a controller never activated leaves no fake object alive and the editor untouched.
// With another child already under the model scene, a full cycle removes only the section line. A
// repeated DeActivate adds no second call. The system is kept, so activating again calls
// Activate() on the same object.
TEST_F(SoilSecSystemControllerTest, DeactivationUndoesActivationAndAnInactiveOneDoesNothing)
{
    const int editorCalls = FEditor->Calls.size();
    FController->DeActivate();
    EXPECT_EQ(FakeQuellanObjectsAlive(), 0) << "deactivating an inactive controller makes no system";
    EXPECT_EQ(EditorCallsSince(editorCalls), QStringList{});

    const TRef<IPlateScene> existing = MakeCounted<TCountingScene>();
    FModelScene->AddScene(existing);
    FController->Activate();
    const TRef<ISoilSecSystem> system = FController->SoilSecSystem();
    FController->DeActivate();
    FController->DeActivate();
    EXPECT_FALSE(FController->Active());
    EXPECT_EQ(SystemCalls(system), (QStringList{u"CreateSoilSecSystem()"_qs, u"SetProject(object)"_qs, u"Activate()"_qs,
                                                u"DeActivate()"_qs}));
    ASSERT_EQ(FModelScene->GetChildrenCount(), 1) << "only the section line leaves the model scene";
    EXPECT_EQ(FModelScene->GetChild(0), existing.get());
    EXPECT_EQ(EditorCallsSince(editorCalls), (QStringList{u"SetScene(object, 2)"_qs, u"SetScene(nil, 2)"_qs}));

    FController->Activate();
    EXPECT_EQ(SystemCalls(system).count(u"Activate()"_qs), 2) << "a deactivated controller activates again";
}

// Destroying an active controller deactivates the system, clears its project and takes the section
// line off the model scene. The mid(3) skips the creation, project and activation entries. The
// monitor outlives the controller, and its requests no longer reach the system, whose log stays at
// five entries.
TEST_F(SoilSecSystemControllerTest, DestructionLeavesTheSystemWithoutAProject)
{
    FController->Activate();
    const TRef<ISoilSecSystem> system = FController->SoilSecSystem();
    const TRef<ISoilSecMonitorSystem> monitor = FController->SoilSecMonitorSystem();
    FController.reset();
    EXPECT_EQ(SystemCalls(system).mid(3), (QStringList{u"DeActivate()"_qs, u"SetProject(nil)"_qs}));
    TRef<IFakeSoilSecSystem> fake;
    ASSERT_TRUE(Supports<IFakeSoilSecSystem>(system, fake));
    EXPECT_FALSE(fake->CurrentProject());
    EXPECT_EQ(FModelScene->GetChildrenCount(), 0);

    // The application may still hold the monitor: it answers nothing now.
    monitor->ReCalcAndRefreshSoilSectn();
    EXPECT_FALSE(monitor->GetSectionLineSource());
    EXPECT_EQ(SystemCalls(system).size(), 5);
}

// Lines are registered per project in the fake. The report is routed through the controller's
// monitor, so the line it sets shows which project the system answers for. The joined calls go
// into the failure message, so a wrong line is visible.
TEST_F(SoilSecSystemControllerTest, MonitorGivesTheLineOfTheProjectOpenNow)
{
    // Builds a two-point list; two points are the fewest the report accepts as a line.
    auto line = [](double x1, double y1, double x2, double y2) {
        TRef<IKVPointList> points = MakeCounted<TKVPointList>();
        points->AddNew(x1, y1);
        points->AddNew(x2, y2);
        return points;
    };
    const TRef<TTaluvoProject> first = FRig.Project;
    const TRef<TTaluvoProject> second = MakeCounted<TTaluvoProject>();
    FakeSystem()->SetLineOf(first.get(), line(1, 2, 3, 4));
    FakeSystem()->SetLineOf(second.get(), line(5, 6, 7, 8));
    // Routes the report rig's application to the controller's own monitor instead of the fake one.
    FRig.Application->SectionMonitor = FController->SoilSecMonitorSystem();

    // A system never activated answers for the open project as well.
    EXPECT_TRUE(GraphicsCalls(FRig.Controller.GetGenerator()).contains(u"SetSecLineCoords(1, 2, 3, 4)"_qs));

    // The application deactivates the section before a new project takes
    // over; the report of the new project takes the new project's line.
    FController->Activate();
    FController->DeActivate();
    FRig.Projects.SetProject(second);
    const QStringList calls = GraphicsCalls(FRig.Controller.GetGenerator());
    EXPECT_TRUE(calls.contains(u"SetSecLineCoords(5, 6, 7, 8)"_qs)) << calls.join(u", ").toStdString();
    EXPECT_EQ(FakeSystem()->CurrentProject().get(), static_cast<ITaluvoProject*>(second.get()));
}

// Objects of a real project that a change notification may come from.
struct TSenders
{
    explicit TSenders(const TRef<TTaluvoProject>& project)
    {
        const TRef<IModel> model = project->GetModel();
        TRef<IKVPolygon> square = MakeCounted<TKVPolygon>();
        for (auto [x, y] : {std::pair{0., 0.}, {10., 0.}, {10., 10.}, {0., 10.}})
            square->GetPoints()->AddNew(x, y);
        TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
        contours->Add(square);
        Plate = model->GetPlates()->CreatePlate(contours.get());
        Borehole = model->GetGeology()->GetBoreholes()->CreateBorehole(5, 5);
        Soil = model->GetGeology()->GetSoils()->AddSoil();
        SoilLayer = Borehole->GetSoilLayers()->AddLayer(Soil, 2);
        WaterLayer = Borehole->GetWaterLayers()->AddNewLayer();
        AreaLoad = model->GetLoads()->GetAreaLoads()->CreateAreaLoad(square.get(), 10e3, 0);
    }

    TRef<IPlate> Plate;
    TRef<IBorehole> Borehole;
    TRef<ISoil> Soil;
    TRef<ISoilLayer> SoilLayer;
    TRef<IWaterLayer> WaterLayer;
    TRef<IKVPoint> SectionPoint = MakeCounted<TKVPoint>(1.0, 2.0);
    TRef<IAreaLoad> AreaLoad;
};

// Sender is a function, because TSenders can only be built inside the test, from the fixture's
// project. SectionActive decides whether the controller is activated first. Redraws states whether
// exactly one or zero recalculations are expected.
struct TChangeCase
{
    const char* Name;
    std::function<IInterface*(TSenders&)> Sender;
    TNotifyType NotifyType;
    bool SectionActive;
    bool Redraws;
};

void PrintTo(const TChangeCase& changeCase, std::ostream* os) { *os << changeCase.Name; }

// The fixture already derives from testing::Test, so parameters come in through WithParamInterface
// instead of TestWithParam.
class ModelChangeSubscriberTest : public SoilSecSystemControllerTest, public testing::WithParamInterface<TChangeCase>
{
};

// The subscriber is given the controller directly and notified once. In the inactive row there may
// be no system, and the sentinel log then counts zero as well.
TEST_P(ModelChangeSubscriberTest, RedrawsTheSectionOnlyForWhatShapesIt)
{
    TSenders senders(FRig.Project);
    if (GetParam().SectionActive)
        FController->Activate();
    const TRef<ISubscriber> subscriber = MakeCounted<TModelSectnChangeNotifSubscriber>(FController.get());
    subscriber->Notify(GetParam().Sender(senders), GetParam().NotifyType, 1, 0, 100, nullptr);
    EXPECT_EQ(SystemCalls(FController->SoilSecSystem()).count(u"ReCalcAndRefreshSoilSectn()"_qs),
              GetParam().Redraws ? 1 : 0);
}

// A named function, because three rows send the plate.
IInterface* PlateOf(TSenders& s) { return s.Plate.get(); }

// A before-change notice never redraws, and an inactive section never redraws. A change of an area
// load's value does not shape the section and never redraws. The plate, an added borehole, a
// deleted soil, soil and water layers, a free point and the borehole's position each redraw once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelChangeSubscriberTest,
    testing::Values(TChangeCase{"BeforeChangeNever", PlateOf, TNotifyType::ntBeforeChange, true, false},
                    TChangeCase{"InactiveSectionNever", PlateOf, TNotifyType::ntAfterChange, false, false},
                    TChangeCase{"Plate", PlateOf, TNotifyType::ntAfterChange, true, true},
                    TChangeCase{"AddedBorehole", [](TSenders& s) -> IInterface* { return s.Borehole.get(); },
                                TNotifyType::ntAdd, true, true},
                    TChangeCase{"DeletedSoil", [](TSenders& s) -> IInterface* { return s.Soil.get(); },
                                TNotifyType::ntDelete, true, true},
                    TChangeCase{"SoilLayer", [](TSenders& s) -> IInterface* { return s.SoilLayer.get(); },
                                TNotifyType::ntAfterChange, true, true},
                    TChangeCase{"WaterLayer", [](TSenders& s) -> IInterface* { return s.WaterLayer.get(); },
                                TNotifyType::ntAfterChange, true, true},
                    TChangeCase{"SectionLinePoint", [](TSenders& s) -> IInterface* { return s.SectionPoint.get(); },
                                TNotifyType::ntAfterChange, true, true},
                    TChangeCase{"BoreholeMouth",
                                [](TSenders& s) -> IInterface* { return s.Borehole->GetPosition().get(); },
                                TNotifyType::ntAfterChange, true, true},
                    TChangeCase{"LoadValueNever", [](TSenders& s) -> IInterface* { return s.AreaLoad.get(); },
                                TNotifyType::ntAfterChange, true, false}),
    [](const testing::TestParamInfo<TChangeCase>& info) { return std::string(info.param.Name); });

// Here the change travels through the project's own notifications. A new load value must not
// recalculate. A new layer thickness must recalculate at least once, since one edit may send more
// than one notice.
TEST_F(SoilSecSystemControllerTest, SubscribedToTheProjectRedrawsAfterARealChange)
{
    TSenders senders(FRig.Project);
    FController->Activate();
    FRig.Project->Subscribe(MakeCounted<TModelSectnChangeNotifSubscriber>(FController.get()));
    senders.AreaLoad->SetValue(20e3);
    EXPECT_EQ(SystemCalls(FController->SoilSecSystem()).count(u"ReCalcAndRefreshSoilSectn()"_qs), 0);
    senders.SoilLayer->SetThickness(3);
    EXPECT_GE(SystemCalls(FController->SoilSecSystem()).count(u"ReCalcAndRefreshSoilSectn()"_qs), 1);
}

// The section viewer's controller beside the editor's, whose model scene
// already has a child and whose pipe already has a handler.
class SecViewerModuleControllerTest : public EditorModuleControllerTest
{
protected:
    // The model scene already holds a child and the pipe a handler. The viewer's scene and handler
    // must then be added after them and removed without touching them. The viewer controller gets
    // the editor's own window as the main window.
    SecViewerModuleControllerTest()
    {
        FModelScene->AddScene(FExistingScene);
        FPipe->AddCommandHandler(FExistingHandler);
        FEditor->ModelScene = FModelScene;
        FEditor->Pipe = FPipe;
        FViewerController.SetMainWindowHandle(FEditorController.WNDHandle());
        FViewerController.SetProjectContainer(&FRig.Projects);
        FViewerController.SetAppContainer(&FRig.Applications);
    }

    // Asks the fake library for the last viewer it made. The result is nil when the library or the
    // export is absent.
    TRef<ISectionViewer> Viewer()
    {
        TRef<ISectionViewer> viewer;
        if (auto last = reinterpret_cast<TFakeLastSecViewer>(
                TDllLoader::GetInstance().GetFuncAddr(u"Quellan"_qs, "FakeLastSecViewer")))
            last(OutParam(viewer));
        return viewer;
    }

    TRef<TCountingScene> FModelScene = MakeCounted<TCountingScene>();
    TRef<IPlateScene> FExistingScene = MakeCounted<TCountingScene>();
    TRef<TCommandPipe> FPipe = MakeCounted<TCommandPipe>();
    TRef<ICommandHandler> FExistingHandler = MakeCounted<TCommandPipe>();
    TReportRig<TReportGenController> FRig;
    TEditorModuleController FEditorController;
    // Declared last, so it is destroyed before the editor controller it is given.
    TSecViewerModuleController FViewerController{&FEditorController};
};

// Activation hangs the viewer's scene second under the model scene, makes it active and adds its
// handler to the pipe. The viewer's painter is the viewer kind, with no draw mode. Deactivation
// removes the scene and the handler and leaves the viewer inactive. The second cycle checks that
// the viewer is made once and kept.
TEST_F(SecViewerModuleControllerTest, ActivationHangsTheViewerOnTheEditorAndDeactivationTakesItOff)
{
    FViewerController.Activate();
    const TRef<ISectionViewer> viewer = Viewer();
    ASSERT_TRUE(viewer);
    ASSERT_EQ(FModelScene->GetChildrenCount(), 2);
    EXPECT_EQ(FModelScene->GetChild(1), viewer->GetScene().get());
    EXPECT_TRUE(viewer->GetScene()->GetActive());
    ASSERT_EQ(FPipe->GetHandlersCount(), 2);
    TRef<ICommandHandlerBase> handler = viewer->GetCommandHandler();
    TRef<IFakeSectionViewer> fake;
    ASSERT_TRUE(Supports<IFakeSectionViewer>(viewer, fake));
    EXPECT_EQ(RecordedCalls(fake->Painter()), (QStringList{u"CreatePainter(0)"_qs, u"Extension.SetLink(nil)"_qs}))
        << "the viewer's painter has its extension reset and no draw mode";

    FViewerController.DeActivate();
    EXPECT_EQ(fake->RecordedCalls(),
              (QStringList{u"CreateSecViewer(window)"_qs, u"SetProject(object)"_qs, u"SetPainter(object)"_qs,
                           u"Activate(application)"_qs, u"DeActivate()"_qs}));
    ASSERT_EQ(FModelScene->GetChildrenCount(), 1);
    EXPECT_EQ(FModelScene->GetChild(0), FExistingScene.get());
    EXPECT_FALSE(viewer->GetScene()->GetActive());
    EXPECT_EQ(FPipe->GetHandlersCount(), 1);
    // The test drops its own reference to the viewer's handler before Escape runs through the
    // pipe. Only what the pipe itself still holds is then reached.
    bool escaped = false;
    handler = nullptr;
    FPipe->Escape(escaped);
    EXPECT_FALSE(FViewerController.Active());

    FViewerController.Activate();
    FViewerController.DeActivate();
    int32_t made = 0, alive = 0;
    FakeQuellanCounts(made, alive);
    EXPECT_EQ(made, 1) << "the viewer is made at the first activation and kept";
    EXPECT_EQ(FModelScene->GetChildrenCount(), 1);
    EXPECT_EQ(FPipe->GetHandlersCount(), 1);
}

// Each call gives a new scene; the raw pointers must differ.
TEST(SceneCreatorTest, FieldSceneComesFromThePlanSceneLibrary)
{
    TProgramFolder folder(QStringLiteral(MODULE_FAKES_DIR));
    const TRef<IPlateScene> first = TSceneCreator::CreateField2DScene();
    const TRef<IPlateScene> second = TSceneCreator::CreateField2DScene();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
}

// Open dialogs answered by the test; save dialogs must not be shown.
class TScriptedFileDialogs : public IFileDialogs
{
public:
    // Records every filter asked for, whether or not the user answers. An empty Answer leaves
    // FileName untouched and reports a cancel.
    bool ExecuteOpen(TFileDialogParams& params) override
    {
        Filters << params.Filter;
        if (!Answer.isEmpty())
            params.FileName = Answer;
        return !Answer.isEmpty();
    }
    // No save dialog may be shown; the false returned only satisfies the signature.
    bool ExecuteSave(TFileDialogParams&) override
    {
        ADD_FAILURE() << "no save dialog is shown";
        return false;
    }

    // Empty: the user cancels.
    QString Answer;
    QStringList Filters;
};

// A drawing kept in the source tree, so the import reads a real file.
QString DrawingFixture() { return QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/Dxf/Plan.dxf"); }

// The DXF import over the real saver/loader of the program folder.
class DXFLoaderTest : public testing::Test
{
protected:
    // The project is put in its container before any test runs an import.
    DXFLoaderTest() { FProjects.SetProject(FProject); }
    // Each DXF import is expected to add one substrate to the project's auxiliary geometry.
    int32_t Underlays() { return FProject->GetAuxGeometry()->GetSubstrates()->GetCount(); }

    // The real build folder, because this import uses the real saver/loader.
    TProgramFolder FFolder{QStringLiteral(TALUVO_BIN_DIR)};
    TRef<TTaluvoProject> FProject = MakeCounted<TTaluvoProject>();
    TProjectContainer FProjects;
    TScriptedFileDialogs FDialogs;
};

// The dialog is asked for exactly one filter. One import adds one underlay. One Undo removes it
// and leaves nothing more to undo.
TEST_F(DXFLoaderTest, ImportAddsOneUnderlayAsOneUndoStep)
{
    FDialogs.Answer = DrawingFixture();
    TDXFLoader::LoadDXF(&FProjects, FDialogs, nullptr);
    EXPECT_EQ(FDialogs.Filters, QStringList{u"Векторный формат (*.dxf)|*.dxf"_qs});
    ASSERT_EQ(Underlays(), 1);
    const TRef<IUndoManager> undo = FProject->GetUndoManager();
    undo->Undo();
    EXPECT_EQ(Underlays(), 0);
    EXPECT_FALSE(undo->CanUndo()) << "the import was one step";
}

// Cancelling still shows the dialog once but adds nothing, records no undo step and binds no
// library. The saver/loader is loaded only once a file is chosen. Without a project no dialog is
// shown at all, so the filter count stays 1.
TEST_F(DXFLoaderTest, CancellingTheDialogImportsNothing)
{
    TDXFLoader::LoadDXF(&FProjects, FDialogs, nullptr);
    EXPECT_EQ(FDialogs.Filters.size(), 1);
    EXPECT_EQ(Underlays(), 0);
    EXPECT_FALSE(FProject->GetUndoManager()->CanUndo());
    EXPECT_EQ(TDllLoader::GetInstance().LoadedCount(), 0) << "the saver/loader is not bound";

    FProjects.SetProject(nullptr);
    FDialogs.Answer = DrawingFixture();
    TDXFLoader::LoadDXF(&FProjects, FDialogs, nullptr);
    EXPECT_EQ(FDialogs.Filters.size(), 1) << "without a project no dialog is shown";
}

// With none of the outside libraries in the program folder every controller
// is made, does nothing and shows nothing (the application fails the test
// on any message).
TEST_F(EditorModuleControllerTest, WithEveryOutsideLibraryAbsentEveryControllerDoesNothing)
{
    // The fixture's factory still hands out FEditor, so the editor exists while every library is
    // absent. The controllers live in an inner scope, so the checks after it also see what their
    // destructors left behind.
    QTemporaryDir empty;
    TProgramFolder folder(empty.path());
    TReportRig<TSoilReferenceBookCntrlr> book;
    TEditorModuleController editorController;
    editorController.SetProjectContainer(&book.Projects);
    // Taken after the new editor controller is made, so only the later requests are compared.
    const int editorCalls = FEditor->Calls.size();
    auto modelScene = MakeCounted<TCountingScene>();
    FEditor->ModelScene = modelScene;
    auto pipe = MakeCounted<TCommandPipe>();
    FEditor->Pipe = pipe;
    TSceneContainer modelScenes;
    modelScenes.SetScene(modelScene);
    // One soil is added so the book's Execute has something it could change; the count must stay
    // 1.
    const TRef<ISoil> soil = book.Project->GetModel()->GetGeology()->GetSoils()->AddSoil();
    {
        TSecViewerModuleController viewerController(&editorController);
        viewerController.SetProjectContainer(&book.Projects);
        viewerController.SetAppContainer(&book.Applications);
        viewerController.Activate();
        viewerController.DeActivate();

        TSoilSecSystemController sectionController(&editorController, &modelScenes,
                                                   TPainterCreator::CreatePainter(TPainterType::ptPlatePainter));
        sectionController.SetProjectContainer(&book.Projects);
        sectionController.SetAppContainer(&book.Applications);
        sectionController.Activate();
        EXPECT_FALSE(sectionController.Active());
        EXPECT_FALSE(sectionController.SoilSecSystem());
        const TRef<ISoilSecMonitorSystem> monitor = sectionController.SoilSecMonitorSystem();
        monitor->ReCalcAndRefreshSoilSectn();
        EXPECT_FALSE(monitor->GetSectionLineSource());
        MakeCounted<TModelSectnChangeNotifSubscriber>(&sectionController)
            ->Notify(soil.get(), TNotifyType::ntAfterChange, 1, 0, 100, nullptr);
        sectionController.DeActivate();

        TReportRig<TReportGenController> word;
        EXPECT_FALSE(word.Controller.GetGenerator());
        TReportRig<TExcelReportGenController> excel;
        EXPECT_FALSE(excel.Controller.GetGenerator());
        book.Controller.Execute();
        EXPECT_FALSE(TSceneCreator::CreateField2DScene());
        EXPECT_FALSE(TPainterCreator::CreatePainter(TPainterType::ptSetPainter));
        TScriptedFileDialogs dialogs;
        dialogs.Answer = DrawingFixture();
        TDXFLoader::LoadDXF(&book.Projects, dialogs, nullptr);
    }
    EXPECT_EQ(FEditor->Calls.mid(editorCalls), QStringList{});
    EXPECT_EQ(modelScene->GetChildrenCount(), 0);
    EXPECT_EQ(modelScene->Repaints, 0);
    EXPECT_EQ(pipe->GetHandlersCount(), 0);
    EXPECT_EQ(book.Project->GetAuxGeometry()->GetSubstrates()->GetCount(), 0);
    EXPECT_EQ(book.Project->GetModel()->GetGeology()->GetSoils()->GetCount(), 1);
    EXPECT_EQ(TDllLoader::GetInstance().LoadedCount(), 0);
    // Every top-level widget must be hidden, so no dialog or window was left shown.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << "shown: " << widget->metaObject()->className();
}

// A project of two soils, the controller wired to it, and the fake book's
// script.
class SoilReferenceBookTestBase : public testing::Test
{
protected:
    // Two soils with distinct values; the second has no liquidity index. The fake book script is
    // linked through the fake library's export so the script records what the controller does with
    // the book.
    SoilReferenceBookTestBase()
    {
        FSoils = FProject->GetModel()->GetGeology()->GetSoils();
        AddSoil(u"ИГЭ-1"_qs, u"Глина"_qs, 15e6, 0.35, 19e3, 20e3, 0.3, 25e3, 0.7, 0.9, 0.25);
        AddSoil(u"ИГЭ-2"_qs, u"Песок"_qs, 30e6, 0.3, 18e3, 20.5e3, 0.55, 1e3, 0.6, 0.8, NaN);
        FProjectContainer.SetProject(FProject);
        FAppContainer.SetApplication(MakeCounted<TThemesApplication>());
        FController.SetProjectContainer(&FProjectContainer);
        FController.SetAppContainer(&FAppContainer);
        FController.SetMainWindowHandle(&FMainWindow);
        if (auto link =
                reinterpret_cast<TSetBookScript>(TDllLoader::GetInstance().GetFuncAddr(u"Pedrol"_qs, "SetBookScript")))
            link(&FScript);
    }
    // Unlinks the script while FScript and the library still exist. The body runs before members
    // are destroyed, and FController, declared last, goes first.
    ~SoilReferenceBookTestBase() override
    {
        if (auto link =
                reinterpret_cast<TSetBookScript>(TDllLoader::GetInstance().GetFuncAddr(u"Pedrol"_qs, "SetBookScript")))
            link(nullptr);
    }

    // Sets every number the book exchanges, so each one can be traced to its place in the record.
    void AddSoil(const QString& ige, const QString& name, double e, double nu, double gamma, double gammaSat,
                 double phi, double c, double voidRatio, double sr, double il)
    {
        const TRef<ISoil> soil = FSoils->AddSoil();
        soil->SetIGE(ige);
        soil->SetName(name);
        soil->SetE(e);
        soil->SetNu(nu);
        soil->SetGamma(gamma);
        soil->SetGammaSat(gammaSat);
        soil->SetPhi(phi);
        soil->SetC(c);
        soil->SetVoidRatio(voidRatio);
        soil->SetSr(sr);
        soil->SetIL(il);
    }
    TRef<ISoil> Soil(int32_t index) { return FSoils->GetItem(index); }
    // Names in list order, so the tests can check both membership and position.
    QStringList Names()
    {
        QStringList names;
        for (int32_t i = 0; i < FSoils->GetCount(); ++i)
            names << Soil(i)->GetName();
        return names;
    }

    TProgramFolder FFolder{QStringLiteral(MODULE_FAKES_DIR)};
    TRef<TTaluvoProject> FProject = MakeCounted<TTaluvoProject>();
    TRef<IProjectSoilList> FSoils;
    TProjectContainer FProjectContainer;
    TPlateAppContainer FAppContainer;
    QWidget FMainWindow;
    TBookScript FScript;
    TSoilReferenceBookCntrlr FController;
};

using SoilReferenceBookTest = SoilReferenceBookTestBase;

// The style path is the themes folder plus "/Silver". The soil list is filled in project order
// before Execute. The clay's fourteen numbers start with its void ratio, Sr and liquidity index
// (0.7, 0.9, 0.25). Indexes 4 and 5 hold gamma sat 20e3 and gamma 19e3, and indexes 7 to 10 hold
// phi, c, E and nu. The remaining five positions get -1. No list or book may stay alive
// afterwards.
TEST_F(SoilReferenceBookTest, ConfiguresTheBookInOrderAndHandsItTheProjectSoils)
{
    FController.Execute();
    EXPECT_EQ(FScript.Calls,
              (QStringList{u"SetMainWindowHandle(window)"_qs, u"SetApplicationHandle(window)"_qs,
                           u"SetStyle(\"/opt/taluvo/Themes/Silver\")"_qs, u"ApplyStyle()"_qs, u"SetOption(3, false)"_qs,
                           u"SetOption(4, false)"_qs, u"SetMode(1)"_qs, u"GetSoilList()"_qs, u"List.SetSoil(0)"_qs,
                           u"List.SetSoil(1)"_qs, u"Execute()"_qs}));
    ASSERT_EQ(FScript.Received.size(), 2u);
    const TSoilRecord& clay = FScript.Received[0];
    EXPECT_EQ(clay.ID, Soil(0)->GetID());
    EXPECT_EQ(clay.Text1, u"ИГЭ-1"_qs);
    EXPECT_EQ(clay.Text2, u"Глина"_qs);
    const std::array<double, 14> expected{0.7, 0.9, 0.25, -1, 20e3, 19e3, -1, 0.3, 25e3, 15e6, 0.35, -1, -1, -1};
    EXPECT_EQ(clay.N, expected);
    EXPECT_TRUE(std::isnan(FScript.Received[1].N[2])) << "an unset number goes to the book as NaN";
    EXPECT_EQ(FScript.LiveLists, 0);
    EXPECT_EQ(FScript.LiveBooks, 0);
}

// What the book does to the list while shown, and what the project's soils
// must look like afterwards.
struct TCopyBackCase
{
    // Becomes the test's suffix and what PrintTo shows.
    const char* Name;
    // Makes the project's second soil a duplicate of the first's ID first.
    bool DuplicateIDs;
    // Runs while the book is shown and changes its records. A null Edit leaves the list as the
    // controller filled it.
    std::function<void(std::vector<TSoilRecord>& records)> Edit;
    // Gets the fixture as its base and casts it down to reach the public accessors, together with
    // the IDs the soils had before.
    std::function<void(SoilReferenceBookTestBase& test, const std::vector<int32_t>& idsBefore)> Check;
};

void PrintTo(const TCopyBackCase& copyBackCase, std::ostream* os) { *os << copyBackCase.Name; }

// The using declarations make the protected helpers public, so the free check lambdas can call
// them.
class SoilReferenceBookCopyBackTest : public SoilReferenceBookTestBase,
                                      public testing::WithParamInterface<TCopyBackCase>
{
public:
    using SoilReferenceBookTestBase::Names;
    using SoilReferenceBookTestBase::Soil;
    TRef<IProjectSoilList> Soils() { return FSoils; }
};

// Each of the eight numbers must come back NaN. The liquidity index is left out, because -1 there
// is kept as a value.
void ExpectUnsetAfterBook(const TRef<ISoil>& soil)
{
    for (double value : {soil->GetGamma(), soil->GetGammaSat(), soil->GetE(), soil->GetNu(), soil->GetPhi(),
                         soil->GetC(), soil->GetVoidRatio(), soil->GetSr()})
        EXPECT_TRUE(std::isnan(value)) << "got " << value;
}

// The IDs are read after any duplication, so a check can compare the soils' IDs after the book
// with those before it.
TEST_P(SoilReferenceBookCopyBackTest, ProjectSoilsMatchTheBook)
{
    if (GetParam().DuplicateIDs)
        Soil(1)->SetID(Soil(0)->GetID());
    std::vector<int32_t> idsBefore;
    for (int32_t i = 0; i < FSoils->GetCount(); ++i)
        idsBefore.push_back(Soil(i)->GetID());
    FScript.OnExecute = GetParam().Edit;
    FController.Execute();
    GetParam().Check(*this, idsBefore);
    EXPECT_EQ(FScript.LiveLists, 0);
}

// Every number of the record gets the same value, so any field read back shows it.
TSoilRecord Record(int32_t id, const QString& ige, const QString& name, double value)
{
    TSoilRecord record{id, ige, name, {}};
    record.N.fill(value);
    return record;
}

// An untouched list keeps every value, NaN included. Emptying the list deletes every soil, and
// removing an entry deletes its soil while the survivor keeps its ID. An unknown ID is inserted
// where it stands but gets a fresh ID. Both -1 and NaN come back as NaN, except the liquidity
// index. A record carrying an ID shared by two soils updates only the first, and the second is
// neither updated nor deleted.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoilReferenceBookCopyBackTest,
    testing::Values(TCopyBackCase{"UntouchedListKeepsEveryValue", false, nullptr,
                                  [](SoilReferenceBookTestBase& base, const std::vector<int32_t>& ids) {
                                      auto& test = static_cast<SoilReferenceBookCopyBackTest&>(base);
                                      EXPECT_EQ(test.Names(), (QStringList{u"Глина"_qs, u"Песок"_qs}));
                                      EXPECT_EQ(test.Soil(0)->GetID(), ids[0]);
                                      EXPECT_EQ(test.Soil(0)->GetIGE(), u"ИГЭ-1"_qs);
                                      EXPECT_DOUBLE_EQ(test.Soil(0)->GetE(), 15e6);
                                      EXPECT_DOUBLE_EQ(test.Soil(0)->GetGamma(), 19e3);
                                      EXPECT_DOUBLE_EQ(test.Soil(0)->GetGammaSat(), 20e3);
                                      EXPECT_DOUBLE_EQ(test.Soil(0)->GetSr(), 0.9);
                                      EXPECT_DOUBLE_EQ(test.Soil(1)->GetPhi(), 0.55);
                                      EXPECT_TRUE(std::isnan(test.Soil(1)->GetIL()));
                                  }},
                    TCopyBackCase{"EmptyListDeletesEverySoil", false,
                                  [](std::vector<TSoilRecord>& records) { records.clear(); },
                                  [](SoilReferenceBookTestBase& base, const std::vector<int32_t>&) {
                                      auto& test = static_cast<SoilReferenceBookCopyBackTest&>(base);
                                      EXPECT_EQ(test.Soils()->GetCount(), 0);
                                  }},
                    TCopyBackCase{"RemovedEntryDeletesItsSoil", false,
                                  [](std::vector<TSoilRecord>& records) { records.erase(records.begin()); },
                                  [](SoilReferenceBookTestBase& base, const std::vector<int32_t>& ids) {
                                      auto& test = static_cast<SoilReferenceBookCopyBackTest&>(base);
                                      EXPECT_EQ(test.Names(), QStringList{u"Песок"_qs});
                                      EXPECT_EQ(test.Soil(0)->GetID(), ids[1]);
                                  }},
                    TCopyBackCase{"UnknownIDIsInsertedAtItsPositionWithItsOwnID", false,
                                  [](std::vector<TSoilRecord>& records) {
                                      records.insert(records.begin() + 1,
                                                     Record(9999, u"ИГЭ-5"_qs, u"Суглинок"_qs, 0.5));
                                  },
                                  [](SoilReferenceBookTestBase& base, const std::vector<int32_t>& ids) {
                                      auto& test = static_cast<SoilReferenceBookCopyBackTest&>(base);
                                      ASSERT_EQ(test.Names(), (QStringList{u"Глина"_qs, u"Суглинок"_qs, u"Песок"_qs}));
                                      const TRef<ISoil> inserted = test.Soil(1);
                                      EXPECT_NE(inserted->GetID(), 9999);
                                      EXPECT_NE(inserted->GetID(), ids[0]);
                                      EXPECT_NE(inserted->GetID(), ids[1]);
                                      EXPECT_EQ(inserted->GetIGE(), u"ИГЭ-5"_qs);
                                      EXPECT_DOUBLE_EQ(inserted->GetE(), 0.5);
                                      EXPECT_DOUBLE_EQ(inserted->GetIL(), 0.5);
                                  }},
                    TCopyBackCase{"NotSetAndNaNComeBackAsNaNForEveryNumber", false,
                                  [](std::vector<TSoilRecord>& records) {
                                      records[0].N.fill(-1);
                                      records[1].N.fill(NaN);
                                  },
                                  [](SoilReferenceBookTestBase& base, const std::vector<int32_t>&) {
                                      auto& test = static_cast<SoilReferenceBookCopyBackTest&>(base);
                                      ExpectUnsetAfterBook(test.Soil(0));
                                      ExpectUnsetAfterBook(test.Soil(1));
                                      EXPECT_DOUBLE_EQ(test.Soil(0)->GetIL(), -1)
                                          << "a negative liquidity index is a value";
                                      EXPECT_TRUE(std::isnan(test.Soil(1)->GetIL()));
                                  }},
                    TCopyBackCase{"DuplicateIDsUpdateOnlyTheFirstSoil", true,
                                  [](std::vector<TSoilRecord>& records) {
                                      records = {Record(records[0].ID, u"ИГЭ-9"_qs, u"Супесь"_qs, 2)};
                                  },
                                  [](SoilReferenceBookTestBase& base, const std::vector<int32_t>&) {
                                      auto& test = static_cast<SoilReferenceBookCopyBackTest&>(base);
                                      EXPECT_EQ(test.Names(), (QStringList{u"Супесь"_qs, u"Песок"_qs}));
                                      EXPECT_DOUBLE_EQ(test.Soil(0)->GetE(), 2);
                                      EXPECT_DOUBLE_EQ(test.Soil(1)->GetE(), 30e6);
                                  }}),
    [](const testing::TestParamInfo<TCopyBackCase>& info) { return std::string(info.param.Name); });

// The book throws after emptying its list, and the exception leaves Execute unchanged in type. The
// soils keep their names and values, and every list and book the fake made is released.
TEST_F(SoilReferenceBookTest, ThrowingBookLeavesTheSoilsAndReleasesTheList)
{
    FScript.ThrowOnExecute = true;
    FScript.OnExecute = [](std::vector<TSoilRecord>& records) { records.clear(); };
    EXPECT_THROW(FController.Execute(), std::runtime_error);
    EXPECT_EQ(Names(), (QStringList{u"Глина"_qs, u"Песок"_qs}));
    EXPECT_DOUBLE_EQ(Soil(0)->GetE(), 15e6);
    EXPECT_EQ(FScript.LiveLists, 0);
    EXPECT_EQ(FScript.LiveBooks, 0);
}

// Whatever the book changed, deleted and added, one Ctrl+Z takes it all back.
TEST_F(SoilReferenceBookTest, TheWholeCopyBackIsOneUndoStep)
{
    const TRef<IUndoManager> undo = FProject->GetUndoManager();
    undo->Clear();
    FScript.OnExecute = [](std::vector<TSoilRecord>& records) {
        records[1].N.fill(7);
        records.erase(records.begin());
        records.push_back(Record(9999, u"ИГЭ-5"_qs, u"Суглинок"_qs, 0.5));
    };
    FController.Execute();
    ASSERT_EQ(Names(), (QStringList{u"Песок"_qs, u"Суглинок"_qs}));
    EXPECT_EQ(undo->GetUndoText(), u"Справочник грунтов"_qs);

    undo->Undo();
    EXPECT_EQ(Names(), (QStringList{u"Глина"_qs, u"Песок"_qs}));
    EXPECT_DOUBLE_EQ(Soil(0)->GetE(), 15e6);
    EXPECT_DOUBLE_EQ(Soil(1)->GetE(), 30e6);
    EXPECT_FALSE(undo->CanUndo()) << "the book was one step";
}

// With no project the controller never makes the book, so the script records no calls.
TEST_F(SoilReferenceBookTest, WithoutAProjectTheBookIsNotMade)
{
    FProjectContainer.SetProject(nullptr);
    FController.Execute();
    EXPECT_TRUE(FScript.Calls.isEmpty());
}

// Without the book library, Execute returns and the project's single soil keeps its name.
TEST(SoilReferenceBookBindingTest, WithoutTheBookLibraryNothingHappens)
{
    QTemporaryDir empty;
    TProgramFolder folder(empty.path());
    TRef<TTaluvoProject> project = MakeCounted<TTaluvoProject>();
    project->GetModel()->GetGeology()->GetSoils()->AddSoil()->SetName(u"Глина"_qs);
    TProjectContainer projects;
    projects.SetProject(project);
    TPlateAppContainer applications;
    applications.SetApplication(MakeCounted<TThemesApplication>());
    TSoilReferenceBookCntrlr controller;
    controller.SetProjectContainer(&projects);
    controller.SetAppContainer(&applications);
    controller.Execute();
    EXPECT_EQ(project->GetModel()->GetGeology()->GetSoils()->GetCount(), 1);
    EXPECT_EQ(project->GetModel()->GetGeology()->GetSoils()->GetItem(0)->GetName(), u"Глина"_qs);
}

// The real book closed with OK and nothing edited: the project's soils come
// back as they went, and what the project had not set stays unset instead
// of turning into zeros.
TEST(SoilReferenceBookBindingTest, RealBookClosedWithOKKeepsTheSoils)
{
    TProgramFolder folder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<TTaluvoProject> project = MakeCounted<TTaluvoProject>();
    const TRef<IProjectSoilList> soils = project->GetModel()->GetGeology()->GetSoils();
    const TRef<ISoil> clay = soils->AddSoil();
    clay->SetName(u"Глина"_qs);
    clay->SetIGE(u"ИГЭ-1"_qs);
    clay->SetE(15e6);
    clay->SetNu(0.35);
    clay->SetGamma(19e3);
    const TRef<ISoil> unset = soils->AddSoil();
    unset->SetName(u"Песок"_qs);
    TProjectContainer projects;
    projects.SetProject(project);
    TPlateAppContainer applications;
    applications.SetApplication(MakeCounted<TThemesApplication>());
    QWidget mainWindow;
    TSoilReferenceBookCntrlr controller;
    controller.SetProjectContainer(&projects);
    controller.SetAppContainer(&applications);
    controller.SetMainWindowHandle(&mainWindow);

    bool isShown = false;
    // The zero timer fires once the book's dialog is running its event loop. It clicks the OK
    // button when it finds it, and rejects a dialog still visible so the test cannot hang. isShown
    // proves this path ran.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            isShown = true;
            if (auto* ok = dialog->findChild<QPushButton*>(u"btnOK"_qs))
                QTest::mouseClick(ok, Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        }
    });
    controller.Execute();
    ASSERT_TRUE(isShown) << "the book's dialog was not shown";
    ASSERT_EQ(soils->GetCount(), 2);
    // Keeping the soil means the same object comes back, not a new one with copied values.
    EXPECT_EQ(soils->GetItem(0).get(), clay.get());
    EXPECT_EQ(clay->GetIGE(), u"ИГЭ-1"_qs);
    // Tolerances are used here, so small differences in the values returned are accepted.
    EXPECT_NEAR(clay->GetE(), 15e6, 1);
    EXPECT_NEAR(clay->GetNu(), 0.35, 1e-9);
    EXPECT_NEAR(clay->GetGamma(), 19e3, 1e-6);
    // Every number of the soil that set only a name must stay NaN rather than turn into zero.
    for (double value : {unset->GetE(), unset->GetGamma(), unset->GetGammaSat(), unset->GetNu(), unset->GetPhi(),
                         unset->GetC(), unset->GetVoidRatio(), unset->GetSr()})
        EXPECT_TRUE(std::isnan(value)) << "an unset number came back as " << value;
}

} // namespace
