// CCArray, its walks, and the C arrays beneath it.

#include "TrackedObject.h"

#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/ccCArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace basalt;
using basalt_test::CopyableValue;
using basalt_test::Tracked;

namespace {

// Exercises CCArray, its foreach macros and the ccArray and ccCArray layers beneath it by
// comparing contents, capacities, retain counts and the order in which elements die. The Tracked
// elements write their tag to the shared log when destroyed, so the tests read the log to see
// which objects died and when. The fixture gives each of its tests a fresh autorelease pool, which
// owns the arrays from the create functions until TearDown purges it. Arrays made with new are
// released by the test itself. The two CArrayTest cases work on the C functions directly and need
// no fixture.
class ArrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Purging first drops any manager left by an earlier test, so the pool pushed here is the
        // one that collects this test's autoreleased arrays.
        CCPoolManager::purgePoolManager();
        CCPoolManager::sharedPoolManager()->push();
    }
    // This runs while the log member still exists, which matters because arrays dying with the
    // pool release their elements, and those may write to the log.
    void TearDown() override { CCPoolManager::purgePoolManager(); }

    // A fresh object owned by the test until it is released.
    Tracked* make(int tag) { return new Tracked(&log, tag); }

    // Reads through count and objectAtIndex rather than the foreach macros, so the contents checks
    // do not depend on the macros that other tests examine. The returned pointers are not
    // retained.
    static std::vector<CCObject*> contents(CCArray* arr)
    {
        std::vector<CCObject*> out;
        for (unsigned int i = 0; i < arr->count(); ++i) {
            out.push_back(arr->objectAtIndex(i));
        }
        return out;
    }

    std::vector<int> log;
};

TEST_F(ArrayTest, CapacityStartsAtOneAndDoubles)
{
    // A requested capacity of 0 is raised to 1, which gives the doubling something to start from.
    CCArray* arr = CCArray::createWithCapacity(0);
    EXPECT_EQ(1u, arr->capacity());

    Tracked* obj = make(1);
    // Capacity after each add: the first fits in 1, the second grows to 2, the third to 4, the
    // fourth fills those 4 slots, and the fifth grows to 8.
    const unsigned int expected[] = {1, 2, 4, 4, 8};
    for (unsigned int i = 0; i < 5; ++i) {
        arr->addObject(obj);
        EXPECT_EQ(i + 1, arr->count());
        EXPECT_EQ(expected[i], arr->capacity()) << "after " << i + 1 << " adds";
    }
    // Storage never shrinks.
    arr->removeAllObjects();
    EXPECT_EQ(8u, arr->capacity());
    EXPECT_EQ(0u, arr->count());
    obj->release();

    EXPECT_EQ(1u, CCArray::create()->capacity());
    EXPECT_EQ(6u, CCArray::createWithCapacity(6)->capacity());
    // A default-constructed array on the stack is usable without an init call and starts with the
    // same capacity of 1.
    CCArray plain;
    EXPECT_EQ(1u, plain.capacity());
}

TEST_F(ArrayTest, ElementsAreRetainedOncePerOccurrence)
{
    CCArray* arr = CCArray::create();
    Tracked* a = make(1);
    Tracked* b = make(2);
    arr->addObject(a);
    arr->addObject(b);
    arr->addObject(a);
    // One reference from make plus one for each of the two positions that hold it gives 3.
    EXPECT_EQ(3u, a->retainCount());
    EXPECT_EQ(0u, arr->indexOfObject(a));
    EXPECT_TRUE(arr->containsObject(b));

    // Only the first occurrence goes, and is released.
    arr->removeObject(a);
    EXPECT_EQ(std::vector<CCObject*>({b, a}), contents(arr));
    EXPECT_EQ(2u, a->retainCount());
    EXPECT_EQ(1u, arr->indexOfObject(a));

    // Removal without release leaves the count alone.
    arr->removeObjectAtIndex(0, false);
    // b keeps the reference the array had taken, so its count stays 2 although no array holds it.
    // The test now owns both references and has to release b twice below.
    EXPECT_EQ(2u, b->retainCount());
    EXPECT_EQ(std::vector<CCObject*>({a}), contents(arr));

    a->release();
    b->release();
    b->release();
    // b's two releases destroy it, while a survives its one release because arr still holds it.
    // Tag 1 is logged later, when the pool is purged, so it is missing here.
    EXPECT_EQ(std::vector<int>({2}), log);
}

