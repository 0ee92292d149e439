// The program as the engineer meets it, in this process: the real forms,
// the application object and the libraries of the program folder, with
// scripted message boxes and file dialogs and a settings folder of the
// test's own. A raft on three boreholes is opened from the command line,
// set up, calculated, saved under a new name and closed; a second start
// reopens it. The soil section of that raft: the pane under the plan and
// the section viewer's window over the main window, with the section line
// drawn on the plan. Also: a project file dropped on the window, the program
// without its calculation core, a last project that cannot be opened, cores
// that make no new project or none at all, Qt's own texts under two
// starting languages, and a second instance that keeps its working folders
// when the first exits.
//
// TALUVO_RECORD_FIXTURES=1 makes the raft anew through the core.
#include "Tests/Source/App/ProgramRun.h"

#include "Tests/Family/TaluvoCore/CalculationTestModel.h"

#include "Source/App/MainWindow/UCalcSettings.h"
#include "Source/App/MainWindow/Unit_EditorForm.h"
#include "Source/App/MainWindow/Unit_Ribbon.h"
#include "Source/App/Unit_AppModules.h"
#include "Source/App/Unit_AppSettingsForm.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_ProcessControlForm.h"
#include "Source/App/Unit_ProgramEntry.h"
#include "Source/Panels/Unit_ResultsManager.h"
#include "Source/Panels/Unit_SoilsForm.h"
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

const QString CRaft = QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/App/Raft.tlux");
const QString CCoreMissing =
    QStringLiteral("Не удалось загрузить библиотеку расчетного ядра TaluvoCore. Работа программы невозможна.");
const QString CFileMissing = QStringLiteral("Файл с указанным именем отсутствует!");
const QString CProjectNotCreated = QStringLiteral("Не удалось создать новый проект.");
const QString COutputDir = QStringLiteral(TALUVO_TEST_OUTPUT_DIR);

// Every "Temp…" entry of the settings folder.
QStringList TempEntries(const QString& settingsDir)
{
    return QDir(settingsDir).entryList({QStringLiteral("Temp*")}, QDir::AllEntries | QDir::NoDotAndDotDot);
}

// Counts how often the widget was shown.
class TShowCounter : public QObject
{
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++Count;
        return false;
    }
};

bool IsGrey(QRgb pixel)
{
    return std::abs(qRed(pixel) - qGreen(pixel)) < 12 && std::abs(qGreen(pixel) - qBlue(pixel)) < 12;
}

// The project's section line, as the report and the pane take it.
QList<QPointF> SectionLine(ITaluvoProject& project)
{
    QList<QPointF> line;
    const TRef<IKVPointList> points = project.GetAuxGeometry()->GetSectionLineSource()->GetLinePoints();
    for (int32_t i = 0; points && i < points->GetCount(); ++i)
        line << QPointF(points->GetItem(i)->GetX(), points->GetItem(i)->GetY());
    return line;
}

void SetSectionLine(ITaluvoProject& project, QPointF a, QPointF b)
{
    const TRef<IKVPointList> points = project.GetAuxGeometry()->GetSectionLineSource()->NewLinePoints();
    points->AddNew(a.x(), a.y());
    points->AddNew(b.x(), b.y());
}

// The number of colours of the picture, a measure of what is drawn on it.
int ColourCount(const QImage& picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y));
    return static_cast<int>(colours.size());
}

// Whether a text of Qt's is in Russian: Cyrillic letters and no Latin ones.
bool IsRussian(const QString& text)
{
    bool cyrillic = false;
    for (const QChar c : text) {
        if (c.isLetter() && c.script() == QChar::Script_Latin)
            return false;
        cyrillic = cyrillic || c.script() == QChar::Script_Cyrillic;
    }
    return cyrillic;
}

QStringList SortedButtonTexts(const QList<QAbstractButton*>& buttons)
{
    QStringList texts;
    for (const QAbstractButton* button : buttons)
        texts << button->text();
    texts.sort();
    return texts;
}

class ProgramEndToEndTest : public TProgramTest<>
{
};

} // namespace

