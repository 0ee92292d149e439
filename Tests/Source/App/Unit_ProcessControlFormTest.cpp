// The progress window and the job's worker thread, offscreen: the window's
// size and texts for a three-line name, the bar tick by tick, Stop, Esc and
// the close button, a job that throws, a short job, and the worker's
// priority.
#include "Source/App/Unit_ProcessControlForm.h"

#include "Tests/Source/App/JobTestDoubles.h"

#include "Source/App/Unit_ExecutorDispatch.h"
#include "Source/App/Unit_ExecutorThread.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Calls check every 10 ms on the main thread while the window's modal loop
// runs, until it returns true.
class TWhileShown
{
public:
    explicit TWhileShown(std::function<bool()> check) : FCheck(std::move(check))
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (FCheck())
                FTimer.stop();
        });
        FTimer.start(10);
    }

private:
    std::function<bool()> FCheck;
    QTimer FTimer;
};

} // namespace

class ProcessControlFormTest : public testing::Test
{
protected:
    // Why the job raised; empty when it returned.
    QString Run(const TRef<TTestJob>& job) { return RunExecutor(FWindow, job); }

    TfrmProcessControl FWindow;
};

TEST_F(ProcessControlFormTest, AThreeLineNameGrowsTheWindowByTwoLabelHeights)
{
    const TRef<TTestJob> oneLine = MakeCounted<TTestJob>(QStringLiteral("Расчет"), 1);
    int oneLineHeight = 0;
    {
        const TWhileShown look([&] {
            if (!FWindow.isVisible())
                return false;
            oneLineHeight = FWindow.height();
            oneLine->Finish = true;
            return true;
        });
        Run(oneLine);
    }
    EXPECT_EQ(oneLineHeight, FWindow.SingleLineWndHeight());
    EXPECT_GE(FWindow.SingleLineWndHeight(), 131);
    EXPECT_GE(FWindow.width(), 428);

    const TRef<TTestJob> job = MakeCounted<TTestJob>(QStringLiteral("Расчет осадок\r\nСетка\r\nШаг 1 из 3"), 3);
    const TWhileShown look([&] {
        if (!FWindow.isVisible())
            return false;
        EXPECT_EQ(FWindow.height(), oneLineHeight + 2 * FWindow.SingleLineHeight());
        EXPECT_EQ(FWindow.windowTitle(), QStringLiteral("Расчет осадок"));
        EXPECT_EQ(FWindow.lbProcName()->text(), QStringLiteral("Расчет осадок\nСетка\nШаг 1 из 3"));
        EXPECT_EQ(FWindow.lblInfo()->text(), QStringLiteral("Выполняется процесс: "));
        EXPECT_GE(FWindow.lbProcName()->height(), FWindow.lbProcName()->sizeHint().height());
        EXPECT_EQ(FWindow.btnStop()->text(), QStringLiteral("Стоп"));
        job->Progress = 0.4;
        if (FWindow.ProcessProgressBar()->value() != 40)
            return false;
        EXPECT_TRUE(FWindow.grab().save(QDir(QStringLiteral(TEST_OUTPUT_DIR)).filePath("ProcessControl.png")));
        job->Finish = true;
        return true;
    });
    Run(job);
    EXPECT_FALSE(FWindow.isVisible());
}

// The bar follows the progress at each tick, rounded half to even, and the
// window closes at the first tick after the job returned.
TEST_F(ProcessControlFormTest, TheBarRisesTickByTick)
{
    const TRef<TTestJob> job = MakeCounted<TTestJob>(QStringLiteral("Отчет"), 1);
    const std::vector<std::pair<double, int>> steps{{0.125, 12}, {0.375, 38}, {0.5, 50}, {0.995, 100}};
    std::vector<int> ticks;
    size_t step = 0;
    job->Progress = steps[0].first;
    const TWhileShown look([&] {
        if (FWindow.ProcessProgressBar()->value() != steps[step].second)
            return false;
        ticks.push_back(FWindow.TickCount());
        if (++step == steps.size()) {
            job->Finish = true;
            return true;
        }
        job->Progress = steps[step].first;
        return false;
    });
    Run(job);
    ASSERT_EQ(ticks.size(), steps.size());
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i], ticks[i - 1] + 1);
    EXPECT_EQ(FWindow.TickCount(), ticks.back() + 1);
}