TEST_F(ArrayTest, AbsentObjectIsIgnored)
{
    CCArray* arr = CCArray::create();
    Tracked* a = make(1);
    Tracked* absent = make(2);
    arr->addObject(a);

    EXPECT_EQ(CC_INVALID_INDEX, arr->indexOfObject(absent));
    // Pins the numeric value of the constant: the largest 32-bit unsigned number, which cannot be
    // mistaken for a usable index.
    EXPECT_EQ(0xFFFFFFFFu, arr->indexOfObject(absent));
    EXPECT_FALSE(arr->containsObject(absent));
    arr->removeObject(absent);
    EXPECT_EQ(std::vector<CCObject*>({a}), contents(arr));
    // Removing an object that is not in the array must not release it, otherwise the test's own
    // reference would be lost here.
    EXPECT_EQ(1u, absent->retainCount());
    a->release();
    absent->release();
}

TEST_F(ArrayTest, LastObject)
{
    CCArray* arr = CCArray::create();
    // An empty array answers with null instead of reading a slot.
    EXPECT_EQ(nullptr, arr->lastObject());
    Tracked* a = make(1);
    Tracked* b = make(2);
    arr->addObject(a);
    arr->addObject(b);
    EXPECT_EQ(b, arr->lastObject());
    arr->removeLastObject();
    EXPECT_EQ(a, arr->lastObject());
    EXPECT_EQ(1u, b->retainCount());
    // Passing false hands the array's reference over to the test: a stays at 2, one from make and
    // one from addObject, hence its two releases below.
    arr->removeLastObject(false);
    EXPECT_EQ(nullptr, arr->lastObject());
    EXPECT_EQ(2u, a->retainCount());
    a->release();
    a->release();
    b->release();
}

TEST_F(ArrayTest, InsertAndRemoveKeepOrder)
{
    CCArray* arr = CCArray::createWithCapacity(2);
    Tracked* o[5];
    for (int i = 0; i < 5; ++i) {
        o[i] = make(i);
    }

    // The order builds up as 1, then 0 1, then 0 1 3, then 0 1 2 3, then 0 1 2 3 4. Both growing
    // inserts happen when the count equals the capacity.
    arr->insertObject(o[1], 0);  // empty array: insert at count appends
    arr->insertObject(o[0], 0);  // front
    arr->insertObject(o[3], 2);  // end, grows 2 -> 4
    arr->insertObject(o[2], 2);  // middle
    arr->insertObject(o[4], 4);  // end, grows 4 -> 8
    EXPECT_EQ(std::vector<CCObject*>({o[0], o[1], o[2], o[3], o[4]}), contents(arr));
    EXPECT_EQ(8u, arr->capacity());
    EXPECT_EQ(2u, o[2]->retainCount());

    // Removal moves the tail down; it never swaps the last element in.
    arr->removeObjectAtIndex(1);
    // Moving the tail gives 0 2 3 4. Filling the gap with the last element would have given 0 4 2
    // 3.
    EXPECT_EQ(std::vector<CCObject*>({o[0], o[2], o[3], o[4]}), contents(arr));
    arr->removeObjectAtIndex(0);
    EXPECT_EQ(std::vector<CCObject*>({o[2], o[3], o[4]}), contents(arr));
    arr->removeObjectAtIndex(2);
    EXPECT_EQ(std::vector<CCObject*>({o[2], o[3]}), contents(arr));

    for (Tracked* t : o) {
        t->release();
    }
    // The three removed objects lost the array's reference earlier but lived on through the test's
    // own, so they die in this loop in index order. Objects 2 and 3 remain owned by arr.
    EXPECT_EQ(std::vector<int>({0, 1, 4}), log);
}

