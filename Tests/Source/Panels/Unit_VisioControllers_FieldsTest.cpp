// The pile and jet-grouting field panels on the editor with the real panel supplier and the
// loaded core library, driven by QTest.
#include "Tests/Source/Panels/PanelsHost.h"

#include "Source/Panels/Unit_VisioControllers.h"
#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Types.h"

#include "Common/Unit_CommonExceptions.h"
#include "Common/Unit_Util.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class PileFieldsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(P.Ready) << "libraries in the bin folder, the navigator's bus"; }

    // A soil, so each field has its record 0.
    void AddSoil()
    {
        // Must run before AddRegular or AddIrregular: those helpers fill record 0 only when the
        // new field already has it, and the test without soils relies on the record count staying
        // at zero.
        TRef<ISoil> soil = Model().GetGeology()->GetSoils()->AddSoil();
        soil->SetName(QStringLiteral("Суглинок"));
        P.Quiet();
    }
    // Builds a regular pile field on a 6 by 4 metre rectangular contour with length 12 and returns
    // its ID. Record 0 gets D 0.4 m, side 0.35 m and E 2e10 Pa, which the panel shows as 400, 350
    // and 20000 in its own units.
    int32_t AddRegular()
    {
        TRef<IJetField> field = Model().GetPileFields()->CreateRegularField();
        for (auto [x, y] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 4.0}, {0.0, 4.0}})
            field->GetContour()->GetPoints()->AddNew(x, y);
        field->SetLength(12);
        // With no soil the field has no record, so nothing is set and the D and E edits are
        // expected to stay empty and disabled.
        if (TRef<IJetSoil> record = field->GetJetSoilCount() ? field->GetJetSoil(0) : nullptr) {
            record->SetD(0.4);
            record->SetSide(0.35);
            record->SetE(2e10);
        }
        P.Quiet();
        return field->GetID();
    }
    // Builds an irregular pile field with two columns at (1,1) and (3,1) and length 8, so its
    // count edit shows 2. Unlike AddRegular, it leaves the side of record 0 unset.
    int32_t AddIrregular()
    {
        TRef<IJetField> field = Model().GetPileFields()->CreateIrregularField();
        // The columns are reached through the irregular interface queried from the same field
        // object.
        TRef<IJetFieldIrregular> irregular = QueryRef<IJetFieldIrregular>(field);
        for (auto [x, y] : {std::pair{1.0, 1.0}, {3.0, 1.0}})
            irregular->GetColumns()->AddNew(x, y);
        field->SetLength(8);
        if (TRef<IJetSoil> record = field->GetJetSoilCount() ? field->GetJetSoil(0) : nullptr) {
            record->SetD(0.4);
            record->SetE(2e10);
        }
        P.Quiet();
        return field->GetID();
    }
    IModel& Model() { return P.Model(); }
    // Looks the field up again by ID on every call, so a test reads the model's current object
    // after a write or an undo. After a deletion the reference is expected to be empty.
    TRef<IJetField> Field(int32_t id) { return Model().GetPileFields()->GetItemByID(id); }
    // Finds a child of the info panel by its object name. T defaults to QLineEdit because most
    // lookups are edits. Qt's findChild returns null when no child of that name and type exists.
    template <class T = QLineEdit> T* Find(const char* name)
    {
        return P.InfoPanel()->findChild<T*>(QString::fromLatin1(name));
    }
    // A panel counts as shown only if it exists under the info panel and isVisible holds, which in
    // Qt also requires every ancestor to be visible.
    bool Shown(const char* panel)
    {
        QWidget* widget = Find<QWidget>(panel);
        return widget && widget->isVisible();
    }
    // Settles pending events first, so the grab shows the panel after its refresh. The PNG goes to
    // the tests folder beside the bin directory, and the result of the save is not checked.
    void SavePicture(const QString& name)
    {
        P.Settle();
        P.InfoPanel()->grab().save(QDir(QStringLiteral(TALUVO_BIN_DIR "/../tests")).filePath(name));
    }

    // Each test gets its own fixture and so its own host, model, bus and supplier; fields added in
    // one test never reach another.
    TPanelsHost P;
};

// ------------------------------------------------ typed values

