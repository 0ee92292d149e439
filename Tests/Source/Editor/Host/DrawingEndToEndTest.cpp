// Drawing the model as the engineer does it: the real plate editor on the
// test host, modes switched as the ribbon switches them, mouse and keys on
// the plan surface (offscreen), typed values sent on a mode's bus as its
// entry panel sends them. Model (x, y) m lies at pixel (20 x, 599 - 20 y);
// the grid and the length step are 0.5 m.
#include "Tests/Source/Editor/BusLog.h"
#include "Tests/Source/Editor/Host/EditorHost.h"

#include "Source/Editor/Unit_Binders.h"
#include "Source/Editor/Unit_Communicator.h"
#include "Source/Editor/Unit_CreatorEventHandlers.h"
#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditor.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Editor/Unit_ObjSelectList.h"
#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using namespace Unit_ObjectSelections;

namespace {

using ES = TMdlEditorStateType;
using TXY = std::pair<double, double>;
using TXYs = std::vector<TXY>;

class DrawingEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Host.Scene && Host.Project && Host.Painter) << "libraries in the bin folder";
        Host.Editor->BindersPool()->GetLenStepBinder()->SetdL(0.5);
    }

    // The pixel of (x, y) shifted by (dx, dy).
    QPoint At(double x, double y, int dx = 0, int dy = 0) const { return Host.Pixel(x, y) + QPoint(dx, dy); }
    void Click(double x, double y, int dx = 0, int dy = 0) { Host.Click(At(x, y, dx, dy)); }
    void RightClick(double x, double y) { Host.Click(At(x, y), Qt::RightButton); }
    void Esc() { Host.Key(Qt::Key_Escape); }
    QStringList History() const
    {
        QStringList captions;
        for (const QString& line : Host.Undo().GetHistoryText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            captions << line.mid(2);
        return captions;
    }
    TObjSelectList& SelectList() const { return *Host.ModelEditor().GetSelectionsMngr()->GetObjSelectList(); }
    int32_t SelectedID() const
    {
        return SelectList().GetSelectionsCount() == 1 ? SelectList().GetFirsrtSelection()->GetObjectID() : -1;
    }
    TObjDataCommunicator* Bus(ES mode) const
    {
        return static_cast<TObjDataCommunicator*>(Host.ModelEditor().GetState(mode)->GetCommunicator());
    }
    void Send(ES mode, double x, double y) const
    {
        Bus(mode)->SetPoint(TdPoint::Create(x, y, 0));
        Bus(mode)->Notify(TNotifType::ntGetPointData);
    }
    TXYs PlateContour(int32_t id) const
    {
        return Coords(Host.Model().GetPlates()->GetItemByID(id)->GetContour().get());
    }

    TEditorHost Host;
};

TEST_F(DrawingEndToEnd, APlateFromSnappedClicksIsOneStepAndTheSelection)
{
    Host.ModelEditor().ActivateState(ES::esPlate);
    EXPECT_EQ(Host.Window->Hint(),
              QStringLiteral("Укажите положение первой вершины контура мышью или введите ее координаты"));
    Click(0, 0, 2, -2);
    EXPECT_EQ(Host.Window->Hint(),
              QStringLiteral("Укажите положение следующей вершины контура мышью или введите значение"));
    Click(10, 0, -2, -2);
    Click(10, 8, 2, 2);
    Click(0, 0, 4, 0);

    ASSERT_EQ(Host.Model().GetPlates()->GetCount(), 1);
    const int32_t id = Host.Model().GetPlates()->GetItem(0)->GetID();
    EXPECT_EQ(PlateContour(id), TXYs({{0, 0}, {10, 0}, {10, 8}}));
    EXPECT_EQ(History(), QStringList{QStringLiteral("Создание плиты")});
    EXPECT_EQ(SelectedID(), id);
    EXPECT_EQ(Host.ActiveState(), ES::esPlate);
}