TEST_F(ArrayTest, ReplaceObjectAtIndex)
{
    // withItself puts the object already in the slot back into it, the case in which the order of
    // retain and release matters.
    struct Case
    {
        const char* name;
        int replaceIndex;
        bool withItself;
    };
    const Case cases[] = {
        {"first with other", 0, false},  {"middle with other", 1, false}, {"last with other", 2, false},
        {"middle with itself", 1, true}, {"last with itself", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made with new rather than create so that the release at the end of the pass destroys it
        // at once, before the log is cleared for the next case.
        CCArray* arr = new CCArray();
        Tracked* o[3] = {make(0), make(1), make(2)};
        for (Tracked* t : o) {
            arr->addObject(t);
            // Giving up the test's reference leaves the array as sole owner, so a release by the
            // array destroys the element and shows in the log.
            t->release();
        }
        Tracked* old = o[c.replaceIndex];
        Tracked* replacement = c.withItself ? old : make(9);

        arr->replaceObjectAtIndex(c.replaceIndex, replacement);

        EXPECT_EQ(3u, arr->count());
        EXPECT_EQ(replacement, arr->objectAtIndex(c.replaceIndex));
        for (int i = 0; i < 3; ++i) {
            if (i != c.replaceIndex) {
                EXPECT_EQ(o[i], arr->objectAtIndex(i));
            }
        }
        if (c.withItself) {
            // The array held the sole reference, so the new object must be retained before the old
            // one is released. In the other order the count would reach 0, and the object would be
            // destroyed and then stored again.
            EXPECT_EQ(1u, old->retainCount());
            EXPECT_TRUE(log.empty());
        } else {
            // The replaced object's only owner was the array.
            EXPECT_EQ(std::vector<int>({c.replaceIndex}), log);
            // One reference is the test's from make, the other the array's.
            EXPECT_EQ(2u, replacement->retainCount());
            replacement->release();
        }
        arr->release();
        // Releasing the array logs the elements it still held, which must not leak into the next
        // case's expectations.
        log.clear();
    }
}

TEST_F(ArrayTest, ReleasesLastToFirst)
{
    struct Case
    {
        const char* name;
        // Each function must empty the array and also use up the caller's reference to it, because
        // the loop does not touch arr after the call.
        void (*drop)(CCArray*);
    };
    const Case cases[] = {
        {"removeAllObjects",
         [](CCArray* a) {
             a->removeAllObjects();
             a->release();
         }},
        {"destructor", [](CCArray* a) { a->release(); }},
        {"initWithCapacity",
         [](CCArray* a) {
             a->initWithCapacity(3);
             a->release();
         }},
        {"init",
         [](CCArray* a) {
             a->init();
             a->release();
         }},
    };
    // Destroying, clearing and initialising again are held to the same order, since code that
    // reacts to destruction may rely on it whichever way the array is emptied.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCArray* arr = new CCArray();
        for (int tag = 1; tag <= 4; ++tag) {
            Tracked* t = make(tag);
            arr->addObject(t);
            t->release();
        }
        c.drop(arr);
        // The array was the sole owner, so each release logs a tag straight away, and tags added
        // as 1 2 3 4 come out as 4 3 2 1.
        EXPECT_EQ(std::vector<int>({4, 3, 2, 1}), log);
        log.clear();
    }
}

TEST_F(ArrayTest, InitWithCapacityEmptiesTheArray)
{
    CCArray* arr = CCArray::create();
    Tracked* a = make(1);
    arr->addObject(a);
    arr->addObject(a);
    // Initialising an array in use releases what it held before the storage is set up anew. a
    // falls from 3, one from make and two from the adds, back to 1.
    EXPECT_TRUE(arr->initWithCapacity(0));
    EXPECT_EQ(0u, arr->count());
    EXPECT_EQ(1u, arr->capacity());
    EXPECT_EQ(1u, a->retainCount());
    a->release();
}

