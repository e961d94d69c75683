#pragma once
// Shared by the benchmarks that compare with a reference timed in the same
// run: the GL set-up of a drawing benchmark and a per-call timer for the
// reference.

#include <time.h>

#include <chrono>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "support/GLTestSetup.h"

namespace basalt {
namespace bench {

typedef std::chrono::steady_clock Clock;

// The calling thread's CPU seconds: on a loaded machine the clock on the
// wall counts the time other programs ran too.
inline double threadCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

// The headless context with a 2D projection, the director, and a pool that
// takes what the benchmark autoreleases; once per program.
inline void setUpDrawing()
{
    static bool done = false;
    if (done) return;
    done = true;
    test::prepare2DProjection();
    CCDirector::sharedDirector();
    CCPoolManager::sharedPoolManager()->push();
}

// Seconds per call of fn, over enough calls to take about 50 ms (after a
// warm-up of a few calls).
template <typename Fn> double secondsPerCall(Fn fn)
{
    for (int i = 0; i < 5; ++i) fn(i);
    long calls = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
        fn((int)calls);
        ++calls;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < 0.05);
    return elapsed / (double)calls;
}

}  // namespace bench
}  // namespace basalt
