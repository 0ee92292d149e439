// The soils window as the engineer meets it (offscreen): the real window
// over a project of the calculation core, the soil-types library and the
// model painter, all loaded from the program folder, typed into and clicked
// with QTest. Screenshots go to the test program's folder (Screenshots/).
#include "Source/Panels/Unit_SoilsForm.h"

#include "Tests/Source/Editor/Host/EditorHostDoubles.h"
#include "Tests/Source/Panels/PanelsHost.h"

#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/Unit_LithexContainer.h"

#include "Family/Interfaces/Lithex.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Controls/KVGridUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Stands in for the application's data-view settings. It only records the last weight data type
// written and starts at wdtWeight, so a test can tell whether the window wrote a choice.
class TDataView final : public TInterfacedObject, public virtual IDataViewSettings
{
    TALUVO_INTERFACES(TDataView, IDataViewSettings)
public:
    void SetWeightDataType(TWeightDataType value) override { Value = value; }
    TWeightDataType GetWeightDataType() override { return Value; }
    TWeightDataType Value = TWeightDataType::wdtWeight;
};

// The test application with the data-view settings the window writes.
class TSoilsApplication final : public TTestPlateApplication
{
public:
    // There is one counted instance per test. GetDataViewSettings hands out this same object, so
    // tests read DataView->Value to see what the window wrote.
    TRef<TDataView> DataView = MakeCounted<TDataView>();
    TRef<IDataViewSettings> GetDataViewSettings() override { return DataView; }
};

class SoilsFormTest : public testing::Test
{
protected:
    // The program folder is set first so the factories can find TaluvoCore and Lithex. Then the
    // project, the soil-type library and the test application go into their containers, and the
    // containers into the pack. Only then is the pack given to a fresh window, which is shown
    // last.
    void SetUp() override
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        TRef<ITaluvoProject> project;
        TRef<ILithexLib> lithex;
        // An ASSERT here ends the test when a library or factory is missing, before any container
        // is filled.
        ASSERT_TRUE(CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project)));
        ASSERT_TRUE(CallFactory<TCreateLithexLib>(QStringLiteral("Lithex"), "CreateLithexLib", OutParam(lithex)));
        FApp = MakeCounted<TSoilsApplication>();
        FProjects.SetProject(project);
        FLithex.SetLithexLib(lithex);
        FAppContainer.SetApplication(FApp);
        FPack.SetProjectContainer(&FProjects);
        FPack.SetLithexContainer(&FLithex);
        FPack.SetAppContainer(&FAppContainer);
        FForm = std::make_unique<TfrmSoils>();
        FForm->SetInfroStructPack(&FPack);
        Show();
    }
    // Tears down in reverse order. The window drops its interface links while the project is still
    // held, then the window goes, then the application, project and library references are
    // cleared. The loader is freed only after the fixture's containers hold nothing from the
    // libraries.
    void TearDown() override
    {
        FForm->FreeInterfaceLinks();
        FForm.reset();
        FAppContainer.SetApplication(nullptr);
        FApp = nullptr;
        FProjects.SetProject(nullptr);
        FLithex.SetLithexLib(nullptr);
        TDllLoader::FreeInstance();
    }

    void Show()
    {
        FForm->show();
        // Waits until the window is really exposed offscreen, so later pixel grabs and visibility
        // checks see a drawn window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    }
    // The soils table; row 0 is the title row, so soil i sits on row i + 1.
    TKVGrid& Grid() const { return *FForm->drwgrdGeoTable; }
    IProjectSoilList& Soils() const { return *FProjects.Model()->GetGeology()->GetSoils(); }
    IUndoManager& Undo() const { return *FProjects.Project()->GetUndoManager(); }
    ISettingsSoil& Settings() const { return *FProjects.Project()->GetSettings()->GetSoil(); }
    void Click(QAbstractButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }
    // Clicks the button with id index in the group's own QButtonGroup, for example 0 or 1 in the
    // two radio groups used here.
    void ClickItem(QGroupBox* group, int index) const { Click(group->findChild<QButtonGroup*>()->button(index)); }
    // Types the text (Cyrillic too) into the current cell and ends with Enter.
    void Type(int32_t aCol, int32_t aRow, const QString& text) const
    {
        // FocusCell fails on a cell outside the grid, which ends the test here rather than typing
        // into a wrong cell.
        ASSERT_TRUE(Grid().FocusCell(aCol, aRow));
        Grid().setFocus();
        // F2 opens the cell's line editor inside the viewport. selectAll and Backspace then empty
        // it, so the typed text replaces the old value and an empty text leaves the cell empty.
        QTest::keyClick(&Grid(), Qt::Key_F2);
        auto* edit = Grid().viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Each character is sent as the event's text with Key_unknown, so letters with no Qt key
        // code, such as Cyrillic, still arrive in the editor.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_Return);
        // Waits up to 1000 ms for GetEditCol() to turn negative, meaning no cell is being edited,
        // so checks made after Type see the written value.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Grid().GetEditCol() < 0; }, 1000));
    }
    void Paste(int32_t aCol, int32_t aRow, const QString& text) const
    {
        // The text goes through the system clipboard and Ctrl+V on the focused cell, the same path
        // as a user's paste. The tests' texts split rows by line breaks and cells by tabs.
        QGuiApplication::clipboard()->setText(text);
        ASSERT_TRUE(Grid().FocusCell(aCol, aRow));
        Grid().setFocus();
        // No wait follows, so a test that expects a message after a refused paste polls for it
        // itself.
        QTest::keyClick(&Grid(), Qt::Key_V, Qt::ControlModifier);
    }
    // These soils, named "Глина", are added straight through the core, not through the window. The
    // undo history is cleared so later undo checks see only the window's steps, and Refresh(false)
    // brings the new rows into the grid without writing any open edit.
    void AddSoils(int count) const
    {
        for (int i = 0; i < count; ++i)
            Soils().AddSoil()->SetName(QStringLiteral("Глина"));
        Undo().Clear();
        FForm->Refresh(false);
    }
    void Shot(const QString& name) const
    {
        // The folder under the test program is made if missing; each name overwrites the picture
        // of the previous run.
        const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/Screenshots"));
        dir.mkpath(QStringLiteral("."));
        FForm->grab().save(dir.filePath(name + QStringLiteral(".png")));
    }

    // The fixture holds the application so it outlives the window; TearDown clears it only after
    // the window is gone.
    TRef<TSoilsApplication> FApp;
    TProjectContainer FProjects;
    TLithexContainer FLithex;
    TPlateAppContainer FAppContainer;
    TInfroStructPack FPack;
    // Created in SetUp only after the pack is filled, since SetInfroStructPack hands the window
    // that pack.
    std::unique_ptr<TfrmSoils> FForm;
};

