/*
 * Runs a bouncing-ball game in which taps must bring the right side of a wheel under the ball
 * before it lands. update moves the ball and, at a landing, compares its tag with bottomSide: a
 * match scores and picks a new colour, a mismatch leads through die and a short timer to the
 * result. Taps go through turnWheel, and bottomSide changes when the turn's last action runs. If
 * init shows a hint, the first tap starts the updates, otherwise onEnter does.
 */
#include "app/games/heptagon/HelloWorld_CrazyBounce.h"

#include <cstdio>

#include "app/bridge/AppBridge.h"
#include "app/launch/AppDelegate.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/play/GameScene.h"
#include "app/base/GameSound.h"
#include "app/base/GameTuning.h"
#include "basalt/actions/CCActionInstant.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCRotateTo.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;

namespace {

// The ball rises 250 units in 0.6 s after each landing.
JumpPhysics bounce(250, 0.6f);

const float kTurnTime = 0.06f;
const float kTurnDegrees = 360.0f / HelloWorld_CrazyBounce::kColours;
// The bottom side's inner face lies this far above the picture's lower edge.
const float kInnerFace = 40;
const float kGameOverDelay = 0.5f;
const int kHintLimit = 2;  // shown while the counter is below this

}  // namespace

CCScene* HelloWorld_CrazyBounce::scene(int gameId)
{
    return makeGameScene<HelloWorld_CrazyBounce>(gameId);
}

float HelloWorld_CrazyBounce::gravity()
{
    return bounce.gravity;
}

float HelloWorld_CrazyBounce::bounceSpeed()
{
    return bounce.launchSpeed;
}

int HelloWorld_CrazyBounce::nextColour(int colour, int step)
{
    // The remainder wraps past the last colour: colour 5 with step 4 gives 9 % 7 = 2.
    return (colour + step) % kColours;
}

bool HelloWorld_CrazyBounce::init(int id)
{
    if (!initGame(id)) return false;
    bounce.init();
    dead = false;

    extension::CCScale9Sprite* background = extension::CCScale9Sprite::create("white.png");
    if (background) {
        background->setPreferredSize(CCSize(1000, 2000));
        background->setPosition(screenCenter);
        addChild(background, 0);
    }

    scoreLabel = makeDigitScoreLabel();
    if (scoreLabel) {
        scoreLabel->setPosition(CCPoint(screenCenter.x - 10, visibleOrigin.y + visibleSize.height - 80));
        addChild(scoreLabel, 10);
    }

    heptagon = CCSprite::create("7bianxing.png");
    if (!heptagon) heptagon = CCSprite::create();
    heptagon->setPosition(screenCenter);
    addChild(heptagon, 0);

    ball = CCSprite::create("ball_red.png");
    if (!ball) ball = CCSprite::create();
    // Colour 0 matches the bottomSide of 0 set below, so a first landing with no tap before it
    // scores.
    setBallColour(0);
    ball->setPosition(screenCenter);
    addChild(ball, 0);

    started = false;
    score = 0;
    ballSpeed = 0;
    bottomSide = 0;
    hintLayer = nullptr;
    showIntroHint();
    showBannerAd();
    return true;
}

void HelloWorld_CrazyBounce::setBallColour(int colour)
{
    // The tag decides a landing, so it is set even when the colour has no texture.
    ball->setTag(colour);
    if (ballTextures[colour]) ball->setTexture(ballTextures[colour]);
}

void HelloWorld_CrazyBounce::showIntroHint()
{
    if (!takeHintTurn(hintCounterKey(HintCounter::CrazyBounce), kHintLimit)) return;
    // The line sits in the band between the heptagon and the score.
    const float heptagonTop = heptagon->getPositionY() + heptagon->getContentSize().height / 2;
    const float scoreBottom = scoreLabel ? scoreLabel->getPositionY() : visibleOrigin.y + visibleSize.height;
    hintLayer = addHintLayer(this, "crazybouncehint",
                             CCPoint(visibleOrigin.x + visibleSize.width / 2, (heptagonTop + scoreBottom) / 2),
                             visibleSize.width);
    if (!hintLayer) return;
}

void HelloWorld_CrazyBounce::onEnter()
{
    GameLayer::onEnter();
    // init has already decided on the hint. With one on screen the ball hangs still until the
    // first tap, which does not turn the wheel.
    if (!hintLayer) {
        started = true;
        scheduleUpdate();
    }
}

bool HelloWorld_CrazyBounce::ccTouchBegan(CCTouch*, CCEvent*)
{
    if (dead) return false;
    if (!started) {
        if (hintLayer) {
            removeChild(hintLayer, true);
            scheduleUpdate();
            hintLayer = nullptr;
        }
        started = true;
        return true;
    }
    turnWheel();
    // The tap sounds even when a turn under way makes it lost.
    playGameEffect("tap_1.mp3");
    return true;
}

void HelloWorld_CrazyBounce::turnWheel()
{
    // A tap during a turn is dropped, as a second rotation over the first could leave the wheel
    // between two sides and bottomSide out of step.
    if (heptagon->numberOfRunningActions() > 0) return;
    heptagon->runAction(
        CCSequence::create(CCRotateBy::create(kTurnTime, -kTurnDegrees),
                           CCCallFunc::create(this, callfunc_selector(HelloWorld_CrazyBounce::onTurnEnded)), nullptr));
}

void HelloWorld_CrazyBounce::onTurnEnded()
{
    // Runs after the rotation has finished, so a landing in mid-turn is judged by the side that
    // was at the bottom before the tap.
    bottomSide = (bottomSide + 1) % kColours;
}

float HelloWorld_CrazyBounce::landingY() const
{
    // From the wheel's centre down to the picture's lower edge, up to the inner face, then up by
    // the ball's scaled half height.
    return screenCenter.y - heptagon->getContentSize().height / 2 + kInnerFace +
           ball->getContentSize().height / 2 * ball->getScale();
}

void HelloWorld_CrazyBounce::update(float dt)
{
    if (dead) return;
    ballSpeed -= bounce.gravity * dt;
    ball->setPositionY(ball->getPositionY() + ballSpeed * dt);
    // The test for falling makes a landing count once: the ball is not moved back above the line,
    // so it may still be below it in the next frame, but then it is rising.
    if (ballSpeed < 0 && ball->getPositionY() < landingY()) {
        ballSpeed = bounce.launchSpeed;
        if (ball->getTag() == bottomSide) {
            addPoint();
            // The cast gives a step of 1 to 5, so the colour changes. The old colour equals
            // bottomSide here, so the step is also the number of completed turns needed before the
            // next landing.
            setBallColour(nextColour(ball->getTag(), static_cast<int>(randomFloat(1, 5.99f))));
        } else {
            die();
        }
    }
}

void HelloWorld_CrazyBounce::addPoint()
{
    playGameEffect("point.mp3");
    score += 1;
    showNumber(scoreLabel, score);
}

void HelloWorld_CrazyBounce::die()
{
    // Stops update and taps at once, while the result waits for kGameOverDelay.
    dead = true;
    // A turn under way freezes where it is.
    heptagon->stopAllActions();
    playGameEffect("die1.mp3");
    scheduleOnce(schedule_selector(HelloWorld_CrazyBounce::onGameOverTimer), kGameOverDelay);
}

void HelloWorld_CrazyBounce::onGameOverTimer(float)
{
    showGameOver();
}

void HelloWorld_CrazyBounce::showGameOver()
{
    showRunResult(false, static_cast<float>(score));
}