TEST(ProgramFixture, TheRaftIsMadeThroughTheCore)
{
    if (qgetenv("TALUVO_RECORD_FIXTURES") != "1")
        GTEST_SKIP() << "TALUVO_RECORD_FIXTURES=1 makes the raft anew";
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    {
        TRef<ITaluvoProject> project;
        ASSERT_TRUE(CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project)));
        TCalculationTestModel model(project);
        TRef<ISoil> loam = model.AddSoil(15e6, 19e3, 20e3);
        TRef<ISoil> sand = model.AddSoil(30e6, 18e3, 20e3);
        loam->SetName(QStringLiteral("Суглинок"));
        sand->SetName(QStringLiteral("Песок средней крупности"));
        model.AddBorehole(-3, -3, 100, {{loam, 4}, {sand, 16}});
        model.AddBorehole(15, -3, 100.5, {{loam, 5}, {sand, 15}});
        model.AddBorehole(6, 15, 99.5, {{loam, 3}, {sand, 17}});
        model.AddPlate(0, 0, 12, 12, 98, 150e3);
        model.Model()->GetLoads()->GetAreaLoads()->CreateAreaLoad(TCalculationTestModel::Rectangle(4, 4, 8, 8).get(),
                                                                  50e3, 0);
        project->GetUndoManager()->Clear();
        QDir().mkpath(QFileInfo(CRaft).path());
        ASSERT_TRUE(project->SaveToFile(CRaft));
    }
    TDllLoader::FreeInstance();
}

