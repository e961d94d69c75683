/*
 * Runs a reflex game in which runners circle inside stacked rims and jump over oncoming balls.
 * init() builds the bands and the hidden circles, clears the run state and opens lane 0; update()
 * opens lanes 1 and 2 by score and clock. A touch sets a runner's tag, jump flag and radial speed,
 * and update() turns these into movement on later frames. Within a frame the score comes first,
 * then collisions, then movement, so a hit is judged on the positions last moved to. A hit sets
 * dead, which stops touches and updates while showGameOver() waits its turn.
 */
#include "app/games/lanes/HelloWorld2.h"

#include <cmath>
#include <cstdio>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/play/GameScene.h"
#include "app/base/GameSound.h"
#include "app/base/GameTuning.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCAnimate.h"
#include "basalt/actions/CCFadeTo.h"
#include "basalt/base/CCSet.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/layers/CCScene.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCAnimationCache.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "basalt/base/ccAngles.h"

using namespace basalt;

const float HelloWorld2::kRunnerScale = 0.4f;
const float HelloWorld2::kCircleScale = 1.0f;
const float HelloWorld2::kLaneHeight = 270.0f;
const float HelloWorld2::kLaneBase = 150.0f;
const float HelloWorld2::kRimInset = 25.0f;
const float HelloWorld2::kRunnerFrameWidth = 42.0f;
const float HelloWorld2::kRunnerFrameHeight = 98.0f;
const float HelloWorld2::kHitBoxInset = 5.0f;

namespace {

// A jump 80 high that stops rising after 0.3 s: gravity 1777.778 px/s²,
// launch speed 533.333 px/s once the game's init has run.
JumpPhysics jump(80.0f, 0.3f);

const float kRunnerSpeed = 80.0f;
// Runner and ball close at 80 + 70 = 150 degrees per second. They start 180 degrees apart, so they
// first meet 1.2 seconds after the lane starts moving and then every 2.4 seconds.
const float kObstacleSpeed = 70.0f;
const float kBallScale = 0.25f;
const float kFadeTime = 0.2f;
// A jumping runner lands once it falls back this far past where it stands.
const float kLandingOvershoot = 10.0f;
const float kGameOverDelay = 1.0f;
const int kHintLimit = 2;
// The bands span the design screen's width and height.
const float kBandWidth = 1000;
const float kDesignHeight = 960;
const CCPoint kScoreInset(60, 100);

// Drawing order, back to front.
const int kRunnerZ = 2;
const int kExplosionZ = 2;
const int kScoreZ = 50;

}  // namespace

CCScene* HelloWorld2::scene(int gameId)
{
    return makeGameScene<HelloWorld2>(gameId);
}

HelloWorld2::HelloWorld2()
    : GameLayer(Touches::Standard)
{
}

HelloWorld2::~HelloWorld2() {}

float HelloWorld2::jumpGravity()
{
    return jump.gravity;
}

float HelloWorld2::jumpLaunchSpeed()
{
    return jump.launchSpeed;
}

// The draw from 0.01 to 5.99 is cut to a whole number from 0 to 5, and adding 1 gives run1 to
// run6; a draw of 3.7 gives run4.
CCAnimation* HelloWorld2::pickRunAnimation()
{
    char name[16];
    snprintf(name, sizeof name, "run%d", static_cast<int>(randomFloat(0.01f, 5.99f)) + 1);
    return CCAnimationCache::sharedAnimationCache()->animationByName(name);
}

CCPoint HelloWorld2::lanePosition(int lane) const
{
    return CCPoint(screenCenter.x, kLaneHeight * lane + kLaneHeight / 2 + kLaneBase);
}

// A limit belongs to the lane below it, so 420 is still lane 0. The loop leaves out the last lane,
// which takes whatever lies higher, so the result is always a valid lane index.
int HelloWorld2::laneForTouchY(float y)
{
    for (int lane = 0; lane < kLaneCount - 1; ++lane) {
        if (y <= kLaneBase + kLaneHeight * (lane + 1)) return lane;
    }
    return kLaneCount - 1;
}

