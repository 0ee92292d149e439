// The navigator, the drag, the box and the three transforms, driven through
// the command pipe on the real plan with the grid on at 0.5 m (10 px): what
// reaches the model, the undo steps, Esc, the markers during the preview and
// the commit arithmetic of typed totals; the point pick of the depth
// diagrams on a calculated raft.
#include "Source/Editor/Unit_DragEventHandlers.h"

#include "Tests/Family/TaluvoCore/CalculationTestModel.h"
#include "Tests/Source/Editor/EditorPlan.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using enum TMdlEditorStateType;
using Unit_ModelEditorScene::TDirLine;
using Unit_ModelEditorScene::TOperationOrigin;

// Modifier mask passed to the clicks and presses that must toggle rather than replace the
// selection.
constexpr int32_t Ctrl = TShiftConverter::CtrlMask;

class Handlers : public ::testing::Test, public TEditorPlan
{
protected:
    double X(int32_t id) { return PointLoad(id)->GetPosition()->GetX(); }
    double Y(int32_t id) { return PointLoad(id)->GetPosition()->GetY(); }
    // The marker of the selected load.
    TPointSelection* Marker(int32_t id)
    {
        for (int32_t i = 0; i < Selections().Count(); ++i)
            if (Selections().Item(i)->GetObjectID() == id &&
                Selections().Item(i)->GetSelectionStatus() == TSelectionStatus::tssSelected)
                return static_cast<TPointSelection*>(Selections().Item(i));
        return nullptr;
    }
    // One history line per undo step; empty lines are skipped, so an empty history counts 0.
    int Steps() { return Undo().GetHistoryText().split(u'\n', Qt::SkipEmptyParts).size(); }
    // Selects the loads one by one (Ctrl toggles).
    void SelectLoads(std::initializer_list<std::pair<double, double>> points)
    {
        // Every click carries Ctrl, so each one adds a load without dropping the earlier ones. The
        // assert then checks that no point missed its load.
        for (auto [x, y] : points)
            Click(x, y, Ctrl);
        ASSERT_EQ(Selections().GetSelectionsCount(), static_cast<int32_t>(points.size()));
    }
    template <class TBus> TBus& Bus(TMdlEditorStateType state)
    {
        // The cast assumes the state's communicator is of the requested type; each caller names
        // the type its mode uses.
        return *static_cast<TBus*>(State(state)->GetCommunicator());
    }
    // The panel's typed values, as the transform panels send them.
    void TypePoint(TMdlEditorStateType state, double x, double y)
    {
        auto& bus = Bus<TPntDataCommunicator>(state);
        // The point is set first and the notification sent after, as the panels do, so the handler
        // reads the new value when notified.
        bus.SetPoint(TdPoint::Create(x, y, 0));
        bus.Notify(TNotifType::ntGetDataFromGUI);
    }
    void TypeScale(TMdlEditorStateType state, double value)
    {
        auto& bus = Bus<TScaleCommunicator>(state);
        bus.SetScale(value);
        bus.Notify(TNotifType::ntGetDataFromGUI);
    }
};

// ---------------------------------------------------------------- navigator and drag

TEST_F(Handlers, ADragMovesTheSelectionOntoTheSnappedNodeInOneStep)
{
    const int32_t id = AddPointLoad(10, 10);
    // Clears the history left by building the plan, so Steps counts only what the test does.
    ForgetHistory();
    Click(10, 10);
    ASSERT_EQ(Selections().GetSelectionsCount(), 1);
    EXPECT_EQ(Hint.text(), QStringLiteral("Выберите объекты"));

    Press(Pixel(10, 10));
    // 40 px right is 2 m at 20 px per metre, a multiple of the 0.5 m grid. The 3 px down snaps
    // back to the row y = 10.
    MoveTo(Pixel(10, 10) + QPoint(40, 3));
    EXPECT_EQ(Editor->GetActiveState(), esDragging);
    EXPECT_DOUBLE_EQ(X(id), 10) << "only the marker moves while dragging";
    EXPECT_DOUBLE_EQ(Marker(id)->GetX(), 12);
    // The release commits the whole drag as one undo step and returns to the navigator.
    Release(Pixel(10, 10) + QPoint(40, 3));

    EXPECT_EQ(Editor->GetActiveState(), esNavigator);
    EXPECT_DOUBLE_EQ(X(id), 12);
    EXPECT_DOUBLE_EQ(Y(id), 10);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Undo().GetUndoText(), QStringLiteral("Перенос объектов"));
    EXPECT_EQ(Supplier.ButtonState(esDragging), QStringLiteral("off"));
}

