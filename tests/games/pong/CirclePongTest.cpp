// Circle pong: the paddle's reach and its seam at the ring's leftmost
// point, the ready state and the first tap that already reverses the
// paddle, the ball's speed whatever the frame rate, hits that put the ball
// back inside and score once, the escape distance and the late panel, the
// hint's three runs and the tap that only removes it, and a whole seeded
// run to the panel, retry and back.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/play/GameOverLayer.h"
#include "app/games/pong/HelloWorld8.h"
#include "basalt/base/ccAngles.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

const char kPongHintKey[] = "circlepong_hintTimes105";
const int kId = 23;
const float kDegrees = kCCRadiansToDegrees;

float degreesOf(const CCPoint& v)
{
    return std::atan2(v.y, v.x) * kDegrees;
}

// Signed difference a - b, the short way round.
float angleBetween(float a, float b)
{
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return d;
}

TEST(CirclePongRules, PaddleHalfAngleIsTheArcSineOfTheWidthsClamped)
{
    struct Case
    {
        float paddle;
        float ring;
        float degrees;
    };
    const Case cases[] = {
        {130, 500, std::asin(115.0f / 500) * kDegrees},  // the art
        {15, 500, 0},                                    // nothing left after the 15
        {10, 500, 0},                                    // clamped, not negative
        {515, 500, 90},                                  // the whole half ring
        {900, 500, 90},                                  // clamped, not NaN
        {130, 0, 0},                                     // no ring
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paddle << " on " << c.ring);
        float got = HelloWorld8::paddleHalfAngle(c.paddle, c.ring);
        EXPECT_FALSE(std::isnan(got));
        EXPECT_NEAR(c.degrees, got, 1e-4f);
    }
}

