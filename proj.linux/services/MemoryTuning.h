#pragma once
// How the C library's allocator treats freed memory in this process. Called
// first thing in main, before any allocation worth keeping is made; the
// sprite benchmark calls it too, so that it measures what the app runs.
//
// Why: a frame loop frees and allocates the same large blocks every frame,
// in our code and in the GL driver (vertex stores, rasteriser scenes, the
// pixels of a screenshot). By default glibc hands such memory back to the
// kernel as soon as a free leaves more than a little unused at the top of
// the heap (trim threshold 128 KiB, rising only with blocks that were
// mmapped), and serves blocks above the mmap threshold with a fresh mapping
// each time. Either way the next frame takes the same memory again as
// zero-filled pages the kernel has to fault in one by one, and each
// unmapping costs a TLB shoot-down on every core the process runs on: on
// the software rasteriser that was a third of the main thread's time.
//
// So: the heap is trimmed only once 256 MiB lie unused at its top, it grows
// 16 MiB at a time, and blocks up to 32 MiB (the largest the setting
// allows) come from the heap, where freed ones are reused. The price is
// that memory freed after a peak stays with the process until it ends,
// which suits an app whose working set is roughly the same every frame.

#include <malloc.h>

#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELMOR_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KELMOR_SANITIZED_ALLOCATOR 1
#endif

// Returns false, after one line on stderr, when the C library refused a
// setting; the app then runs with the defaults, only slower. Under the
// address sanitizer, whose allocator takes no settings, it does nothing and
// returns false.
inline bool keepFreedMemoryForTheFrameLoop()
{
#ifdef KELMOR_SANITIZED_ALLOCATOR
    return false;
#endif
    const int kMiB = 1024 * 1024;
    bool ok = mallopt(M_TRIM_THRESHOLD, 256 * kMiB) == 1;
    ok = mallopt(M_TOP_PAD, 16 * kMiB) == 1 && ok;
    ok = mallopt(M_MMAP_THRESHOLD, 32 * kMiB) == 1 && ok;
    if (!ok) std::fprintf(stderr, "kelmor: the allocator refused a setting; freed memory goes back to the system\n");
    return ok;
}
