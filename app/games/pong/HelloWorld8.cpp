/*
 * Steers a ball and a circling paddle by plain geometry around screenCenter. init places the
 * sprites but schedules nothing, so the screen stands still until the first tap in ccTouchBegan
 * starts update. From then on each tap flips direction, while update compares the ball's distance
 * from the centre with the ring's radius and lets it fly, bounce or die. die sets dead, which
 * stops both update and the taps, and a timer then brings the result through showGameOver.
 */
#include "app/games/pong/HelloWorld8.h"

#include <cmath>
#include <cstdio>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/play/GameScene.h"
#include "app/base/GameSound.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "basalt/base/ccAngles.h"

using namespace basalt;

// One full lap of the ring takes two seconds.
const float HelloWorld8::kPaddleTurnSpeed = 180.0f;
const float HelloWorld8::kBallSpeed = 360.0f;
const float HelloWorld8::kBounceSpread = 30.0f;

namespace {

const int kHintLimit = 3;
// The ball dies this far beyond the paddle's reach.
const float kEscapeMargin = 40.0f;
// The paddle starts this far below the ring's lowest point.
const float kPaddleGap = 5.0f;
const float kGameOverDelay = 1.0f;

// A sprite of the image, or an empty one when the image cannot be read, so
// the run still plays (with nothing to see there).
CCSprite* spriteOrEmpty(const char* image)
{
    // Callers use the result without a null check. Decorations such as the title and the ready tip
    // call CCSprite::create directly and are tested instead.
    CCSprite* sprite = CCSprite::create(image);
    return sprite ? sprite : CCSprite::create();
}

float directionDegrees(const CCPoint& from, const CCPoint& to)
{
    // atan2 takes y first and counts counter-clockwise from the right, so a point straight below
    // the centre gives -90.
    return std::atan2(to.y - from.y, to.x - from.x) * kCCRadiansToDegrees;
}

}  // namespace

CCScene* HelloWorld8::scene(int gameId)
{
    return makeGameScene<HelloWorld8>(gameId);
}

float HelloWorld8::paddleHalfAngle(float paddleWidth, float ringWidth)
{
    // Written as a negated comparison so that a NaN width is turned away along with zero and
    // negative ones.
    if (!(ringWidth > 0)) return 0;
    // A paddle 115 wide on a ring 400 wide gives 100 / 400 = 0.25, which is a half angle of about
    // 14.5 degrees.
    float ratio = (paddleWidth - 15) / ringWidth;
    if (ratio < 0) ratio = 0;
    if (ratio > 1) ratio = 1;
    return std::asin(ratio) * kCCRadiansToDegrees;
}

bool HelloWorld8::paddleMeetsBall(float ballDegrees, float paddleDegrees, float halfAngle)
{
    // The short way round: a ball just below the leftmost point (-179) and
    // a paddle just above it (179) are 2 degrees apart, not 358.
    float difference = std::fmod(std::fabs(ballDegrees - paddleDegrees), 360.0f);
    if (difference > 180) difference = 360 - difference;
    // Strictly below: a ball exactly at the paddle's edge misses, and a half angle of 0 meets
    // nothing.
    return difference < halfAngle;
}

float HelloWorld8::ringRadius() const
{
    return ring ? ring->getContentSize().height * ring->getScale() / 2 : 0;
}

float HelloWorld8::ballRadius() const
{
    return ball ? ball->getContentSize().width * ball->getScale() / 2 : 0;
}

float HelloWorld8::paddleHeight() const
{
    return paddle ? paddle->getContentSize().height : 0;
}

bool HelloWorld8::init(int id)
{
    // Must come first: the screen measures used below are read only after it has succeeded.
    if (!initGame(id)) return false;
    const float cx = screenCenter.x;
    const float top = visibleOrigin.y + visibleSize.height;

    char backgroundName[32];
    // The cast drops the fraction, so a draw from 0 to 8.99 picks a number from 0 to 8.
    snprintf(backgroundName, sizeof backgroundName, "IMG_%d.PNG", static_cast<int>(randomFloat(0, 8.99f)));
    extension::CCScale9Sprite* background = extension::CCScale9Sprite::create(backgroundName);
    if (background) {
        background->setPreferredSize(CCSize(1000, 2000));
        background->setPosition(screenCenter);
        addChild(background, 0);
    }

    ring = spriteOrEmpty("pong_circle.png");
    ring->setPosition(screenCenter);
    addChild(ring, 0);
    ball = spriteOrEmpty("pong_ball.png");
    ball->setPosition(screenCenter);
    addChild(ball, 0);
    paddle = spriteOrEmpty("bar2.png");
    // ringRadius reads the ring sprite, so the ring has to exist by now. With a radius of 200 the
    // paddle's centre starts 205 below the screen's centre.
    paddle->setPosition(CCPoint(cx, screenCenter.y - ringRadius() - kPaddleGap));
    paddle->setRotation(0);
    addChild(paddle, 0);

    halfAngle = paddleHalfAngle(paddle->getContentSize().width, ring->getContentSize().width);

    scoreLabel = CCLabelTTF::create("0", "Anton", 100);
    if (scoreLabel) {
        scoreLabel->setPosition(CCPoint(cx, top - 80));
        scoreLabel->setVisible(false);
        scoreLabel->setTag(kGameScoreTag);
        addChild(scoreLabel, 50);
    }

    readyTip = CCSprite::create("ready_tip.png");
    if (readyTip) {
        readyTip->setPosition(CCPoint(cx, visibleOrigin.y + 200));
        addChild(readyTip, 2);
    }
    title = CCSprite::create("ready_tile-hd.png");
    if (title) {
        title->setPosition(CCPoint(cx, 1100));
        addChild(title, 2);
        // The title overshoots to 150 below the top edge, then settles back up to 120 below it.
        // The nullptr ends the sequence's argument list.
        title->runAction(CCSequence::create(CCMoveTo::create(0.5f, CCPoint(cx, top - 150)),
                                            CCMoveTo::create(0.1f, CCPoint(cx, top - 120)), nullptr));
    }

    started = false;
    dead = false;
    score = 0;
    // The first tap flips this before any frame has moved the paddle, so a run opens with 0,
    // counter-clockwise.
    direction = 1;
    // Straight down, towards the spot where the paddle waits before the start.
    ballVelocity = CCPoint(0, -kBallSpeed);

    showIntroHint();
    showBannerAd();
    return true;
}

