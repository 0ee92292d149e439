// Measuring and the section line on the real core, plan scene and snapping,
// driven through the command pipe: what only the handlers show. The measured
// area, the section line's live recomputation and its one undo step however
// the drawing ends are proven on the editor's test host
// (Host/MeasureEndToEndTest.cpp).
#include "Source/Editor/Unit_MeasureEventHandlers.h"

#include "Tests/Source/Editor/DrawingPlan.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"

#include <gtest/gtest.h>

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
