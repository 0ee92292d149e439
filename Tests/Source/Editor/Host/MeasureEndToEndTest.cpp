// Measuring and the soil-section line on the test host: the modes switched
// as the ribbon switches them, the mouse and keys on the plan surface, what
// the model painter is asked to show, and the section line written to the
// project with the soil section recomputed through the application's
// monitor. Model (x, y) m lies at pixel (20 x, 599 - 20 y).
#include "Tests/Source/Editor/Host/EditorHost.h"
#include "Tests/Source/Editor/RecordingSoilSecMonitor.h"

#include "Source/Editor/Unit_GridBinder.h"
#include "Source/Editor/Unit_ModelEditor.h"
#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using ES = TMdlEditorStateType;
using TNumbers = std::vector<std::vector<double>>;

// Each test builds a fresh TEditorHost, and these helpers turn model metres into plan pixels
// through Host.Pixel, optionally nudged by a few pixels.
class MeasureEndToEnd : public testing::Test
{
protected:
    // The ASSERT ends the test at once when the scene, the project or the recorder is missing,
    // instead of letting later steps dereference null.
    void SetUp() override { ASSERT_TRUE(Host.Scene && Host.Project && Host.Recorder) << "libraries in the bin folder"; }

    // The dx and dy pixel nudges let a test click slightly off a model point and then check the
    // snapped result; at 20 px per metre, 1 px is 0.05 m.
    QPoint At(double x, double y, int dx = 0, int dy = 0) const { return Host.Pixel(x, y) + QPoint(dx, dy); }
    void Click(double x, double y, int dx = 0, int dy = 0) { Host.Click(At(x, y, dx, dy)); }
    void Move(double x, double y, int dx = 0, int dy = 0) { Host.Move(At(x, y, dx, dy)); }
    // The plan painted afresh: the measurements the painter was asked to
    // show in that picture.
    TNumbers Shown(TNumbers TMeasureRecordingPainter::*calls)
    {
        // Clearing first, then painting synchronously with repaint, leaves only this picture's
        // calls on record.
        Host.Recorder->ClearCalls();
        Host.Window->Plan()->repaint();
        // Because calls is a pointer to member, one helper can read either MeasureLines or
        // MeasureAreas.
        return (*Host.Recorder).*calls;
    }
    TNumbers ShownLines() { return Shown(&TMeasureRecordingPainter::MeasureLines); }
    TNumbers ShownAreas() { return Shown(&TMeasureRecordingPainter::MeasureAreas); }
    QStringList History() const
    {
        QStringList captions;
        // The history text is split on CRLF with empty lines dropped, and the first two characters
        // of each line are cut off, leaving the caption.
        for (const QString& line : Host.Undo().GetHistoryText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            captions << line.mid(2);
        return captions;
    }

    TEditorHost Host;
};

// The first click is 2 px right and 1 px down of (5,5), i.e. 0.1 m and 0.05 m off, yet the line
// starts at (5,5); the second click, (-1, 2) px off (15,9), ends it at (15,9).
TEST_F(MeasureEndToEnd, TheMeasuredLineStaysAfterTheSecondClickUntilTheModeIsLeft)
{
    Host.ModelEditor().ActivateState(ES::esMeasureLine);
    Click(5, 5, 2, 1);
    Move(9, 7);
    EXPECT_EQ(ShownLines(), TNumbers({{5, 5, 9, 7}})) << "the line follows the snapped cursor";
    Click(15, 9, -1, 2);
    Move(30, 25);
    EXPECT_EQ(ShownLines(), TNumbers({{5, 5, 15, 9}})) << "snapped ends; the line no longer follows";
    EXPECT_EQ(Host.ActiveState(), ES::esMeasureLine);

    // Leaving the mode makes the next picture draw no measured line.
    Host.ModelEditor().ActivateState(ES::esNavigator);
    EXPECT_EQ(ShownLines(), TNumbers{});
}

// Name becomes the parameterised test's suffix, and End performs one way of finishing an area.
struct TAreaEnd
{
    const char* Name;
    std::function<void(TEditorHost&)> End;
};

class MeasuredArea : public MeasureEndToEnd, public testing::WithParamInterface<TAreaEnd>
{
};

// After two points the ending step does not close the area, so its last coordinate is the cursor's
// y of 25; after three points the same step freezes the contour.
TEST_P(MeasuredArea, NeedsThreePointsBeforeAClickNearTheFirstOrARightClickFinishesIt)
{
    Host.ModelEditor().ActivateState(ES::esMeasureArea);
    Click(5, 5);
    Click(15, 5);
    GetParam().End(Host);
    Move(30, 25);
    const TNumbers open = ShownAreas();
    // The ASSERT stops the test before open[0] would be read from an empty record.
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].back(), 25) << "two points are no area: it still follows the cursor";

    // Esc travels the host's key path: the pipe gets it first.
    Host.Key(Qt::Key_Escape);
    EXPECT_EQ(ShownAreas(), TNumbers{}) << "Esc abandons the area";
    Click(5, 5);
    Click(15, 5);
    Click(15, 13);
    GetParam().End(Host);
    Move(30, 25);
    // Neither ending adds a point, so the record holds exactly the three clicked points.
    EXPECT_EQ(ShownAreas(), TNumbers({{5, 5, 15, 5, 15, 13}})) << "finished: it stays as measured";
}

// Pixel(5,5) is (100, 499), so the first ending clicks at (103, 497), 3 px right and 2 px up; the
// second ending right-clicks far from every point, at (25,20).
INSTANTIATE_TEST_SUITE_P(
    Ends, MeasuredArea,
    testing::Values(TAreaEnd{"ClickNearTheFirstPoint", [](TEditorHost& h) { h.Click(h.Pixel(5, 5) + QPoint(3, -2)); }},
                    TAreaEnd{"RightClick", [](TEditorHost& h) { h.Click(h.Pixel(25, 20), Qt::RightButton); }}),
    [](const testing::TestParamInfo<TAreaEnd>& info) { return info.param.Name; });

