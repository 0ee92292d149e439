// The plate, borehole and load panels on the editor with the real panel
// supplier, the loaded core library and the model painter, driven by QTest.
#include "Tests/Source/Panels/PanelsHost.h"

#include "Source/Panels/Unit_VisioControllers.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/uPaintControl.h"

#include "Common/Unit_CommonExceptions.h"

#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Fixture over TPanelsHost: a 10 × 6 m plate, one soil, a borehole with three layers, and one load
// of each kind. Their IDs are kept so each test can find the objects again after undo.
class PanelsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(P.Ready) << "libraries in the bin folder, the navigator's bus";
        // The plate's contour is the rectangle (0,0)–(10,6), area 60 m². E is 2e10 Pa and the
        // thickness 0.5 m, shown in the panel as 20000 MPa and 500 mm.
        PlateId = P.AddPlate({{0, 0}, {10, 0}, {10, 6}, {0, 6}});
        IPlate& plate = *Model().GetPlates()->GetItemByID(PlateId);
        plate.SetE(2e10);
        plate.SetH(0.5);
        Soil = Model().GetGeology()->GetSoils()->AddSoil();
        Soil->SetIGE(QStringLiteral("ИГЭ-1"));
        Soil->SetName(QStringLiteral("Суглинок"));
        // A borehole at (20, 5) with mouth level 10 m and layers of 2, 3 and 4 m of the same soil,
        // so they span 10 to 8, 8 to 5 and 5 to 1 m.
        TRef<IBorehole> hole = Model().GetGeology()->GetBoreholes()->CreateBorehole(20, 5);
        hole->GetPosition()->SetZ(10);
        for (double h : {2.0, 3.0, 4.0})
            hole->GetSoilLayers()->AddLayer(Soil, h);
        HoleId = hole->GetID();
        // A point load of 100000 N (shown as 100 kN) and a linear load whose start value is 5000
        // N/m and end value 7000 N/m.
        PointLoadId = Model().GetLoads()->GetPointLoads()->CreatePointLoad(3, 4, 100000, 0, 0)->GetID();
        LineLoadId =
            Model().GetLoads()->GetLinearLoads()->CreateLinearLoad(1, 1, 5000, 0, 0, 8, 1, 7000, 0, 0)->GetID();
        // The area load covers the rectangle (1,1)–(4,3) at 10000 Pa, shown as 10,00 kPa.
        TRef<IKVPolygon> area = MakeCounted<TKVPolygon>();
        for (auto [x, y] : {std::pair{1.0, 1.0}, {4.0, 1.0}, {4.0, 3.0}, {1.0, 3.0}})
            area->GetPoints()->AddNew(x, y);
        AreaLoadId = Model().GetLoads()->GetAreaLoads()->CreateAreaLoad(area.get(), 10000, 0)->GetID();
        P.Quiet();
    }

    IModel& Model() { return P.Model(); }
    IPlate& Plate() { return *Model().GetPlates()->GetItemByID(PlateId); }
    IBorehole& Hole() { return *Model().GetGeology()->GetBoreholes()->GetItemByID(HoleId); }
    IAreaLoad& AreaLoad() { return *Model().GetLoads()->GetAreaLoads()->GetItemByID(AreaLoadId); }
    // Maps a kind to the ID kept in SetUp; any other kind, such as otPlgnLoad, gives the area
    // load.
    int32_t IdOf(TObjectType type)
    {
        switch (type) {
        case TObjectType::otPlate:
            return PlateId;
        case TObjectType::otBoreHole:
            return HoleId;
        case TObjectType::otPntLoad:
            return PointLoadId;
        case TObjectType::otLineLoad:
            return LineLoadId;
        default:
            return AreaLoadId;
        }
    }
    void SelectOne(TObjectType type) { P.SelectObject(type, IdOf(type)); }
    // Looks up a child of the properties panel by object name. T defaults to QLineEdit for the
    // value fields, and a name that is not found gives nullptr.
    template <class T = QLineEdit> T* Find(const char* name)
    {
        return P.InfoPanel()->findChild<T*>(QString::fromLatin1(name));
    }
    QString Cell(TKVGrid* grid, int32_t aCol, int32_t aRow) { return grid->GetData()->GetData(aCol, aRow); }
    QString SavePicture(QWidget* widget, const QString& name)
    {
        // Pictures go to the tests folder beside the bin folder; the path is returned so a caller
        // can report it.
        const QString path = QDir(QStringLiteral(TALUVO_BIN_DIR "/../tests")).filePath(name);
        widget->grab().save(path);
        return path;
    }

    TPanelsHost P;
    TRef<ISoil> Soil;
    int32_t PlateId = -1;
    int32_t HoleId = -1;
    int32_t PointLoadId = -1;
    int32_t LineLoadId = -1;
    int32_t AreaLoadId = -1;
};

