// Named notifications: matching by name and object, call order, snapshots
// while posting, and removal, so that a destroyed observer is never called.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/support/CCNotificationCenter.h"

using namespace basalt;

namespace {

// Exercises the notification center through listeners that append one line per call to a shared
// log, which each test then compares with the sequence it expects. Because whole vectors are
// compared in most checks, a missing, repeated or misordered call fails as surely as a wrong one.
// The fixture empties the log and fetches the center before each test and purges the center after
// it, so neither entries nor registrations carry over. Listeners on the stack die at the end of
// the test body, before that purge.
std::vector<std::string>& calls()
{
    static std::vector<std::string> log;
    return log;
}

class Listener : public CCObject
{
public:
    explicit Listener(std::string name)
        : m_name(std::move(name))
    {
    }
    ~Listener() override
    {
        // The rule for targets: unregister before going away.
        if (m_unregisterOnDestroy) {
            // Harmless when the test has already unregistered the listener: a second removal finds
            // nothing and returns 0.
            CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
        }
    }

    void onEvent(CCObject* object)
    {
        // A listener "any" logs "any:null" for a post without an object, otherwise its name, a
        // colon and the object's m_uID.
        calls().push_back(m_name + (object ? ":" + std::to_string(object->m_uID) : ":null"));
    }

    // Removes another listener while a post is under way.
    void onEventDestroyOther(CCObject* object)
    {
        onEvent(object);
        if (m_victim) {
            // Drops the reference the test got from new, so the victim's destructor runs here and
            // unregisters it in the middle of the post. Clearing the pointer keeps a later post
            // from releasing it twice.
            m_victim->release();
            m_victim = nullptr;
        }
    }

    // Registers a newcomer while a post is under way.
    void onEventAddOther(CCObject* object)
    {
        onEvent(object);
        // Runs on every post, but a target already observing the name is not registered again, so
        // repeats add nothing.
        CCNotificationCenter::sharedNotificationCenter()->addObserver(m_victim, callfuncO_selector(Listener::onEvent),
                                                                      "ping", nullptr);
    }

    std::string m_name;
    bool m_unregisterOnDestroy = true;
    // Not retained. For onEventDestroyOther it must be a heap object whose reference may be given
    // up; onEventAddOther only registers it, so a stack object will do.
    Listener* m_victim = nullptr;
};

class NotificationCenterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        calls().clear();
        center = CCNotificationCenter::sharedNotificationCenter();
    }
    void TearDown() override
    {
        CCNotificationCenter::purgeNotificationCenter();
        CCPoolManager::sharedPoolManager()->pop();
    }
    CCNotificationCenter* center = nullptr;
};

}  // namespace