// ---------------------------------------------------------------- section line

class SectionLineOnHost : public MeasureEndToEnd
{
protected:
    // The order of SetUp matters: the monitor is installed before the mode starts, the former line
    // is written and the history cleared so that History shows only the test's steps, and grid
    // binding is switched off before the mode is activated.
    void SetUp() override
    {
        MeasureEndToEnd::SetUp();
        // The monitor records the project's line each time the soil section is recomputed.
        Monitor = MakeCounted<TRecordingSoilSecMonitor>(Host.Project.get());
        Host.App->Monitor = Monitor;
        // The line of before, with no history.
        TRef<IKVPointList> points = Host.Project->GetAuxGeometry()->GetSectionLineSource()->NewLinePoints();
        points->AddNew(1, 1);
        points->AddNew(2, 3);
        // Clearing the history here is why History() later holds exactly one caption.
        Host.Undo().Clear();
        // The cursor where the pixel is: 1 px = 0.05 m.
        Host.Editor->BindersPool()->GetGridBinder()->SetActive(false);
        Host.ModelEditor().ActivateState(ES::esSoilSectionCreator);
    }
    // This reads the line as stored in the project, not as drawn.
    TLine Line() const { return TRecordingSoilSecMonitor::ProjectLine(Host.Project.get()); }

    // Former is the line SetUp writes; an undo must bring it back.
    const TLine Former{{1, 1}, {2, 3}};
    TRef<TRecordingSoilSecMonitor> Monitor;
};

TEST_F(SectionLineOnHost, ACloseSecondClickIsIgnoredAndMovesRecomputeOnlyFromATenthApart)
{
    EXPECT_EQ(Host.App->Subsystems, std::vector<int>{1}) << "the soil-section system is started";
    // The hint changes from asking for the start point to asking for the end point once the start
    // is placed.
    EXPECT_EQ(Host.Window->Hint(), QStringLiteral("Укажите положение начальной точки сечения мышью"));
    Click(10, 10);
    EXPECT_EQ(Host.Window->Hint(), QStringLiteral("Укажите положение конечной точки сечения мышью"));
    Click(10, 10, 1, 0);
    EXPECT_EQ(Host.ActiveState(), ES::esSoilSectionCreator);
    EXPECT_TRUE(Monitor->Calls.empty()) << "0.05 m from the start: no line";
    EXPECT_EQ(Line(), Former);

    // 3 px at 20 px per metre puts the end at (10.15, 10), which is the first line the monitor
    // records.
    Move(10, 10, 3, 0);
    Move(20, 10);
    EXPECT_EQ(Monitor->Calls, std::vector<TLine>({{{10, 10}, {10.15, 10}}, {{10, 10}, {20, 10}}}))
        << "the project's line at each recomputation";
    Click(20, 12);
    // The ASSERT guards the Calls[3] read below.
    ASSERT_EQ(Monitor->Calls.size(), 5u) << "the press's move to its point, then the finish";
    EXPECT_EQ(Monitor->Calls[3], TLine({{10, 10}, {20, 12}})) << "the press moves the end to where it is made";
    EXPECT_EQ(Line(), TLine({{10, 10}, {20, 12}}));
    EXPECT_EQ(History(), QStringList{QStringLiteral("Линия разреза")});
}

// Each case pairs an ending step with the editor state expected after it.
struct TSectionEnd
{
    const char* Name;
    std::function<void(TEditorHost&)> End;
    ES StateAfter;
};

class SectionLineEnds : public SectionLineOnHost, public testing::WithParamInterface<TSectionEnd>
{
};

// Twenty 0.5 m moves take the end from 10.5 to 20 m; whichever way the line is ended, it must form
// a single history step.
TEST_P(SectionLineEnds, LeaveTheLastLineAsOneStepWhoseUndoBringsBackTheFormerLine)
{
    Click(10, 10);
    // With i = 20, x reaches 20, the last point the end moves to.
    for (int i = 1; i <= 20; ++i)
        Move(10 + i * 0.5, 10);
    GetParam().End(Host);

    EXPECT_EQ(Host.ActiveState(), GetParam().StateAfter);
    EXPECT_EQ(Line(), TLine({{10, 10}, {20, 10}}));
    EXPECT_EQ(History(), QStringList{QStringLiteral("Линия разреза")}) << "one step, not one per move";
    // Undo restores (1,1)-(2,3) from SetUp, and redo brings back (10,10)-(20,10).
    Host.Undo().Undo();
    EXPECT_EQ(Line(), Former);
    Host.Undo().Redo();
    EXPECT_EQ(Line(), TLine({{10, 10}, {20, 10}}));
    EXPECT_EQ(Host.App->Subsystems, std::vector<int>{1}) << "the soil-section system stays on";
}

// All three endings keep the line; only switching to the navigator changes the active state.
INSTANTIATE_TEST_SUITE_P(
    Ends, SectionLineEnds,
    testing::Values(
        TSectionEnd{"SecondClick", [](TEditorHost& h) { h.Click(h.Pixel(20, 10)); }, ES::esSoilSectionCreator},
        TSectionEnd{"Esc", [](TEditorHost& h) { h.Key(Qt::Key_Escape); }, ES::esSoilSectionCreator},
        TSectionEnd{"LeavingTheMode", [](TEditorHost& h) { h.ModelEditor().ActivateState(ES::esNavigator); },
                    ES::esNavigator}),
    [](const testing::TestParamInfo<TSectionEnd>& info) { return info.param.Name; });

} // namespace