// Uses the fixed frame size, not the sprite's own, so the box stays the same whichever animation
// frame is showing. Rotation is left out here; update() passes it to the hit test separately. A
// null runner gives an empty box.
CCRect HelloWorld2::runnerHitBox(CCSprite* runner)
{
    if (!runner) return CCRect(0, 0, 0, 0);
    float s = runner->getScale();
    const CCPoint& p = runner->getPosition();
    return CCRect(p.x - kRunnerFrameWidth / 2 * s + kHitBoxInset, p.y - kRunnerFrameHeight / 2 * s + kHitBoxInset,
                  kRunnerFrameWidth * s - 2 * kHitBoxInset, kRunnerFrameHeight * s - 2 * kHitBoxInset);
}

float HelloWorld2::circleRadius(int lane) const
{
    CCSprite* circle = circles[lane];
    return circle ? circle->getContentSize().height * kCircleScale / 2 : 0;
}

float HelloWorld2::landingCircleRadius(int lane) const
{
    CCSprite* circle = circles[lane];
    return circle ? circle->getContentSize().width * kCircleScale / 2 : 0;
}

// With a circle 260 wide, 130 - 25 - 19.6 leaves 85.4. showLaneIntro() places the runner by the
// same sum taken from the height, so the two agree only while the circle is as wide as it is high.
float HelloWorld2::standingRadius(int lane) const
{
    return landingCircleRadius(lane) - kRimInset - kRunnerFrameHeight / 2 * kRunnerScale;
}

bool HelloWorld2::laneInPlay(int lane) const
{
    return circles[lane] && circles[lane]->isVisible() && runners[lane];
}

// jump.init() must run before a touch copies the launch speed. resetRun() must come before
// showLaneIntro(0), because it clears the hand pointers and would otherwise lose the hand the lane
// has just stored.
bool HelloWorld2::init(int id)
{
    if (!initGame(id)) return false;
    jump.init();
    for (int i = 1; i <= kLaneCount; ++i) addLaneBand(i);
    for (int lane = 0; lane < kLaneCount; ++lane) addLaneCircle(lane);
    addScoreLabel();
    explosion = addRedExplosion(this, kExplosionZ);
    resetRun();
    showLaneIntro(0);
    showBannerAd();
    gameEventHook("startGame");
    return true;
}

// Band 1 is 960 - 540 = 420 high and starts at 0; the others are 270 high and start at 420, 690
// and 960, so they stack without gaps. A band that cannot be created is skipped, but its lane's
// state is still set.
void HelloWorld2::addLaneBand(int i)
{
    char name[16];
    snprintf(name, sizeof name, "bg%d.png", i);
    extension::CCScale9Sprite* band = extension::CCScale9Sprite::create(name);
    if (band) {
        band->setAnchorPoint(CCPoint(0, 0));
        if (i == 1) {
            // The lowest band reaches down to the screen's bottom.
            band->setPreferredSize(CCSize(kBandWidth, kDesignHeight - 2 * kLaneHeight));
            band->setPosition(CCPoint(0, 0));
        } else {
            band->setPreferredSize(CCSize(kBandWidth, kLaneHeight));
            band->setPosition(CCPoint(0, (i - 1) * kLaneHeight + kLaneBase));
        }
        addChild(band, 0);
    }
    laneTop[i - 1] = kLaneBase + kLaneHeight * i;
    jumping[i - 1] = false;
    radialSpeed[i - 1] = 0;
}

void HelloWorld2::addLaneCircle(int lane)
{
    // The lane's runner and circle wait hidden until the lane comes in.
    CCSprite* runner = CCSprite::create();
    CCAnimation* animation = pickRunAnimation();
    if (animation) runner->runAction(CCRepeatForever::create(CCAnimate::create(animation)));
    runner->setTag(0);
    runner->setScale(kRunnerScale);
    runner->setVisible(false);
    addChild(runner, kRunnerZ);
    runners[lane] = runner;

    CCSprite* circle = CCSprite::create("circle.png");
    // An empty sprite replaces a missing image, because update() asks circles[1] and circles[2]
    // for their visibility without a null test.
    if (!circle) circle = CCSprite::create();
    circle->setPosition(lanePosition(lane));
    circle->setVisible(false);
    circle->setScale(kCircleScale);
    addChild(circle, 0);
    circles[lane] = circle;
}

