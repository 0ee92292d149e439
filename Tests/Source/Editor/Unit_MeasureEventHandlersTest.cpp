// Measuring and the section line on the real core, plan scene and snapping,
// driven through the command pipe: what the painter is given, when a
// measurement ends, and the section line with its live recomputation and
// its one undo step however the drawing ends.
#include "Source/Editor/Unit_MeasureEventHandlers.h"

#include "Tests/Source/Editor/DrawingPlan.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using TNumbers = std::vector<std::vector<double>>;

class Measuring : public testing::Test
{
protected:
    TNumbers Drawn(const char* name) const
    {
        TNumbers calls;
        for (const TPainterCall& call : P.S.Plan.Painter->CallsNamed(QString::fromLatin1(name)))
            calls.push_back(call.Numbers);
        return calls;
    }

    TDrawingPlan P;
};

TEST_F(Measuring, TheLineStaysAfterTheSecondClickUntilTheNextFirstClickOrEsc)
{
    TMeasureLineCreatorEventHandler h(&P.S.Pack);
    P.Start(&h);
    EXPECT_EQ(P.Hint.text(), QStringLiteral("Укажите положение первой точки линии"));
    EXPECT_FALSE(P.Esc()) << "no line yet";
    P.Click(5, 5, 2, 1);
    EXPECT_EQ(P.Hint.text(), QStringLiteral("Укажите положение второй точки линии"));
    P.Click(15, 9, -1, 2);
    P.MoveTo(30, 30);
    P.Render();
    EXPECT_EQ(Drawn("DrawMeasureLine"), TNumbers({{5, 5, 15, 9}})) << "snapped ends; the line no longer follows";

    P.Click(20, 20);
    P.Render();
    EXPECT_EQ(Drawn("DrawMeasureLine"), TNumbers({{20, 20, 20, 20}})) << "a new line";
    EXPECT_TRUE(P.Esc());
    P.Render();
    EXPECT_EQ(Drawn("DrawMeasureLine"), TNumbers{});
}

struct TAreaEnd
{
    const char* Name;
    std::function<void(TDrawingPlan&)> End;
};

class MeasuredArea : public Measuring, public testing::WithParamInterface<TAreaEnd>
{
};

TEST_P(MeasuredArea, NeedsThreePointsBeforeItCloses)
{
    TMeasureAreaCreatorEventHandler h(&P.S.Pack);
    P.Start(&h);
    P.Click(5, 5);
    P.Click(15, 5);
    GetParam().End(P);
    EXPECT_TRUE(h.GetCreationStarted()) << "two points are no area";
    P.Esc();
    P.Click(5, 5);
    P.Click(15, 5);
    P.Click(15, 13);
    GetParam().End(P);
    EXPECT_FALSE(h.GetCreationStarted());
    P.MoveTo(30, 30);
    P.Render();
    EXPECT_EQ(Drawn("DrawMeasureArea"), TNumbers({{5, 5, 15, 5, 15, 13}}));
}

INSTANTIATE_TEST_SUITE_P(Ends, MeasuredArea,
                         testing::Values(TAreaEnd{"ClickNearTheFirstPoint",
                                                  [](TDrawingPlan& p) { p.Click(5, 5, 3, 2); }},
                                         TAreaEnd{"RightClick", [](TDrawingPlan& p) { p.RightClick(25, 25); }}),
                         [](const testing::TestParamInfo<TAreaEnd>& info) { return info.param.Name; });

TEST_F(Measuring, WithTwoPointsAClickNearTheFirstAddsAPointThere)
{
    TMeasureAreaCreatorEventHandler h(&P.S.Pack);
    P.Start(&h);
    P.Click(5, 5);
    P.Click(15, 5);
    P.Click(5, 5, 3, 2);
    EXPECT_EQ(h.GetPoints()->GetPoints()->GetCount(), 4) << "three fixed points and the moving one";
    EXPECT_EQ(h.GetPoints()->GetPoints()->GetItem(2)->GetX(), 5);
    EXPECT_TRUE(P.Esc());
    EXPECT_FALSE(P.Esc());
}

// ---------------------------------------------------------------- section line

