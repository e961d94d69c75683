// The pin-circle game: the ring and the queue built from the level's
// record, the overlap rule, the slow and reverse toggles, the level's end
// and the panel it opens, levels that the game cannot play as they stand,
// and a whole run of level 1 into level 2 (its first-play hint is a row of
// the games' hint table, HintTest.cpp).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "basalt/base/ccAngles.h"
#include "games/pins/PinsGameFixture.h"
#include "app/base/AppUtils.h"
#include "app/base/GameData.h"
#include "app/games/pins/HelloWorld_AA.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

// Plays the pin game on small made-up levels and reads the outcome straight from the layer's own
// state. Apart from the whole run, a test first swaps the global level table with setLevels and
// then calls startRecorded, in that order, because the ring and the queue are built from the
// record when the game starts. A tap takes a pin from the waiting queue into flight, and its
// arrival either fails the level, clears it or lets it go on. Tests that loop over cases call
// leave() before the next setLevels deletes the old records.
typedef Recorded<HelloWorld_AA> PinGame;

const char kPinsHintKey[] = "aaintro11hintTimes105";

// Positions are relative to the circle's centre: pins sit 325 from (0, 0), the first fixed pin
// starts at the top, and shot pins land at the bottom, (0, -325).
class PinCircleTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Set before a game starts; with the count at 2 the hint layer does not open, which the
        // whole run checks, so the first tap already counts as a shot.
        CCUserDefault::sharedUserDefault()->setIntegerForKey(kPinsHintKey, 2);
    }
    // Takes the level directly, so a test can also ask for one outside the table. The game is
    // autoreleased and must not be deleted by the caller.
    PinGame* startRecorded(int level)
    {
        PinGame* game = new PinGame();
        game->autorelease();
        game->init(18, level);
        pushLayer(18, game);
        return game;
    }
    // The angle of a point about the circle's centre, in degrees.
    static float angleOf(const CCPoint& p) { return atan2f(p.y, p.x) * kCCRadiansToDegrees; }
};

