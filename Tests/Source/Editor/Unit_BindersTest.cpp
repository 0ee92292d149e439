// The snapping rules on the plan of the plan-scene library and a project of
// the core library: the edge cases of the rules (halves to even, ties,
// tolerances inclusive or strict), the rounding of the measuring precision,
// the marks the highlightings draw, and rules without a project or plan.
#include "Source/Editor/Unit_Binders.h"

#include "Tests/Source/Editor/SnappingPlan.h"

#include "Common/Unit_Util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

struct TSnap
{
    double X;
    double Y;
};

// One rule asked once for a cursor point; nullopt when it does not bind.
struct TRuleCase
{
    std::string Name;
    std::function<std::optional<TSnap>(TSnappingPlan&)> Snap;
    std::optional<TSnap> Want;
};

// GetBindedCoords reports whether the rule binds. Only when it does are the written coordinates
// returned.
std::optional<TSnap> Ask(TBinder& binder, double x, double y)
{
    double xr = 0, yr = 0;
    if (!binder.GetBindedCoords(x, y, xr, yr))
        return std::nullopt;
    return TSnap{xr, yr};
}

// The step is 0.5 m from the previous point (10, 10). For example, (11.05, 11.4) is 1.75 m away,
// which is 3.5 steps; that rounds to the even 4, so 2 m along (0.6, 0.8) gives (11.2, 11.6).
std::optional<TSnap> LenStep(double x, double y)
{
    TLenStepBinder binder;
    binder.SetActive(true);
    binder.SetdL(0.5);
    binder.Initialize(10, 10);
    return Ask(binder, x, y);
}

// The distance from (10, 10) is kept and turned onto the nearer axis. For (9, 13), dx = -1 and dy
// = 3, so the result is vertical at hypot(1, 3). For (7, 13) the two are equal and horizontal is
// chosen.
std::optional<TSnap> Axis(double x, double y)
{
    TAxisBinder binder;
    binder.SetActive(true);
    binder.Initialize(10, 10);
    return Ask(binder, x, y);
}

// Two initializations give the previous line from (0, 0) to (10, 0). (12, 2) is 2 m from both the
// end and the line, and the perpendicular at (10, 2) wins. (13, 1) lands on the extension at (13,
// 0).
std::optional<TSnap> PrevLine(double x, double y)
{
    TPrevLineBinder binder;
    binder.SetActive(true);
    binder.Initialize(0, 0);
    binder.Initialize(10, 0);
    return Ask(binder, x, y);
}

// The 10 x 8 m plate from (10, 10); the rule of the model objects.
std::optional<TSnap> ModelObjects(TSnappingPlan& plan, double x, double y)
{
    plan.AddPlate(10, 10, 10, 8);
    TModelDataBinder binder(&plan.Projects, &plan.Container);
    binder.SetActive(true);
    return Ask(binder, x, y);
}

// Each point gives a horizontal and a vertical alignment line. With (1, 4) and (8, 6), the cursor
// (20, 5) is 1 m from both y 4 and y 6, and the earlier point wins.
std::optional<TSnap> ContourAlignment(TSnappingPlan& plan, std::vector<TDblPoint> points, double x, double y)
{
    TPntSetHorVertBinder binder(&plan.Container);
    binder.SetActive(true);
    for (const TDblPoint& p : points)
        binder.AddPoint(p.x, p.y);
    return Ask(binder, x, y);
}

// The direction is frozen along x from (0, 0) toward (1, 0). The step rule is never activated but
// still rounds along that line: 0.3 is 0.6 steps, which rounds to 1 step, giving 0.5. Only the
// model and its alignment rule are active.
std::optional<TSnap> FrozenAlongX(TSnappingPlan& plan, double x, double y)
{
    TLenStepBinder lenStep;
    lenStep.SetdL(0.5);
    TPntSetHorVertBinder contour(&plan.Container);
    TModelDataBinder model(&plan.Projects, &plan.Container);
    TAuxMdlHorVertBinder aux(&plan.Projects, &plan.Container, &model);
    model.SetActive(true);
    aux.SetActive(true);
    TFrozenDirBinder frozen(&plan.Container, &lenStep, &aux, &contour);
    frozen.Initialize(0, 0);
    // SetTargetPoint must succeed, or the direction is not frozen and the snap below tests
    // nothing.
    EXPECT_TRUE(frozen.SetTargetPoint(1, 0));
    return Ask(frozen, x, y);
}