TEST_F(ProgramEndToEndTest, ARaftIsOpenedSetUpCalculatedSavedAndReopened)
{
    const QString opened = FProjects.filePath(QStringLiteral("Raft.tlux"));
    const QString saved = FProjects.filePath(QStringLiteral("Raft calculated.tlux"));
    ASSERT_TRUE(QFile::copy(CRaft, opened));
    QString settingsDir;

    TProgramRun first;
    const int exitCode = first.Run({opened}, [&](TProgramForms& forms, TPlateApplication& application) {
        TEditorForm& form = *forms.EditorForm();
        settingsDir = application.GetFullPathSettingsDir();
        // 1. The command line's project.
        EXPECT_TRUE(form.windowTitle().endsWith(opened)) << form.windowTitle().toStdString();
        EXPECT_EQ(application.GetRecentProjectsList()->GetRecentProjName(0), opened);

        // 2. A grid step of 2,5.
        WhenShown<TfrmAppSettings>([](TfrmAppSettings& dialog) {
            if (auto* adaptive = dialog.findChild<QCheckBox*>(QStringLiteral("chkIsAdaptive")); adaptive->isChecked())
                adaptive->click();
            dialog.findChild<QLineEdit*>(QStringLiteral("edtStepX"))->setText(QStringLiteral("2,5"));
            dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        });
        Action(form, "actAppSettings").trigger();

        // 3. СП 22 and a depth step of 0,5.
        WhenShown<TfrmCalcSettings>([](TfrmCalcSettings& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("cbbLayerwiseSummationMethod"))->setCurrentIndex(1);
            dialog.findChild<QLineEdit*>(QStringLiteral("edtDepthStep"))->setText(QStringLiteral("0,5"));
            dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        });
        Action(form, "actCalcSettings").trigger();
        EXPECT_TRUE(form.windowTitle().endsWith(opened + QStringLiteral(" *"))) << form.windowTitle().toStdString();

        // 4. The calculation under the progress window.
        TShowCounter progressShown;
        forms.ProcessControl()->installEventFilter(&progressShown);
        Action(form, "actCalc").trigger();
        forms.ProcessControl()->removeEventFilter(&progressShown);
        EXPECT_EQ(progressShown.Count, 1);
        EXPECT_FALSE(forms.ProcessControl()->isVisible());
        const TRef<ITaluvoProject> project = application.ProjectContainer()->Project();
        ASSERT_TRUE(project->GetResults()->IsValid()) << first.Messages().join(u'\n').toStdString();
        QTabWidget* ribbon = form.Ribbon();
        ASSERT_TRUE(ribbon);
        ribbon->setCurrentIndex(1);
        EXPECT_EQ(ribbon->tabText(1), QStringLiteral("Анализ"));
        QTest::qWait(50);
        EXPECT_TRUE(Action(form, "actSettlementField").isChecked());
        EXPECT_TRUE(form.findChild<QSpinBox*>(QStringLiteral("rseFieldRangeCount"))->isEnabled());
        const QImage shot = form.grab().toImage();
        shot.save(COutputDir + QStringLiteral("/CalculatedRaft-%1.png").arg(QGuiApplication::platformName()));
        // The ribbon's tab row is dark; the plan shows the field's colours
        // (more than its legend alone).
        const QPoint tabRow = ribbon->mapTo(&form, QPoint(ribbon->width() - 20, 8));
        EXPECT_LT(qGray(shot.pixel(tabRow)), 96);
        QWidget* plan = form.GetImagePaintControl();
        const QRect planRect(plan->mapTo(&form, QPoint(0, 0)), plan->size());
        int coloured = 0;
        for (int y = planRect.top(); y < planRect.bottom(); y += 4)
            for (int x = planRect.left(); x < planRect.right(); x += 4)
                coloured += IsGrey(shot.pixel(x, y)) ? 0 : 1;
        EXPECT_GT(coloured, planRect.width() * planRect.height() / 16 / 50) << "the field covers part of the plan";
        // The legend in the plan's top right corner runs from blue to red.
        bool blue = false, red = false;
        for (int y = planRect.top(); y < planRect.top() + 300; ++y)
            for (int x = planRect.right() - 120; x < planRect.right(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                blue = blue || (qBlue(pixel) > 200 && qRed(pixel) < 40 && qGreen(pixel) < 40);
                red = red || (qRed(pixel) > 200 && qGreen(pixel) < 40 && qBlue(pixel) < 40);
            }
        EXPECT_TRUE(blue && red) << "the legend's colours";

        // 5. Save As under a new name.
        first.Dialogs.Choose(saved, 1);
        Action(form, "actSaveProjectAs").trigger();
        EXPECT_TRUE(form.windowTitle().endsWith(saved)) << form.windowTitle().toStdString();
        EXPECT_TRUE(QFile::exists(saved));

        QAction& loadLast = Action(form, "actLoadLast");
        if (!loadLast.isChecked())
            loadLast.trigger();
    });

    // 6. Closed without a question, the settings kept, nothing left behind.
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(first.Messages().isEmpty()) << first.Messages().join(u'\n').toStdString();
    QSettings ini(settingsDir + QStringLiteral("PlateAppSettings.ini"), QSettings::IniFormat);
    EXPECT_DOUBLE_EQ(ini.value(QStringLiteral("Grid/dX")).toDouble(), 2.5);
    EXPECT_TRUE(TempEntries(settingsDir).isEmpty());

    // 7. The next start reopens the saved project as it was saved.
    TProgramRun second;
    EXPECT_EQ(second.Run({},
                         [&](TProgramForms& forms, TPlateApplication& application) {
                             const TRef<ITaluvoProject> project = application.ProjectContainer()->Project();
                             EXPECT_EQ(project->GetFileName(), saved);
                             EXPECT_TRUE(forms.EditorForm()->windowTitle().endsWith(saved));
                             const TRef<ISettingsSoil> soil = project->GetSettings()->GetSoil();
                             EXPECT_EQ(soil->GetLayerwiseSummationMethod(),
                                       TLayerwiseSummationMethod::lsmSP_22_13330_2011);
                             EXPECT_DOUBLE_EQ(soil->GetLayerParams()->GetDh(), 0.5);
                             EXPECT_FALSE(project->GetUndoManager()->CanUndo());
                             EXPECT_FALSE(project->GetUndoManager()->CanRedo());
                         }),
              0);
    EXPECT_TRUE(second.Messages().isEmpty()) << second.Messages().join(u'\n').toStdString();
}

TEST_F(ProgramEndToEndTest, AProjectFileDroppedOnThePlanOpens)
{
    const QString dropped = FProjects.filePath(QStringLiteral("Плита на трёх скважинах.tlux"));
    ASSERT_TRUE(QFile::copy(CRaft, dropped));
    TProgramRun run;
    EXPECT_EQ(run.Run({},
                      [&](TProgramForms& forms, TPlateApplication& application) {
                          TEditorForm& form = *forms.EditorForm();
                          QWidget* plan = form.GetImagePaintControl();
                          const QPoint at = plan->mapTo(&form, plan->rect().center());
                          // The window system hands a drop to the widget under
                          // the pointer that takes drops, or its nearest parent
                          // that does: over the plan, the main window.
                          QWidget* target = form.childAt(at);
                          while (target && !target->acceptDrops())
                              target = target->parentWidget();
                          ASSERT_EQ(target, &form);
                          QMimeData data;
                          data.setUrls({QUrl::fromLocalFile(dropped)});
                          QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                          QApplication::sendEvent(target, &enter);
                          ASSERT_TRUE(enter.isAccepted());
                          QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                          QApplication::sendEvent(target, &drop);
                          EXPECT_TRUE(form.windowTitle().endsWith(dropped)) << form.windowTitle().toStdString();
                          const TRef<ITaluvoProject> project = application.ProjectContainer()->Project();
                          EXPECT_EQ(project->GetFileName(), dropped);
                          EXPECT_EQ(project->GetModel()->GetPlates()->GetCount(), 1);
                          EXPECT_EQ(application.GetRecentProjectsList()->GetRecentProjName(0), dropped);
                      }),
              0);
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join(u'\n').toStdString();
}

