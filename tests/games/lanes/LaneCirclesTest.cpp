// Lane circles: the lanes' heights and the touch bands, the jump's speed,
// gravity and landing, the runner's box and its turning as drawn, touches
// in one lane and in several, lanes joining at 5.4 and 8.8 seconds (and a
// runner marked before its lane joins), whole seconds as the score, the
// hands of each lane's first two runs, and a whole seeded run played with
// several fingers to the panel, retry and back.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/base/AppUtils.h"
#include "app/play/GameOverLayer.h"
#include "app/games/lanes/HelloWorld2.h"
#include "basalt/base/ccAngles.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/sprites/CCSprite.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

const int kId = 9;
const char* const kHandKeys[3] = {"1introhintTimes105", "2introhintTimes105", "3introhintTimes105"};
const float kDegrees = kCCRadiansToDegrees;

TEST(LaneCirclesRules, TouchesPickTheirLaneByHeight)
{
    struct Case
    {
        float y;
        int lane;
    };
    const Case cases[] = {{0, 0},   {150, 0},    {420, 0}, {420.5f, 1}, {555, 1},
                          {690, 1}, {690.5f, 2}, {960, 2}, {960.5f, 3}, {2000, 3}};
    for (const Case& c : cases) EXPECT_EQ(c.lane, HelloWorld2::laneForTouchY(c.y)) << c.y;
}

class LaneCirclesTest : public GameTest
{
protected:
    // The game with each lane's hand already seen handTimes times.
    HelloWorld2* startLanes(int handTimes = 2)
    {
        for (const char* key : kHandKeys) setIntPreference(key, handTimes);
        HelloWorld2* game = start<HelloWorld2>(kId);
        EXPECT_NE(nullptr, game);
        return game;
    }
    // No balls in any lane: nothing can end the run.
    void disarm(HelloWorld2* game)
    {
        for (auto& balls : game->obstacles) {
            for (CCSprite* ball : balls) ball->removeFromParentAndCleanup(true);
            balls.clear();
        }
    }
    // A point to touch in the lane (the left edge, away from the hands).
    CCPoint inLane(int lane) { return CCPoint(40, 150.0f + 270 * lane + 100); }
    float runnerDistance(HelloWorld2* game, int lane)
    {
        return (game->runners[lane]->getPosition() - game->lanePosition(lane)).getLength();
    }
    float angleAbout(HelloWorld2* game, int lane, CCNode* node)
    {
        CCPoint d = node->getPosition() - game->lanePosition(lane);
        return std::atan2(d.y, d.x) * kDegrees;
    }
    // A ball of the scale at a point of the lane, as the only ball there.
    CCSprite* placeBall(HelloWorld2* game, int lane, const CCPoint& at, float scale = 0.25f)
    {
        CCSprite* ball = CCSprite::create("circle1.png");
        ball->setScale(scale);
        ball->setPosition(at);
        game->addChild(ball);
        game->obstacles[lane].push_back(ball);
        return ball;
    }
};

