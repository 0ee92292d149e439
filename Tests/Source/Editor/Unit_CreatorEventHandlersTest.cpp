// The drawing handlers on the real core, plan scene and snapping, driven
// through the command pipe: each contour kind drawn with snapped clicks in
// its own named step, the rules of the contour (closing, duplicates, ortho,
// Esc, typed points, the finish command, failed creation), line loads with
// an end on the start, and the point creators that select an existing
// object under the cross instead of making a second one.
#include "Source/Editor/Unit_CreatorEventHandlers.h"

#include "Tests/Source/Editor/BusLog.h"
#include "Tests/Source/Editor/DrawingPlan.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

const QString KFirstVertexPrompt =
    QStringLiteral("Укажите положение первой вершины контура мышью или введите ее координаты");
const QString KNextVertexPrompt =
    QStringLiteral("Укажите положение следующей вершины контура мышью или введите значение");

class Drawing : public testing::Test
{
protected:
    // A handler of the class on the state's bus, picking the kind, started.
    template <class THandler> THandler* Start(TObjectType kind)
    {
        Mngr.SetActiveScanners({kind});
        auto handler = std::make_unique<THandler>(&P.S.Pack, &Bus, &Mngr);
        Bus.Subscribe(handler.get());
        P.Start(handler.get());
        Handler = std::move(handler);
        return static_cast<THandler*>(Handler.get());
    }
    int32_t SelectedID() const
    {
        auto* list = const_cast<TModelSelectionsMngr&>(Mngr).GetObjSelectList();
        return list->GetSelectionsCount() == 1 ? list->GetFirsrtSelection()->GetObjectID() : -1;
    }
    int32_t SelectionsCount() { return Mngr.GetObjSelectList()->GetSelectionsCount(); }
    QString Hint() const { return P.Hint.text(); }
    void SendPoint(double x, double y)
    {
        Bus.SetPoint(TdPoint::Create(x, y, 0));
        Bus.Notify(TNotifType::ntGetPointData);
    }

    TDrawingPlan P;
    TObjDataCommunicator Bus;
    TModelSelectionsMngr Mngr{&P.S.Pack};
    std::unique_ptr<TEdtEventHandler> Handler;
};

// ---------------------------------------------------------------- each contour kind

struct TContourKind
{
    const char* Name;
    TObjectType Kind;
    QString Caption;
    std::function<TPolygonObjCreatorEventHandler*(Drawing&)> Start;
    std::function<TLine(IModel&, int32_t)> Contour;
    bool FinishByRightClick;
};

class ContourKinds : public Drawing, public testing::WithParamInterface<TContourKind>
{
public:
    TPolygonObjCreatorEventHandler* StartKind() { return GetParam().Start(*this); }
    template <class THandler> static TPolygonObjCreatorEventHandler* StartAs(Drawing& d, TObjectType kind)
    {
        return static_cast<ContourKinds&>(d).Start<THandler>(kind);
    }
};

TEST_P(ContourKinds, SnappedClicksMakeTheObjectInItsOwnStepAndSelectIt)
{
    const TContourKind& kind = GetParam();
    StartKind();
    const QStringList before = P.History();
    P.Click(5, 5, 2, -2);
    P.Click(15, 5, -2, 2);
    P.Click(15, 13, 2, 2);
    if (kind.FinishByRightClick)
        P.RightClick(30, 30);
    else
        P.Click(5, 5, 4, 0);

    const int32_t id = SelectedID();
    ASSERT_NE(id, -1) << "the new object is the selection";
    EXPECT_EQ(kind.Contour(P.S.Model(), id), TLine({{5, 5}, {15, 5}, {15, 13}}));
    EXPECT_EQ(P.History(), before + QStringList{kind.Caption});
    EXPECT_EQ(Hint(), KFirstVertexPrompt) << "ready for the next contour";
    EXPECT_EQ(P.Overlays.Count(), 0) << "the drawn contour is gone";
}