TEST_F(Handlers, EscDuringADragLeavesTheModelAndPutsTheMarkersBack)
{
    const int32_t id = AddPointLoad(10, 10);
    ForgetHistory();
    Click(10, 10);
    Press(Pixel(10, 10));
    MoveTo(Pixel(13, 11));
    ASSERT_EQ(Editor->GetActiveState(), esDragging);
    // Escape answers true when the drag consumes it.
    EXPECT_TRUE(Escape());
    EXPECT_EQ(Editor->GetActiveState(), esNavigator);
    EXPECT_DOUBLE_EQ(X(id), 10);
    EXPECT_FALSE(Plan.Project->IsModified());
    EXPECT_EQ(Steps(), 0);
    ASSERT_NE(Marker(id), nullptr);
    EXPECT_DOUBLE_EQ(Marker(id)->GetX(), 10);
    EXPECT_DOUBLE_EQ(Marker(id)->GetY(), 10);
    // The release that follows Esc no longer belongs to a drag, so it moves nothing.
    Release(Pixel(13, 11));
    EXPECT_DOUBLE_EQ(X(id), 10) << "the release after Esc is the navigator's";
}

TEST_F(Handlers, CtrlClickTogglesOneObjectAndNeverDrags)
{
    const int32_t a = AddPointLoad(10, 10);
    const int32_t b = AddPointLoad(20, 10);
    Click(10, 10);
    Click(20, 10, Ctrl);
    EXPECT_NE(Marker(a), nullptr);
    EXPECT_NE(Marker(b), nullptr);
    Press(Pixel(10, 10), Ctrl);
    // With Ctrl held, moving the pressed mouse never starts a drag.
    MoveTo(Pixel(13, 12), Ctrl);
    EXPECT_EQ(Editor->GetActiveState(), esNavigator);
    // The Ctrl release toggles the load under the press, a, off; b stays selected.
    Release(Pixel(10, 10), Ctrl);
    EXPECT_EQ(Marker(a), nullptr);
    EXPECT_NE(Marker(b), nullptr);
    EXPECT_DOUBLE_EQ(X(a), 10);
}

TEST_F(Handlers, DraggingAPlateHandleMovesThatVertex)
{
    // The polygon's vertex 2 is the corner (14, 14).
    const int32_t id = AddPlate({Polygon({{10, 10}, {14, 10}, {14, 14}, {10, 14}})});
    ForgetHistory();
    Click(12, 12);
    ASSERT_EQ(Selections().GetSelectionsCount(), 1);
    // Hovering first puts the cursor over the handle before the press.
    MoveTo(Pixel(14, 14));
    Press(Pixel(14, 14));
    // The 2 px offset snaps to the grid node (15, 15).
    MoveTo(Pixel(15, 15) + QPoint(2, -2));
    EXPECT_EQ(Editor->GetActiveState(), esDragging);
    Release(Pixel(15, 15));
    TRef<IKVPointList> points = Plate(id)->GetContours()->GetItem(0)->GetPoints();
    EXPECT_DOUBLE_EQ(points->GetItem(2)->GetX(), 15);
    EXPECT_DOUBLE_EQ(points->GetItem(2)->GetY(), 15);
    // Vertex 0 is unchanged, and there is a single undo step for the vertex move.
    EXPECT_DOUBLE_EQ(points->GetItem(0)->GetX(), 10) << "the other vertices stay";
    EXPECT_EQ(Steps(), 1);
}

