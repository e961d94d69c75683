// Functions handed to the main thread through the scheduler, and calls the
// scheduler refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SchedulerFixture.h"

using namespace basalt;
using namespace schedtest;

TEST_F(SchedulerTest, HandedOverFunctionsRunAtTheStartOfTheNextTickInOrder)
{
    Probe* p = probe("p");
    sched->scheduleUpdateForTarget(p, kCCPrioritySystem, false);
    sched->performFunctionInMainThread([this] { log.add("first", 0); });
    sched->performFunctionInMainThread([this] { log.add("second", 0); });
    EXPECT_TRUE(log.calls.empty()) << "nothing runs before the tick";

    run(1, 0.1f);
    EXPECT_EQ(std::vector<std::string>({"first", "second", "p.update"}), log.namesInTick(0));

    // Each function runs once.
    run(1, 0.1f);
    EXPECT_EQ(std::vector<std::string>({"p.update"}), log.namesInTick(1));
    sched->unscheduleAll();
}

TEST_F(SchedulerTest, AFunctionQueuedByAHandedOverOneRunsAtTheFollowingTick)
{
    sched->performFunctionInMainThread([this] {
        log.add("outer", 0);
        sched->performFunctionInMainThread([this] { log.add("inner", 0); });
    });
    run(2, 0.1f);
    EXPECT_EQ(std::vector<std::string>({"outer"}), log.namesInTick(0));
    EXPECT_EQ(std::vector<std::string>({"inner"}), log.namesInTick(1));
}

TEST_F(SchedulerTest, AnEmptyFunctionIsRefused)
{
    ::testing::internal::CaptureStderr();
    sched->performFunctionInMainThread(std::function<void()>());
    EXPECT_EQ("Basalt: CCScheduler::performFunctionInMainThread refused: the function is empty\n",
              ::testing::internal::GetCapturedStderr());
    run(1, 0.1f);  // and nothing breaks at the tick
}

TEST_F(SchedulerTest, FunctionsStillQueuedWhenTheSchedulerGoesAreDroppedUnrun)
{
    auto witness = std::make_shared<int>(0);
    sched->performFunctionInMainThread([witness] { ++*witness; });
    EXPECT_EQ(2, witness.use_count());
    sched->release();
    sched = nullptr;
    EXPECT_EQ(1, witness.use_count()) << "the queued copy is destroyed";
    EXPECT_EQ(0, *witness);
}

TEST_F(SchedulerTest, WorkerThreadsHandOverWhileTheMainThreadTicks)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    const int perWorker = 2000;
    std::atomic<int> ran{0};
    std::atomic<int> offMain{0};
    std::atomic<bool> go{false};
    // Each worker's functions must arrive in its own order.
    std::vector<int> seen[2];

    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w) {
        workers.emplace_back([&, w] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < perWorker; ++i) {
                sched->performFunctionInMainThread([&, w, i] {
                    if (std::this_thread::get_id() != mainThread) {
                        ++offMain;
                    }
                    seen[w].push_back(i);
                    ++ran;
                });
            }
        });
    }
    go = true;
    // The main thread ticks while the workers queue, until every function
    // has run: the workers always finish, so the loop ends.
    while (ran.load() < 2 * perWorker) {
        sched->update(1.0f / 60);
    }
    for (std::thread& t : workers) {
        t.join();
    }
    sched->update(1.0f / 60);

    EXPECT_EQ(2 * perWorker, ran.load());
    EXPECT_EQ(0, offMain.load());
    for (const std::vector<int>& s : seen) {
        ASSERT_EQ(static_cast<size_t>(perWorker), s.size());
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    }
}

// A loop with nothing to do waits for the next hand-off: the wait ends when
// another thread queues a function (or at once when one is queued), and
// runs out with false when none comes.
TEST_F(SchedulerTest, WaitingForAHandOffEndsWhenOneIsQueued)
{
    EXPECT_FALSE(sched->waitForFunctionsInMainThread(0));
    EXPECT_FALSE(sched->waitForFunctionsInMainThread(1));

    std::atomic<bool> waiting{false};
    std::thread worker([&] {
        while (!waiting.load()) {
            std::this_thread::yield();
        }
        sched->performFunctionInMainThread([this] { log.add("handed", 0); });
    });
    waiting = true;
    // Far beyond what the worker needs: a wait that missed the hand-off
    // would run out and answer false.
    EXPECT_TRUE(sched->waitForFunctionsInMainThread(30000));
    worker.join();
    EXPECT_TRUE(sched->waitForFunctionsInMainThread(0)) << "still queued: the wait runs nothing";
    EXPECT_TRUE(log.calls.empty());

    run(1, 0.1f);
    EXPECT_EQ(std::vector<std::string>({"handed"}), log.namesInTick(0));
    EXPECT_FALSE(sched->waitForFunctionsInMainThread(0)) << "the tick took the queue";
}

TEST_F(SchedulerTest, SchedulingWithoutATargetOrSelectorIsRefused)
{
    Probe* p = probe("p");
    struct Case
    {
        std::function<void()> call;
        const char* line;
    };
    const Case cases[] = {
        {[&] { sched->scheduleSelector(tickSel(), nullptr, 0, false); },
         "Basalt: CCScheduler::scheduleSelector refused: the target is NULL\n"},
        {[&] { sched->scheduleSelector(nullptr, p, 0, kCCRepeatForever, 0, false); },
         "Basalt: CCScheduler::scheduleSelector refused: the selector is NULL\n"},
        {[&] { sched->scheduleUpdateForTarget(nullptr, 0, false); },
         "Basalt: CCScheduler::scheduleUpdateForTarget refused: the target is NULL\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        c.call();
        EXPECT_EQ(c.line, ::testing::internal::GetCapturedStderr());
    }
    run(2, 0.1f);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(1u, p->refs());
}
