// The cursor binder and the binders pool on the plan of the plan-scene
// library: the walk over the binders (priority, strictness, tolerance
// square, ties), the highlighting handed to the cross scene, freezing the
// direction, the pool's list and reference points, an empty scene
// container, and snapping to real objects of the core library with the
// marks the cross scene draws.
#include "Source/Editor/Unit_CursorBinder.h"

#include "Source/Editor/Unit_Binders.h"
#include "Source/Editor/Unit_GridBinder.h"
#include "Tests/Source/Editor/SnappingPlan.h"

#include "Common/Unit_Util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// A rule that proposes one fixed point.
class TFixedBinder : public TBinder
{
public:
    // Activates itself at construction, so the binder counts from the moment it is added; tests
    // that want it silent call SetActive(false) afterwards.
    TFixedBinder(int32_t priority, bool strict, double x, double y) : TBinder(priority, strict), X(x), Y(y)
    {
        SetActive(true);
    }
    double X, Y;
    int Asked = 0;
    // Always writes the fixed point, even when inactive, and reports success only while active.
    // Asked counts every call, so a test can prove the walk never reached this binder.
    bool GetBindedCoords(double, double, double& xr, double& yr) override
    {
        ++Asked;
        xr = X;
        yr = Y;
        return GetActive();
    }
    // Hands out its own mark, so a test can compare the highlighting that reaches the cross scene
    // with the pointer of the winning binder.
    TBindHighLighting* GetBinderHighLighting() override { return &Mark; }
    TPointBindHighLighting Mark;
};

class CursorBinder : public testing::Test
{
protected:
    // Every test starts with the cross on, so the snapped point and not the true cursor point is
    // what GetGriddedCoords returns.
    CursorBinder() { Binder.SetCrossOn(true); }

    // The snapped point for a pixel.
    std::pair<double, double> SnapAt(int32_t xe, int32_t ye)
    {
        // SetCursorPos runs the walk over the binders; GetGriddedCoords only reads the point that
        // walk chose, so the order of the two calls matters.
        Binder.SetCursorPos(xe, ye);
        std::pair<double, double> p;
        Binder.GetGriddedCoords(p.first, p.second);
        return p;
    }

    TSnappingPlan Plan;
    // Declared after Plan, and members are built in declaration order, so the container exists
    // before the binder takes its address.
    TCursorBinder Binder{&Plan.Container};
};

// Pixel (500, 400) is the model point (25, 20).
TEST_F(CursorBinder, OfTwoEqualPrioritiesTheNearerWinsAndOnATieTheFirstAdded)
{
    // At 20 px per metre, far is 0.4 m from the cursor, while near and tie are both 0.2 m away.
    // All three share priority 5 and are non-strict, so distance decides.
    TFixedBinder far(5, false, 25.4, 20), near(5, false, 24.8, 20), tie(5, false, 25.2, 20);
    Binder.Add(&far);
    Binder.Add(&near);
    Binder.Add(&tie);
    // near and tie are equally close, and near was added before tie, so near wins the tie.
    EXPECT_EQ(SnapAt(500, 400), std::make_pair(24.8, 20.0));
    EXPECT_EQ(Binder.GetActuallyUsedBinder(), &near);
    EXPECT_EQ(Binder.GetBindSceneData()->GetBindHighLighting(), &near.Mark);
    near.SetActive(false);
    EXPECT_EQ(SnapAt(500, 400), std::make_pair(25.2, 20.0)) << "0.2 beats 0.4";
    // tie moves to 0.4 m on the other side, level with far; far was added first and so wins.
    tie.X = 24.6;
    EXPECT_EQ(SnapAt(500, 400), std::make_pair(25.4, 20.0));
    EXPECT_EQ(Binder.GetActuallyUsedBinder(), &far) << "at equal distance the one added first";
}