void HelloWorld2::addScoreLabel()
{
    scoreLabel = makeStageScoreLabel();
    if (!scoreLabel) return;
    scoreLabel->setPosition(CCPoint(visibleRight() - kScoreInset.x, visibleTop() - kScoreInset.y));
    addChild(scoreLabel, kScoreZ);
}

void HelloWorld2::resetRun()
{
    dead = false;
    score = 0;
    secondTimer = 0;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        runnerSpeed[lane] = kRunnerSpeed;
        obstacleSpeed[lane] = kObstacleSpeed;
        jumping[lane] = false;
        hands[lane] = nullptr;
    }
}

void HelloWorld2::showLaneIntro(int lane)
{
    if (lane < 0 || lane >= kLaneCount || !circles[lane] || !runners[lane]) return;
    CCSprite* circle = circles[lane];
    CCSprite* runner = runners[lane];
    circle->setVisible(true);
    runner->setVisible(true);
    runner->setAnchorPoint(CCPoint(0.5f, 0.5f));

    const CCPoint centre = lanePosition(lane);
    const float R = circleRadius(lane);
    // One random angle turns both starting points about the centre, so runner and ball begin on
    // opposite sides whatever the draw.
    float a = randomFloat(0, 360);
    // On the inside of the rim, head towards the centre.
    CCPoint foot(centre.x, centre.y - R + kRimInset + kRunnerFrameHeight / 2 * runner->getScale());
    runner->setPosition(rotatePointAround(foot, centre, a));
    // Sprite rotation counts clockwise while the point turns counter-clockwise, hence the minus
    // sign. At 90 degrees the runner starts at the right of the circle with its head pointing
    // left, to the centre.
    runner->setRotation(-a);
    runner->setOpacity(0);
    runner->runAction(CCFadeIn::create(kFadeTime));
    circle->setOpacity(0);
    circle->runAction(CCFadeIn::create(kFadeTime));

    CCSprite* ball = CCSprite::create("circle1.png");
    if (ball) {
        ball->setAnchorPoint(CCPoint(0.5f, 0.5f));
        ball->setScale(kBallScale);
        // Opposite the runner's starting point, on the inside of the rim.
        CCPoint at(centre.x, centre.y + R - kRimInset - ball->getContentSize().height * kBallScale / 2);
        ball->setPosition(rotatePointAround(at, centre, a));
        ball->setRotation(a);
        addChild(ball, 0);
        obstacles[lane].push_back(ball);
        ball->setOpacity(0);
        ball->runAction(CCFadeIn::create(kFadeTime));
    }

    // Adding the lane to Lane1 picks that lane's own counter, so the lanes' entries in HintCounter
    // must stay consecutive.
    if (takeHintTurn(hintCounterKey(static_cast<HintCounter>(static_cast<int>(HintCounter::Lane1) + lane)),
                     kHintLimit)) {
        bool right = lane == 0;
        CCSprite* hand = CCSprite::create(right ? "tutorial_hand_right.png" : "tutorial_hand_left.png");
        if (hand) {
            hand->setPosition(centre + CCPoint(right ? 250 : -250, -50));
            addChild(hand, 0);
            hands[lane] = hand;
        }
    }
}

void HelloWorld2::onEnter()
{
    GameLayer::onEnter();
    scheduleUpdate();
}

void HelloWorld2::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    if (dead || !touches) return;
    playGameEffect("tap_1.mp3");
    CCDirector* director = CCDirector::sharedDirector();
    for (CCSetIterator it = touches->begin(); it != touches->end(); ++it) {
        CCTouch* touch = static_cast<CCTouch*>(*it);
        CCPoint at = director->convertToGL(touch->getLocationInView());
        int lane = laneForTouchY(at.y);
        CCSprite* runner = runners[lane];
        // A runner in the air ignores touches until it has landed.
        if (!runner || runner->getTag() != 0) continue;
        // Tag 1 bars another jump until update() sets it back to 0 on landing. The launch speed
        // replaces whatever speed the last fall left behind.
        runner->setTag(1);
        jumping[lane] = true;
        radialSpeed[lane] = jump.launchSpeed;
        if (hands[lane]) hands[lane]->setVisible(false);
    }
}

