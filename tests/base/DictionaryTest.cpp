// Dictionary behaviour: key kinds, ownership of values, iteration order,
// removal while walking, long keys and deep copies.

#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCInteger.h"
#include "basalt/base/CCString.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace basalt;

namespace {

// Records its tag when destroyed.
class Probe : public CCObject
{
public:
    // The log is borrowed and must outlive the probe, because the destructor writes to it. The
    // order of tags in the log is the order of destruction.
    Probe(std::vector<int>* log, int tag)
        : m_pLog(log)
        , m_nTag(tag)
    {
    }
    ~Probe() override { m_pLog->push_back(m_nTag); }

private:
    std::vector<int>* m_pLog;
    int m_nTag;
};

// When destroyed, records what the dictionary holds under its key at that
// moment (NULL if nothing) and how many entries it has.
class Witness : public CCObject
{
public:
    // The dictionary is held without a retain. A retain would make a cycle, since the dictionary
    // owns the witness, and neither would ever be destroyed. In exchange, a witness must die while
    // its dictionary is still alive.
    Witness(CCDictionary* dict, const std::string& key, std::vector<CCObject*>* seen, std::vector<unsigned int>* counts)
        : m_pDict(dict)
        , m_key(key)
        , m_pSeen(seen)
        , m_pCounts(counts)
    {
    }
    ~Witness() override
    {
        // This lookup runs inside the dictionary's own release of the value, so it reports the
        // state the table is in at exactly that moment. The result is kept as a bare pointer for
        // comparison and not retained.
        m_pSeen->push_back(m_pDict->objectForKey(m_key));
        m_pCounts->push_back(m_pDict->count());
    }

private:
    CCDictionary* m_pDict;
    std::string m_key;
    std::vector<CCObject*>* m_pSeen;
    std::vector<unsigned int>* m_pCounts;
};

// Copies each key's text out of its element, so the result stays valid after the dictionary
// changes or is released. A NULL dictionary gives an empty list.
std::vector<std::string> keysInOrder(CCDictionary* dict)
{
    std::vector<std::string> keys;
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(dict, el)
    {
        keys.push_back(el->getStrKey());
    }
    return keys;
}

// The integer counterpart of keysInOrder. It suits integer-keyed dictionaries, since string-keyed
// elements report 0 for their integer key.
std::vector<intptr_t> intKeysInOrder(CCDictionary* dict)
{
    std::vector<intptr_t> keys;
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(dict, el)
    {
        keys.push_back(el->getIntKey());
    }
    return keys;
}

// The same scenario is run once with string keys and once with integer keys.
struct KeyKind
{
    const char* name;
    // True turns a test's number k into the text "key" plus k, false passes k itself as an integer
    // key.
    bool useString;
};

// Shown by name in test listings and failure messages, not as raw bytes.
void PrintTo(const KeyKind& c, std::ostream* os)
{
    *os << c.name;
}

// The three helpers hide which overload is called, so one test body covers both kinds. Key 5
// becomes "key5" in the string run and the integer 5 in the other. Tests that need the raw element
// keys still branch on GetParam().
class DictionaryKeyKindTest : public ::testing::TestWithParam<KeyKind>
{
protected:
    void set(CCDictionary* d, CCObject* o, int k)
    {
        if (GetParam().useString)
            d->setObject(o, "key" + std::to_string(k));
        else
            d->setObject(o, static_cast<intptr_t>(k));
    }
    CCObject* get(CCDictionary* d, int k)
    {
        return GetParam().useString ? d->objectForKey("key" + std::to_string(k))
                                    : d->objectForKey(static_cast<intptr_t>(k));
    }
    void remove(CCDictionary* d, int k)
    {
        if (GetParam().useString)
            d->removeObjectForKey("key" + std::to_string(k));
        else
            d->removeObjectForKey(static_cast<intptr_t>(k));
    }
};

}  // namespace