TEST_F(NotificationCenterTest, ObjectFiltersAndOrderDecideWhoIsCalled)
{
    Listener any("any"), onlyA("onlyA"), other("other");
    CCObject a, b;
    // Registered before onlyA; the first row below expects the calls in this order.
    center->addObserver(&any, callfuncO_selector(Listener::onEvent), "ping", nullptr);
    center->addObserver(&onlyA, callfuncO_selector(Listener::onEvent), "ping", &a);
    center->addObserver(&other, callfuncO_selector(Listener::onEvent), "pong", nullptr);

    struct Case
    {
        const char* name;
        CCObject* object;
        std::vector<std::string> expected;
    };
    // The ids are read at run time, so the expected lines don't depend on how many objects were
    // created earlier.
    const std::string idA = std::to_string(a.m_uID), idB = std::to_string(b.m_uID);
    // "pin" is a prefix of "ping" and must match nothing; "nobody" has no observer at all.
    const Case cases[] = {
        // A filter matches its own object and a post without one; the
        // filtering observer then receives its own object.
        {"ping", &a, {"any:" + idA, "onlyA:" + idA}},
        {"ping", nullptr, {"any:null", "onlyA:" + idA}},
        {"ping", &b, {"any:" + idB}},
        {"pong", &b, {"other:" + idB}},
        {"nobody", &a, {}},
        {"pin", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls().clear();
        center->postNotification(c.name, c.object);
        EXPECT_EQ(c.expected, calls());
    }
    center->removeAllObservers(&any);
    center->removeAllObservers(&onlyA);
    center->removeAllObservers(&other);
}

TEST_F(NotificationCenterTest, ATargetObservesANameOnce)
{
    Listener first("first");
    CCObject a, b;
    center->addObserver(&first, callfuncO_selector(Listener::onEvent), "ping", &a);
    center->addObserver(&first, callfuncO_selector(Listener::onEvent), "ping", &b);
    center->addObserver(&first, callfuncO_selector(Listener::onEvent), "ping", nullptr);
    EXPECT_TRUE(center->observerExisted(&first, "ping"));
    EXPECT_FALSE(center->observerExisted(&first, "pong"));

    // Only the first registration, with its filter on a, counts.
    center->postNotification("ping", &b);
    // Had either later registration been accepted, with its filter on b or with none, this post
    // would have logged a call.
    EXPECT_TRUE(calls().empty());
    center->postNotification("ping", &a);
    EXPECT_EQ(1u, calls().size());
    center->removeAllObservers(&first);
}

TEST_F(NotificationCenterTest, RemovalStopsCallsByNameOrForTheWholeTarget)
{
    Listener l("l");
    center->addObserver(&l, callfuncO_selector(Listener::onEvent), "ping", nullptr);
    center->addObserver(&l, callfuncO_selector(Listener::onEvent), "pong", nullptr);

    EXPECT_FALSE(center->removeObserver(&l, "other"));
    EXPECT_TRUE(center->removeObserver(&l, "ping"));
    EXPECT_FALSE(center->removeObserver(&l, "ping"));
    EXPECT_FALSE(center->observerExisted(&l, "ping"));
    center->postNotification("ping", nullptr);
    center->postNotification("pong", nullptr);
    // Two posts, one entry: only "pong" still has an observer.
    EXPECT_EQ(std::vector<std::string>{"l:null"}, calls());

    // Removed names can be observed again.
    center->addObserver(&l, callfuncO_selector(Listener::onEvent), "ping", nullptr);
    EXPECT_TRUE(center->observerExisted(&l, "ping"));
    // Counts the remaining "pong" and the "ping" just added again.
    EXPECT_EQ(2, center->removeAllObservers(&l));
    EXPECT_EQ(0, center->removeAllObservers(&l));
    calls().clear();
    center->postNotification("ping", nullptr);
    center->postNotification("pong", nullptr);
    EXPECT_TRUE(calls().empty());
}

TEST_F(NotificationCenterTest, ADestroyedTargetIsNeverCalled)
{
    // The target unregisters in its destructor; posting afterwards must not
    // touch the freed object (the address sanitizer watches).
    Listener* doomed = new Listener("doomed");
    center->addObserver(doomed, callfuncO_selector(Listener::onEvent), "ping", nullptr);
    doomed->release();
    center->postNotification("ping", nullptr);
    EXPECT_TRUE(calls().empty());

    // Destroyed by an earlier observer of the same post: skipped as well.
    Listener killer("killer");
    Listener* victim = new Listener("victim");
    killer.m_victim = victim;
    // The killer has to be registered first: were the victim called before it, the victim would
    // log its own entry before being destroyed.
    center->addObserver(&killer, callfuncO_selector(Listener::onEventDestroyOther), "ping", nullptr);
    center->addObserver(victim, callfuncO_selector(Listener::onEvent), "ping", nullptr);
    center->postNotification("ping", nullptr);
    EXPECT_EQ(std::vector<std::string>{"killer:null"}, calls());
    center->removeAllObservers(&killer);
}

TEST_F(NotificationCenterTest, ObserversAddedWhilePostingWaitForTheNextPost)
{
    Listener adder("adder"), late("late");
    adder.m_victim = &late;
    center->addObserver(&adder, callfuncO_selector(Listener::onEventAddOther), "ping", nullptr);
    center->postNotification("ping", nullptr);
    EXPECT_EQ(std::vector<std::string>{"adder:null"}, calls());
    calls().clear();
    center->postNotification("ping", nullptr);
    // The adder registers late again during this post, yet late appears once.
    EXPECT_EQ((std::vector<std::string>{"adder:null", "late:null"}), calls());
    center->removeAllObservers(&adder);
    center->removeAllObservers(&late);
}