struct TPileEditCase
{
    // Used both as the gtest name and as the picture's file name.
    const char* Name;
    // Picks AddIrregular and the pnlIrrPile panel; otherwise AddRegular and pnlPiles are used.
    bool Irregular;
    const char* Edit;
    // Text in the panel's units with a comma as the decimal separator, e.g. "600" for millimetres
    // or "2,5" for metres.
    const char* Typed;
    // The core's SI value.
    std::function<double(IJetField&)> Value;
    // Compared with the core's value within 1e-9.
    double Expected;
    // The write tells the bus the selection's data changed.
    bool SelectRefresh;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const TPileEditCase& c, std::ostream* os) { *os << c.Name; }

class PileFieldEdit : public PileFieldsTest, public testing::WithParamInterface<TPileEditCase>
{
};

// Reads record 0, so the field must have at least one soil record.
double Record0D(IJetField& f) { return f.GetJetSoil(0)->GetD(); }
double Record0E(IJetField& f) { return f.GetJetSoil(0)->GetE(); }
// The core keeps the angle in radians: a typed 30 degrees gives π/6 ≈ 0.52359877559829882.
double Angle(IJetField& f) { return QueryRef<IJetFieldRegular>(&f)->GetAngle(); }
double Step(IJetField& f) { return QueryRef<IJetFieldRegular>(&f)->GetStep(); }
double Top(IJetField& f) { return f.GetDepth(); }

TEST_P(PileFieldEdit, TypedValueLandsInSIUnitsAndIsOneUndoStep)
{
    const TPileEditCase& c = GetParam();
    AddSoil();
    const int32_t id = c.Irregular ? AddIrregular() : AddRegular();
    P.SelectObject(TObjectType::otPileField, id);
    ASSERT_TRUE(Shown(c.Irregular ? "pnlIrrPile" : "pnlPiles"));
    SavePicture(QString::fromLatin1(c.Name) + QStringLiteral(".png"));
    QLineEdit* edit = Find(c.Edit);
    ASSERT_TRUE(edit && edit->isEnabled());
    const QString shownBefore = edit->text();
    // Read before typing so that the value after undo can be compared with it.
    const double before = c.Value(*Field(id));

    // The log starts only after the selection and the picture, so it counts only notifications
    // caused by the typing.
    TBusLog log(P.Bus());
    P.Type(edit, QString::fromUtf8(c.Typed));
    // E.g. "600" mm becomes 0.6 m, and "30000" MPa becomes 3e10 Pa.
    EXPECT_NEAR(c.Value(*Field(id)), c.Expected, 1e-9);
    EXPECT_EQ(std::count(log.Heard.begin(), log.Heard.end(), TNotifType::ntSelectDataRefresh) > 0, c.SelectRefresh);
    // Exactly one step means the write and whatever follows it are undone together.
    EXPECT_EQ(P.Steps(), 1);

    P.Host.ModelEditor().Undo();
    EXPECT_NEAR(c.Value(*Field(id)), before, 1e-9);
    // Passes only if the panel refills itself from the model after the undo.
    EXPECT_EQ(edit->text(), shownBefore) << "the panel shows the old value again";
}

// IrregularDiameter is the only case expecting ntSelectDataRefresh; the irregular modulus and
// every regular edit expect none.
INSTANTIATE_TEST_SUITE_P(
    Piles, PileFieldEdit,
    testing::Values(TPileEditCase{"DiameterInMillimetres", false, "edtPilesD", "600", Record0D, 0.6, false},
                    TPileEditCase{"ModulusInMegapascals", false, "edtPilesE", "30000", Record0E, 3e10, false},
                    TPileEditCase{"AngleInDegrees", false, "edtPilesAngle", "30", Angle, 0.52359877559829882, false},
                    TPileEditCase{"StepInMetres", false, "edtPilesStep", "2,5", Step, 2.5, false},
                    TPileEditCase{"TopLevelMayBeNegative", false, "edtPilesDepth", "-2,5", Top, -2.5, false},
                    TPileEditCase{"IrregularDiameter", true, "edtIrrPileD", "500", Record0D, 0.5, true},
                    TPileEditCase{"IrregularModulus", true, "edtIrrPileE", "25000", Record0E, 2.5e10, false}),
    [](const testing::TestParamInfo<TPileEditCase>& info) { return std::string(info.param.Name); });

