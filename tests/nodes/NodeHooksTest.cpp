#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basalt/actions/CCAction.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/director/CCDirector.h"
#include "basalt/scheduler/CCScheduler.h"
#include "basalt/components/CCComponent.h"
#include "basalt/components/CCComponentContainer.h"

using namespace basalt;

namespace {

class NodeHooksTest : public ::testing::Test
{
protected:
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }

    // One frame of the director's scheduler (the action manager included).
    void tick(float dt) { CCDirector::sharedDirector()->getScheduler()->update(dt); }
};

class RecordingComponent : public CCComponent
{
public:
    RecordingComponent(const char* name, std::vector<std::string>* log)
        : m_log(log)
    {
        setName(name);
    }
    void onEnter() override { m_log->push_back(std::string("enter ") + getName()); }
    void onExit() override { m_log->push_back(std::string("exit ") + getName()); }
    void update(float) override { m_log->push_back(std::string("update ") + getName()); }

private:
    std::vector<std::string>* m_log;
};

class CountingNode : public CCNode
{
public:
    void update(float dt) override
    {
        updates++;
        CCNode::update(dt);
    }
    void tock(float) { tocks++; }
    int updates = 0;
    int tocks = 0;
};

// Counts the frames it is stepped; never finishes by itself.
class CountingAction : public CCAction
{
public:
    void step(float) override { steps++; }
    bool isDone() override { return false; }
    int steps = 0;
};

typedef std::vector<std::string> Names;

// A script engine that records the node events ("tag:event") and handler
// removals it is asked for.
class RecordingEngine : public CCScriptEngineProtocol
{
public:
    RecordingEngine(Names* log, ccScriptType type)
        : m_log(log)
        , m_type(type)
    {
    }
    ccScriptType getScriptType() override { return m_type; }
    void removeScriptObjectByCCObject(CCObject*) override {}
    void removeScriptHandler(int handler) override { m_log->push_back("remove " + std::to_string(handler)); }
    int executeNodeEvent(CCNode* node, int event) override
    {
        m_log->push_back(std::to_string(node->getTag()) + ":" + std::to_string(event));
        return 0;
    }

private:
    Names* m_log;
    ccScriptType m_type;
};

}  // namespace

TEST_F(NodeHooksTest, ComponentsAttachDetachAndUpdateInOrder)
{
    Names log;
    CountingNode* owner = new CountingNode();
    RecordingComponent* a = new RecordingComponent("a", &log);
    RecordingComponent* b = new RecordingComponent("b", &log);
    RecordingComponent* twin = new RecordingComponent("a", &log);
    RecordingComponent* stranger = new RecordingComponent("s", &log);

    // An empty container: nothing found, nothing removed.
    EXPECT_EQ(owner->getComponent("a"), nullptr);
    EXPECT_FALSE(owner->removeComponent("a"));
    EXPECT_FALSE(owner->removeComponent(stranger));
    owner->removeAllComponents();

    EXPECT_TRUE(owner->addComponent(a));
    EXPECT_TRUE(owner->addComponent(b));
    EXPECT_FALSE(owner->addComponent(twin));  // the name is taken
    EXPECT_EQ(twin->getOwner(), nullptr);
    EXPECT_EQ(a->getOwner(), owner);
    EXPECT_EQ(owner->getComponent("b"), b);
    EXPECT_EQ(log, (Names{"enter a", "enter b"}));

    // Updated from the owner's own update, in the order added.
    log.clear();
    owner->scheduleUpdate();
    owner->onEnter();
    tick(0.1f);
    EXPECT_EQ(log, (Names{"update a", "update b"}));
    EXPECT_EQ(owner->updates, 1);

    // A component that was never added is reported as not removed.
    log.clear();
    EXPECT_FALSE(owner->removeComponent(stranger));
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(owner->removeComponent("a"));
    EXPECT_EQ(a->getOwner(), nullptr);
    EXPECT_FALSE(owner->removeComponent("a"));
    EXPECT_TRUE(owner->removeComponent(b));
    EXPECT_EQ(log, (Names{"exit a", "exit b"}));

    // Removing all of them also ends the owner's update.
    EXPECT_TRUE(owner->addComponent(a));
    owner->removeAllComponents();
    tick(0.1f);
    EXPECT_EQ(owner->updates, 1);

    owner->onExit();
    owner->release();
    a->release();
    b->release();
    twin->release();
    stranger->release();
}

