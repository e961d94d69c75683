/*
 * Tests actions that do their work at one moment: call-backs, the ExtraAction padding and the bare
 * CCActionInstant. The call-back tests point their actions at the fixture's listener, which counts
 * calls and keeps the node it was given, then run them under the manager or call startWithTarget,
 * step and execute directly. Reference counts are checked as well as calls, since an action holds
 * its selector target.
 */
#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/support/CCPointExtension.h"

using namespace basalt;
using namespace basalt::test;

namespace {

class InstantActionTest : public ActionFixture
{
protected:
    // new leaves one reference with the fixture, which TearDown gives back.
    void SetUp() override
    {
        ActionFixture::SetUp();
        listener = new Listener();
        listener->log = &log;
    }
    // The listener goes after the base has torn down, so it outlives actions that still point at
    // it until then.
    void TearDown() override
    {
        ActionFixture::TearDown();
        listener->release();
    }
    Listener* listener = nullptr;
};

TEST_F(InstantActionTest, ACallBackIsCalledOnceOnTheNextPassAndRemoved)
{
    run(listener->callFunc());
    EXPECT_EQ(listener->calls, 0);
    tick(1.0f / 60);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    tick(1.0f / 60);
    EXPECT_EQ(listener->calls, 1);
}

TEST_F(InstantActionTest, ANodeCallBackAtTheEndOfASequenceGetsTheNode)
{
    run(CCSequence::create(CCMoveBy::create(0.5f, ccp(10, 0)), listener->callFuncN(), nullptr));
    // The ticks bring the sequence to 0, 0.25 and 0.5 seconds, so the move is halfway after two
    // and the call-back falls in the third.
    ticks(2, 0.25f);
    EXPECT_EQ(listener->calls, 0);
    ticks(1, 0.25f);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->lastNode, node);
    // It was called after the move's last update.
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
}

// The action is retained because a tick drains the pool. The counts then move by one per action:
// before + 1 with the original, before + 2 with its copy, and back to before once both are freed.
TEST_F(InstantActionTest, TheSelectorTargetLivesAsLongAsTheAction)
{
    unsigned int before = listener->retainCount();
    CCCallFuncN* action = listener->callFuncN();
    action->retain();
    EXPECT_EQ(listener->retainCount(), before + 1);
    run(action);
    tick(0.25f);
    // Ran and finished, still held by the action.
    EXPECT_EQ(listener->retainCount(), before + 1);

    // A copy holds the target once more, not twice.
    CCObject* copy = action->copy();
    EXPECT_EQ(listener->retainCount(), before + 2);
    copy->release();
    action->release();
    EXPECT_EQ(listener->retainCount(), before);
}

TEST_F(InstantActionTest, ReversesAndCopiesCallTheSameSelectorWithTheSameTag)
{
    struct Case
    {
        const char* what;
        CCFiniteTimeAction* action;
    } cases[] = {
        {"call-back", listener->callFunc()},
        {"node call-back", listener->callFuncN()},
    };
    for (const Case& c : cases) {
        c.action->setTag(4);
        CCFiniteTimeAction* made[] = {c.action->reverse(),
                                      static_cast<CCFiniteTimeAction*>(c.action->copy()->autorelease())};
        for (CCFiniteTimeAction* m : made) {
            ASSERT_NE(m, nullptr) << c.what;
            EXPECT_NE(m, c.action) << c.what;
            EXPECT_EQ(m->getTag(), 4) << c.what;
            // Both casts must agree, so a node call-back can't come back as a plain one, nor the
            // other way round.
            EXPECT_EQ(dynamic_cast<CCCallFuncN*>(m) != nullptr, dynamic_cast<CCCallFuncN*>(c.action) != nullptr)
                << c.what;
            int before = listener->calls;
            m->startWithTarget(node);
            m->step(123);  // dt is not used
            EXPECT_TRUE(m->isDone());
            EXPECT_EQ(listener->calls, before + 1) << c.what;
        }
    }
}

TEST_F(InstantActionTest, CallBacksWithoutASelectorOrTargetCallNothing)
{
    CCCallFunc* noSelector = CCCallFunc::create(listener, nullptr);
    noSelector->execute();
    CCCallFuncN* noSelectorN = CCCallFuncN::create(listener, nullptr);
    noSelectorN->execute();
    CCCallFunc* noTarget = CCCallFunc::create(nullptr, callfunc_selector(Listener::hit));
    noTarget->execute();
    EXPECT_EQ(listener->calls, 0);
    // Re-targeting releases the old target.
    unsigned int before = listener->retainCount();
    CCCallFunc* retarget = CCCallFunc::create(listener, callfunc_selector(Listener::hit));
    // Re-initialising with null gives up the listener while the action itself still lives.
    retarget->initWithTarget(nullptr);
    EXPECT_EQ(listener->retainCount(), before);
}

// The id is the hash of a fixed string, so instances and repeated calls agree. The literal number
// fails on a change to the string or to the hash.
TEST_F(InstantActionTest, TheNodeCallBackAnswersOneTypeIdForAllItsInstances)
{
    CCCallFuncN* a = listener->callFuncN();
    CCCallFuncN* b = listener->callFuncN();
    EXPECT_EQ(a->getClassTypeInfo(), 870036165L);
    EXPECT_EQ(a->getClassTypeInfo(), a->getClassTypeInfo());
    EXPECT_EQ(b->getClassTypeInfo(), a->getClassTypeInfo());
    EXPECT_EQ(static_cast<TypeInfo*>(b)->getClassTypeInfo(), (long)getHashCodeByString("N6basalt10CCCallFuncE"));
}

TEST_F(InstantActionTest, ThePaddingActionDoesNothingAtOnce)
{
    ExtraAction* e = ExtraAction::create();
    e->setTag(5);
    EXPECT_TRUE(e->isDone());
    EXPECT_FLOAT_EQ(e->getDuration(), 0);
    e->step(1);
    e->update(1);
    ExtraAction* r = e->reverse();
    EXPECT_NE(r, e);
    CCObject* copy = e->copy();
    EXPECT_NE(dynamic_cast<ExtraAction*>(copy), nullptr);
    copy->release();

    // Created without autorelease, so the test has to release it.
    CCActionInstant* instant = new CCActionInstant();
    instant->setTag(6);
    CCFiniteTimeAction* reversed = instant->reverse();
    EXPECT_EQ(reversed->getTag(), 6);
    EXPECT_NE(dynamic_cast<CCActionInstant*>(reversed), nullptr);
    instant->release();
}

}  // namespace