// ------------------------------------------------ one value per panel

struct TEditCase
{
    // Name labels the instantiated test; Kind picks the object to select; Panel and Edit are
    // object names looked up in the properties panel; Caption is the text of the edit's label.
    const char* Name;
    TObjectType Kind;
    const char* Panel;
    const char* Edit;
    const char* Caption;
    // Before is the field's text before typing and again after Undo; Typed is what is typed, with
    // a decimal comma or point.
    const char* Before;
    const char* Typed;
    // The text shown after Redo.
    const char* After;
    // The core's SI value of the field.
    std::function<double(PanelsTest&)> Value;
    // Expected is in SI units. NaN means the field must end up not set, and then the value after
    // Redo is not compared, since NaN equals nothing.
    double Expected;
    // What else the commit must show (nullptr: nothing).
    std::function<void(PanelsTest&)> Also;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const TEditCase& c, std::ostream* os) { *os << c.Name; }

// Makes the fixture's accessors public so each case's lambdas, which receive a PanelsTest&, can
// cast it to PanelEdit and reach them.
class PanelEdit : public PanelsTest, public testing::WithParamInterface<TEditCase>
{
public:
    // The access a case's functions need.
    using PanelsTest::Hole;
    using PanelsTest::Model;
    using PanelsTest::Plate;
    IPointLoad& PointLoad() { return *Model().GetLoads()->GetPointLoads()->GetItemByID(PointLoadId); }
    ILinearLoad& LineLoad() { return *Model().GetLoads()->GetLinearLoads()->GetItemByID(LineLoadId); }
    using PanelsTest::AreaLoad;
    using PanelsTest::Cell;
    using PanelsTest::Find;
    TPanelsHost& Host() { return P; }
    // The bus messages heard while typing, copied here before Also runs so a case's check can read
    // them.
    std::vector<TNotifType> Heard;
};

TEST_P(PanelEdit, TypedValueLandsInSIUnitsAndIsOneUndoStep)
{
    const TEditCase& c = GetParam();
    SelectOne(c.Kind);
    QWidget* panel = Find<QWidget>(c.Panel);
    // Selecting one object makes the properties panel show that object's panel; a hidden or
    // missing panel stops the test.
    ASSERT_TRUE(panel && panel->isVisible()) << "the panel is lent to the properties panel and shown";
    SavePicture(P.InfoPanel(), QString::fromLatin1(c.Name) + QStringLiteral(".png"));
    QLineEdit* edit = Find(c.Edit);
    ASSERT_TRUE(edit);
    // The caption is found through the edit, so the check covers the label the user reads beside
    // it.
    const QLabel* caption = TfrmUIComp::CaptionOf(edit);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.Before));
    // The SI value before typing, compared exactly after Undo.
    const double before = c.Value(*this);

    // The log records bus messages from here on only, so it holds just those caused by typing.
    TBusLog log(P.Bus());
    P.Type(edit, QString::fromUtf8(c.Typed));
    const double after = c.Value(*this);
    if (std::isnan(c.Expected)) {
        EXPECT_TRUE(std::isnan(after));
    } else {
        EXPECT_DOUBLE_EQ(after, c.Expected);
    }
    Heard = log.Heard;
    if (c.Also)
        c.Also(*this);
    // The typed value and all its side effects make exactly one undo step.
    EXPECT_EQ(P.Steps(), 1);

    // Tab leaves the edit: it writes again, which changes nothing.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(P.Steps(), 1);

    // Undo restores the value and the panel's text. Redo writes the value again, and its text may
    // be formatted differently from what was typed, for example "150" shows as "150,0".
    P.Host.ModelEditor().Undo();
    EXPECT_EQ(c.Value(*this), before);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.Before)) << "the panel shows the old value again";
    P.Host.ModelEditor().Redo();
    if (!std::isnan(c.Expected)) {
        EXPECT_DOUBLE_EQ(c.Value(*this), c.Expected);
    }
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.After));
}