// ------------------------------------------------ panels and modes

TEST_F(PileFieldsTest, AnUnreadableTextIsRefusedAndNothingIsWritten)
{
    AddSoil();
    const int32_t id = AddRegular();
    P.SelectObject(TObjectType::otPileField, id);
    QLineEdit* d = Find("edtPilesD");
    ASSERT_TRUE(d);
    // The edit's filter drops the letter when typed; a text put there
    // otherwise (a paste) reaches the commit whole.
    d->setFocus();
    // setText bypasses the edit's validator, and setModified marks the edit as changed the way
    // typing would, so Return reaches the commit with the whole text.
    d->setText(QStringLiteral("6x0"));
    d->setModified(true);
    QTest::keyClick(d, Qt::Key_Return);
    P.Settle();
    EXPECT_DOUBLE_EQ(Field(id)->GetJetSoil(0)->GetD(), 0.4);
    // 0.4 m of record 0 is shown in millimetres.
    EXPECT_EQ(d->text(), "400") << "the field's value is shown again";
    // Exactly one message, for the D caption, and no undo step is recorded.
    EXPECT_EQ(P.Host.App->Messages, QStringList{InvalidValueText(QStringLiteral("Диаметр, мм"))});
    EXPECT_EQ(P.Steps(), 0);
}

TEST_F(PileFieldsTest, WithoutSoilsDAndEAreEmptyAndDisabled)
{
    // No soil is added, so both fields lack records. The irregular field is built while the
    // regular one still exists in the same host.
    for (bool irregular : {false, true}) {
        const int32_t id = irregular ? AddIrregular() : AddRegular();
        ASSERT_EQ(Field(id)->GetJetSoilCount(), 0);
        P.SelectObject(TObjectType::otPileField, id);
        ASSERT_TRUE(Shown(irregular ? "pnlIrrPile" : "pnlPiles"));
        EXPECT_FALSE(Shown(irregular ? "pnlPiles" : "pnlIrrPile"));
        SavePicture(irregular ? QStringLiteral("IrregularPileFieldWithoutSoils.png")
                              : QStringLiteral("PileFieldWithoutSoils.png"));
        for (const char* name :
             irregular ? std::vector{"edtIrrPileD", "edtIrrPileE"} : std::vector{"edtPilesD", "edtPilesE"}) {
            QLineEdit* edit = Find(name);
            ASSERT_TRUE(edit);
            EXPECT_TRUE(edit->text().isEmpty()) << name;
            EXPECT_FALSE(edit->isEnabled()) << name;
        }
        // Lengths are shown with two decimals and a comma: 12 gives "12,00".
        EXPECT_EQ(Find(irregular ? "edtIrrPileLength" : "edtPilesLength")->text(), irregular ? "8,00" : "12,00")
            << "the rest of the panel is filled";
    }
}

TEST_F(PileFieldsTest, ScopeSwitchesByKindAndRefreshesWithinOne)
{
    AddSoil();
    const int32_t regular = AddRegular();
    const int32_t irregular = AddIrregular();
    const int32_t second = AddRegular();
    P.SelectObject(TObjectType::otPileField, regular);
    EXPECT_TRUE(Shown("pnlPiles"));
    EXPECT_FALSE(Shown("pnlIrrPile"));
    P.SelectObject(TObjectType::otPileField, irregular);
    EXPECT_FALSE(Shown("pnlPiles"));
    EXPECT_TRUE(Shown("pnlIrrPile"));
    EXPECT_EQ(Find("edtIrrPileCount")->text(), "2");
    P.SelectObject(TObjectType::otPileField, regular);
    // The name changes directly in the model while another field of the same kind is selected, so
    // selecting the second field must reload the panel's contents, not merely keep the panel
    // shown.
    Field(second)->SetName(QStringLiteral("Второе"));
    P.SelectObject(TObjectType::otPileField, second);
    EXPECT_TRUE(Shown("pnlPiles"));
    EXPECT_EQ(Find("edtRegPilesName")->text(), "Второе");
}

