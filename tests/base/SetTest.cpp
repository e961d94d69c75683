// Set behaviour: one reference per member, address order, copies.

#include "basalt/base/CCSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace basalt;

namespace {

// Returns raw pointers in iteration order without retaining them, so the result is good only while
// someone else still owns the members. Comparing two such vectors checks membership and order at
// once.
std::vector<CCObject*> members(const CCSet* s)
{
    std::vector<CCObject*> out;
    for (CCSetIterator it = s->begin(); it != s->end(); ++it) {
        out.push_back(*it);
    }
    return out;
}

// Logs its own address from the destructor. By the time a test reads the log the address is
// dangling, so it may be compared but never dereferenced, and the log must outlive the probe.
class DestructionProbe : public CCObject
{
public:
    explicit DestructionProbe(std::vector<CCObject*>* log)
        : m_pLog(log)
    {
    }
    ~DestructionProbe() override { m_pLog->push_back(this); }

private:
    std::vector<CCObject*>* m_pLog;
};

}  // namespace

TEST(Set, AddingTwiceKeepsOneMemberAndOneReference)
{
    CCSet* s = new CCSet();
    CCObject* o = new CCObject();
    s->addObject(o);
    s->addObject(o);
    EXPECT_EQ(1, s->count());
    // One reference from new and one from the set; a set that retained on the second add as well
    // would give 3.
    EXPECT_EQ(2u, o->retainCount());
    EXPECT_TRUE(s->containsObject(o));

    s->removeObject(o);
    EXPECT_EQ(0, s->count());
    EXPECT_EQ(1u, o->retainCount());
    EXPECT_FALSE(s->containsObject(o));

    // Removing a non-member and adding NULL change nothing.
    s->removeObject(o);
    s->removeObject(nullptr);
    s->addObject(nullptr);
    EXPECT_EQ(0, s->count());
    EXPECT_EQ(1u, o->retainCount());
    s->release();
    o->release();
}

TEST(Set, IteratesInAscendingAddressOrderWhateverTheInsertionOrder)
{
    std::vector<CCObject*> objs;
    for (int i = 0; i < 8; ++i) {
        objs.push_back(new CCObject());
    }
    std::vector<CCObject*> sorted = objs;
    // std::less gives a total order over pointers to unrelated objects, which the built-in < does
    // not promise.
    std::sort(sorted.begin(), sorted.end(), std::less<CCObject*>());

    const std::vector<std::vector<int>> insertionOrders = {
        {0, 1, 2, 3, 4, 5, 6, 7},
        {7, 6, 5, 4, 3, 2, 1, 0},
        {3, 0, 7, 1, 6, 2, 5, 4},
    };
    for (const std::vector<int>& order : insertionOrders) {
        CCSet* s = new CCSet();
        for (int i : order) {
            s->addObject(objs[i]);
        }
        EXPECT_EQ(sorted, members(s));
        s->release();
    }
    for (CCObject* o : objs) {
        EXPECT_EQ(1u, o->retainCount());
        o->release();
    }
}

TEST(Set, CopiesRetainEveryMemberAndAreIndependent)
{
    CCSet* s = new CCSet();
    CCObject* a = new CCObject();
    CCObject* b = new CCObject();
    s->addObject(a);
    s->addObject(b);

    CCSet* c1 = s->copy();
    CCSet* c2 = s->mutableCopy();
    for (CCSet* c : {c1, c2}) {
        EXPECT_NE(s, c);
        EXPECT_EQ(1u, c->retainCount());
        EXPECT_EQ(members(s), members(c));
    }
    // One reference from the creator and one each from s, c1 and c2. Removing a from c1 and then
    // releasing both copies brings it back to 2.
    EXPECT_EQ(4u, a->retainCount());
    EXPECT_EQ(4u, b->retainCount());
    // A copy is a fresh object, not a clone of the source's bookkeeping.
    EXPECT_NE(s->m_uID, c1->m_uID);

    c1->removeObject(a);
    EXPECT_TRUE(s->containsObject(a));
    EXPECT_TRUE(c2->containsObject(a));

    c1->release();
    c2->release();
    EXPECT_EQ(2u, a->retainCount());
    s->release();
    EXPECT_EQ(1u, a->retainCount());
    EXPECT_EQ(1u, b->retainCount());
    a->release();
    b->release();
}

TEST(Set, DestroyingOrEmptyingReleasesEveryMember)
{
    std::vector<CCObject*> destroyed;
    CCSet* s = new CCSet();
    std::vector<CCObject*> added;
    for (int i = 0; i < 4; ++i) {
        CCObject* o = new DestructionProbe(&destroyed);
        s->addObject(o);
        // Gives up the creator's reference so that the set is the only owner and emptying it
        // destroys the probe. The pointer kept in added is used only as an address from then on.
        o->release();
        added.push_back(o);
    }
    std::sort(added.begin(), added.end(), std::less<CCObject*>());
    s->removeAllObjects();
    EXPECT_EQ(0, s->count());
    EXPECT_EQ(added, destroyed);  // released in member order

    // Empties the log so that the second half sees only what the set's own destruction releases.
    destroyed.clear();
    CCObject* o = new DestructionProbe(&destroyed);
    s->addObject(o);
    o->release();
    s->release();
    EXPECT_EQ(std::vector<CCObject*>({o}), destroyed);
}