TEST_F(PinCircleTest, RingAndQueueFollowTheLevelRecord)
{
    struct Case
    {
        // The five values are, in order, the fixed pins, the pins to shoot, the speed in degrees
        // per second, the slow toggle and the reverse toggle.
        AAInfo info;
    };
    const Case cases[] = {{{4, 3, 90, 0, 0}}, {{5, 1, 60, 0, 0}}, {{0, 6, 30, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.fixedPins);
        setLevels({c.info});
        PinGame* game = startRecorded(1);
        ASSERT_EQ(static_cast<size_t>(c.info.fixedPins), game->attachedPins().size());
        ASSERT_EQ(game->attachedPins().size(), game->lines().size());
        for (int i = 0; i < c.info.fixedPins; ++i) {
            // Even spacing: 5 pins stand at 0, 72, 144, 216 and 288 degrees. With no fixed pins
            // the loop does not run, so nothing is divided by 0.
            float a = 360.0f / c.info.fixedPins * i;
            CCPoint expected = rotatePointAround(CCPoint(0, 325), CCPoint(0, 0), a);
            CCPoint at = game->attachedPins()[i]->getPosition();
            EXPECT_NEAR(expected.x, at.x, 0.5f);
            EXPECT_NEAR(expected.y, at.y, 0.5f);
            EXPECT_NEAR(325, sqrtf(at.getLengthSq()), 0.5f);
            EXPECT_FLOAT_EQ(a, game->lines()[i]->getRotation());
        }
        ASSERT_EQ(static_cast<size_t>(c.info.pinsToShoot), game->waitingPins().size());
        for (int j = 0; j < c.info.pinsToShoot; ++j) {
            CCNode* holder = game->waitingPins()[j];
            EXPECT_FLOAT_EQ(0, holder->getPosition().x);
            // The queue hangs downwards in steps of 80 and counts down to 1: three pins sit at
            // -445, -525 and -605 and carry 3, 2 and 1.
            EXPECT_FLOAT_EQ(-445 - 80 * j, holder->getPosition().y);
            CCLabelTTF* number = labelOf(holder);
            ASSERT_NE(nullptr, number);
            EXPECT_EQ(std::to_string(c.info.pinsToShoot - j), number->getString());
        }
        // The pin image is 50 wide.
        EXPECT_FLOAT_EQ(25, game->getPinRadius());
        leave();
    }
}

TEST_F(PinCircleTest, OverlapIsBelowTwiceThePinRadius)
{
    // The three queued pins are not shot, as the arrivals below are made by hand. The queue
    // therefore never empties, and the level cannot count as cleared even when nothing overlaps.
    setLevels({{0, 3, 0, 0, 0}});
    const float r = 25;  // half the pin image's width
    struct Case
    {
        float distance;
        bool fails;
    };
    // With r = 25 the limit is 50: centres 49.99 apart fail, while 50 apart only touch and pass.
    const Case cases[] = {{2 * r - 0.01f, true}, {2 * r, false}, {2 * r + 5, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        PinGame* game = startRecorded(1);
        ASSERT_FLOAT_EQ(r, game->getPinRadius());
        CCSprite* first = CCSprite::create();
        first->setPosition(CCPoint(0, -325));
        game->getCircleNode()->addChild(first);
        game->onPinArrived(first);
        EXPECT_FALSE(game->isGameOverShown());
        CCSprite* second = CCSprite::create();
        // Both pins share the same y, so their distance is exactly c.distance.
        second->setPosition(CCPoint(c.distance, -325));
        game->getCircleNode()->addChild(second);
        game->onPinArrived(second);
        EXPECT_EQ(c.fails, game->isGameOverShown());
        EXPECT_FALSE(game->isCleared());
        leave();
    }
}

TEST_F(PinCircleTest, FirstShotOnAnEmptyRingCannotFail)
{
    setLevels({{0, 1, 90, 0, 0}});
    PinGame* game = startRecorded(1);
    game->ccTouchBegan(nullptr, nullptr);
    stepSeconds(0.2);
    EXPECT_TRUE(game->isGameOverShown());
    EXPECT_TRUE(game->isCleared());
    ASSERT_EQ(1u, game->attachedPins().size());
    // Also shows that the ring stops at the outcome: a flight lasts 0.1 s, and turning at 90
    // degrees a second for the rest of the 0.2 s would lift the pin to about -321.
    EXPECT_NEAR(-325, game->attachedPins()[0]->getPosition().y, 0.01f);
}

TEST_F(PinCircleTest, AShotPinLandsOnAFixedOneAndFailsEvenAsTheLast)
{
    // Two fixed pins stand at the top and at the bottom of a still ring.
    setLevels({{2, 1, 0, 0, 0}});
    PinGame* game = startRecorded(1);
    game->ccTouchBegan(nullptr, nullptr);
    stepSeconds(0.2);
    EXPECT_TRUE(game->isGameOverShown());
    // The queue is empty by now too, so the overlap has to win over the cleared level.
    EXPECT_FALSE(game->isCleared());
}

TEST_F(PinCircleTest, SlowToggleHalvesTheSpeedEveryTwoSeconds)
{
    setLevels({{1, 1, 90, 1, 0}});
    PinGame* game = startRecorded(1);
    CCSprite* pin = game->attachedPins()[0];
    struct Step
    {
        double seconds;
        bool slowed;
        float turned;  // degrees since the previous step
    };
    // Sampled away from the switches: 1 s at full speed, then across each
    // switch one second at each speed.
    const Step steps[] = {{1, false, 90}, {2, true, 90 + 45}, {2, false, 45 + 90}, {2, true, 90 + 45}};
    float before = angleOf(pin->getPosition());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seconds);
        stepSeconds(s.seconds);
        EXPECT_EQ(s.slowed, game->isSlowed());
        float now = angleOf(pin->getPosition());
        // Adding 720 keeps the difference positive where atan2 jumps from 180 to -180: going from
        // 90 to -180 gives 450, which is a turn of 90. It works because no step covers a full
        // turn.
        float turned = fmodf(now - before + 720, 360);
        EXPECT_NEAR(s.turned, turned, 3);
        before = now;
    }
    // The line turns with its pin.
    EXPECT_NEAR(fmodf(90 - angleOf(pin->getPosition()) + 720, 360), fmodf(game->lines()[0]->getRotation() + 720, 360),
                0.5f);
}

