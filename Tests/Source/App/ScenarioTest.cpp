// The engineer's working day with the real program, run in this process:
// the real forms, the application object and the libraries of the program
// folder, scripted message boxes and file dialogs, a settings folder of
// the test's own. Every step goes the user's way, by input events that
// QTest sends to the program's own windows: clicks on the ribbon's
// buttons, the quick-access bar and the application menu, clicks on the
// plan, coordinates typed into the plan and ended with Enter, values typed
// into the side panels' edits and the tables' cells. The core is read only
// to check what the steps did. Each scenario leaves screenshots of the
// main window at its key steps in the test's output folder.
//
// 1. A raft on two boreholes: soils, boreholes, a plate with a pressure, a
//    line load, SP 22 with rigid plates, the calculation, the settlement
//    field, a depth diagram at a picked node, the two reports, saved,
//    closed, reopened and calculated again to the same settlement.
// 2. A piled raft: a finite-element plate snapped to the corners of an
//    imported drawing, a pile field under it, calculated, reported, saved,
//    reopened and calculated again to the same settlement.
// 3. The same model undone step by step to an empty project, redone, and
//    calculated to the same settlement.
// 4. A jet-grouting field drawn under a saved raft: a modulus typed into its
//    layer table and not yet confirmed is saved by Ctrl+S and is there when
//    the project is opened again.
#include "Tests/Source/App/ProgramRun.h"

#include "Common/Controls/KVGridUnit.h"
#include "Source/App/MainWindow/UCalcSettings.h"
#include "Source/App/MainWindow/Unit_Ribbon.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/Panels/Unit_SoilsForm.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString COutputDir = QStringLiteral(TALUVO_TEST_OUTPUT_DIR);
// A 12 x 12 m raft on three boreholes of two soils.
const QString CRaft = QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/App/Raft.tlux");

// ---------------------------------------------------------------- the user's hands

void Settle() { QTest::qWait(20); }

// Clicks the widget's middle, as the mouse does.
void Click(QWidget* widget)
{
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
    Settle();
}

// Types the text character by character into the widget (Cyrillic too).
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A click into the edit, its text selected, the value typed, Enter.
void TypeIntoEdit(QLineEdit* edit, const QString& text)
{
    ASSERT_TRUE(edit);
    ASSERT_TRUE(edit->isVisible()) << edit->objectName().toStdString();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    TypeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
}

QPoint CellCentre(TKVGrid* grid, int32_t aCol, int32_t aRow)
{
    return grid->visualRect(grid->model()->index(aRow - grid->GetFixedRows(), aCol - grid->GetFixedCols())).center();
}

// A click on the cell, F2, the value typed over its text; the editor is
// left open, the value not confirmed.
void TypeIntoCellWithoutEnter(TKVGrid* grid, int32_t aCol, int32_t aRow, const QString& text, QLineEdit*& edit)
{
    ASSERT_TRUE(grid);
    const bool wasCurrent = grid->GetCol() == aCol && grid->GetRow() == aRow;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, aCol, aRow));
    ASSERT_EQ(grid->GetCol(), aCol) << grid->objectName().toStdString();
    ASSERT_EQ(grid->GetRow(), aRow);
    const auto openEditor = [grid]() -> QLineEdit* {
        if (TKVComboBox* combo = grid->GetEditorCombo(); combo->isVisible() && combo->isEditable())
            return combo->lineEdit();
        for (QLineEdit* candidate : grid->viewport()->findChildren<QLineEdit*>())
            if (candidate->isVisible())
                return candidate;
        return nullptr;
    };
    // A click on the current cell opens its editor after the double-click
    // time; F2 opens it on any other.
    if (wasCurrent)
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    edit = openEditor();
    if (!edit) {
        QTest::keyClick(grid, Qt::Key_F2);
        edit = openEditor();
    }
    ASSERT_TRUE(edit) << "no editor in cell " << aCol << ", " << aRow;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    TypeText(edit, text);
}

// A click on the cell, F2, the value typed over its text, Enter.
void TypeIntoCell(TKVGrid* grid, int32_t aCol, int32_t aRow, const QString& text)
{
    QLineEdit* edit = nullptr;
    ASSERT_NO_FATAL_FAILURE(TypeIntoCellWithoutEnter(grid, aCol, aRow, text, edit));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->GetEditCol() < 0; }, 2000));
    Settle();
}

// A click on the cell of a closed list, the entry chosen with the arrow
// keys (from the top), Enter.
void ChooseInCell(TKVGrid* grid, int32_t aCol, int32_t aRow, int entry)
{
    ASSERT_TRUE(grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, aCol, aRow));
    TKVComboBox* combo = grid->GetEditorCombo();
    if (!combo->isVisible())
        QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(combo->isVisible()) << "no list in cell " << aCol << ", " << aRow;
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < entry; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), entry);
    QTest::keyClick(combo, Qt::Key_Return);
    Settle();
}