TLine PlateContour(IModel& model, int32_t id) { return Coords(model.GetPlates()->GetItemByID(id)->GetContour().get()); }
TLine AreaLoadContour(IModel& model, int32_t id)
{
    return Coords(model.GetLoads()->GetAreaLoads()->GetItemByID(id)->GetPolygon()->GetPoints().get());
}
TLine JetFieldContour(IModel& model, int32_t id)
{
    return Coords(model.GetJetFields()->GetItemByID(id)->GetContour()->GetPoints().get());
}
TLine PileFieldContour(IModel& model, int32_t id)
{
    return Coords(model.GetPileFields()->GetItemByID(id)->GetContour()->GetPoints().get());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ContourKinds,
    testing::Values(
        TContourKind{
            "Plate", TObjectType::otPlate, QStringLiteral("Создание плиты"),
            [](Drawing& d) { return ContourKinds::StartAs<TPlateCreatorEventHandler>(d, TObjectType::otPlate); },
            PlateContour, false},
        TContourKind{
            "AreaLoadByRightClick", TObjectType::otPlgnLoad, QStringLiteral("Создание распределенной нагрузки"),
            [](Drawing& d) { return ContourKinds::StartAs<TPlgnLoadCreatorEventHandler>(d, TObjectType::otPlgnLoad); },
            AreaLoadContour, true},
        TContourKind{
            "JetField", TObjectType::otJetField, QStringLiteral("Создание поля Jet"),
            [](Drawing& d) { return ContourKinds::StartAs<TJetFieldCreatorEventHandler>(d, TObjectType::otJetField); },
            JetFieldContour, false},
        TContourKind{"PileField", TObjectType::otPileField, QStringLiteral("Создание поля свай"),
                     [](Drawing& d) {
                         return ContourKinds::StartAs<TPileFieldCreatorEventHandler>(d, TObjectType::otPileField);
                     },
                     PileFieldContour, false}),
    [](const testing::TestParamInfo<TContourKind>& info) { return info.param.Name; });

// ---------------------------------------------------------------- the contour's rules

class PlateDrawing : public Drawing
{
protected:
    PlateDrawing() : H(Start<TPlateCreatorEventHandler>(TObjectType::otPlate)) {}
    int32_t Plates() { return P.S.Model().GetPlates()->GetCount(); }
    TLine Drawn() const { return H->GetContour() ? Coords(H->GetContour()->GetPoints().get()) : TLine{}; }

    TPlateCreatorEventHandler* H;
};

TEST_F(PlateDrawing, ThePromptNamesTheFirstVertexThenTheNext)
{
    EXPECT_EQ(Hint(), KFirstVertexPrompt);
    P.Click(5, 5);
    EXPECT_EQ(Hint(), KNextVertexPrompt);
}

struct TTwoVertexEnd
{
    const char* Name;
    std::function<void(PlateDrawing&, TDrawingPlan&, TObjDataCommunicator&)> End;
};

class TwoVertices : public PlateDrawing, public testing::WithParamInterface<TTwoVertexEnd>
{
};

TEST_P(TwoVertices, MakeNoPlate)
{
    P.Click(5, 5);
    P.Click(15, 5);
    const QStringList before = P.History();
    GetParam().End(*this, P, Bus);
    EXPECT_EQ(Plates(), 0);
    EXPECT_EQ(P.History(), before);
    EXPECT_NE(H->GetContour(), nullptr) << "the contour stays in progress";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TwoVertices,
    testing::Values(TTwoVertexEnd{"RightClick",
                                  [](PlateDrawing&, TDrawingPlan& p, TObjDataCommunicator&) { p.RightClick(15, 13); }},
                    TTwoVertexEnd{"ClickOnTheFirstVertex",
                                  [](PlateDrawing&, TDrawingPlan& p, TObjDataCommunicator&) { p.Click(5, 5, 3, 0); }},
                    TTwoVertexEnd{"FinishCommand",
                                  [](PlateDrawing&, TDrawingPlan&, TObjDataCommunicator& bus) {
                                      bus.Notify(TNotifType::ntFixObject);
                                  }}),
    [](const testing::TestParamInfo<TTwoVertexEnd>& info) { return info.param.Name; });