TEST_F(CursorBinder, ANonStrictPointCountsInsideATenPixelSquare)
{
    // 0.5 m on each axis is exactly 10 px at 20 px per metre, the edge of the tolerance square.
    TFixedBinder corner(5, false, 25.5, 19.5);
    Binder.Add(&corner);
    EXPECT_EQ(SnapAt(500, 400), std::make_pair(25.5, 19.5)) << "10 px off on both axes counts";
    // 0.55 m is 11 px, outside the square. The only binder is discarded, no binder counts as used,
    // and the scene's cross goes off.
    corner.X = 25.55;
    EXPECT_EQ(SnapAt(500, 400), std::make_pair(25.0, 20.0)) << "11 px off does not: the true point";
    EXPECT_EQ(Binder.GetActuallyUsedBinder(), nullptr);
    EXPECT_FALSE(Binder.GetBindSceneData()->GetCrossOn());
    corner.X = 25.5;
    // Now x is 10 px off but y is 0.55 m, 11 px off. The square is checked on each axis
    // separately, so one axis alone rejects the point.
    corner.Y = 19.45;
    EXPECT_EQ(SnapAt(500, 400), std::make_pair(25.0, 20.0));
}

TEST_F(CursorBinder, AFarStrictBinderOutranksALowerOneUnderTheCursor)
{
    // strict has the highest priority and lies 24 m away; a strict binder is taken at any
    // distance. under and lower sit exactly under the cursor but rank below it.
    TFixedBinder under(7, false, 25, 20), lower(6, true, 25, 20), strict(8, true, 1, 1);
    Binder.Add(&lower);
    Binder.Add(&under);
    Binder.Add(&strict);
    EXPECT_EQ(Binder.Item(0), &strict) << "the list runs from the highest priority";
    EXPECT_EQ(SnapAt(500, 400), std::make_pair(1.0, 1.0));
    EXPECT_EQ(under.Asked, 0) << "the walk stops below the winner's priority";
    EXPECT_EQ(lower.Asked, 0);
}

TEST_F(CursorBinder, AddingNilAnswersMinusOne)
{
    // Add answers the index at which the binder lands in the priority-sorted list.
    TFixedBinder a(5, false, 0, 0), b(9, false, 0, 0), c(5, true, 0, 0);
    EXPECT_EQ(Binder.Add(&a), 0);
    // nullptr is refused with -1 and does not grow the list, as the Count check shows.
    EXPECT_EQ(Binder.Add(nullptr), -1);
    EXPECT_EQ(Binder.Count(), 1);
    EXPECT_EQ(Binder.Add(&b), 0);
    // Priority 9 went to the front at index 0. c shares priority 5 with a and lands behind it at
    // index 2, whether strict or not.
    EXPECT_EQ(Binder.Add(&c), 2) << "after the binders of its own priority";
}

TEST_F(CursorBinder, ActivatingABinderSwitchesTheCrossOnWhenAnyIsActive)
{
    TFixedBinder a(5, false, 0, 0);
    Binder.Add(&a);
    // Switching the only binder off turns the scene's cross off; turning it back on restores it.
    // So SetActive feeds back into the cursor binder.
    a.SetActive(false);
    EXPECT_FALSE(Binder.GetBindSceneData()->GetCrossOn());
    a.SetActive(true);
    EXPECT_TRUE(Binder.GetBindSceneData()->GetCrossOn());
}

TEST_F(CursorBinder, TheHighlightingIsHandedOverAlsoWhenABinderRaises)
{
    // first and raising share priority 9, and first is added first. first answers (25, 20) right
    // under the cursor before raising is asked and throws.
    TFixedBinder first(9, false, 25, 20);
    struct TRaising : TBinder
    {
        TRaising() : TBinder(9, false) { SetActive(true); }
        bool GetBindedCoords(double, double, double&, double&) override { throw std::runtime_error("search"); }
    } raising;
    Binder.Add(&first);
    Binder.Add(&raising);
    // The exception leaves SetCursorPos. Even so, the highlighting of the binder that had already
    // won before the throw reaches the scene.
    EXPECT_THROW(Binder.SetCursorPos(500, 400), std::runtime_error);
    EXPECT_EQ(Binder.GetBindSceneData()->GetBindHighLighting(), &first.Mark);
}