TEST_F(PileFieldsTest, SchemeAndSectionSwitchTheirControls)
{
    AddSoil();
    const int32_t id = AddRegular();
    P.SelectObject(TObjectType::otPileField, id);
    auto* scheme = Find<QComboBox>("cbbPilesScheme");
    QLineEdit* step2 = Find("edtPileStep1");
    EXPECT_FALSE(step2->isVisible());
    // The combo index is written as the scheme value, so the combo's item order has to match the
    // JetScheme constants.
    scheme->setCurrentIndex(JetSchemeRectangle);
    EXPECT_EQ(QueryRef<IJetFieldRegular>(Field(id))->GetScheme(), JetSchemeRectangle);
    EXPECT_TRUE(step2->isVisible());
    EXPECT_EQ(TfrmUIComp::CaptionOf(step2)->text(), "Шаг 2, м");
    // The count edit is refilled from the model after the scheme change.
    EXPECT_EQ(Find("edtPilesCount")->text(), QString::number(Field(id)->GetColumnCount()));
    scheme->setCurrentIndex(JetSchemeSquare);
    EXPECT_FALSE(step2->isVisible());

    auto* section = Find<QComboBox>("cbbPilesSection");
    QLineEdit* d = Find("edtPilesD");
    // Index 1 is the square section: the D edit turns into a side edit showing the side 0.35 m as
    // 350, and index 0 brings back the diameter 400.
    section->setCurrentIndex(1);
    EXPECT_EQ(Field(id)->GetSectionShape(), SectionShapeSquare);
    EXPECT_EQ(TfrmUIComp::CaptionOf(d)->text(), "Длина стороны, мм");
    EXPECT_EQ(d->toolTip(), "Длина стороны, мм");
    EXPECT_EQ(d->text(), "350");
    section->setCurrentIndex(0);
    EXPECT_EQ(TfrmUIComp::CaptionOf(d)->text(), "Диаметр, мм");
    EXPECT_EQ(d->text(), "400");
}

TEST_F(PileFieldsTest, EditModeFollowsTheButtonAndEndsWithTheField)
{
    AddSoil();
    const int32_t id = AddIrregular();
    P.SelectObject(TObjectType::otPileField, id);
    TModelEditorBase& editor = P.Host.ModelEditor();
    QToolButton* button = P.Frame().btnEditIrregPileField;
    ASSERT_TRUE(button && button->isVisible());
    // A first click enters the irregular pile edit state and checks the button; a second click
    // leaves it.
    button->click();
    EXPECT_EQ(editor.GetActiveState(), TMdlEditorStateType::esIrregPileFieldPileEdit);
    EXPECT_TRUE(button->isChecked());
    button->click();
    EXPECT_NE(editor.GetActiveState(), TMdlEditorStateType::esIrregPileFieldPileEdit);

    // The supplier follows the editor's state without pressing the
    // button's handler: the state is not activated by it.
    P.Supplier->SetEditorButtonState(TMdlEditorStateType::esIrregPileFieldPileEdit, true);
    EXPECT_TRUE(button->isChecked());
    EXPECT_NE(editor.GetActiveState(), TMdlEditorStateType::esIrregPileFieldPileEdit);
    P.Supplier->SetEditorButtonState(TMdlEditorStateType::esIrregPileFieldPileEdit, false);

    button->click();
    ASSERT_EQ(editor.GetActiveState(), TMdlEditorStateType::esIrregPileFieldPileEdit);
    // Deleting the field while its edit state is active must end that state and uncheck the
    // button.
    P.Frame().btnIrrPileFieldDel->click();
    EXPECT_FALSE(Field(id));
    EXPECT_NE(editor.GetActiveState(), TMdlEditorStateType::esIrregPileFieldPileEdit);
    EXPECT_FALSE(button->isChecked());
}

// ------------------------------------------------ jet-grouting fields

