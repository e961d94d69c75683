#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/ccStableSort.h"
#include "basalt/nodes/CCNode.h"

using namespace basalt;

namespace {

// A key and the place the element started at: equal keys must keep the
// order of their places.
typedef std::pair<int, int> Keyed;

std::vector<Keyed> keyed(const std::vector<int>& keys)
{
    std::vector<Keyed> out;
    for (size_t i = 0; i < keys.size(); ++i) out.push_back(Keyed(keys[i], (int)i));
    return out;
}

// n log2 n comparisons, and a pass over the array: what a merge sort of n
// elements stays under whatever their order.
size_t nLogN(size_t n)
{
    return (size_t)(n * std::ceil(std::log2((double)std::max<size_t>(n, 2)))) + 2 * n;
}

}  // namespace

// Every order sorts stably, within n log n comparisons, and an array that is
// sorted or nearly so (what a reorder between two draws leaves) costs about
// one pass. Insertion alone would take n^2 / 2 on the falling orders.
TEST(ChildSortTest, SortsStablyWithinNLogNAndNearlySortedInAboutOnePass)
{
    const int n = 20000;
    std::vector<int> rising(n), falling(n), ties(n), sawtooth(n), random(n);
    std::mt19937 rng(7);
    for (int i = 0; i < n; ++i) {
        rising[i] = i;
        falling[i] = n - i;
        ties[i] = (n - i) / 3;  // falling, three of a kind
        sawtooth[i] = i % 100;
        random[i] = (int)(rng() % 64);
    }
    std::vector<int> largestFirst = rising, raised = rising, lowered = rising, fewLowered = rising;
    largestFirst[0] = n;
    raised[n / 2] = n;    // raised above the rest
    lowered[n - 1] = -1;  // the last lowered below the rest
    for (int i = 0; i < 8; ++i) fewLowered[i * 2000 + 1] = -i;

    struct Case
    {
        const char* title;
        const std::vector<int>& keys;
        size_t maxComparisons;
    } cases[] = {
        {"sorted", rising, (size_t)n - 1},           {"the largest first", largestFirst, 3 * (size_t)n},
        {"one raised", raised, 3 * (size_t)n},       {"the last lowered", lowered, 3 * (size_t)n},
        {"a few lowered far", fewLowered, nLogN(n)}, {"falling", falling, nLogN(n)},
        {"falling with ties", ties, nLogN(n)},       {"sawtooth", sawtooth, nLogN(n)},
        {"random with many ties", random, nLogN(n)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<Keyed> items = keyed(c.keys);
        size_t comparisons = 0;
        ccStableSort(items.data(), items.data() + items.size(), [&comparisons](const Keyed& a, const Keyed& b) {
            ++comparisons;
            return a.first < b.first;
        });
        std::vector<Keyed> expected = keyed(c.keys);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
        EXPECT_TRUE(items == expected);
        EXPECT_LE(comparisons, c.maxComparisons);
    }
    // Short arrays.
    for (size_t size = 0; size < 40; ++size) {
        std::vector<int> keys;
        for (size_t i = 0; i < size; ++i) keys.push_back((int)((size - i) / 2));
        std::vector<Keyed> items = keyed(keys), expected = keyed(keys);
        auto byKey = [](const Keyed& a, const Keyed& b) { return a.first < b.first; };
        ccStableSort(items.data(), items.data() + items.size(), byKey);
        std::stable_sort(expected.begin(), expected.end(), byKey);
        EXPECT_TRUE(items == expected) << size;
    }
}

// A node's children: by z order, equal z in the order they arrived, for a
// parent of thousands of children added in falling z (a layout's panels).
TEST(ChildSortTest, ThousandsOfChildrenInFallingZSortByZThenArrival)
{
    CCPoolManager::sharedPoolManager()->push();
    CCNode* parent = CCNode::create();
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        CCNode* child = CCNode::create();
        child->setTag(i);
        parent->addChild(child, (n - 1 - i) / 2);  // pairs of equal z, falling
    }
    parent->sortAllChildren();
    CCArray* children = parent->getChildren();
    ASSERT_EQ(children->count(), (unsigned)n);
    for (int at = 0; at < n; ++at) {
        CCNode* child = static_cast<CCNode*>(children->objectAtIndex(at));
        // Pairs from the end: (n-2, n-1) hold the lowest z, then (n-4, n-3)...
        int pairStart = n - 2 - 2 * (at / 2);
        ASSERT_EQ(child->getTag(), pairStart + at % 2) << "at " << at;
    }
    CCPoolManager::sharedPoolManager()->pop();
}