TEST_F(ProgramEndToEndTest, AFirstStartShowsANewEmptyProjectOnTheModelPage)
{
    TProgramRun run;
    EXPECT_EQ(
        run.Run({},
                [](TProgramForms& forms, TPlateApplication& application) {
                    TEditorForm& form = *forms.EditorForm();
                    EXPECT_EQ(form.windowTitle(), QStringLiteral("Taluvo 1.0"));
                    EXPECT_EQ(TfrmSoils::Instance(), forms.SoilsForm())
                        << "the soils mode shows the program's soils window";
                    EXPECT_EQ(form.Ribbon()->tabText(form.Ribbon()->currentIndex()), QStringLiteral("Расчетная схема"));
                    const TRef<ITaluvoProject> project = application.ProjectContainer()->Project();
                    EXPECT_FALSE(project->HasFileName());
                    EXPECT_EQ(project->GetModel()->GetPlates()->GetCount(), 0);
                    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("StatusPanel0"))->text(), QStringLiteral("x = "));
                    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("y = "));
                    QWidget* plan = form.GetImagePaintControl();
                    const QImage picture = plan->grab().toImage();
                    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 3), qRgb(255, 255, 255))
                        << "a white plan";
                }),
        0);
    EXPECT_TRUE(run.ShownMaximised);
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join(u'\n').toStdString();
}

TEST_F(ProgramEndToEndTest, TheSoilSectionPaneFollowsTheLineAndTheBoreholes)
{
    const QString opened = FProjects.filePath(QStringLiteral("Raft.tlux"));
    ASSERT_TRUE(QFile::copy(CRaft, opened));
    TProgramRun run;
    EXPECT_EQ(
        run.Run({opened},
                [&](TProgramForms& forms, TPlateApplication& application) {
                    TEditorForm& form = *forms.EditorForm();
                    const TRef<ITaluvoProject> project = application.ProjectContainer()->Project();
                    QWidget* plan = form.GetImagePaintControl();
                    QWidget* pane = form.SectionPaintControl();
                    QWidget* panel = form.findChild<QWidget*>(QStringLiteral("pnlBtm"));
                    ASSERT_TRUE(pane && panel);
                    const TPlanMouse mouse(form, application);
                    SetSectionLine(*project, {-2, 6}, {14, 6});
                    EXPECT_FALSE(panel->isVisible());

                    // 1. The pane shows under the plan with the section.
                    application.ActivateSubsystem(1);
                    QTest::qWait(50);
                    ASSERT_TRUE(panel->isVisible());
                    EXPECT_TRUE(Action(form, "actShowSectionPnl").isChecked());
                    EXPECT_GE(pane->mapToGlobal(QPoint(0, 0)).y(), plan->mapToGlobal(QPoint(0, plan->height())).y());
                    EXPECT_GT(pane->height(), 100);
                    form.grab().toImage().save(
                        COutputDir + QStringLiteral("/SoilSectionPane-%1.png").arg(QGuiApplication::platformName()));
                    const QImage shown = pane->grab().toImage();
                    EXPECT_GT(ColourCount(shown), 8) << "soils, hatches, water, plate, scales";

                    // 2. The line drawn in the section mode: the pane follows
                    // every move once the ends are apart.
                    Action(form, "actSoilSectionView").trigger();
                    mouse.Click(-2, 2);
                    QImage before = pane->grab().toImage();
                    for (const QPointF end : {QPointF(6, 2), QPointF(14, 2), QPointF(14, 10)}) {
                        mouse.Move(end.x(), end.y());
                        const QImage now = pane->grab().toImage();
                        EXPECT_NE(now, before) << "the pane after the move to " << end.x() << ", " << end.y();
                        EXPECT_EQ(SectionLine(*project).size(), 2);
                        before = now;
                    }
                    mouse.Click(14, 10);
                    const QList<QPointF> drawn = SectionLine(*project);
                    ASSERT_EQ(drawn.size(), 2);
                    EXPECT_NEAR(drawn[0].x(), -2, 0.05);
                    EXPECT_NEAR(drawn[0].y(), 2, 0.05);
                    EXPECT_NEAR(drawn[1].x(), 14, 0.05);
                    EXPECT_NEAR(drawn[1].y(), 10, 0.05);
                    EXPECT_EQ(project->GetUndoManager()->GetUndoText(), QStringLiteral("Линия разреза"));
                    EXPECT_EQ(pane->grab().toImage(), before) << "the final click keeps the last move's section";

                    // 3. A borehole's thicker first layer redraws the pane.
                    project->GetModel()
                        ->GetGeology()
                        ->GetBoreholes()
                        ->GetItem(0)
                        ->GetSoilLayers()
                        ->GetItem(0)
                        ->SetThickness(9);
                    QTest::qWait(20);
                    EXPECT_NE(pane->grab().toImage(), before) << "the borehole change reached the pane";

                    // 4. Off again.
                    application.DeActivateSubsystem(1);
                    QTest::qWait(20);
                    EXPECT_FALSE(panel->isVisible());
                    EXPECT_FALSE(Action(form, "actShowSectionPnl").isChecked());
                    project->GetUndoManager()->Clear();
                    project->SetModified(false);
                }),
        0);
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join(u'\n').toStdString();
}