class JetFieldsTest : public PileFieldsTest
{
protected:
    // Each soil is named "Грунт 1", "Грунт 2" and so on, with E 10 MPa.
    void AddSoils(int count)
    {
        for (int i = 0; i < count; ++i) {
            TRef<ISoil> soil = Model().GetGeology()->GetSoils()->AddSoil();
            soil->SetName(QStringLiteral("Грунт %1").arg(i + 1));
            soil->SetE(10e6);
        }
        P.Quiet();
    }
    // A regular jet field gets the 6 by 4 contour, and an irregular one gets a single column at
    // (1,1). Record i gets E (100+i) MPa and D 0.6+0.1i m, so record 0 has 100 MPa and 0.6 m, and
    // record 1 has 101 MPa and 0.7 m. The tests below expect one record per soil.
    int32_t AddJet(bool irregular)
    {
        TRef<IJetField> field =
            irregular ? Model().GetJetFields()->CreateIrregularField() : Model().GetJetFields()->CreateRegularField();
        if (irregular)
            QueryRef<IJetFieldIrregular>(field)->GetColumns()->AddNew(1, 1);
        else
            for (auto [x, y] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 4.0}, {0.0, 4.0}})
                field->GetContour()->GetPoints()->AddNew(x, y);
        for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
            field->GetJetSoil(i)->SetE((100 + i) * 1e6);
            field->GetJetSoil(i)->SetD((0.6 + 0.1 * i));
        }
        P.Quiet();
        return field->GetID();
    }
    // Looks only in the jet field collection; pile field IDs are looked up with Field.
    TRef<IJetField> Jet(int32_t id) { return Model().GetJetFields()->GetItemByID(id); }
};

TEST_F(JetFieldsTest, PanelsSwitchByKindAndTheAngleIsWrittenInRadians)
{
    AddSoils(2);
    const int32_t regular = AddJet(false);
    const int32_t irregular = AddJet(true);
    // A pile field is added so that switching to another object type can be checked to hide the
    // jet panels.
    const int32_t pile = AddRegular();
    P.SelectObject(TObjectType::otJetField, regular);
    EXPECT_TRUE(Shown("pnlJet"));
    P.SelectObject(TObjectType::otJetField, irregular);
    EXPECT_TRUE(Shown("pnlIrrJet"));
    EXPECT_FALSE(Shown("pnlJet"));
    P.SelectObject(TObjectType::otPileField, pile);
    EXPECT_TRUE(Shown("pnlPiles"));
    EXPECT_FALSE(Shown("pnlIrrJet"));
    P.SelectObject(TObjectType::otJetField, regular);
    ASSERT_TRUE(Shown("pnlJet"));
    SavePicture(QStringLiteral("JetField.png"));

    P.Type(Find("edtJetAngle"), QStringLiteral("30"));
    // 30 degrees written as 0.5236 radians.
    EXPECT_NEAR(QueryRef<IJetFieldRegular>(Jet(regular))->GetAngle(), 0.5236, 1e-4);
    EXPECT_EQ(P.Steps(), 1);
    P.Host.ModelEditor().Undo();
    // The angle compares exactly with 0, the value a new regular jet field starts with.
    EXPECT_EQ(QueryRef<IJetFieldRegular>(Jet(regular))->GetAngle(), 0);

    auto* scheme = Find<QComboBox>("cbbJetScheme");
    scheme->setCurrentIndex(JetSchemeRectangle);
    EXPECT_TRUE(Find("edtJetStep1")->isVisible());
    EXPECT_EQ(Find("edtJetCount")->text(), QString::number(Jet(regular)->GetColumnCount()));
    scheme->setCurrentIndex(JetSchemeSquare);
    EXPECT_FALSE(Find("edtJetStep1")->isVisible());
    EXPECT_EQ(Find("edtJetCount")->text(), QString::number(Jet(regular)->GetColumnCount()));
}