TEST(Dictionary, FreshDictionaryIsEmptyForEveryLookup)
{
    CCDictionary* d = new CCDictionary();
    EXPECT_EQ(0u, d->count());
    EXPECT_EQ(nullptr, d->objectForKey("k"));
    EXPECT_EQ(nullptr, d->objectForKey(static_cast<intptr_t>(0)));
    // Removing from a dictionary that has never held anything must do nothing, whichever key kind
    // is named.
    d->removeObjectForKey("k");
    d->removeObjectForKey(static_cast<intptr_t>(7));
    // Lookups and removals do not settle the key kind. It stays unknown until an insertion decides
    // it, which is why both kinds could be tried above.
    EXPECT_EQ(CCDictionary::kCCDictUnknown, d->m_eDictType);
    // Unlike objectForKey, valueForKey answers a miss with an empty string and not NULL, so
    // callers can read the text without a check.
    const CCString* v = d->valueForKey("k");
    ASSERT_NE(nullptr, v);
    EXPECT_STREQ("", v->getCString());
    d->release();
}

TEST_P(DictionaryKeyKindTest, SettingTheSameObjectTwiceRetainsOnce)
{
    CCDictionary* d = new CCDictionary();
    CCObject* a = new CCObject();
    set(d, a, 1);
    set(d, a, 1);
    // One reference belongs to the test and one to the dictionary. A third would mean the second
    // call retained again, and the object would leak when the dictionary lets go once.
    EXPECT_EQ(2u, a->retainCount());
    EXPECT_EQ(1u, d->count());
    d->release();
    EXPECT_EQ(1u, a->retainCount());
    a->release();
}

TEST_P(DictionaryKeyKindTest, ReplacingReleasesTheOldValueAfterTheTableIsConsistent)
{
    std::vector<int> destroyed;
    CCDictionary* d = new CCDictionary();
    CCObject* a = new Probe(&destroyed, 1);
    CCObject* b = new Probe(&destroyed, 2);
    set(d, a, 5);
    a->release();  // the dictionary is the only owner now
    set(d, b, 5);
    // The old value was owned by the dictionary alone, so its destructor must already have run
    // inside the second set. The log still lacks 2, because b has two owners at this point.
    EXPECT_EQ(std::vector<int>({1}), destroyed);
    EXPECT_EQ(2u, b->retainCount());
    EXPECT_EQ(1u, d->count());
    EXPECT_EQ(b, get(d, 5));
    b->release();
    d->release();
    // Tag 2 appears only once the dictionary goes, since the test had given up its own reference
    // just before.
    EXPECT_EQ(std::vector<int>({1, 2}), destroyed);
}

TEST_P(DictionaryKeyKindTest, RemovalReleasesOnceAndOnlyTheNamedKey)
{
    std::vector<int> destroyed;
    CCDictionary* d = new CCDictionary();
    for (int k = 0; k < 3; ++k) {
        CCObject* o = new Probe(&destroyed, k);
        set(d, o, k);
        // Leaves the dictionary as sole owner, so a tag in the log means that the dictionary
        // dropped that value.
        o->release();
    }
    remove(d, 1);
    remove(d, 1);   // absent now
    remove(d, 42);  // never there
    // Three removals give one destruction. The repeated key and the absent key must neither
    // release anything nor disturb the count.
    EXPECT_EQ(std::vector<int>({1}), destroyed);
    EXPECT_EQ(2u, d->count());
    EXPECT_EQ(nullptr, get(d, 1));
    EXPECT_NE(nullptr, get(d, 0));
    EXPECT_NE(nullptr, get(d, 2));

    d->removeAllObjects();
    EXPECT_EQ(0u, d->count());
    // Emptying releases the two remaining values in insertion order, 0 before 2, after the 1 that
    // was removed earlier.
    EXPECT_EQ(std::vector<int>({1, 0, 2}), destroyed);
    // The key kind survives emptying: the other kind is still refused.
    CCObject* o = new CCObject();
    if (GetParam().useString) {
        EXPECT_EQ(CCDictionary::kCCDictStr, d->m_eDictType);
        d->setObject(o, static_cast<intptr_t>(3));
    } else {
        EXPECT_EQ(CCDictionary::kCCDictInt, d->m_eDictType);
        d->setObject(o, "3");
    }
    EXPECT_EQ(0u, d->count());
    // A refused insertion must not retain. If it did, the release below would leave the object
    // alive with no owner.
    EXPECT_EQ(1u, o->retainCount());
    o->release();
    d->release();
}