TEST_F(Handlers, TheCursorAndTheRightClickFollowWhatTheSelectionOffersUnderTheMouse)
{
    const int32_t id = AddPlate({Polygon({{10, 10}, {14, 10}, {14, 14}, {10, 14}})});
    AddPointLoad(20, 20);
    Click(12, 12);
    Click(20, 20, Ctrl);
    ASSERT_EQ(Selections().GetSelectionsCount(), 2);
    TRef<IKVPointList> points = Plate(id)->GetContours()->GetItem(0)->GetPoints();

    Move(20, 20);
    EXPECT_EQ(Surface.cursor().shape(), Qt::SizeAllCursor) << "over a body that can be dragged";
    Move(30, 30);
    EXPECT_EQ(Surface.cursor().shape(), Qt::ArrowCursor) << "over nothing";
    Move(12, 10);
    // (12, 10) is the middle of the bottom side. A right click there inserts a vertex, so 4 points
    // become 5.
    Pipe->RightMouseUp(Pixel(12, 10).x(), Pixel(12, 10).y(), 0);
    ASSERT_EQ(points->GetCount(), 5) << "a side point offered becomes a vertex";
    Move(14, 14);
    EXPECT_EQ(Surface.cursor().shape(), Qt::PointingHandCursor) << "over a handle";
    // A right click on the handle (14, 14) removes that vertex, which brings the count back to 4.
    Pipe->RightMouseUp(Pixel(14, 14).x(), Pixel(14, 14).y(), 0);
    ASSERT_EQ(points->GetCount(), 4) << "a handle right-clicked is deleted";
    for (int32_t i = 0; i < points->GetCount(); ++i)
        EXPECT_FALSE(points->GetItem(i)->GetX() == 14 && points->GetItem(i)->GetY() == 14);
}

TEST_F(Handlers, DeleteRemovesTheSelectionInOneStepAndNothingWithoutOne)
{
    const int32_t a = AddPointLoad(10, 10);
    const int32_t b = AddPointLoad(20, 10);
    const int32_t c = AddPointLoad(30, 10);
    ForgetHistory();
    // With nothing selected, Delete adds no undo step.
    Pipe->Delete();
    EXPECT_EQ(Steps(), 0);
    SelectLoads({{10, 10}, {20, 10}});
    Pipe->Delete();
    EXPECT_FALSE(PointLoad(a));
    EXPECT_FALSE(PointLoad(b));
    EXPECT_TRUE(PointLoad(c));
    EXPECT_EQ(Selections().GetSelectionsCount(), 0);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Undo().GetUndoText(), QStringLiteral("Удаление объектов"));
}

// ---------------------------------------------------------------- box

struct TBandCase
{
    std::string Name;
    // The band starts 5 px inside the plate's right side when positive, and 6 px outside it when
    // negative. Either way 11 px reach across the side, so the plate is only partly inside.
    int32_t Width; // pixels; negative: drawn right to left
    bool Caught;
    friend void PrintTo(const TBandCase& c, std::ostream* os) { *os << c.Name; }
};

class Band : public Handlers, public ::testing::WithParamInterface<TBandCase>
{
};

TEST_P(Band, CatchesAPlatePartlyInsideOnlyWhenDrawnRightToLeft)
{
    AddPlate({Polygon({{10, 10}, {14, 10}, {14, 14}, {10, 14}})});
    // The cross is switched on so the test can prove the box turns it off and gives it back.
    Binder.SetCrossOn(true);
    // The band straddles the plate's right side.
    const QPoint start = GetParam().Width < 0 ? Pixel(14, 12) + QPoint(6, 0) : Pixel(14, 12) - QPoint(5, 0);
    const QPoint end = start + QPoint(GetParam().Width, 11);
    MoveTo(start);
    Press(start);
    MoveTo(end);
    EXPECT_EQ(Editor->GetActiveState(), esBoxDragging);
    EXPECT_EQ(Editor->GetDrawnObjectsList()->Count(), 1) << "the band is shown";
    // The cross is off while the band is drawn.
    EXPECT_FALSE(Binder.GetCrossOn());
    Release(end);
    EXPECT_EQ(Editor->GetActiveState(), esNavigator);
    EXPECT_EQ(Selections().GetSelectionsCount(), GetParam().Caught ? 1 : 0);
    EXPECT_EQ(Editor->GetDrawnObjectsList()->Count(), 0);
    EXPECT_TRUE(Binder.GetCrossOn()) << "the cross is as it was before the box";
}