class SectionLine : public Measuring
{
protected:
    SectionLine()
    {
        // The line of before, with no history.
        TRef<ISectionLineSource> source = Source();
        TRef<IKVPointList> points = source->NewLinePoints();
        points->AddNew(1, 1);
        points->AddNew(2, 3);
        P.Undo().Clear();
        // The cursor where the pixel is: 1 px = 0.05 m.
        P.Pool.GetGridBinder()->SetActive(false);
    }
    TRef<ISectionLineSource> Source() { return P.S.Plan.Project->GetAuxGeometry()->GetSectionLineSource(); }
    std::vector<TLine>& Calls() { return P.App->Monitor->Calls; }

    const TLine Former{{1, 1}, {2, 3}};
    TSoilSectionCreatorEventHandler H{&P.S.Pack};
};

TEST_F(SectionLine, ActivationGivesTheProjectALineAndAnIndexWithoutAStep)
{
    Source()->SetLinePoints(nullptr);
    Source()->SetIndex(-1);
    P.Undo().Clear();
    P.Start(&H);
    ASSERT_NE(Source()->GetLinePoints(), nullptr);
    EXPECT_EQ(Source()->GetLinePoints()->GetCount(), 0);
    EXPECT_EQ(Source()->GetIndex(), 0);
    EXPECT_TRUE(P.History().isEmpty());
}

TEST_F(SectionLine, ASecondClickCloserThanATenthIsIgnoredAndMovesRecomputeOnlyFromATenth)
{
    P.Start(&H);
    EXPECT_EQ(P.Hint.text(), QStringLiteral("Укажите положение начальной точки сечения мышью"));
    P.Click(10, 10);
    EXPECT_EQ(P.Hint.text(), QStringLiteral("Укажите положение конечной точки сечения мышью"));
    P.Click(10, 10, 1, 0);
    EXPECT_TRUE(H.GetLineCreationStarted()) << "0.05 m from the start";
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(P.SectionLine(), Former);

    P.MoveTo(10, 10, 3, 0);
    P.MoveTo(20, 10);
    EXPECT_EQ(Calls(), std::vector<TLine>({{{10, 10}, {10.15, 10}}, {{10, 10}, {20, 10}}}))
        << "the project's line at each recomputation";
    P.Click(20, 12);
    EXPECT_FALSE(H.GetLineCreationStarted());
    EXPECT_EQ(Calls().size(), 4u) << "the last move and the finish";
    EXPECT_EQ(P.SectionLine(), TLine({{10, 10}, {20, 12}}));
}

struct TSectionEnd
{
    const char* Name;
    std::function<void(TDrawingPlan&, TSoilSectionCreatorEventHandler&)> End;
};

class SectionLineEnds : public SectionLine, public testing::WithParamInterface<TSectionEnd>
{
};

TEST_P(SectionLineEnds, LeaveTheLastLineAsOneStepWhoseUndoBringsBackTheFormerLine)
{
    P.Start(&H);
    P.Click(10, 10);
    for (int i = 1; i <= 20; ++i)
        P.MoveTo(10 + i * 0.5, 10);
    GetParam().End(P, H);

    EXPECT_EQ(P.SectionLine(), TLine({{10, 10}, {20, 10}}));
    EXPECT_EQ(P.History(), QStringList{QStringLiteral("Линия разреза")});
    P.Undo().Undo();
    EXPECT_EQ(P.SectionLine(), Former);
    P.Undo().Redo();
    EXPECT_EQ(P.SectionLine(), TLine({{10, 10}, {20, 10}}));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SectionLineEnds,
    testing::Values(
        TSectionEnd{"SecondClick", [](TDrawingPlan& p, TSoilSectionCreatorEventHandler&) { p.Click(20, 10); }},
        TSectionEnd{"Esc",
                    [](TDrawingPlan& p, TSoilSectionCreatorEventHandler&) {
                        EXPECT_TRUE(p.Esc());
                        EXPECT_FALSE(p.Esc()) << "nothing in progress any more";
                    }},
        TSectionEnd{"LeavingTheMode", [](TDrawingPlan&, TSoilSectionCreatorEventHandler& h) { h.DeActivate(); }}),
    [](const testing::TestParamInfo<TSectionEnd>& info) { return info.param.Name; });

TEST_F(SectionLine, ADrawingThatChangedNothingLeavesNoStep)
{
    P.Start(&H);
    P.Click(10, 10);
    P.MoveTo(10, 10, 1, 1);
    EXPECT_TRUE(P.Esc());
    EXPECT_EQ(P.SectionLine(), Former);
    EXPECT_TRUE(P.History().isEmpty());
}

} // namespace