TEST_F(CursorBinder, TheCrossSceneHangsLastAndPaintsTheHighlightingInTheThinLayerOnly)
{
    TBindersPool pool(&Plan.Container, &Plan.Projects, &Binder);
    // Only the grid binder is switched on here. The pool's other binders, including the origin
    // point, keep their defaults.
    pool.GetGridBinder()->SetActive(true);
    Binder.ConnectScene();
    // Connecting a second time must not hang the cross scene twice; the single DrawGrid call below
    // proves it.
    Binder.ConnectScene();

    SnapAt(Plan.Pixel(0.1, 0.1).x(), Plan.Pixel(0.1, 0.1).y());
    // The painter record is cleared after the snap, so only the calls of the following render are
    // counted.
    Plan.Painter->ClearCalls();
    Plan.Container.ReBuildAndRender();
    const QStringList names = Plan.Painter->Names();
    ASSERT_EQ(Plan.Painter->Count(QStringLiteral("DrawBindPoint")), 1) << "the origin's mark";
    EXPECT_EQ(Plan.Painter->Count(QStringLiteral("DrawGrid")), 1) << "connected twice, hung once";
    // DrawGrid comes before DrawBindPoint, so the highlighting is painted over the grid.
    EXPECT_LT(names.indexOf(QStringLiteral("DrawGrid")), names.indexOf(QStringLiteral("DrawBindPoint")));

    Binder.SetCrossOn(false);
    Plan.Painter->ClearCalls();
    Plan.Container.ReBuildAndRender();
    EXPECT_EQ(Plan.Painter->Count(QStringLiteral("DrawBindPoint")), 0) << "no highlighting without the cross";
}

TEST_F(CursorBinder, APoolThatGoesTakesItsHighlightingOffThePlan)
{
    // Connected before the pool exists, so the pool's binders join a binder whose scene is already
    // hung.
    Binder.ConnectScene();
    {
        TBindersPool pool(&Plan.Container, &Plan.Projects, &Binder);
        // This pixel lies close to the origin, so the origin's point binder wins and sets the
        // highlighting.
        SnapAt(2, 798);
        ASSERT_NE(Binder.GetBindSceneData()->GetBindHighLighting(), nullptr) << "the origin's";
    }
    // Destroying the pool removes all its binders from the cursor binder and clears the
    // highlighting they owned, so nothing dangling is drawn.
    EXPECT_EQ(Binder.Count(), 0);
    EXPECT_EQ(Binder.GetBindSceneData()->GetBindHighLighting(), nullptr);
    Plan.Painter->ClearCalls();
    Plan.Container.ReBuildAndRender();
    EXPECT_EQ(Plan.Painter->Count(QStringLiteral("DrawBindPoint")), 0);
}

// A root scene that counts its repaints.
class TCountingScene : public TBaseScene
{
    // Used as the container's root scene, so the freeze test can count how often the scene is
    // repainted.
    TALUVO_INTERFACES(TCountingScene, IPlateScene)

public:
    int Repaints = 0;
    void Repaint() override { ++Repaints; }

protected:
    // Draws nothing; the test needs only the repaint count.
    void PaintSelf(TSceneLayerType) override {}
};