INSTANTIATE_TEST_SUITE_P(Handlers, Band,
                         ::testing::Values(TBandCase{"RightToLeft", -11, true}, TBandCase{"LeftToRight", 11, false}),
                         [](const ::testing::TestParamInfo<TBandCase>& info) { return info.param.Name; });

TEST_F(Handlers, EscDuringABoxLeavesTheSelectionEmptyAndTheCrossAsBefore)
{
    AddPointLoad(10, 10);
    Click(10, 10);
    ASSERT_EQ(Selections().GetSelectionsCount(), 1);
    const bool crossBefore = Binder.GetCrossOn();
    MoveTo(Pixel(5, 5));
    Press(Pixel(5, 5));
    MoveTo(Pixel(15, 15));
    ASSERT_EQ(Editor->GetActiveState(), esBoxDragging);
    EXPECT_TRUE(Escape());
    EXPECT_EQ(Editor->GetActiveState(), esNavigator);
    // After Esc the selection is empty, and the earlier selection is not restored.
    EXPECT_EQ(Selections().GetSelectionsCount(), 0);
    EXPECT_EQ(Editor->GetDrawnObjectsList()->Count(), 0);
    EXPECT_EQ(Binder.GetCrossOn(), crossBefore);
    Release(Pixel(15, 15));
    EXPECT_EQ(Selections().GetSelectionsCount(), 0) << "the release after Esc selects nothing";
}

// ---------------------------------------------------------------- translation

TEST_F(Handlers, TwoClicksTranslateTheSelectionByTheSnappedDifference)
{
    const int32_t id = AddPointLoad(10, 10);
    ForgetHistory();
    Click(10, 10);
    Editor->ActivateChildState(esObjectsTranslate);
    // The first click fixes the start point, snapped like any cursor point. The test reads it
    // back, as it need not equal the clicked coordinates.
    Click(10.1, 9.95);
    double sx = 0, sy = 0;
    Binder.GetGriddedCoords(sx, sy);
    auto* handler = static_cast<TTranslateEventHandler*>(State(esObjectsTranslate)->GetStateHandler());
    EXPECT_EQ(handler->GetStage(), 1);
    EXPECT_EQ(Hint.text(), QStringLiteral("Укажите положение конечной точки мышью или введите величины смещений"));
    Move(11, 10.5);
    double ex = 0, ey = 0;
    Binder.GetGriddedCoords(ex, ey);
    // The preview shifts the marker by end minus start, while the load itself stays put.
    EXPECT_DOUBLE_EQ(Marker(id)->GetX(), 10 + ex - sx) << "the markers preview the move";
    EXPECT_DOUBLE_EQ(Marker(id)->GetY(), 10 + ey - sy);
    EXPECT_DOUBLE_EQ(X(id), 10);
    Click(12.1, 11.05);
    Binder.GetGriddedCoords(ex, ey);
    // The end point is more than 1 m from the start, so the move cannot be mistaken for a small
    // snap.
    ASSERT_GT(std::hypot(ex - sx, ey - sy), 1);
    EXPECT_NE(ex, 12.1) << "the end point is snapped";
    EXPECT_DOUBLE_EQ(X(id), 10 + ex - sx);
    EXPECT_DOUBLE_EQ(Y(id), 10 + ey - sy);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Undo().GetUndoText(), QStringLiteral("Перенос объектов"));
    EXPECT_EQ(handler->GetStage(), 0);
    // The commit resets the stage and drops the direction line and the drawn preview.
    EXPECT_EQ(handler->GetDirLine(), nullptr);
    EXPECT_EQ(Editor->GetDrawnObjectsList()->Count(), 0);
}