void HelloWorld8::showIntroHint()
{
    // Without a hint turn hintLayer stays null, and the very first tap starts the run.
    if (!takeHintTurn(hintCounterKey(HintCounter::CirclePong), kHintLimit)) return;
    // Not addHintLayer's one red line: a red line and a green one below it.
    hintLayer = addHintBackdrop(this);
    addHintLine(hintLayer, "circleponghint1", CCPoint(screenCenter.x, visibleOrigin.y + 700), visibleSize.width,
                ccc3(255, 0, 0));
    addHintLine(hintLayer, "circleponghint2", CCPoint(screenCenter.x, visibleOrigin.y + 600), visibleSize.width,
                ccc3(0, 255, 0));
}

bool HelloWorld8::ccTouchBegan(CCTouch*, CCEvent*)
{
    // The tap that takes the hint away does nothing else.
    if (hintLayer) {
        removeChild(hintLayer, true);
        // Later taps test this pointer. Left set, it would make them look like hint taps too, and
        // the run could not start.
        hintLayer = nullptr;
        return false;
    }
    // Covers the wait between the death and the result panel.
    if (dead) return false;
    if (!started) {
        started = true;
        gameEventHook("startGame");
        scheduleUpdate();
        if (title) {
            // A tap during the title's entrance would otherwise leave two moves pulling it to
            // different places.
            title->stopAllActions();
            title->runAction(CCMoveTo::create(0.5f, CCPoint(screenCenter.x, 1500)));
        }
        if (readyTip) readyTip->setVisible(false);
        if (scoreLabel) scoreLabel->setVisible(true);
    }
    // Swaps 1 and 0. It also runs on the starting tap, which therefore turns the paddle as well.
    direction = 1 - direction;
    playGameEffect("flapSFX.mp3");
    return true;
}

void HelloWorld8::update(float dt)
{
    // die does not unschedule update, so frames may still arrive after the run has ended.
    if (dead) return;
    const float R = ringRadius();
    const float r = ballRadius();
    CCPoint ballAt = ball->getPosition();
    float d = ccpDistance(ballAt, screenCenter);
    if (d > R + paddleHeight() + kEscapeMargin) {
        die();
        return;
    }

    // Contact begins when the ball's outer edge crosses the ring: with R 200 and r 20, once d
    // passes 180. The test repeats every frame until the escape check above ends the run, so a
    // paddle that arrives a little late still returns the ball.
    if (R < d + r) {
        float ballDegrees = directionDegrees(screenCenter, ballAt);
        float paddleDegrees = directionDegrees(screenCenter, paddle->getPosition());
        // d > 0 guards the two divisions by d below.
        if (paddleMeetsBall(ballDegrees, paddleDegrees, halfAngle) && d > 0) {
            playGameEffect("point.mp3");
            // The vector from ball to centre is d long, so the factor kBallSpeed / d makes it
            // exactly kBallSpeed long. The random turn that follows changes its direction and
            // leaves its length alone.
            CCPoint inward = ccpMult(ccpSub(screenCenter, ballAt), kBallSpeed / d);
            ballVelocity = rotatePointAround(inward, CCPointZero, randomFloat(-kBounceSpread, kBounceSpread));
            // Back inside the ring, so one contact scores once.
            ballAt = ccpAdd(screenCenter, ccpMult(ccpSub(ballAt, screenCenter), (R - r) / d));
            score += 1;
            showNumber(scoreLabel, score);
        }
        // Elsewhere the ball flies on and dies beyond the paddle's reach.
    }

    // Scaled by the frame time: the same speed at every frame rate.
    ball->setPosition(ccpAdd(ballAt, ccpMult(ballVelocity, dt)));

    // At 60 frames per second this is 3 degrees a frame.
    float turn = kPaddleTurnSpeed * dt;
    if (direction == 0) {
        paddle->setPosition(rotatePointAround(paddle->getPosition(), screenCenter, turn));
        // The signs are opposite on purpose: a positive angle moves the point counter-clockwise,
        // while a positive sprite rotation turns clockwise. Together they keep the same side of
        // the paddle facing the ring.
        paddle->setRotation(paddle->getRotation() - turn);
    } else {
        paddle->setPosition(rotatePointAround(paddle->getPosition(), screenCenter, -turn));
        paddle->setRotation(paddle->getRotation() + turn);
    }
}

void HelloWorld8::die()
{
    // Set before the delay begins, so no later frame can move the ball, add a hit or call die
    // again.
    dead = true;
    playGameEffect("die1.mp3");
    scheduleOnce(schedule_selector(HelloWorld8::showGameOver), kGameOverDelay);
}

void HelloWorld8::showGameOver(float)
{
    // The score is final here, because dead has kept update from counting since die ran.
    showRunResult(false, static_cast<float>(score));
}
