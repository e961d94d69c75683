/*
 * Drives a touch dispatcher with recording delegates and compares the text log they leave with the
 * expected order of calls. The fixture owns the dispatcher, the recorders, the touches and the
 * log; a test registers recorders, feeds sets of touches through the began, moved, ended and
 * cancelled calls, then reads the log. Targeted delegates log one entry per touch and standard
 * delegates one entry per set, so the log shows both who was called and what was left to hand on.
 * Table-driven tests rebuild the fixture between rows so that no registration or log entry carries
 * over. The last part also covers changes made from inside callbacks, the point history of a
 * touch, and refused delegates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCSet.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "basalt/touch/CCTouchHandler.h"

using namespace basalt;

namespace {

// Appends "<name>:<callback>" to a shared log and claims touches as told.
class Recorder : public CCObject, public CCTouchDelegate
{
public:
    Recorder(std::string recorderName, std::vector<std::string>* into, bool claimsTouches = true)
        : name(std::move(recorderName))
        , log(into)
        , claims(claimsTouches)
    {
    }

    bool ccTouchBegan(CCTouch* t, CCEvent*) override
    {
        note("began", t);
        // Runs after the entry is logged, so whatever the hook triggers, a nested dispatch
        // included, shows up behind this recorder's own entry.
        if (onBegan) onBegan();
        return claims;
    }
    void ccTouchMoved(CCTouch* t, CCEvent*) override { note("moved", t); }
    void ccTouchEnded(CCTouch* t, CCEvent*) override { note("ended", t); }
    void ccTouchCancelled(CCTouch* t, CCEvent*) override { note("cancelled", t); }
    void ccTouchesBegan(CCSet* s, CCEvent*) override
    {
        noteSet("Began", s);
        if (onBegan) onBegan();
    }
    void ccTouchesMoved(CCSet* s, CCEvent*) override { noteSet("Moved", s); }
    void ccTouchesEnded(CCSet* s, CCEvent*) override { noteSet("Ended", s); }
    void ccTouchesCancelled(CCSet* s, CCEvent*) override { noteSet("Cancelled", s); }

    std::string name;
    // Borrowed from the fixture, so the log must outlive each dispatch to this recorder.
    std::vector<std::string>* log;
    bool claims;
    // Optional hook for changing the dispatcher in the middle of a dispatch. Both the targeted and
    // the standard began callback run it; the other phases do not.
    std::function<void()> onBegan;
    // Not retained: tests compare the address only, to tell whether the caller's own set or
    // another one was handed on.
    CCSet* lastSet = nullptr;
    // Stays -1 until a set arrives, which keeps "never called" apart from an empty set.
    int lastSetCount = -1;

private:
    // The number is the touch's ID, and the phase is in lower case: touch 0 beginning on "a" gives
    // "a:began0".
    void note(const char* what, CCTouch* t) { log->push_back(name + ":" + what + std::to_string(t->getID())); }
    // Here the number is how many touches the set holds, and the phase is capitalised: "s1:Began1"
    // is a standard callback with one touch, whatever its ID. The count is stored because the set
    // may change or go away after the call.
    void noteSet(const char* what, CCSet* s)
    {
        lastSet = s;
        lastSetCount = s->count();
        log->push_back(name + ":" + what + std::to_string(s->count()));
    }
};

// Holds one reference to each recorder and touch it creates and gives them back in TearDown.
// Objects a test creates with plain new are outside these lists, and the test must release them
// itself.
class TouchDispatcherTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        dispatcher = new CCTouchDispatcher();
        dispatcher->init();
    }
    // Releases the fixture's references but leaves the vectors filled, so running it twice without
    // clearing them would release the same objects again. The final pop drains the autoreleased
    // sets.
    void TearDown() override
    {
        for (CCTouch* t : touches) t->release();
        dispatcher->release();
        for (Recorder* r : recorders) r->release();
        CCPoolManager::sharedPoolManager()->pop();
    }

    // A fresh dispatcher, with no recorders, touches or log.
    void reset()
    {
        // The vectors are cleared straight after this call because their pointers have already
        // been released; the TearDown that follows the test must see only objects made since.
        TearDown();
        recorders.clear();
        touches.clear();
        log.clear();
        SetUp();
    }

    Recorder* recorder(const std::string& name, bool claims = true)
    {
        // The new object's initial reference belongs to the fixture, so callers must not release
        // the returned pointer.
        Recorder* r = new Recorder(name, &log, claims);
        recorders.push_back(r);
        return r;
    }
    CCTouch* touch(int id)
    {
        CCTouch* t = new CCTouch();
        // The position follows from the ID: touch 1 lies at (10, 20) and touch 0 at the origin.
        t->setTouchInfo(id, 10.0f * id, 20.0f * id);
        touches.push_back(t);
        return t;
    }
    // A set of the given touches; owned by the test.
    CCSet* setOf(std::initializer_list<CCTouch*> ts)
    {
        CCSet* s = new CCSet();
        for (CCTouch* t : ts) s->addObject(t);
        // Gives the creation reference to the current pool, so the set lasts until that pool is
        // popped. A test that pops the pool itself must build its sets afterwards.
        s->autorelease();
        return s;
    }

    CCTouchDispatcher* dispatcher = nullptr;
    std::vector<Recorder*> recorders;
    std::vector<CCTouch*> touches;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TouchDispatcherTest, TargetedHandlersServedByAscendingPriorityLatestFirstAmongEquals)
{
    struct Reg
    {
        const char* name;
        int priority;
    };
    struct Case
    {
        std::vector<Reg> regs;
        Log expected;
    } cases[] = {
        {{{"a", 0}, {"b", -5}, {"c", 10}}, {"b:began0", "a:began0", "c:began0"}},
        // Among equal priorities the latest registration comes first.
        {{{"a", 0}, {"b", 0}, {"c", 0}}, {"c:began0", "b:began0", "a:began0"}},
        {{{"a", 3}, {"b", -1}, {"c", 3}, {"d", -1}}, {"d:began0", "b:began0", "c:began0", "a:began0"}},
        // Signed comparison: INT_MIN before everything.
        {{{"a", 1}, {"b", INT_MIN}, {"c", INT_MAX}}, {"b:began0", "a:began0", "c:began0"}},
    };
    for (const Case& c : cases) {
        reset();
        // Recorders refuse the touch, so none can stop it and the log lists the complete order. In
        // the third row b and d share -1 and a and c share 3; the later one of each pair goes
        // first, giving d, b, c, a.
        for (const Reg& r : c.regs) dispatcher->addTargetedDelegate(recorder(r.name, false), r.priority, false);
        dispatcher->touchesBegan(setOf({touch(0)}), nullptr);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(TouchDispatcherTest, StandardHandlersAlsoOrderedByPriorityAfterTargeted)
{
    dispatcher->addStandardDelegate(recorder("s1"), 5);
    dispatcher->addStandardDelegate(recorder("s2"), -5);
    // Priority 100 would come last in a shared ordering, yet "t" is called first: the two lists
    // are ordered separately and the targeted one is served before the other. It refuses the
    // touch, so its swallow flag holds nothing back.
    dispatcher->addTargetedDelegate(recorder("t", false), 100, true);
    dispatcher->touchesBegan(setOf({touch(0)}), nullptr);
    EXPECT_EQ(log, (Log{"t:began0", "s2:Began1", "s1:Began1"}));
}

TEST_F(TouchDispatcherTest, ClaimingAndSwallowing)
{
    struct Case
    {
        const char* what;
        bool firstClaims, firstSwallows;
        Log began;
        Log ended;
    } cases[] = {
        {"claimed and swallowed stops later handlers and the standard set",
         true,
         true,
         {"first:began0"},
         {"first:ended0"}},
        {"a swallowing handler that does not claim lets the touch through",
         false,
         true,
         {"first:began0", "second:began0", "std:Began1"},
         {"second:ended0", "std:Ended1"}},
        {"a claimed touch of a non-swallowing handler goes on",
         true,
         false,
         {"first:began0", "second:began0", "std:Began1"},
         {"first:ended0", "second:ended0", "std:Ended1"}},
    };
    for (const Case& c : cases) {
        reset();
        Recorder* first = recorder("first", c.firstClaims);
        Recorder* second = recorder("second", true);
        // Registered in the reverse of the expected order, so "first" leads because of its
        // priority 0 against 10, not because of when it was added.
        dispatcher->addTargetedDelegate(second, 10, false);
        dispatcher->addTargetedDelegate(first, 0, c.firstSwallows);
        dispatcher->addStandardDelegate(recorder("std"), 0);
        CCTouch* t = touch(0);
        dispatcher->touchesBegan(setOf({t}), nullptr);
        EXPECT_EQ(log, c.began) << c.what;
        log.clear();
        // Uses the same touch object, since the end is routed by who claimed it at the beginning.
        // A swallowed touch bypasses "second" and "std" here as well, while a handler that refused
        // it gets no end.
        dispatcher->touchesEnded(setOf({t}), nullptr);
        EXPECT_EQ(log, c.ended) << c.what;
    }
}

TEST_F(TouchDispatcherTest, LaterPhasesReachOnlyTheHandlersThatClaimedTheTouch)
{
    Recorder* claimer = recorder("claimer", true);
    Recorder* refuser = recorder("refuser", false);
    dispatcher->addTargetedDelegate(claimer, 0, false);
    dispatcher->addTargetedDelegate(refuser, 1, false);
    CCTouch* t0 = touch(0);
    CCTouch* t1 = touch(1);
    dispatcher->touchesBegan(setOf({t0}), nullptr);
    log.clear();

    // t1 never began, so nobody has claimed it, and the move yields a single entry for t0. The
    // refuser is passed over for both touches.
    dispatcher->touchesMoved(setOf({t0, t1}), nullptr);
    dispatcher->touchesCancelled(setOf({t0}), nullptr);
    // Cancelling took the touch from the claimed set: no further phases.
    dispatcher->touchesEnded(setOf({t0}), nullptr);
    EXPECT_EQ(log, (Log{"claimer:moved0", "claimer:cancelled0"}));

    // The downcast relies on the list searched: entries of the targeted list are targeted
    // handlers, which carry the claimed set.
    auto* handler = static_cast<CCTargetedTouchHandler*>(
        dispatcher->findHandler(dispatcher->getTargetedHandlers(), claimer));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getClaimedTouches()->count(), 0);
}

TEST_F(TouchDispatcherTest, SwallowedTouchesAreMissingFromTheStandardSet)
{
    Recorder* picky = recorder("picky");
    dispatcher->addStandardDelegate(recorder("std"), 0);
    CCTouch* t0 = touch(0);
    CCTouch* t1 = touch(1);
    picky->claims = true;
    // Claims only touch 0.
    struct OnlyZero : public CCObject, public CCTouchDelegate
    {
        bool ccTouchBegan(CCTouch* t, CCEvent*) override { return t->getID() == 0; }
    };
    OnlyZero* onlyZero = new OnlyZero();
    dispatcher->addTargetedDelegate(onlyZero, 0, true);
    // The handler keeps its own reference to the delegate, so dropping this one leaves the
    // dispatcher as the owner.
    onlyZero->release();

    CCSet* both = setOf({t0, t1});
    dispatcher->touchesBegan(both, nullptr);
    // The standard recorder was the last one created through the fixture; OnlyZero is not in that
    // vector.
    Recorder* std = recorders.back();
    // Touch 0 is claimed and swallowed, touch 1 is refused, so one of the two remains.
    EXPECT_EQ(std->lastSetCount, 1);
    EXPECT_NE(std->lastSet, both) << "a copy is handed on when touches can be swallowed";

    // When every touch is swallowed, no standard handler is called.
    log.clear();
    dispatcher->touchesBegan(setOf({t0}), nullptr);
    // OnlyZero writes nothing to the log, so an empty log means the standard recorder was not
    // called.
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchDispatcherTest, WithoutTargetedHandlersStandardHandlersGetTheViewsOwnSet)
{
    Recorder* std = recorder("std");
    dispatcher->addStandardDelegate(std, 0);
    CCSet* s = setOf({touch(0), touch(1)});
    dispatcher->touchesMoved(s, nullptr);
    // With no targeted handler nothing can be taken out, so the very same set object is passed
    // through without a copy.
    EXPECT_EQ(std->lastSet, s);
    EXPECT_EQ(std->lastSetCount, 2);
}

TEST_F(TouchDispatcherTest, DuplicateRegistrationsAreDroppedButBothListsMayHoldADelegate)
{
    Recorder* r = recorder("r", false);
    dispatcher->addTargetedDelegate(r, 0, false);
    dispatcher->addTargetedDelegate(r, -10, true);  // ignored: first registration stays
    dispatcher->addStandardDelegate(r, 0);
    dispatcher->addStandardDelegate(r, 3);
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 1u);
    EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 1u);
    auto* h = static_cast<CCTargetedTouchHandler*>(dispatcher->getTargetedHandlers()->objectAtIndex(0));
    // Priority 0 and no swallowing are the values of the first call; the second call's -10 and
    // true left no trace.
    EXPECT_EQ(h->getPriority(), 0);
    EXPECT_FALSE(h->isSwallowsTouches());

    // One removal takes the delegate from both lists.
    dispatcher->removeDelegate(r);
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 0u);
    EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 0u);
    // Removing what is not registered, or NULL, does nothing.
    dispatcher->removeDelegate(r);
    dispatcher->removeDelegate(nullptr);
}

TEST_F(TouchDispatcherTest, HandlersKeepTheirDelegateAliveUntilRemoved)
{
    Recorder* r = new Recorder("r", &log);
    dispatcher->addTargetedDelegate(r, 0, true);
    dispatcher->addStandardDelegate(r, 0);
    CCPoolManager::sharedPoolManager()->pop();  // drops the handlers' autorelease entries
    // One reference from the test and one from the handler in each of the two lists. The pop above
    // matters because pooled handlers would otherwise outlive their removal and the count would
    // not fall to 1.
    EXPECT_EQ(r->retainCount(), 3u);
    dispatcher->removeDelegate(r);
    EXPECT_EQ(r->retainCount(), 1u);
    r->release();
}

TEST_F(TouchDispatcherTest, ObjectsThatAreNoCCObjectAreNotRegistered)
{
    // Derives from the delegate interface alone, so it has no reference count for a handler to
    // hold it by.
    struct Plain : public CCTouchDelegate
    {
    };
    Plain plain;
    dispatcher->addTargetedDelegate(&plain, 0, true);
    dispatcher->addStandardDelegate(&plain, 0);
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 0u);
    EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 0u);
}

TEST_F(TouchDispatcherTest, DispatchEventsOffDropsEveryPhase)
{
    dispatcher->addTargetedDelegate(recorder("t"), 0, false);
    dispatcher->addStandardDelegate(recorder("s"), 0);
    dispatcher->setDispatchEvents(false);
    CCSet* s = setOf({touch(0)});
    dispatcher->touchesBegan(s, nullptr);
    dispatcher->touchesMoved(s, nullptr);
    dispatcher->touchesEnded(s, nullptr);
    dispatcher->touchesCancelled(s, nullptr);
    EXPECT_TRUE(log.empty());
}

// Changes made by delegates during a dispatch: what the lists hold afterwards
// and who got the event.
TEST_F(TouchDispatcherTest, ChangesDuringADispatchTakeEffectAfterIt)
{
    struct Case
    {
        const char* what;
        std::function<void(TouchDispatcherTest&, Recorder* actor, Recorder* other)> during;
        Log firstEvent;
        Log secondEvent;
    } cases[] = {
        {"a handler added during the dispatch misses that event only",
         [](TouchDispatcherTest& t, Recorder*, Recorder*) {
             // Priority -100 would put "late" ahead of the actor, which makes its place in the
             // second event proof that the addition was applied.
             t.dispatcher->addTargetedDelegate(t.recorder("late", false), -100, false);
         },
         {"actor:began0", "other:began0"},
         {"late:began0", "actor:began0", "other:began0"}},
        {"a handler removed during the dispatch still gets that event",
         [](TouchDispatcherTest& t, Recorder*, Recorder* other) { t.dispatcher->removeDelegate(other); },
         {"actor:began0", "other:began0"},
         {"actor:began0"}},
        {"remove then add of the same delegate keeps the old registration",
         [](TouchDispatcherTest& t, Recorder*, Recorder* other) {
             // The two calls cancel out: "other" still follows the actor in the second event, so
             // it kept priority 1 rather than moving to -100.
             t.dispatcher->removeDelegate(other);
             t.dispatcher->addTargetedDelegate(other, -100, false);
         },
         {"actor:began0", "other:began0"},
         {"actor:began0", "other:began0"}},
        {"add then remove drops the pending add and leaves the earlier registration",
         [](TouchDispatcherTest& t, Recorder*, Recorder* other) {
             t.dispatcher->addTargetedDelegate(other, -100, false);
             t.dispatcher->removeDelegate(other);
         },
         {"actor:began0", "other:began0"},
         {"actor:began0", "other:began0"}},
        {"remove-all lets the dispatch finish, then empties the lists, additions included",
         [](TouchDispatcherTest& t, Recorder*, Recorder*) {
             // Had this pending addition survived the removal, "late" would show up in the second
             // event, whose log is expected to be empty.
             t.dispatcher->addTargetedDelegate(t.recorder("late", false), -100, false);
             t.dispatcher->removeAllDelegates();
         },
         {"actor:began0", "other:began0"},
         {}},
    };
    for (const Case& c : cases) {
        reset();
        Recorder* actor = recorder("actor", false);
        Recorder* other = recorder("other", false);
        // Priority 1 places "other" behind the actor, so the change is made while its turn in the
        // walk is still to come.
        dispatcher->addTargetedDelegate(other, 1, false);
        dispatcher->addTargetedDelegate(actor, 0, false);
        bool once = true;
        // Captures the loop's locals by reference, so dispatches that reach this hook must stay
        // within the iteration.
        actor->onBegan = [&] {
            // Limits the change to the first event; repeating it in the second would alter the
            // lists again.
            if (once) c.during(*this, actor, other);
            once = false;
        };
        dispatcher->touchesBegan(setOf({touch(0)}), nullptr);
        EXPECT_EQ(log, c.firstEvent) << c.what;
        log.clear();
        // Reuses the touch made for the first event, so both logs carry ID 0.
        dispatcher->touchesBegan(setOf({touches.back()}), nullptr);
        EXPECT_EQ(log, c.secondEvent) << c.what;
    }
}

TEST_F(TouchDispatcherTest, RemovingTheLastReferenceDuringADispatchIsSafe)
{
    // The delegate's only owner is the dispatcher; it removes itself while
    // being called and must stay alive until the dispatch is over.
    Recorder* self = new Recorder("self", &log, false);
    dispatcher->addStandardDelegate(self, 0);
    dispatcher->addTargetedDelegate(recorder("t", false), 0, false);
    self->release();
    // Drains the pool so that no autorelease entry keeps the handler, and through it the delegate,
    // alive. The list is then what holds them, and the removal inside the callback really puts the
    // last reference at stake.
    CCPoolManager::sharedPoolManager()->pop();
    // The running function object is itself a member of the delegate, so destroying the delegate
    // here would destroy the code's captures in mid-call.
    self->onBegan = [this, self] { dispatcher->removeDelegate(self); };
    dispatcher->touchesBegan(setOf({touch(0)}), nullptr);
    EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 0u);
    EXPECT_EQ(log, (Log{"t:began0", "self:Began1"}));
}

TEST_F(TouchDispatcherTest, ADispatchStartedFromACallbackDoesNotApplyChangesEarly)
{
    Recorder* outer = recorder("outer", false);
    Recorder* second = recorder("second", false);
    dispatcher->addTargetedDelegate(second, 5, false);
    dispatcher->addTargetedDelegate(outer, 0, false);
    CCTouch* inner = touch(1);
    bool nested = false;
    // Touch 0 reaches "outer", which removes "second" and dispatches touch 1. That inner walk
    // calls "outer" again, where the flag stops further recursion, and then "second"; only
    // afterwards does the outer walk go on to "second" with touch 0.
    outer->onBegan = [&] {
        if (nested) return;
        nested = true;
        dispatcher->removeDelegate(second);
        dispatcher->touchesBegan(setOf({inner}), nullptr);
    };
    dispatcher->touchesBegan(setOf({touch(0)}), nullptr);
    // The inner dispatch ran with the full list and the outer one was not
    // cut short by a removal applied in the middle of its walk.
    EXPECT_EQ(log, (Log{"outer:began0", "outer:began1", "second:began1", "second:began0"}));
    // The removal is applied once the outermost dispatch has ended, leaving "outer" alone.
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 1u);
}

TEST(Touch, SetTouchInfoKeepsStartAndPreviousPoints)
{
    CCTouch t;
    EXPECT_EQ(t.getID(), 0);
    t.setTouchInfo(3, 10, 20);
    t.setTouchInfo(3, 15, 25);
    // The first call fixes the start at (10, 20), and each later call moves the current point to
    // the previous one, here (15, 25). A changed ID replaces the old one without restarting the
    // history.
    t.setTouchInfo(4, 30, 40);
    EXPECT_EQ(t.getID(), 4);
    EXPECT_FLOAT_EQ(t.getStartLocationInView().x, 10);
    EXPECT_FLOAT_EQ(t.getStartLocationInView().y, 20);
    EXPECT_FLOAT_EQ(t.getPreviousLocationInView().x, 15);
    EXPECT_FLOAT_EQ(t.getPreviousLocationInView().y, 25);
    EXPECT_FLOAT_EQ(t.getLocationInView().x, 30);
    EXPECT_FLOAT_EQ(t.getLocationInView().y, 40);
}

TEST_F(TouchDispatcherTest, NullDelegatesAreRefused)
{
    ::testing::internal::CaptureStderr();
    // Each refused call writes one line to stderr, hence the same message twice in the captured
    // text.
    dispatcher->addStandardDelegate(nullptr, 0);
    dispatcher->addTargetedDelegate(nullptr, 0, true);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Basalt: CCTouchDispatcher: adding a delegate refused: it is NULL or not a CCObject\n"
              "Basalt: CCTouchDispatcher: adding a delegate refused: it is NULL or not a CCObject\n");
    // Touches still reach the delegates that were added properly.
    Recorder* r = recorder("r");
    dispatcher->addTargetedDelegate(r, 0, true);
    dispatcher->touchesBegan(setOf({touch(1)}), nullptr);
    EXPECT_FALSE(log.empty());
}
}  // namespace