TEST_F(ArrayTest, AddObjectsFromArray)
{
    CCArray* arr = CCArray::create();
    CCArray* other = CCArray::create();
    Tracked* a = make(1);
    Tracked* b = make(2);
    Tracked* c = make(3);
    arr->addObject(a);
    other->addObject(b);
    other->addObject(c);
    other->addObject(b);

    arr->addObjectsFromArray(other);
    EXPECT_EQ(std::vector<CCObject*>({a, b, c, b}), contents(arr));
    EXPECT_EQ(4u, arr->capacity());  // 1 -> 2 -> 4 until 1 + 3 fits
    // b has one reference from make, two from its positions in other and two from the positions
    // appended to arr.
    EXPECT_EQ(5u, b->retainCount());

    // Appending an array to itself doubles its contents once.
    other->addObjectsFromArray(other);
    EXPECT_EQ(std::vector<CCObject*>({b, c, b, b, c, b}), contents(other));

    a->release();
    b->release();
    c->release();
}

TEST_F(ArrayTest, CreateFromArgumentList)
{
    Tracked* a = make(1);
    Tracked* b = make(2);
    // The argument list has no length of its own, so the closing nullptr marks its end and is not
    // stored.
    CCArray* arr = CCArray::create(a, b, nullptr);
    ASSERT_NE(nullptr, arr);
    EXPECT_EQ(std::vector<CCObject*>({a, b}), contents(arr));
    EXPECT_EQ(2u, a->retainCount());

    CCArray* single = CCArray::create(a, nullptr);
    ASSERT_NE(nullptr, single);
    EXPECT_EQ(std::vector<CCObject*>({a}), contents(single));

    // With null as the first argument there is nothing to hold, and the result is null rather than
    // an empty array.
    EXPECT_EQ(nullptr, CCArray::create(nullptr));
    a->release();
    b->release();
}

TEST_F(ArrayTest, CopiesAreDeep)
{
    CCArray* arr = new CCArray();
    CopyableValue* v1 = new CopyableValue(&log, 1);
    CopyableValue* v2 = new CopyableValue(&log, 2);
    arr->addObject(v1);
    arr->addObject(v2);
    // v1 sits at positions 0 and 2, which makes it visible whether a repeated object is copied
    // once or once per position.
    arr->addObject(v1);

    CCArray* copy = static_cast<CCArray*>(arr->copy());
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(arr, copy);
    // copy returns a reference the caller owns, so this array needs an explicit release, unlike
    // the one from createWithArray.
    EXPECT_EQ(1u, copy->retainCount());
    // The copy is sized to the count of 3. Growing by doubling from 1 would have ended at 4.
    EXPECT_EQ(3u, copy->capacity());
    ASSERT_EQ(3u, copy->count());
    for (unsigned int i = 0; i < 3; ++i) {
        Tracked* original = static_cast<Tracked*>(arr->objectAtIndex(i));
        Tracked* copied = static_cast<Tracked*>(copy->objectAtIndex(i));
        EXPECT_NE(original, copied);
        EXPECT_EQ(original->tag(), copied->tag());
        // The copy array is each copied element's only owner.
        EXPECT_EQ(1u, copied->retainCount());
    }
    // A repeated element is copied once per occurrence.
    EXPECT_NE(copy->objectAtIndex(0), copy->objectAtIndex(2));

    CCArray* created = CCArray::createWithArray(arr);
    EXPECT_EQ(3u, created->count());
    EXPECT_EQ(1u, created->retainCount());

    copy->release();
    // These are the tags of the copies, which report to the same log as their originals. The
    // originals are still alive.
    EXPECT_EQ(std::vector<int>({1, 2, 1}), log);
    log.clear();

    CCArray* empty = new CCArray();
    CCArray* emptyCopy = static_cast<CCArray*>(empty->copy());
    EXPECT_EQ(0u, emptyCopy->count());
    // An empty source has count 0, yet the copy still gets the minimum capacity of 1.
    EXPECT_EQ(1u, emptyCopy->capacity());
    emptyCopy->release();
    empty->release();

    v1->release();
    v2->release();
    // With v1 and v2 released by the test, arr holds two references to v1 and one to v2. Going
    // from last to first, position 2 lowers v1 to one, position 1 destroys v2 and position 0
    // destroys v1, which logs 2 then 1.
    arr->release();
    // The array's last reference to v1 goes first.
    EXPECT_EQ(std::vector<int>({2, 1}), log);
    // The autoreleased copy goes with the pool.
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(std::vector<int>({2, 1, 1, 2, 1}), log);
}