TEST_F(Handlers, ATypedDisplacementCountsWhatTheMarkersAlreadyShow)
{
    const int32_t id = AddPointLoad(10, 10);
    ForgetHistory();
    Click(10, 10);
    Editor->ActivateChildState(esObjectsTranslate);
    Click(10, 10);
    Move(12.3, 10.1);
    auto& bus = Bus<TPntDataCommunicator>(esObjectsTranslate);
    const TdPoint shown = bus.GetPoint();
    // The panel's point is the displacement from the start point so far, the same offset the
    // marker shows.
    ASSERT_GT(std::abs(shown.x), 1) << "the panel sees the total so far";
    EXPECT_NEAR(Marker(id)->GetX(), 10 + shown.x, 1e-9);
    EXPECT_NEAR(Marker(id)->GetY(), 10 + shown.y, 1e-9);

    // The typed (1, 0) is taken as the total displacement, not added to the 2 m+ already
    // previewed. The load lands at (11, 10) in one step.
    TypePoint(esObjectsTranslate, 1, 0);
    EXPECT_NEAR(X(id), 11, 1e-9);
    EXPECT_NEAR(Y(id), 10, 1e-9);
    EXPECT_NEAR(Marker(id)->GetX(), 11, 1e-9);
    EXPECT_EQ(Steps(), 1);

    // Without a direction line the typed value is the whole move.
    TypePoint(esObjectsTranslate, 0, 2);
    EXPECT_NEAR(X(id), 11, 1e-9);
    EXPECT_NEAR(Y(id), 12, 1e-9);
    EXPECT_EQ(Steps(), 2);
}

// Esc in the middle of a transform's preview: the markers go back where the
// load is, nothing reaches the model or the undo history, the preview is
// gone; a second Esc is left to the window, which leaves the mode.
struct TEscCase
{
    std::string Name;
    TMdlEditorStateType Mode;
    std::pair<double, double> Load;
    // Rotation needs the centre and the reference-line clicks before a move previews. Translation
    // needs only the start point.
    std::vector<std::pair<double, double>> Clicks; // in the mode
    std::pair<double, double> MoveTo;
    friend void PrintTo(const TEscCase& c, std::ostream* os) { *os << c.Name; }
};

class EscInTransform : public Handlers, public ::testing::WithParamInterface<TEscCase>
{
};

TEST_P(EscInTransform, PutsTheMarkersBackThenLeavesTheModeToTheWindow)
{
    const TEscCase& c = GetParam();
    const int32_t id = AddPointLoad(c.Load.first, c.Load.second);
    ForgetHistory();
    Click(c.Load.first, c.Load.second);
    Editor->ActivateChildState(c.Mode);
    for (auto [x, y] : c.Clicks)
        Click(x, y);
    Move(c.MoveTo.first, c.MoveTo.second);
    ASSERT_NE(Marker(id), nullptr);
    ASSERT_GT(std::hypot(Marker(id)->GetX() - c.Load.first, Marker(id)->GetY() - c.Load.second), 0.5)
        << "the preview moves the marker";
    EXPECT_TRUE(Escape());
    EXPECT_NEAR(Marker(id)->GetX(), c.Load.first, 1e-9);
    EXPECT_NEAR(Marker(id)->GetY(), c.Load.second, 1e-9);
    EXPECT_DOUBLE_EQ(X(id), c.Load.first);
    EXPECT_DOUBLE_EQ(Y(id), c.Load.second);
    EXPECT_FALSE(Plan.Project->IsModified());
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(Editor->GetDrawnObjectsList()->Count(), 0);
    // At stage 0 Escape is not consumed and answers false. The mode stays active, for the window
    // to leave.
    EXPECT_FALSE(Escape()) << "stage 0: the window leaves the mode";
    EXPECT_EQ(Editor->GetActiveState(), c.Mode);
}

INSTANTIATE_TEST_SUITE_P(Handlers, EscInTransform,
                         ::testing::Values(TEscCase{"Translation", esObjectsTranslate, {10, 10}, {{10, 10}}, {13, 12}},
                                           TEscCase{
                                               "Rotation", esObjectsRotate, {12, 10}, {{10, 10}, {11, 10}}, {10, 11}}),
                         [](const ::testing::TestParamInfo<TEscCase>& info) { return info.param.Name; });

