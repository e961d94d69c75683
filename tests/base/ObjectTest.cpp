// Reference counting, object ids, autorelease pools and the pool stack.

#include "TrackedObject.h"

#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCDataVisitor.h"
#include "basalt/base/CCObject.h"
#include "basalt/script/CCScriptSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace basalt;
using basalt_test::Tracked;

namespace {

// Taken during static initialisation, before any test creates objects: no
// other object in this program is created earlier.
const unsigned int kFirstObjectId = [] {
    // Only the number leaves the lambda. The object dies on return and its id stays used up, so
    // objects made in the tests get higher ones.
    CCObject first;
    return first.m_uID;
}();

// Every test starts and ends without a pool manager, so pool state never
// leaks from one test into the next.
class PoolTest : public ::testing::Test
{
protected:
    // Purging on entry as well covers a manager left behind by a test that does not use this
    // fixture.
    void SetUp() override { CCPoolManager::purgePoolManager(); }
    void TearDown() override { CCPoolManager::purgePoolManager(); }

    // Looked up on each call instead of being held, so that no test keeps a manager pointer across
    // a purge.
    CCPoolManager* pm() { return CCPoolManager::sharedPoolManager(); }

    // Receives the tag of each tracked object as it is destroyed, so its contents give the order
    // of destruction. TearDown purges the pools before this member goes away, so objects still
    // pooled at the end of a test can write to it.
    std::vector<int> log;
};

TEST(ObjectIdTest, FirstObjectGetsOneAndIdsKeepIncreasing)
{
    EXPECT_EQ(1u, kFirstObjectId);

    CCObject* a = new CCObject();
    // Copied out now because the release below frees the object.
    unsigned int idA = a->m_uID;
    a->release();
    // The id of a destroyed object is not reused.
    CCObject* b = new CCObject();
    CCObject* c = new CCObject();
    EXPECT_EQ(idA + 1, b->m_uID);
    EXPECT_EQ(idA + 2, c->m_uID);
    b->release();
    c->release();
}

TEST(ObjectTest, FreshObjectState)
{
    // A null log is enough here, as the test looks only at the counters.
    Tracked obj(nullptr, 0);
    EXPECT_EQ(1u, obj.retainCount());
    EXPECT_EQ(0u, obj.autoReleaseCount());
    EXPECT_EQ(0, obj.m_nScriptID);
}

TEST(ObjectTest, RetainReleaseDestroysAtZero)
{
    std::vector<int> log;
    Tracked* obj = new Tracked(&log, 7);
    // The count goes 1, 2, 1, 0, and the tag may appear in the log only at the last step.
    obj->retain();
    EXPECT_EQ(2u, obj->retainCount());
    obj->release();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1u, obj->retainCount());
    obj->release();
    EXPECT_EQ(std::vector<int>({7}), log);
}

TEST(ObjectTest, PlainObjectCannotBeCopied)
{
    CCObject* obj = new CCObject();
    // With null returned there is no second object to free, so the one release below balances the
    // new.
    EXPECT_EQ(nullptr, obj->copy());
    obj->release();
}

TEST(ObjectTest, IsEqualIsIdentity)
{
    CCObject a, b;
    EXPECT_TRUE(a.isEqual(&a));
    EXPECT_FALSE(a.isEqual(&b));
}

TEST(ObjectTest, AssignmentCopiesEveryField)
{
    Tracked a(nullptr, 1);
    Tracked b(nullptr, 2);
    a.retain();
    a.m_nScriptID = 5;
    // Assignment takes over the bookkeeping too: b ends up with a's id and a count of 2, though
    // nobody retained b. Both objects live on the stack, so leaving the scope destroys them
    // whatever their counts say.
    b = a;
    EXPECT_EQ(a.m_uID, b.m_uID);
    EXPECT_EQ(5, b.m_nScriptID);
    EXPECT_EQ(2u, b.retainCount());
}

// Keeps plain objects and arrays in separate lists, so a test can tell which overload was reached.
// Declaring one visit hides the base's other overloads from name lookup; the using-declaration
// makes them visible again.
class RecordingVisitor : public CCDataVisitor
{
public:
    void visitObject(const CCObject* p) override { objects.push_back(p); }
    using CCDataVisitor::visit;
    void visit(const CCArray* p) override { arrays.push_back(p); }
    std::vector<const CCObject*> objects;
    std::vector<const CCArray*> arrays;
};

// Leaves the array overload to the base class, which has to pass the array on to visitObject for
// it to be recorded here.
class ObjectOnlyVisitor : public CCDataVisitor
{
public:
    void visitObject(const CCObject* p) override { objects.push_back(p); }
    std::vector<const CCObject*> objects;
};