// The element's destructor runs after the array has let go of it, so a
// destructor that looks at the array sees a consistent array.
class ChecksArrayOnDestroy : public Tracked
{
public:
    // The array pointer is stored without a retain, so the array must outlive this object. A
    // retain would also form a cycle, as the array already holds the element.
    ChecksArrayOnDestroy(std::vector<int>* log, int tag, CCArray* arr)
        : Tracked(log, tag)
        , m_pArray(arr)
    {
    }
    // The object is gone by the time the test can look, so what the destructor sees is kept in
    // static members.
    ~ChecksArrayOnDestroy() override
    {
        seenCount = m_pArray->count();
        seenContains = m_pArray->containsObject(this);
    }
    static unsigned int seenCount;
    static bool seenContains;

private:
    CCArray* m_pArray;
};
// Both starting values are the opposite of what the test expects, so a destructor that never ran
// makes it fail.
unsigned int ChecksArrayOnDestroy::seenCount = 0;
bool ChecksArrayOnDestroy::seenContains = true;

TEST_F(ArrayTest, ElementIsOutOfTheArrayWhenReleased)
{
    CCArray* arr = CCArray::create();
    Tracked* keep = make(1);
    arr->addObject(keep);
    ChecksArrayOnDestroy* obj = new ChecksArrayOnDestroy(&log, 2, arr);
    arr->insertObject(obj, 0);
    // Leaves the array as sole owner, so that removeObjectAtIndex runs the destructor from inside
    // the call.
    obj->release();

    arr->removeObjectAtIndex(0);
    // The destructor saw 1, just keep, which means the count had already dropped from 2 and the
    // gap was closed before the release.
    EXPECT_EQ(1u, ChecksArrayOnDestroy::seenCount);
    EXPECT_FALSE(ChecksArrayOnDestroy::seenContains);
    keep->release();
}

TEST_F(ArrayTest, ForeachWalks)
{
    CCObject* obj = nullptr;
    std::vector<CCObject*> seen;

    // The macros accept a null array and run the body zero times, so callers need no check of
    // their own.
    CCArray* none = nullptr;
    CCARRAY_FOREACH(none, obj)
    {
        seen.push_back(obj);
    }
    CCARRAY_FOREACH_REVERSE(none, obj)
    {
        seen.push_back(obj);
    }
    CCArray* empty = CCArray::create();
    CCARRAY_FOREACH(empty, obj)
    {
        seen.push_back(obj);
    }
    CCARRAY_FOREACH_REVERSE(empty, obj)
    {
        seen.push_back(obj);
    }
    EXPECT_TRUE(seen.empty());

    CCArray* arr = CCArray::create();
    Tracked* o[4] = {make(0), make(1), make(2), make(3)};
    for (Tracked* t : o) {
        arr->addObject(t);
        t->release();
    }

    CCARRAY_FOREACH(arr, obj)
    {
        seen.push_back(obj);
    }
    EXPECT_EQ(std::vector<CCObject*>({o[0], o[1], o[2], o[3]}), seen);
    seen.clear();
    CCARRAY_FOREACH_REVERSE(arr, obj)
    {
        seen.push_back(obj);
    }
    EXPECT_EQ(std::vector<CCObject*>({o[3], o[2], o[1], o[0]}), seen);
    seen.clear();

    // Elements added during a walk are not visited, even when the storage
    // moves as the array grows.
    CCARRAY_FOREACH(arr, obj)
    {
        seen.push_back(obj);
        arr->addObject(obj);
    }
    EXPECT_EQ(4u, seen.size());
    EXPECT_EQ(8u, arr->count());
    seen.clear();
    CCARRAY_FOREACH_REVERSE(arr, obj)
    {
        seen.push_back(obj);
        arr->addObject(obj);
    }
    // The backward walk starts from the 8 elements left by the forward one and skips those added
    // meanwhile. The contents are o[0] to o[3] twice over, so it begins at o[3] and finishes at
    // o[0].
    EXPECT_EQ(8u, seen.size());
    EXPECT_EQ(o[3], seen.front());
    EXPECT_EQ(o[0], seen.back());
    seen.clear();

    // A NULL element ends the walk, in either direction. The engine never
    // stores one; it is planted here directly.
    CCArray* holed = CCArray::create();
    for (Tracked* t : o) {
        holed->addObject(t);
    }
    // The pointer is put aside because the array still owns a reference to it. It goes back into
    // its slot at the end so that the reference is released with the array.
    CCObject* hidden = holed->data->arr[2];
    holed->data->arr[2] = nullptr;
    CCARRAY_FOREACH(holed, obj)
    {
        seen.push_back(obj);
    }
    EXPECT_EQ(std::vector<CCObject*>({o[0], o[1]}), seen);
    seen.clear();
    CCARRAY_FOREACH_REVERSE(holed, obj)
    {
        seen.push_back(obj);
    }
    // The count is still 4, so the backward walk starts at index 3, visits o[3] and stops at the
    // hole in index 2.
    EXPECT_EQ(std::vector<CCObject*>({o[3]}), seen);
    holed->data->arr[2] = hidden;
}

