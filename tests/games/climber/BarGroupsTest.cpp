// The bar-climber's tuning words and its bar groups: the bars of each group
// type with their kinds, places, turns and sizes, the pivot markers, the
// gate's slide and the turning speeds by level and speed factor, speeds
// fixed when a bar is made, the hit box of every kind, and refused bars.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/base/AppUtils.h"
#include "app/games/climber/Dungeon.h"
#include "app/games/climber/HelloWorld.h"
#include "basalt/base/CCArray.h"
#include "basalt/layers/CCScene.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

// The settings struct is compared as twenty raw 32-bit words, so the test pins its layout as well
// as its values: moving, inserting or retyping a field shifts a word and fails here. The struct
// must stay at least 80 bytes long for the copy to remain in bounds.
TEST(ClimbTuningTest, TwentyWordsHoldTheirStartValuesInOrder)
{
    uint32_t raw[20];
    std::memcpy(raw, &kClimbTuningAtStart, sizeof raw);
    // The 0 at index 17 only keeps the later words at their own index. It is never compared,
    // because the loop handles that word as an integer.
    const float floats[20] = {200, 0.5f, 350, 150, 300, 90, 180, 120, 50, 240, 40, 25, 0.4f, 220, 700, 1, 1, 0, 16, 5};
    for (int i = 0; i < 20; ++i) {
        // Word 17 is stored as an integer, and the bits of integer 15 read as a float would be a
        // tiny number close to zero, so it is copied into an int32_t instead.
        if (i == 17) {
            int32_t seconds;
            std::memcpy(&seconds, &raw[i], sizeof seconds);
            EXPECT_EQ(15, seconds);
            continue;
        }
        float value;
        std::memcpy(&value, &raw[i], sizeof value);
        EXPECT_EQ(floats[i], value) << "word " << i;
    }
}

// Points compare by their two coordinates, with the place named on failure.
#define EXPECT_POINT(expected, actual)                                                                                 \
    do {                                                                                                               \
        const CCPoint e_ = (expected), a_ = (actual);                                                                  \
        EXPECT_FLOAT_EQ(e_.x, a_.x) << #actual;                                                                        \
        EXPECT_FLOAT_EQ(e_.y, a_.y) << #actual;                                                                        \
    } while (0)

CCPoint middle(const CCRect& r)
{
    return CCPoint((r.getMinX() + r.getMaxX()) / 2, (r.getMinY() + r.getMaxY()) / 2);
}

// One expected bar, compared with the group's pipe at the same index. No y is kept because every
// bar is expected at y 0 within its group.
struct Bar
{
    int kind;
    float x;
    float rotation;
};

class BarGroupsTest : public GameTest
{
protected:
    // The tuning is a global that place() changes, so it goes back to its start values after each
    // test and one test's speed factor can't reach the next.
    void TearDown() override { climbTuning = kClimbTuningAtStart; }

    // A group of the type, made at the speed factor and placed in the
    // running scene, where its bars move with the frames.
    Dungeon* place(int type, float factor, const CCPoint& at = CCPoint(320, 480))
    {
        // The factor has to be set before the group is made, since a bar takes its speed at
        // creation and later changes do not reach it.
        climbTuning.speedFactor = factor;
        Dungeon* group = HelloWorld::createDungeon(type);
        group->setPosition(at);
        runningScene()->addChild(group);
        return group;
    }

    // Collects the direct children that are sprites, in child order. The bars are children too but
    // fail the cast, so only the pivot markers remain. The child array may be null, which gives an
    // empty result.
    static std::vector<CCSprite*> markers(Dungeon* group)
    {
        std::vector<CCSprite*> found;
        CCArray* children = group->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (auto* sprite = dynamic_cast<CCSprite*>(children->objectAtIndex(i))) found.push_back(sprite);
        }
        return found;
    }
};