TEST(ObjectTest, VisitorDispatchesOnType)
{
    CCObject obj;
    CCArray* arr = new CCArray();

    RecordingVisitor v;
    obj.acceptVisitor(v);
    arr->acceptVisitor(v);
    // Whole vectors are compared, so an object visited twice, or recorded in both lists, fails as
    // well.
    EXPECT_EQ(std::vector<const CCObject*>({&obj}), v.objects);
    EXPECT_EQ(std::vector<const CCArray*>({arr}), v.arrays);

    // A visitor without an array overload sees the array as an object.
    ObjectOnlyVisitor w;
    arr->acceptVisitor(w);
    EXPECT_EQ(std::vector<const CCObject*>({arr}), w.objects);
    arr->release();
}

TEST_F(PoolTest, AutoreleaseHandsTheReferenceToThePool)
{
    pm()->push();
    Tracked* obj = new Tracked(&log, 1);
    EXPECT_EQ(obj, obj->autorelease());
    // Autorelease leaves the reference count alone. It adds a pool entry that owes one release
    // later, and autoReleaseCount tells how many such entries exist.
    EXPECT_EQ(1u, obj->retainCount());
    EXPECT_EQ(1u, obj->autoReleaseCount());
    EXPECT_EQ(1u, pm()->getCurReleasePool()->count());

    pm()->pop();
    EXPECT_EQ(std::vector<int>({1}), log);
    // Asking for the current pool after the pop works because the bottom pool stays on the stack.
    EXPECT_EQ(0u, pm()->getCurReleasePool()->count());
}

TEST_F(PoolTest, RetainedObjectSurvivesDrain)
{
    pm()->push();
    Tracked* obj = new Tracked(&log, 1);
    obj->autorelease();
    // The count is now 2 with one entry in the pool, so the drain takes it to 1 and the test owns
    // what is left.
    obj->retain();

    pm()->pop();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1u, obj->retainCount());
    EXPECT_EQ(0u, obj->autoReleaseCount());
    obj->release();
    EXPECT_EQ(std::vector<int>({1}), log);
}

TEST_F(PoolTest, ObjectAutoreleasedTwiceHasTwoEntries)
{
    pm()->push();
    Tracked* obj = new Tracked(&log, 1);
    // Two entries will give back two references, so the object needs a second one before it is
    // autoreleased twice.
    obj->retain();
    obj->autorelease();
    obj->autorelease();
    EXPECT_EQ(2u, obj->autoReleaseCount());
    EXPECT_EQ(2u, obj->retainCount());
    EXPECT_EQ(2u, pm()->getCurReleasePool()->count());

    // One more owner: the drain gives back exactly two references.
    obj->retain();
    // Three references minus two entries leaves one, which the test releases itself.
    pm()->pop();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1u, obj->retainCount());
    EXPECT_EQ(0u, obj->autoReleaseCount());
    obj->release();
    EXPECT_EQ(std::vector<int>({1}), log);
}

TEST_F(PoolTest, DrainDestroysInReverseOrderOfAutorelease)
{
    pm()->push();
    // Autoreleased first and again last: its last entry gives back one
    // reference, its first entry the final one.
    Tracked* twice = new Tracked(&log, 9);
    twice->autorelease();
    for (int tag = 1; tag <= 5; ++tag) {
        (new Tracked(&log, tag))->autorelease();
    }
    // Pays for the second entry. The pool now holds 9, 1, 2, 3, 4, 5, 9: draining from the end,
    // the last entry lowers the count from 2 to 1, tags 5 to 1 are destroyed, and the first entry
    // destroys 9.
    twice->retain();
    twice->autorelease();

    pm()->pop();
    EXPECT_EQ(std::vector<int>({5, 4, 3, 2, 1, 9}), log);
}

// An object destroyed while the pool drains may autorelease others; those
// land at the end of the pool being drained and are released by that same
// drain, after the object whose destructor made them.
class AutoreleasesInDestructor : public Tracked
{
public:
    AutoreleasesInDestructor(std::vector<int>* log, int tag)
        : Tracked(log, tag)
        , m_pLog(log)
    {
    }
    // This body runs before the base destructor, so the new object is already in the pool when
    // this object's own tag is logged.
    ~AutoreleasesInDestructor() override { (new Tracked(m_pLog, 100))->autorelease(); }

private:
    std::vector<int>* m_pLog;
};