TEST_F(ProgramEndToEndTest, TheSectionViewerShowsOverTheMainWindowAndLeavesThePlanAsItWas)
{
    const QString opened = FProjects.filePath(QStringLiteral("Raft.tlux"));
    ASSERT_TRUE(QFile::copy(CRaft, opened));
    TProgramRun run;
    EXPECT_EQ(run.Run({opened},
                      [&](TProgramForms& forms, TPlateApplication& application) {
                          TEditorForm& form = *forms.EditorForm();
                          const TRef<ITaluvoProject> project = application.ProjectContainer()->Project();
                          QWidget* plan = form.GetImagePaintControl();
                          const TPlanMouse mouse(form, application);
                          SetSectionLine(*project, {-2, 6}, {14, 6});
                          const QImage planBefore = plan->grab().toImage();
                          auto viewerWindow = [] {
                              for (QWidget* widget : QApplication::topLevelWidgets())
                                  if (widget->windowTitle() == QStringLiteral("Сечение грунта"))
                                      return widget;
                              return static_cast<QWidget*>(nullptr);
                          };

                          // 1. Its window over the main window, its line on the plan.
                          application.ActivateModule(TModuleType::mtSecViewer);
                          QTest::qWait(50);
                          QWidget* viewer = viewerWindow();
                          ASSERT_TRUE(viewer);
                          EXPECT_TRUE(viewer->isVisible());
                          EXPECT_EQ(viewer->parentWidget(), &form) << "a tool window of the main window";
                          const QImage section = viewer->grab().toImage();
                          section.save(COutputDir +
                                       QStringLiteral("/SectionViewer-%1.png").arg(QGuiApplication::platformName()));
                          EXPECT_GT(ColourCount(section), 8);
                          EXPECT_NE(plan->grab().toImage(), planBefore) << "the viewer's line on the plan";

                          // 2. Clicks on the plan still reach the editor: its section
                          // mode takes the line from them.
                          Action(form, "actSoilSectionView").trigger();
                          mouse.Click(0, 3);
                          mouse.Move(12, 3);
                          mouse.Click(12, 3);
                          const QList<QPointF> drawn = SectionLine(*project);
                          ASSERT_EQ(drawn.size(), 2);
                          EXPECT_NEAR(drawn[0].x(), 0, 0.05);
                          EXPECT_NEAR(drawn[1].x(), 12, 0.05);
                          EXPECT_NEAR(drawn[1].y(), 3, 0.05);
                          // The pane and the section mode off, the line put back.
                          Action(form, "actShowSectionPnl").trigger();
                          project->GetUndoManager()->Undo();
                          EXPECT_NEAR(SectionLine(*project).value(0).y(), 6, 1e-9);

                          // 3. Deactivated: the window hidden, the plan as before.
                          application.DeActivateModule(TModuleType::mtSecViewer);
                          QTest::qWait(50);
                          EXPECT_FALSE(viewer->isVisible());
                          mouse.Move(30, 30);
                          EXPECT_EQ(plan->grab().toImage(), planBefore) << "the viewer's scene left the plan";
                          project->GetUndoManager()->Clear();
                          project->SetModified(false);
                      }),
              0);
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join(u'\n').toStdString();
}

