// What a whole game's frame costs: every game id of the build started as the
// menu starts it (random seed 1, one frame interval per frame, no input, as
// a headless `kelmor --game ID --seed 1 --fixed-step` run plays it) and 300
// frames drawn, each a whole frame of the director (update, draw, swap).
// The reference is the empty scene's frame, drawn in the same case just
// before and just after the game (the mean of the two), so that both see the
// same machine load.
//
// Time is the process's CPU time, the software rasteriser's threads
// included, and the last frame is waited for before the clock stops: a
// frame counts whole, wherever it was drawn. Counters, per drawn frame:
//   cpu_ms          the game's frame
//   empty_cpu_ms    the empty scene's frame
//   over_empty      their ratio (also in the table at the end)
//   wall_ms         the game's frame on the wall clock
// The rasteriser runs LP_NUM_THREADS threads: 2 unless the environment
// says otherwise, as a machine without a display draws the app.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/base/GameRegistry.h"
#include "audio/SimpleAudioEngine.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "bench/RatioTable.h"
#include "support/AppSession.h"
#include "support/GameHarness.h"
#include "support/HeadlessGL.h"

using namespace basalt;

namespace {

// Before any other start-up code reads it (the test support would set 0).
__attribute__((constructor(101))) void rasteriserThreads()
{
    setenv("LP_NUM_THREADS", "2", 0);
}

// The sound devices the games opened are closed at exit, as the app closes
// them, before the sound library looks for open ones.
struct SoundEnd
{
    ~SoundEnd() { BasaltAudio::SimpleAudioEngine::end(); }
} g_soundEnd;

const int kGameFrames = 300;
const int kEmptyFrames = 300;
const double kFrameTime = 1.0 / 60;

double processCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One whole frame: the clock moves one interval, the director updates,
// draws and swaps.
void drawnFrame()
{
    kelmor_test::AppSession::start(test::HeadlessGL::instance()).clock.advance(kFrameTime);
    CCDirector::sharedDirector()->mainLoop();
}

// CPU seconds per frame of the scene that runs now, over `frames` frames
// after a few not counted; the last frame is drawn whole before the clock
// stops.
double cpuPerFrame(int frames)
{
    for (int i = 0; i < 5; ++i) drawnFrame();
    glFinish();
    const double start = processCpuSeconds();
    for (int i = 0; i < frames; ++i) drawnFrame();
    glFinish();
    return (processCpuSeconds() - start) / frames;
}

void BM_GameFrame(benchmark::State& state, int gameId)
{
    kelmor_test::GameHarness harness(1);
    // The empty scene under the game's design resolution.
    harness.useDesignOf(gameId);
    const double emptyBefore = cpuPerFrame(kEmptyFrames);
    if (!harness.start(gameId)) {
        state.SkipWithError("the game did not start");
        return;
    }
    glFinish();
    double cpu = 0;
    std::chrono::steady_clock::duration wall{};
    for (auto _ : state) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        drawnFrame();
        cpu += processCpuSeconds() - cpuStart;
        wall += std::chrono::steady_clock::now() - wallStart;
    }
    // The frames still being drawn belong to the game's time.
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    glFinish();
    cpu += processCpuSeconds() - cpuStart;
    wall += std::chrono::steady_clock::now() - wallStart;
    harness.leave();
    harness.useDesignOf(gameId);
    const double emptyAfter = cpuPerFrame(kEmptyFrames);

    const double frames = static_cast<double>(state.iterations());
    const double gameCpu = cpu / frames;
    const double emptyCpu = (emptyBefore + emptyAfter) / 2;
    const double ratio = emptyCpu > 0 ? gameCpu / emptyCpu : 0;
    state.counters["cpu_ms"] = gameCpu * 1e3;
    state.counters["empty_cpu_ms"] = emptyCpu * 1e3;
    state.counters["over_empty"] = ratio;
    state.counters["wall_ms"] = std::chrono::duration<double>(wall).count() * 1e3 / frames;
    bench::RatioTable::shared().add("game " + std::to_string(gameId), "over_empty", ratio,
                                    static_cast<long>(state.iterations()));
}

// One case per id the build has, in id order.
const bool g_registered = [] {
    registerBuiltGames();
    for (int id = 1; id < kGameIdCount; ++id) {
        if (!isGameBuilt(id)) continue;
        benchmark::RegisterBenchmark(("BM_GameFrame/" + std::to_string(id)).c_str(), BM_GameFrame, id)
            ->Iterations(kGameFrames)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();
    }
    return true;
}();

}  // namespace