// Keys typed into the plan: digits, ';', ',', '-', then Enter.
void TypeOnPlan(QWidget* plan, const QString& text)
{
    for (const QChar c : text) {
        Qt::Key key = Qt::Key_unknown;
        if (c.isDigit())
            key = static_cast<Qt::Key>(Qt::Key_0 + c.digitValue());
        else if (c == u';')
            key = Qt::Key_Semicolon;
        else if (c == u',')
            key = Qt::Key_Comma;
        else if (c == u'-')
            key = Qt::Key_Minus;
        else if (c == u'.')
            key = Qt::Key_Period;
        ASSERT_NE(key, Qt::Key_unknown) << "no key for " << QString(c).toStdString();
        QTest::sendKeyEvent(QTest::KeyAction::Click, plan, key, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(plan, Qt::Key_Return);
    Settle();
}

// ---------------------------------------------------------------- the main window

// The ribbon's tab of that caption, opened by a click on it.
void OpenRibbonPage(TEditorForm& form, const QString& caption)
{
    QTabWidget* ribbon = form.Ribbon();
    for (int i = 0; i < ribbon->count(); ++i)
        if (ribbon->tabText(i) == caption) {
            if (ribbon->currentIndex() != i)
                QTest::mouseClick(ribbon->tabBar(), Qt::LeftButton, Qt::NoModifier,
                                  ribbon->tabBar()->tabRect(i).center());
            Settle();
            ASSERT_EQ(ribbon->currentIndex(), i);
            return;
        }
    FAIL() << "no ribbon page " << caption.toStdString();
}

// The ribbon's or the quick-access bar's button of the action, on its page.
QToolButton* ButtonOf(TEditorForm& form, const char* actionName)
{
    QAction* action = &Action(form, actionName);
    TRibbon* ribbon = form.Ribbon();
    for (int i = 0; i < ribbon->count(); ++i)
        for (QToolButton* button : ribbon->Page(i)->findChildren<QToolButton*>())
            if (button->defaultAction() == action) {
                ribbon->setCurrentIndex(i);
                return button;
            }
    return qobject_cast<QToolButton*>(ribbon->QuickAccessBar()->widgetForAction(action));
}

void ClickButtonOf(TEditorForm& form, const char* actionName)
{
    QToolButton* button = ButtonOf(form, actionName);
    ASSERT_TRUE(button) << "no button of " << actionName;
    if (form.Ribbon()->isAncestorOf(button) && !form.Ribbon()->QuickAccessBar()->isAncestorOf(button)) {
        for (int i = 0; i < form.Ribbon()->count(); ++i)
            if (form.Ribbon()->Page(i)->isAncestorOf(button))
                OpenRibbonPage(form, form.Ribbon()->tabText(i));
    }
    ASSERT_TRUE(button->isEnabled()) << actionName;
    Click(button);
}

// The item of the application menu, chosen with the mouse.
void ChooseFromApplicationMenu(TEditorForm& form, const char* actionName)
{
    QAction* action = &Action(form, actionName);
    TRibbon* ribbon = form.Ribbon();
    QMenu* menu = ribbon->ApplicationMenu();
    QTimer::singleShot(100, menu, [menu, action] {
        EXPECT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    });
    QTest::mouseClick(ribbon->ApplicationButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000));
    Settle();
}

template <class T> T* Find(QWidget& form, const char* name) { return form.findChild<T*>(QLatin1String(name)); }

// The main window as the user sees it, saved in the output folder.
void Shot(QWidget& window, const QString& name)
{
    QTest::qWait(50);
    const QImage picture = window.grab().toImage();
    EXPECT_TRUE(picture.save(COutputDir + QStringLiteral("/%1-%2.png").arg(name, QGuiApplication::platformName())));
}

// ---------------------------------------------------------------- reading the results

// The soil node nearest to the point and its settlement.
struct TNode
{
    double X = NAN;
    double Y = NAN;
    double Settlement = NAN;
};

TNode NodeAt(ITaluvoProject& project, double x, double y)
{
    TNode node;
    const TRef<IResults> results = project.GetResults();
    if (!results || !results->IsValid())
        return node;
    int32_t area = -1, plate = -1, index = -1;
    TRef<IResultsSoilNode> soilNode;
    results->GetInfo()->FindNodeAtPoint(area, plate, x, y, index, soilNode, node.X, node.Y, node.Settlement);
    return node;
}

// The entries of the zip archive, read by Debian's Python (an independent
// reader); empty when it is no archive.
QStringList ZipEntries(const QString& fileName)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                      QStringLiteral("import sys, zipfile\n"
                                                                     "z = zipfile.ZipFile(sys.argv[1])\n"
                                                                     "assert z.testzip() is None\n"
                                                                     "print('\\n'.join(z.namelist()))"),
                                                      fileName});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------- the model

struct TSoilRow
{
    const char* IGE;
    const char* Name;
    const char* E;
    const char* Nu;
    const char* Gamma;
    const char* VoidRatio;
    const char* W;
    const char* Phi;
    const char* C;
};

const TSoilRow CSoils[] = {
    {"1", "Суглинок", "15", "0,35", "19", "0,7", "0,22", "20", "25"},
    {"2", "Песок средней крупности", "30", "0,3", "18", "0,6", "0,15", "35", "1"},
    {"3", "Глина", "20", "0,4", "19,5", "0,8", "0,28", "18", "40"},
};

// Where the scenario's objects are, in model units (m).
constexpr double CPickX = 6.3;
constexpr double CPickY = 5.8;

