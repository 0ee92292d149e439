// The painter library's exports when their object cannot be made: the caller
// gets nil, and no exception crosses the library's C boundary. The program's
// allocation is replaced here so that one thread's allocations can be made to
// fail; every form of new and delete is replaced together, so that memory
// always goes back the way it came (the sanitizers check the pairs).
#include "Tests/Source/DLLs/Vantric/VantricLibrary.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool FailAllocations = false;

void* Allocate(std::size_t size)
{
    if (FailAllocations)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* AllocateNoThrow(std::size_t size) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

// The export behind funcName, called with this thread's allocations failing.
template <class TFunc, class TIntf> void CallWithoutMemory(const char* funcName, TIntf** result)
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    auto create = reinterpret_cast<TFunc>(TDllLoader::GetInstance().GetFuncAddr(QStringLiteral("Vantric"), funcName));
    ASSERT_NE(create, nullptr);
    FailAllocations = true;
    try {
        create(result);
    } catch (...) {
        FailAllocations = false;
        ADD_FAILURE() << funcName << " let an exception out";
        return;
    }
    FailAllocations = false;
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

TEST(VantricExportsTest, WithoutMemoryEachExportGivesNilAndRaisesNothing)
{
    IPainter* painter = reinterpret_cast<IPainter*>(1);
    CallWithoutMemory<TCreatePainterFunc>("CreatePainter", &painter);
    EXPECT_EQ(painter, nullptr);

    IBGFactory* factory = reinterpret_cast<IBGFactory*>(1);
    CallWithoutMemory<TCreateFactoryFunc>("CreateFactory", &factory);
    EXPECT_EQ(factory, nullptr);

    // With memory again, both exports work.
    EXPECT_TRUE(VantricPainter());
    EXPECT_TRUE(VantricFactory());
}
