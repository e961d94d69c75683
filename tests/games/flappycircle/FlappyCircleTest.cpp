// The flappy-circle game: the ring's heights, the wire segments' geometry and
// the rules every new segment follows, short screens whose height window no
// random segment can reach, the joints' corners, the jump tuning, the still
// screen before the first tap, the three ways a run ends and the late
// panel, one point per joint and frame, and a whole seeded run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/base/GameRandom.h"
#include "app/base/GameRegistry.h"
#include "app/base/GameTuning.h"
#include "app/games/flappycircle/HelloWorld6.h"
#include "app/games/flappycircle/MyLine.h"
#include "basalt/base/ccAngles.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/sprites/CCSprite.h"
#include "support/GameHarness.h"
#include "support/RecordedSounds.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

typedef Recorded<HelloWorld6> FlappyGame;

const float kWire = 42;  // thickness

bool near(const CCPoint& a, const CCPoint& b, float tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

TEST(FlappyCircleRules, RingHeightsAndSegmentGeometry)
{
    EXPECT_FLOAT_EQ(91, HelloWorld6::jumpHeight);
    EXPECT_FLOAT_EQ(108.5f, HelloWorld6::rimInnerOffset);
    EXPECT_FLOAT_EQ(143.5f, HelloWorld6::rimOuterOffset);

    struct Case
    {
        float angle;
        CCPoint end;
        CCPoint topFrom;
        CCPoint bottomTo;
    };
    // From (10, 20), 100 long; a positive angle goes down to the right.
    const float s = 100 * std::sin(kCCDegreesToRadians * 27), c = 100 * std::cos(kCCDegreesToRadians * 27);
    const float ns = 21 * std::sin(kCCDegreesToRadians * 27), nc = 21 * std::cos(kCCDegreesToRadians * 27);
    const Case cases[] = {
        {0, CCPoint(110, 20), CCPoint(10, 41), CCPoint(110, -1)},
        {90, CCPoint(10, -80), CCPoint(31, 20), CCPoint(-11, -80)},
        {27, CCPoint(10 + c, 20 - s), CCPoint(10 + ns, 20 + nc), CCPoint(10 - ns + c, 20 - nc - s)},
        {-27, CCPoint(10 + c, 20 + s), CCPoint(10 - ns, 20 + nc), CCPoint(10 + ns + c, 20 - nc + s)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        WireGeometry g;
        g.position = CCPoint(10, 20);
        g.length = 100;
        g.angle = k.angle;
        EXPECT_TRUE(near(k.end, g.end(), 1e-3f)) << g.end().x << ", " << g.end().y;
        CCPoint from, to;
        g.topEdge(kWire, from, to);
        EXPECT_TRUE(near(k.topFrom, from, 1e-3f));
        EXPECT_TRUE(near(from + (g.end() - g.position), to, 1e-3f));
        g.bottomEdge(kWire, from, to);
        EXPECT_TRUE(near(k.bottomTo, to, 1e-3f)) << to.x << ", " << to.y;
    }
}

TEST(FlappyCircleRules, JointCornersTurnClockwiseWithTheJoint)
{
    struct Case
    {
        float rotation;
        CCPoint topLeft;
        CCPoint bottomRight;
    };
    const Case cases[] = {{0, CCPoint(-10, 5), CCPoint(10, -5)},
                          {90, CCPoint(5, 10), CCPoint(-5, -10)},
                          {-90, CCPoint(-5, -10), CCPoint(5, 10)},
                          {180, CCPoint(10, -5), CCPoint(-10, 5)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rotation);
        CCPoint corners[4];
        HelloWorld6::jointCorners(CCPoint(100, 200), CCSize(10, 5), k.rotation, corners);
        EXPECT_TRUE(near(CCPoint(100, 200) + k.topLeft, corners[0], 1e-3f)) << corners[0].x << ", " << corners[0].y;
        EXPECT_TRUE(near(CCPoint(100, 200) + k.bottomRight, corners[3], 1e-3f));
        // Opposite corners stay opposite.
        EXPECT_TRUE(near(corners[0] + corners[3], corners[1] + corners[2], 1e-3f));
    }
}

// The corners a segment shares with the one before it at the bend.
void expectSharedInnerCorner(const WireGeometry& last, const WireGeometry& next)
{
    CCPoint lastTo, nextFrom, unused;
    if (next.angle > last.angle) {
        last.bottomEdge(kWire, unused, lastTo);
        next.bottomEdge(kWire, nextFrom, unused);
    } else if (next.angle < last.angle) {
        last.topEdge(kWire, unused, lastTo);
        next.topEdge(kWire, nextFrom, unused);
    } else {
        lastTo = last.end();
        nextFrom = next.position;
    }
    EXPECT_TRUE(near(lastTo, nextFrom, 2e-3f)) << last.angle << " -> " << next.angle;
}

TEST(FlappyCircleRules, EveryNewSegmentKeepsTheRules)
{
    fixGameSeed(5);
    // The first segment: flat, from the left edge at the ring's height.
    WireGeometry last;
    last.position = CCPoint(0, 580);
    last.length = 500;
    last.angle = 0;
    const float low = 350, high = 860;
    int longDescents = 0, up = 0, down = 0;
    for (int i = 0; i < 4000; ++i) {
        WireGeometry next = HelloWorld6::nextSegment(last, low, high);
        float end = next.end().y;
        ASSERT_GT(end, low) << i;
        ASSERT_LT(end, high) << i;
        if (last.end().y > 700) {
            EXPECT_EQ(550, next.length);
            EXPECT_EQ(27, next.angle);
            longDescents += 1;
        } else {
            EXPECT_GE(next.length, 200);
            EXPECT_LE(next.length, 300);
            EXPECT_GE(std::fabs(next.angle), 15);
            EXPECT_LE(std::fabs(next.angle), 27);
            (next.angle > 0 ? down : up) += 1;
        }
        expectSharedInnerCorner(last, next);
        EXPECT_GT(next.end().x, last.end().x);
        // Only the height matters from here: start the next segment near x 0,
        // where floats stay exact enough for the corner check.
        last = next;
        last.position.x -= last.end().x;
    }
    EXPECT_GT(longDescents, 100);
    EXPECT_GT(up, 1000);
    EXPECT_GT(down, 1000);
}

// A window too short for any random bend used to be drawn for without end:
// the draws are bounded, and the end is then put inside the window.
TEST(FlappyCircleRules, AWindowNoRandomSegmentReachesStillGetsAnEndInsideIt)
{
    struct Case
    {
        float lastY;  // the last segment's end
        float angle;  // the last segment's angle
        float low;
        float high;
    };
    const Case cases[] = {
        {580, 0, 350, 428},                         // a 6400 x 960 window's first bend
        {580, 0, 350, 380},   {355, 20, 350, 360},  // 10 high
        {359, -27, 350, 351}, {720, 0, 350, 380},   // would be a long descent
        {420, 27, 400, 405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastY << " in (" << c.low << ", " << c.high << ")");
        fixGameSeed(3);
        WireGeometry last;
        last.length = 300;
        last.angle = c.angle;
        last.position = CCPoint(0, 0);
        last.position = CCPoint(0, c.lastY) - (last.end() - last.position);
        ASSERT_NEAR(c.lastY, last.end().y, 1e-3f);
        for (int i = 0; i < 20; ++i) {
            WireGeometry next = HelloWorld6::nextSegment(last, c.low, c.high);
            ASSERT_GT(next.end().y, c.low) << i;
            ASSERT_LT(next.end().y, c.high) << i;
            EXPECT_TRUE(next.length == 550 || (next.length >= 200 && next.length <= 300)) << next.length;
            expectSharedInnerCorner(last, next);
            last = next;
        }
    }
    // No window at all: a finite segment, ending where the window would be.
    fixGameSeed(3);
    WireGeometry last;
    last.position = CCPoint(0, 400);
    last.length = 250;
    WireGeometry next = HelloWorld6::nextSegment(last, 350, 300);
    EXPECT_TRUE(std::isfinite(next.angle));
    EXPECT_NEAR(325, next.end().y, 1);
}

class FlappyCircleTest : public GameTest
{
protected:
    void TearDown() override { view()->setFrameSize(640, 960); }
    FlappyGame* startRecorded()
    {
        applyGameDesign(17);
        FlappyGame* game = new FlappyGame();
        game->autorelease();
        game->init(17);
        pushLayer(17, game);
        return game;
    }
    static float ringY(HelloWorld6* game) { return game->frontHalf->getPositionY(); }
    // The height of the wire's middle line at a screen x, or NAN.
    static float wireHeightAt(HelloWorld6* game, float x)
    {
        float wireX = game->wireLayer->getPositionX();
        for (size_t i = 0; i < game->segments.size(); ++i) {
            WireGeometry g = game->segments[i]->geometry();
            g.position.x += wireX;
            CCPoint end = g.end();
            if (x >= g.position.x && x <= end.x) {
                return g.position.y + (end.y - g.position.y) * (x - g.position.x) / (end.x - g.position.x);
            }
            if (x < g.position.x) return g.position.y;  // in a bend
        }
        return NAN;
    }
    void tapScreen() { tap(CCPoint(320, 480)); }
    // Frames in which the ring rides the wire's middle line, clear of both
    // rims; false when the run ended.
    bool ride(HelloWorld6* game, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            game->ringSpeed = 0;
            game->frontHalf->setPositionY(wireHeightAt(game, game->screenCenter.x));
            step();
            if (game->dead) return false;
        }
        return true;
    }
};

TEST_F(FlappyCircleTest, TheReadyScreenStandsStillUntilTheFirstTap)
{
    gameTuning = kGameTuningAtStart;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        FlappyGame* game = startRecorded();
        ASSERT_NE(nullptr, game);
        // The jump rule's gravity and launch speed, and the border's height.
        EXPECT_NEAR(1485.714f, gameTuning.ringGravity, 1e-3f);
        EXPECT_FLOAT_EQ(520, gameTuning.ringLaunchSpeed);
        EXPECT_EQ(game->borders[0]->getContentSize().height, gameTuning.bottomBorderHeight);
        EXPECT_EQ(180, gameTuning.bottomBorderHeight);
        EXPECT_GE(gameTuning.backgroundSlot, 1);
        EXPECT_LE(gameTuning.backgroundSlot, 4);

        // The first segment, then 29 more with a joint before each.
        ASSERT_EQ(30u, game->segments.size());
        ASSERT_EQ(29u, game->joints.size());
        WireGeometry first = game->segments[0]->geometry();
        EXPECT_TRUE(CCPoint(game->visibleOrigin.x, game->screenCenter.y + 100).equals(first.position));
        EXPECT_EQ(500, first.length);
        EXPECT_EQ(0, first.angle);
        EXPECT_FLOAT_EQ(500.0f / 660, game->segments[0]->getScaleX());
        EXPECT_FLOAT_EQ(0.5f, game->segments[0]->getScaleY());
        for (size_t k = 0; k < game->joints.size(); ++k) {
            WireGeometry a = game->segments[k]->geometry(), b = game->segments[k + 1]->geometry();
            EXPECT_TRUE(near((a.end() + b.position) / 2, game->joints[k]->getPosition(), 1e-3f)) << k;
            EXPECT_FLOAT_EQ((a.angle + b.angle) / 2, game->joints[k]->getRotation());
            float end = b.end().y;
            EXPECT_GT(end, 350);
            EXPECT_LT(end, game->visibleOrigin.y + game->visibleSize.height - 100);
        }

        // The ring bobs on the wire; nothing scrolls or falls.
        float startY = game->screenCenter.y + 100;
        EXPECT_EQ(startY, ringY(game));
        EXPECT_FALSE(game->scoreLabel->isVisible());
        EXPECT_TRUE(game->readyTip->isVisible());
        float lowest = startY;
        for (int f = 0; f < 90; ++f) {
            step();
            lowest = std::min(lowest, ringY(game));
            ASSERT_LE(ringY(game), startY);
            ASSERT_EQ(game->backHalf->getPositionY(), ringY(game));
        }
        EXPECT_NEAR(startY - 30, lowest, 1);
        EXPECT_EQ(0, game->wireLayer->getPositionX());
        EXPECT_FALSE(game->started);
        EXPECT_EQ(0, game->score);
        EXPECT_FLOAT_EQ(game->visibleOrigin.y + game->visibleSize.height - 150, game->title->getPositionY());

        // The first tap starts the game and throws the ring.
        tapScreen();
        EXPECT_TRUE(game->started);
        EXPECT_FLOAT_EQ(520, game->ringSpeed);
        EXPECT_EQ(std::vector<std::string>{"tap_1.mp3"}, game->sounds);
        EXPECT_FALSE(game->readyTip->isVisible());
        EXPECT_TRUE(game->scoreLabel->isVisible());
        float y = ringY(game);
        step();
        float speed = 520 - gameTuning.ringGravity / 60;
        EXPECT_NEAR(speed, game->ringSpeed, 0.01f);
        EXPECT_NEAR(y + speed / 60, ringY(game), 0.01f);
        EXPECT_NEAR(-250.0f / 60, game->wireLayer->getPositionX(), 0.01f);
        // The bobbing has stopped, the title flies off.
        step(40);
        EXPECT_FLOAT_EQ(1200, game->title->getPositionY());
        leave();
    }
}