// The model of scenario 1 drawn and typed in, step by step, into the open
// program; each step saves a screenshot under the prefix.
class TRaftScenario
{
public:
    TRaftScenario(TProgramForms& forms, TPlateApplication& application, const QString& prefix)
        : FForms(forms), FForm(*forms.EditorForm()), FApplication(application), FMouse(FForm, application),
          FPrefix(prefix)
    {
    }

    ITaluvoProject& Project() const { return *FApplication.ProjectContainer()->Project(); }
    IModel& Model() const { return *Project().GetModel(); }
    QWidget* Plan() const { return FForm.GetImagePaintControl(); }
    const TPlanMouse& Mouse() const { return FMouse; }
    void ShotOf(const QString& step) { Shot(FForm, FPrefix + QStringLiteral("-") + step); }

    void TypeSoils()
    {
        ClickButtonOf(FForm, "actSoils");
        TfrmSoils* soils = FForms.SoilsForm();
        ASSERT_TRUE(QTest::qWaitFor([soils] { return soils->isVisible(); }, 2000)) << "the soils window";
        // Unit weights in kN/m³, not densities.
        for (QRadioButton* choice : soils->rgWeightUnits->findChildren<QRadioButton*>())
            if (choice->text() == QStringLiteral("γ, кН/м³"))
                Click(choice);
        for (int i = 0; i < 3; ++i)
            Click(soils->btnsAdd);
        TKVGrid* grid = soils->drwgrdGeoTable;
        for (int row = 1; row <= 3; ++row) {
            const TSoilRow& soil = CSoils[row - 1];
            const std::pair<int, const char*> cells[] = {{0, soil.IGE}, {1, soil.Name},  {2, soil.E},
                                                         {3, soil.Nu},  {4, soil.Gamma}, {5, soil.VoidRatio},
                                                         {8, soil.W},   {10, soil.Phi},  {11, soil.C}};
            for (const auto& [column, text] : cells)
                ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grid, column, row, QString::fromUtf8(text)));
        }
        Shot(*soils, FPrefix + QStringLiteral("-1-Soils"));
        ClickButtonOf(FForm, "actSoils");
        EXPECT_TRUE(QTest::qWaitFor([soils] { return !soils->isVisible(); }, 2000)) << "the soils window closes";
    }

    // A borehole clicked on the plan near (x, y), its mouth typed exactly,
    // its layers (soil entry, thickness) and the absolute level of its
    // ground water typed.
    void DrawBorehole(double x, double y, const char* mouth, std::initializer_list<std::pair<int, const char*>> layers,
                      const char* water)
    {
        if (!Action(FForm, "actBoreHoles").isChecked())
            ClickButtonOf(FForm, "actBoreHoles");
        FMouse.Click(x + 0.13, y - 0.21);
        QWidget* panel = Find<QWidget>(FForm, "pnlBoreHole");
        ASSERT_TRUE(panel && panel->isVisible()) << "the borehole panel";
        TypeIntoEdit(Find<QLineEdit>(FForm, "edtHoleX"), QString::number(x).replace(u'.', u','));
        TypeIntoEdit(Find<QLineEdit>(FForm, "edtHoleY"), QString::number(y).replace(u'.', u','));
        TypeIntoEdit(Find<QLineEdit>(FForm, "edtHoleZ"), QString::fromUtf8(mouth));
        auto* pages = Find<QTabWidget>(FForm, "pgcBoreHoleData");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(0).center());
        auto* soilGrid = Find<TKVGrid>(FForm, "drwgrdHoleSoils");
        int row = 1;
        for (const auto& [soil, thickness] : layers) {
            Click(Find<QToolButton>(FForm, "btnHoleSoilAdd"));
            ASSERT_NO_FATAL_FAILURE(ChooseInCell(soilGrid, 0, row, soil));
            ASSERT_NO_FATAL_FAILURE(TypeIntoCell(soilGrid, 3, row, QString::fromUtf8(thickness)));
            ++row;
        }
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(1).center());
        Settle();
        ASSERT_EQ(pages->currentIndex(), 1);
        Click(Find<QToolButton>(FForm, "btnHoleWaterAdd"));
        ASSERT_NO_FATAL_FAILURE(TypeIntoCell(Find<TKVGrid>(FForm, "drwgrdHoleWater"), 2, 1, QString::fromUtf8(water)));
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(0).center());
    }

    void DrawBoreholes()
    {
        ASSERT_NO_FATAL_FAILURE(DrawBorehole(-3, -3, "100", {{0, "4"}, {1, "16"}}, "97"));
        ASSERT_NO_FATAL_FAILURE(DrawBorehole(15, 15, "100,5", {{0, "5"}, {2, "3"}, {1, "12"}}, "96,5"));
        ShotOf(QStringLiteral("2-Boreholes"));
    }

    // A 12 x 12 m plate typed vertex by vertex, closed by a right click,
    // its base level and pressure typed into its panel.
    void DrawPlate()
    {
        ClickButtonOf(FForm, "actPlateCreate");
        FMouse.Move(20, 20);
        for (const char* vertex : {"0;0", "12;0", "12;12", "0;12"})
            TypeOnPlan(Plan(), QString::fromLatin1(vertex));
        FMouse.Click(0, 0, Qt::NoModifier, Qt::RightButton);
        ASSERT_EQ(Model().GetPlates()->GetCount(), 1) << "the plate is made";
        QWidget* panel = Find<QWidget>(FForm, "pnlPlate");
        ASSERT_TRUE(panel && panel->isVisible()) << "the plate panel";
        TypeIntoEdit(Find<QLineEdit>(FForm, "edtPlateDepth"), QStringLiteral("98"));
        TypeIntoEdit(Find<QLineEdit>(FForm, "edtPlateLoading"), QStringLiteral("150"));
        ShotOf(QStringLiteral("3-Plate"));
    }

    // A line load typed end by end, its intensities typed into its panel.
    void DrawLineLoad()
    {
        ClickButtonOf(FForm, "actLineLoad");
        TypeOnPlan(Plan(), QStringLiteral("2;9"));
        TypeOnPlan(Plan(), QStringLiteral("10;9"));
        ASSERT_EQ(Model().GetLoads()->GetLinearLoads()->GetCount(), 1) << "the line load is made";
        QWidget* panel = Find<QWidget>(FForm, "pnlLineLoad");
        ASSERT_TRUE(panel && panel->isVisible()) << "the line load panel";
        TypeIntoEdit(Find<QLineEdit>(FForm, "edtLineLoadF1"), QStringLiteral("60"));
        TypeIntoEdit(Find<QLineEdit>(FForm, "edtLineLoadF2"), QStringLiteral("60"));
        ClickButtonOf(FForm, "actLineLoad");
        ShotOf(QStringLiteral("4-LineLoad"));
    }

    // The plate type on the ribbon; SP 22 in the calculation settings.
    void SetUpCalculation(const char* plateType = "actRigidPlates")
    {
        ClickButtonOf(FForm, plateType);
        EXPECT_TRUE(Action(FForm, plateType).isChecked());
        WhenShown<TfrmCalcSettings>([](TfrmCalcSettings& dialog) {
            auto* method = dialog.findChild<QComboBox*>(QStringLiteral("cbbLayerwiseSummationMethod"));
            method->setFocus();
            QTest::keyClick(method, Qt::Key_Home);
            QTest::keyClick(method, Qt::Key_Down);
            EXPECT_EQ(method->currentText(), QStringLiteral("СП 22.13330.2016"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        ClickButtonOf(FForm, "actCalcSettings");
    }

    // The calculation from the ribbon; the whole model brought into view
    // unless the view stays.
    void Calculate(bool fitPlan = true)
    {
        ClickButtonOf(FForm, "actCalc");
        ASSERT_TRUE(Project().GetResults()->IsValid()) << "the calculation";
        if (!fitPlan)
            return;
        // A middle-button double click fits the plan; the mouse leaves the
        // plate.
        FMouse.DoubleClick(6, 6, Qt::MiddleButton);
        FMouse.Move(-6, 14);
    }

    // The settlement field as isolines with ten intervals of 0.01 cm.
    void ShowIsolines()
    {
        ClickButtonOf(FForm, "actIsoBands");
        for (int i = 0; i < 2; ++i)
            ClickButtonOf(FForm, "actFieldAccuracyPlus");
        auto* intervals = Find<QSpinBox>(FForm, "rseFieldRangeCount");
        QTest::mouseClick(intervals, Qt::LeftButton);
        QTest::keyClick(intervals, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(intervals, QStringLiteral("10"));
        QTest::keyClick(intervals, Qt::Key_Return);
        Settle();
        EXPECT_EQ(intervals->value(), 10);
    }

    // The depth diagrams at the picked node; its settlement as shown.
    void PickNode()
    {
        ClickButtonOf(FForm, "actResDiags");
        FMouse.Click(CPickX, CPickY);
        QWidget* panel = Find<QWidget>(FForm, "pnlResDiagrams");
        ASSERT_TRUE(panel && panel->isVisible()) << "the depth diagrams panel";
    }

    // The Word report from the ribbon, the Excel report of the node by
    // Shift+Ctrl+Alt and a click on it; the files the program opened.
    void WriteReports(TProgramRun& run)
    {
        run.Opened.clear();
        ClickButtonOf(FForm, "actReport");
        FMouse.Click(CPickX, CPickY, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        ASSERT_EQ(run.Opened.size(), 2) << run.Messages().join(u'\n').toStdString();
        const QString word = run.Opened[0].toLocalFile();
        const QString excel = run.Opened[1].toLocalFile();
        EXPECT_TRUE(word.endsWith(QStringLiteral(".docx"))) << word.toStdString();
        EXPECT_TRUE(excel.endsWith(QStringLiteral(".xlsx"))) << excel.toStdString();
        const QStringList wordParts = ZipEntries(word);
        EXPECT_TRUE(wordParts.contains(QStringLiteral("word/document.xml"))) << wordParts.join(u' ').toStdString();
        EXPECT_TRUE(std::any_of(wordParts.begin(), wordParts.end(), [](const QString& part) {
            return part.startsWith("word/media/");
        })) << "the report's pictures";
        const QStringList excelParts = ZipEntries(excel);
        EXPECT_TRUE(excelParts.contains(QStringLiteral("xl/workbook.xml"))) << excelParts.join(u' ').toStdString();
        EXPECT_TRUE(excelParts.contains(QStringLiteral("xl/worksheets/sheet1.xml")));
    }

    // Saved from the quick-access bar under the name the dialog is given.
    void Save(TProgramRun& run, const QString& fileName)
    {
        run.Dialogs.Choose(fileName, 1);
        ClickButtonOf(FForm, "actSaveProject");
        EXPECT_TRUE(QFileInfo(fileName).isFile());
        EXPECT_FALSE(Project().IsModified());
    }

    // A click a few pixels off the point, where snapping must find it.
    void ClickNear(double x, double y, Qt::MouseButton button = Qt::LeftButton)
    {
        const double metresPerPixel = 1.0 / (FMouse.Pixel(1, 0).x() - FMouse.Pixel(0, 0).x());
        FMouse.Click(x + 3 * metresPerPixel, y - 2 * metresPerPixel, Qt::NoModifier, button);
    }

    // The drawing imported from the application menu.
    void ImportDrawing(TProgramRun& run, const QString& fileName)
    {
        run.Dialogs.Choose(fileName, 1);
        ChooseFromApplicationMenu(FForm, "actLoadDXF");
        ASSERT_EQ(Project().GetAuxGeometry()->GetSubstrates()->GetCount(), 1) << "the underlay";
        ShotOf(QStringLiteral("3-Drawing"));
    }

    // A finite-element plate on the drawing's walls (0, 0)-(20, 10), each
    // corner clicked beside the drawing's corner, with its base level,
    // pressure, modulus and thickness typed.
    void DrawPlateOnTheWalls()
    {
        ClickButtonOf(FForm, "actPlateCreate");
        for (const QPointF corner : {QPointF(0, 0), QPointF(20, 0), QPointF(20, 10), QPointF(0, 10)})
            ClickNear(corner.x(), corner.y());
        ClickNear(0, 0, Qt::RightButton);
        ASSERT_EQ(Model().GetPlates()->GetCount(), 1) << "the plate is made";
        ASSERT_TRUE(Find<QWidget>(FForm, "pnlPlate")->isVisible()) << "the plate panel";
        TypeIntoEdit(Find<QLineEdit>(FForm, "edtPlateDepth"), QStringLiteral("98"));
        TypeIntoEdit(Find<QLineEdit>(FForm, "edtPlateLoading"), QStringLiteral("120"));
        TypeIntoEdit(Find<QLineEdit>(FForm, "edtPlateE"), QStringLiteral("30000"));
        TypeIntoEdit(Find<QLineEdit>(FForm, "edtPlateH"), QStringLiteral("600"));
        ShotOf(QStringLiteral("4-Plate"));
    }

    // A regular pile field on the drawing's axes (2, 2)-(18, 8), its corners
    // typed, its scheme and piles typed into its panel.
    void DrawPileFieldOnTheAxes()
    {
        ClickButtonOf(FForm, "actPileField");
        FMouse.Move(10, 5);
        for (const char* corner : {"2;2", "18;2", "18;8", "2;8"})
            TypeOnPlan(Plan(), QString::fromLatin1(corner));
        FMouse.Click(2, 2, Qt::NoModifier, Qt::RightButton);
        ASSERT_EQ(Model().GetPileFields()->GetCount(), 1) << "the pile field is made";
        ASSERT_TRUE(Find<QWidget>(FForm, "pnlPiles")->isVisible()) << "the pile field panel";
        const std::pair<const char*, const char*> values[] = {
            {"edtPilesStep", "2"},    {"edtPilesX0", "2"},  {"edtPilesY0", "2"},   {"edtPilesDepth", "98"},
            {"edtPilesLength", "12"}, {"edtPilesD", "400"}, {"edtPilesE", "30000"}};
        for (const auto& [edit, value] : values)
            TypeIntoEdit(Find<QLineEdit>(FForm, edit), QString::fromLatin1(value));
        ClickButtonOf(FForm, "actPileField");
        ShotOf(QStringLiteral("5-PileField"));
    }

    // A regular jet field under the plate, its corners typed; its panel
    // shows.
    void DrawJetFieldUnderThePlate()
    {
        ClickButtonOf(FForm, "actJetFields");
        FMouse.Move(6, 6);
        for (const char* corner : {"2;2", "10;2", "10;10", "2;10"})
            TypeOnPlan(Plan(), QString::fromLatin1(corner));
        FMouse.Click(2, 2, Qt::NoModifier, Qt::RightButton);
        ASSERT_EQ(Model().GetJetFields()->GetCount(), 1) << "the jet field is made";
        QWidget* panel = Find<QWidget>(FForm, "pnlJet");
        ASSERT_TRUE(panel && panel->isVisible()) << "the jet field panel";
        ShotOf(QStringLiteral("1-JetField"));
    }

    void BuildModel()
    {
        ASSERT_NO_FATAL_FAILURE(TypeSoils());
        ASSERT_NO_FATAL_FAILURE(DrawBoreholes());
        ASSERT_NO_FATAL_FAILURE(DrawPlate());
        ASSERT_NO_FATAL_FAILURE(DrawLineLoad());
    }

private:
    TProgramForms& FForms;
    TEditorForm& FForm;
    TPlateApplication& FApplication;
    TPlanMouse FMouse;
    QString FPrefix;
};

// The saved project started with, calculated again from the ribbon: the
// same settlement at the picked node.
void ExpectTheSameSettlementWhenReopened(const QString& saved, const TNode& first, const QString& prefix,
                                         bool fitPlan = true)
{
    TProgramRun run;
    EXPECT_EQ(run.Run({saved},
                      [&](TProgramForms& forms, TPlateApplication& application) {
                          TRaftScenario scenario(forms, application, prefix);
                          EXPECT_EQ(scenario.Project().GetFileName(), saved);
                          ASSERT_NO_FATAL_FAILURE(scenario.Calculate(fitPlan));
                          ASSERT_NO_FATAL_FAILURE(scenario.PickNode());
                          scenario.ShotOf(QStringLiteral("9-CalculatedAgain"));
                          const TNode again = NodeAt(scenario.Project(), CPickX, CPickY);
                          EXPECT_EQ(again.X, first.X);
                          EXPECT_EQ(again.Y, first.Y);
                          EXPECT_NEAR(again.Settlement, first.Settlement, std::abs(first.Settlement) * 1e-9);
                      }),
              0);
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join(u'\n').toStdString();
}

class ScenarioTest : public TProgramTest<>
{
};

} // namespace

TEST_F(ScenarioTest, ARaftIsDrawnCalculatedReportedSavedReopenedAndCalculatedAgain)
{
    const QString saved = FProjects.filePath(QStringLiteral("Raft.tlux"));
    TNode first;
    TProgramRun run;
    EXPECT_EQ(run.Run({},
                      [&](TProgramForms& forms, TPlateApplication& application) {
                          TRaftScenario scenario(forms, application, QStringLiteral("Scenario1"));
                          ASSERT_NO_FATAL_FAILURE(scenario.BuildModel());
                          IModel& model = scenario.Model();
                          // What the typing made.
                          const TRef<IProjectSoilList> soils = model.GetGeology()->GetSoils();
                          ASSERT_EQ(soils->GetCount(), 3);
                          EXPECT_EQ(soils->GetItem(1)->GetName(), QStringLiteral("Песок средней крупности"));
                          EXPECT_DOUBLE_EQ(soils->GetItem(1)->GetE(), 30e6);
                          EXPECT_DOUBLE_EQ(soils->GetItem(2)->GetGamma(), 19.5e3);
                          const TRef<IBoreholeList> holes = model.GetGeology()->GetBoreholes();
                          ASSERT_EQ(holes->GetCount(), 2);
                          EXPECT_DOUBLE_EQ(holes->GetItem(1)->GetPosition()->GetZ(), 100.5);
                          EXPECT_EQ(holes->GetItem(1)->GetSoilLayers()->GetCount(), 3);
                          EXPECT_EQ(holes->GetItem(1)->GetSoilLayers()->GetItem(1)->GetSoil(), soils->GetItem(2));
                          EXPECT_EQ(holes->GetItem(0)->GetWaterLayers()->GetCount(), 1);
                          const TRef<IPlate> plate = model.GetPlates()->GetItem(0);
                          EXPECT_DOUBLE_EQ(plate->GetArea(), 144);
                          EXPECT_DOUBLE_EQ(plate->GetDepth(), 98);
                          EXPECT_EQ(model.GetLoads()->GetPlatePressures()->FindByPlate(plate.get())->GetValue(), 150e3);
                          EXPECT_DOUBLE_EQ(model.GetLoads()->GetLinearLoads()->GetItem(0)->GetEndPoint()->GetValue(),
                                           60e3);

                          ASSERT_NO_FATAL_FAILURE(scenario.SetUpCalculation());
                          ITaluvoProject& project = scenario.Project();
                          EXPECT_EQ(project.GetSettings()->GetSoil()->GetLayerwiseSummationMethod(),
                                    TLayerwiseSummationMethod::lsmSP_22_13330_2011);
                          EXPECT_EQ(project.GetSettings()->GetPlate()->GetPlateType(), TPlateType::ptRigid);
                          ASSERT_NO_FATAL_FAILURE(scenario.Calculate());
                          EXPECT_TRUE(Action(*forms.EditorForm(), "actSettlementField").isChecked());
                          ASSERT_NO_FATAL_FAILURE(scenario.ShowIsolines());
                          scenario.ShotOf(QStringLiteral("5-SettlementField"));
                          ASSERT_NO_FATAL_FAILURE(scenario.PickNode());
                          scenario.ShotOf(QStringLiteral("6-DepthDiagram"));
                          first = NodeAt(project, CPickX, CPickY);
                          ASSERT_FALSE(std::isnan(first.Settlement));
                          EXPECT_GT(first.Settlement, 0);

                          ASSERT_NO_FATAL_FAILURE(scenario.WriteReports(run));
                          ASSERT_NO_FATAL_FAILURE(scenario.Save(run, saved));
                      }),
              0);
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join(u'\n').toStdString();

    ExpectTheSameSettlementWhenReopened(saved, first, QStringLiteral("Scenario1-Reopened"));
}

TEST_F(ScenarioTest, TheModelIsUndoneStepByStepToAnEmptyProjectAndRedoneToTheSameSettlement)
{
    TProgramRun run;
    EXPECT_EQ(run.Run({},
                      [&](TProgramForms& forms, TPlateApplication& application) {
                          TEditorForm& form = *forms.EditorForm();
                          TRaftScenario scenario(forms, application, QStringLiteral("Scenario3"));
                          ASSERT_NO_FATAL_FAILURE(scenario.BuildModel());
                          ASSERT_NO_FATAL_FAILURE(scenario.SetUpCalculation());
                          ASSERT_NO_FATAL_FAILURE(scenario.Calculate());
                          ASSERT_NO_FATAL_FAILURE(scenario.ShowIsolines());
                          const TNode before = NodeAt(scenario.Project(), CPickX, CPickY);
                          ASSERT_FALSE(std::isnan(before.Settlement));
                          IUndoManager& undo = *scenario.Project().GetUndoManager();
                          IModel& model = scenario.Model();

                          // 1. Undone one step at a time from the quick-access bar;
                          // each step names what it takes back.
                          QToolButton* undoButton = ButtonOf(form, "actUndo");
                          QStringList undone;
                          while (undo.CanUndo() && undone.size() < 1000) {
                              undone << Action(form, "actUndo").toolTip();
                              Click(undoButton);
                              if (undone.size() == 20)
                                  scenario.ShotOf(QStringLiteral("5-HalfUndone"));
                          }
                          EXPECT_GT(undone.size(), 20) << "every typed value and drawn object is a step";
                          EXPECT_FALSE(undone.contains(QString())) << undone.join(u'|').toStdString();
                          EXPECT_FALSE(Action(form, "actUndo").isEnabled());
                          EXPECT_EQ(model.GetGeology()->GetSoils()->GetCount(), 0);
                          EXPECT_EQ(model.GetGeology()->GetBoreholes()->GetCount(), 0);
                          EXPECT_EQ(model.GetPlates()->GetCount(), 0);
                          EXPECT_EQ(model.GetLoads()->GetLinearLoads()->GetCount(), 0);
                          EXPECT_EQ(model.GetLoads()->GetPlatePressures()->GetCount(), 0);
                          EXPECT_FALSE(scenario.Project().GetResults()->IsValid());
                          scenario.ShotOf(QStringLiteral("6-Empty"));

                          // 2. Redone the same number of steps.
                          QToolButton* redoButton = ButtonOf(form, "actRedo");
                          int redone = 0;
                          while (undo.CanRedo() && redone < 1000) {
                              Click(redoButton);
                              ++redone;
                          }
                          EXPECT_EQ(redone, undone.size());
                          EXPECT_FALSE(Action(form, "actRedo").isEnabled());
                          EXPECT_EQ(model.GetGeology()->GetSoils()->GetCount(), 3);
                          EXPECT_EQ(model.GetGeology()->GetBoreholes()->GetCount(), 2);
                          ASSERT_EQ(model.GetPlates()->GetCount(), 1);
                          EXPECT_DOUBLE_EQ(model.GetPlates()->GetItem(0)->GetArea(), 144);
                          EXPECT_EQ(model.GetLoads()->GetLinearLoads()->GetCount(), 1);
                          EXPECT_EQ(scenario.Project().GetSettings()->GetSoil()->GetLayerwiseSummationMethod(),
                                    TLayerwiseSummationMethod::lsmSP_22_13330_2011);
                          EXPECT_EQ(scenario.Project().GetSettings()->GetPlate()->GetPlateType(), TPlateType::ptRigid);
                          scenario.ShotOf(QStringLiteral("7-Redone"));

                          // 3. The same settlement.
                          ASSERT_NO_FATAL_FAILURE(scenario.Calculate());
                          scenario.ShotOf(QStringLiteral("8-CalculatedAgain"));
                          const TNode after = NodeAt(scenario.Project(), CPickX, CPickY);
                          EXPECT_EQ(after.X, before.X);
                          EXPECT_EQ(after.Y, before.Y);
                          EXPECT_NEAR(after.Settlement, before.Settlement, std::abs(before.Settlement) * 1e-9);
                          scenario.Project().SetModified(false);
                      }),
              0);
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join(u'\n').toStdString();
}

TEST_F(ScenarioTest, APiledRaftOnAnImportedDrawingIsCalculatedReportedSavedReopenedAndCalculatedAgain)
{
    const QString saved = FProjects.filePath(QStringLiteral("Piled raft.tlux"));
    TNode first;
    TProgramRun run;
    EXPECT_EQ(run.Run({},
                      [&](TProgramForms& forms, TPlateApplication& application) {
                          TRaftScenario scenario(forms, application, QStringLiteral("Scenario2"));
                          ASSERT_NO_FATAL_FAILURE(scenario.TypeSoils());
                          ASSERT_NO_FATAL_FAILURE(scenario.DrawBoreholes());
                          ASSERT_NO_FATAL_FAILURE(scenario.ImportDrawing(
                              run, QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/Dxf/Plan.dxf")));
                          ASSERT_NO_FATAL_FAILURE(scenario.DrawPlateOnTheWalls());
                          ASSERT_NO_FATAL_FAILURE(scenario.DrawPileFieldOnTheAxes());
                          IModel& model = scenario.Model();
                          // The clicks beside the drawing's corners took the corners.
                          const TRef<IPlate> plate = model.GetPlates()->GetItem(0);
                          const TRef<IKVPointList> contour = plate->GetContour();
                          ASSERT_EQ(contour->GetCount(), 4);
                          const QPointF walls[] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
                          for (int32_t i = 0; i < 4; ++i) {
                              EXPECT_EQ(contour->GetItem(i)->GetX(), walls[i].x()) << "vertex " << i;
                              EXPECT_EQ(contour->GetItem(i)->GetY(), walls[i].y()) << "vertex " << i;
                          }
                          EXPECT_DOUBLE_EQ(plate->GetE(), 30e9);
                          EXPECT_DOUBLE_EQ(plate->GetH(), 0.6);
                          const TRef<IJetField> piles = model.GetPileFields()->GetItem(0);
                          const TRef<IKVPointList> axes = piles->GetContour()->GetPoints();
                          ASSERT_EQ(axes->GetCount(), 4);
                          const QPointF corners[] = {{2, 2}, {18, 2}, {18, 8}, {2, 8}};
                          for (int32_t i = 0; i < 4; ++i) {
                              EXPECT_EQ(axes->GetItem(i)->GetX(), corners[i].x()) << "pile field vertex " << i;
                              EXPECT_EQ(axes->GetItem(i)->GetY(), corners[i].y()) << "pile field vertex " << i;
                          }
                          EXPECT_DOUBLE_EQ(piles->GetLength(), 12);
                          EXPECT_GT(piles->GetColumnCount(), 20);

                          ASSERT_NO_FATAL_FAILURE(scenario.SetUpCalculation("actFiniteStiffnessPlates"));
                          ITaluvoProject& project = scenario.Project();
                          EXPECT_EQ(project.GetSettings()->GetPlate()->GetPlateType(), TPlateType::ptFiniteElement);
                          ASSERT_NO_FATAL_FAILURE(scenario.Calculate(false))
                              << run.Messages().join(u'\n').toStdString();
                          ASSERT_NO_FATAL_FAILURE(scenario.ShowIsolines());
                          scenario.ShotOf(QStringLiteral("6-SettlementField"));
                          ASSERT_NO_FATAL_FAILURE(scenario.PickNode());
                          scenario.ShotOf(QStringLiteral("7-DepthDiagram"));
                          first = NodeAt(project, CPickX, CPickY);
                          ASSERT_FALSE(std::isnan(first.Settlement));
                          EXPECT_GT(first.Settlement, 0);

                          ASSERT_NO_FATAL_FAILURE(scenario.WriteReports(run));
                          ASSERT_NO_FATAL_FAILURE(scenario.Save(run, saved));
                      }),
              0);
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join(u'\n').toStdString();

    ExpectTheSameSettlementWhenReopened(saved, first, QStringLiteral("Scenario2-Reopened"), false);
}

TEST_F(ScenarioTest, ALayerValueTypedButNotConfirmedIsSavedByCtrlS)
{
    const QString saved = FProjects.filePath(QStringLiteral("Jet raft.tlux"));
    ASSERT_TRUE(QFile::copy(CRaft, saved));
    TProgramRun run;
    EXPECT_EQ(run.Run({saved},
                      [&](TProgramForms& forms, TPlateApplication& application) {
                          TEditorForm& form = *forms.EditorForm();
                          TRaftScenario scenario(forms, application, QStringLiteral("Scenario4"));
                          ASSERT_NO_FATAL_FAILURE(scenario.DrawJetFieldUnderThePlate());
                          auto* layers = Find<TKVGrid>(form, "drwgrdJetLayers");
                          QLineEdit* cell = nullptr;
                          ASSERT_NO_FATAL_FAILURE(TypeIntoCellWithoutEnter(layers, 1, 1, QStringLiteral("250"), cell));
                          scenario.ShotOf(QStringLiteral("2-LayerValueTyped"));
                          form.activateWindow();
                          ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
                          QTest::keyClick(cell, Qt::Key_S, Qt::ControlModifier);
                          Settle();
                          EXPECT_FALSE(scenario.Project().IsModified()) << "Ctrl+S saved the project";
                          EXPECT_DOUBLE_EQ(scenario.Model().GetJetFields()->GetItem(0)->GetJetSoil(0)->GetE(), 250e6);
                          scenario.ShotOf(QStringLiteral("3-Saved"));
                      }),
              0);
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join(u'\n').toStdString();

    TProgramRun reopened;
    EXPECT_EQ(reopened.Run({saved},
                           [&](TProgramForms&, TPlateApplication& application) {
                               const TRef<ITaluvoProject> project = application.ProjectContainer()->Project();
                               ASSERT_EQ(project->GetFileName(), saved);
                               const TRef<IJetFieldList> jets = project->GetModel()->GetJetFields();
                               ASSERT_EQ(jets->GetCount(), 1);
                               EXPECT_DOUBLE_EQ(jets->GetItem(0)->GetJetSoil(0)->GetE(), 250e6);
                           }),
              0);
}