// Removing all components ends the owner's own per-frame update as well,
// but only once the owner has had a component: a container that never held
// one leaves the update alone.
TEST_F(NodeHooksTest, RemovingAllComponentsEndsTheOwnersUpdate)
{
    struct Case
    {
        const char* title;
        void (*prepare)(CCNode*, CCComponent*);
        bool updatesAfter;
    } cases[] = {
        {"never held a component", [](CCNode*, CCComponent*) {}, true},
        {"emptied earlier",
         [](CCNode* owner, CCComponent* c) {
             owner->addComponent(c);
             owner->removeComponent(c);
         },
         false},
        {"holding a component", [](CCNode* owner, CCComponent* c) { owner->addComponent(c); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Names log;
        CountingNode* owner = new CountingNode();
        RecordingComponent* component = new RecordingComponent("a", &log);
        owner->onEnter();
        owner->scheduleUpdate();
        c.prepare(owner, component);
        owner->removeAllComponents();
        EXPECT_EQ(component->getOwner(), nullptr);
        tick(0.1f);
        EXPECT_EQ(owner->updates, c.updatesAfter ? 1 : 0);
        owner->onExit();
        owner->unscheduleUpdate();
        owner->release();
        component->release();
    }
}

// A node not yet running registers its update, timers and actions paused;
// entering resumes them and exiting pauses them again.
TEST_F(NodeHooksTest, SchedulingFollowsTheRunningState)
{
    CountingNode* n = new CountingNode();
    n->scheduleUpdate();
    n->schedule(schedule_selector(CountingNode::tock), 0.0f);
    tick(0.1f);
    EXPECT_EQ(n->updates, 0);
    EXPECT_EQ(n->tocks, 0);

    // The timer's first running tick only starts its clock.
    n->onEnter();
    tick(0.1f);
    tick(0.1f);
    EXPECT_EQ(n->updates, 2);
    EXPECT_EQ(n->tocks, 1);

    n->onExit();
    tick(0.1f);
    EXPECT_EQ(n->updates, 2);
    EXPECT_EQ(n->tocks, 1);

    n->onEnter();
    n->unscheduleAllSelectors();
    tick(0.1f);
    EXPECT_EQ(n->updates, 2);
    EXPECT_EQ(n->tocks, 1);
    n->onExit();
    n->release();
}

TEST_F(NodeHooksTest, ScheduleOnceFiresOnceAfterItsDelay)
{
    CountingNode* n = new CountingNode();
    n->onEnter();
    n->scheduleOnce(schedule_selector(CountingNode::tock), 2.0f);
    int calls[8];
    for (int i = 0; i < 8; i++) {
        tick(0.5f);
        calls[i] = n->tocks;
    }
    // The first tick only starts the timer's clock.
    EXPECT_EQ(calls[3], 0);  // 1.5 s counted
    EXPECT_EQ(calls[4], 1);  // 2.0 s counted
    EXPECT_EQ(calls[7], 1);  // never again
    n->onExit();
    n->cleanup();
    n->release();
}

TEST_F(NodeHooksTest, ActionsRunPausedUntilTheNodeEnters)
{
    CCNode* n = new CCNode();
    CCAction* action = CCAction::create();
    action->setTag(7);
    EXPECT_EQ(n->runAction(action), action);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    EXPECT_EQ(n->getActionByTag(7), action);

    n->onEnter();
    n->stopActionByTag(7);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    n->runAction(CCAction::create());
    n->cleanup();  // drops actions and schedules
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    n->onExit();
    n->release();
}

// An action run on a node that is not running waits, paused, for the node
// to enter; it is not stepped while the node is out of the tree, and one
// run on a running node is stepped from the next frame.
TEST_F(NodeHooksTest, ActionsAreSteppedOnlyWhileTheNodeRuns)
{
    CCNode* n = new CCNode();
    CountingAction* early = new CountingAction();
    CountingAction* late = new CountingAction();
    struct Step
    {
        const char* title;
        void (*change)(CCNode*, CCAction* early, CCAction* late);
        int earlySteps;  // after the change and one frame
        int lateSteps;
    } steps[] = {
        {"run before entering: paused", [](CCNode* node, CCAction* a, CCAction*) { node->runAction(a); }, 0, 0},
        {"entered: stepped", [](CCNode* node, CCAction*, CCAction*) { node->onEnter(); }, 1, 0},
        {"run while running: stepped at once", [](CCNode* node, CCAction*, CCAction* b) { node->runAction(b); }, 2, 1},
        {"exited: paused again", [](CCNode* node, CCAction*, CCAction*) { node->onExit(); }, 2, 1},
        {"entered again: resumed", [](CCNode* node, CCAction*, CCAction*) { node->onEnter(); }, 3, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title);
        s.change(n, early, late);
        tick(0.1f);
        EXPECT_EQ(early->steps, s.earlySteps);
        EXPECT_EQ(late->steps, s.lateSteps);
    }
    n->cleanup();
    n->onExit();
    n->release();
    early->release();
    late->release();
}

// Cascading multiplies a parent's displayed colour and opacity into its
// children's, truncating; children of a plain node are not reached.
TEST_F(NodeHooksTest, ColourAndOpacityCascade)
{
    struct Case
    {
        const char* title;
        bool parentCascade;
        bool childCascade;
        GLubyte parentOpacity;
        GLubyte childOpacity;
        ccColor3B parentColor;
        ccColor3B childColor;
        GLubyte expectedOpacity;
        ccColor3B expectedColor;
    } cases[] = {
        {"half parent over full child", true, true, 128, 255, ccc3(128, 128, 128), ccc3(255, 128, 0), 128,
         ccc3(128, 64, 0)},
        {"half over half truncates", true, true, 128, 128, ccWHITE, ccc3(200, 100, 1), 64, ccc3(200, 100, 1)},
        {"parent without cascade leaves the child", false, true, 0, 200, ccBLACK, ccc3(9, 9, 9), 200, ccc3(9, 9, 9)},
        {"child's flag does not matter to the parent's push", true, false, 100, 255, ccc3(255, 0, 255),
         ccc3(255, 255, 255), 100, ccc3(255, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CCNodeRGBA* parent = CCNodeRGBA::create();
        CCNodeRGBA* child = CCNodeRGBA::create();
        parent->addChild(child);
        parent->setCascadeOpacityEnabled(c.parentCascade);
        parent->setCascadeColorEnabled(c.parentCascade);
        child->setCascadeOpacityEnabled(c.childCascade);
        child->setCascadeColorEnabled(c.childCascade);
        child->setOpacity(c.childOpacity);
        child->setColor(c.childColor);
        parent->setOpacity(c.parentOpacity);
        parent->setColor(c.parentColor);
        EXPECT_EQ(child->getDisplayedOpacity(), c.expectedOpacity);
        EXPECT_EQ(child->getOpacity(), c.childOpacity);
        EXPECT_TRUE(ccc3BEqual(child->getDisplayedColor(), c.expectedColor))
            << int(child->getDisplayedColor().r) << "," << int(child->getDisplayedColor().g) << ","
            << int(child->getDisplayedColor().b);
    }
}

TEST_F(NodeHooksTest, CascadeSkipsPlainNodesAndPullsFromTheParentOnOwnSet)
{
    CCNodeRGBA* top = CCNodeRGBA::create();
    CCNode* plain = CCNode::create();
    CCNodeRGBA* below = CCNodeRGBA::create();
    CCNodeRGBA* direct = CCNodeRGBA::create();
    top->addChild(plain);
    plain->addChild(below);
    top->addChild(direct);
    top->setCascadeOpacityEnabled(true);
    below->setCascadeOpacityEnabled(true);
    direct->setCascadeOpacityEnabled(true);

    top->setOpacity(100);
    EXPECT_EQ(below->getDisplayedOpacity(), 255);  // not reached through the plain node
    EXPECT_EQ(direct->getDisplayedOpacity(), 100);

    // A child's own set takes the cascading parent's displayed value.
    direct->setOpacity(255);
    EXPECT_EQ(direct->getDisplayedOpacity(), 100);
    // The same child under a parent without cascade uses 255.
    top->setCascadeOpacityEnabled(false);
    direct->setOpacity(200);
    EXPECT_EQ(direct->getDisplayedOpacity(), 200);
}

// With a script engine installed, a node reports each life-cycle step with
// its event code, parents and children in the order the steps reach them,
// and hands back replaced and final handlers. An engine of type none, or
// none at all, hears no node event.
TEST_F(NodeHooksTest, ScriptEngineHearsNodeEventsInLifeCycleOrder)
{
    struct Case
    {
        const char* title;
        bool install;
        ccScriptType type;
        Names expected;
    } cases[] = {
        {"engine installed",
         true,
         kScriptTypeJavascript,
         {"1:0", "2:0", "1:2", "2:2", "2:3", "1:3", "2:1", "1:1", "1:4", "2:4", "remove 5", "remove 6"}},
        {"engine of type none", true, kScriptTypeNone, {"remove 5", "remove 6"}},
        {"no engine", false, kScriptTypeNone, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Names log;
        if (c.install) {
            CCScriptEngineManager::sharedManager()->setScriptEngine(new RecordingEngine(&log, c.type));
        }
        CCNode* root = new CCNode();
        CCNode* child = new CCNode();
        root->setTag(1);
        child->setTag(2);
        root->addChild(child);
        root->onEnter();
        root->onEnterTransitionDidFinish();
        root->onExitTransitionDidStart();
        root->onExit();
        root->cleanup();
        root->registerScriptHandler(5);
        root->registerScriptHandler(6);  // replaces 5
        EXPECT_EQ(root->getScriptHandler(), 6);
        root->release();
        child->release();
        EXPECT_EQ(log, c.expected);
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }
}