TEST_F(ProgramEndToEndTest, WithoutTheCoreTheProgramSaysSoAndEndsWithCodeOne)
{
    QTemporaryDir folder;
    for (const char* name : {"TaluvoSaverLoader", "Lithex", "Mirvane", "TaluvoGraphics", "SedimarkGraphics"}) {
        const QString file = QStringLiteral("lib%1.so").arg(QLatin1String(name));
        ASSERT_TRUE(QFile::link(QStringLiteral(TALUVO_BIN_DIR "/") + file, folder.filePath(file)));
    }
    TDllLoader::SetProgramFolder(folder.path());
    TProgramRun run;
    bool ran = false;
    EXPECT_EQ(run.Run({}, [&](TProgramForms&, TPlateApplication&) { ran = true; }), 1);
    EXPECT_FALSE(ran) << "no message loop without a project";
    EXPECT_EQ(run.Messages(), QStringList{CCoreMissing});
    ASSERT_EQ(run.Presenter->Requests.size(), 1u);
    EXPECT_EQ(run.Presenter->Requests[0].DlgType, TMsgDlgType::mtError);
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
}

TEST_F(ProgramEndToEndTest, ASecondInstanceKeepsItsWorkingFoldersWhenTheFirstExits)
{
    const QString settingsDir = FXdg.SettingsDir();
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), FXdg.Path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    other.setProcessEnvironment(environment);
    other.start(QStringLiteral(TALUVO_BIN_DIR "/taluvo"), {});
    ASSERT_TRUE(other.waitForStarted());
    // Its own folder and its new project's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return TempEntries(settingsDir).size() >= 2; }, 20000));
    const QStringList others = TempEntries(settingsDir);

    TProgramRun run;
    EXPECT_EQ(run.Run({}, [](TProgramForms&, TPlateApplication&) {}), 0);
    for (const QString& entry : others)
        EXPECT_TRUE(QFileInfo(settingsDir + entry).isDir()) << entry.toStdString();
    EXPECT_EQ(TempEntries(settingsDir), others) << "the first instance's own folders are gone";
    other.kill();
    other.waitForFinished();
}

// ------------------------------------------------ a last project that is gone

struct TLostLastProjectCase
{
    const char* Name;
    // The recent list's entry names a folder; otherwise a file that goes
    // after the list was read.
    bool Folder;
};

class ProgramStartTest : public TProgramTest<testing::TestWithParam<TLostLastProjectCase>>
{
};