TEST(CursorBinderFreeze, FreezingTwiceAnswersTrueTwiceAndRepaintsOnce)
{
    auto painter = MakeCounted<TRecordingTaluvoPainter>();
    // A 1000 x 800 px buffer over a 50 x 40 m rectangle gives 20 px per metre on both axes.
    painter->SetBufferViewport(0, 0, 1000, 800);
    painter->SetRealRect(0, 0, 50, 40);
    auto root = MakeCounted<TCountingScene>();
    root->SetGraph(painter);
    TSceneContainer container;
    container.SetScene(root);
    TCursorBinder binder(&container);
    // No project list is given; the pool is needed here only for the previous point and the
    // binders that use it.
    TBindersPool pool(&container, nullptr, &binder);
    binder.SetCrossOn(true);

    binder.SetCursorPos(200, 600);
    // Without a previous point there is no direction to freeze. The call fails and does not
    // repaint.
    EXPECT_FALSE(binder.FreezeDirection()) << "no previous point";
    EXPECT_EQ(root->Repaints, 0);
    pool.InitializePrevPoint(10, 10);
    binder.SetCursorPos(300, 601);
    EXPECT_TRUE(binder.FreezeDirection());
    // A second freeze still answers true but does not repaint again: the repaint count stays 1.
    EXPECT_TRUE(binder.FreezeDirection());
    EXPECT_EQ(root->Repaints, 1);
    EXPECT_EQ(binder.GetBindSceneData()->GetBindHighLighting(), nullptr)
        << "the length step on the axis won the last walk: it has no frozen copy of its direction";

    // x 440 px is 22 m, 12 m from the previous point (10, 10) along the frozen, horizontal axis.
    // 12 is already a multiple of the 0.1 length step, so it is kept.
    binder.SetCursorPos(440, 300);
    double x, y;
    binder.GetGriddedCoords(x, y);
    EXPECT_DOUBLE_EQ(y, 10) << "along the frozen axis";
    EXPECT_DOUBLE_EQ(x, 22) << "the projection 12 m, a multiple of 0.1";
    // Unfreezing repaints once more, giving the second repaint.
    EXPECT_TRUE(binder.UnFreezeDirection());
    EXPECT_EQ(root->Repaints, 2);
    EXPECT_EQ(binder.GetBindSceneData()->GetBindHighLighting(), nullptr);
}

TEST_F(CursorBinder, ThePoolListsItsBindersInPriorityOrder)
{
    TBindersPool pool(&Plan.Container, &Plan.Projects, &Binder);
    std::vector<std::string> kinds;
    for (int32_t i = 0; i < Binder.Count(); ++i) {
        TBinder* b = Binder.Item(i);
        std::string kind = typeid(*b).name();
        // The two steady-point binders share one class. GetActual tells them apart: the actual one
        // is the origin, the other the start point.
        if (auto* steady = dynamic_cast<TSteadyPointBinder*>(b))
            kind = steady->GetActual() ? "origin" : "start";
        kinds.push_back(kind);
    }
    const std::vector<std::string> want = {"start",
                                           "origin",
                                           typeid(TModelDataBinder).name(),
                                           typeid(TDXFBinder).name(),
                                           typeid(TAxisModelPntBinder).name(),
                                           typeid(TLenStepAndAxisBinder).name(),
                                           typeid(TMultiHorVertBinder).name(),
                                           typeid(TGridBinder).name(),
                                           typeid(TLenStepAndPrevLineBinder).name(),
                                           typeid(TLenStepBinder).name(),
                                           typeid(TAngleStepBinder).name(),
                                           typeid(TAxisBinder).name(),
                                           typeid(TPrevLineBinder).name(),
                                           typeid(TRounderBinder).name()};
    EXPECT_EQ(kinds, want);
    // The grid, DXF, model and angle-step binders start switched off; the length step starts on.
    EXPECT_FALSE(pool.GetGridBinder()->GetActive());
    EXPECT_FALSE(pool.GetDXFBinder()->GetActive());
    EXPECT_FALSE(pool.GetModelDataBinder()->GetActive());
    EXPECT_FALSE(pool.GetAngleStepBinder()->GetActive());
    EXPECT_TRUE(pool.GetLenStepBinder()->GetActive());
}

