// Cost of running actions, reported per running action per frame: 10,000
// coloured nodes, each repeating a sequence of a move, a rotation and a
// fade; and the share of a frame (action pass plus scene visit) that the
// actions take, against the same scene standing still, measured side by
// side in one run.

#include <benchmark/benchmark.h>

#include "PerUnit.h"

#include <chrono>

#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCActionManager.h"
#include "basalt/actions/CCFadeTo.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/actions/CCRotateTo.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/nodes/CCNode.h"

using namespace basalt;

namespace {

const float kFrame = 1.0f / 60;

// A running root with `count` coloured children on their own manager; with
// actions, each child repeats move, rotate, fade (one second each, so every
// part of the sequence is exercised, restarts included).
struct Scene
{
    CCActionManager* manager;
    CCNode* root;

    Scene(int count, bool withActions)
        : manager(new CCActionManager())
        , root(new CCNode())
    {
        CCPoolManager::sharedPoolManager()->push();
        root->init();
        root->setActionManager(manager);
        root->onEnter();
        for (int i = 0; i < count; ++i) {
            CCNodeRGBA* node = CCNodeRGBA::create();
            node->setActionManager(manager);
            node->setPosition(static_cast<float>(i % 640), static_cast<float>((i * 7) % 960));
            root->addChild(node);
            if (withActions) {
                node->runAction(CCRepeatForever::create(
                    CCSequence::create(CCMoveBy::create(1, CCPoint(30, 10)), CCRotateBy::create(1, 90),
                                       CCFadeTo::create(1, static_cast<GLubyte>(i % 256)), nullptr)));
            }
        }
        CCPoolManager::sharedPoolManager()->pop();
        // Warm up: every node past its first tick, into the sequence.
        for (int i = 0; i < 30; ++i) {
            frame();
        }
    }
    ~Scene()
    {
        root->onExit();
        root->cleanup();
        root->release();
        manager->release();
    }
    void step() { manager->update(kFrame); }
    void visit()
    {
        kmGLPushMatrix();
        root->visit();
        kmGLPopMatrix();
    }
    void frame()
    {
        step();
        visit();
    }
};

// The action pass alone.
void BM_ActionPassPerRunningAction(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    {
        Scene scene(count, true);
        // A plain counter in nanoseconds: an inverted rate would be shown
        // as seconds.
        basalt::bench::runPerUnit(state, "action_per_frame", count, basalt::bench::TimeUnit::kNanoseconds,
                                  [&] { scene.step(); });
    }
}
BENCHMARK(BM_ActionPassPerRunningAction)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame of the animated scene and one of the same scene standing still,
// each iteration; the counters give both frame times, their ratio and the
// actions' share of the animated frame.
void BM_FrameShareOfActions(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const int count = static_cast<int>(state.range(0));
    {
        Scene animated(count, true);
        Scene still(count, false);
        double actionsNs = 0, animatedNs = 0, stillNs = 0;
        for (auto _ : state) {
            Clock::time_point t0 = Clock::now();
            animated.step();
            Clock::time_point t1 = Clock::now();
            animated.visit();
            Clock::time_point t2 = Clock::now();
            still.frame();
            Clock::time_point t3 = Clock::now();
            actionsNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
            animatedNs += std::chrono::duration<double, std::nano>(t2 - t0).count();
            stillNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        }
        double n = static_cast<double>(state.iterations());
        state.counters["frame_with_actions_us"] = animatedNs / n / 1e3;
        state.counters["frame_without_actions_us"] = stillNs / n / 1e3;
        state.counters["with_to_without_ratio"] = animatedNs / stillNs;
        state.counters["actions_share_of_frame"] = actionsNs / animatedNs;
        state.counters["ns_per_action_per_frame"] = actionsNs / n / count;
    }
}
BENCHMARK(BM_FrameShareOfActions)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