TEST_F(BarGroupsTest, EachTypeHoldsItsBarsInOrderAndTheTurningRowsMarkTheirPivots)
{
    struct Case
    {
        int type;
        std::vector<Bar> bars;
    };
    // Rows 2 to 8 put fixed bars at -430 and 430 and turning bars on pivots at -130 and 130, left
    // side first. Bars sharing a pivot differ in starting angle, such as 0, 120 and 240 for three
    // blades. Types 0 and 9 hold no bars, yet are still expected to carry the two markers.
    const Case cases[] = {
        {0, {}},
        {1, {{1, -430, 0}, {2, 430, 0}}},
        {2, {{0, -430, 0}, {3, -130, 0}, {0, 430, 0}, {4, 130, 0}}},
        {3, {{0, -430, 0}, {4, -130, 0}, {0, 430, 0}, {3, 130, 0}}},
        {4, {{0, -430, 0}, {3, -130, 0}, {3, -130, 45}, {0, 430, 0}, {4, 130, 0}, {4, 130, 90}}},
        {5, {{0, -430, 0}, {4, -130, 0}, {4, -130, 90}, {0, 430, 0}, {3, 130, 0}, {3, 130, 90}}},
        {6, {{0, -430, 0}, {3, -130, 0}, {4, -130, 30}, {0, 430, 0}, {4, 130, 0}, {3, 130, 90}}},
        {7,
         {{0, -430, 0},
          {5, -130, 0},
          {5, -130, 120},
          {5, -130, 240},
          {0, 430, 0},
          {6, 130, 0},
          {6, 130, 120},
          {6, 130, 240}}},
        {8,
         {{0, -430, 0},
          {6, -130, 0},
          {6, -130, 120},
          {6, -130, 240},
          {0, 430, 0},
          {5, 130, 0},
          {5, 130, 120},
          {5, 130, 240}}},
        {9, {}},
    };
    // A second, separate count per type, so that dropping a bar from both the table above and the
    // group still fails.
    const size_t barsPerType[10] = {0, 2, 4, 4, 6, 6, 6, 8, 8, 0};
    // Length and thickness by kind.
    const CCSize sizes[7] = {{640, 40}, {640, 40}, {640, 40}, {220, 25}, {220, 25}, {110, 25}, {110, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Dungeon* group = HelloWorld::createDungeon(c.type);
        ASSERT_NE(nullptr, group);
        EXPECT_POINT(CCPoint(0, 0), group->getPosition());
        ASSERT_EQ(barsPerType[c.type], group->pipes.size());
        ASSERT_EQ(c.bars.size(), group->pipes.size());
        for (size_t i = 0; i < c.bars.size(); ++i) {
            SCOPED_TRACE(i);
            DungeonPipe* pipe = group->pipes[i];
            EXPECT_EQ(group, pipe->getParent());
            EXPECT_EQ(c.bars[i].kind, pipe->kind);
            EXPECT_POINT(CCPoint(c.bars[i].x, 0), pipe->getPosition());
            EXPECT_EQ(c.bars[i].rotation, pipe->getRotation());
            EXPECT_EQ(sizes[pipe->kind].width, pipe->barWidth);
            EXPECT_EQ(sizes[pipe->kind].height, pipe->barHeight);
            // The one child is the bar as drawn, tagged with its kind; a
            // blade hangs from its pivot.
            auto* bar = dynamic_cast<extension::CCScale9Sprite*>(pipe->getChildByTag(pipe->kind));
            ASSERT_NE(nullptr, bar);
            EXPECT_EQ(1u, pipe->getChildrenCount());
            EXPECT_EQ(sizes[pipe->kind].width, bar->getPreferredSize().width);
            EXPECT_EQ(sizes[pipe->kind].height, bar->getPreferredSize().height);
            // Kind 5 is anchored at its left end and kind 6 at its right end, so at rotation 0 the
            // 110-long blades reach right and left of the pivot respectively. Every other kind is
            // centred on its position.
            const float anchorX = pipe->kind == 5 ? 0.0f : pipe->kind == 6 ? 1.0f : 0.5f;
            EXPECT_POINT(CCPoint(anchorX, 0.5f), bar->getAnchorPoint());
            // Only the fixed bars stand still.
            EXPECT_EQ(pipe->kind == 0 ? 0u : 1u, pipe->numberOfRunningActions());
        }
        // Two grey pivot markers on every row but the gates.
        std::vector<CCSprite*> found = markers(group);
        ASSERT_EQ(c.type == 1 ? 0u : 2u, found.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_POINT(CCPoint(i == 0 ? -130 : 130, 0), found[i]->getPosition());
            EXPECT_EQ(0.2f, found[i]->getScale());
            EXPECT_EQ(2, found[i]->getZOrder());
        }
        // Never shown: its bars' motions let go of them.
        group->cleanup();
    }
}

TEST_F(BarGroupsTest, AGateLegTakes110Over350TimesTheFactorBetween430And320)
{
    for (float factor : {1.0f, 0.5f, 0.8f}) {
        SCOPED_TRACE(factor);
        Dungeon* group = place(1, factor);
        DungeonPipe* left = group->pipes[0];
        DungeonPipe* right = group->pipes[1];
        step();  // the actions' first frame moves nothing
        EXPECT_EQ(-430, left->getPositionX());
        EXPECT_EQ(430, right->getPositionX());

        // At factor 0.5 the speed is 175 points a second, so a leg of 110 points lasts about 0.629
        // s. At factor 1 it lasts about 0.314 s.
        const double speed = 350.0 * factor;
        const double leg = 110.0 / speed;
        // Along the legs: closing to +-320, then opening back to +-430.
        double t = 0;
        // The sample times rise through two legs: on the way in, just before the turn, halfway
        // back, and just before the cycle ends. They stay below two legs because the formula for
        // the closed distance holds only that far.
        for (double at : {leg * 0.4, leg * 0.99, leg * 1.5, leg * 1.98}) {
            // The cast rounds down to whole frames, so t adds up the time really stepped and the
            // expected position is worked out from t, not from the wanted time.
            const int frames = static_cast<int>((at - t) / kFrameTime);
            step(frames);
            t += frames * kFrameTime;
            // Distance moved inwards from 430: it rises to 110 over the first leg and falls again
            // over the second. At 1.5 legs it is 110 * 0.5 = 55, which puts the left bar at -375.
            const double closed = t < leg ? 110 * t / leg : 110 * (2 - t / leg);
            EXPECT_NEAR(-430 + closed, left->getPositionX(), 0.01) << t;
            EXPECT_NEAR(430 - closed, right->getPositionX(), 0.01) << t;
            EXPECT_EQ(0, left->getPositionY());
        }
        group->removeFromParentAndCleanup(true);
    }
}

TEST_F(BarGroupsTest, TurningBarsTurnAtTheirLevelsSpeedTimesTheFactor)
{
    struct Case
    {
        int type;
        float factor;
        float degreesPerSecond;  // clockwise, for kinds 3 and 5
    };
    // The rates are the start tuning times the factor: words 3 to 9 of the tuning serve types 2 to
    // 8 in order. Type 8 at factor 0.9 gives 240 * 0.9 = 216, and type 4 at 0.5 gives 90 * 0.5 =
    // 45.
    const Case cases[] = {{2, 1.0f, 150}, {3, 1.0f, 300}, {4, 0.5f, 45},  {5, 0.5f, 90},
                          {6, 0.5f, 60},  {7, 0.5f, 25},  {8, 0.9f, 216}, {7, 1.0f, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " factor " << c.factor);
        Dungeon* group = place(c.type, c.factor);
        // The first frame only starts the actions, so the baseline angles are read after it and
        // the next 30 frames are all turning time.
        step();
        std::vector<float> before;
        for (DungeonPipe* pipe : group->pipes) before.push_back(pipe->getRotation());
        step(30);
        for (size_t i = 0; i < group->pipes.size(); ++i) {
            DungeonPipe* pipe = group->pipes[i];
            // The change is measured, not the angle itself, because bars on one pivot start at
            // different angles.
            const float turn = pipe->getRotation() - before[i];
            if (pipe->kind == 0) {
                EXPECT_EQ(0, turn);
                continue;
            }
            const float sign = pipe->kind == 3 || pipe->kind == 5 ? 1.0f : -1.0f;
            // Thirty frames are half a second, so type 3 at 300 degrees a second turns by 150,
            // positive for kinds 3 and 5 and negative for kinds 4 and 6.
            EXPECT_NEAR(sign * c.degreesPerSecond * 0.5f, turn, 0.01f) << "kind " << pipe->kind;
        }
        group->removeFromParentAndCleanup(true);
    }
}

// Groups made at different factors run side by side. If bars read the factor while moving, the
// slow blades would turn 50 degrees instead of 25, and the gate would end at -340 instead of -385.
TEST_F(BarGroupsTest, AMadeGroupKeepsItsSpeedsWhenTheFactorChanges)
{
    Dungeon* slow = place(7, 0.5f);
    Dungeon* gate = place(1, 0.5f, CCPoint(320, 200));
    climbTuning.speedFactor = 1.0f;
    Dungeon* fast = place(7, 1.0f, CCPoint(320, 800));
    step();
    // Index 1 is the first blade; index 0 is the fixed bar on the left, which never turns.
    const float slowStart = slow->pipes[1]->getRotation();
    const float fastStart = fast->pipes[1]->getRotation();
    step(60);
    EXPECT_NEAR(25, slow->pipes[1]->getRotation() - slowStart, 0.01f);
    EXPECT_NEAR(50, fast->pipes[1]->getRotation() - fastStart, 0.01f);
    // The gate still takes 110 / 175 s a leg: after a second it is 175 x
    // (1 - 110 / 175) = 65 points back out from -320.
    EXPECT_NEAR(-385, gate->pipes[0]->getPositionX(), 0.01f);
}

// The box is the bar's unturned width and height placed around the centre of the bar as turned;
// the rotation is passed separately to the hit test. For kind 5 at 90 degrees the blade points
// down, so the centre is (190, 425) and the box spans x 135 to 245 until the hit test turns it.
TEST_F(BarGroupsTest, HitBoxesCentreOnTheBarAsDrawn)
{
    struct Case
    {
        int kind;
        float rotation;
        CCPoint centreFromPivot;
    };
    // The group at (320, 480), the pivot 130 left of it.
    const Case cases[] = {
        {5, 90, CCPoint(0, -55)}, {5, 0, CCPoint(55, 0)},  {5, 180, CCPoint(-55, 0)}, {5, -90, CCPoint(0, 55)},
        {6, 90, CCPoint(0, 55)},  {6, 0, CCPoint(-55, 0)}, {3, 90, CCPoint(0, 0)},    {4, 45, CCPoint(0, 0)},
        {0, 0, CCPoint(0, 0)},    {1, 0, CCPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.rotation);
        // Kinds up to 2 are made at level 1 and the turning kinds at level 7, levels createBar
        // accepts for them. The level only sets the speed, which does not matter here.
        DungeonPipe* pipe = HelloWorld::createBar(c.kind, c.kind <= 2 ? 1.0f : 7.0f, c.rotation);
        ASSERT_NE(nullptr, pipe);
        // Dropping the motion keeps the bar at the angle the case gives.
        pipe->stopAllActions();
        Dungeon* group = Dungeon::create();
        group->setPosition(CCPoint(320, 480));
        pipe->setPosition(CCPoint(-130, 0));
        group->addChild(pipe);

        const CCPoint pivot(190, 480);
        const CCRect box = HelloWorld::barBoundingBox(pipe);
        EXPECT_NEAR(pivot.x + c.centreFromPivot.x, middle(box).x, 1e-3f);
        EXPECT_NEAR(pivot.y + c.centreFromPivot.y, middle(box).y, 1e-3f);
        EXPECT_EQ(pipe->barWidth, box.size.width);
        EXPECT_EQ(pipe->barHeight, box.size.height);
        if (c.kind == 5 || c.kind == 6) {
            // Turned by the bar's rotation, the box covers the blade from
            // the pivot to its tip and nothing on the other side.
            const CCPoint tip = pivot + c.centreFromPivot * 2 * 0.95f;
            // This point lies 55 points from the pivot on the side away from the blade. The box
            // ends at the pivot, so a circle of radius 2 stays well clear, whereas a box centred
            // on the pivot would be hit.
            const CCPoint behind = pivot - c.centreFromPivot;
            EXPECT_TRUE(isCircleHitRotatedRect(tip, box, 2, pipe->getRotation()));
            EXPECT_TRUE(isCircleHitRotatedRect(pivot, box, 2, pipe->getRotation()));
            EXPECT_FALSE(isCircleHitRotatedRect(behind, box, 2, pipe->getRotation()));
        }
    }
    // A bar outside any group: its own position.
    DungeonPipe* loose = HelloWorld::createBar(0, 1, 0);
    loose->setPosition(CCPoint(10, 20));
    const CCRect box = HelloWorld::barBoundingBox(loose);
    EXPECT_POINT(CCPoint(10, 20), middle(box));
}

TEST_F(BarGroupsTest, BarsThatCannotExistAreRefused)
{
    struct Case
    {
        int kind;
        float level;
    };
    // Kinds 7 and -1 lie outside 0 to 6. Turning kinds are refused at levels 0, 1 and 9, just
    // outside the 2 to 8 that have turning speeds, and the gate kinds are refused at levels other
    // than 1.
    const Case cases[] = {{7, 3}, {-1, 1}, {3, 1}, {3, 9}, {5, 0}, {1, 2}, {2, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " level " << c.level);
        ::testing::internal::CaptureStderr();
        DungeonPipe* pipe = HelloWorld::createBar(c.kind, c.level, 0);
        // Reading the output also ends the capture, which must happen before the next pass starts
        // another one.
        const std::string out = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, pipe);
        EXPECT_NE(std::string::npos, out.find("Basalt: createBar refused")) << out;
    }
    // A fixed bar has no speed to take.
    DungeonPipe* fixed = HelloWorld::createBar(0, 0, 0);
    ASSERT_NE(nullptr, fixed);
    EXPECT_EQ(0u, fixed->numberOfRunningActions());

    ::testing::internal::CaptureStderr();
    // A null bar yields a box of zero width and a logged refusal rather than a crash.
    const CCRect none = HelloWorld::barBoundingBox(nullptr);
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, none.size.width);
    EXPECT_NE(std::string::npos, out.find("Basalt: barBoundingBox refused")) << out;
}

}  // namespace
