// What a whole game's frame costs: every game id of the build started as the
// menu starts it (random seed 1, one frame interval per frame, no input, as
// a headless `kelmor --game ID --seed 1 --fixed-step` run plays it) and 300
// frames drawn, each a whole frame of the director (update, draw, swap).
// The reference is a frame that draws nothing (the clear, the director's
// drawing of a hidden scene, the swap), one after each of the game's frames
// in the same case: both see the same machine load from frame to frame.
// Measured in blocks of its own before or after the game, the reference
// moved up to five times over within one run with what the machine's other
// processes did, and the ratios with it.
//
// Time is the process's CPU time, the software rasteriser's threads
// included: every frame, the game's and the reference's, is waited for
// before its clock stops, so that each counts whole and alone. Counters,
// per drawn frame:
//   cpu_ms          the game's frame
//   empty_cpu_ms    the frame that draws nothing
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
#include "app/catalogue/BuiltGames.h"
#include "audio/facade/SimpleAudioEngine.h"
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
const double kFrameTime = 1.0 / 60;

double processCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One whole frame of the game: the clock moves one interval, the director
// updates, draws and swaps, and the driver finishes drawing it.
void drawnFrame()
{
    kelmor_test::AppSession::start(test::HeadlessGL::instance()).clock.advance(kFrameTime);
    CCDirector::sharedDirector()->mainLoop();
    glFinish();
}

// The reference: the director's drawing with the running scene hidden,
// which nothing updates (the clock stands, no scheduler tick), so that the
// game plays on as if the frame had not been drawn.
void emptyFrame()
{
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* scene = director->getRunningScene();
    scene->setVisible(false);
    director->renderScene();
    glFinish();
    scene->setVisible(true);
}

// CPU and wall seconds of one call of fn, added to the totals.
template <typename Fn> void timed(Fn fn, double& cpu, std::chrono::steady_clock::duration& wall)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    fn();
    cpu += processCpuSeconds() - cpuStart;
    wall += std::chrono::steady_clock::now() - wallStart;
}

void BM_GameFrame(benchmark::State& state, int gameId)
{
    kelmor_test::GameHarness harness(1);
    if (!harness.start(gameId)) {
        state.SkipWithError("the game did not start");
        return;
    }
    glFinish();
    double cpu = 0;
    double emptyCpu = 0;
    std::chrono::steady_clock::duration wall{};
    std::chrono::steady_clock::duration emptyWall{};
    for (auto _ : state) {
        timed(drawnFrame, cpu, wall);
        state.PauseTiming();
        timed(emptyFrame, emptyCpu, emptyWall);
        state.ResumeTiming();
    }
    harness.leave();

    const double frames = static_cast<double>(state.iterations());
    const double ratio = emptyCpu > 0 ? cpu / emptyCpu : 0;
    state.counters["cpu_ms"] = cpu * 1e3 / frames;
    state.counters["empty_cpu_ms"] = emptyCpu * 1e3 / frames;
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