// "Загружать последний проект" is ticked, but the last project cannot be
// opened: the user is told the file is missing and works on a new project.
TEST_P(ProgramStartTest, ALastProjectThatCannotBeOpenedGivesANewProject)
{
    const QString last = FProjects.filePath(QStringLiteral("Raft.tlux"));
    if (GetParam().Folder)
        ASSERT_TRUE(QDir().mkpath(last));
    else
        ASSERT_TRUE(QFile::copy(CRaft, last));
    WriteRecentList({last}, true);
    TProgramRun run;
    bool removed = false;
    // The file goes while the program registers its file type: after the
    // recent list was read, before the last project is opened.
    if (!GetParam().Folder)
        run.StartDetached = [&](const QString&, const QStringList&) {
            removed = removed || QFile::remove(last);
            return true;
        };
    bool ran = false;
    EXPECT_EQ(run.Run({},
                      [&](TProgramForms& forms, TPlateApplication& application) {
                          ran = true;
                          const TRef<ITaluvoProject> project = application.ProjectContainer()->Project();
                          ASSERT_TRUE(project);
                          EXPECT_FALSE(project->HasFileName());
                          EXPECT_EQ(project->GetModel()->GetPlates()->GetCount(), 0);
                          EXPECT_EQ(forms.EditorForm()->windowTitle(), QStringLiteral("Taluvo 1.0"));
                      }),
              0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(GetParam().Folder || removed) << "the file was there when the list was read";
    EXPECT_EQ(run.Messages(), QStringList{CFileMissing}) << run.Messages().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramStartTest,
                         testing::Values(TLostLastProjectCase{"FileGoneSinceTheListWasRead", false},
                                         TLostLastProjectCase{"EntryNamesAFolder", true}),
                         [](const testing::TestParamInfo<TLostLastProjectCase>& info) {
                             return std::string(info.param.Name);
                         });

// ------------------------------------------------ cores that make too few projects

// A program folder of links to the program's libraries with a calculation
// core of the tests in place of the real one; the program's own folder
// again when it goes.
class TFakeCoreFolder
{
public:
    explicit TFakeCoreFolder(const QString& core)
    {
        for (const QString& file : QDir(QStringLiteral(TALUVO_BIN_DIR)).entryList({QStringLiteral("lib*.so")})) {
            if (file == QStringLiteral("libTaluvoCore.so"))
                continue;
            EXPECT_TRUE(QFile::link(QStringLiteral(TALUVO_BIN_DIR "/") + file, FFolder.filePath(file)));
        }
        EXPECT_TRUE(QFile::link(core, FFolder.filePath(QStringLiteral("libTaluvoCore.so"))));
        TDllLoader::SetProgramFolder(FFolder.path());
    }
    ~TFakeCoreFolder() { TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR)); }

private:
    QTemporaryDir FFolder;
};

// The core makes the first project and no more. A new project closes the
// first and gets none: the user is told, and neither the main window, the
// plan's scene nor the editor keeps the closed project.
TEST_F(ProgramEndToEndTest, WhenTheCoreMakesNoNewProjectNothingKeepsTheClosedOne)
{
    const TFakeCoreFolder folder(QStringLiteral(ONE_PROJECT_CORE));
    TProgramRun run;
    EXPECT_EQ(run.Run({},
                      [&](TProgramForms& forms, TPlateApplication& application) {
                          TEditorForm& form = *forms.EditorForm();
                          TRef<ITaluvoProject> closed = application.ProjectContainer()->Project();
                          ASSERT_TRUE(closed);
                          Action(form, "actNewProject").trigger();
                          QTest::qWait(50);
                          EXPECT_EQ(run.Messages(), QStringList{CProjectNotCreated})
                              << run.Messages().join(u'\n').toStdString();
                          ASSERT_EQ(run.Presenter->Requests.size(), 1u);
                          EXPECT_EQ(run.Presenter->Requests[0].DlgType, TMsgDlgType::mtError);
                          EXPECT_FALSE(application.ProjectContainer()->Project());
                          form.grab().save(COutputDir + QStringLiteral("/NoNewProject.png"));
                          // The test's own reference is the last one.
                          closed->AddRef();
                          EXPECT_EQ(closed->Release(), 1);
                      }),
              0);
    EXPECT_EQ(run.Messages(), QStringList{CProjectNotCreated}) << "closing asked the core once more";
}

struct TNoProjectStartCase
{
    const char* Name;
    // The raft is the last project, with "Загружать последний проект"
    // ticked; else it is given on the command line.
    bool LastProject;
};

class NoProjectStartTest : public TProgramTest<testing::TestWithParam<TNoProjectStartCase>>
{
};

// The core makes no project at all, while the raft is there to be opened:
// the user is told once, and the program ends.
TEST_P(NoProjectStartTest, TheStartSaysSoOnce)
{
    const QString raft = FProjects.filePath(QStringLiteral("Raft.tlux"));
    ASSERT_TRUE(QFile::copy(CRaft, raft));
    if (GetParam().LastProject)
        WriteRecentList({raft}, true);
    const TFakeCoreFolder folder(QStringLiteral(NO_PROJECT_CORE));
    TProgramRun run;
    bool ran = false;
    EXPECT_EQ(run.Run(GetParam().LastProject ? QStringList{} : QStringList{raft},
                      [&](TProgramForms&, TPlateApplication&) { ran = true; }),
              1);
    EXPECT_FALSE(ran) << "no message loop without a project";
    EXPECT_EQ(run.Messages(), QStringList{CProjectNotCreated}) << run.Messages().join(u'\n').toStdString();
    ASSERT_EQ(run.Presenter->Requests.size(), 1u);
    EXPECT_EQ(run.Presenter->Requests[0].DlgType, TMsgDlgType::mtError);
}