TEST_F(FlappyCircleTest, ARimOnTheWireOrTheRingFarAwayEndsTheRun)
{
    enum How {
        kFall,
        kThrow,
        kAbove,
        kBelow
    };
    struct Case
    {
        How how;
        const char* name;
    };
    const Case cases[] = {{kFall, "falls"}, {kThrow, "thrown"}, {kAbove, "above 2000"}, {kBelow, "below -2000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlappyGame* game = startRecorded();
        ASSERT_NE(nullptr, game);
        tapScreen();
        if (c.how == kAbove || c.how == kBelow) {
            // At the limit the ring still lives; past it the run ends.
            float limit = c.how == kAbove ? 2000 : -2000;
            game->frontHalf->setPositionY(limit);
            game->ringSpeed = 0;
            step();
            EXPECT_FALSE(game->dead);
            game->frontHalf->setPositionY(limit * 1.0001f);
            step();
            ASSERT_TRUE(game->dead);
        } else {
            ASSERT_TRUE(stepUntil(
                [&] {
                    if (c.how == kThrow && !game->dead) tapScreen();
                    return game->dead;
                },
                300));
            // The rim that met the wire: the top one from above, the
            // bottom one from below.
            float wire = wireHeightAt(game, game->screenCenter.x);
            float y = ringY(game);
            EXPECT_TRUE(game->ringTouchesWire(y));
            if (c.how == kFall) {
                EXPECT_GT(y + HelloWorld6::rimOuterOffset, wire);
                EXPECT_LT(y + HelloWorld6::rimInnerOffset, wire + kWire);
            } else {
                EXPECT_LT(y - HelloWorld6::rimOuterOffset, wire);
                EXPECT_GT(y - HelloWorld6::rimInnerOffset, wire - kWire);
            }
        }
        EXPECT_EQ("crash.mp3", game->sounds.back());
        // Nothing moves any more; taps fall through.
        float wireX = game->wireLayer->getPositionX();
        float y = ringY(game);
        EXPECT_FALSE(game->ccTouchBegan(nullptr, nullptr));
        step(29);
        EXPECT_EQ(wireX, game->wireLayer->getPositionX());
        EXPECT_EQ(y, ringY(game));
        EXPECT_FALSE(result().shown);
        step(2);
        ASSERT_TRUE(result().shown);
        EXPECT_EQ(17, result().gameId);
        EXPECT_FALSE(result().failed);
        EXPECT_EQ(game->score, result().score);
        leave();
    }
}

TEST_F(FlappyCircleTest, OneJointOnePointAtMostOneAFrame)
{
    FlappyGame* game = startRecorded();
    ASSERT_NE(nullptr, game);
    tapScreen();
    int points = 0;
    while (points < 3) {
        float jointX = game->joints[points]->getPositionX() + game->wireLayer->getPositionX();
        ASSERT_TRUE(ride(game));
        if (jointX - 250.0f / 60 < game->screenCenter.x) {
            points += 1;
            EXPECT_EQ(points, game->score);
        } else {
            EXPECT_EQ(points, game->score);
        }
    }
    EXPECT_STREQ("3", game->scoreLabel->getString());
    // Two joints past the centre in one frame count on two frames.
    float behind = game->screenCenter.x - game->wireLayer->getPositionX() + 100;
    game->joints[3]->setPositionX(behind);
    game->joints[4]->setPositionX(behind);
    ASSERT_TRUE(ride(game));
    EXPECT_EQ(3, game->score);
    game->joints[3]->setPositionX(behind - 200);
    game->joints[4]->setPositionX(behind - 200);
    ASSERT_TRUE(ride(game));
    EXPECT_EQ(4, game->score);
    ASSERT_TRUE(ride(game));
    EXPECT_EQ(5, game->score);
    ASSERT_TRUE(ride(game));
    EXPECT_EQ(5, game->score);
    EXPECT_EQ(5, game->count("point.mp3"));

    // Far on: the oldest segment goes once it starts 600 left of the screen,
    // a new segment comes once the newest starts left of x 1000; the joints
    // stay.
    size_t count = game->segments.size();
    size_t joints = game->joints.size();
    MyLine* second = game->segments[1];
    float lastX = game->segments.back()->getPositionX();
    game->wireLayer->setPositionX(1000 - lastX + 250.0f / 60 - 0.5f);
    ASSERT_LT(game->segments.front()->getPositionX() + game->wireLayer->getPositionX(), -600);
    ASSERT_TRUE(ride(game));
    EXPECT_EQ(count, game->segments.size());
    EXPECT_EQ(second, game->segments.front());
    EXPECT_EQ(joints + 1, game->joints.size());
    EXPECT_GT(game->segments.back()->getPositionX(), lastX);
    ASSERT_TRUE(ride(game));
    EXPECT_EQ(count - 1, game->segments.size());
}

// Mode 2, which no id selects: the ring's halves fade out and in together
// from the first tap on; at the end a faded ring comes back and the panel
// waits a second.
TEST_F(FlappyCircleTest, TheBlinkingModeThatNoIdReaches)
{
    FlappyGame* game = startRecorded();
    ASSERT_NE(nullptr, game);
    game->mode = 2;
    ASSERT_TRUE(ride(game, 30));
    EXPECT_EQ(255, game->frontHalf->getOpacity());
    tapScreen();
    ASSERT_TRUE(ride(game, 60));  // faded out over a second
    EXPECT_LE(game->frontHalf->getOpacity(), 5);
    EXPECT_EQ(game->frontHalf->getOpacity(), game->backHalf->getOpacity());
    ASSERT_TRUE(ride(game, 60));  // hidden for a second
    EXPECT_EQ(0, game->frontHalf->getOpacity());
    ASSERT_TRUE(ride(game, 61));  // back in a second, and again
    EXPECT_GT(game->frontHalf->getOpacity(), 240);
    EXPECT_EQ(0, game->blinkDoneCount);
    ASSERT_TRUE(ride(game, 30));
    int opacity = game->frontHalf->getOpacity();
    EXPECT_NEAR(128, opacity, 10);
    EXPECT_EQ(opacity, game->backHalf->getOpacity());

    game->lose();
    EXPECT_TRUE(game->dead);
    stepSeconds((255 - opacity) / 255.0 + 0.05);
    EXPECT_EQ(255, game->frontHalf->getOpacity());
    EXPECT_EQ(255, game->backHalf->getOpacity());
    stepSeconds(0.4);
    EXPECT_FALSE(result().shown);
    stepSeconds(0.1);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(17, result().gameId);
}

// Frames until the ring touches the wire as it scrolls on, when it is
// thrown once after the delay in frames (0 now, -1 never) and left alone
// otherwise; the horizon when it would not touch it before.
int framesToContact(HelloWorld6* game, int delay, int horizon)
{
    const float dt = 1.0f / 60;
    const float wireX = game->wireLayer->getPositionX();
    float y = game->frontHalf->getPositionY();
    float v = game->ringSpeed;
    int contact = horizon;
    for (int k = 0; k < horizon; ++k) {
        if (k == delay) v = gameTuning.ringLaunchSpeed;
        v -= gameTuning.ringGravity * dt;
        y += v * dt;
        game->wireLayer->setPositionX(wireX - gameTuning.scrollSpeed * dt * (k + 1));
        if (game->ringTouchesWire(y)) {
            contact = k;
            break;
        }
    }
    game->wireLayer->setPositionX(wireX);
    return contact;
}

// Plays by looking ahead at the wire. Segments scroll off and new ones come: the
// wire never runs out.
TEST_F(FlappyCircleTest, AWholeSeededRunToThePanelAndTheTotal)
{
    fixSeed(21);
    setIntPreference("vorkeshkey", 3);
    HelloWorld6* game = start<HelloWorld6>(17);
    ASSERT_NE(nullptr, game);
    int frames = 0;
    tapScreen();
    while (game->score < 12) {
        // A tap as late as it helps: when waiting a frame would not keep
        // the ring off the wire longer.
        int now = framesToContact(game, 0, 45);
        if (now > framesToContact(game, -1, 45) && now >= framesToContact(game, 1, 45)) tapScreen();
        step();
        ASSERT_FALSE(game->dead) << "score " << game->score << " after " << frames << " frames";
        ASSERT_LT(++frames, 60 * 60);
    }
    // No more taps: the ring falls onto the wire.
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 120));
    int score = game->score;
    EXPECT_GE(score, 12);
    stepSeconds(0.52);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(17, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(score, result().score);
    EXPECT_EQ(3 + score, intPreference("vorkeshkey"));
}

// A short, wide window: the first bend can only reach the height window
// steeply; building the wire still ends, with every end inside it.
TEST_F(FlappyCircleTest, AShortWideWindowStillBuildsItsWire)
{
    view()->setFrameSize(6400, 960);
    HelloWorld6* game = start<HelloWorld6>(17);
    ASSERT_NE(nullptr, game);
    EXPECT_NEAR(96, game->visibleSize.height, 0.5f);
    ASSERT_EQ(30u, game->segments.size());
    for (size_t k = 1; k < game->segments.size(); ++k) {
        float end = game->segments[k]->geometry().end().y;
        EXPECT_GT(end, 350) << k;
        EXPECT_LT(end, game->wireTop()) << k;
    }
}

}  // namespace