TEST(CirclePongRules, APaddleMeetsABallWithinItsHalfAngleAcrossTheSeamToo)
{
    const float half = HelloWorld8::paddleHalfAngle(130, 500);  // 13.297
    struct Case
    {
        float ball;
        float paddle;
        bool meets;
    };
    const Case cases[] = {
        {-90, -90, true},
        {-77, -90, true},
        {-76.6f, -90, false},
        {-103, -90, true},
        {-103.4f, -90, false},
        {0, 0, true},
        {90, 80, true},
        {90, 70, false},
        // The leftmost point: atan2 jumps from +180 to -180 there.
        {179, -179, true},
        {-179, 179, true},
        {-175, 172, true},
        {170, -170, false},
        {-180, 180, true},
        {178, -169.4f, true},
        {178, -168.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ball " << c.ball << " paddle " << c.paddle);
        EXPECT_EQ(c.meets, HelloWorld8::paddleMeetsBall(c.ball, c.paddle, half));
    }
}

class CirclePongTest : public GameTest
{
protected:
    HelloWorld8* startPong(int hintTimes = 3)
    {
        setIntPreference(kPongHintKey, hintTimes);
        HelloWorld8* game = start<HelloWorld8>(kId);
        EXPECT_NE(nullptr, game);
        return game;
    }
    void tapScreen() { tap(CCPoint(320, 300)); }
    float paddleDegrees(HelloWorld8* game) { return degreesOf(game->paddle->getPosition() - game->screenCenter); }
    float ballDistance(HelloWorld8* game) { return ccpDistance(game->ball->getPosition(), game->screenCenter); }
    // The paddle turned about the centre to the direction, tangent to the
    // ring as its own turning keeps it.
    void aimPaddle(HelloWorld8* game, float degrees)
    {
        CCPoint start(game->screenCenter.x, game->screenCenter.y - game->ringRadius() - 5);
        game->paddle->setPosition(rotatePointAround(start, game->screenCenter, degrees + 90));
        game->paddle->setRotation(-(degrees + 90));
    }
    void placeBall(HelloWorld8* game, float degrees, float distance, const CCPoint& velocity)
    {
        float a = degrees / kDegrees;
        game->ball->setPosition(game->screenCenter + CCPoint(std::cos(a), std::sin(a)) * distance);
        game->ballVelocity = velocity;
    }
};

TEST_F(CirclePongTest, ReadyUntilTheFirstTapWhichStartsAndAlreadyReversesThePaddle)
{
    HelloWorld8* game = startPong();
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(nullptr, game->hintLayer);
    const CCPoint centre = game->screenCenter;
    ASSERT_FLOAT_EQ(250, game->ringRadius());
    EXPECT_FLOAT_EQ(15, game->ballRadius());
    EXPECT_FLOAT_EQ(22, game->paddleHeight());
    EXPECT_NEAR(std::asin(115.0f / 500) * kDegrees, game->halfAngle, 1e-4f);
    EXPECT_FLOAT_EQ(centre.x, game->paddle->getPositionX());
    EXPECT_FLOAT_EQ(centre.y - 255, game->paddle->getPositionY());
    EXPECT_EQ(1, game->direction);
    EXPECT_FLOAT_EQ(0, game->ballVelocity.x);
    EXPECT_FLOAT_EQ(-360, game->ballVelocity.y);
    ASSERT_NE(nullptr, game->readyTip);
    ASSERT_NE(nullptr, game->scoreLabel);
    EXPECT_TRUE(game->readyTip->isVisible());
    EXPECT_FALSE(game->scoreLabel->isVisible());

    // Ready: nothing moves, the title comes down to 120 below the top.
    stepSeconds(1);
    EXPECT_FALSE(game->started);
    EXPECT_EQ(centre.x, game->ball->getPositionX());
    EXPECT_EQ(centre.y, game->ball->getPositionY());
    EXPECT_FLOAT_EQ(centre.x, game->paddle->getPositionX());
    ASSERT_NE(nullptr, game->title);
    EXPECT_FLOAT_EQ(game->visibleOrigin.y + game->visibleSize.height - 120, game->title->getPositionY());

    tapScreen();
    EXPECT_TRUE(game->started);
    EXPECT_EQ(0, game->direction);
    EXPECT_FALSE(game->readyTip->isVisible());
    EXPECT_TRUE(game->scoreLabel->isVisible());
    EXPECT_EQ("0", std::string(game->scoreLabel->getString()));
    step();
    // Counter-clockwise from the lowest point: to the right, turned back
    // by the same 3 degrees in the engine's clockwise sense.
    EXPECT_NEAR(-87, paddleDegrees(game), 1e-3f);
    EXPECT_NEAR(-3, game->paddle->getRotation(), 1e-3f);
    EXPECT_NEAR(255, ccpDistance(game->paddle->getPosition(), centre), 1e-3f);
    EXPECT_FLOAT_EQ(centre.x, game->ball->getPositionX());
    EXPECT_NEAR(centre.y - 6, game->ball->getPositionY(), 1e-3f);

    // Every later tap reverses again: 10 frames back clockwise.
    tapScreen();
    EXPECT_EQ(1, game->direction);
    step(10);
    EXPECT_NEAR(-117, paddleDegrees(game), 1e-3f);
    EXPECT_NEAR(27, game->paddle->getRotation(), 1e-3f);
    // The title left upwards.
    stepSeconds(0.6);
    EXPECT_FLOAT_EQ(1500, game->title->getPositionY());
}

TEST_F(CirclePongTest, TheBallMoves360ASecondWhateverTheFrameRate)
{
    struct Case
    {
        int framesPerSecond;
    };
    const Case cases[] = {{60}, {30}, {20}, {120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesPerSecond);
        HelloWorld8* game = startPong();
        ASSERT_NE(nullptr, game);
        tapScreen();
        // Half a second of play in frames of this rate.
        step(c.framesPerSecond / 2, 1.0 / c.framesPerSecond);
        EXPECT_NEAR(game->screenCenter.y - 180, game->ball->getPositionY(), 0.01f);
        EXPECT_NEAR(-90 + 90, paddleDegrees(game), 0.01f);
        EXPECT_EQ(0, game->score);
        leave();
    }
}

TEST_F(CirclePongTest, AHitWithinTheHalfAngleTurnsTheBallInsideAndScoresOnce)
{
    struct Case
    {
        float ball;
        float paddle;
        bool hit;
    };
    const Case cases[] = {
        {-90, -90, true},  {-78, -90, true},  {-76, -90, false},  {30, 40, true},   {60, 40, false},
        {179, -179, true}, {-178, 175, true}, {170, -170, false}, {180, 168, true}, {0, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ball " << c.ball << " paddle " << c.paddle);
        HelloWorld8* game = startPong();
        ASSERT_NE(nullptr, game);
        tapScreen();
        const float R = game->ringRadius();
        const float r = game->ballRadius();
        aimPaddle(game, c.paddle);
        // Touching the ring and still going out along its own line.
        float a = c.ball / kDegrees;
        placeBall(game, c.ball, R - r + 1, CCPoint(std::cos(a), std::sin(a)) * 360);
        step();
        ASSERT_EQ(c.hit ? 1 : 0, game->score);
        CCPoint v = game->ballVelocity;
        if (c.hit) {
            EXPECT_NEAR(360, ccpLength(v), 1e-2f);
            // Towards the centre, turned by at most 30 degrees.
            EXPECT_LE(std::fabs(angleBetween(degreesOf(v), c.ball + 180)), 30.0f + 1e-3f);
            // Put back at R - r, then one frame of the new velocity.
            CCPoint back = game->screenCenter + CCPoint(std::cos(a), std::sin(a)) * (R - r);
            EXPECT_NEAR(back.x + v.x / 60, game->ball->getPositionX(), 1e-2f);
            EXPECT_NEAR(back.y + v.y / 60, game->ball->getPositionY(), 1e-2f);
            EXPECT_EQ("1", std::string(game->scoreLabel->getString()));
            // Inside again: the next frames score nothing more.
            step(10);
            EXPECT_EQ(1, game->score);
            EXPECT_LT(ballDistance(game), R - r);
        } else {
            EXPECT_NEAR(R - r + 1 + 6, ballDistance(game), 1e-2f);
            // The paddle turned away, so its own turning cannot meet the
            // ball in the next frames.
            aimPaddle(game, c.ball + 180);
            step(5);
            EXPECT_EQ(0, game->score);
            EXPECT_GT(ballDistance(game), R - r + 1 + 6);
        }
        EXPECT_FALSE(game->dead);
        leave();
    }
}

TEST_F(CirclePongTest, TheBallDiesBeyondTheRingPlusThePaddlePlus40)
{
    struct Case
    {
        float distance;
        bool dies;
    };
    // R + h + 40 = 250 + 22 + 40.
    const Case cases[] = {{311.5f, false}, {312.5f, true}, {600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        HelloWorld8* game = startPong();
        ASSERT_NE(nullptr, game);
        tapScreen();
        aimPaddle(game, 90);
        placeBall(game, -90, c.distance, CCPoint(0, 0));
        step();
        EXPECT_EQ(c.dies, game->dead);
        EXPECT_EQ(0, game->score);
        leave();
    }
}

TEST_F(CirclePongTest, AMissEndsTheRunAndThePanelFollowsASecondLater)
{
    setIntPreference("vorkeshkey", 7);
    HelloWorld8* game = startPong();
    ASSERT_NE(nullptr, game);
    tapScreen();
    // Two hits scored, then the paddle is turned away from the ball.
    game->score = 2;
    aimPaddle(game, 120);
    game->direction = 1;
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 120));
    EXPECT_GT(ballDistance(game), 312);
    EXPECT_LT(ballDistance(game), 312 + 6 + 1e-3f);
    EXPECT_EQ(2, game->score);

    // Dead: the ball and the paddle stand, taps are not claimed.
    CCPoint ballAt = game->ball->getPosition();
    CCPoint paddleAt = game->paddle->getPosition();
    tapScreen();
    EXPECT_EQ(1, game->direction);
    step(58);
    EXPECT_FALSE(result().shown);
    EXPECT_EQ(ballAt.y, game->ball->getPositionY());
    EXPECT_EQ(paddleAt.x, game->paddle->getPositionX());
    step(3);
    expectPanel(kId, 2, 9);
}

// Taps whenever the paddle turns away from where the ball will reach the
// ring: the shorter way round towards that point.
void drive(GameHarness& h, HelloWorld8* game)
{
    const CCPoint c = game->screenCenter;
    CCPoint p = game->ball->getPosition() - c;
    CCPoint v = game->ballVelocity;
    float reach = game->ringRadius() - game->ballRadius();
    // p + t v on the circle of radius reach, t > 0.
    float a = v.dot(v);
    float b = 2 * p.dot(v);
    float k = p.dot(p) - reach * reach;
    float disc = b * b - 4 * a * k;
    if (a <= 0 || disc < 0) return;
    float t = (-b + std::sqrt(disc)) / (2 * a);
    float target = degreesOf(p + v * t);
    float paddle = degreesOf(game->paddle->getPosition() - c);
    float diff = angleBetween(target, paddle);
    if (std::fabs(diff) < 2) return;
    int want = diff > 0 ? 0 : 1;
    if (game->direction != want) h.tap(CCPoint(320, 300));
}

TEST_F(CirclePongTest, WholeSeededRunToThePanelRetryAndBack)
{
    setIntPreference("vorkeshkey", 5);
    HelloWorld8* game = startPong(1);
    ASSERT_NE(nullptr, game);
    ASSERT_NE(nullptr, game->hintLayer);
    tapScreen();  // the hint goes
    tapScreen();  // the run starts
    ASSERT_TRUE(game->started);
    // Played well until eight hits, then left alone until the ball escapes.
    ASSERT_TRUE(stepUntil(
        [&] {
            drive(*this, game);
            return game->score >= 8 || game->dead;
        },
        60 * 60));
    ASSERT_FALSE(game->dead);
    EXPECT_EQ(8, game->score);
    EXPECT_EQ("8", std::string(game->scoreLabel->getString()));
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 60 * 30));
    int score = game->score;
    EXPECT_GE(score, 8);
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 61));

    expectPanel(kId, score, 5 + score);

    // Retry: a fresh run, its hint on its third and last showing.
    ASSERT_TRUE(retry());
    HelloWorld8* again = find<HelloWorld8>();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(game, again);
    EXPECT_EQ(kId, again->gameId);
    EXPECT_EQ(0, again->score);
    EXPECT_NE(nullptr, again->hintLayer);
    EXPECT_EQ(3, intPreference(kPongHintKey));
    tapScreen();
    tapScreen();
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 60 * 30));
    EXPECT_TRUE(backToMenu());
}

}  // namespace
