/*
 * Plays a tapping game on one dot that jumps to a random place after each hit and shrinks over the
 * first few. Touches drive it: ccTouchBegan measures the distance to the dot and calls onHit or
 * lose, and the first hit also starts the per-frame update that keeps the clock and the label. The
 * mode field decides what is counted, what ends the run and which value is reported. Each ending
 * goes through lose, which sets dead and so shuts out further taps and updates, and then reaches
 * showGameOver at once or after a short pulse of the dot.
 */
#include "app/games/onepixel/HelloWorld_OnePixel.h"

#include <cstdio>
#include <cstdlib>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/base/GameSound.h"
#include "app/base/GameTuning.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCScaleTo.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;

namespace {

const int kClassic = 1;
const int kArcade = 2;
const int kZen = 3;

const float kHitRadiusSq = 2500.0f;  // closer than 50 points, whatever the dot's size
const int kShrinkingHits = 5;        // hits 1 to 4 halve the dot
const float kPulseScale = 20.0f;
// Used twice, growing and shrinking back: 1.4 seconds in all, which fits within kGameOverDelay.
const float kPulseTime = 0.7f;
const float kGameOverDelay = 1.5f;
const int kHintLimit = 2;

// The zen mode's length in seconds and the hits that end the classic mode
// come from the shared tuning table.
float zenSeconds()
{
    return gameTuning.timedModeSeconds;
}
int classicHits()
{
    return gameTuning.classicModeHits;
}

}  // namespace

CCScene* HelloWorld_OnePixel::scene(int gameId)
{
    return makeGameScene<HelloWorld_OnePixel>(gameId);
}

bool HelloWorld_OnePixel::init(int id)
{
    if (!initGame(id)) return false;
    mode = id == 24 ? kZen : 0;

    extension::CCScale9Sprite* background = extension::CCScale9Sprite::create("white.png");
    if (background) {
        background->setPosition(screenCenter);
        background->setPreferredSize(CCSize(1000, 2000));
        addChild(background, 0);
    }

    dot = CCSprite::create("blackpoint.png");
    // An empty sprite stands in when the image is not found, because the tap test and onHit use
    // dot without a null check.
    if (!dot) dot = CCSprite::create();
    dot->setPosition(screenCenter);
    dot->setScale(8);
    // Small and very large screens get a dot twice as large to start with.
    float frameWidth = CCEGLView::sharedOpenGLView()->getFrameSize().width;
    if (frameWidth < 1000 || frameWidth > 1500) dot->setScale(16);
    addChild(dot);

    // Stays empty until the first hit, since update is what fills it in.
    scoreLabel = CCLabelTTF::create("", "Verdana-Bold", 50);
    scoreLabel->setColor(ccc3(0, 0, 0));
    scoreLabel->setTag(kGameScoreTag);
    scoreLabel->setPosition(CCPoint(screenCenter.x, visibleOrigin.y + visibleSize.height - 100));
    addChild(scoreLabel);

    started = false;
    dead = false;
    missed = false;
    hits = 0;
    elapsed = 0;
    hintLayer = nullptr;

    showIntroHint();
    showBannerAd();
    return true;
}

void HelloWorld_OnePixel::showIntroHint()
{
    // The zen counter and line are the defaults; the other two modes replace both together.
    HintCounter counter = HintCounter::OnePixelZen;
    const char* firstLine = "onepixelhintc";
    if (mode == kClassic) {
        counter = HintCounter::OnePixelClassic;
        firstLine = "onepixelhinta";
    } else if (mode == kArcade) {
        counter = HintCounter::OnePixelArcade;
        firstLine = "onepixelhintb";
    }
    if (!takeHintTurn(hintCounterKey(counter), kHintLimit)) return;
    // Not the dimmed backdrop: two lines over the game as it stands, at
    // their full size.
    hintLayer = CCLayer::create();
    addHintLine(hintLayer, firstLine, CCPoint(screenCenter.x, visibleOrigin.y + 700), kHintLineKeepsSize,
                ccc3(0, 255, 0), 30);
    addHintLine(hintLayer, "onepixelhint1", CCPoint(screenCenter.x, visibleOrigin.y + 600), kHintLineKeepsSize,
                ccc3(255, 0, 0), 30);
    hintLayer->setPosition(CCPoint(0, 0));
    addChild(hintLayer, 20);
}