TEST_F(JetFieldsTest, LayerGridShowsTheRecordsAndWritesTypedValues)
{
    AddSoils(2);
    const int32_t id = AddJet(false);
    P.SelectObject(TObjectType::otJetField, id);
    auto* grid = Find<TKVGrid>("drwgrdJetLayers");
    ASSERT_TRUE(grid && grid->GetData());
    IKVGridData& data = *grid->GetData();
    // The grid takes the column as its first argument and the row as its second. Row 0 is the
    // header, and row r shows record r-1. Columns are: 0 name, 1 E in MPa, 2 D in mm, 3 effective
    // E, 4 K. So (1,2) is record 1's 101 MPa and (2,2) is its 0.7 m shown as 700.
    EXPECT_EQ(data.GetRowCount(), 3);
    EXPECT_EQ(data.GetData(0, 1), "Грунт 1");
    EXPECT_EQ(data.GetData(1, 2), "101");
    EXPECT_EQ(data.GetData(2, 2), "700");
    // The effective E column is computed and cannot be edited.
    EXPECT_FALSE(data.GetCanEditCell(3, 1));
    ASSERT_FALSE(std::isnan(Jet(id)->CalcEffectiveE(0, 0)));
    // Shows CalcEffectiveE(0,0) converted to MPa with no decimals, while the K column shows CalcK
    // with one decimal.
    EXPECT_EQ(data.GetData(3, 1), TDoubleStrConverter::DoubleToStr(Jet(id)->CalcEffectiveE(0, 0) / 1e6, 0));
    EXPECT_NE(data.GetData(3, 1), data.GetData(3, 2)) << "each row is its own layer";
    EXPECT_EQ(data.GetData(4, 2), TDoubleStrConverter::DoubleToStr(Jet(id)->CalcK(0, 1), 1));
    // Writes the D of record 0: "800" mm becomes 0.8 m.
    P.PressEnter(P.TypeInCell(grid, 2, 1, QStringLiteral("800")));
    EXPECT_DOUBLE_EQ(Jet(id)->GetJetSoil(0)->GetD(), 0.8);
    // Opens the E cell of record 1 with nothing typed; Delete then clears whatever the editor
    // holds before the commit.
    QLineEdit* editor = P.TypeInCell(grid, 1, 2, QString());
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Delete);
    P.PressEnter(editor);
    EXPECT_TRUE(std::isnan(Jet(id)->GetJetSoil(1)->GetE())) << "an emptied cell is written as not set";
}

// The editor's commit before a save reaches a layer cell left open, on both
// jet panels.
TEST_F(JetFieldsTest, TheEditorsCommitWritesAnOpenLayerCell)
{
    AddSoils(2);
    for (const bool irregular : {false, true}) {
        const int32_t id = AddJet(irregular);
        P.SelectObject(TObjectType::otJetField, id);
        auto* grid = Find<TKVGrid>(irregular ? "drwgrdIrrJetLayers" : "drwgrdJetLayers");
        ASSERT_TRUE(grid);
        // The cell's editor is left open, with no Enter pressed, so only FixEditedData can commit
        // the 250 MPa as 250e6 Pa.
        ASSERT_TRUE(P.TypeInCell(grid, 1, 2, QStringLiteral("250")));
        P.Host.ModelEditor().FixEditedData();
        EXPECT_DOUBLE_EQ(Jet(id)->GetJetSoil(1)->GetE(), 250e6) << (irregular ? "irregular" : "regular");
        EXPECT_LT(grid->GetEditCol(), 0) << "the cell's editor is closed";
    }
}

struct TCloneCase
{
    const char* Name;
    bool Irregular;
    // Both the number of soils and the number of records the test loops over.
    int Soils;
};

void PrintTo(const TCloneCase& c, std::ostream* os) { *os << c.Name; }

class JetClone : public JetFieldsTest, public testing::WithParamInterface<TCloneCase>
{
};

