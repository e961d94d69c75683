/*
 * Exercises how CCActionManager steps, pauses, refuses and frees actions, above all when an action
 * changes the manager's set in the middle of update(). A StepAction writes its steps, its stop and
 * its destruction into the fixture's log, and its hooks let a test call back into the manager from
 * inside step() or stop(). Comparing the log then checks order and lifetime together. A new action
 * has a reference in the autorelease pool, so tests that pop the pool before stepping leave the
 * manager as the owner, and a free that came too early would show inside the step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "basalt/actions/CCAction.h"
#include "basalt/actions/CCActionManager.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/nodes/CCNode.h"

using namespace basalt;

namespace {

// Steps a fixed number of times, writing each step into a log.
class StepAction : public CCAction
{
public:
    // The pool owns the returned action until the next pop; a test that uses the pointer later
    // relies on the manager's reference or its own. The log is borrowed and must outlive the
    // action, because the destructor still writes to it.
    static StepAction* make(const std::string& name, int steps, std::vector<std::string>* log)
    {
        StepAction* a = new StepAction();
        a->name = name;
        a->limit = steps;
        a->log = log;
        a->autorelease();
        return a;
    }
    ~StepAction() override
    {
        if (log) log->push_back(name + ":freed");
    }
    // The two entries bracket the hook, so whatever onStep frees is logged between them. The
    // second entry reads name and log after the hook, which works only if the action survives its
    // own removal.
    void step(float) override
    {
        // Counted before the hook runs: with a limit of 1, isDone() is already true inside onStep.
        ++done;
        log->push_back(name + ":step");
        if (onStep) onStep();
        log->push_back(name + ":stepped");
    }
    bool isDone() override { return done >= limit; }
    // The hook runs before the base stop(), so this object is still in use after the hook may have
    // removed it from the manager.
    void stop() override
    {
        log->push_back(name + ":stop");
        if (onStop) onStop();
        CCAction::stop();
    }

    std::string name;
    int limit = 1, done = 0;
    std::vector<std::string>* log = nullptr;
    std::function<void()> onStep;
    std::function<void()> onStop;
};

class ActionManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = new CCActionManager();
        node = new CCNode();
        node->init();
    }
    // The manager goes first, giving up the actions it still holds, and the pool is popped last.
    // The log is a member, so it is still there for the entries those destructors write.
    void TearDown() override
    {
        manager->release();
        node->release();
        CCPoolManager::sharedPoolManager()->pop();
    }
    // One frame of the manager, then the frame's pool drain.
    void tick()
    {
        manager->update(1.0f / 60);
        CCPoolManager::sharedPoolManager()->pop();
    }
    CCActionManager* manager = nullptr;
    CCNode* node = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ActionManagerTest, ActionsStepInOrderAndFinishedOnesStopAndGo)
{
    manager->addAction(StepAction::make("a", 2, &log), node, false);
    manager->addAction(StepAction::make("b", 1, &log), node, false);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 2u);
    // Taken while the manager already holds the node for its two actions. The final count of held
    // - 1 shows one reference per target, not one per action.
    unsigned int held = node->retainCount();
    tick();
    // b finishes on its first step, but its pool reference keeps it until tick() pops, so b:freed
    // comes last. On the next tick no pool reference is left for a.
    EXPECT_EQ(log, (Log{"a:step", "a:stepped", "b:step", "b:stepped", "b:stop", "b:freed"}));
    log.clear();
    tick();
    EXPECT_EQ(log, (Log{"a:step", "a:stepped", "a:stop", "a:freed"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    // The manager let go of the node with its last action.
    EXPECT_EQ(node->retainCount(), held - 1);
}

TEST_F(ActionManagerTest, PausedTargetsWaitAndKeepTheirProgress)
{
    // Three steps are allowed but only two are taken, so the action never finishes and the manager
    // keeps the pointer valid for reading done.
    StepAction* a = StepAction::make("a", 3, &log);
    manager->addAction(a, node, true);
    tick();
    EXPECT_TRUE(log.empty());
    manager->resumeTarget(node);
    tick();
    manager->pauseTarget(node);
    tick();
    EXPECT_EQ(a->done, 1);
    manager->resumeTarget(node);
    tick();
    EXPECT_EQ(a->done, 2);
    // An existing target keeps its paused state when more actions come.
    manager->pauseTarget(node);
    // The paused argument is false here, yet the target stays paused: neither a nor b may log a
    // step.
    manager->addAction(StepAction::make("b", 1, &log), node, false);
    log.clear();
    tick();
    EXPECT_TRUE(log.empty());
}

TEST_F(ActionManagerTest, AnActionRemovingItselfLivesUntilItsStepReturns)
{
    StepAction* a = StepAction::make("a", 5, &log);
    a->onStep = [&] { manager->removeAction(a); };
    manager->addAction(a, node, false);
    manager->addAction(StepAction::make("b", 5, &log), node, false);
    // Drops the pool's references, so only the manager keeps a alive while it removes itself.
    // Without this pop, a:freed would be logged at the end of the frame and prove nothing about
    // the step.
    CCPoolManager::sharedPoolManager()->pop();
    tick();
    // Freed right after its own step; the next action is not skipped.
    EXPECT_EQ(log, (Log{"a:step", "a:stepped", "a:freed", "b:step", "b:stepped"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
}

TEST_F(ActionManagerTest, RemovingEveryActionOfTheTargetDuringAStep)
{
    StepAction* a = StepAction::make("a", 5, &log);
    a->onStep = [&] { manager->removeAllActionsFromTarget(node); };
    manager->addAction(a, node, false);
    manager->addAction(StepAction::make("b", 5, &log), node, false);
    CCPoolManager::sharedPoolManager()->pop();
    tick();
    // b is freed at once, inside a's step, while a lasts until its step has returned. There is no
    // stop entry, since removal does not call stop().
    EXPECT_EQ(log, (Log{"a:step", "b:freed", "a:stepped", "a:freed"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionManagerTest, AnActionAddedDuringAStepIsSteppedInTheSamePass)
{
    // With a limit of 1, a finishes in the very step that adds late, so its target must survive
    // losing a and go on to the new action.
    StepAction* a = StepAction::make("a", 1, &log);
    a->onStep = [&] { manager->addAction(StepAction::make("late", 1, &log), node, false); };
    manager->addAction(a, node, false);
    tick();
    // Both go with the frame's pool, which drains last to first.
    EXPECT_EQ(
        log, (Log{"a:step", "a:stepped", "a:stop", "late:step", "late:stepped", "late:stop", "late:freed", "a:freed"}));
}

TEST_F(ActionManagerTest, TagsFindAndRemoveTheFirstMatchOnly)
{
    StepAction* first = StepAction::make("first", 9, &log);
    StepAction* second = StepAction::make("second", 9, &log);
    first->setTag(7);
    second->setTag(7);
    manager->addAction(first, node, false);
    manager->addAction(second, node, false);
    // Both actions carry tag 7, so the lookup must follow the order of adding; after one removal
    // the same tag finds second.
    EXPECT_EQ(manager->getActionByTag(7, node), first);
    EXPECT_EQ(manager->getActionByTag(8, node), nullptr);
    manager->removeActionByTag(7, node);
    EXPECT_EQ(manager->getActionByTag(7, node), second);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    // Unknown targets and NULL are ignored.
    CCNode* other = new CCNode();
    EXPECT_EQ(manager->getActionByTag(7, other), nullptr);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(other), 0u);
    manager->removeAllActionsFromTarget(other);
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeAction(nullptr);
    other->release();
}

TEST_F(ActionManagerTest, AnActionAlreadyRunningOrMissingIsRefused)
{
    StepAction* a = StepAction::make("a", 9, &log);
    manager->addAction(a, node, false);
    CCNode* other = new CCNode();
    // Once on its node, once elsewhere: both refused, so it steps once.
    manager->addAction(a, node, false);
    manager->addAction(a, other, false);
    manager->addAction(nullptr, node, false);
    manager->addAction(StepAction::make("b", 9, &log), nullptr, false);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(other), 0u);
    tick();
    // The tick also popped the pool, so the manager now holds the last reference to a. The
    // retain() below keeps the action alive between its removal from one node and its adding to
    // another.
    EXPECT_EQ(a->done, 1);
    // Finished and removed, it may run again.
    a->retain();
    manager->removeAction(a);
    manager->addAction(a, other, false);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(other), 1u);
    manager->removeAllActionsFromTarget(other);
    a->release();
    other->release();
}

TEST_F(ActionManagerTest, DeletingTheManagerFreesActionsWithoutStoppingThem)
{
    manager->addAction(StepAction::make("a", 9, &log), node, false);
    CCPoolManager::sharedPoolManager()->pop();
    manager->release();
    // TearDown() releases the manager, so the test has to leave a valid one in its place.
    manager = new CCActionManager();
    EXPECT_EQ(log, (Log{"a:freed"}));
}

TEST_F(ActionManagerTest, AFinishedActionWhoseStopRemovesActionsIsStillFreed)
{
    // stop() runs while the action is the one being stepped; whatever it
    // removes, the finished action must still go (the sanitizer reports a
    // leak otherwise).
    struct Case
    {
        const char* what;
        // Called from within stop() with the manager, the finishing action and its target.
        std::function<void(CCActionManager*, CCAction*, CCNode*)> onStop;
    } cases[] = {
        {"itself", [](CCActionManager* m, CCAction* a, CCNode*) { m->removeAction(a); }},
        {"all of its target", [](CCActionManager* m, CCAction*, CCNode* n) { m->removeAllActionsFromTarget(n); }},
    };
    for (const Case& c : cases) {
        log.clear();
        StepAction* a = StepAction::make("a", 1, &log);
        // The action pointer is captured by value; the case and the fixture are reached by
        // reference, which holds because the hook fires during this pass of the loop.
        a->onStop = [&, a] { c.onStop(manager, a, node); };
        manager->addAction(a, node, false);
        manager->addAction(StepAction::make("b", 9, &log), node, false);
        CCPoolManager::sharedPoolManager()->pop();
        tick();
        // Only the presence of the entry is checked, because the rest of the log differs by case:
        // the second one frees b as well.
        EXPECT_NE(std::find(log.begin(), log.end(), "a:freed"), log.end()) << c.what;
        // In the first case b is still running with eight steps left and must not carry over into
        // the next case.
        manager->removeAllActionsFromTarget(node);
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u) << c.what;
    }
}

TEST_F(ActionManagerTest, StepsThatChangeOtherActionsNeitherSkipNorRepeatAny)
{
    // Targets t0, t1, t2 with actions added in that order; the action "t0.b"
    // (the second of t0) does something during its step.
    struct Case
    {
        const char* what;
        // Receives the manager, the log for any new action, and the array of four nodes, of which
        // the last starts without actions.
        std::function<void(CCActionManager*, Log*, CCNode**)> during;
        // The names of the actions stepped in one update, in order. When t0.a is removed during
        // t0.b's step, for example, t0.c must still follow; a walk by an uncorrected index would
        // pass over it.
        Log expected;
    } cases[] = {
        {"removes the action before it",
         [](CCActionManager* m, Log*, CCNode** n) { m->removeActionByTag(1, n[0]); },
         {"t0.a", "t0.b", "t0.c", "t1.a", "t2.a"}},
        {"removes the action after it",
         [](CCActionManager* m, Log*, CCNode** n) { m->removeActionByTag(3, n[0]); },
         {"t0.a", "t0.b", "t1.a", "t2.a"}},
        {"removes every action of a later target",
         [](CCActionManager* m, Log*, CCNode** n) { m->removeAllActionsFromTarget(n[1]); },
         {"t0.a", "t0.b", "t0.c", "t2.a"}},
        {"removes every action of its own target",
         [](CCActionManager* m, Log*, CCNode** n) { m->removeAllActionsFromTarget(n[0]); },
         {"t0.a", "t0.b", "t1.a", "t2.a"}},
        {"adds an action to a target that had none",
         [](CCActionManager* m, Log* l, CCNode** n) { m->addAction(StepAction::make("t3.a", 9, l), n[3], false); },
         {"t0.a", "t0.b", "t0.c", "t1.a", "t2.a", "t3.a"}},
        {"adds an action to its own target",
         [](CCActionManager* m, Log* l, CCNode** n) { m->addAction(StepAction::make("t0.d", 9, l), n[0], false); },
         {"t0.a", "t0.b", "t0.c", "t0.d", "t1.a", "t2.a"}},
    };
    for (const Case& c : cases) {
        CCNode* nodes[4];
        for (CCNode*& n : nodes) {
            n = new CCNode();
            n->init();
        }
        log.clear();
        const char* names[] = {"t0.a", "t0.b", "t0.c"};
        for (int i = 0; i < 3; ++i) {
            StepAction* a = StepAction::make(names[i], 9, &log);
            // Tags run from 1 to 3, so the hook of t0.b reaches its neighbours t0.a and t0.c as
            // tags 1 and 3.
            a->setTag(i + 1);
            if (i == 1) a->onStep = [&, nodes_ = &nodes[0]] { c.during(manager, &log, nodes_); };
            manager->addAction(a, nodes[0], false);
        }
        manager->addAction(StepAction::make("t1.a", 9, &log), nodes[1], false);
        manager->addAction(StepAction::make("t2.a", 9, &log), nodes[2], false);
        CCPoolManager::sharedPoolManager()->pop();
        // Calls update() directly, without a pool pop. With a limit of 9 no action finishes here,
        // so every change to the set comes from the hook.
        manager->update(1.0f / 60);
        Log stepped;
        for (const std::string& e : log) {
            // Keeps the entries ending in ":step" and cuts those five characters: "t0.a:step"
            // becomes "t0.a", while ":stepped" and ":freed" entries are dropped.
            if (e.size() > 5 && e.compare(e.size() - 5, 5, ":step") == 0) stepped.push_back(e.substr(0, e.size() - 5));
        }
        EXPECT_EQ(stepped, c.expected) << c.what;
        for (CCNode* n : nodes) {
            // The actions must go before the loop body ends, since the hook refers to the local
            // nodes array.
            manager->removeAllActionsFromTarget(n);
            EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 0u) << c.what;
            n->release();
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
}

TEST_F(ActionManagerTest, AddingWithoutAnActionOrTargetIsRefused)
{
    // Neither call takes a reference to a, so the pool's is the only one and the tick frees it.
    StepAction* a = StepAction::make("a", 2, &log);
    ::testing::internal::CaptureStderr();
    manager->addAction(nullptr, node, false);
    manager->addAction(a, nullptr, false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Basalt: CCActionManager::addAction refused: the action is NULL\n"
              "Basalt: CCActionManager::addAction refused: the target is NULL\n");
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    tick();
    EXPECT_EQ(log, Log{"a:freed"}) << "never stepped, and released with the frame's pool";
}
}  // namespace