bool HelloWorld_OnePixel::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (dead) return false;
    // The tap that takes the hint away is judged as well.
    if (hintLayer) {
        removeChild(hintLayer, true);
        hintLayer = nullptr;
    }
    CCPoint at = CCDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    // Squared distances need no root. A tap 30 across and 40 up from the centre gives exactly 2500
    // and counts as a miss.
    if (ccpDistanceSQ(at, dot->getPosition()) < kHitRadiusSq) {
        // Time runs only from the first hit, so waiting before it costs nothing. The flag keeps
        // scheduleUpdate to one call.
        if (!started) {
            started = true;
            scheduleUpdate();
        }
        onHit();
    } else {
        // Set in the classic mode alone, where it tells a failed run from a completed one; lose
        // and showGameOver both read it, so it has to come before lose.
        if (mode == kClassic) missed = true;
        lose();
    }
    playGameEffect("tap_1.mp3");
    return true;
}

void HelloWorld_OnePixel::onHit()
{
    hits += 1;
    // The last hit is counted before this test and ends the run without moving the dot.
    if (mode == kClassic && hits >= classicHits()) {
        lose();
        return;
    }
    float labelY = scoreLabel->getPositionY();
    float labelHeight = scoreLabel->getContentSize().height;
    float x = randomFloat(visibleOrigin.x + 50, visibleOrigin.x + visibleSize.width - 50);
    // The upper limit is a label height plus 50 below the label's position, which keeps the dot's
    // centre clear of the score.
    float y = randomFloat(visibleOrigin.y + 150, labelY - labelHeight - 50);
    dot->setPosition(CCPoint(x, y));
    // A start at scale 8 goes through 4, 2 and 1 to 0.5 at the fourth hit, and a start at 16 ends
    // at 1. Later hits only move the dot.
    if (hits < kShrinkingHits) dot->setScale(dot->getScale() / 2);
}

void HelloWorld_OnePixel::update(float dt)
{
    if (dead) return;
    if (mode == kClassic) {
        elapsed += dt;
    } else if (mode == kZen) {
        elapsed += dt;
        // lose sets dead, so this branch runs once; the label is still refreshed below for the
        // final time.
        if (elapsed >= zenSeconds()) lose();
    }
    updateLabel();
}

void HelloWorld_OnePixel::updateLabel()
{
    char text[32];
    if (mode == kClassic) {
        // Hits, then whole seconds: 7 hits after 12.8 seconds read 7/12.
        snprintf(text, sizeof text, "%d/%d", hits, static_cast<int>(elapsed));
    } else if (mode == kArcade) {
        snprintf(text, sizeof text, "%d", hits);
    } else if (mode == kZen) {
        // Counts down in whole seconds: with a length of 15 and 3.7 seconds elapsed it shows 12.
        snprintf(text, sizeof text, "%d", static_cast<int>(zenSeconds()) - static_cast<int>(elapsed));
    } else {
        return;
    }
    scoreLabel->setString(text);
}

void HelloWorld_OnePixel::lose()
{
    dead = true;
    // The classic mode's twentieth hit ends the run at once.
    if (mode == kClassic && !missed) {
        showGameOver();
        return;
    }
    // Read before the pulse starts, so that the dot returns to the size it had when the run ended.
    float scale = dot->getScale();
    dot->runAction(
        CCSequence::create(CCScaleTo::create(kPulseTime, kPulseScale), CCScaleTo::create(kPulseTime, scale), nullptr));
    playGameEffect("die1.mp3");
    scheduleOnce(schedule_selector(HelloWorld_OnePixel::onGameOverTimer), kGameOverDelay);
}

void HelloWorld_OnePixel::onGameOverTimer(float)
{
    showGameOver();
}

void HelloWorld_OnePixel::showGameOver()
{
    // The classic mode reports its time and the other two their hits.
    float value = 0;
    if (mode == kClassic) {
        value = elapsed;
    } else if (mode == kArcade || mode == kZen) {
        value = static_cast<float>(hits);
    }
    showRunResult(missed, value);
}
