// What the ThreadSanitizer build's clone (TsanProcessStart.cpp) reads of a
// call's flags.
#pragma once

#include <sched.h>

namespace TsanProcessStart {

// A clone that starts a program: the child runs in the parent's memory and
// the parent waits until the child has exec'd (as QProcess and posix_spawn
// start programs). Any other clone, a fork or a thread alike, is not one.
constexpr bool StartsAProgram(int flags)
{
    constexpr int both = CLONE_VM | CLONE_VFORK;
    return (flags & both) == both;
}

// How many of clone's optional arguments (parent_tid, tls, child_tid, in
// this order) the flags ask the caller to pass: those after the last one
// asked for need not be there at all.
constexpr int OptionalArgumentCount(int flags)
{
    if ((flags & (CLONE_CHILD_SETTID | CLONE_CHILD_CLEARTID)) != 0)
        return 3;
    if ((flags & CLONE_SETTLS) != 0)
        return 2;
    if ((flags & (CLONE_PARENT_SETTID | CLONE_PIDFD)) != 0)
        return 1;
    return 0;
}

} // namespace TsanProcessStart