enum class TStopWay
{
    Button,
    ButtonTwice,
    Escape,
    CloseButton
};

std::string StopWayName(TStopWay way)
{
    switch (way) {
    case TStopWay::Button:
        return "Button";
    case TStopWay::ButtonTwice:
        return "ButtonTwice";
    case TStopWay::Escape:
        return "Escape";
    case TStopWay::CloseButton:
        return "CloseButton";
    }
    return {};
}

class ProcessControlStopTest : public ProcessControlFormTest, public testing::WithParamInterface<TStopWay>
{
};

// Each way of stopping calls Terminate once and freezes the display; the
// window stays until the job returned and closes at the next tick.
TEST_P(ProcessControlStopTest, StopsTheJobAndWaitsForIt)
{
    const TRef<TTestJob> job = MakeCounted<TTestJob>(QStringLiteral("Расчет"), 1);
    job->StopDelay = std::chrono::milliseconds(1300);
    bool stopped = false;
    bool closedEarly = false;
    int ticksAtReturn = -1;
    const TWhileShown look([&] {
        if (!stopped) {
            if (!FWindow.isVisible())
                return false;
            switch (GetParam()) {
            case TStopWay::Button:
                QTest::mouseClick(FWindow.btnStop(), Qt::LeftButton);
                break;
            case TStopWay::ButtonTwice:
                QTest::mouseClick(FWindow.btnStop(), Qt::LeftButton);
                QTest::mouseClick(FWindow.btnStop(), Qt::LeftButton);
                break;
            case TStopWay::Escape:
                QTest::keyClick(FWindow.lbProcName(), Qt::Key_Escape);
                break;
            case TStopWay::CloseButton:
                FWindow.close();
                break;
            }
            stopped = true;
            job->Progress = 0.7;
            return false;
        }
        if (!job->Returned) {
            closedEarly = closedEarly || !FWindow.isVisible();
            return false;
        }
        ticksAtReturn = FWindow.TickCount();
        return true;
    });
    Run(job);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(job->TerminateCalls.load(), 1);
    EXPECT_FALSE(closedEarly);
    EXPECT_EQ(FWindow.ProcessProgressBar()->value(), 0);
    EXPECT_EQ(FWindow.TickCount(), ticksAtReturn + 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, ProcessControlStopTest,
                         testing::Values(TStopWay::Button, TStopWay::ButtonTwice, TStopWay::Escape,
                                         TStopWay::CloseButton),
                         [](const testing::TestParamInfo<TStopWay>& info) { return StopWayName(info.param); });

// A job that raises ends, the window closes, and the reason reaches the
// main thread; a job that returns has none.
TEST_F(ProcessControlFormTest, AJobThatThrowsEndsAndItsReasonReachesTheMainThread)
{
    const TRef<TTestJob> job = MakeCounted<TTestJob>(QStringLiteral("Отчет"), 1);
    job->Throws = true;
    job->Finish = true;
    EXPECT_EQ(Run(job), QStringLiteral("the job failed"));
    EXPECT_TRUE(job->Returned);
    EXPECT_FALSE(FWindow.isVisible());
    EXPECT_EQ(FWindow.TickCount(), 1);

    const TRef<TTestJob> returning = MakeCounted<TTestJob>(QStringLiteral("Отчет"), 1);
    returning->Finish = true;
    EXPECT_EQ(Run(returning), QString());
}

// A short job: closed at the first tick; its thread runs one nice step
// below the program.
TEST_F(ProcessControlFormTest, AShortJobClosesAtTheFirstTickAndRanAtLowerPriority)
{
    const TRef<TTestJob> job = MakeCounted<TTestJob>(QStringLiteral("Отчет"), 1);
    QTimer::singleShot(50, [&] { job->Finish = true; });
    Run(job);
    EXPECT_EQ(FWindow.TickCount(), 1);
    EXPECT_EQ(job->ThreadNice.load(), getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())) + 1);
}

TEST_F(ProcessControlFormTest, NoJobShowsNothing)
{
    Run(nullptr);
    FWindow.Execute(nullptr);
    EXPECT_EQ(FWindow.TickCount(), 0);
}
