#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

// A program started and waited for through QProcess while another thread
// runs, as the scenarios read their reports with Python: threads still
// start afterwards (as a library loaded later starts its own).
TEST(TsanProcessStart, ThreadsStartAfterAProgramHasRunWhileAnotherThreadRan)
{
    std::promise<void> release;
    std::thread other([done = release.get_future()] { done.wait(); });
    QProcess program;
    program.start(QStringLiteral("/bin/true"), {});
    const bool finished = program.waitForFinished(60000);
    release.set_value();
    other.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    std::atomic<int> ran = 0;
    std::thread([&] { ran.fetch_add(1); }).join();
    EXPECT_EQ(ran.load(), 1);
}