TEST_F(PoolTest, ObjectsAutoreleasedDuringDrainAreDrainedSafely)
{
    pm()->push();
    (new Tracked(&log, 2))->autorelease();
    (new AutoreleasesInDestructor(&log, 1))->autorelease();
    (new Tracked(&log, 3))->autorelease();
    pm()->pop();
    // The entries start as 2, 1, 3. Tag 3 goes first; destroying tag 1 appends 100 behind the
    // remaining 2, so 100 is the next last entry and is released before 2.
    EXPECT_EQ(std::vector<int>({3, 1, 100, 2}), log);
    EXPECT_EQ(0u, pm()->getCurReleasePool()->count());

    // Nothing is left for the next drain to release a second time.
    pm()->pop();
    EXPECT_EQ(std::vector<int>({3, 1, 100, 2}), log);
}

TEST_F(PoolTest, PopBeforeAnyPushDoesNothing)
{
    pm()->pop();
    EXPECT_EQ(0u, pm()->getPoolCount());
}

TEST_F(PoolTest, BottomPoolIsDrainedButNeverPopped)
{
    pm()->push();
    CCAutoreleasePool* bottom = pm()->getCurReleasePool();
    (new Tracked(&log, 1))->autorelease();

    pm()->pop();
    EXPECT_EQ(std::vector<int>({1}), log);
    EXPECT_EQ(1u, pm()->getPoolCount());
    EXPECT_EQ(bottom, pm()->getCurReleasePool());

    // The second pop meets an empty bottom pool and must leave it in place too.
    pm()->pop();
    EXPECT_EQ(1u, pm()->getPoolCount());
    EXPECT_EQ(bottom, pm()->getCurReleasePool());
}

TEST_F(PoolTest, AutoreleaseWithoutPoolPushesOne)
{
    EXPECT_EQ(0u, pm()->getPoolCount());
    (new Tracked(&log, 1))->autorelease();
    // The pool made on demand becomes the bottom pool, so the pop below drains it like one that
    // was pushed by hand.
    EXPECT_EQ(1u, pm()->getPoolCount());
    pm()->pop();
    EXPECT_EQ(std::vector<int>({1}), log);
}

TEST_F(PoolTest, PushAndPopNest)
{
    pm()->push();
    CCAutoreleasePool* bottom = pm()->getCurReleasePool();
    (new Tracked(&log, 1))->autorelease();

    pm()->push();
    CCAutoreleasePool* middle = pm()->getCurReleasePool();
    EXPECT_NE(bottom, middle);
    (new Tracked(&log, 2))->autorelease();

    pm()->push();
    (new Tracked(&log, 3))->autorelease();
    (new Tracked(&log, 4))->autorelease();
    EXPECT_EQ(3u, pm()->getPoolCount());

    pm()->pop();
    EXPECT_EQ(std::vector<int>({4, 3}), log);
    EXPECT_EQ(middle, pm()->getCurReleasePool());
    // Popping the upper pool must not touch entries below it: tag 1 is still waiting in the bottom
    // pool.
    EXPECT_EQ(1u, bottom->count());

    pm()->pop();
    EXPECT_EQ(std::vector<int>({4, 3, 2}), log);
    EXPECT_EQ(bottom, pm()->getCurReleasePool());
    EXPECT_EQ(1u, bottom->count());

    pm()->pop();
    EXPECT_EQ(std::vector<int>({4, 3, 2, 1}), log);
    EXPECT_EQ(1u, pm()->getPoolCount());
}

TEST_F(PoolTest, PurgeReleasesEntriesOfEveryPool)
{
    pm()->push();
    (new Tracked(&log, 1))->autorelease();
    pm()->push();
    (new Tracked(&log, 2))->autorelease();
    Tracked* kept = new Tracked(&log, 3);
    kept->autorelease();
    // Raises the count to 2, so the purge takes back the pool's reference and leaves the test with
    // one.
    kept->retain();

    CCPoolManager::purgePoolManager();
    // Bottom pool first, each pool last entry first.
    EXPECT_EQ(std::vector<int>({1, 2}), log);
    // The entry is gone along with its pool, so the object no longer counts it and can be released
    // normally without a manager.
    EXPECT_EQ(0u, kept->autoReleaseCount());
    EXPECT_EQ(1u, kept->retainCount());
    kept->release();
}

// Deleting an object directly while pools still hold entries for it: every
// entry must go, in whichever pool it sits, or the drain releases freed memory
// (the sanitizers report that).
struct DirectDeleteCase
{
    const char* name;
    int entriesInLower;    // autoreleased into the bottom pool
    int entriesInCurrent;  // autoreleased after a push
};