TEST_F(PlateDrawing, AClickNearTheFirstVertexWithTwoVerticesAddsAThirdThere)
{
    P.Click(5, 5);
    P.Click(15, 5);
    P.Click(5, 5, 3, 0);
    EXPECT_EQ(H->VertexCount(), 3);
    EXPECT_EQ(Drawn()[2], std::make_pair(5.0, 5.0));
}

TEST_F(PlateDrawing, ASecondClickOnTheSameSpotAddsNoVertex)
{
    P.Click(5, 5);
    P.Click(15, 5);
    P.Click(15, 5, 1, 0);
    EXPECT_EQ(H->VertexCount(), 2);
}

TEST_F(PlateDrawing, TheOrthoSwitchMakesEdgesHorizontalAndTakesTheFirstVertexX)
{
    P.Editor.Settings().SetSwitch(TModelEdtrSettingsSwitchType::estOrtoLines, true);
    P.Click(5, 5);
    P.Click(12, 6.5);
    EXPECT_EQ(Drawn()[1], std::make_pair(12.0, 5.0)) << "mostly along x: horizontal";
    P.Click(12.5, 12);
    EXPECT_EQ(Drawn()[2], std::make_pair(12.0, 12.0)) << "mostly along y: vertical";
    P.MoveTo(5.5, 12.5);
    EXPECT_EQ(Drawn().back(), std::make_pair(5.0, 12.0)) << "0.5 m = 10 px from the first vertex's x";
    P.MoveTo(6, 12.5);
    EXPECT_NEAR(Drawn().back().first, 6, 1e-9) << "20 px away: its own x";
    EXPECT_EQ(Drawn().back().second, 12);
}

TEST_F(PlateDrawing, EscTakesBackTheLastVertexAndTheNextLengthIsMeasuredFromTheOneBefore)
{
    P.Click(5, 5);
    P.Click(15, 5);
    P.Click(15, 13);
    P.Click(10, 18);
    ASSERT_EQ(H->VertexCount(), 4);
    EXPECT_TRUE(P.Esc());
    EXPECT_EQ(Drawn(), TLine({{5, 5}, {15, 5}, {15, 13}, {10, 18}})) << "three vertices and the moving point";
    P.MoveTo(15, 16);
    double ro = 0, fi = 0;
    ASSERT_TRUE(Bus.GetRoFi(ro, fi));
    EXPECT_DOUBLE_EQ(ro, 3) << "from (15, 13)";
    EXPECT_DOUBLE_EQ(fi, std::numbers::pi / 2);
}

TEST_F(PlateDrawing, EscWithTwoVerticesAbandonsTheContour)
{
    P.Click(5, 5);
    P.Click(15, 5);
    EXPECT_TRUE(P.Esc());
    EXPECT_EQ(H->GetContour(), nullptr);
    EXPECT_EQ(P.Overlays.Count(), 0);
    EXPECT_EQ(Bus.GetStage(), 0);
    EXPECT_FALSE(P.Esc()) << "nothing drawn, nothing selected: left to the window";
}

TEST_F(PlateDrawing, EscWithoutContourEmptiesASelection)
{
    P.S.AddPlate({TSelectionsPlan::Polygon({{20, 20}, {30, 20}, {30, 30}})});
    P.Click(25, 22);
    ASSERT_EQ(SelectionsCount(), 1) << "a click on a plate selects it";
    EXPECT_EQ(H->GetContour(), nullptr) << "and starts no contour";
    EXPECT_TRUE(P.Esc());
    EXPECT_EQ(SelectionsCount(), 0);
}

TEST_F(PlateDrawing, TypedPointsAreVerticesAndTheFinishCommandCloses)
{
    SendPoint(10, 20);
    EXPECT_EQ(Bus.GetStage(), 1);
    SendPoint(20, 20);
    SendPoint(20, 30);
    EXPECT_EQ(Drawn(), TLine({{10, 20}, {20, 20}, {20, 30}, {20, 30}}));
    Bus.Notify(TNotifType::ntFixObject);
    ASSERT_EQ(Plates(), 1);
    EXPECT_EQ(Coords(P.S.Model().GetPlates()->GetItem(0)->GetContour().get()), TLine({{10, 20}, {20, 20}, {20, 30}}));
    EXPECT_EQ(SelectedID(), P.S.Model().GetPlates()->GetItem(0)->GetID());
}