void HelloWorld2::update(float dt)
{
    if (dead) return;
    secondTimer += dt;
    if (secondTimer > 1.0f) {
        score += 1;
        // What passed beyond the second counts towards the next one, so
        // the score keeps to the clock at any frame rate.
        secondTimer -= 1.0f;
        showNumber(scoreLabel, score);
    }

    // Score 5 with 0.4 on the timer means 5.4 seconds of play, and 8 with 0.8 means 8.8. The
    // visibility test keeps later frames of the same second from opening the lane again, which
    // would add another ball.
    if (score == 5 && secondTimer >= 0.4f && !circles[1]->isVisible()) showLaneIntro(1);
    if (score == 8 && secondTimer >= 0.8f && !circles[2]->isVisible()) showLaneIntro(2);

    for (int lane = 0; lane < kLaneCount; ++lane) {
        if (!laneInPlay(lane)) continue;
        CCSprite* runner = runners[lane];
        CCRect box = runnerHitBox(runner);
        for (CCSprite* ball : obstacles[lane]) {
            float radius = ball->getContentSize().width * 0.5f * ball->getScale();
            // The box turned as the runner is drawn.
            if (isCircleHitRotatedRect(ball->getPosition(), box, radius, runner->getRotation())) {
                if (explosion) {
                    explosion->setPosition(runner->getPosition());
                    explosion->resetSystem();
                }
                crash();
                return;
            }
        }
    }

    for (int lane = 0; lane < kLaneCount; ++lane) {
        if (!laneInPlay(lane)) continue;
        CCSprite* runner = runners[lane];
        const CCPoint centre = lanePosition(lane);
        float turn = runnerSpeed[lane] * dt;
        // Turning about the centre keeps the runner's distance from it, so a jump is not
        // disturbed. At 60 frames per second one turn is about 1.33 degrees.
        runner->setPosition(rotatePointAround(runner->getPosition(), centre, turn));
        runner->setRotation(runner->getRotation() - turn);
        if (jumping[lane]) {
            // Starting at 533.333, the speed reaches zero after 0.3 seconds, about 80 nearer the
            // centre, and then turns negative, which carries the runner back to the rim.
            radialSpeed[lane] -= jump.gravity * dt;
            float r = runner->getRotation() / kCCRadiansToDegrees;
            // The sprite's up direction, which points to the centre: rotation 0 gives (0, 1) at
            // the bottom of the circle, and -90 gives (-1, 0) at its right.
            CCPoint head(std::sin(r), std::cos(r));
            runner->setPosition(runner->getPosition() + head * (radialSpeed[lane] * dt));
            const float standing = standingRadius(lane);
            CCPoint out = runner->getPosition() - centre;
            float distance = out.getLength();
            if (distance > standing + kLandingOvershoot) {
                runner->setTag(0);
                jumping[lane] = false;
                // Shortens the offset to the standing distance without changing its direction.
                // With 85.4 as that distance, landing comes beyond 95.4; without this step the
                // runner would run on too far out.
                runner->setPosition(centre + out * (standing / distance));
            }
        }
        for (CCSprite* ball : obstacles[lane]) {
            ball->setPosition(rotatePointAround(ball->getPosition(), centre, -obstacleSpeed[lane] * dt));
        }
    }
}

void HelloWorld2::crash()
{
    // Holds score and movement still during the delay: update() stays scheduled but returns at
    // once.
    dead = true;
    gameEventHook("endGame");
    playGameEffect("crash.mp3");
    scheduleOnce(schedule_selector(HelloWorld2::showGameOver), kGameOverDelay);
}

void HelloWorld2::showGameOver(float)
{
    showRunResult(false, static_cast<float>(score));
}
