// Linked into every test of the ThreadSanitizer build.
//
// QProcess starts a program by clone(CLONE_VM | CLONE_VFORK): until it
// execs, the child runs in the memory of the parent (which waits), with the
// thread-local storage of the thread that called clone. ThreadSanitizer's
// interceptor of clone books every clone as a fork, and its books of the
// child land in that shared memory: once the test process has more than one
// thread, the test process itself is taken for the child of a
// multi-threaded fork. The thread that started the program is no longer
// checked, and the next thread started in the process stops it ("starting
// new threads after multi-threaded fork is not supported"): in the
// scenarios, the calculation library's BLAS starting its threads when the
// program is opened again after Python has read the reports.
//
// A clone that starts a program (it shares the memory and waits for the
// child's exec) is no fork: it goes to the C library's clone directly, and
// the few calls the child makes before its exec are seen as calls of the
// waiting thread. Every other clone (a fork: the detached starts; a thread)
// goes on to the sanitizer, which books it as it should.

#include "Tests/TsanProcessStart.h"

#include <dlfcn.h>
#include <sys/types.h>

#include <cstdarg>

namespace {

using TClone = int (*)(int (*)(void*), void*, int, void*, ...);

TClone CloneOf(void* library) { return reinterpret_cast<TClone>(dlsym(library, "clone")); }

} // namespace

extern "C" __attribute__((visibility("default"))) int clone(int (*fn)(void*), void* stack, int flags, void* arg,
                                                            ...) noexcept
{
    // Only the arguments the flags ask for were passed.
    const int optional = TsanProcessStart::OptionalArgumentCount(flags);
    pid_t* parentTid = nullptr;
    void* tls = nullptr;
    pid_t* childTid = nullptr;
    va_list rest;
    va_start(rest, arg);
    if (optional >= 1)
        parentTid = va_arg(rest, pid_t*);
    if (optional >= 2)
        tls = va_arg(rest, void*);
    if (optional >= 3)
        childTid = va_arg(rest, pid_t*);
    va_end(rest);
    static const TClone sanitizer = CloneOf(RTLD_NEXT);
    static const TClone library = CloneOf(dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD));
    return (TsanProcessStart::StartsAProgram(flags) ? library : sanitizer)(fn, stack, flags, arg, parentTid, tls,
                                                                           childTid);
}
