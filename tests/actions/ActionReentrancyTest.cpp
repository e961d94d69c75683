#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ActionTestSupport.h"

using namespace basalt;
using namespace basalt::test;

namespace {

// A node that notes its destruction.
class LoggedNode : public CCNodeRGBA
{
public:
    LoggedNode(const std::string& n, Log* l)
        : name(n)
        , log(l)
    {
    }
    ~LoggedNode() override { log->push_back(name + ":freed"); }
    std::string name;
    Log* log;
};

// A running tree: root with children a and b, each held only by the tree.
// Node a runs v, then x, then y; node b runs w. On its first frame x calls
// a hook (with a as its node) and then starts its probe; everything else
// logs its updates.
class ActionReentrancyTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        root = makeNode();
        root->onEnter();
        a = child("a");
        b = child("b");
    }
    void TearDown() override
    {
        root->onExit();
        root->cleanup();
        root->release();
        ActionFixture::TearDown();
    }
    CCNode* child(const char* name)
    {
        LoggedNode* n = new LoggedNode(name, &log);
        n->init();
        n->setActionManager(manager);
        root->addChild(n);
        n->release();
        return n;
    }
    // Builds the actions, steps one frame and returns its log.
    Log firstFrame(std::function<void(CCNode*)> hook)
    {
        Listener* l = Listener::create();
        l->name = "x";
        l->log = &log;
        l->onCall = hook;
        a->runAction(Probe::create(1, "v", &log))->setTag(1);
        x = a->runAction(
            CCRepeatForever::create(CCSequence::create(l->callFuncN(), Probe::create(1, "x", &log), nullptr)));
        x->setTag(2);
        a->runAction(Probe::create(1, "y", &log))->setTag(3);
        b->runAction(Probe::create(1, "w", &log));
        CCPoolManager::sharedPoolManager()->pop();
        log.clear();
        return ticks(1, 0.25f);
    }

    CCNode* root = nullptr;
    CCNode* a = nullptr;
    CCNode* b = nullptr;
    CCAction* x = nullptr;
};

TEST_F(ActionReentrancyTest, AStepChangingTheActionsOfItsNodeNeitherSkipsNorRepeatsAny)
{
    struct Case
    {
        const char* what;
        std::function<void(CCNode*)> hook;
        Log frame;
        unsigned int actionsOfA;
    } cases[] = {
        {"does nothing", [](CCNode*) {}, {"v:0", "x:call", "x:start", "x:0", "y:0", "w:0"}, 3},
        {"stops itself",
         [this](CCNode* n) { n->stopAction(x); },
         {"v:0", "x:call", "x:start", "x:0", "x:freed", "y:0", "w:0"},
         2},
        {"stops the action before it",
         [](CCNode* n) { n->stopAction(n->getActionByTag(1)); },
         {"v:0", "x:call", "v:freed", "x:start", "x:0", "y:0", "w:0"},
         2},
        {"stops the action after it",
         [](CCNode* n) { n->stopActionByTag(3); },
         {"v:0", "x:call", "y:freed", "x:start", "x:0", "w:0"},
         2},
        {"stops every action of its node",
         [](CCNode* n) { n->stopAllActions(); },
         {"v:0", "x:call", "y:freed", "v:freed", "x:start", "x:0", "x:freed", "w:0"},
         0},
        {"runs a new action on its node",
         [this](CCNode* n) { n->runAction(Probe::create(1, "n", &log)); },
         {"v:0", "x:call", "n:start", "x:start", "x:0", "y:0", "n:0", "w:0"},
         4},
        {"stops every action of its node, then runs a new one",
         [this](CCNode* n) {
             n->stopAllActions();
             n->runAction(Probe::create(1, "n", &log));
         },
         {"v:0", "x:call", "y:freed", "v:freed", "n:start", "x:start", "x:0", "x:freed", "n:0", "w:0"},
         1},
        {"removes the next node from the tree",
         [this](CCNode*) { b->removeFromParentAndCleanup(true); },
         {"v:0", "x:call", "w:freed", "b:freed", "x:start", "x:0", "y:0"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log frame = firstFrame(c.hook);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(a->numberOfRunningActions(), c.actionsOfA);
        // The next frame steps what is left exactly once each.
        Log next = ticks(1, 0.25f);
        EXPECT_EQ(std::count(next.begin(), next.end(), "x:call"), 0);
        a->stopAllActions();
        if (std::find(frame.begin(), frame.end(), "b:freed") != frame.end()) {
            b = child("b");
        } else {
            b->stopAllActions();
        }
        CCPoolManager::sharedPoolManager()->pop();
        log.clear();
    }
}

TEST_F(ActionReentrancyTest, ACallBackRemovingItsOwnNodeFromTheTreeKeepsItAliveUntilThePassEnds)
{
    Log frame = firstFrame([](CCNode* n) { n->removeFromParentAndCleanup(true); });
    // The node's actions go at once, the running one after its step, the
    // node itself at the end of its pass; the next node still steps.
    EXPECT_EQ(frame, (Log{"v:0", "x:call", "y:freed", "v:freed", "x:start", "x:0", "x:freed", "a:freed", "w:0"}));
    EXPECT_EQ(ticks(1, 0.25f), Log{"w:0.25"});
}

TEST_F(ActionReentrancyTest, ARunningActionMayBeStoppedFromInsideASequence)
{
    // A call-back in the middle of a sequence stops that sequence: the
    // sequence finishes its update, is freed after its step, and neither it
    // nor its inner actions run again.
    Listener* l = Listener::create();
    l->retain();
    l->log = &log;
    CCAction* seq = nullptr;
    l->onCall = [&](CCNode* n) { n->stopAction(seq); };
    seq = a->runAction(
        CCSequence::create(Probe::create(0.25f, "p", &log), l->callFuncN(), Probe::create(0.25f, "q", &log), nullptr));
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(ticks(1, 0.25f), (Log{"p:start", "p:0"}));
    EXPECT_EQ(ticks(1, 0.25f), (Log{"p:1", "p:stop", "cb:call", "q:start", "q:0", "p:freed", "q:freed"}));
    EXPECT_EQ(ticks(2, 0.25f), Log{});
    EXPECT_EQ(l->calls, 1);
    l->release();
}

}  // namespace