class Rule : public testing::TestWithParam<TRuleCase>
{
protected:
    TSnappingPlan Plan;
};

TEST_P(Rule, Snaps)
{
    const std::optional<TSnap> got = GetParam().Snap(Plan);
    const std::optional<TSnap> want = GetParam().Want;
    // Whether a snap exists is asserted before its coordinates are read.
    ASSERT_EQ(got.has_value(), want.has_value());
    if (want) {
        EXPECT_NEAR(got->X, want->X, 1e-9);
        EXPECT_NEAR(got->Y, want->Y, 1e-9);
    }
}

// For the corner cases, points (10, 20) and (30, 10) cross at (10, 10). At (10.3, 10.4) the cursor
// is 8 px off y 10 and only x snaps; at (10.3, 10.3) it is 6 px off and the corner is taken. The
// plate at x 3.1 gives a vertical alignment that crosses the frozen line at (3.1, 0), and that
// crossing beats the step value 3.0.
INSTANTIATE_TEST_SUITE_P(
    Binders, Rule,
    testing::Values(
        // 1.25 m from (10, 10) along (0.6, 0.8): 2.5 steps round to 2.
        TRuleCase{"LenStepHalfDownToEven", [](TSnappingPlan&) { return LenStep(10.75, 11); }, TSnap{10.6, 10.8}},
        TRuleCase{"LenStepHalfUpToEven", [](TSnappingPlan&) { return LenStep(11.05, 11.4); }, TSnap{11.2, 11.6}},
        TRuleCase{"LenStepOnThePreviousPoint", [](TSnappingPlan&) { return LenStep(10, 10); }, TSnap{10, 10}},
        TRuleCase{"AxisOnTheDiagonalGoesHorizontal", [](TSnappingPlan&) { return Axis(7, 13); },
                  TSnap{10 - std::hypot(3, 3), 10}},
        TRuleCase{"AxisNearerTheVertical", [](TSnappingPlan&) { return Axis(9, 13); },
                  TSnap{10, 10 + std::hypot(1, 3)}},
        TRuleCase{"PrevLineTieGoesOnThePerpendicular", [](TSnappingPlan&) { return PrevLine(12, 2); }, TSnap{10, 2}},
        TRuleCase{"PrevLineExtension", [](TSnappingPlan&) { return PrevLine(13, 1); }, TSnap{13, 0}},
        TRuleCase{"VertexEightPixelsAwayBeatsANearerSide",
                  [](TSnappingPlan& plan) { return ModelObjects(plan, 10.4, 10); }, TSnap{10, 10}},
        TRuleCase{"VertexFifteenPixelsAwayLosesToANearerSide",
                  [](TSnappingPlan& plan) { return ModelObjects(plan, 10.75, 10); }, TSnap{10.75, 10}},
        TRuleCase{"FarVertexNearerThanTheSideInMetres", [](TSnappingPlan& plan) { return ModelObjects(plan, 8, 9); },
                  TSnap{10, 10}},
        TRuleCase{"ContourTieGoesToTheEarlierPoint",
                  [](TSnappingPlan& plan) {
                      return ContourAlignment(plan, {{1, 4}, {8, 6}}, 20, 5);
                  },
                  TSnap{20, 4}},
        TRuleCase{"AlignmentCornerAtTheToleranceIsNotTaken",
                  [](TSnappingPlan& plan) {
                      return ContourAlignment(plan, {{10, 20}, {30, 10}}, 10.3, 10.4);
                  },
                  TSnap{10, 10.4}},
        TRuleCase{"AlignmentCornerBelowTheTolerance",
                  [](TSnappingPlan& plan) {
                      return ContourAlignment(plan, {{10, 20}, {30, 10}}, 10.3, 10.3);
                  },
                  TSnap{10, 10}},
        TRuleCase{"EmptyContourFindsNothing", [](TSnappingPlan& plan) { return ContourAlignment(plan, {}, 1, 1); },
                  std::nullopt},
        TRuleCase{"FrozenAlongXRoundsToTheStep", [](TSnappingPlan& plan) { return FrozenAlongX(plan, 0.3, 5); },
                  TSnap{0.5, 0}},
        TRuleCase{"FrozenAlongXTakesAnAlignmentCrossing",
                  [](TSnappingPlan& plan) {
                      plan.AddPlate(3.1, 10, 5, 5);
                      return FrozenAlongX(plan, 3.2, 5);
                  },
                  TSnap{3.1, 0}}),
    [](const testing::TestParamInfo<TRuleCase>& info) { return info.param.Name; });

