#pragma once
// Shared by the action tests: an interval action that writes what it is
// handed into a log, an object whose member functions the call-backs call,
// and a fixture with its own action manager stepped at a fixed time step.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "basalt/actions/CCActionInstant.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCActionManager.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/nodes/CCNode.h"

namespace basalt {
namespace test {

using Log = std::vector<std::string>;

// "0.25", "1", "-0.5": short enough for tables, exact for the binary
// fractions the tests step with.
inline std::string num(float v)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// An interval action that logs "name:start", "name:<t>" for each update,
// "name:stop" and "name:freed". Its reverse is "name'" of the same length.
class Probe : public CCActionInterval
{
public:
    static Probe* create(float d, const std::string& name, Log* log)
    {
        Probe* p = new Probe();
        p->initWithDuration(d);
        p->name = name;
        p->log = log;
        p->autorelease();
        return p;
    }
    ~Probe() override { note("freed"); }
    void startWithTarget(CCNode* target) override
    {
        note("start");
        CCActionInterval::startWithTarget(target);
    }
    void update(float t) override
    {
        note(num(t));
        if (onUpdate) onUpdate(t);
    }
    void stop() override
    {
        note("stop");
        CCActionInterval::stop();
    }
    CCActionInterval* reverse() override { return Probe::create(m_fDuration, name + "'", log); }
    CCObject* copyWithZone(CCZone* zone) override
    {
        CCZoneCopy<Probe> copy(zone);
        CCActionInterval::copyWithZone(copy.zone());
        copy.object()->name = name + "+";
        copy.object()->log = log;
        return copy.object();
    }

    std::string name;
    Log* log = nullptr;
    std::function<void(float)> onUpdate;

private:
    void note(const std::string& what)
    {
        if (log) log->push_back(name + ":" + what);
    }
};

// The object the call-back actions call: counts its calls, remembers the
// node it was handed and runs an optional hook.
class Listener : public CCObject
{
public:
    static Listener* create()
    {
        Listener* l = new Listener();
        l->autorelease();
        return l;
    }
    void hit()
    {
        ++calls;
        if (log) log->push_back(name + ":call");
        if (onCall) onCall(nullptr);
    }
    void hitN(CCNode* node)
    {
        ++calls;
        lastNode = node;
        if (log) log->push_back(name + ":call");
        if (onCall) onCall(node);
    }
    CCCallFunc* callFunc() { return CCCallFunc::create(this, callfunc_selector(Listener::hit)); }
    CCCallFuncN* callFuncN() { return CCCallFuncN::create(this, callfuncN_selector(Listener::hitN)); }

    int calls = 0;
    CCNode* lastNode = nullptr;
    std::string name = "cb";
    Log* log = nullptr;
    std::function<void(CCNode*)> onCall;
};

// A node of its own on a manager of its own, stepped at a fixed time step
// with the frame's pool drained after each step, as the director does.
class ActionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = new CCActionManager();
        node = makeNode();
    }
    void TearDown() override
    {
        // The manager holds the nodes it has actions for, and the nodes hold
        // the manager.
        manager->removeAllActions();
        node->release();
        manager->release();
        CCPoolManager::sharedPoolManager()->pop();
    }
    // A node (owned by the caller) whose actions run on this manager.
    CCNode* makeNode()
    {
        CCNode* n = new CCNodeRGBA();
        n->init();
        n->setActionManager(manager);
        return n;
    }
    void run(CCAction* action, CCNode* target = nullptr) { manager->addAction(action, target ? target : node, false); }
    void tick(float dt)
    {
        manager->update(dt);
        CCPoolManager::sharedPoolManager()->pop();
    }
    // Steps n frames and returns the log entries they produced.
    Log ticks(int n, float dt)
    {
        size_t from = log.size();
        for (int i = 0; i < n; ++i) tick(dt);
        return Log(log.begin() + static_cast<long>(from), log.end());
    }

    CCActionManager* manager = nullptr;
    CCNode* node = nullptr;
    Log log;
};

}  // namespace test
}  // namespace basalt
