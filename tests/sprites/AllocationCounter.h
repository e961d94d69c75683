#pragma once
// Counts heap allocations (malloc, calloc, realloc and so operator new), for
// the tests and benchmarks that check a steady frame loop allocates nothing.
// Include it in one source file of a program only: it defines the program's
// allocation hooks.
//
// Under the address sanitizer the sanitizer's allocator hooks count; in
// other builds the C library's allocation functions are wrapped. Either way
// the blocks come from the usual allocator.
//
// An AllocationRecorder also tells whose allocations they were: the GL
// driver allocates inside GL calls on its own account, and only those made
// by this program's code (the engine, linked in) are the program's.

#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BASALT_TEST_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BASALT_TEST_SANITIZED_ALLOCATOR 1
#endif

#ifdef BASALT_TEST_SANITIZED_ALLOCATOR
#include <sanitizer/asan_interface.h>
#endif

namespace basalt {
namespace test {

// Allocations made so far by every thread.
unsigned long allocationsByAllThreads();

// Records the allocations the thread that calls start() makes until stop().
class AllocationRecorder
{
public:
    void start();
    void stop();
    // Every allocation recorded.
    unsigned long total() const { return m_total; }
    // Those whose nearest caller (past the C++ runtime) is this program's
    // own code rather than a library such as the GL driver.
    unsigned long byThisProgram() const { return m_byProgram; }

private:
    unsigned long m_total = 0;
    unsigned long m_byProgram = 0;
};

}  // namespace test
}  // namespace basalt

namespace {

const std::size_t kMaxRecorded = 1 << 16;

std::size_t g_allAllocations = 0;  // updated atomically
thread_local bool t_recording = false;
// What each recorded allocation gives to find its caller: the block under
// the sanitizer, the caller's address otherwise. Only the recording thread
// writes here.
void* g_recorded[kMaxRecorded];
std::size_t g_recordedCount = 0;

inline void countAllocation(void* what)
{
    __atomic_add_fetch(&g_allAllocations, 1, __ATOMIC_RELAXED);
    if (t_recording) {
        if (g_recordedCount < kMaxRecorded) g_recorded[g_recordedCount] = what;
        ++g_recordedCount;
    }
}

// The shared object a code address lies in; empty when unknown.
const char* moduleOf(const void* pc)
{
    Dl_info info;
    if (!dladdr(pc, &info) || !info.dli_fname) return "";
    return info.dli_fname;
}

bool isRuntime(const char* module)
{
    return std::strstr(module, "libasan") || std::strstr(module, "libstdc++") || std::strstr(module, "libc.so");
}

bool isThisProgram(const char* module)
{
    static const char* program = moduleOf(reinterpret_cast<const void*>(&moduleOf));
    return std::strcmp(module, program) == 0;
}

#ifdef BASALT_TEST_SANITIZED_ALLOCATOR

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));

void countSanitizedAllocation(const volatile void* block, std::size_t)
{
    countAllocation(const_cast<void*>(block));
}
void ignoreRelease(const volatile void*) {}

// The sanitizer takes both hooks or none.
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(countSanitizedAllocation, ignoreRelease);

// The sanitizer keeps each block's allocation stack, freed ones included
// while they wait in its quarantine.
bool allocatedByThisProgram(void* block)
{
    void* trace[32];
    int thread = 0;
    std::size_t frames = __asan_get_alloc_stack(block, trace, 32, &thread);
    for (std::size_t i = 0; i < frames; ++i) {
        const char* module = moduleOf(trace[i]);
        if (isRuntime(module)) continue;
        return isThisProgram(module);
    }
    return true;  // no stack: counted against the program
}

#else

bool allocatedByThisProgram(void* caller)
{
    // operator new calls malloc from the C++ runtime: counted against the
    // program, whoever called it.
    const char* module = moduleOf(caller);
    return isRuntime(module) || isThisProgram(module);
}

#endif

}  // namespace

#ifndef BASALT_TEST_SANITIZED_ALLOCATOR

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) noexcept
{
    countAllocation(__builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    countAllocation(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept
{
    countAllocation(__builtin_return_address(0));
    return __libc_realloc(block, size);
}
}

#endif

unsigned long basalt::test::allocationsByAllThreads()
{
    return __atomic_load_n(&g_allAllocations, __ATOMIC_RELAXED);
}

void basalt::test::AllocationRecorder::start()
{
    g_recordedCount = 0;
    t_recording = true;
}

void basalt::test::AllocationRecorder::stop()
{
    t_recording = false;
    m_total += g_recordedCount;
    std::size_t kept = g_recordedCount < kMaxRecorded ? g_recordedCount : kMaxRecorded;
    for (std::size_t i = 0; i < kept; ++i) {
        if (allocatedByThisProgram(g_recorded[i])) ++m_byProgram;
    }
    // Allocations past the record cannot be told apart: the program's.
    m_byProgram += g_recordedCount - kept;
}