// 30 px per metre, so that cursor points have more decimals than the
// measuring precision.
TEST_F(CursorBinder, AfterInitializeOnlyTheRoundingBindsFarFromTheOrigin)
{
    // 1000 px over 1000/30 m gives 30 px per metre, so a pixel maps to a model value with endless
    // decimals.
    Plan.Painter->SetRealRect(0, 0, 1000.0 / 30, 800.0 / 30);
    TBindersPool pool(&Plan.Container, &Plan.Projects, &Binder);
    pool.InitializeStartPoint(5, 5);
    pool.InitializePrevPoint(5, 5);
    pool.InitializePrevPoint(8, 5);
    // Initialize empties the horizontal/vertical alignment points that the previous points would
    // otherwise leave.
    pool.Initialize();
    EXPECT_TRUE(pool.GetPntHorVertBinder()->Points().empty());
    // 151/30 = 5.0333 rounds to 5.03, and 400/30 = 13.333 rounds to 13.33; no other binder binds
    // this far from the points.
    const auto [x, y] = SnapAt(151, 400);
    EXPECT_EQ(x, 5.03);
    EXPECT_EQ(y, 13.33);
    EXPECT_EQ(typeid(*Binder.GetActuallyUsedBinder()), typeid(TRounderBinder));
    // The scene's cross mirrors the binder's own flag after a walk.
    EXPECT_EQ(Binder.GetBindSceneData()->GetCrossOn(), Binder.GetCrossOn());
    Binder.SetCrossOn(false);
    SnapAt(151, 400);
    EXPECT_EQ(Binder.GetBindSceneData()->GetCrossOn(), false);
    double tx, ty;
    // With the cross off the walk still runs, but GetCoords gives the unrounded 151/30.
    Binder.GetCoords(tx, ty);
    EXPECT_NEAR(tx, 151.0 / 30, 1e-12) << "without the cross the true point is used";
}

TEST_F(CursorBinder, AnEmptySceneContainerGivesNoPointAndRaisesNothing)
{
    Plan.AddPlate(10, 10, 10, 8);
    TBindersPool pool(&Plan.Container, &Plan.Projects, &Binder);
    pool.GetModelDataBinder()->SetActive(true);
    pool.GetDXFBinder()->SetActive(true);
    pool.GetGridBinder()->SetActive(true);
    pool.InitializePrevPoint(10, 10);
    // The plate, the binders and the previous point are all set up before the scene is removed, so
    // every binder has something it could otherwise snap to.
    Plan.Container.SetScene(nullptr);
    Binder.ConnectScene();
    Binder.SetCursorPos(200, 600);
    double x, y;
    Binder.GetTrueCoords(x, y);
    // With no scene, the pixel cannot be turned into a model point, so both the true and the
    // gridded coordinates are NaN.
    EXPECT_TRUE(std::isnan(x) && std::isnan(y));
    Binder.GetGriddedCoords(x, y);
    EXPECT_TRUE(std::isnan(x) && std::isnan(y));
    EXPECT_EQ(Binder.GetBindSceneData()->GetBindHighLighting(), nullptr);
    EXPECT_FALSE(Binder.HighLightingChanged());
    int32_t xe = 1, ye = 1;
    // Fails and writes 0 into the outputs instead of leaving the caller's values.
    EXPECT_FALSE(Binder.GetCrossScreenCoords(xe, ye));
    EXPECT_EQ(xe, 0);
    EXPECT_FALSE(Binder.FreezeDirection());
    for (int32_t i = 0; i < Binder.Count(); ++i) {
        double xr, yr;
        TBinder* b = Binder.Item(i);
        // The alignments still know the contour point (10, 10), which needs
        // no plan; the walk would not count their non-strict point.
        if (typeid(*b) == typeid(TModelDataBinder) || typeid(*b) == typeid(TDXFBinder) ||
            typeid(*b) == typeid(TGridBinder))
            EXPECT_FALSE(b->GetBindedCoords(10, 10, xr, yr)) << typeid(*b).name();
        else
            EXPECT_NO_THROW(b->GetBindedCoords(10, 10, xr, yr));
    }
}