// A walk whose callback removes elements never meets one the array has
// let go of: the slots vacated behind the count read as NULL and end it.
TEST_F(ArrayTest, ForeachNeverReachesRemovedElements)
{
    struct Case
    {
        const char* name;
        bool reverse;
        int removeAt;  // index removed when the walk is at its first element
        bool removeAll;
        std::vector<int> visited;
    };
    // In the first case, removing index 2 while at 0 leaves 0 1 3 and an empty slot, so the walk
    // sees 0, 1, 3 and then null. In the fourth, removing index 3 leaves 0 1 2, and the step down
    // to index 2 finds 2.
    const Case cases[] = {
        {"forward, later element", false, 2, false, {0, 1, 3}},
        {"forward, last element", false, 3, false, {0, 1, 2}},
        {"forward, everything", false, -1, true, {0}},
        {"reverse, current element", true, 3, false, {3, 2, 1, 0}},
        {"reverse, everything", true, -1, true, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCArray* arr = new CCArray();
        for (int i = 0; i < 4; ++i) {
            // These objects get no log, as the visited tags are what this test compares.
            Tracked* t = new Tracked(nullptr, i);
            arr->addObject(t);
            t->release();
        }
        std::vector<int> visited;
        bool first = true;
        CCObject* obj = nullptr;
        auto step = [&](CCObject* o) {
            // The tag is read before anything is removed: the array is the sole owner, so removing
            // the current element destroys it.
            visited.push_back(static_cast<Tracked*>(o)->tag());
            if (!first) return;
            first = false;
            // removeAt is -1 in the cases that remove everything and is not used there.
            if (c.removeAll)
                arr->removeAllObjects();
            else
                arr->removeObjectAtIndex((unsigned int)c.removeAt);
        };
        if (c.reverse) {
            CCARRAY_FOREACH_REVERSE(arr, obj)
            {
                step(obj);
            }
        } else {
            CCARRAY_FOREACH(arr, obj)
            {
                step(obj);
            }
        }
        EXPECT_EQ(c.visited, visited);
        arr->release();
    }
}

TEST(CArrayTest, ObjectArrayBasics)
{
    ccArray* arr = ccArrayNew(0);
    ASSERT_NE(nullptr, arr);
    EXPECT_EQ(0u, arr->num);
    EXPECT_EQ(1u, arr->max);
    // Fresh slots read as null, which the walks rely on to stop at a vacated or unused position.
    EXPECT_EQ(nullptr, arr->arr[0]);

    ccArray* big = ccArrayNew(5);
    for (unsigned int i = 0; i < 5; ++i) {
        EXPECT_EQ(nullptr, big->arr[i]);
    }

    std::vector<int> log;
    Tracked* a = new Tracked(&log, 1);
    // Room for 0 + 5 objects is reached by doubling from 1 through 2 and 4 to 8.
    ccArrayEnsureExtraCapacity(arr, 5);
    EXPECT_EQ(8u, arr->max);
    for (int i = 0; i < 3; ++i) {
        ccArrayAppendObject(arr, a);
    }
    EXPECT_EQ(4u, a->retainCount());

    ccArrayAppendArrayWithResize(big, arr);
    EXPECT_EQ(3u, big->num);
    // The 3 appended objects fit in the 5 slots, so the capacity does not change.
    EXPECT_EQ(5u, big->max);
    EXPECT_TRUE(ccArrayContainsObject(big, a));
    EXPECT_EQ(7u, a->retainCount());

    ccArrayRemoveObject(big, a, false);
    EXPECT_EQ(2u, big->num);
    // The false argument drops one entry from big but not its reference, which from here on
    // belongs to the test.
    EXPECT_EQ(7u, a->retainCount());

    // Freeing releases what the array held and clears the pointer.
    ccArrayFree(big);
    // The call can reset the caller's variable, which makes the second call below harmless instead
    // of a double free.
    EXPECT_EQ(nullptr, big);
    ccArrayFree(big);  // NULL is ignored
    // big still held two entries, so 7 falls to 5. Freeing arr gives back three more, leaving 2:
    // the original reference and the one kept by the removal.
    EXPECT_EQ(5u, a->retainCount());
    ccArrayFree(arr);
    EXPECT_EQ(2u, a->retainCount());
    a->release();
    a->release();
    EXPECT_EQ(std::vector<int>({1}), log);
}

// The plain pointer array keeps a free slot after every append and insert,
// keeps order on removal, and owns nothing.
TEST(CArrayTest, ValueArrayInvariants)
{
    // The addresses serve as distinct pointers to store. The integers themselves are never read,
    // so they need no values.
    int values[20];
    // A std::vector receives the same operations and is the reference the array is compared with
    // after each step.
    std::vector<void*> model;
    ccCArray* arr = ccCArrayNew(0);
    EXPECT_EQ(1u, arr->max);

    // A failed size check returns from this lambda alone, which skips the element loop and keeps
    // it from indexing past the shorter side. The test itself goes on.
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(model.size(), arr->num);
        EXPECT_LT(arr->num, arr->max);
        for (unsigned int i = 0; i < arr->num; ++i) {
            EXPECT_EQ(model[i], arr->arr[i]) << "at " << i;
        }
    };

    for (int i = 0; i < 6; ++i) {
        ccCArrayAppendValue(arr, &values[i]);
        model.push_back(&values[i]);
        check("append");
    }
    // Since a slot must stay free, growth comes when the last one is filled: the capacity becomes
    // 2 after one append, 4 after two and 8 after four, where it remains for six.
    EXPECT_EQ(8u, arr->max);

    // The count is 6 at the start and rises by one per insert, so 8 and 10 equal the count at
    // their turn and append. 0 is the front, and 3 and 2 fall inside.
    const unsigned int insertAt[] = {0, 3, 8, 2, 10};
    for (int i = 0; i < 5; ++i) {
        unsigned int index = insertAt[i];
        ccCArrayInsertValueAtIndex(arr, &values[10 + i], index);
        model.insert(model.begin() + index, &values[10 + i]);
        check("insert");
    }

    EXPECT_TRUE(ccCArrayContainsValue(arr, &values[3]));
    EXPECT_FALSE(ccCArrayContainsValue(arr, &values[19]));

    // A repeated value: only the first occurrence is removed.
    ccCArrayAppendValue(arr, &values[3]);
    model.push_back(&values[3]);
    ccCArrayRemoveValue(arr, &values[3]);
    model.erase(std::find(model.begin(), model.end(), &values[3]));
    check("remove first occurrence");
    EXPECT_TRUE(ccCArrayContainsValue(arr, &values[3]));

    // values[19] was never stored, so the array must stay equal to the untouched model.
    ccCArrayRemoveValue(arr, &values[19]);
    check("remove absent");

    ccCArrayRemoveValueAtIndex(arr, 0);
    model.erase(model.begin());
    check("remove front");
    ccCArrayRemoveValueAtIndex(arr, arr->num - 1);
    model.pop_back();
    check("remove back");

    unsigned int max = arr->max;
    ccCArrayRemoveAllValues(arr);
    EXPECT_EQ(0u, arr->num);
    // Removing the values resets the count but keeps the storage for later use.
    EXPECT_EQ(max, arr->max);
    ccCArrayFree(arr);
    ccCArrayFree(nullptr);
}