TEST_F(PlateDrawing, TheBusGivesLengthAndAngleFromTheLastVertexAndTakesAPointInPolarForm)
{
    P.Click(10, 10);
    P.MoveTo(13, 14);
    double ro = 0, fi = 0;
    ASSERT_TRUE(Bus.GetRoFi(ro, fi));
    EXPECT_DOUBLE_EQ(ro, 5);
    ASSERT_TRUE(Bus.SetRoFi(10, fi));
    Bus.Notify(TNotifType::ntGetPointData);
    EXPECT_NEAR(Drawn()[1].first, 16, 1e-12);
    EXPECT_NEAR(Drawn()[1].second, 18, 1e-12);
}

TEST_F(PlateDrawing, KeysGoToTheBus)
{
    TBusLog log(&Bus);
    P.Pipe->KeyPress(186);
    ASSERT_EQ(log.Log, std::vector<TNotifType>{TNotifType::ntProcessKey});
    EXPECT_EQ(log.Keys, std::vector<uint16_t>{186});
}

// A plate creator whose creation fails in the given way after a change of
// the project.
class TFailingPlateCreator : public TPlateCreatorEventHandler
{
public:
    using TPlateCreatorEventHandler::TPlateCreatorEventHandler;
    bool Raise = false;

protected:
    bool CreateObject(int32_t& objectID) override
    {
        objectID = -1;
        ProjectOf().GetModel()->GetLoads()->GetPointLoads()->CreatePointLoad(1, 1, 0, 0, 0);
        if (Raise)
            throw std::runtime_error("refused");
        return false;
    }

private:
    ITaluvoProject& ProjectOf() { return *InfroStructPack()->GetProjectContainer()->Project(); }
};

class FailedCreation : public Drawing, public testing::WithParamInterface<bool>
{
};

TEST_P(FailedCreation, AbandonsTheContourClosesTheStepAndSelectsNothing)
{
    auto* h = Start<TFailingPlateCreator>(TObjectType::otPlate);
    h->Raise = GetParam();
    P.Click(5, 5);
    P.Click(15, 5);
    P.Click(15, 13);
    P.RightClick(30, 30);
    EXPECT_EQ(h->GetContour(), nullptr);
    EXPECT_EQ(SelectionsCount(), 0);
    EXPECT_EQ(P.History().last(), QStringLiteral("Создание плиты")) << "the change made is one closed step";
    P.S.AddPointLoad(2, 2);
    EXPECT_EQ(P.History().size(), 2) << "a later change is a step of its own";
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedCreation, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Raising" : "NoObject");
                         });

// ---------------------------------------------------------------- line loads

class LineDrawing : public Drawing
{
protected:
    LineDrawing() : H(Start<TLineLoadCreatorEventHandler>(TObjectType::otLineLoad)) {}
    int32_t Lines() { return P.S.Model().GetLoads()->GetLinearLoads()->GetCount(); }

    TLineLoadCreatorEventHandler* H;
};

TEST_F(LineDrawing, TwoPointsMakeTheLoadInOneStep)
{
    EXPECT_EQ(Hint(), QStringLiteral("Укажите положение начальной точки мышью или введите ее координаты"));
    P.Click(5, 5);
    EXPECT_EQ(Hint(), QStringLiteral("Укажите положение конечной точки мышью или введите значение"));
    P.Click(15, 5);
    ASSERT_EQ(Lines(), 1);
    TRef<ILinearLoad> load = P.S.Model().GetLoads()->GetLinearLoads()->GetItem(0);
    EXPECT_EQ(load->GetStartPoint()->GetPoint()->GetX(), 5);
    EXPECT_EQ(load->GetEndPoint()->GetPoint()->GetX(), 15);
    EXPECT_EQ(P.History(), QStringList{QStringLiteral("Создание полосовой нагрузки")});
    EXPECT_EQ(SelectedID(), load->GetID());
}