// ---------------------------------------------------------------- real objects

// A 10 x 8 m plate from (10, 10), a 6 x 6 m plate from (26, 22), an
// underlay of three lines on the right, the window's model, DXF and grid
// buttons on, a fixed grid of 1 m.
class SnappingOnObjects : public CursorBinder
{
protected:
    SnappingOnObjects()
    {
        Plan.AddPlate(10, 10, 10, 8);
        Plan.AddPlate(26, 22, 6, 6);
        Plan.AddUnderlay({{40, 2, 48, 2}, {40, 2, 40, 8}, {44, 5, 48, 9}});
        // Turns on the model and DXF binders that are off by default.
        Pool.GetModelDataBinder()->SetActive(true);
        Pool.GetDXFBinder()->SetActive(true);
        // Switched from adaptive to fixed before the parameters are set, so the 1 m step is the
        // one used.
        Pool.GetGridBinder()->SetIsAdaptiveGrid(false);
        Pool.GetGridBinder()->SetGridParams(0, 0, 1, 1);
        Pool.GetGridBinder()->SetActive(true);
        // Hangs the cross scene, so the marks of each snap appear in the painter record.
        Binder.ConnectScene();
    }
    // Snaps at the pixel of (x, y) and renders the plan.
    std::pair<double, double> SnapNear(double x, double y)
    {
        // Converts the model point to its pixel, so tests can be written in metres.
        const QPoint p = TSnappingPlan::Pixel(x, y);
        const auto snapped = SnapAt(p.x(), p.y());
        // Cleared after the snap, so only the render of this snap's marks is recorded.
        Plan.Painter->ClearCalls();
        Plan.Container.ReBuildAndRender();
        return snapped;
    }
    std::vector<std::vector<double>> Marks(const char* name) const
    {
        std::vector<std::vector<double>> marks;
        for (const TPainterCall& call : Plan.Painter->CallsNamed(QString::fromLatin1(name)))
            marks.push_back(call.Numbers);
        return marks;
    }

    // Built after Binder, which lives in the base class, and destroyed before it. This is the
    // order the pool needs to add and remove its binders.
    TBindersPool Pool{&Plan.Container, &Plan.Projects, &Binder};
};

using TMarks = std::vector<std::vector<double>>;

TEST_F(SnappingOnObjects, ToAPlateCornerWithTheVertexMark)
{
    // The cursor is 0.2 m off on each axis, 4 px at 20 px per metre.
    EXPECT_EQ(SnapNear(19.8, 18.2), std::make_pair(20.0, 18.0)) << "under 6 px from the corner";
    // The leading 1 here and the leading 0 in the side test are what separate the vertex mark from
    // the side mark.
    EXPECT_EQ(Marks("DrawBindPoint"), TMarks({{1, 20, 18}}));
}

TEST_F(SnappingOnObjects, ToASidePointWithTheSideMark)
{
    // (15.05, 17.8) lies near the top side y = 18 of the first plate. The point moves onto the
    // side and keeps its x.
    const auto [x, y] = SnapNear(15.05, 17.8);
    EXPECT_NEAR(x, 15.05, 1e-12);
    EXPECT_EQ(y, 18);
    EXPECT_EQ(Marks("DrawBindPoint"), TMarks({{0, x, 18}}));
}

TEST_F(SnappingOnObjects, ToAnUnderlayLineEnd)
{
    // (48, 9) is the end of the underlay line from (44, 5).
    EXPECT_EQ(SnapNear(47.75, 8.8), std::make_pair(48.0, 9.0));
    EXPECT_EQ(Marks("DrawBindPoint"), TMarks({{1, 48, 9}}));
}