TEST_P(DictionaryKeyKindTest, ManyKeysIterateInInsertionOrderThroughTableGrowth)
{
    CCDictionary* d = new CCDictionary();
    std::vector<int> order;
    // A scrambled but fixed sequence, long enough to grow the table several times.
    for (int i = 0; i < 500; ++i) {
        // 7919 shares no factor with 500, so the remainders hit each number from 0 to 499 exactly
        // once. The sequence starts 0, 419, 338, which is neither ascending nor grouped, so a
        // table that sorted its keys would fail the order check.
        order.push_back((i * 7919) % 500);
    }
    for (int k : order) {
        // The value equals its key, so the walk below can recover the key order from the values
        // alone, with the same code for both key kinds.
        CCObject* o = new CCInteger(k);
        set(d, o, k);
        o->release();
    }
    ASSERT_EQ(500u, d->count());
    std::vector<int> seen;
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(d, el)
    {
        seen.push_back(static_cast<CCInteger*>(el->getObject())->getValue());
    }
    EXPECT_EQ(order, seen);
    // A second pass by lookup. Order alone would not show a key that is still linked in the list
    // but can no longer be found after the table has grown.
    for (int k : order) {
        ASSERT_NE(nullptr, get(d, k)) << k;
        EXPECT_EQ(k, static_cast<CCInteger*>(get(d, k))->getValue());
    }
    d->release();
}

TEST_P(DictionaryKeyKindTest, TheCurrentElementMayBeRemovedDuringTheWalk)
{
    std::vector<int> destroyed;
    CCDictionary* d = new CCDictionary();
    for (int k = 0; k < 10; ++k) {
        CCObject* o = new Probe(&destroyed, k);
        set(d, o, k);
        o->release();
    }
    // Remove every other element as the walk reaches it.
    int visited = 0;
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(d, el)
    {
        // Values were inserted as 0 to 9 and the walk follows insertion order, so an even visit
        // number is also an even tag.
        if (visited % 2 == 0) {
            d->removeObjectForElement(el);
        }
        // Counted outside the condition, so removed elements count as well. A walk that lost its
        // place after a removal would end with a number other than 10.
        ++visited;
    }
    EXPECT_EQ(10, visited);
    EXPECT_EQ(std::vector<int>({0, 2, 4, 6, 8}), destroyed);
    EXPECT_EQ(5u, d->count());
    for (int k = 1; k < 10; k += 2) {
        EXPECT_NE(nullptr, get(d, k)) << k;
    }

    // Then remove all of them, one per step, by key.
    visited = 0;
    CCDICT_FOREACH(d, el)
    {
        ++visited;
        // The key is read from the very element that this call removes, so the walk has to get to
        // the next element without reading the removed one.
        if (GetParam().useString)
            d->removeObjectForKey(el->getStrKey());
        else
            d->removeObjectForKey(el->getIntKey());
    }
    EXPECT_EQ(5, visited);
    EXPECT_EQ(0u, d->count());
    // The head of the element list goes back to NULL when the last entry leaves, the same state in
    // which a walk visits nothing.
    EXPECT_EQ(nullptr, d->m_pElements);
    d->release();
}

// The last argument builds the test name suffix from the row's name, so the runs end in StringKeys
// and IntegerKeys instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(KeyKinds, DictionaryKeyKindTest,
                         ::testing::Values(KeyKind{"StringKeys", true}, KeyKind{"IntegerKeys", false}),
                         [](const ::testing::TestParamInfo<KeyKind>& tested) { return tested.param.name; });