TEST(LenStepBinder, TheSetterKeepsTheStepForZeroOrLess)
{
    TLenStepBinder binder;
    // The default step is 0.1 until a positive value is set.
    EXPECT_EQ(binder.GetdL(), 0.1);
    binder.SetdL(0.25);
    binder.SetdL(0);
    binder.SetdL(-1);
    EXPECT_EQ(binder.GetdL(), 0.25);
}

// The number formats' rounding: halves away from zero on the shortest
// decimal expansion, so 0.285 (a double just below it) gives 0.29.
TEST(RounderBinder, RoundsAsTheStatusBarPrints)
{
    // 0.284999 is below the half and stays at 0.28; 7 has no fraction and is returned unchanged.
    const std::vector<std::pair<double, double>> cases = {{0.285, 0.29}, {-0.285, -0.29},  {0.125, 0.13}, {1.005, 1.01},
                                                          {2.675, 2.68}, {0.284999, 0.28}, {7, 7}};
    for (auto [value, want] : cases)
        EXPECT_EQ(TRounderBinder::RoundToDigits(value, 2), want) << value;
    // With zero digits, 12.5 rounds away from zero to 13.
    EXPECT_EQ(TRounderBinder::RoundToDigits(12.5, 0), 13);

    TRounderBinder binder;
    double xr = 0, yr = 0;
    // The binder rounds to the measuring precision, so the expected values depend on Digits()
    // being 2.
    ASSERT_EQ(TMeasureTolerancer::Digits(), 2);
    EXPECT_TRUE(binder.GetBindedCoords(0.285, -3.14159, xr, yr)) << "inactive: it does not look at Active";
    EXPECT_EQ(xr, 0.29);
    EXPECT_EQ(yr, -3.14);
    // A NaN coordinate makes the rounder refuse to bind.
    EXPECT_FALSE(binder.GetBindedCoords(NAN, 1, xr, yr));
}

// ---------------------------------------------------------------- marks

struct TMarkCase
{
    std::string Name;
    std::function<void(ITaluvoPainter*)> Paint;
    std::vector<std::pair<QString, std::vector<double>>> Want;
};

class Mark : public testing::TestWithParam<TMarkCase>
{
};

TEST_P(Mark, Paints)
{
    // A fresh recorder for each case, so its calls come only from this paint.
    auto painter = MakeCounted<TRecordingTaluvoPainter>();
    GetParam().Paint(painter.get());
    std::vector<std::pair<QString, std::vector<double>>> got;
    for (const TPainterCall& call : painter->Calls())
        got.emplace_back(call.Name, call.Numbers);
    EXPECT_EQ(got, GetParam().Want);
}

// A new highlighting is built and initialized on each call, so no state passes between cases.
template <class H> std::function<void(ITaluvoPainter*)> Painted(std::function<void(H&)> init)
{
    return [init](ITaluvoPainter* graph) {
        H highLighting;
        init(highLighting);
        highLighting.Paint(graph);
    };
}