TEST_F(DrawingEndToEnd, WithTwoVerticesNeitherARightClickNorAClosingClickMakesAPlate)
{
    Host.ModelEditor().ActivateState(ES::esPlate);
    Click(5, 5);
    Click(15, 5);
    RightClick(15, 12);
    Click(5, 5, 3, 0);
    EXPECT_EQ(Host.Model().GetPlates()->GetCount(), 0);
    EXPECT_TRUE(History().isEmpty());
}

struct TContourMode
{
    const char* Name;
    ES Mode;
    QString Caption;
    std::function<int32_t(IModel&)> Count;
};

class ContourModes : public DrawingEndToEnd, public testing::WithParamInterface<TContourMode>
{
};

TEST_P(ContourModes, AContourFinishedByARightClickIsOneNamedStep)
{
    Host.ModelEditor().ActivateState(GetParam().Mode);
    Click(5, 5, 1, 1);
    Click(15, 5, -1, 2);
    Click(15, 12, 2, -1);
    RightClick(25, 25);
    EXPECT_EQ(GetParam().Count(Host.Model()), 1);
    EXPECT_EQ(History(), QStringList{GetParam().Caption});
    EXPECT_NE(SelectedID(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ContourModes,
    testing::Values(TContourMode{"AreaLoad", ES::esPlgnLoads, QStringLiteral("Создание распределенной нагрузки"),
                                 [](IModel& m) { return m.GetLoads()->GetAreaLoads()->GetCount(); }},
                    TContourMode{"JetField", ES::esJetFields, QStringLiteral("Создание поля Jet"),
                                 [](IModel& m) { return m.GetJetFields()->GetCount(); }},
                    TContourMode{"PileField", ES::esPileFields, QStringLiteral("Создание поля свай"),
                                 [](IModel& m) { return m.GetPileFields()->GetCount(); }}),
    [](const testing::TestParamInfo<TContourMode>& info) { return info.param.Name; });

struct TPointMode
{
    const char* Name;
    ES Mode;
    std::function<int32_t(IModel&)> Count;
    std::function<TXY(IModel&)> First;
};

class PointModes : public DrawingEndToEnd, public testing::WithParamInterface<TPointMode>
{
};

TEST_P(PointModes, AClickLandsOnAGridNodeAndAClickOnTheObjectSelectsItWithoutASecond)
{
    Host.ModelEditor().ActivateState(GetParam().Mode);
    Click(10, 10, 3, -2);
    ASSERT_EQ(GetParam().Count(Host.Model()), 1);
    EXPECT_EQ(GetParam().First(Host.Model()), TXY(10, 10));
    Esc();
    ASSERT_EQ(SelectList().GetSelectionsCount(), 0);
    Click(10, 10, -2, 3);
    EXPECT_EQ(GetParam().Count(Host.Model()), 1);
    EXPECT_EQ(SelectList().GetSelectionsCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PointModes,
    testing::Values(TPointMode{"Borehole", ES::esBoreHoles,
                               [](IModel& m) { return m.GetGeology()->GetBoreholes()->GetCount(); },
                               [](IModel& m) {
                                   TRef<IKVPoint3d> p = m.GetGeology()->GetBoreholes()->GetItem(0)->GetPosition();
                                   return TXY(p->GetX(), p->GetY());
                               }},
                    TPointMode{"PointLoad", ES::esPntLoads,
                               [](IModel& m) { return m.GetLoads()->GetPointLoads()->GetCount(); },
                               [](IModel& m) {
                                   TRef<IKVPoint> p = m.GetLoads()->GetPointLoads()->GetItem(0)->GetPosition();
                                   return TXY(p->GetX(), p->GetY());
                               }}),
    [](const testing::TestParamInfo<TPointMode>& info) { return info.param.Name; });

TEST_F(DrawingEndToEnd, ALineLoadWithItsEndOnItsStartClickedOrTypedIsNotMade)
{
    Host.ModelEditor().ActivateState(ES::esLineLoads);
    Click(5, 5);
    Click(5, 5, 1, 1);
    Send(ES::esLineLoads, 5, 5);
    EXPECT_EQ(Host.Model().GetLoads()->GetLinearLoads()->GetCount(), 0);
    Click(12, 5);
    EXPECT_EQ(Host.Model().GetLoads()->GetLinearLoads()->GetCount(), 1);
    EXPECT_EQ(History(), QStringList{QStringLiteral("Создание полосовой нагрузки")});
}

TEST_F(DrawingEndToEnd, TypedPointsPolarEntryKeysAndTheFinishCommand)
{
    Host.ModelEditor().ActivateState(ES::esPlate);
    TObjDataCommunicator* bus = Bus(ES::esPlate);
    TBusLog log(bus);
    Send(ES::esPlate, 10, 20);
    Host.Move(At(13, 24));
    double ro = 0, fi = 0;
    ASSERT_TRUE(bus->GetRoFi(ro, fi));
    EXPECT_DOUBLE_EQ(ro, 5) << "from the last vertex to the cursor";
    ASSERT_TRUE(bus->SetRoFi(5, fi));
    bus->Notify(TNotifType::ntGetPointData);
    Send(ES::esPlate, 6, 25);
    Host.Key(Qt::Key_Semicolon);
    bus->Notify(TNotifType::ntFixObject);

    ASSERT_EQ(Host.Model().GetPlates()->GetCount(), 1);
    const TXYs contour = PlateContour(Host.Model().GetPlates()->GetItem(0)->GetID());
    ASSERT_EQ(contour.size(), 3u);
    EXPECT_EQ(contour[0], TXY(10, 20));
    EXPECT_NEAR(contour[1].first, 13, 1e-9) << "5 m towards the cursor";
    EXPECT_NEAR(contour[1].second, 24, 1e-9);
    std::vector<uint16_t> keys;
    for (size_t i = 0; i < log.Log.size(); ++i)
        if (log.Log[i] == TNotifType::ntProcessKey)
            keys.push_back(log.Keys[i]);
    EXPECT_EQ(keys, std::vector<uint16_t>{186});
}

TEST_F(DrawingEndToEnd, EscStepsBackAVertexAbandonsAShortContourAndThenLeavesTheMode)
{
    Host.ModelEditor().ActivateState(ES::esPlate);
    Click(5, 5);
    Click(15, 5);
    Click(15, 12);
    Click(10, 16);
    Esc();
    Host.Move(At(15, 15));
    double ro = 0, fi = 0;
    ASSERT_TRUE(Bus(ES::esPlate)->GetRoFi(ro, fi));
    EXPECT_DOUBLE_EQ(ro, 3) << "measured from the third vertex";
    Esc();
    Esc();
    EXPECT_EQ(Host.ActiveState(), ES::esPlate) << "two vertices: the contour is abandoned";
    Esc();
    EXPECT_EQ(Host.ActiveState(), ES::esNavigator) << "nothing drawn, nothing selected";
    EXPECT_EQ(Host.Model().GetPlates()->GetCount(), 0);
}

TEST_F(DrawingEndToEnd, ShiftFreezesTheDirectionAndTheNextVertexLiesOnItAtALengthStep)
{
    Host.ModelEditor().ActivateState(ES::esPlate);
    Click(5, 5);
    Host.Move(At(8, 8));
    QTest::keyPress(Host.Window->Plan(), Qt::Key_Shift);
    Click(11.2, 10.6);
    QTest::keyRelease(Host.Window->Plan(), Qt::Key_Shift);
    auto* handler =
        static_cast<TPolygonObjCreatorEventHandler*>(Host.ModelEditor().GetState(ES::esPlate)->GetStateHandler());
    ASSERT_NE(handler->GetContour(), nullptr);
    const TXYs drawn = Coords(handler->GetContour()->GetPoints().get());
    ASSERT_GE(drawn.size(), 3u) << "two vertices and the moving point";
    const auto [x, y] = drawn[1];
    EXPECT_NEAR(x - 5, y - 5, 1e-9) << "on the frozen diagonal, off the cursor";
    const double length = std::hypot(x - 5, y - 5);
    EXPECT_NEAR(length * 10, std::round(length * 10), 1e-6) << "at a length step";
    EXPECT_GT(length, 7);
}

TEST_F(DrawingEndToEnd, SwitchingFromPlatesToBoreholesClearsTheSelectionAndPicksOnlyBoreholes)
{
    Host.Model().GetGeology()->GetBoreholes()->CreateBorehole(30, 20);
    Host.Scene->GetSettings()->SetObjectVisible(TModelObjType::moBoreHole, false);
    Host.ModelEditor().ActivateState(ES::esPlate);
    Click(5, 5);
    Click(15, 5);
    Click(15, 12);
    RightClick(20, 20);
    ASSERT_EQ(SelectList().GetSelectionsCount(), 1);
    Host.ModelEditor().ActivateState(ES::esBoreHoles);
    EXPECT_EQ(SelectList().GetSelectionsCount(), 0);
    EXPECT_TRUE(Host.Scene->GetSettings()->GetObjectVisible(TModelObjType::moBoreHole));
    Host.Move(At(14, 6));
    EXPECT_EQ(SelectList().GetHighLightingsCount(), 0) << "the plate is not picked";
    Host.Move(At(30, 20));
    EXPECT_EQ(SelectList().GetHighLightingsCount(), 1) << "the borehole is";
}

struct TIrregularMode
{
    const char* Name;
    ES FieldMode;
    ES ColumnMode;
    QString Caption;
    std::function<TRef<IJetFieldList>(IModel&)> Fields;
};

class IrregularModes : public DrawingEndToEnd, public testing::WithParamInterface<TIrregularMode>
{
protected:
    TXYs Columns()
    {
        TRef<IJetFieldList> fields = GetParam().Fields(Host.Model());
        return Coords(QueryRef<IJetFieldIrregular>(fields->GetItem(0))->GetColumns().get());
    }
};

TEST_P(IrregularModes, ColumnByColumn)
{
    Host.ModelEditor().ActivateState(GetParam().FieldMode);
    Click(10, 10, 2, -3);
    ASSERT_EQ(GetParam().Fields(Host.Model())->GetCount(), 1);
    EXPECT_EQ(Columns(), TXYs({{10, 10}}));
    EXPECT_EQ(History(), QStringList{GetParam().Caption});
    EXPECT_EQ(Host.ActiveState(), GetParam().ColumnMode);

    Click(11.5, 10);
    EXPECT_EQ(Columns(), TXYs({{10, 10}, {11.5, 10}})) << "30 px away: a new column";
    Click(13, 10);
    Click(11, 10, 3, 0);
    EXPECT_EQ(Columns().size(), 3u) << "near two columns: the nearer is picked, none added";
    const QStringList before = History();
    Host.Key(Qt::Key_Delete);
    EXPECT_EQ(Columns().size(), 2u);
    EXPECT_EQ(History().size(), before.size() + 1);

    Click(15, 10);
    Esc();
    EXPECT_EQ(Host.ActiveState(), GetParam().ColumnMode) << "the first Esc empties the column selection";
    Esc();
    EXPECT_EQ(Host.ActiveState(), GetParam().FieldMode);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IrregularModes,
    testing::Values(TIrregularMode{"Jet", ES::esIrregJetFields, ES::esIrregJetFieldPileEdit,
                                   QStringLiteral("Создание поля Jet"), [](IModel& m) { return m.GetJetFields(); }},
                    TIrregularMode{"Pile", ES::esIrregPileFields, ES::esIrregPileFieldPileEdit,
                                   QStringLiteral("Создание поля свай"), [](IModel& m) { return m.GetPileFields(); }}),
    [](const testing::TestParamInfo<TIrregularMode>& info) { return info.param.Name; });

} // namespace