// An empty project still shows one row, the titles, and the grid refuses editing until a soil
// exists. The weight choice starts at index 1, read from the project, and the saturated-weight
// choice at automatic.
TEST_F(SoilsFormTest, AnEmptyProjectShowsTheTitleRowWithEditingOff)
{
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Грунты"));
    EXPECT_TRUE(FForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(FForm->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(FForm->size(), QSize(792, 243));
    EXPECT_EQ(FForm->minimumWidth(), 650);
    ASSERT_TRUE(Grid().GetData());
    EXPECT_EQ(Grid().GetData()->GetRowCount(), 1);
    EXPECT_EQ(Grid().GetFixedCols(), 0);
    // Column 2 of the title row names E in MPa, the unit in which typed numbers are read in the
    // later tests.
    EXPECT_EQ(Grid().GetData()->GetData(2, 0), QStringLiteral("E, МПа"));
    EXPECT_EQ(Grid().editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(FForm->ItemIndex(FForm->rgWeightUnits), 1) << "γ, the project's choice";
    EXPECT_EQ(FForm->ItemIndex(FForm->rgGsat), 0);
    Shot(QStringLiteral("SoilsEmpty"));
}

TEST_F(SoilsFormTest, TheAddButtonAddsASoilAsOneUndoStepAndMovesToIt)
{
    AddSoils(1);
    // The add button appends after the one existing soil. The new soil is item 1, named "Грунт",
    // and the grid moves to row 2 (title row plus two soils); with a soil present, editing is
    // switched on.
    Click(FForm->btnsAdd);
    ASSERT_EQ(Soils().GetCount(), 2);
    EXPECT_EQ(Soils().GetItem(1)->GetName(), QStringLiteral("Грунт"));
    EXPECT_EQ(Undo().GetUndoText(), QStringLiteral("Создание грунта"));
    EXPECT_EQ(Grid().GetRow(), 2);
    EXPECT_NE(Grid().editTriggers(), QAbstractItemView::NoEditTriggers);
    // One Undo removes the whole addition, leaving the soil that AddSoils made.
    Undo().Undo();
    EXPECT_EQ(Soils().GetCount(), 1);
}

TEST_F(SoilsFormTest, TypedValuesLandInSIUnits)
{
    Click(FForm->btnsAdd);
    ISoil& soil = *Soils().GetItem(0);
    Undo().Clear();
    // 12 typed in the MPa column is stored as 12 × 10⁶ = 1.2e7 Pa, and the commit leaves an undo
    // step.
    Type(2, 1, QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(soil.GetE(), 1.2e7);
    EXPECT_EQ(Undo().GetUndoText().isEmpty(), false);
    // The decimal comma is read as a separator. The test expects a typed 0,6 to be stored as 0.49,
    // so Poisson's ratio is held at 0.49.
    Type(3, 1, QStringLiteral("0,6"));
    EXPECT_DOUBLE_EQ(soil.GetNu(), 0.49);
    Type(0, 1, QStringLiteral("ИГЭ-1"));
    EXPECT_EQ(soil.GetIGE(), QStringLiteral("ИГЭ-1"));
    // Emptying a number cell stores NaN, the core's "not set", and the cell then shows empty text.
    Type(2, 1, QString());
    EXPECT_TRUE(std::isnan(soil.GetE()));
    EXPECT_EQ(Grid().GetData()->GetData(2, 1), QString());
    Shot(QStringLiteral("SoilsTyped"));
}

// An edit left open is dropped by Refresh(false) and written by Refresh(true).
TEST_F(SoilsFormTest, RefreshDropsOrWritesAnOpenEdit)
{
    // C starts at 5000 Pa. 40 typed into column 11 becomes 40000 Pa, so that column takes kPa.
    AddSoils(1);
    Soils().GetItem(0)->SetC(5000);
    // The same open edit is made twice. The first pass checks that Refresh(false) discards it; the
    // second, with C still at 5000, checks that Refresh(true) writes it.
    for (const bool fixData : {false, true}) {
        ASSERT_TRUE(Grid().FocusCell(11, 1));
        Grid().setFocus();
        QTest::keyClick(&Grid(), Qt::Key_F2);
        auto* edit = Grid().viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        edit->selectAll();
        // keyClicks sends no Enter, so the editor stays open and only Refresh decides whether "40"
        // is written.
        QTest::keyClicks(edit, QStringLiteral("40"));
        FForm->Refresh(fixData);
        EXPECT_DOUBLE_EQ(Soils().GetItem(0)->GetC(), fixData ? 40000 : 5000) << fixData;
    }
}

TEST_F(SoilsFormTest, AOneCellPasteIntoAnEmptyTableMakesTheSoilAsOneUndoStep)
{
    Undo().Clear();
    // Pasting one value into row 1 of an empty table first creates a soil with the default name,
    // then writes E. Both go into one undo step, so a single Undo leaves no soils and nothing left
    // to undo.
    Paste(2, 1, QStringLiteral("12"));
    ASSERT_EQ(Soils().GetCount(), 1);
    EXPECT_EQ(Soils().GetItem(0)->GetName(), QStringLiteral("Грунт"));
    EXPECT_DOUBLE_EQ(Soils().GetItem(0)->GetE(), 1.2e7);
    Undo().Undo();
    EXPECT_EQ(Soils().GetCount(), 0);
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(SoilsFormTest, ATypeNameFromTheInPlaceListRenamesTheSoilAndItsILCellOpens)
{
    AddSoils(1);
    Soils().GetItem(0)->SetName(QStringLiteral("Грунт"));
    Soils().GetItem(0)->SetIL(0.35);
    FForm->Refresh(false);
    const TRef<IKVGridStyleCell> style = QueryRef<IKVGridStyleCell>(Grid().GetData());
    // Column 12 is IL. For a name the soil-type library does not know, the cell shows nothing, is
    // painted with a brush and cannot be edited, even though IL is set to 0.35.
    EXPECT_EQ(Grid().GetData()->GetData(12, 1), QString()) << "Грунт is no type the library knows";
    EXPECT_TRUE(style->GetCellBrush(12, 1));
    EXPECT_FALSE(Grid().GetData()->GetCanEditCell(12, 1));

    ASSERT_TRUE(Grid().FocusCell(1, 1));
    // Focusing the name column (1) opens the grid's combo box editor in place, listing the
    // library's soil types.
    TKVComboBox* combo = Grid().GetEditorCombo();
    ASSERT_TRUE(combo->isVisible());
    QLineEdit* edit = combo->lineEdit();
    ASSERT_TRUE(edit) << "the list may be typed in";
    edit->selectAll();
    // The name is typed character by character as in Type, then Enter on the combo commits it.
    for (const QChar c : QStringLiteral("Суглинок тугопластичный"))
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(Soils().GetItem(0)->GetName(), QStringLiteral("Суглинок тугопластичный"));
    // After the rename to a known type, the stored 0.35 shows as "0,35", the brush is gone and the
    // cell becomes editable, so IL's editability follows the soil type.
    EXPECT_EQ(Grid().GetData()->GetData(12, 1), QStringLiteral("0,35"));
    EXPECT_FALSE(style->GetCellBrush(12, 1));
    EXPECT_TRUE(Grid().GetData()->GetCanEditCell(12, 1));

    // Leaving for another cell and coming back reopens the combo for the renamed soil.
    ASSERT_TRUE(Grid().FocusCell(2, 1));
    ASSERT_TRUE(Grid().FocusCell(1, 1));
    ASSERT_TRUE(combo->isVisible());
    const int index = combo->findText(QStringLiteral("Песок мелкий"));
    ASSERT_GE(index, 0);
    // Setting the entry just above "Песок мелкий" and pressing Down moves the selection onto it;
    // that move alone renames the soil, with no Enter.
    combo->setCurrentIndex(index - 1);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(Soils().GetItem(0)->GetName(), QStringLiteral("Песок мелкий"));
    Shot(QStringLiteral("SoilsTypeChosen"));
}

TEST_F(SoilsFormTest, TheSaturationChoiceRebuildsTheTableAndIsWrittenToTheProject)
{
    AddSoils(1);
    // The manual saturated-weight choice (index 1) is written to the project settings, and the
    // table is rebuilt with 9 columns, column 5 holding γsat in kN/m³. Back at automatic, the
    // table has 13 columns.
    ClickItem(FForm->rgGsat, 1);
    EXPECT_EQ(Settings().GetWeightSatType(), TWeightSatType::wstManual);
    EXPECT_EQ(Grid().GetColCount(), 9);
    EXPECT_EQ(Grid().GetData()->GetData(5, 0), QStringLiteral("γsat, кН/м³"));
    Shot(QStringLiteral("SoilsManual"));
    ClickItem(FForm->rgGsat, 0);
    EXPECT_EQ(Settings().GetWeightSatType(), TWeightSatType::wstAuto);
    EXPECT_EQ(Grid().GetColCount(), 13);
}

TEST_F(SoilsFormTest, TheDensityChoiceSwitchesTitlesAndDecimalsAndTheApplicationFollows)
{
    AddSoils(1);
    // γ = 18500 N/m³. In density mode it shows in g/cm³: 18500 / g, with g about 9.81 m/s², is
    // about 1886 kg/m³, shown to two decimals as "1,89". In weight mode the same value shows as
    // 18,5 kN/m³.
    Soils().GetItem(0)->SetGamma(18500);
    ClickItem(FForm->rgWeightUnits, 0);
    // The choice is written both to the project settings and to the application's data view, where
    // density is wdtDencity.
    EXPECT_EQ(Settings().GetDensityType(), TDensityType::dtDensity);
    EXPECT_EQ(FApp->DataView->Value, TWeightDataType::wdtDencity);
    EXPECT_EQ(Grid().GetData()->GetData(4, 0), QStringLiteral("ρ, г/см³"));
    EXPECT_EQ(Grid().GetData()->GetData(4, 1), QStringLiteral("1,89"));
    ClickItem(FForm->rgWeightUnits, 1);
    EXPECT_EQ(FApp->DataView->Value, TWeightDataType::wdtWeight);
    EXPECT_EQ(Grid().GetData()->GetData(4, 1), QStringLiteral("18,5"));
}

// Every title shows whole in the window's font, whichever weight and
// saturated weight are chosen, and no column is narrower than its share of
// the grid's width.
TEST_F(SoilsFormTest, EveryTitleFitsItsColumn)
{
    AddSoils(1);
    // All four combinations of saturated-weight and weight choices are checked, since each one
    // rebuilds the titles and columns.
    for (const int gsat : {0, 1})
        for (const int weight : {0, 1}) {
            ClickItem(FForm->rgGsat, gsat);
            ClickItem(FForm->rgWeightUnits, weight);
            IKVGridData& data = *Grid().GetData();
            const TRef<IKVGridGeometry> geometry = QueryRef<IKVGridGeometry>(Grid().GetData());
            const TRef<IKVGridStyleCell> style = QueryRef<IKVGridStyleCell>(Grid().GetData());
            const QFontMetrics metrics = Grid().horizontalHeader()->fontMetrics();
            const int32_t cols = data.GetColCount();
            // The width the columns share is the grid's width less a vertical scroll bar's extent
            // and one pixel per column.
            const int32_t available =
                Grid().width() - Grid().style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &Grid()) - cols;
            for (int32_t col = 0; col < cols; ++col) {
                const QString title = data.GetData(col, 0);
                QMargins margins;
                style->GetCellMargins(col, 0, margins);
                // A column must be at least as wide as its title text in the header font plus the
                // title cell's left and right margins.
                EXPECT_GE(Grid().GetColWidth(col), metrics.horizontalAdvance(title) + margins.left() + margins.right())
                    << title.toStdString();
                // It must also be at least its relative share of the shared width, rounded down;
                // for example, a share of 0.1 of 700 pixels needs at least 70.
                EXPECT_GE(Grid().GetColWidth(col), std::floor(available * geometry->GetColRelativeWidth(col)))
                    << title.toStdString();
            }
            Shot(QStringLiteral("SoilsTitles-%1-%2")
                     .arg(QLatin1String(gsat ? "Manual" : "Auto"), QLatin1String(weight ? "Weight" : "Density")));
        }
}

TEST_F(SoilsFormTest, ReopeningShowsTheProjectsChoicesWithoutWritingThem)
{
    // Settings are changed straight in the project while the window is hidden, and the history is
    // cleared, so any undo step or data-view write seen after Show comes from showing.
    FForm->hide();
    Settings().SetDensityType(TDensityType::dtDensity);
    Settings().SetWeightSatType(TWeightSatType::wstManual);
    Undo().Clear();
    Show();
    // Showing reads the project: density gives weight index 0, and manual saturated weight gives
    // index 1 and the 9-column table.
    EXPECT_EQ(FForm->ItemIndex(FForm->rgWeightUnits), 0);
    EXPECT_EQ(FForm->ItemIndex(FForm->rgGsat), 1);
    EXPECT_EQ(Grid().GetColCount(), 9);
    EXPECT_FALSE(Undo().CanUndo()) << "showing wrote nothing";
    // DataView stays at its default wdtWeight although the project is in density, so showing did
    // not write to the application.
    EXPECT_EQ(FApp->DataView->Value, TWeightDataType::wdtWeight) << "showing wrote nothing";
}

TEST_F(SoilsFormTest, APastedBlockMakesItsSoilsInOneUndoStep)
{
    Undo().Clear();
    // Three rows of four tab-separated cells (IGE, name, E in MPa, Poisson's ratio) pasted into
    // row 1 of an empty table make three soils. For example, the third gets E = 30 MPa = 3e7 Pa.
    Paste(0, 1,
          QStringLiteral("ИГЭ-1\tГлина\t12\t0,35\r\n"
                         "ИГЭ-2\tСуглинок\t15\t0,3\r\n"
                         "ИГЭ-3\tПесок мелкий\t30\t0,25\r\n"));
    ASSERT_EQ(Soils().GetCount(), 3);
    EXPECT_EQ(Soils().GetItem(1)->GetName(), QStringLiteral("Суглинок"));
    EXPECT_EQ(Soils().GetItem(2)->GetIGE(), QStringLiteral("ИГЭ-3"));
    EXPECT_DOUBLE_EQ(Soils().GetItem(2)->GetE(), 3e7);
    EXPECT_DOUBLE_EQ(Soils().GetItem(0)->GetNu(), 0.35);
    // The creation and all values form one step under this text, so one Undo removes all three
    // soils.
    EXPECT_EQ(Undo().GetUndoText(), QStringLiteral("Изменение характеристик грунтов"));
    Undo().Undo();
    EXPECT_EQ(Soils().GetCount(), 0);
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(SoilsFormTest, ATextThatIsNoNumberIsRefusedWithTheMessage)
{
    AddSoils(1);
    Soils().GetItem(0)->SetE(5e6);
    // "abc" in the E column is refused: the message names the column's title, and E keeps 5e6.
    Paste(2, 1, QStringLiteral("abc"));
    // The test waits up to 1000 ms for the message instead of checking right after the paste.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !FApp->Messages.isEmpty(); }, 1000));
    EXPECT_EQ(FApp->Messages, QStringList{QStringLiteral("Величина «E, МПа» задана некорректно")});
    EXPECT_DOUBLE_EQ(Soils().GetItem(0)->GetE(), 5e6);
}

TEST_F(SoilsFormTest, TheHatchButtonsStepTheCurrentSoilsIndexUndoably)
{
    AddSoils(2);
    const TRef<IShading> second = Soils().GetItem(1)->GetShading();
    const int32_t start = second->GetIndex();
    // Focusing row 1, refreshing and then focusing row 2 makes the second soil the sample soil, so
    // the hatch buttons act on it.
    ASSERT_TRUE(Grid().FocusCell(2, 1));
    FForm->Refresh(false);
    ASSERT_TRUE(Grid().FocusCell(2, 2));
    EXPECT_EQ(FForm->GetSampleSoil(), Soils().GetItem(1).get());
    Click(FForm->btnShadingIndexNext);
    Click(FForm->btnShadingIndexNext);
    // Two steps forward and one back leave index start + 1, while the first soil keeps start.
    EXPECT_EQ(second->GetIndex(), start + 2);
    Click(FForm->btnShadingIndexPrev);
    EXPECT_EQ(second->GetIndex(), start + 1);
    EXPECT_EQ(Soils().GetItem(0)->GetShading()->GetIndex(), start) << "the other soil keeps its hatch";
    // Each click is its own undo step: one Undo takes back only the last Prev, giving start + 2.
    Undo().Undo();
    EXPECT_EQ(second->GetIndex(), start + 2);
}

TEST_F(SoilsFormTest, TheSampleShowsTheCurrentSoilsHatch)
{
    AddSoils(1);
    ASSERT_TRUE(Grid().FocusCell(2, 1));
    // repaint draws the sample panel at once; the test application logs the painter's creation as
    // "CreatePainter 1".
    FForm->pnlImage->repaint();
    EXPECT_TRUE(FApp->Calls.contains(QStringLiteral("CreatePainter 1")));
    const QImage sample = FForm->pnlImage->grab().toImage();
    QSet<QRgb> colours;
    // Every third pixel in each direction is sampled; more than one colour means a pattern was
    // drawn.
    for (int y = 0; y < sample.height(); y += 3)
        for (int x = 0; x < sample.width(); x += 3)
            colours.insert(sample.pixel(x, y));
    EXPECT_GT(colours.size(), 1) << "a hatch, not a plain panel";
    Shot(QStringLiteral("SoilsSample"));
}

TEST_F(SoilsFormTest, DeleteWithoutACurrentRowDoesNothing)
{
    AddSoils(2);
    // With no current index, the delete button does nothing; with row 2 (the second soil) current,
    // it deletes one soil.
    Grid().setCurrentIndex(QModelIndex());
    Click(FForm->btnsDel);
    EXPECT_EQ(Soils().GetCount(), 2);
    ASSERT_TRUE(Grid().FocusCell(2, 2));
    Click(FForm->btnsDel);
    EXPECT_EQ(Soils().GetCount(), 1);
    // Clear removes every soil, and with none left there is no sample soil.
    Click(FForm->btnsClear);
    EXPECT_EQ(Soils().GetCount(), 0);
    EXPECT_EQ(FForm->GetSampleSoil(), nullptr);
}

TEST_F(SoilsFormTest, TheCloseButtonOnlyAsksAndTheWindowClosesWhenAllowed)
{
    int asks = 0;
    bool allow = false;
    // The handler counts each close request and lets the window close only once allow is set, by
    // calling SetCanBeClosed(true).
    FForm->SetOnTryCloseEvent([&] {
        ++asks;
        if (allow)
            FForm->SetCanBeClosed(true);
    });
    // close() only calls the handler; without permission the window stays shown.
    FForm->close();
    EXPECT_EQ(asks, 1);
    EXPECT_TRUE(FForm->isVisible()) << "the mode has not ended";
    allow = true;
    // The second request is allowed, so the same close() hides the window.
    FForm->close();
    EXPECT_EQ(asks, 2);
    EXPECT_FALSE(FForm->isVisible());
}

// ---------------------------------------------------------------- the window in the editor's soils mode

// The application's soils window, made before the editor as the program
// makes it, and the editor with the real supplier.
struct TSoilsModeHost
{
    // Declared before P, so the window is made before the editor and, since members are destroyed
    // in reverse order, is destroyed after it. The destructor body runs first, ending soils mode
    // while both still exist.
    std::unique_ptr<TfrmSoils> Form = std::make_unique<TfrmSoils>();
    TPanelsHost P;
    ~TSoilsModeHost() { P.Host.Editor->ModelEditor()->DeActivateState(TMdlEditorStateType::esSoils); }
};

TEST(SoilsModeTest, TheCloseButtonEndsTheSoilsModeAndOnlyThenTheWindowCloses)
{
    TSoilsModeHost h;
    ASSERT_TRUE(h.P.Ready);
    TModelEditor& editor = h.P.Host.ModelEditor();
    // Activating soils mode shows the window made before the editor; row 0, column 0 of its table
    // holds the IGE title.
    editor.ActivateState(TMdlEditorStateType::esSoils);
    ASSERT_EQ(editor.GetActiveState(), TMdlEditorStateType::esSoils);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.Form.get()));
    EXPECT_EQ(h.Form->drwgrdGeoTable->GetData()->GetData(0, 0), QStringLiteral("ИГЭ"));

    // The user's close button: the window asks, the mode ends, then it closes.
    QCloseEvent close;
    QCoreApplication::sendEvent(h.Form.get(), &close);
    // The event is accepted, so the window closes, and by then the editor has left soils mode.
    EXPECT_TRUE(close.isAccepted());
    EXPECT_NE(editor.GetActiveState(), TMdlEditorStateType::esSoils);

    // Soils mode can be entered again and shows the window again; close() on it then also ends the
    // mode.
    editor.ActivateState(TMdlEditorStateType::esSoils);
    EXPECT_TRUE(h.Form->isVisible()) << "shown again with the mode";
    h.Form->close();
    EXPECT_FALSE(h.Form->isVisible());
    EXPECT_NE(editor.GetActiveState(), TMdlEditorStateType::esSoils);
}

TEST(SoilsModeTest, AWindowMadeAfterTheEditorIsShownWithTheMode)
{
    TPanelsHost p;
    ASSERT_TRUE(p.Ready);
    // A window made after the editor still follows the mode: it is shown when soils mode starts
    // and hidden when it ends.
    const auto form = std::make_unique<TfrmSoils>();
    TModelEditor& editor = p.Host.ModelEditor();
    editor.ActivateState(TMdlEditorStateType::esSoils);
    EXPECT_TRUE(form->isVisible());
    editor.DeActivateState(TMdlEditorStateType::esSoils);
    EXPECT_FALSE(form->isVisible());
}

TEST(SoilsModeTest, EndingTheModeClosesTheWindow)
{
    TSoilsModeHost h;
    ASSERT_TRUE(h.P.Ready);
    TModelEditor& editor = h.P.Host.ModelEditor();
    editor.ActivateState(TMdlEditorStateType::esSoils);
    ASSERT_TRUE(h.Form->isVisible());
    // Ending the mode from the editor, not from the window, also hides the window.
    editor.DeActivateState(TMdlEditorStateType::esSoils);
    EXPECT_FALSE(h.Form->isVisible());
}

} // namespace