// The vertex and side cases differ only in the first number of DrawBindPoint, 1 against 0. A
// diagonal axis, or one with a NaN end, draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Binders, Mark,
    testing::Values(TMarkCase{"AxisWithBothEndsDifferentPaintsNothing",
                              Painted<TAxisBindHLighting>([](auto& h) { h.Init(0, 0, 1, 1); }),
                              {}},
                    TMarkCase{"VerticalAxis",
                              Painted<TAxisBindHLighting>([](auto& h) { h.Init(2, 0, 2, 5); }),
                              {{"DrawAxisBinding", {2, 0, 2, 0, 2, 5}}}},
                    TMarkCase{"FrozenHorizontalAxis",
                              [](ITaluvoPainter* graph) {
                                  TAxisBindHLighting h;
                                  h.Init(0, 3, 4, 3);
                                  h.CreateFrozenClone()->Paint(graph);
                              },
                              {{"DrawAxisBinding", {1, 1, 0, 3, 4, 3}}}},
                    TMarkCase{"AxisWithAMissingEndIsInactive",
                              Painted<TAxisBindHLighting>([](auto& h) { h.Init(0, 0, NAN, 0); }),
                              {}},
                    TMarkCase{"PreviousLine",
                              Painted<TPrevLineHLighting>([](auto& h) { h.Init(0, 0, 3, 4); }),
                              {{"DrawAxisBinding", {3, 0, 0, 0, 3, 4}}}},
                    TMarkCase{"Vertex",
                              Painted<TObjPntBindHLighting>([](auto& h) { h.Init(1, 2, TObjPntBindType::opbtVertex); }),
                              {{"DrawBindPoint", {1, 1, 2}}}},
                    TMarkCase{"SidePoint",
                              Painted<TObjPntBindHLighting>([](auto& h) { h.Init(1, 2, TObjPntBindType::opbtSide); }),
                              {{"DrawBindPoint", {0, 1, 2}}}},
                    TMarkCase{"BothAlignments",
                              Painted<THorVertBindHighLighting>([](auto& h) { h.Init(0, 5, 7, 0, 7, 5); }),
                              {{"DrawHorVertBinding", {1, 0, 5, 7, 5}},
                               {"DrawBindPoint", {3, 0, 5}},
                               {"DrawHorVertBinding", {2, 7, 0, 7, 5}},
                               {"DrawBindPoint", {3, 7, 0}}}},
                    TMarkCase{"VerticalAlignmentOnly",
                              Painted<THorVertBindHighLighting>([](auto& h) { h.Init(NAN, NAN, 7, 0, 7, 5); }),
                              {{"DrawHorVertBinding", {2, 7, 0, 7, 5}}, {"DrawBindPoint", {3, 7, 0}}}},
                    TMarkCase{"InactiveListPaintsNoItem",
                              [](ITaluvoPainter* graph) {
                                  TGridPntBindHLighting node;
                                  node.Init(1, 1);
                                  TBindHighLightingList list;
                                  list.Add(&node);
                                  list.Add(nullptr);
                                  // The list starts inactive, so this first paint draws nothing.
                                  // After SetActive, the node is drawn once and the null entry
                                  // adds no call.
                                  list.Paint(graph);
                                  list.SetActive(true);
                                  list.Paint(graph);
                              },
                              {{"DrawGridPointBinding", {1, 1}}}}),
    [](const testing::TestParamInfo<TMarkCase>& info) { return info.param.Name; });

// ---------------------------------------------------------------- missing data

