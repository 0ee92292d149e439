// The plate, borehole and load panels on the editor with the real panel
// supplier, the loaded core library and the model painter, driven by QTest.
#include "Tests/Source/Panels/PanelsHost.h"

#include "Source/App/MainWindow/uPaintControl.h"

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

class PanelsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(P.Ready) << "libraries in the bin folder, the navigator's bus";
        PlateId = P.AddPlate({{0, 0}, {10, 0}, {10, 6}, {0, 6}});
        IPlate& plate = *Model().GetPlates()->GetItemByID(PlateId);
        plate.SetE(2e10);
        plate.SetH(0.5);
        Soil = Model().GetGeology()->GetSoils()->AddSoil();
        Soil->SetIGE(QStringLiteral("ИГЭ-1"));
        Soil->SetName(QStringLiteral("Суглинок"));
        TRef<IBorehole> hole = Model().GetGeology()->GetBoreholes()->CreateBorehole(20, 5);
        hole->GetPosition()->SetZ(10);
        for (double h : {2.0, 3.0, 4.0})
            hole->GetSoilLayers()->AddLayer(Soil, h);
        HoleId = hole->GetID();
        PointLoadId = Model().GetLoads()->GetPointLoads()->CreatePointLoad(3, 4, 100000, 0, 0)->GetID();
        LineLoadId =
            Model().GetLoads()->GetLinearLoads()->CreateLinearLoad(1, 1, 5000, 0, 0, 8, 1, 7000, 0, 0)->GetID();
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
    template <class T = QLineEdit> T* Find(const char* name)
    {
        return P.InfoPanel()->findChild<T*>(QString::fromLatin1(name));
    }
    QString Cell(TKVGrid* grid, int32_t aCol, int32_t aRow) { return grid->GetData()->GetData(aCol, aRow); }
    QString SavePicture(QWidget* widget, const QString& name)
    {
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
    const char* Name;
    TObjectType Kind;
    const char* Panel;
    const char* Edit;
    const char* Caption;
    const char* Before;
    const char* Typed;
    // The text shown after Redo.
    const char* After;
    // The core's SI value of the field.
    std::function<double(PanelsTest&)> Value;
    double Expected;
    // What else the commit must show (nullptr: nothing).
    std::function<void(PanelsTest&)> Also;
};

void PrintTo(const TEditCase& c, std::ostream* os) { *os << c.Name; }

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
    std::vector<TNotifType> Heard;
};

TEST_P(PanelEdit, TypedValueLandsInSIUnitsAndIsOneUndoStep)
{
    const TEditCase& c = GetParam();
    SelectOne(c.Kind);
    QWidget* panel = Find<QWidget>(c.Panel);
    ASSERT_TRUE(panel && panel->isVisible()) << "the panel is lent to the properties panel and shown";
    QLineEdit* edit = Find(c.Edit);
    ASSERT_TRUE(edit);
    const QLabel* caption = TfrmUIComp::CaptionOf(edit);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.Before));
    const double before = c.Value(*this);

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
    EXPECT_EQ(P.Steps(), 1);

    // Tab leaves the edit: it writes again, which changes nothing.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(P.Steps(), 1);

    P.Host.ModelEditor().Undo();
    EXPECT_EQ(c.Value(*this), before);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.Before)) << "the panel shows the old value again";
    P.Host.ModelEditor().Redo();
    if (!std::isnan(c.Expected)) {
        EXPECT_DOUBLE_EQ(c.Value(*this), c.Expected);
    }
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.After));
}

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