// Shown by name in test listings and failure messages, not as raw bytes.
void PrintTo(const DirectDeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

// Uses WithParamInterface instead of TestWithParam because PoolTest already derives from
// testing::Test, and a second such base would be ambiguous.
class DirectDeleteTest : public PoolTest, public ::testing::WithParamInterface<DirectDeleteCase>
{
};

TEST_P(DirectDeleteTest, RemovesEveryEntryOfTheObject)
{
    const DirectDeleteCase& c = GetParam();

    pm()->push();
    CCAutoreleasePool* lower = pm()->getCurReleasePool();
    // Tags 1 to 4 are placed around the victim's entries in both pools, so removing a neighbour by
    // mistake shows up in the counts and in the final log.
    Tracked* victim = new Tracked(&log, 99);
    (new Tracked(&log, 1))->autorelease();
    for (int i = 0; i < c.entriesInLower; ++i) {
        // Each entry gets its own reference, so the test's first one is never handed to a pool. In
        // the BothPools case the victim ends with three entries and a count of 4.
        victim->retain();
        victim->autorelease();
    }
    (new Tracked(&log, 2))->autorelease();

    pm()->push();
    CCAutoreleasePool* current = pm()->getCurReleasePool();
    (new Tracked(&log, 3))->autorelease();
    for (int i = 0; i < c.entriesInCurrent; ++i) {
        victim->retain();
        victim->autorelease();
    }
    (new Tracked(&log, 4))->autorelease();

    EXPECT_EQ(unsigned(c.entriesInLower + c.entriesInCurrent), victim->autoReleaseCount());
    // Bypasses the reference count, so the destructor itself has to clear the entries out of the
    // pools.
    delete victim;
    EXPECT_EQ(std::vector<int>({99}), log);
    EXPECT_EQ(2u, lower->count());
    EXPECT_EQ(2u, current->count());

    pm()->pop();
    pm()->pop();
    // The neighbours go in normal drain order, the upper pool and then the bottom one, and 99 does
    // not appear a second time.
    EXPECT_EQ(std::vector<int>({99, 4, 3, 2, 1}), log);
}

// The case name becomes part of the test name, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Pools, DirectDeleteTest,
    ::testing::Values(DirectDeleteCase{"CurrentPoolOnly", 0, 1}, DirectDeleteCase{"CurrentPoolTwice", 0, 2},
                      DirectDeleteCase{"LowerPoolOnly", 1, 0}, DirectDeleteCase{"LowerPoolTwice", 2, 0},
                      DirectDeleteCase{"BothPools", 1, 2}),
    [](const ::testing::TestParamInfo<DirectDeleteCase>& tested) { return std::string(tested.param.name); });

TEST_F(PoolTest, CreateWithNullDeletesTheFreshArrayAndLeavesThePoolClean)
{
    pm()->push();
    (new Tracked(&log, 1))->autorelease();
    EXPECT_EQ(nullptr, CCArray::create(nullptr));
    // Only tag 1 remains. An entry left for the deleted array would make the pop release freed
    // memory.
    EXPECT_EQ(1u, pm()->getCurReleasePool()->count());
    pm()->pop();
    EXPECT_EQ(std::vector<int>({1}), log);
}

// Two-phase creation through the generated factory.
class Creatable : public Tracked
{
public:
    // The generated create() takes no arguments, so the log and the result of init() reach the
    // object through statics.
    static std::vector<int>* s_pLog;
    static bool s_bInitResult;

    Creatable()
        : Tracked(s_pLog, 42)
    {
    }
    bool init() { return s_bInitResult; }
    CREATE_FUNC(Creatable);
};
std::vector<int>* Creatable::s_pLog = nullptr;
bool Creatable::s_bInitResult = true;

TEST_F(PoolTest, CreateFuncAutoreleasesOnSuccessAndDeletesOnFailure)
{
    pm()->push();
    // Must be set before create(), since the constructor reads it.
    Creatable::s_pLog = &log;

    Creatable::s_bInitResult = true;
    Creatable* ok = Creatable::create();
    ASSERT_NE(nullptr, ok);
    EXPECT_EQ(1u, ok->retainCount());
    EXPECT_EQ(1u, ok->autoReleaseCount());

    Creatable::s_bInitResult = false;
    EXPECT_EQ(nullptr, Creatable::create());
    // The failed object is destroyed inside create(), before any drain; the successful one is
    // still in the pool and adds the second 42 when popped.
    EXPECT_EQ(std::vector<int>({42}), log);
    EXPECT_EQ(1u, pm()->getCurReleasePool()->count());

    pm()->pop();
    EXPECT_EQ(std::vector<int>({42, 42}), log);
    // The log belongs to the fixture and dies with it, so the static must not keep pointing there.
    Creatable::s_pLog = nullptr;
}

