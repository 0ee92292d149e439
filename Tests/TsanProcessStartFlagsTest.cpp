// Which clones the ThreadSanitizer build's clone sends straight to the C
// library, and which of clone's optional arguments it reads.
#include "Tests/TsanProcessStart.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct TCloneCase
{
    const char* Name;
    int Flags;
    bool StartsAProgram;
    int OptionalArguments;
};

class TsanProcessStartFlags : public testing::TestWithParam<TCloneCase>
{
};

TEST_P(TsanProcessStartFlags, OnlyAProgramStartBypassesTheSanitizerAndOnlyAskedArgumentsAreRead)
{
    const TCloneCase& c = GetParam();
    EXPECT_EQ(TsanProcessStart::StartsAProgram(c.Flags), c.StartsAProgram);
    EXPECT_EQ(TsanProcessStart::OptionalArgumentCount(c.Flags), c.OptionalArguments);
}

constexpr int ThreadFlags = CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM |
                            CLONE_SETTLS | CLONE_PARENT_SETTID | CLONE_CHILD_CLEARTID;

INSTANTIATE_TEST_SUITE_P(
    Clones, TsanProcessStartFlags,
    testing::Values(
        // QProcess and posix_spawn: the memory shared, the parent waiting.
        TCloneCase{"ProgramStart", CLONE_VM | CLONE_VFORK | SIGCHLD, true, 0},
        TCloneCase{"ProgramStartWithAPidFd", CLONE_VM | CLONE_VFORK | CLONE_PIDFD | SIGCHLD, true, 1},
        // A fork, and a child that waits nothing but shares the memory.
        TCloneCase{"Fork", SIGCHLD, false, 0},
        TCloneCase{"ForkRecordingTheChildsId", CLONE_CHILD_SETTID | CLONE_CHILD_CLEARTID | SIGCHLD, false, 3},
        TCloneCase{"SharedMemoryWithoutWaiting", CLONE_VM | SIGCHLD, false, 0},
        TCloneCase{"WaitingWithoutSharedMemory", CLONE_VFORK | SIGCHLD, false, 0},
        // A thread as a thread library makes one.
        TCloneCase{"Thread", ThreadFlags, false, 3},
        TCloneCase{"ThreadWithItsStorageOnly", CLONE_VM | CLONE_THREAD | CLONE_SIGHAND | CLONE_SETTLS, false, 2}),
    [](const testing::TestParamInfo<TCloneCase>& info) { return std::string(info.param.Name); });

} // namespace