TEST(Dictionary, OldValueDestructorSeesTheNewValueInPlace)
{
    // A value whose destructor looks into the dictionary must find it whole.
    std::vector<CCObject*> seen;
    std::vector<unsigned int> counts;
    CCDictionary* d = new CCDictionary();
    CCObject* w = new Witness(d, "k", &seen, &counts);
    d->setObject(w, "k");
    w->release();
    CCObject* b = new CCObject();
    // This replaces the witness, whose only owner is now the dictionary, so its destructor runs
    // inside this call and looks up "k" while the call is still in progress.
    d->setObject(b, "k");
    ASSERT_EQ(1u, seen.size());
    // The destructor must find the new value, not itself and not a gap. This holds only if the old
    // value is released after the new entry is linked in.
    EXPECT_EQ(b, seen[0]);
    EXPECT_EQ(1u, counts[0]);

    // Removal: the destructor runs once the entry is gone.
    CCObject* w2 = new Witness(d, "w2", &seen, &counts);
    d->setObject(w2, "w2");
    w2->release();
    d->removeObjectForKey("w2");
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(nullptr, seen[1]);
    // The one remaining entry is b under "k". A count of 2 would mean the value was released
    // before its entry was unlinked.
    EXPECT_EQ(1u, counts[1]);
    b->release();
    // No witness is left by now. One that died during this release would look into a dictionary
    // that is itself being destroyed.
    d->release();
}

TEST(Dictionary, InsertionOrderAndReinsertionGoesToTheEnd)
{
    CCDictionary* d = new CCDictionary();
    CCObject* o = new CCObject();
    // One object serves under all three keys, since only the order of keys matters here. It is
    // retained once for each key it sits under.
    for (const char* k : {"b", "a", "c"}) {
        d->setObject(o, k);
    }
    EXPECT_EQ(std::vector<std::string>({"b", "a", "c"}), keysInOrder(d));

    d->removeObjectForKey("b");
    d->setObject(o, "b");
    EXPECT_EQ(std::vector<std::string>({"a", "c", "b"}), keysInOrder(d));

    // Replacing a value also moves its key to the end.
    CCObject* other = new CCObject();
    // A different object under "a" counts as a replacement, which takes the entry out and adds it
    // at the end: a, c, b becomes c, b, a.
    d->setObject(other, "a");
    EXPECT_EQ(std::vector<std::string>({"c", "b", "a"}), keysInOrder(d));
    // Setting the same value again does not.
    d->setObject(o, "c");
    EXPECT_EQ(std::vector<std::string>({"c", "b", "a"}), keysInOrder(d));

    d->release();
    other->release();
    EXPECT_EQ(1u, o->retainCount());
    o->release();
}

TEST(Dictionary, WalkOfNullOrEmptyDictionaryVisitsNothing)
{
    // A typed variable is passed because the walk has to cope with a NULL dictionary itself,
    // without a check by its caller.
    CCDictionary* none = nullptr;
    EXPECT_TRUE(keysInOrder(none).empty());
    CCDictionary* d = new CCDictionary();
    EXPECT_TRUE(keysInOrder(d).empty());
    d->release();
}