INSTANTIATE_TEST_SUITE_P(Program, NoProjectStartTest,
                         testing::Values(TNoProjectStartCase{"LastProject", true},
                                         TNoProjectStartCase{"CommandLineProject", false}),
                         [](const testing::TestParamInfo<TNoProjectStartCase>& info) {
                             return std::string(info.param.Name);
                         });

// ------------------------------------------------ Qt's own texts

// The program under the language TALUVO_QT_TEXTS_LANG names, in a run of
// this test program of its own (QtTextsTest starts it): a question box and
// the Save As dialog, Qt's own widgets, read in Russian, and the Save As of
// a new project starts in the documents folder.
TEST_F(ProgramEndToEndTest, QtsOwnTextsUnderTheStartingLanguage)
{
    const QString language = qEnvironmentVariable("TALUVO_QT_TEXTS_LANG");
    if (language.isEmpty())
        GTEST_SKIP() << "run by QtTextsTest under its language";
    ASSERT_EQ(qEnvironmentVariable("LANG"), language);
    InitializeApplication(*qApp);
    const TDocumentsFolder documents;
    const QString shots = COutputDir + QStringLiteral("/QtTexts-") + language;
    QStringList boxButtons, dialogButtons;
    QString title, lookIn, fileName, fileType, folder;
    TProgramRun run;
    run.QtDialogs = true;
    EXPECT_EQ(run.Run({},
                      [&](TProgramForms& forms, TPlateApplication& application) {
                          TEditorForm& form = *forms.EditorForm();
                          const TRef<ITaluvoProject> project = application.ProjectContainer()->Project();
                          project->GetModel()->GetGeology()->GetSoils()->AddSoil();
                          ASSERT_TRUE(project->IsModified());
                          WhenShown<QMessageBox>([&](QMessageBox& box) {
                              boxButtons = SortedButtonTexts(box.buttons());
                              box.grab().save(shots + QStringLiteral("-MessageBox.png"));
                              box.button(QMessageBox::Cancel)->click();
                          });
                          Action(form, "actNewProject").trigger();
                          WhenShown<QFileDialog>([&](QFileDialog& dialog) {
                              auto label = [&dialog](const char* name) {
                                  const auto* shown = dialog.findChild<QLabel*>(QLatin1String(name));
                                  return shown ? shown->text() : QString();
                              };
                              title = dialog.windowTitle();
                              lookIn = label("lookInLabel");
                              fileName = label("fileNameLabel");
                              fileType = label("fileTypeLabel");
                              dialogButtons = SortedButtonTexts(dialog.findChild<QDialogButtonBox*>()->buttons());
                              folder = dialog.directory().absolutePath();
                              dialog.grab().save(shots + QStringLiteral("-SaveAs.png"));
                              dialog.reject();
                          });
                          Action(form, "actSaveProjectAs").trigger();
                          project->GetUndoManager()->Clear();
                          project->SetModified(false);
                      }),
              0);
    EXPECT_EQ(boxButtons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}))
        << boxButtons.join(u'|').toStdString();
    for (const QString& text : QStringList{title, lookIn, fileName, fileType} + dialogButtons)
        EXPECT_TRUE(IsRussian(text)) << text.toStdString();
    EXPECT_EQ(dialogButtons.size(), 2);
    EXPECT_EQ(folder, documents.Path()) << folder.toStdString();
    EXPECT_NE(folder, QDir::currentPath());
}

class QtTextsTest : public testing::TestWithParam<const char*>
{
};

// The program's message boxes and file dialogs are Russian whatever the
// language it was started under (the machine need not know that language).
TEST_P(QtTextsTest, MessageBoxesAndFileDialogsAreRussian)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LANG"), QLatin1String(GetParam()));
    environment.insert(QStringLiteral("TALUVO_QT_TEXTS_LANG"), QLatin1String(GetParam()));
    // Started elsewhere than the documents folder.
    QTemporaryDir startFolder;
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(startFolder.path());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=ProgramEndToEndTest.QtsOwnTextsUnderTheStartingLanguage")});
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString output = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, QtTextsTest, testing::Values("C.UTF-8", "ru_RU.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