TEST_F(LaneCirclesTest, TheRunnersBoxIsItsFrameScaledAndFiveIn)
{
    struct Case
    {
        float scale;
        CCRect box;
    };
    // 42 x 98 scaled, 5 in on every side, about the runner's position.
    const Case cases[] = {{0.4f, CCRect(100 - 8.4f + 5, 200 - 19.6f + 5, 6.8f, 29.2f)},
                          {1.0f, CCRect(100 - 21 + 5, 200 - 49 + 5, 32, 88)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        CCSprite* runner = CCSprite::create();
        runner->setPosition(CCPoint(100, 200));
        runner->setScale(c.scale);
        runner->setRotation(33);  // the box is taken before the turn
        CCRect box = HelloWorld2::runnerHitBox(runner);
        EXPECT_NEAR(c.box.origin.x, box.origin.x, 1e-4f);
        EXPECT_NEAR(c.box.origin.y, box.origin.y, 1e-4f);
        EXPECT_NEAR(c.box.size.width, box.size.width, 1e-4f);
        EXPECT_NEAR(c.box.size.height, box.size.height, 1e-4f);
    }
    EXPECT_EQ(0, HelloWorld2::runnerHitBox(nullptr).size.width);
}

TEST_F(LaneCirclesTest, TheFirstLanePlaysAtOnceWithItsRunnerAndBallOppositeOnTheRim)
{
    HelloWorld2* game = startLanes();
    ASSERT_NE(nullptr, game);
    EXPECT_NEAR(1777.778f, HelloWorld2::jumpGravity(), 1e-3f);
    EXPECT_NEAR(533.333f, HelloWorld2::jumpLaunchSpeed(), 1e-3f);
    const float tops[4] = {420, 690, 960, 1230};
    const float centres[4] = {285, 555, 825, 1095};
    for (int lane = 0; lane < 4; ++lane) {
        SCOPED_TRACE(lane);
        EXPECT_EQ(tops[lane], game->laneTop[lane]);
        EXPECT_EQ(centres[lane], game->lanePosition(lane).y);
        ASSERT_NE(nullptr, game->circles[lane]);
        ASSERT_NE(nullptr, game->runners[lane]);
        EXPECT_EQ(lane == 0, game->circles[lane]->isVisible());
        EXPECT_EQ(lane == 0, game->runners[lane]->isVisible());
        EXPECT_FLOAT_EQ(0.4f, game->runners[lane]->getScale());
        EXPECT_EQ(80, game->runnerSpeed[lane]);
        EXPECT_EQ(70, game->obstacleSpeed[lane]);
        EXPECT_EQ(lane == 0 ? 1u : 0u, game->obstacles[lane].size());
    }
    // R = 125 from the art; the runner stands at R - 44.6.
    EXPECT_FLOAT_EQ(125, game->circleRadius(0));
    EXPECT_FLOAT_EQ(125 - 44.6f, game->standingRadius(0));
    EXPECT_NEAR(80.4f, runnerDistance(game, 0), 0.01f);
    // Head to the centre: the rotation is minus the turn from the bottom.
    float runnerAngle = angleAbout(game, 0, game->runners[0]);
    EXPECT_NEAR(0, std::remainder(runnerAngle + 90 + game->runners[0]->getRotation(), 360.0f), 0.5f);
    CCSprite* ball = game->obstacles[0][0];
    EXPECT_NEAR(125 - 25 - 15, (ball->getPosition() - game->lanePosition(0)).getLength(), 0.01f);
    EXPECT_NEAR(180, std::fabs(std::remainder(angleAbout(game, 0, ball) - runnerAngle, 360.0f)), 1.0f);

    // A second later: the runner went 80 degrees counter-clockwise, the
    // ball 70 clockwise, the score is 1.
    float ballAngle = angleAbout(game, 0, ball);
    disarm(game);
    ball = placeBall(game, 0,
                     rotatePointAround(game->lanePosition(0) + CCPoint(85, 0), game->lanePosition(0), ballAngle));
    runnerAngle = angleAbout(game, 0, game->runners[0]);
    stepSeconds(1.0);
    EXPECT_NEAR(80, std::remainder(angleAbout(game, 0, game->runners[0]) - runnerAngle, 360.0f), 0.5f);
    EXPECT_NEAR(-70, std::remainder(angleAbout(game, 0, ball) - ballAngle, 360.0f), 0.5f);
    EXPECT_FALSE(game->dead);
}

TEST_F(LaneCirclesTest, AJumpRisesEightyAndLandsTenPastWhereItStandsBackOnTheRim)
{
    HelloWorld2* game = startLanes();
    ASSERT_NE(nullptr, game);
    disarm(game);
    const float standing = game->standingRadius(0);
    tap(inLane(0));
    EXPECT_TRUE(game->jumping[0]);
    EXPECT_EQ(1, game->runners[0]->getTag());
    EXPECT_NEAR(533.333f, game->radialSpeed[0], 1e-3f);
    step();
    EXPECT_NEAR(533.333f - 1777.778f / 60, game->radialSpeed[0], 0.01f);
    EXPECT_NEAR(standing - game->radialSpeed[0] / 60, runnerDistance(game, 0), 0.01f);

    // A touch in the air changes nothing.
    step(4);
    float speed = game->radialSpeed[0];
    tap(inLane(0));
    EXPECT_EQ(speed, game->radialSpeed[0]);

    float closest = standing;
    float lastInAir = 0;
    ASSERT_TRUE(stepUntil(
        [&] {
            if (!game->jumping[0]) return true;
            float d = runnerDistance(game, 0);
            closest = std::min(closest, d);
            lastInAir = d;
            return false;
        },
        60));
    // Up close to 80 (the frames' sum falls a little short), down to no
    // more than 10 past the rim before it lands, at 0.6 s and a bit.
    EXPECT_GT(standing - closest, 74);
    EXPECT_LT(standing - closest, 80);
    EXPECT_LE(lastInAir, standing + 10);
    EXPECT_EQ(0, game->runners[0]->getTag());
    EXPECT_NEAR(standing, runnerDistance(game, 0), 0.01f);
    // Standing again: the next touch jumps at once.
    tap(inLane(0));
    EXPECT_TRUE(game->jumping[0]);
    EXPECT_NEAR(533.333f, game->radialSpeed[0], 1e-3f);
}

TEST_F(LaneCirclesTest, TouchesInOneLaneJumpItOnceAndInTwoLanesJumpBoth)
{
    HelloWorld2* game = startLanes();
    ASSERT_NE(nullptr, game);
    disarm(game);
    // Two fingers in lane 0 in one event: one jump.
    tap({{0, inLane(0)}, {1, inLane(0) + CCPoint(300, 50)}});
    EXPECT_TRUE(game->jumping[0]);
    EXPECT_FALSE(game->jumping[1]);
    step(3);
    float speed = game->radialSpeed[0];
    EXPECT_NEAR(533.333f - 3 * 1777.778f / 60, speed, 0.05f);

    // Lanes 1 and 2 in one event, lane 0 in the air: lanes 1 and 2 are
    // marked though they have not joined; lane 0 goes on.
    tap({{0, inLane(1)}, {1, inLane(2)}, {2, inLane(0)}});
    EXPECT_TRUE(game->jumping[1]);
    EXPECT_TRUE(game->jumping[2]);
    EXPECT_EQ(1, game->runners[1]->getTag());
    EXPECT_EQ(1, game->runners[2]->getTag());
    EXPECT_EQ(speed, game->radialSpeed[0]);
    // A hidden lane does not move: its runner waits, marked, for its lane.
    CCPoint waiting = game->runners[1]->getPosition();
    step(30);
    EXPECT_EQ(waiting.x, game->runners[1]->getPositionX());
    EXPECT_NEAR(533.333f, game->radialSpeed[1], 1e-3f);
}

TEST_F(LaneCirclesTest, LanesJoinAt5Point4And8Point8AndAMarkedRunnerJumpsAsItsLaneJoins)
{
    HelloWorld2* game = startLanes();
    ASSERT_NE(nullptr, game);
    disarm(game);
    tap(inLane(1));
    const double startedAt = seconds();
    ASSERT_TRUE(stepUntil([&] { return game->circles[1]->isVisible(); }, 60 * 7));
    EXPECT_NEAR(5.4, seconds() - startedAt, 1.5 / 60);
    EXPECT_EQ(5, game->score);
    EXPECT_FALSE(game->circles[2]->isVisible());
    EXPECT_EQ(1u, game->obstacles[1].size());
    // The marked runner leaves the rim in the lane's first frame.
    const float standing = game->standingRadius(1);
    step();
    EXPECT_LT(runnerDistance(game, 1), standing - 5);
    EXPECT_TRUE(game->jumping[1]);
    // Its circle, runner and ball fade in over a fifth of a second.
    EXPECT_LT(game->circles[1]->getOpacity(), 255);
    step(12);
    EXPECT_EQ(255, game->circles[1]->getOpacity());
    EXPECT_EQ(255, game->obstacles[1][0]->getOpacity());

    disarm(game);
    ASSERT_TRUE(stepUntil([&] { return game->circles[2]->isVisible(); }, 60 * 4));
    EXPECT_NEAR(8.8, seconds() - startedAt, 1.5 / 60);
    EXPECT_EQ(8, game->score);
    disarm(game);
    stepSeconds(4);
    EXPECT_EQ(12, game->score);
    EXPECT_EQ("12", std::string(game->scoreLabel->getString()));
    EXPECT_FALSE(game->circles[3]->isVisible());
    EXPECT_FALSE(game->runners[3]->isVisible());
    EXPECT_FALSE(game->dead);
}

TEST_F(LaneCirclesTest, TheBoxTurnsAsTheRunnerIsDrawn)
{
    struct Case
    {
        float turn;   // the runner's turn from the bottom of the rim
        float along;  // degrees of the ball's offset from the head direction
        bool hit;
    };
    // The runner's long side points to the lane centre. A small ball 12
    // out along that side touches the box; 12 out along the side's mirror
    // image across the vertical does not (unless both coincide).
    const Case cases[] = {{45, 0, true},  {45, -90, false},  {135, 0, true}, {135, 90, false},
                          {300, 0, true}, {300, 120, false}, {0, 0, true},   {90, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " along " << c.along);
        HelloWorld2* game = startLanes();
        ASSERT_NE(nullptr, game);
        disarm(game);
        CCSprite* runner = game->runners[0];
        const CCPoint centre = game->lanePosition(0);
        CCPoint foot(centre.x, centre.y - game->standingRadius(0));
        runner->setPosition(rotatePointAround(foot, centre, c.turn));
        runner->setRotation(-c.turn);
        // The head's direction, (sin r, cos r) of the rotation r.
        float r = runner->getRotation() / kDegrees;
        CCPoint head(std::sin(r), std::cos(r));
        CCPoint offset = rotatePointAround(head * 12, CCPointZero, c.along);
        placeBall(game, 0, runner->getPosition() + offset, 0.05f);  // radius 3
        step();
        EXPECT_EQ(c.hit, game->dead);
        leave();
    }
}

TEST_F(LaneCirclesTest, DyingAfter4Point9SecondsScores4AndThePanelFollowsASecondLater)
{
    setIntPreference("vorkeshkey", 3);
    HelloWorld2* game = startLanes();
    ASSERT_NE(nullptr, game);
    disarm(game);
    stepSeconds(4.9);
    EXPECT_EQ(4, game->score);
    placeBall(game, 0, game->runners[0]->getPosition());
    step();
    ASSERT_TRUE(game->dead);
    EXPECT_EQ(4, game->score);
    ASSERT_NE(nullptr, game->explosion);
    EXPECT_TRUE(game->explosion->isActive());
    EXPECT_EQ(game->runners[0]->getPositionX(), game->explosion->getPositionX());

    // Dead: nothing moves, touches jump nothing.
    CCPoint at = game->runners[0]->getPosition();
    tap(inLane(0));
    EXPECT_FALSE(game->jumping[0]);
    step(58);
    EXPECT_EQ(at.x, game->runners[0]->getPositionX());
    EXPECT_EQ(4, game->score);
    EXPECT_FALSE(result().shown);
    step(3);
    expectPanel(kId, 4, 7);
}

TEST_F(LaneCirclesTest, EachLanesHandShowsOnItsFirstTwoRunsUntilItsFirstTouch)
{
    struct Case
    {
        int stored;
        bool shown;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        HelloWorld2* game = startLanes(c.stored);
        ASSERT_NE(nullptr, game);
        disarm(game);
        // Lane 0 at once, lane 1 as it joins; lane 2's counter waits.
        EXPECT_EQ(c.shown ? c.stored + 1 : c.stored, intPreference(kHandKeys[0]));
        EXPECT_EQ(c.stored, intPreference(kHandKeys[1]));
        ASSERT_EQ(c.shown, game->hands[0] != nullptr);
        if (c.shown) {
            EXPECT_EQ(game->lanePosition(0).x + 250, game->hands[0]->getPositionX());
            EXPECT_EQ(game->lanePosition(0).y - 50, game->hands[0]->getPositionY());
            tap(inLane(1));  // another lane's touch leaves it
            EXPECT_TRUE(game->hands[0]->isVisible());
            tap(inLane(0));
            EXPECT_FALSE(game->hands[0]->isVisible());
        }
        ASSERT_TRUE(stepUntil([&] { return game->circles[1]->isVisible(); }, 60 * 7));
        EXPECT_EQ(c.shown ? c.stored + 1 : c.stored, intPreference(kHandKeys[1]));
        EXPECT_EQ(c.stored, intPreference(kHandKeys[2]));
        ASSERT_EQ(c.shown, game->hands[1] != nullptr);
        if (c.shown) {
            EXPECT_EQ(game->lanePosition(1).x - 250, game->hands[1]->getPositionX());
            EXPECT_EQ(game->lanePosition(1).y - 50, game->hands[1]->getPositionY());
        }
        leave();
    }
}

// When a standing runner's ball comes 15 to 40 degrees ahead, touches its
// lane with two fingers, and in the same event every other standing lane
// whose ball is 15 to 65 degrees ahead (still early enough to pass under).
// Returns how many lanes the event touched.
int drive(GameHarness& h, HelloWorld2* game)
{
    float gaps[3] = {-1, -1, -1};
    bool due = false;
    for (int lane = 0; lane < 3; ++lane) {
        if (!game->circles[lane]->isVisible() || game->jumping[lane] || game->obstacles[lane].empty()) continue;
        const CCPoint centre = game->lanePosition(lane);
        CCPoint runner = game->runners[lane]->getPosition() - centre;
        CCPoint ball = game->obstacles[lane][0]->getPosition() - centre;
        float gap = (std::atan2(ball.y, ball.x) - std::atan2(runner.y, runner.x)) * kDegrees;
        gaps[lane] = std::fmod(gap + 720.0f, 360.0f);
        if (gaps[lane] > 15 && gaps[lane] < 40) due = true;
    }
    if (!due) return 0;
    std::vector<GameHarness::Touch> touches;
    int lanes = 0;
    for (int lane = 0; lane < 3; ++lane) {
        if (!(gaps[lane] > 15 && gaps[lane] < 65)) continue;
        float y = game->lanePosition(lane).y - 60;
        touches.push_back({static_cast<int>(touches.size()), CCPoint(40, y)});
        touches.push_back({static_cast<int>(touches.size()), CCPoint(600, y)});
        ++lanes;
    }
    h.tap(touches);
    return lanes;
}

TEST_F(LaneCirclesTest, WholeSeededRunPlayedWithSeveralFingersToThePanelRetryAndBack)
{
    setIntPreference("vorkeshkey", 10);
    HelloWorld2* game = startLanes(0);
    ASSERT_NE(nullptr, game);
    int events = 0, severalLanes = 0;
    // Played well until 25 seconds, with all three lanes, then left alone.
    ASSERT_TRUE(stepUntil(
        [&] {
            int n = drive(*this, game);
            if (n > 0) ++events;
            if (n > 1) ++severalLanes;
            return game->score >= 25 || game->dead;
        },
        60 * 30));
    ASSERT_FALSE(game->dead);
    EXPECT_TRUE(game->circles[2]->isVisible());
    EXPECT_GT(events, 10);
    RecordProperty("eventsTouchingSeveralLanes", severalLanes);
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 60 * 5));
    int score = game->score;
    EXPECT_GE(score, 25);
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 61));
    expectPanel(kId, score, 10 + score);

    ASSERT_TRUE(retry());
    HelloWorld2* again = find<HelloWorld2>();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(game, again);
    EXPECT_EQ(0, again->score);
    EXPECT_EQ(kId, again->gameId);
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 60 * 10));
    EXPECT_TRUE(backToMenu());
}

}  // namespace
