// Cost of playing a short effect whose buffer is already loaded, per play,
// through the platform audio engine (buffer lookup, source choice, the
// source's settings and the start), against the bare alSourcePlay call it
// ends in, measured in the same run. Runs on OpenAL's null output
// (ALSOFT_DRIVERS=null unless set).

#include <benchmark/benchmark.h>

#include <AL/al.h>

#include <chrono>
#include <string>

#include "audio/base/CDConfig.h"
#include "audio/effects/CDSoundEngine.h"
#include "audio/engine/SimpleAudioEngine.h"
#include "support/TestFiles.h"

using namespace basalt;

namespace {

const std::string& effectPath()
{
    static const std::string path = std::string(getenv("KELMOR_RESOURCES") ? getenv("KELMOR_RESOURCES")
                                                                           : basalt::test::sourceResources()) +
                                    "/tap_1.mp3";
    return path;
}

// Nanoseconds per bare alSourcePlay on a source with the effect attached,
// after a warm-up.
double rawPlayNanoseconds(ALuint source, int calls)
{
    for (int i = 0; i < 1000; ++i) alSourcePlay(source);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) alSourcePlay(source);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / calls;
}

void BM_PlayEffectCached(benchmark::State& state)
{
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    if (!engine->soundEngine()->functioning()) {
        state.SkipWithError("no OpenAL output");
        return;
    }
    // Loaded once; every play below finds it cached.
    const ALuint first = engine->playEffect(effectPath(), false);
    if (first == kCDSoundRefused || first == kCDSoundNoSource) {
        state.SkipWithError("the effect does not play");
        return;
    }
    for (int i = 0; i < 1000; ++i) engine->playEffect(effectPath(), false);

    const double rawBefore = rawPlayNanoseconds(first, 20000);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine->playEffect(effectPath(), false));
    }
    const auto end = std::chrono::steady_clock::now();
    const double rawAfter = rawPlayNanoseconds(first, 20000);
    engine->stopAllEffects();

    const double raw = (rawBefore + rawAfter) / 2;
    const double play = std::chrono::duration<double, std::nano>(end - start).count() / (double)state.iterations();
    state.counters["play_ns"] = play;
    state.counters["raw_alSourcePlay_ns"] = raw;
    state.counters["ratio_to_raw_play"] = play / raw;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayEffectCached)->Unit(benchmark::kNanosecond);

void BM_RawAlSourcePlay(benchmark::State& state)
{
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    const ALuint source = engine->playEffect(effectPath(), false);
    if (source == kCDSoundRefused || source == kCDSoundNoSource) {
        state.SkipWithError("the effect does not play");
        return;
    }
    for (int i = 0; i < 1000; ++i) alSourcePlay(source);
    for (auto _ : state) alSourcePlay(source);
    engine->stopAllEffects();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawAlSourcePlay)->Unit(benchmark::kNanosecond);

}  // namespace