TEST_F(Handlers, LeavingTranslationMidMoveRestoresTheMarkers)
{
    const int32_t id = AddPointLoad(10, 10);
    Click(10, 10);
    Editor->ActivateChildState(esObjectsTranslate);
    Click(10, 10);
    Move(13, 12);
    // Switching modes mid-preview puts the marker back on the unmoved load without committing.
    Editor->ActivateChildState(esObjectsRotate);
    EXPECT_EQ(Editor->GetActiveState(), esObjectsRotate);
    ASSERT_NE(Marker(id), nullptr);
    EXPECT_DOUBLE_EQ(Marker(id)->GetX(), 10);
    EXPECT_DOUBLE_EQ(X(id), 10);
}

TEST_F(Handlers, TranslationWithNothingSelectedOrUnderTheCursorIgnoresTheFirstClick)
{
    AddPointLoad(10, 10);
    Editor->ActivateChildState(esObjectsTranslate);
    // Nothing is selected and (20, 20) is empty, so the click does not start stage 1.
    Click(20, 20);
    auto* handler = static_cast<TTranslateEventHandler*>(State(esObjectsTranslate)->GetStateHandler());
    EXPECT_EQ(handler->GetStage(), 0);
    EXPECT_EQ(Editor->GetDrawnObjectsList()->Count(), 0);
}

// ---------------------------------------------------------------- scaling

TEST_F(Handlers, AFactorOfTwoAboutTheClickedOriginDoublesTheDistances)
{
    const int32_t a = AddPointLoad(10, 10);
    const int32_t b = AddPointLoad(12, 11);
    ForgetHistory();
    SelectLoads({{10, 10}, {12, 11}});
    Editor->ActivateChildState(esObjectsScale);
    EXPECT_EQ(Hint.text(), QStringLiteral("Укажите положение отсчетной точки мышью или введите ее координаты"));
    // Snapped to the 0.5 m grid, the origin (8.05, 9.95) becomes (8, 10).
    Click(8.05, 9.95);
    EXPECT_EQ(Hint.text(), QStringLiteral("Введите масштабный коэффициент"));
    EXPECT_EQ(Bus<TScaleCommunicator>(esObjectsScale).GetStage(), 1);
    EXPECT_DOUBLE_EQ(Bus<TScaleCommunicator>(esObjectsScale).GetPoint().x, 8);
    ASSERT_NE(static_cast<TScaleEventHandler*>(State(esObjectsScale)->GetStateHandler())->GetOrigin(), nullptr);

    // Each load moves to origin + 2 × (load − origin). (10, 10) goes to (12, 10) and (12, 11) to
    // (16, 12).
    TypeScale(esObjectsScale, 2);
    EXPECT_DOUBLE_EQ(X(a), 12);
    EXPECT_DOUBLE_EQ(Y(a), 10);
    EXPECT_DOUBLE_EQ(X(b), 16);
    EXPECT_DOUBLE_EQ(Y(b), 12);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Undo().GetUndoText(), QStringLiteral("Масштабирование объектов"));
    EXPECT_EQ(Bus<TScaleCommunicator>(esObjectsScale).GetStage(), 0);
    EXPECT_EQ(Editor->GetDrawnObjectsList()->Count(), 0);
}

struct TFactorCase
{
    std::string Name;
    double Factor;
    bool Hinted;
    friend void PrintTo(const TFactorCase& c, std::ostream* os) { *os << c.Name; }
};

class UnusableFactor : public Handlers, public ::testing::WithParamInterface<TFactorCase>
{
};

TEST_P(UnusableFactor, ChangesNothingAndKeepsWaitingForTheFactor)
{
    const int32_t a = AddPointLoad(10, 10);
    ForgetHistory();
    Click(10, 10);
    Editor->ActivateChildState(esObjectsScale);
    Click(8, 10);
    // 0, infinity and NaN all leave the model untouched and keep stage 1. Only zero and infinity
    // change the hint, while NaN, an empty field, keeps the prompt.
    TypeScale(esObjectsScale, GetParam().Factor);
    EXPECT_DOUBLE_EQ(X(a), 10);
    EXPECT_DOUBLE_EQ(Y(a), 10);
    EXPECT_EQ(Steps(), 0);
    EXPECT_FALSE(Plan.Project->IsModified());
    EXPECT_EQ(Bus<TScaleCommunicator>(esObjectsScale).GetStage(), 1);
    EXPECT_EQ(Hint.text(), GetParam().Hinted ? QStringLiteral("Масштабный коэффициент не может быть равен нулю")
                                             : QStringLiteral("Введите масштабный коэффициент"));
    // 8 + 3 × (10 − 8) = 14.
    TypeScale(esObjectsScale, 3);
    EXPECT_DOUBLE_EQ(X(a), 14) << "a usable factor still follows";
}