TEST_F(ArrayTest, MisuseIsRefusedWithOneLineAndChangesNothing)
{
    struct Case
    {
        const char* what;
        // Receives the two-element array and a spare object that is not in it.
        std::function<void(CCArray*, CCObject*)> call;
        const char* line;
    };
    // With 2 objects, index 2 is out of range for reading, removing and replacing, but an insert
    // there would append, so the insert case uses 3. CC_INVALID_INDEX appears in the message as
    // its unsigned value.
    const Case cases[] = {
        {"read past the end", [](CCArray* a, CCObject*) { EXPECT_EQ(nullptr, a->objectAtIndex(2)); },
         "CCArray::objectAtIndex refused: index 2 is out of range (2 objects)"},
        {"read at the invalid index",
         [](CCArray* a, CCObject*) { EXPECT_EQ(nullptr, a->objectAtIndex(CC_INVALID_INDEX)); },
         "CCArray::objectAtIndex refused: index 4294967295 is out of range (2 objects)"},
        {"insert past the end", [](CCArray* a, CCObject* o) { a->insertObject(o, 3); },
         "CCArray::insertObject refused: index 3 is out of range (2 objects)"},
        {"remove past the end", [](CCArray* a, CCObject*) { a->removeObjectAtIndex(2); },
         "CCArray::removeObjectAtIndex refused: index 2 is out of range (2 objects)"},
        {"replace past the end", [](CCArray* a, CCObject* o) { a->replaceObjectAtIndex(2, o); },
         "CCArray::replaceObjectAtIndex refused: index 2 is out of range (2 objects)"},
        {"add NULL", [](CCArray* a, CCObject*) { a->addObject(nullptr); },
         "CCArray::addObject refused: NULL cannot be stored"},
        {"insert NULL", [](CCArray* a, CCObject*) { a->insertObject(nullptr, 0); },
         "CCArray::insertObject refused: NULL cannot be stored"},
        {"replace with NULL", [](CCArray* a, CCObject*) { a->replaceObjectAtIndex(0, nullptr); },
         "CCArray::replaceObjectAtIndex refused: NULL cannot be stored"},
        {"append a NULL array", [](CCArray* a, CCObject*) { a->addObjectsFromArray(nullptr); },
         "CCArray::addObjectsFromArray refused: NULL cannot be stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCArray* arr = CCArray::create();
        Tracked* a = make(1);
        Tracked* b = make(2);
        Tracked* spare = make(3);
        arr->addObject(a);
        arr->addObject(b);

        ::testing::internal::CaptureStderr();
        c.call(arr, spare);
        // The whole captured text is compared, so a second line or a missing prefix fails as well.
        EXPECT_EQ(std::string("Basalt: ") + c.line + "\n", ::testing::internal::GetCapturedStderr());

        EXPECT_EQ(std::vector<CCObject*>({a, b}), contents(arr));
        EXPECT_EQ(2u, a->retainCount());
        EXPECT_EQ(2u, b->retainCount());
        // A refused call must not have retained its argument before giving up.
        EXPECT_EQ(1u, spare->retainCount());
        // arr lives until the pool is purged, so it is emptied here to let the releases that
        // follow destroy the three objects.
        arr->removeAllObjects();
        for (Tracked* t : {a, b, spare}) t->release();
    }

    // An empty array has no last object to remove.
    CCArray* empty = CCArray::create();
    ::testing::internal::CaptureStderr();
    // Refused with its own message instead of an index error, since count - 1 would wrap around at
    // zero.
    empty->removeLastObject();
    EXPECT_EQ("Basalt: CCArray::removeLastObject refused: the array is empty\n",
              ::testing::internal::GetCapturedStderr());
    EXPECT_EQ(0u, empty->count());

    // The end itself is a valid place to insert: it appends.
    Tracked* last = make(4);
    empty->insertObject(last, 0);
    EXPECT_EQ(std::vector<CCObject*>({last}), contents(empty));
    empty->removeAllObjects();
    last->release();
}

}  // namespace