TEST_F(PinCircleTest, ReverseFlipsAfterTwoPointOneTurns)
{
    struct Case
    {
        float speed;
        float interval;
    };
    // A negative speed turns the other way and reverses just as often.
    const Case cases[] = {{90, 8.4f}, {-90, 8.4f}, {360, 2.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        setLevels({{1, 1, c.speed, 0, 1}});
        PinGame* game = startRecorded(1);
        EXPECT_FLOAT_EQ(c.interval, game->reverseInterval());
        // The four checks bracket two flips by 0.1 s on either side. For 8.4 they fall at 8.3,
        // 8.5, 16.7 and 16.9 s.
        stepSeconds(c.interval - 0.1);
        EXPECT_FALSE(game->isReversed());
        stepSeconds(0.2);
        EXPECT_TRUE(game->isReversed());
        stepSeconds(c.interval - 0.2);
        EXPECT_TRUE(game->isReversed());
        stepSeconds(0.2);
        EXPECT_FALSE(game->isReversed());
        leave();
    }
}

TEST_F(PinCircleTest, ClearedAndFailedBothPlayDieAndThePanelFollowsHalfASecondLater)
{
    struct Case
    {
        AAInfo info;
        bool cleared;
        const char* caption;
    };
    const Case cases[] = {{{0, 1, 0, 0, 0}, true, "aanext"}, {{2, 1, 0, 0, 0}, false, "aaretry"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Three equal levels make level 2 a real entry with another one after it, so its number is
        // not clamped and can be told apart in the reported score.
        setLevels({c.info, c.info, c.info});
        PinGame* game = startRecorded(2);
        game->ccTouchBegan(nullptr, nullptr);
        // Stops on the very frame of the outcome, so that the waits of 0.45 s and 0.55 s below are
        // measured from it.
        for (int i = 0; i < 30 && !game->isGameOverShown(); ++i) step();
        EXPECT_TRUE(game->isGameOverShown());
        EXPECT_EQ(c.cleared, game->isCleared());
        EXPECT_EQ(1, game->count("die1.mp3"));
        EXPECT_EQ(1, game->count("tap_1.mp3"));
        stepSeconds(0.45);
        EXPECT_EQ(nullptr, panel());
        stepSeconds(0.1);
        GameOverLayer* shownPanel = panel();
        ASSERT_NE(nullptr, shownPanel);
        EXPECT_EQ(18, result().gameId);
        EXPECT_EQ(!c.cleared, result().failed);
        // The score reported is the number of the level played, whether it was cleared or failed.
        EXPECT_FLOAT_EQ(2, result().reportedScore);
        EXPECT_EQ(100, shownPanel->getZOrder());
        EXPECT_STREQ(localizedString(c.caption), shownPanel->buttonWithTag(4)->getTitleText());
        // The ring stands still and touches are refused.
        EXPECT_FALSE(game->ccTouchBegan(nullptr, nullptr));
        leave();
    }
}

TEST_F(PinCircleTest, TapsAfterTheQueueIsEmptyOnlyPlayTheSound)
{
    setLevels({{0, 1, 0, 0, 0}});
    PinGame* game = startRecorded(1);
    EXPECT_TRUE(game->ccTouchBegan(nullptr, nullptr));
    // Nothing is left to shoot, yet the touch is still claimed, because the only pin is in flight
    // and the level has no outcome yet.
    EXPECT_TRUE(game->ccTouchBegan(nullptr, nullptr));
    EXPECT_EQ(2, game->count("tap_1.mp3"));
    EXPECT_EQ(1, game->pinsInFlight());
    EXPECT_TRUE(game->waitingPins().empty());
    stepSeconds(0.2);
    EXPECT_TRUE(game->isCleared());
    EXPECT_EQ(1u, game->attachedPins().size());
}

// Two pins shot at once on a still ring land on one spot: the level fails,
// and is not first cleared by the earlier arrival.
TEST_F(PinCircleTest, NoOutcomeWhilePinsAreInFlight)
{
    setLevels({{0, 2, 0, 0, 0}});
    PinGame* game = startRecorded(1);
    game->ccTouchBegan(nullptr, nullptr);
    // No frame passes between the two taps, so both pins are in flight together. The first to
    // arrive finds the queue empty but must not clear the level; the second lands at distance 0
    // from it and fails it.
    game->ccTouchBegan(nullptr, nullptr);
    EXPECT_EQ(2, game->pinsInFlight());
    stepSeconds(0.5);
    // The second pin stays where it landed, on the ring.
    for (CCSprite* pin : game->attachedPins()) EXPECT_NEAR(325, sqrtf(pin->getPosition().getLengthSq()), 0.01f);
    EXPECT_TRUE(game->isGameOverShown());
    EXPECT_FALSE(game->isCleared());
    EXPECT_EQ(1, game->count("die1.mp3"));
    stepSeconds(0.5);
    GameOverLayer* shownPanel = panel();
    ASSERT_NE(nullptr, shownPanel);
    EXPECT_STREQ(localizedString("aaretry"), shownPanel->buttonWithTag(4)->getTitleText());
    // An arrival after the outcome changes nothing.
    CCSprite* late = CCSprite::create();
    game->getCircleNode()->addChild(late);
    size_t attached = game->attachedPins().size();
    game->onPinArrived(late);
    EXPECT_EQ(attached, game->attachedPins().size());
    EXPECT_EQ(1, game->count("die1.mp3"));
}

TEST_F(PinCircleTest, UnplayableLevelDataIsClamped)
{
    struct Case
    {
        const char* what;
        std::vector<AAInfo> table;
        int level;
        int playedLevel;
        // The record as the game should play it after clamping.
        AAInfo played;
        float reverseInterval;
    };
    // Levels are held between 1 and the table's size, fixed pins between 0 and 72, and pins to
    // shoot between 1 and 100. An endless speed becomes 0, and speed 0 drops the reverse toggle,
    // since the interval divides by the speed. An empty table gives one pin to shoot at a still,
    // empty ring.
    const Case cases[] = {
        {"level 0", {{3, 4, 60, 0, 0}, {5, 6, 70, 0, 0}}, 0, 1, {3, 4, 60, 0, 0}, 0},
        {"past the table", {{3, 4, 60, 0, 0}, {5, 6, 70, 0, 0}}, 7, 2, {5, 6, 70, 0, 0}, 0},
        {"negative level", {{3, 4, 60, 0, 0}}, -5, 1, {3, 4, 60, 0, 0}, 0},
        {"no table", {}, 1, 1, {0, 1, 0, 0, 0}, 0},
        {"speed 0 reversing", {{3, 4, 0, 0, 1}}, 1, 1, {3, 4, 0, 0, 0}, 0},
        {"negative speed", {{3, 4, -120, 0, 1}}, 1, 1, {3, 4, -120, 0, 1}, 6.3f},
        {"nothing to shoot", {{3, 0, 60, 0, 0}}, 1, 1, {3, 1, 60, 0, 0}, 0},
        {"negative counts", {{-2, -3, 60, 0, 0}}, 1, 1, {0, 1, 60, 0, 0}, 0},
        {"huge counts", {{100000, 100000, 60, 0, 0}}, 1, 1, {72, 100, 60, 0, 0}, 0},
        {"endless speed", {{3, 4, INFINITY, 0, 1}}, 1, 1, {3, 4, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setLevels(c.table);
        PinGame* game = startRecorded(c.level);
        const AAInfo& played = game->levelRecord();
        EXPECT_EQ(c.playedLevel, game->getLevel());
        EXPECT_EQ(c.played.fixedPins, played.fixedPins);
        EXPECT_EQ(c.played.pinsToShoot, played.pinsToShoot);
        EXPECT_FLOAT_EQ(c.played.speed, played.speed);
        EXPECT_EQ(c.played.reverseToggle, played.reverseToggle);
        EXPECT_FLOAT_EQ(c.reverseInterval, game->reverseInterval());
        EXPECT_EQ(static_cast<size_t>(played.pinsToShoot), game->waitingPins().size());
        // Runs a few frames so that the clamped record is also played, not only stored.
        stepSeconds(0.1);
        leave();
    }
}

// Level 1 of the app's table played with taps timed to land between the
// pins, then level 2 from the panel's next button.
TEST_F(PinCircleTest, WholeRunOfLevelOneThenLevelTwo)
{
    // The last check reads aaLevels[1], the record of level 2, as levels count from 1 and the
    // table from 0.
    ASSERT_GE(aaLevels.size(), 2u);
    HelloWorld_AA* game = start<HelloWorld_AA>(18);
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(1, game->getLevel());
    stepSeconds(0.1);
    EXPECT_EQ(nullptr, game->getHintLayer());

    const float r = game->getPinRadius();
    const float speed = std::fabs(game->levelRecord().speed);
    int guard = 0;
    // The guard ends the loop after 3600 frames if no gap ever comes; the assertion after it then
    // fails instead of the test hanging.
    while (!game->isGameOverShown() && guard++ < 60 * 60) {
        // Where the ring will have turned by the time a pin arrives.
        bool safe = game->pinsInFlight() == 0 && !game->waitingPins().empty();
        for (CCSprite* pin : game->attachedPins()) {
            // A flight takes 0.1 s, so each pin is turned on by a tenth of the speed: at 60
            // degrees a second, by 6 degrees.
            CCPoint later = rotatePointAround(pin->getPosition(), CCPoint(0, 0), speed * 0.1f);
            // Compares squares: 9 * r * r is (3r) squared, so with r = 25 a pin must be 75 clear
            // of the landing point, although 50 would already pass. The extra 25 absorbs small
            // timing errors.
            if ((later - CCPoint(0, -325)).getLengthSq() < 9 * r * r) safe = false;
        }
        if (safe) tap(CCPoint(375, 300));
        step();
    }
    ASSERT_TRUE(game->isGameOverShown());
    EXPECT_TRUE(game->isCleared());
    stepSeconds(0.6);
    GameOverLayer* shownPanel = panel();
    ASSERT_NE(nullptr, shownPanel);
    EXPECT_STREQ(localizedString("aanext"), shownPanel->buttonWithTag(4)->getTitleText());
    ASSERT_TRUE(pressPanelButton(4));
    step();
    HelloWorld_AA* next = find<HelloWorld_AA>();
    ASSERT_NE(nullptr, next);
    // Only the address of the first game is compared; it is not used again after the panel's
    // button has replaced it.
    EXPECT_NE(game, next);
    EXPECT_EQ(2, next->getLevel());
    EXPECT_EQ(static_cast<size_t>(aaLevels[1]->pinsToShoot), next->waitingPins().size());
}

}  // namespace