INSTANTIATE_TEST_SUITE_P(Handlers, UnusableFactor,
                         ::testing::Values(TFactorCase{"Zero", 0, true},
                                           TFactorCase{"Infinite", std::numeric_limits<double>::infinity(), true},
                                           TFactorCase{"Empty", std::nan(""), false}),
                         [](const ::testing::TestParamInfo<TFactorCase>& info) { return info.param.Name; });

// ---------------------------------------------------------------- rotation

TEST_F(Handlers, AQuarterTurnFromAReferenceLineAtZeroIsOneStep)
{
    const int32_t id = AddPointLoad(12, 10);
    ForgetHistory();
    Click(12, 10);
    Editor->ActivateChildState(esObjectsRotate);
    EXPECT_EQ(Hint.text(), QStringLiteral("Укажите положение центра вращения мышью или введите его координаты"));
    // The first click fixes the centre (10, 10). The second, at (11, 10), fixes the reference line
    // at angle 0.
    Click(10, 10);
    EXPECT_EQ(Hint.text(), QStringLiteral("Зафиксируйте мышью отсчетную линию или введите величину угла поворота"));
    Move(11, 10);
    auto* handler = static_cast<TRotateEventHandler*>(State(esObjectsRotate)->GetStateHandler());
    EXPECT_NE(handler->GetTransportir(), nullptr);
    Click(11, 10);
    EXPECT_TRUE(handler->GetDirLineFixed());
    EXPECT_EQ(Hint.text(), QStringLiteral("Определите мышью или введите величину угла поворота"));
    Move(10, 11);
    // The cursor (10, 11) is a quarter turn from the reference line. The angle goes to the bus as
    // its scale value, in radians.
    EXPECT_NEAR(Bus<TScaleCommunicator>(esObjectsRotate).GetScale(), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(Marker(id)->GetX(), 10, 1e-9);
    EXPECT_NEAR(Marker(id)->GetY(), 12, 1e-9);
    EXPECT_DOUBLE_EQ(X(id), 12) << "only the markers turn before the click";

    Click(10, 11);
    EXPECT_NEAR(X(id), 10, 1e-9);
    EXPECT_NEAR(Y(id), 12, 1e-9);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Undo().GetUndoText(), QStringLiteral("Поворот объектов"));
    EXPECT_EQ(Editor->GetDrawnObjectsList()->Count(), 0);
}