TEST_F(SnappingOnObjects, ToTheCornerOfAlignmentsWithCornersOfBothPlates)
{
    // x = 20 lines up with the first plate's corner (20, 10), and y = 22 with the second plate's
    // corner (26, 22). Their crossing is snapped to.
    EXPECT_EQ(SnapNear(20.2, 22.15), std::make_pair(20.0, 22.0));
    EXPECT_EQ(Marks("DrawHorVertBinding"), TMarks({{1, 26, 22, 20, 22}, {2, 20, 10, 20, 22}}));
    EXPECT_EQ(Marks("DrawBindPoint"), TMarks({{3, 26, 22}, {3, 20, 10}}));
}

TEST_F(SnappingOnObjects, ToALengthStepOnTheAxisFromThePreviousPoint)
{
    Pool.InitializePrevPoint(5, 30);
    const auto [x, y] = SnapNear(8.2, 30.1);
    // The distance is sqrt(3.2² + 0.1²) = 3.2016 m. The length step cuts it to 3.2, and the axis
    // puts it at y = 30.
    EXPECT_NEAR(x, 8.2, 1e-12) << "3.2016 m from (5, 30) rounded to 0.1";
    EXPECT_EQ(y, 30);
    EXPECT_EQ(Marks("DrawAxisBinding"), TMarks({{1, 0, 5, 30, x, 30}}));
}

TEST_F(SnappingOnObjects, ToAGridNodeWithTheModelRuleOff)
{
    Pool.GetModelDataBinder()->SetActive(false);
    // With the model rule off, the grid node (20, 18) is taken, so the grid mark is drawn and no
    // vertex mark.
    EXPECT_EQ(SnapNear(19.8, 18.2), std::make_pair(20.0, 18.0)) << "a node that is the corner";
    EXPECT_EQ(Marks("DrawGridPointBinding"), TMarks({{20, 18}}));
    EXPECT_EQ(Marks("DrawBindPoint"), TMarks{});
    // (33, 5) is a plain node away from any object.
    EXPECT_EQ(SnapNear(33.1, 4.95), std::make_pair(33.0, 5.0));
}

TEST_F(SnappingOnObjects, AlongTheFrozenDirection)
{
    Pool.InitializePrevPoint(5, 30);
    // (8, 33) is the grid node at 45° from (5, 30), so freezing fixes the diagonal direction.
    SnapNear(8, 33);
    ASSERT_TRUE(Binder.FreezeDirection()) << "towards the grid node (8, 33)";
    const auto [x, y] = SnapNear(14.1, 38.9);
    // The offset (9.1, 8.9) projects onto the diagonal as 18/√2 = 12.728 m. The length step cuts
    // this to 12.7 m, which is 12.7/√2 on each axis.
    const double along = 12.7 / std::sqrt(2.0);
    EXPECT_NEAR(x, 5 + along, 1e-9) << "the projection 12.73 m rounded to the length step";
    EXPECT_NEAR(y, 30 + along, 1e-9);
    Binder.UnFreezeDirection();
    // After unfreezing, the nearest grid node wins again.
    EXPECT_EQ(SnapNear(14.1, 38.9), std::make_pair(14.0, 39.0)) << "free again: the grid";
}

TEST_F(SnappingOnObjects, NeverToAHiddenKind)
{
    // Both plates are hidden and the grid is off, so only rounding can act on the cursor.
    Plan.Scene->GetSettings()->SetObjectVisible(TModelObjType::moPlate, false);
    Pool.GetGridBinder()->SetActive(false);
    const auto [x, y] = SnapNear(19.8, 18.2);
    EXPECT_NEAR(x, 19.8, 1e-9) << "the rounded cursor";
    EXPECT_NEAR(y, 18.2, 1e-9);
    EXPECT_EQ(Marks("DrawBindPoint"), TMarks{});
    EXPECT_EQ(Marks("DrawHorVertBinding"), TMarks{}) << "no alignment with a hidden plate either";
}

} // namespace