// The cases' numbers: 300 mm stores 0.3 m; 30000 MPa stores 3e10 Pa; the line load's start, typed
// as 12.5 with a point, is stored as 12500 N/m while the end keeps 7000; 250 kN gives 250000 N; 20
// kPa gives 20000 Pa.
INSTANTIATE_TEST_SUITE_P(
    Panels, PanelEdit,
    testing::Values(
        TEditCase{"PlateThicknessInMillimetres", TObjectType::otPlate, "pnlPlate", "edtPlateH", "Толщина плиты, мм",
                  "500", "300", "300", [](PanelsTest& t) { return static_cast<PanelEdit&>(t).Plate().GetH(); }, 0.3,
                  nullptr},
        TEditCase{"PlateModulusInMegapascals", TObjectType::otPlate, "pnlPlate", "edtPlateE", "Модуль упругости, МПа",
                  "20000", "30000", "30000", [](PanelsTest& t) { return static_cast<PanelEdit&>(t).Plate().GetE(); },
                  3e10, nullptr},
        TEditCase{"PlatePressureMakesARecord", TObjectType::otPlate, "pnlPlate", "edtPlateLoading",
                  "Давление на плиту, кПа", "0,0", "150", "150,0",
                  [](PanelsTest& t) {
                      // A plate with no pressure record reads as 0, the "0,0" shown before typing.
                      // Typing 150 kPa makes a record of 150000 Pa, and 60 m² × 150 kPa gives the
                      // total shown.
                      auto& p = static_cast<PanelEdit&>(t);
                      TRef<IPlatePressure> pressure =
                          p.Model().GetLoads()->GetPlatePressures()->FindByPlate(&p.Plate());
                      return pressure ? pressure->GetValue() : 0.0;
                  },
                  150000,
                  [](PanelsTest& t) {
                      // 60 m² under 0.15 MPa.
                      EXPECT_EQ(static_cast<PanelEdit&>(t).Find("edtTotalPlateLoad")->text(), "9,00");
                  }},
        TEditCase{
            "BoreholeMouthLevelMovesBothGrids", TObjectType::otBoreHole, "pnlBoreHole", "edtHoleZ", "Отметка устья, м",
            "10,00", "12,5", "12,50",
            [](PanelsTest& t) { return static_cast<PanelEdit&>(t).Hole().GetPosition()->GetZ(); }, 12.5,
            [](PanelsTest& t) {
                auto& p = static_cast<PanelEdit&>(t);
                // The first layer's bottom: 2 m below the new mouth.
                EXPECT_EQ(p.Cell(p.Find<TKVGrid>("drwgrdHoleSoils"), 2, 1), "10,5");
                // Changing the mouth level sends exactly two bus messages, a selection data
                // refresh and then a repaint, in that order.
                EXPECT_EQ(p.Heard, (std::vector<TNotifType>{TNotifType::ntSelectDataRefresh, TNotifType::ntRePaint}));
            }},
        TEditCase{
            "LineLoadStartIntensityOnly", TObjectType::otLineLoad, "pnlLineLoad", "edtLineLoadF1", "q1, кН/м", "5,00",
            "12.5", "12,50",
            [](PanelsTest& t) { return static_cast<PanelEdit&>(t).LineLoad().GetStartPoint()->GetValue(); }, 12500,
            [](PanelsTest& t) { EXPECT_EQ(static_cast<PanelEdit&>(t).LineLoad().GetEndPoint()->GetValue(), 7000); }},
        TEditCase{"EmptiedPointLoadXIsNotSet", TObjectType::otPntLoad, "pnlLoad", "edtLoadX", "x, м", "3,00", "", "",
                  [](PanelsTest& t) { return static_cast<PanelEdit&>(t).PointLoad().GetPosition()->GetX(); }, NAN,
                  [](PanelsTest& t) {
                      // Emptying x stores NaN rather than 0 and sends the same two messages as the
                      // change of mouth level.
                      EXPECT_EQ(static_cast<PanelEdit&>(t).Heard,
                                (std::vector<TNotifType>{TNotifType::ntSelectDataRefresh, TNotifType::ntRePaint}));
                  }},
        TEditCase{"PointLoadForceInKilonewtons", TObjectType::otPntLoad, "pnlLoad", "edtLoadValue", "Сила Fz, кН",
                  "100,00", "250", "250,00",
                  [](PanelsTest& t) { return static_cast<PanelEdit&>(t).PointLoad().GetFz(); }, 250000, nullptr},
        TEditCase{"AreaLoadPressureInKilopascals", TObjectType::otPlgnLoad, "pnlPlgnLoad", "edtPlgnLoading",
                  "Давление, кПа", "10,00", "20", "20,00",
                  [](PanelsTest& t) { return static_cast<PanelEdit&>(t).AreaLoad().GetValue(); }, 20000, nullptr}),
    [](const testing::TestParamInfo<TEditCase>& info) { return std::string(info.param.Name); });

} // namespace