TEST(Dictionary, LongKeysAreKeptWhole)
{
    struct Case
    {
        size_t length;
    };
    // The lengths straddle 256, where a one-byte length or a 256-byte key buffer would give out,
    // and then go far past it.
    const Case cases[] = {{255}, {256}, {257}, {300}, {5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Two keys that differ only in their first character.
        std::string k1(c.length, 'x');
        // With everything after the first character equal, a table that kept just the tail of a
        // long key would merge the two, and the count below would be 1.
        std::string k2 = k1;
        k1[0] = '1';
        k2[0] = '2';

        CCDictionary* d = new CCDictionary();
        CCObject* a = new CCObject();
        CCObject* b = new CCObject();
        d->setObject(a, k1);
        d->setObject(b, k2);
        EXPECT_EQ(2u, d->count());
        EXPECT_EQ(a, d->objectForKey(k1));
        EXPECT_EQ(b, d->objectForKey(k2));
        // Neither a prefix nor a suffix of a key finds it.
        EXPECT_EQ(nullptr, d->objectForKey(k1.substr(1)));
        // Dropping the last character catches the opposite mistake, a comparison that stops at the
        // end of the shorter text.
        EXPECT_EQ(nullptr, d->objectForKey(k1.substr(0, c.length - 1)));
        EXPECT_EQ(std::vector<std::string>({k1, k2}), keysInOrder(d));

        d->removeObjectForKey(k1);
        // The removal gave back exactly one reference, and the next check shows that the
        // near-identical second key was not taken with it.
        EXPECT_EQ(1u, a->retainCount());
        EXPECT_EQ(b, d->objectForKey(k2));
        d->release();
        a->release();
        b->release();
    }
}

TEST(Dictionary, IntegerKeysUseTheWholeValue)
{
    // 1 << 40 has 32 zero low bits and 256 a zero low byte, so a key cut to 32 or 8 bits would
    // collide with 0. The cast comes before the shift because shifting a plain int by 40 is
    // undefined.
    const intptr_t keys[] = {0, 1, -1, 256, INTPTR_MAX, INTPTR_MIN, static_cast<intptr_t>(1) << 40};
    CCDictionary* d = new CCDictionary();
    for (intptr_t k : keys) {
        // The stored value is the key's low 15 bits, so it fits an int for each key. Values can
        // repeat, as 0 and 1 << 40 both give 0, and it is the count and the key list below that
        // prove the entries are separate.
        CCObject* o = new CCInteger(static_cast<int>(k & 0x7fff));
        d->setObject(o, k);
        o->release();
    }
    EXPECT_EQ(7u, d->count());
    for (intptr_t k : keys) {
        CCInteger* v = dynamic_cast<CCInteger*>(d->objectForKey(k));
        ASSERT_NE(nullptr, v) << k;
        EXPECT_EQ(static_cast<int>(k & 0x7fff), v->getValue());
    }
    EXPECT_EQ(nullptr, d->objectForKey(static_cast<intptr_t>(2)));
    // Reading the keys back in order shows that they were stored unshortened, down to INTPTR_MIN
    // and up to INTPTR_MAX.
    EXPECT_EQ(std::vector<intptr_t>(std::begin(keys), std::end(keys)), intKeysInOrder(d));
    // Integer-keyed elements have an empty key text.
    EXPECT_STREQ("", d->m_pElements->getStrKey());
    d->release();
}

TEST(Dictionary, StringKeyElementsHaveIntegerKeyZero)
{
    CCDictionary* d = new CCDictionary();
    CCObject* o = new CCObject();
    d->setObject(o, "name");
    ASSERT_NE(nullptr, d->m_pElements);
    // The integer key of a string entry reads as 0, which is also a valid integer key, so the
    // dictionary's kind has to be consulted to tell the two apart.
    EXPECT_EQ(0, d->m_pElements->getIntKey());
    EXPECT_STREQ("name", d->m_pElements->getStrKey());
    EXPECT_EQ(o, d->m_pElements->getObject());
    d->release();
    o->release();
}

TEST(Dictionary, KeysAreTextUpToTheFirstZeroByte)
{
    CCDictionary* d = new CCDictionary();
    CCObject* o = new CCObject();
    // The explicit length keeps the zero byte and the "cd" in the string. Built from the literal
    // alone, it would end at "ab" and test nothing.
    d->setObject(o, std::string("ab\0cd", 5));
    EXPECT_EQ(o, d->objectForKey("ab"));
    // Only "ab" takes part in the match, so a key with a different tail after its zero byte finds
    // the same entry.
    EXPECT_EQ(o, d->objectForKey(std::string("ab\0zz", 5)));
    d->release();
    o->release();
}

TEST(Dictionary, RefusedInsertionsChangeNothing)
{
    struct Case
    {
        const char* name;
        // Decides which key the first entry gets, and with it the kind that the tested insertion
        // meets.
        bool intKind;  // the dictionary already holds integer keys
        bool nullObject;
        bool intKey;  // insert under integer key 9, else under key
        std::string key;
    };
    const Case cases[] = {
        {"null object, string key", false, true, false, "k"},
        {"null object, integer key", true, true, true, ""},
        {"empty string key", false, false, false, ""},
        {"key starting with a zero byte", false, false, false, std::string("\0x", 2)},
        {"string key into integer-keyed", true, false, false, "k"},
        {"integer key into string-keyed", false, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCDictionary* d = new CCDictionary();
        CCObject* first = new CCObject();
        if (c.intKind)
            d->setObject(first, static_cast<intptr_t>(1));
        else
            d->setObject(first, "first");
        // With a null object there is nothing to count or release, so the later checks on o are
        // guarded.
        CCObject* o = c.nullObject ? nullptr : new CCObject();
        if (c.intKey)
            d->setObject(o, static_cast<intptr_t>(9));
        else
            d->setObject(o, c.key);
        EXPECT_EQ(1u, d->count());
        // The count alone would miss an insertion that replaced the first entry, so the head
        // element's object is compared too.
        EXPECT_EQ(first, d->m_pElements->getObject());
        if (o) {
            // The caller keeps sole ownership after a refusal.
            EXPECT_EQ(1u, o->retainCount());
            o->release();
        }
        d->release();
        first->release();
    }
}

TEST(Dictionary, LookupsOfTheOtherKeyKindFindNothing)
{
    CCDictionary* ints = new CCDictionary();
    CCObject* o = new CCObject();
    ints->setObject(o, static_cast<intptr_t>(0x61));  // the bytes of "a" padded
    EXPECT_EQ(nullptr, ints->objectForKey("a"));
    ints->removeObjectForKey("a");
    EXPECT_EQ(1u, ints->count());

    CCDictionary* strs = new CCDictionary();
    strs->setObject(o, "a");
    EXPECT_EQ(nullptr, strs->objectForKey(static_cast<intptr_t>(0x61)));
    strs->removeObjectForKey(static_cast<intptr_t>(0x61));
    EXPECT_EQ(1u, strs->count());

    // An element of another dictionary is not unlinked from this one.
    strs->removeObjectForElement(ints->m_pElements);
    ints->removeObjectForElement(strs->m_pElements);
    // A NULL element is ignored.
    ints->removeObjectForElement(nullptr);
    EXPECT_EQ(1u, strs->count());
    EXPECT_EQ(1u, ints->count());
    // One reference for the test and one for each dictionary. The refused removals above must not
    // have released the object.
    EXPECT_EQ(3u, o->retainCount());

    ints->release();
    strs->release();
    o->release();
}

TEST(Dictionary, ValueForKeyAnswersOnlyStrings)
{
    CCDictionary* d = new CCDictionary();
    CCString* s = new CCString("text");
    CCInteger* i = new CCInteger(4);
    d->setObject(s, "s");
    d->setObject(i, "i");

    // A string value is handed out as the stored object itself, not as a copy.
    EXPECT_EQ(s, d->valueForKey("s"));
    struct Case
    {
        const char* key;
    };
    for (const Case& c : {Case{"i"}, Case{"absent"}}) {
        SCOPED_TRACE(c.key);
        const CCString* v = d->valueForKey(c.key);
        ASSERT_NE(nullptr, v);
        // An integer value must not be passed off as a string. Both pointers are cast to the
        // common base, because unrelated class types cannot be compared directly.
        EXPECT_NE(static_cast<const CCObject*>(i), static_cast<const CCObject*>(v));
        EXPECT_EQ(0u, v->length());
    }

    CCDictionary* byInt = new CCDictionary();
    byInt->setObject(s, static_cast<intptr_t>(2));
    EXPECT_EQ(s, byInt->valueForKey(static_cast<intptr_t>(2)));
    EXPECT_STREQ("", byInt->valueForKey(static_cast<intptr_t>(3))->getCString());

    byInt->release();
    d->release();
    s->release();
    i->release();
}

TEST(Dictionary, RemoveObjectsForKeysTakesStringsUntilTheFirstNull)
{
    CCDictionary* d = new CCDictionary();
    CCObject* o = new CCObject();
    for (const char* k : {"a", "b", "c", "d"}) {
        d->setObject(o, k);
    }
    // A NULL key list removes nothing and must not be read.
    d->removeObjectsForKeys(nullptr);
    EXPECT_EQ(4u, d->count());

    CCArray* keys = CCArray::create();
    keys->addObject(CCString::create("b"));
    keys->addObject(CCInteger::create(1));    // not a key text: skipped
    keys->addObject(CCString::create("zz"));  // absent
    keys->addObject(CCString::create("d"));
    d->removeObjectsForKeys(keys);
    EXPECT_EQ(std::vector<std::string>({"a", "c"}), keysInOrder(d));
    // The object began with five references, one from the test and four from the keys. Removing
    // "b" and "d" leaves three.
    EXPECT_EQ(3u, o->retainCount());
    d->release();
    o->release();
}

TEST(Dictionary, DeepCopyCopiesEveryValueUnderTheSameKeysInOrder)
{
    CCDictionary* src = new CCDictionary();
    CCDictionary* inner = new CCDictionary();
    inner->setObject(CCString::create("deep"), "x");
    src->setObject(CCString::create("one"), "z");
    src->setObject(inner, "m");
    src->setObject(CCString::create("two"), "a");
    // A value that cannot be copied is left out of the copy.
    CCObject* plain = new CCObject();
    src->setObject(plain, "plain");

    CCDictionary* cp = static_cast<CCDictionary*>(src->copy());
    // copy() returns an object that the caller owns, so the test has to release it below.
    EXPECT_EQ(1u, cp->retainCount());
    EXPECT_EQ(CCDictionary::kCCDictStr, cp->m_eDictType);
    EXPECT_EQ(std::vector<std::string>({"z", "m", "a"}), keysInOrder(cp));
    for (const char* k : {"z", "a"}) {
        CCString* original = static_cast<CCString*>(src->objectForKey(k));
        // The dynamic cast also proves that the copied value kept its type, where the static cast
        // on the source relies on what was inserted above.
        CCString* copied = dynamic_cast<CCString*>(cp->objectForKey(k));
        ASSERT_NE(nullptr, copied);
        EXPECT_NE(original, copied);
        EXPECT_TRUE(copied->isEqual(original));
        // The copy is the value's only owner.
        EXPECT_EQ(1u, copied->retainCount());
    }
    CCDictionary* innerCopy = dynamic_cast<CCDictionary*>(cp->objectForKey("m"));
    ASSERT_NE(nullptr, innerCopy);
    EXPECT_NE(inner, innerCopy);
    // The copy goes down through nested containers. Sharing the inner value would let a change
    // made through one tree show in the other.
    EXPECT_NE(inner->objectForKey("x"), innerCopy->objectForKey("x"));
    EXPECT_STREQ("deep", innerCopy->valueForKey("x")->getCString());
    // One reference is the test's and one the source's. The copy left this value out and so took
    // none.
    EXPECT_EQ(2u, plain->retainCount());

    // Changing the copy leaves the source alone.
    cp->removeObjectForKey("z");
    EXPECT_NE(nullptr, src->objectForKey("z"));

    cp->release();
    inner->release();
    src->release();
    EXPECT_EQ(1u, plain->retainCount());
    plain->release();
}

TEST(Dictionary, CopiesKeepTheKeyKind)
{
    CCDictionary* ints = new CCDictionary();
    // A negative key, so a copy that treated integer keys as unsigned or as a position would not
    // find it again.
    ints->setObject(CCString::create("v"), static_cast<intptr_t>(-3));
    CCDictionary* cp = static_cast<CCDictionary*>(ints->copy());
    EXPECT_EQ(CCDictionary::kCCDictInt, cp->m_eDictType);
    EXPECT_STREQ("v", cp->valueForKey(static_cast<intptr_t>(-3))->getCString());
    cp->release();

    // Emptied dictionaries copy with their kind; unknown ones copy to unknown.
    ints->removeAllObjects();
    // The kind comes from the dictionary itself and not from its entries, so it reaches the copy
    // even when there is nothing left to copy.
    cp = static_cast<CCDictionary*>(ints->copy());
    EXPECT_EQ(CCDictionary::kCCDictInt, cp->m_eDictType);
    EXPECT_EQ(0u, cp->count());
    cp->release();
    ints->release();

    CCDictionary* fresh = new CCDictionary();
    cp = static_cast<CCDictionary*>(fresh->copy());
    EXPECT_EQ(CCDictionary::kCCDictUnknown, cp->m_eDictType);
    CCObject* o = new CCObject();
    // A copy of unknown kind is still open, and this first insertion makes it string-keyed.
    cp->setObject(o, "now-a-string-dictionary");
    EXPECT_EQ(o, cp->objectForKey("now-a-string-dictionary"));
    cp->release();
    fresh->release();
    o->release();
}

TEST(Dictionary, CreateFunctionsAutorelease)
{
    // This test pushes a pool of its own so that it can pop it halfway and see what the
    // autoreleased objects are left with.
    CCPoolManager::sharedPoolManager()->push();
    CCDictionary* src = CCDictionary::create();
    // Without this retain the pop below would destroy the source. With it the count falls from 2
    // to 1, which the checks after the pop confirm.
    src->retain();
    src->setObject(CCString::create("v"), "k");
    CCDictionary* cp = CCDictionary::createWithDictionary(src);
    ASSERT_NE(nullptr, cp);
    cp->retain();
    EXPECT_EQ(nullptr, CCDictionary::createWithDictionary(nullptr));
    CCPoolManager::sharedPoolManager()->pop();

    EXPECT_EQ(1u, src->retainCount());
    EXPECT_EQ(1u, cp->retainCount());
    EXPECT_STREQ("v", cp->valueForKey("k")->getCString());
    // createWithDictionary copies the values as well and does not share them with its source.
    EXPECT_NE(src->objectForKey("k"), cp->objectForKey("k"));
    src->release();
    cp->release();
}

TEST(Dictionary, ReadingAMissingOrDamagedFileGivesNullAndOneLogLine)
{
    // The process id in the name keeps test runs that happen at the same time from overwriting or
    // deleting each other's file.
    const std::string damaged = std::string(::testing::TempDir()) + "basalt-damaged-" + std::to_string(getpid()) +
                                ".plist";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before any row reads it.
    std::ofstream(damaged) << "<plist><dict><key>a</key>";
    struct Case
    {
        // Stored as a callable so that the load happens inside the capture in the loop. A result
        // computed while the table is built would log too early.
        std::function<CCDictionary*()> call;
        std::string line;
    };
    const Case cases[] = {
        {[] { return CCDictionary::createWithContentsOfFile("/nonexistent/basalt/no-such.plist"); },
         "Basalt: property list /nonexistent/basalt/no-such.plist refused: No such file or directory\n"},
        {[] { return CCDictionary::createWithContentsOfFileThreadSafe("/nonexistent/basalt/no-such.plist"); },
         "Basalt: property list /nonexistent/basalt/no-such.plist refused: No such file or directory\n"},
        {[&] { return CCDictionary::createWithContentsOfFile(damaged.c_str()); },
         "Basalt: property list " + damaged +
             " refused: XML form: not well-formed at line 1: an element not closed before the text ends, or a tag that "
             "does not parse\n"},
        {[] { return CCDictionary::createWithContentsOfFile(nullptr); },
         "Basalt: CCDictionary::createWithContentsOfFile refused: the path is NULL\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(nullptr, c.call());
        // The whole captured text is compared, so a second log line fails the test just as a
        // missing one does.
        EXPECT_EQ(c.line, ::testing::internal::GetCapturedStderr());
    }
    std::remove(damaged.c_str());
}