TEST_F(LineDrawing, TheNextLineFollowsWithoutABoxSelection)
{
    P.Click(5, 5);
    P.Click(15, 5);
    P.MoveTo(5, 25);
    EXPECT_TRUE(P.Editor.ChildStates.empty()) << "the finishing click's press leaves no band";
    P.Click(5, 25);
    P.Click(25, 25);
    EXPECT_EQ(Lines(), 2);
}

TEST_F(LineDrawing, AnEndOnTheStartClickedOrTypedIsIgnoredAndTheLineStaysInProgress)
{
    P.Click(5, 5);
    P.Click(5, 5, 1, 0);
    EXPECT_EQ(Lines(), 0) << "clicked";
    SendPoint(5, 5);
    EXPECT_EQ(Lines(), 0) << "typed";
    EXPECT_NE(H->GetContour(), nullptr);
    EXPECT_TRUE(P.History().isEmpty());
    SendPoint(5, 9);
    EXPECT_EQ(Lines(), 1) << "a typed end elsewhere makes it";
}

// ---------------------------------------------------------------- point creators

struct TPointKind
{
    const char* Name;
    TObjectType Kind;
    std::function<TPointObjectCreatorEventHandler*(Drawing&)> Start;
    std::function<int32_t(IModel&)> Count;
    std::function<TLine(IModel&, int32_t)> Position;
};

class PointKinds : public Drawing, public testing::WithParamInterface<TPointKind>
{
public:
    template <class THandler> static TPointObjectCreatorEventHandler* StartAs(Drawing& d, TObjectType kind)
    {
        return static_cast<PointKinds&>(d).Start<THandler>(kind);
    }
};

TEST_P(PointKinds, AClickPlacesOnTheSnappedPointAndAClickOnTheObjectSelectsIt)
{
    const TPointKind& kind = GetParam();
    kind.Start(*this);
    P.Click(10, 10, 3, -2);
    ASSERT_EQ(kind.Count(P.S.Model()), 1);
    const int32_t id = SelectedID();
    EXPECT_EQ(kind.Position(P.S.Model(), id), TLine({{10, 10}})) << "on the grid node";

    ASSERT_TRUE(P.Esc());
    ASSERT_EQ(SelectionsCount(), 0);
    P.Click(10, 10, -3, 2);
    EXPECT_EQ(kind.Count(P.S.Model()), 1) << "no second object";
    EXPECT_EQ(SelectedID(), id);
}

TEST_P(PointKinds, TypedCoordinatesAlwaysPlaceANewObject)
{
    const TPointKind& kind = GetParam();
    kind.Start(*this);
    SendPoint(10, 10);
    SendPoint(10, 10);
    EXPECT_EQ(kind.Count(P.S.Model()), 2);
}

TEST_P(PointKinds, EscWithNothingSelectedIsLeftToTheWindow)
{
    GetParam().Start(*this);
    EXPECT_FALSE(P.Esc());
    P.Click(10, 10);
    EXPECT_TRUE(P.Esc());
    EXPECT_EQ(SelectionsCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PointKinds,
    testing::Values(TPointKind{"Borehole", TObjectType::otBoreHole,
                               [](Drawing& d) {
                                   return PointKinds::StartAs<TBoreHoleCreatorEventHandler>(d, TObjectType::otBoreHole);
                               },
                               [](IModel& m) { return m.GetGeology()->GetBoreholes()->GetCount(); },
                               [](IModel& m, int32_t id) {
                                   TRef<IKVPoint3d> p = m.GetGeology()->GetBoreholes()->GetItemByID(id)->GetPosition();
                                   return TLine{{p->GetX(), p->GetY()}};
                               }},
                    TPointKind{"PointLoad", TObjectType::otPntLoad,
                               [](Drawing& d) {
                                   return PointKinds::StartAs<TPntLoadCreatorEventHandler>(d, TObjectType::otPntLoad);
                               },
                               [](IModel& m) { return m.GetLoads()->GetPointLoads()->GetCount(); },
                               [](IModel& m, int32_t id) {
                                   TRef<IKVPoint> p = m.GetLoads()->GetPointLoads()->GetItemByID(id)->GetPosition();
                                   return TLine{{p->GetX(), p->GetY()}};
                               }}),
    [](const testing::TestParamInfo<TPointKind>& info) { return info.param.Name; });

} // namespace
