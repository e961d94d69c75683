#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SpriteTestSupport.h"
#include "support/ScopedEnvironment.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/sprites/CCSpritePool.h"

using namespace basalt;
using namespace basalt::test;

namespace {

// Each case gets a pool of its own size, so that cases see fresh chunks.
CCSpritePool& freshPool(size_t objectSize)
{
    return CCSpritePool::forSize(objectSize);
}

uintptr_t address(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

TEST(SpritePoolTest, SlotsAreAlignedWholeLinesSideBySideInOrder)
{
    struct Case
    {
        size_t objectSize, slotSize;
    };
    const Case cases[] = {{1, 64}, {64, 64}, {65, 128}, {449, 512}, {500, 512}};
    for (const Case& c : cases) {
        CCSpritePool& pool = freshPool(c.objectSize);
        EXPECT_EQ(pool.slotSize(), c.slotSize) << c.objectSize;
        std::vector<void*> slots;
        for (size_t i = 0; i < CCSpritePool::kSlotsPerChunk; ++i) slots.push_back(pool.take());
        for (size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(address(slots[i]) % 64, 0u);
            EXPECT_TRUE(pool.owns(slots[i]));
            // Whole slot writable.
            std::memset(slots[i], 0xab, c.objectSize);
            if (i > 0) {
                EXPECT_EQ(address(slots[i]) - address(slots[i - 1]), c.slotSize) << c.objectSize;
            }
        }
        for (void* slot : slots) pool.give(slot);
    }
}

TEST(SpritePoolTest, OwnsOnlyItsSlotStarts)
{
    CCSpritePool& pool = freshPool(200);
    void* slot = pool.take();
    int onTheHeap = 0;
    EXPECT_TRUE(pool.owns(slot));
    EXPECT_FALSE(pool.owns(static_cast<char*>(slot) + 8));
    EXPECT_FALSE(pool.owns(&onTheHeap));
    EXPECT_FALSE(pool.owns(nullptr));
    EXPECT_FALSE(freshPool(201).owns(slot));
    pool.give(slot);
    pool.give(nullptr);  // ignored
}

// A freed slot is reused only after the chunk's unused slots: oldest
// first, which gives a use after free the longest time to be caught.
TEST(SpritePoolTest, FreedSlotsComeBackOldestFirst)
{
    CCSpritePool& pool = freshPool(300);
    std::vector<void*> chunk;
    for (size_t i = 0; i < CCSpritePool::kSlotsPerChunk; ++i) chunk.push_back(pool.take());
    pool.give(chunk[5]);
    pool.give(chunk[2]);
    EXPECT_EQ(pool.take(), chunk[5]);
    EXPECT_EQ(pool.take(), chunk[2]);
    // Past the chunk a new one is started.
    void* next = pool.take();
    EXPECT_TRUE(pool.owns(next));
    EXPECT_EQ(std::set<void*>(chunk.begin(), chunk.end()).count(next), 0u);
    for (void* slot : chunk) pool.give(slot);
    pool.give(next);
}

TEST(SpritePoolTest, TakesAndGivesFromManyThreads)
{
    CCSpritePool& pool = freshPool(400);
    const int kThreads = 4, kRounds = 500;
    std::vector<std::thread> threads;
    std::vector<std::vector<void*>> kept(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &kept, t] {
            for (int i = 0; i < kRounds; ++i) {
                void* slot = pool.take();
                std::memset(slot, t, 400);
                if (i % 2)
                    kept[t].push_back(slot);
                else
                    pool.give(slot);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<void*> distinct;
    for (const std::vector<void*>& slots : kept) {
        for (void* slot : slots) {
            EXPECT_TRUE(distinct.insert(slot).second);
            EXPECT_TRUE(pool.owns(slot));
            pool.give(slot);
        }
    }
}

class SpritePoolSpriteTest : public ::testing::Test
{
protected:
    void SetUp() override { prepareGL(); }
    void TearDown() override { drainAutoreleasePool(); }
};

// Plain sprites come from the sprite pool (which lays them side by side, as
// tested above); a subclass of another size is allocated as usual, and both
// are released cleanly.
TEST_F(SpritePoolSpriteTest, PlainSpritesComeFromThePool)
{
    CCSpritePool& pool = CCSpritePool::forSize(sizeof(CCSprite));
    std::vector<CCSprite*> sprites;
    for (int i = 0; i < 8; ++i) {
        CCSprite* sprite = CCSprite::create();
        ASSERT_NE(sprite, nullptr);
        sprite->retain();
        EXPECT_TRUE(pool.owns(sprite));
        EXPECT_EQ(address(sprite) % 64, 0u);
        sprites.push_back(sprite);
    }
    EXPECT_EQ(std::set<CCSprite*>(sprites.begin(), sprites.end()).size(), sprites.size());

    CCLabelTTF* label = CCLabelTTF::create("pool", "Arial", 12);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(sizeof(CCLabelTTF), sizeof(CCSprite));
    EXPECT_FALSE(pool.owns(label));

    for (CCSprite* sprite : sprites) sprite->release();
    drainAutoreleasePool();
}

#if defined(__SANITIZE_ADDRESS__)
// A sprite used after its release is still reported: its slot stays
// poisoned until it is handed out again. The sprite needs no GL context to
// be made and released, so the child that runs the case anew makes none.
TEST(SpritePoolSpriteDeathTest, UseAfterReleaseIsReported)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The case needs the report's kind, not its stacks: the child leaves
    // them unsymbolized, which spares it reading the debug information of
    // every library it loaded (most of what the child costs).
    ScopedEnvironment environment;
    const char* options = getenv("ASAN_OPTIONS");
    environment.set("ASAN_OPTIONS",
                    std::string(options && *options ? options : "") + (options && *options ? ":" : "") + "symbolize=0");
    EXPECT_DEATH(
        {
            CCSprite* sprite = new CCSprite();
            sprite->init();
            sprite->release();
            volatile float x = sprite->getPosition().x;
            (void)x;
        },
        "use-after-poison");
}
#endif

}  // namespace