// Script clean-up on destruction, with a fake engine.
class FakeScriptEngine : public CCScriptEngineProtocol
{
public:
    FakeScriptEngine(ccScriptType type, std::vector<CCObject*>* removed)
        : m_eType(type)
        , m_pRemoved(removed)
    {
    }
    ccScriptType getScriptType() override { return m_eType; }
    // Called from the object's destructor, so it only stores the address and does not use the
    // object.
    void removeScriptObjectByCCObject(CCObject* pObj) override { m_pRemoved->push_back(pObj); }

private:
    ccScriptType m_eType;
    std::vector<CCObject*>* m_pRemoved;
};

struct ScriptCleanupCase
{
    const char* name;
    bool engineInstalled;
    ccScriptType engineType;
    int scriptId;
    // True when an engine is installed and either the object has a script id or the engine is the
    // Javascript one. Id 0 thus expects a call with kScriptTypeJavascript but none with
    // kScriptTypeNone.
    bool expectCall;
};

// Shown by name in test listings and failure messages, not as raw bytes.
void PrintTo(const ScriptCleanupCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptCleanupTest : public ::testing::TestWithParam<ScriptCleanupCase>
{
protected:
    // Also deletes the installed fake, so the next case starts without an engine. The vector the
    // fake points to is local to the test body and already gone, so the fake's destructor must not
    // touch it.
    void TearDown() override { CCScriptEngineManager::purgeSharedManager(); }
};

TEST_P(ScriptCleanupTest, DestructorTellsTheEngineWhenItTracksTheObject)
{
    const ScriptCleanupCase& c = GetParam();
    std::vector<CCObject*> removed;
    if (c.engineInstalled) {
        // The manager takes ownership of the fake, so the test does not delete it.
        CCScriptEngineManager::sharedManager()->setScriptEngine(new FakeScriptEngine(c.engineType, &removed));
    }

    CCObject* obj = new CCObject();
    obj->m_nScriptID = c.scriptId;
    obj->release();

    if (c.expectCall) {
        EXPECT_EQ(std::vector<CCObject*>({obj}), removed);
    } else {
        EXPECT_TRUE(removed.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Objects, ScriptCleanupTest,
    ::testing::Values(ScriptCleanupCase{"NoEngineNoId", false, kScriptTypeNone, 0, false},
                      ScriptCleanupCase{"NoEngineWithId", false, kScriptTypeNone, 3, false},
                      ScriptCleanupCase{"OtherEngineNoId", true, kScriptTypeNone, 0, false},
                      ScriptCleanupCase{"OtherEngineWithId", true, kScriptTypeNone, 3, true},
                      ScriptCleanupCase{"JavascriptEngineNoId", true, kScriptTypeJavascript, 0, true},
                      ScriptCleanupCase{"JavascriptEngineWithId", true, kScriptTypeJavascript, 3, true}),
    [](const ::testing::TestParamInfo<ScriptCleanupCase>& tested) { return std::string(tested.param.name); });

TEST(ScriptEngineManagerTest, ReplacingOrRemovingTheEngineDeletesTheOldOne)
{
    // Static because a member function of a local class cannot use the enclosing function's
    // automatic variables.
    static int s_nDeleted = 0;
    struct CountingEngine : public CCScriptEngineProtocol
    {
        ~CountingEngine() override { ++s_nDeleted; }
        void removeScriptObjectByCCObject(CCObject*) override {}
    };

    CCScriptEngineManager* mgr = CCScriptEngineManager::sharedManager();
    EXPECT_EQ(nullptr, mgr->getScriptEngine());
    CountingEngine* first = new CountingEngine();
    mgr->setScriptEngine(first);
    EXPECT_EQ(first, mgr->getScriptEngine());
    // CountingEngine does not override getScriptType, so this reads the protocol's default.
    EXPECT_EQ(kScriptTypeNone, mgr->getScriptEngine()->getScriptType());

    mgr->setScriptEngine(new CountingEngine());
    EXPECT_EQ(1, s_nDeleted);
    mgr->removeScriptEngine();
    EXPECT_EQ(2, s_nDeleted);
    EXPECT_EQ(nullptr, mgr->getScriptEngine());

    mgr->setScriptEngine(new CountingEngine());
    // Purging has to delete the installed engine as well, which makes the third deletion. The mgr
    // pointer is not used after this.
    CCScriptEngineManager::purgeSharedManager();
    EXPECT_EQ(3, s_nDeleted);
}

}  // namespace