TEST_P(JetClone, UniformParametersCopyTheCurrentLayerAsOneStep)
{
    const TCloneCase& c = GetParam();
    AddSoils(c.Soils);
    const int32_t id = AddJet(c.Irregular);
    P.SelectObject(TObjectType::otJetField, id);
    auto* grid = Find<TKVGrid>(c.Irregular ? "drwgrdIrrJetLayers" : "drwgrdJetLayers");
    ASSERT_TRUE(grid);
    // With more than one soil the second record is focused, so copying it over record 0 changes
    // visible values. With one soil, row 1 is the only record.
    const int32_t row = c.Soils > 1 ? 2 : 1;
    grid->setFocus();
    grid->FocusCell(1, row);
    // The log starts after focusing, so only the clone's notifications are counted.
    TBusLog log(P.Bus());
    Find<QPushButton>(c.Irregular ? "btnIrrJetFieldCloneLayerData" : "btnJetFieldCloneLayerData")->click();
    TRef<IJetField> jet = Jet(id);
    if (c.Soils == 1) {
        EXPECT_EQ(P.Steps(), 0) << "with one layer nothing is done";
        return;
    }
    const TRef<IJetSoil> source = jet->GetJetSoil(row - 1);
    for (int32_t i = 0; i < c.Soils; ++i) {
        EXPECT_DOUBLE_EQ(jet->GetJetSoil(i)->GetE(), source->GetE()) << i;
        EXPECT_DOUBLE_EQ(jet->GetJetSoil(i)->GetD(), source->GetD()) << i;
    }
    EXPECT_EQ(P.Steps(), 1);
    // The undo history text has to carry the step's caption.
    EXPECT_TRUE(P.Undo().GetHistoryText().contains(QStringLiteral("Единые параметры")));
    EXPECT_EQ(std::count(log.Heard.begin(), log.Heard.end(), TNotifType::ntSelectDataRefresh) > 0, c.Irregular)
        << "only the irregular jet panel tells the bus of a layer change";
    // Record 0's E cell now shows the source record's 101 MPa.
    EXPECT_EQ(grid->GetData()->GetData(1, 1), "101") << "the grid shows the copied values";
    P.Host.ModelEditor().Undo();
    // Undo restores the values AddJet gave each record.
    for (int32_t i = 0; i < c.Soils; ++i) {
        EXPECT_DOUBLE_EQ(jet->GetJetSoil(i)->GetE(), (100 + i) * 1e6) << i;
        EXPECT_NEAR(jet->GetJetSoil(i)->GetD(), 0.6 + 0.1 * i, 1e-12) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Jets, JetClone,
                         testing::Values(TCloneCase{"RegularFourLayers", false, 4},
                                         TCloneCase{"IrregularFourLayers", true, 4},
                                         TCloneCase{"OneLayerDoesNothing", false, 1}),
                         [](const testing::TestParamInfo<TCloneCase>& info) { return std::string(info.param.Name); });

// ------------------------------------------------ what follows a write

// Counts the paint events of a widget.
class TPaintCounter : public QObject
{
public:
    // The watched widget must outlive the counter, because the destructor removes the filter from
    // it.
    explicit TPaintCounter(QWidget* widget) : FWidget(widget) { widget->installEventFilter(this); }
    ~TPaintCounter() override { FWidget->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The bool adds 1 for each paint event.
        Paints += event->type() == QEvent::Paint;
        // Returning false passes the event on, so the widget still paints.
        return false;
    }
    int Paints = 0;

private:
    QWidget* FWidget;
};

struct TWriteEffectCase
{
    const char* Name;
    // Selects jet or pile helpers and panels; together with Irregular it picks one of the four
    // panels.
    TObjectType Type;
    bool Irregular;
    // The edit typed into; nullptr for the D cell of the layer grid's first
    // record.
    const char* Edit;
    const char* Typed;
    // Whether the plan widget must receive at least one paint event after the write.
    bool Repaints;
    // Whether the count edit is refilled after the write.
    bool ShowsCount;
    bool SelectRefresh;
    // Checked only for pile panels, since jet cases have no D caption here.
    bool ShowsD;
};

void PrintTo(const TWriteEffectCase& c, std::ostream* os) { *os << c.Name; }

class FieldWriteEffect : public JetFieldsTest, public testing::WithParamInterface<TWriteEffectCase>
{
};

// The count and the D caption are spoilt before the write: a write that
// shows them again puts them back.
TEST_P(FieldWriteEffect, RepaintsAndShowsAgainAsThePanelAsks)
{
    const TWriteEffectCase& c = GetParam();
    // Two soils give pile fields records too, so the pile D edits are enabled.
    AddSoils(2);
    const bool jet = c.Type == TObjectType::otJetField;
    const int32_t id = jet ? AddJet(c.Irregular) : c.Irregular ? AddIrregular() : AddRegular();
    P.SelectObject(c.Type, id);
    const char* panel = jet ? (c.Irregular ? "pnlIrrJet" : "pnlJet") : (c.Irregular ? "pnlIrrPile" : "pnlPiles");
    ASSERT_TRUE(Shown(panel));
    QWidget* window = P.Host.Window.get();
    // Paint events reach the plan only once the window is shown and exposed.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    P.Settle();

    const char* countName =
        jet ? (c.Irregular ? "edtIrrJetCount" : "edtJetCount") : (c.Irregular ? "edtIrrPileCount" : "edtPilesCount");
    QLineEdit* count = Find(countName);
    ASSERT_TRUE(count);
    count->setText(QStringLiteral("?"));
    // Jet cases leave this null, and the check of the D caption is skipped for them.
    QLabel* dCaption = jet ? nullptr : TfrmUIComp::CaptionOf(Find(c.Irregular ? "edtIrrPileD" : "edtPilesD"));
    if (dCaption)
        dCaption->setText(QStringLiteral("?"));

    TBusLog log(P.Bus());
    // Created just before the write, so only the paints it causes are counted.
    TPaintCounter plan(P.Host.Window->Plan());
    if (c.Edit)
        P.Type(Find(c.Edit), QString::fromUtf8(c.Typed));
    else
        P.PressEnter(P.TypeInCell(Find<TKVGrid>(c.Irregular ? "drwgrdIrrJetLayers" : "drwgrdJetLayers"), 2, 1,
                                  QString::fromUtf8(c.Typed)));
    ASSERT_EQ(P.Steps(), 1) << "the value is written";
    // Gives queued paint events time to arrive.
    QTest::qWait(20);
    EXPECT_EQ(plan.Paints > 0, c.Repaints) << "the plan repainted";
    EXPECT_EQ(count->text() != QStringLiteral("?"), c.ShowsCount) << "the count shown again";
    EXPECT_EQ(std::count(log.Heard.begin(), log.Heard.end(), TNotifType::ntSelectDataRefresh) > 0, c.SelectRefresh);
    if (dCaption) {
        EXPECT_EQ(dCaption->text() != QStringLiteral("?"), c.ShowsD) << "the D caption shown again";
    }
    window->hide();
}

// Only the length and depth writes expect no repaint, only JetStep refills the count, only the
// irregular D writes notify the bus, and only PilesOrigin refills the D caption.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldWriteEffect,
    testing::Values(
        // Name, panel, typed, repaint, count, ntSelectDataRefresh, D caption.
        TWriteEffectCase{"PilesOrigin", TObjectType::otPileField, false, "edtPilesX0", "2", true, false, false, true},
        TWriteEffectCase{"PilesD", TObjectType::otPileField, false, "edtPilesD", "500", true, false, false, false},
        TWriteEffectCase{"PilesLength", TObjectType::otPileField, false, "edtPilesLength", "10", false, false, false,
                         false},
        TWriteEffectCase{"IrregularPilesD", TObjectType::otPileField, true, "edtIrrPileD", "500", true, false, true,
                         false},
        TWriteEffectCase{"IrregularPilesLength", TObjectType::otPileField, true, "edtIrrPileLength", "10", false, false,
                         false, false},
        TWriteEffectCase{"JetStep", TObjectType::otJetField, false, "edtJetStep", "2,5", true, true, false, false},
        TWriteEffectCase{"JetLayerD", TObjectType::otJetField, false, nullptr, "800", true, false, false, false},
        TWriteEffectCase{"IrregularJetDepth", TObjectType::otJetField, true, "edtIrrJetDepth", "1", false, false, false,
                         false},
        TWriteEffectCase{"IrregularJetLayerD", TObjectType::otJetField, true, nullptr, "800", true, false, true,
                         false}),
    [](const testing::TestParamInfo<TWriteEffectCase>& info) { return std::string(info.param.Name); });

TEST_F(JetFieldsTest, IrregularEditModeEndsWithThePanel)
{
    AddSoils(1);
    const int32_t id = AddJet(true);
    P.SelectObject(TObjectType::otJetField, id);
    QToolButton* button = P.Frame().btnEditIrregJetField;
    ASSERT_TRUE(button && button->isVisible());
    button->click();
    EXPECT_EQ(P.Host.ModelEditor().GetActiveState(), TMdlEditorStateType::esIrregJetFieldPileEdit);
    // Selecting nothing removes the panel, and the irregular jet edit state must end with it.
    P.SelectNothing();
    EXPECT_NE(P.Host.ModelEditor().GetActiveState(), TMdlEditorStateType::esIrregJetFieldPileEdit)
        << "the edit mode ends with the panel";
}

} // namespace