namespace {

// ------------------------------------------------------------- the rules

TEST_F(PanelsTest, PressureZeroOnAPlateWithoutRecordMakesNone)
{
    SelectOne(TObjectType::otPlate);
    // On a plate with no pressure record, typing 0 creates none and leaves no undo step.
    TPanelsHost::Type(Find("edtPlateLoading"), "0");
    EXPECT_EQ(Model().GetLoads()->GetPlatePressures()->FindByPlate(&Plate()), nullptr);
    EXPECT_EQ(P.Steps(), 0);
}

TEST_F(PanelsTest, EmptiedBaseLevelIsZeroAndALoneMinusIsRefusedWithTheMessage)
{
    SelectOne(TObjectType::otPlate);
    Plate().SetDepth(-1.5);
    // The depth was set straight in the model, so ntGUIRefreshNoFix is sent to make the panel show
    // -1,50 without writing its fields.
    P.Bus()->Notify(TNotifType::ntGUIRefreshNoFix);
    QLineEdit* depth = Find("edtPlateDepth");
    // A lone minus is no number: the plate keeps -1.5, the field shows the plate's value again,
    // and one message names the field's caption. Settle is called before the message is checked.
    TPanelsHost::Type(depth, "-");
    TPanelsHost::Settle();
    EXPECT_EQ(Plate().GetDepth(), -1.5);
    EXPECT_EQ(depth->text(), "-1,50") << "the field shows the plate's value again";
    EXPECT_EQ(P.Host.App->Messages, QStringList{InvalidValueText(QStringLiteral("Отметка подошвы, м"))});

    // An emptied base level is stored as 0, unlike an emptied point-load coordinate, which becomes
    // NaN.
    TPanelsHost::Type(depth, "");
    EXPECT_EQ(Plate().GetDepth(), 0);
}

// ------------------------------------------------------------------ grids

TEST_F(PanelsTest, ATypedVertexCellMovesTheVertexAndTheSelection)
{
    SelectOne(TObjectType::otPlate);
    auto* grid = Find<TKVGrid>("drwgrdPlatePnts");
    TBusLog log(P.Bus());
    // Row 2 is the second vertex (row 0 holds titles) and column 1 its X, so 12,5 moves (10,0) to
    // (12.5,0). The contour becomes a trapezoid with sides of 12.5 and 10 m and a height of 6 m:
    // (12.5 + 10) / 2 × 6 = 67.5 m².
    QLineEdit* editor = TPanelsHost::TypeInCell(grid, 1, 2, "12,5");
    ASSERT_TRUE(editor);
    TPanelsHost::PressEnter(editor);
    EXPECT_EQ(Plate().GetContour()->GetItem(1)->GetX(), 12.5);
    EXPECT_EQ(Find("edtPlateArea")->text(), "67,50") << "the area follows the contour";
    // The first bus message after the commit is the selection data refresh.
    EXPECT_EQ(log.Heard.front(), TNotifType::ntSelectDataRefresh);
    EXPECT_EQ(P.Steps(), 1);
}

TEST_F(PanelsTest, FiveRowsPastedIntoATriangleGiveFiveVerticesInOneStep)
{
    // A new triangle takes over PlateId, so this test works on a three-vertex plate; the fixture's
    // rectangle stays in the model.
    PlateId = P.AddPlate({{0, 0}, {4, 0}, {0, 3}});
    SelectOne(TObjectType::otPlate);
    auto* grid = Find<TKVGrid>("drwgrdPlatePnts");
    TBusLog log(P.Bus());
    // Five rows pasted from row 1, column 1, overwrite the three vertices and append two more; the
    // fourth row becomes vertex 3 at (3, 6).
    TPanelsHost::Paste(grid, 1, 1, "0\t0\r\n6\t0\r\n6\t4\r\n3\t6\r\n0\t4\r\n");
    const TRef<IKVPointList> contour = Plate().GetContour();
    ASSERT_EQ(contour->GetCount(), 5);
    EXPECT_EQ(contour->GetItem(3)->GetX(), 3);
    EXPECT_EQ(contour->GetItem(3)->GetY(), 6);
    EXPECT_EQ(P.Steps(), 1);
    EXPECT_EQ(std::count(log.Heard.begin(), log.Heard.end(), TNotifType::ntSelectDataRefresh), 1)
        << "one paste, one message to the selection";
    // One Undo takes back the overwrite and the appended vertices together.
    P.Host.ModelEditor().Undo();
    EXPECT_EQ(Plate().GetContour()->GetCount(), 3);
}

TEST_F(PanelsTest, SixRowsPastedIntoAFourVertexAreaLoadAppendTwo)
{
    SelectOne(TObjectType::otPlgnLoad);
    auto* grid = Find<TKVGrid>("drwgrdPlgnLoadPnts");
    // Six newline-separated rows, with no final break, go into a four-vertex polygon: four
    // vertices are overwritten and two appended. The fifth row's empty X stores NaN for vertex 4.
    TPanelsHost::Paste(grid, 1, 1, "0\t0\n5\t0\n6\t2\n5\t4\n\t4\n0\t2");
    const TRef<IKVPointList> points = AreaLoad().GetPolygon()->GetPoints();
    ASSERT_EQ(points->GetCount(), 6);
    EXPECT_EQ(points->GetItem(2)->GetX(), 6);
    EXPECT_TRUE(std::isnan(points->GetItem(4)->GetX())) << "an empty cell is a value not set";
    EXPECT_EQ(points->GetItem(5)->GetY(), 2);
    EXPECT_EQ(P.Steps(), 1);
}

TEST_F(PanelsTest, RefusedPastedCellsAreNamedOnceAndTheOthersWritten)
{
    SelectOne(TObjectType::otBoreHole);
    auto* grid = Find<TKVGrid>("drwgrdHoleSoils");
    // Three values pasted down the thickness column from the first layer: "abc" is no number and
    // -5 is refused too. Layers 1 and 2 keep 2 and 3 m, and only 1,5 is written, to layer 3.
    TPanelsHost::Paste(grid, 3, 1, "abc\r\n-5\r\n1,5\r\n");
    TPanelsHost::Settle();
    const TRef<ISoilLayerList> layers = Hole().GetSoilLayers();
    EXPECT_EQ(layers->GetItem(0)->GetThickness(), 2);
    EXPECT_EQ(layers->GetItem(1)->GetThickness(), 3);
    EXPECT_EQ(layers->GetItem(2)->GetThickness(), 1.5);
    // Two refused cells give a single message naming the column title, and the first refused cell
    // shows its layer's 2 m again.
    EXPECT_EQ(P.Host.App->Messages, QStringList{InvalidValueText(QStringLiteral("H, м"))});
    EXPECT_EQ(Cell(grid, 3, 1), "2,0") << "the refused cell shows the layer's value";
}

TEST_F(PanelsTest, InsertOnTheThirdDataRowMakesAnEmptyThirdLayer)
{
    SelectOne(TObjectType::otBoreHole);
    auto* grid = Find<TKVGrid>("drwgrdHoleSoils");
    // Row 3 is the third data row. Inserting there puts an empty layer (no soil, thickness 0) at
    // index 2 and pushes the 4 m layer to index 3, leaving a title row and four layer rows.
    ASSERT_TRUE(grid->FocusCell(1, 3));
    Find<QToolButton>("btnHoleSoilInsert")->click();
    const TRef<ISoilLayerList> layers = Hole().GetSoilLayers();
    ASSERT_EQ(layers->GetCount(), 4);
    EXPECT_EQ(layers->GetItem(2)->GetThickness(), 0);
    EXPECT_EQ(layers->GetItem(2)->GetSoil(), nullptr);
    EXPECT_EQ(layers->GetItem(3)->GetThickness(), 4);
    EXPECT_EQ(grid->GetRowCount(), 5);
    EXPECT_EQ(P.Steps(), 1);
}

TEST_F(PanelsTest, LayerButtonsWithoutACurrentDataRowAppendOrDoNothing)
{
    SelectOne(TObjectType::otBoreHole);
    auto* soils = Find<TKVGrid>("drwgrdHoleSoils");
    // With no current index, delete changes nothing, while insert appends an empty layer at the
    // end.
    soils->setCurrentIndex(QModelIndex());
    Find<QToolButton>("btnHoleSoilDel")->click();
    EXPECT_EQ(Hole().GetSoilLayers()->GetCount(), 3) << "no current row: delete does nothing";
    soils->setCurrentIndex(QModelIndex());
    Find<QToolButton>("btnHoleSoilInsert")->click();
    ASSERT_EQ(Hole().GetSoilLayers()->GetCount(), 4);
    EXPECT_EQ(Hole().GetSoilLayers()->GetItem(3)->GetThickness(), 0) << "insert appends";

    // Page 1 holds the water grid; with no water layers, delete changes nothing and insert adds
    // one layer.
    Find<QTabWidget>("pgcBoreHoleData")->setCurrentIndex(1);
    Find<QToolButton>("btnHoleWaterDel")->click();
    EXPECT_EQ(Hole().GetWaterLayers()->GetCount(), 0);
    Find<QToolButton>("btnHoleWaterIns")->click();
    EXPECT_EQ(Hole().GetWaterLayers()->GetCount(), 1);
}

TEST_F(PanelsTest, TheWaterGridOfABoreholeWithoutWaterMakesAZeroLayerFirst)
{
    SelectOne(TObjectType::otBoreHole);
    Find<QTabWidget>("pgcBoreHoleData")->setCurrentIndex(1);
    auto* grid = Find<TKVGrid>("drwgrdHoleWater");
    // Typing in column 4 of a borehole without water first creates a water layer with relative
    // level 0, then writes the head of 3,5.
    QLineEdit* editor = TPanelsHost::TypeInCell(grid, 4, 1, "3,5");
    ASSERT_TRUE(editor);
    TPanelsHost::PressEnter(editor);
    const TRef<IWaterLayerList> water = Hole().GetWaterLayers();
    ASSERT_EQ(water->GetCount(), 1);
    EXPECT_EQ(water->GetItem(0)->GetHead(), 3.5);
    EXPECT_EQ(water->GetItem(0)->GetGroundwaterLevelRel(), 0);
    EXPECT_EQ(P.Steps(), 1) << "the layer and its value are one step";
}

// The relative ground-water level is the first column: typed like the others.
TEST_F(PanelsTest, TheWaterGridsFirstColumnIsTypedInto)
{
    SelectOne(TObjectType::otBoreHole);
    Find<QTabWidget>("pgcBoreHoleData")->setCurrentIndex(1);
    auto* grid = Find<TKVGrid>("drwgrdHoleWater");
    // Column 0 takes typing too: 2,5 creates the water layer with relative level 2.5, shown with
    // two decimals.
    QLineEdit* editor = TPanelsHost::TypeInCell(grid, 0, 1, "2,5");
    ASSERT_TRUE(editor) << "the cell opens an editor";
    TPanelsHost::PressEnter(editor);
    const TRef<IWaterLayerList> water = Hole().GetWaterLayers();
    ASSERT_EQ(water->GetCount(), 1);
    EXPECT_EQ(water->GetItem(0)->GetGroundwaterLevelRel(), 2.5);
    EXPECT_EQ(grid->GetData()->GetData(0, 1), "2,50");
}

TEST_F(PanelsTest, SwitchingPagesWritesTheOpenCellEditor)
{
    SelectOne(TObjectType::otBoreHole);
    auto* grid = Find<TKVGrid>("drwgrdHoleSoils");
    // The editor is left open; switching the tab page writes 2,5 into the first layer.
    ASSERT_TRUE(TPanelsHost::TypeInCell(grid, 3, 1, "2,5"));
    Find<QTabWidget>("pgcBoreHoleData")->setCurrentIndex(1);
    EXPECT_EQ(Hole().GetSoilLayers()->GetItem(0)->GetThickness(), 2.5);
}

// ----------------------------------------------------------------- delete

struct TDeleteCase
{
    // Name labels the test; Panel and Button are the object names of the panel shown for Kind and
    // of its delete button.
    const char* Name;
    TObjectType Kind;
    const char* Panel;
    const char* Button;
};

void PrintTo(const TDeleteCase& c, std::ostream* os) { *os << c.Name; }

class PanelDelete : public PanelsTest, public testing::WithParamInterface<TDeleteCase>
{
protected:
    // Checks by ID whether an object of the kind is in the model; as in IdOf, every other kind
    // goes to the area loads.
    bool Exists(TObjectType kind, int32_t id)
    {
        switch (kind) {
        case TObjectType::otPlate:
            return Model().GetPlates()->GetItemByID(id) != nullptr;
        case TObjectType::otBoreHole:
            return Model().GetGeology()->GetBoreholes()->GetItemByID(id) != nullptr;
        case TObjectType::otPntLoad:
            return Model().GetLoads()->GetPointLoads()->GetItemByID(id) != nullptr;
        case TObjectType::otLineLoad:
            return Model().GetLoads()->GetLinearLoads()->GetItemByID(id) != nullptr;
        default:
            return Model().GetLoads()->GetAreaLoads()->GetItemByID(id) != nullptr;
        }
    }
};

TEST_P(PanelDelete, RemovesTheObjectHidesThePanelAndEmptiesTheSelection)
{
    const TDeleteCase& c = GetParam();
    const int32_t id = IdOf(c.Kind);
    SelectOne(c.Kind);
    QWidget* panel = Find<QWidget>(c.Panel);
    ASSERT_TRUE(panel && panel->isVisible());
    TBusLog log(P.Bus());
    // Deleting sends the selection data refresh and then the model-tree selection refresh as its
    // first two messages, empties the selection and hides the panel.
    Find<QPushButton>(c.Button)->click();
    EXPECT_FALSE(Exists(c.Kind, id));
    EXPECT_EQ(P.Bus()->GetSelectionInfoList().Count(), 0);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_GE(log.Heard.size(), 2u);
    EXPECT_EQ(log.Heard[0], TNotifType::ntSelectDataRefresh);
    EXPECT_EQ(log.Heard[1], TNotifType::ntRefreshModelTreeSelections);
    EXPECT_EQ(P.Steps(), 1);
    // One Undo brings the object back under the same ID.
    P.Host.ModelEditor().Undo();
    EXPECT_TRUE(Exists(c.Kind, id)) << "back with its ID";
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PanelDelete,
    testing::Values(TDeleteCase{"Plate", TObjectType::otPlate, "pnlPlate", "btnPlateDel"},
                    TDeleteCase{"Borehole", TObjectType::otBoreHole, "pnlBoreHole", "btnHoleDel"},
                    TDeleteCase{"PointLoad", TObjectType::otPntLoad, "pnlLoad", "btnPntLoadDel"},
                    TDeleteCase{"LineLoad", TObjectType::otLineLoad, "pnlLineLoad", "btnLineLoadDel"},
                    TDeleteCase{"AreaLoad", TObjectType::otPlgnLoad, "pnlPlgnLoad", "btnPlgnLoadDel"}),
    [](const testing::TestParamInfo<TDeleteCase>& info) { return std::string(info.param.Name); });

// --------------------------------------------------------- borehole column

// The share of pixels in a column strip of the picture that differ from
// the background (the picture's top-left pixel, above the mouth).
double DrawnShare(const QImage& image, int x0, int x1, int y0, int y1)
{
    // The top-left pixel is taken as the background; any pixel that differs from it counts as
    // drawn.
    const QRgb background = image.pixel(0, 0);
    int drawn = 0;
    int all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            drawn += image.pixel(x, y) != background;
    // An empty strip (x0 >= x1 or y0 >= y1) counts nothing and returns 0 instead of dividing by
    // zero.
    return all ? double(drawn) / all : 0;
}

TEST_F(PanelsTest, TheColumnFillsTheHolePaintControlAndFollowsTheMouthLevel)
{
    SelectOne(TObjectType::otBoreHole);
    TPaintControl* control = P.Frame().HolePaintControl();
    ASSERT_TRUE(control->isVisible());
    ASSERT_GT(control->width(), 100);
    const QImage before = control->grab().toImage();
    SavePicture(P.Frame().pnlBoreHole, QStringLiteral("BoreholePanel.png"));
    // The first layer runs from 10 m to 8 m, the picture from 11 m to 1 m:
    // its middle lies at 0.2 of the height.
    const int h = before.height();
    const int w = before.width();
    // A band from 17 % to 23 % of the height brackets the first layer's middle at 20 %. The strips
    // at 5–20 % and 80–95 % of the width each need over 5 % of their pixels drawn, so the hatch
    // reaches both sides.
    const int y0 = h * 17 / 100;
    const int y1 = h * 23 / 100;
    EXPECT_GT(DrawnShare(before, w / 20, w / 5, y0, y1), 0.05) << "hatching near the left edge";
    EXPECT_GT(DrawnShare(before, w * 4 / 5, w * 19 / 20, y0, y1), 0.05) << "hatching near the right edge";

    // Raising the mouth to 12,5 m must change the picture.
    TPanelsHost::Type(Find("edtHoleZ"), "12,5");
    EXPECT_NE(control->grab().toImage(), before) << "the depth scale follows the mouth level";
}

TEST_F(PanelsTest, TheHolePaintControlHoldsOnlyTheActiveControllersColumn)
{
    TObjDataCommunicator other;
    // A borehole set activated for another communicator gives the control a scene container;
    // deactivating it leaves none.
    P.Supplier->ActivateSet(TVisioSetType::vsBoreHole, &other);
    TPaintControl* control = P.Frame().HolePaintControl();
    TSceneContainer* first = control->GetSceneContainer();
    ASSERT_NE(first, nullptr);
    P.Supplier->DeActivateSet(TVisioSetType::vsBoreHole);
    EXPECT_EQ(control->GetSceneContainer(), nullptr);
    // Selecting the borehole gives the control a scene container different from the first, and
    // selecting nothing removes it again.
    SelectOne(TObjectType::otBoreHole);
    EXPECT_NE(control->GetSceneContainer(), nullptr);
    EXPECT_NE(control->GetSceneContainer(), first) << "the navigator's own borehole controller";
    P.SelectNothing();
    EXPECT_EQ(control->GetSceneContainer(), nullptr);
}

// --------------------------------------------------------------- adapters

TEST_F(PanelsTest, PlateVertexCellsPastTheContourEmptyOrInTheHeaderChangeNothing)
{
    // Drives the plate grid adapter directly over a container holding the fixture's plate; the
    // callback counts changes.
    TPlateContainer container;
    container.Set(Model().GetPlates()->GetItemByID(PlateId));
    int changes = 0;
    const TRef<TPlateGridAdapter> adapter = MakeCounted<TPlateGridAdapter>(
        &container, [&changes] { ++changes; }, nullptr);
    // Row 9 is past the four vertices, column 0 holds the vertex numbers, row 0 holds the titles,
    // and an emptied Y cell is ignored. None of these writes changes anything or makes an undo
    // step.
    adapter->SetData(1, 9, "1");
    adapter->SetData(0, 1, "7");
    adapter->SetData(1, 0, "7");
    adapter->SetData(2, 1, "");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(P.Steps(), 0);
    EXPECT_EQ(adapter->GetData(1, 0), QString::fromUtf8("X, м"));
    // Column 0 shows the vertex number: row 4 shows "4".
    EXPECT_EQ(adapter->GetData(0, 4), "4");
    EXPECT_EQ(adapter->GetData(1, 5), "") << "a row past the end shows empty cells";
    EXPECT_EQ(adapter->GetCellHint(2, 0), QString::fromUtf8("Y-координата вершины, м"));
    // The number column takes a fifth of the width.
    EXPECT_DOUBLE_EQ(adapter->GetColRelativeWidth(0), 0.2);
}

} // namespace