TEST(Binders, WithoutProjectOrPlanSceneTheObjectAndAlignmentRulesFindNothing)
{
    TSnappingPlan plan;
    plan.AddPlate(10, 10, 10, 8);
    plan.AddUnderlay({{0, 0, 5, 5}});
    TModelDataBinder model(&plan.Projects, &plan.Container);
    TDXFBinder dxf(&plan.Projects, &plan.Container);
    TAuxMdlHorVertBinder aux(&plan.Projects, &plan.Container, &model);
    TMultiHorVertBinder alignments(&plan.Container);
    // The combined alignment rule holds only the model alignment rule here.
    alignments.Add(&aux);
    for (TBinder* b : std::initializer_list<TBinder*>{&model, &dxf, &aux})
        b->SetActive(true);
    double xr = 0, yr = 0;
    ASSERT_TRUE(model.GetBindedCoords(10.1, 10.1, xr, yr)) << "with both the rule binds";
    ASSERT_TRUE(dxf.GetBindedCoords(5.1, 5.1, xr, yr));
    ASSERT_TRUE(alignments.GetBindedCoords(10.1, 12, xr, yr));

    // The scene is kept so it can be put back after this check; the project is then removed while
    // the scene is present again.
    const TRef<IPlateScene> scene = plan.Container.GetScene();
    plan.Container.SetScene(nullptr);
    for (TBinder* b : std::initializer_list<TBinder*>{&model, &dxf, &alignments})
        EXPECT_FALSE(b->GetBindedCoords(10.1, 10.1, xr, yr)) << "no plan scene";
    plan.Container.SetScene(scene);
    plan.Projects.SetProject(nullptr);
    for (TBinder* b : std::initializer_list<TBinder*>{&model, &dxf, &alignments})
        EXPECT_FALSE(b->GetBindedCoords(10.1, 10.1, xr, yr)) << "no project";
}

TEST(Binders, TheAlignmentRulesFollowTheModelRule)
{
    TSnappingPlan plan;
    plan.AddPlate(10, 10, 10, 8);
    TModelDataBinder model(&plan.Projects, &plan.Container);
    TAuxMdlHorVertBinder aux(&plan.Projects, &plan.Container, &model);
    TPntSetHorVertBinder contour(&plan.Container);
    TMultiHorVertBinder alignments(&plan.Container);
    alignments.Add(&aux);
    alignments.Add(&contour);
    aux.SetActive(true);
    contour.SetActive(true);
    double hx, hy, vx, vy;
    // SetActive(true) is not enough while the model rule it depends on is off.
    EXPECT_FALSE(aux.GetActive()) << "while the model rule is off";
    EXPECT_TRUE(alignments.GetActive()) << "the contour set is on";
    EXPECT_FALSE(alignments.GetHorVertPoints(30, 30, hx, hy, vx, vy)) << "but empty";
    contour.AddPoint(1, 29);
    model.SetActive(true);
    // From (19, 30), y 29 of the contour point is 1 m away against 12 m to the plate top at 18. x
    // 20 of the plate corner is 1 m away against 18 m to the contour's x 1.
    ASSERT_TRUE(alignments.GetHorVertPoints(19, 30, hx, hy, vx, vy));
    EXPECT_EQ(hy, 29) << "the contour point is nearer in y";
    EXPECT_EQ(vx, 20) << "the plate corner is nearer in x";
    // The removal matches a point 1e-14 away.
    contour.RemovePoint(1, 29 + 1e-14);
    EXPECT_TRUE(contour.Points().empty()) << "removed within the floating tolerance";
}

TEST(Binders, DxfReferencesWinTiesOverTheModel)
{
    TSnappingPlan plan;
    plan.AddPlate(10, 10, 10, 8);
    plan.AddUnderlay({{31, 18, 35, 25}});
    TModelDataBinder model(&plan.Projects, &plan.Container);
    model.SetActive(true);
    TAuxMdlHorVertBinder aux(&plan.Projects, &plan.Container, &model);
    aux.SetActive(true);
    double hx, hy, vx, vy;
    // From (25, 18), the plate top and the underlay's end are both at y 18, and the underlay's x
    // 31 is reported. For the vertical, x 20 is 5 m away against 6 m for 31, and the plate's point
    // is given with y 10.
    ASSERT_TRUE(aux.GetHorVertPoints(25, 18, hx, hy, vx, vy));
    EXPECT_EQ(hx, 31) << "both at y 18: the underlay's stays";
    EXPECT_EQ(vx, 20) << "x 20 of the plate is nearer than 31 of the underlay";
    EXPECT_EQ(vy, 10);
}

} // namespace
