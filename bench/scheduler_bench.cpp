// Cost of one scheduler tick in ns per scheduled target, for update entries
// and for timers that fire on every tick or merely wait.

#include <benchmark/benchmark.h>

#include <vector>

#include "basalt/scheduler/CCScheduler.h"

#include "PerUnit.h"

using namespace basalt;

namespace {

class Target : public CCObject
{
public:
    void update(float dt) override { m_fTotal += dt; }
    void tick(float elapsed) { m_fTotal += elapsed; }
    float m_fTotal = 0;
};

enum Kind {
    kUpdateEntries,
    kFiringTimers,
    kWaitingTimers
};

void tickPerTarget(benchmark::State& state, Kind kind)
{
    const int count = static_cast<int>(state.range(0));
    CCScheduler* scheduler = new CCScheduler();
    std::vector<Target*> targets;
    for (int i = 0; i < count; ++i) {
        Target* t = new Target();
        switch (kind) {
        case kUpdateEntries:
            // A spread of priorities, most of them 0 as in a real scene.
            scheduler->scheduleUpdateForTarget(t, i % 10 == 0 ? (i % 20) - 10 : 0, false);
            break;
        case kFiringTimers: scheduler->scheduleSelector(schedule_selector(Target::tick), t, 0, false); break;
        case kWaitingTimers: scheduler->scheduleSelector(schedule_selector(Target::tick), t, 1e9f, false); break;
        }
        targets.push_back(t);
    }
    // Every timer's first tick only starts its clock; the second is the
    // first to walk warm lists.
    scheduler->update(1.0f / 60);
    scheduler->update(1.0f / 60);

    bench::runPerUnit(state, "target", count, bench::TimeUnit::kNanoseconds, [&] { scheduler->update(1.0f / 60); });

    scheduler->release();
    float sink = 0;
    for (Target* t : targets) {
        sink += t->m_fTotal;
        t->release();
    }
    benchmark::DoNotOptimize(sink);
}

void BM_TickUpdateEntries(benchmark::State& state)
{
    tickPerTarget(state, kUpdateEntries);
}
void BM_TickFiringTimers(benchmark::State& state)
{
    tickPerTarget(state, kFiringTimers);
}
void BM_TickWaitingTimers(benchmark::State& state)
{
    tickPerTarget(state, kWaitingTimers);
}

}  // namespace

BENCHMARK(BM_TickUpdateEntries)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TickFiringTimers)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TickWaitingTimers)->Arg(1000)->Arg(10000);