TEST_F(Handlers, ATypedAngleAfterTurningWithTheMouseIsTheTotal)
{
    const int32_t id = AddPointLoad(12, 10);
    ForgetHistory();
    Click(12, 10);
    Editor->ActivateChildState(esObjectsRotate);
    Click(10, 10);
    Click(11, 10);
    Move(10, 11);
    // π is taken as the total angle from the reference line, not added to the π/2 already
    // previewed. (12, 10) about (10, 10) goes to (8, 10).
    TypeScale(esObjectsRotate, std::numbers::pi);
    EXPECT_NEAR(X(id), 8, 1e-9);
    EXPECT_NEAR(Y(id), 10, 1e-9);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(Handlers, ARotationClickWithNothingSelectedShowsNoMarker)
{
    Editor->ActivateChildState(esObjectsRotate);
    Click(10, 10);
    Move(12, 10);
    Click(12, 10);
    // No selection means the centre click never advances the stage, and no marker is drawn.
    EXPECT_EQ(Bus<TScaleCommunicator>(esObjectsRotate).GetStage(), 0);
    EXPECT_EQ(Editor->GetDrawnObjectsList()->Count(), 0);
}

// ---------------------------------------------------------------- diagrams point

class DiagramsPoint : public Handlers
{
protected:
    DiagramsPoint()
    {
        // Builds one soil, four boreholes around the plate and one plate, then calculates, so the
        // results hold soil nodes to pick.
        TCalculationTestModel model(Plan.Project);
        TRef<ISoil> soil = model.AddSoil(20e6, 18e3, 20e3);
        for (auto [x, y] : {std::pair{6.0, 6.0}, {18.0, 6.0}, {18.0, 16.0}, {6.0, 16.0}})
            model.AddBorehole(x, y, 0, {{soil, 20}});
        model.AddPlate(10, 10, 14, 12, -1, 50e3);
        model.Calculate();
        // The diagrams test runs only on valid results; it asserts this flag and prints the report
        // otherwise.
        Results.Active = Plan.Project->GetResults()->IsValid();
    }
    bool Node(double x, double y, double& nodeX, double& nodeY)
    {
        int32_t area = -1, plate = -1, index = -1;
        TRef<IResultsSoilNode> node;
        double value = 0;
        // Asks the results which node serves the point, so tests compare the marker with the node
        // the handler should find.
        return Plan.Project->GetResults()->GetInfo()->FindNodeAtPoint(area, plate, x, y, index, node, nodeX, nodeY,
                                                                      value);
    }
};

class TRecordingBusSubscriber : public TSubscriber
{
public:
    explicit TRecordingBusSubscriber(TCommunicator& bus) : FBus(bus) { bus.Subscribe(this); }
    // Records each notification in order, so a test can check what the panel was told and how
    // often.
    void ProcessNotification() override { Notifications.push_back(FBus.GetNotification()); }
    std::vector<TNotifType> Notifications;

private:
    TCommunicator& FBus;
};

TEST_F(DiagramsPoint, HoveringMarksTheFoundNodeAndAClickSendsIt)
{
    ASSERT_TRUE(Results.Active) << Plan.Project->GetResults()->GetInfo()->GetReportText().toStdString();
    Editor->ActivateState(esResDiagramsPnt);
    ASSERT_EQ(Editor->GetActiveState(), esResDiagramsPnt);
    EXPECT_EQ(Hint.text(), QStringLiteral("Укажите положение точки"));
    auto* handler = static_cast<TPointSelectEventHandler*>(State(esResDiagramsPnt)->GetStateHandler());
    auto& bus = Bus<TPntDataCommunicator>(esResDiagramsPnt);
    TRecordingBusSubscriber panel(bus);

    double nodeX = 0, nodeY = 0;
    // The expected node is found first, so the hover marker can be checked against it.
    ASSERT_TRUE(Node(11.33, 10.77, nodeX, nodeY));
    Move(11.33, 10.77);
    ASSERT_NE(handler->GetPointSelection(), nullptr);
    EXPECT_DOUBLE_EQ(handler->GetPointSelection()->GetX(), nodeX);
    EXPECT_DOUBLE_EQ(handler->GetPointSelection()->GetY(), nodeY);
    EXPECT_TRUE(panel.Notifications.empty()) << "hovering does not tell the panel";

    Click(12.6, 11.4);
    ASSERT_TRUE(Node(12.6, 11.4, nodeX, nodeY));
    ASSERT_NE(handler->GetPointFixedSelection(), nullptr);
    EXPECT_DOUBLE_EQ(bus.GetPoint().x, nodeX);
    EXPECT_DOUBLE_EQ(bus.GetPoint().y, nodeY);
    // Only the click notifies the panel, and with a single refresh.
    EXPECT_EQ(panel.Notifications, std::vector<TNotifType>{TNotifType::ntGUIRefresh});
    // After the click the drawn list holds the hover marker and the fixed one together.
    EXPECT_EQ(Editor->GetDrawnObjectsList()->Count(), 2);

    Editor->ActivateState(esNavigator);
    EXPECT_EQ(Editor->GetDrawnObjectsList()->Count(), 0) << "the markers leave with the mode";
}

} // namespace
