/*
 * Runs a one-tap climbing game: a bird rises through rows of bars, one point a row, until it hits
 * something or its mode's goal or clock ends the run. init builds the screen, resets the pace and
 * makes the first eight rows; the first tap then starts update, which does the clock, the score,
 * the hit tests, the move and the camera, in that order. The score is also the index of the next
 * row to pass. Each ending sets dead, which stops update and taps, and schedules showGameOver a
 * second later.
 */
#include "app/games/climber/HelloWorld.h"

#include <algorithm>
#include <cstdio>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/base/GameSound.h"
#include "app/base/GameTuning.h"
#include "app/games/climber/Dungeon.h"
#include "basalt/actions/CCActionInstant.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCAnimate.h"
#include "basalt/actions/CCFadeTo.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/actions/CCScaleTo.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelProtocol.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCAnimationCache.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;

float birdGravity = 0;
float birdLaunchSpeed = 0;

namespace {

const int kHintLimit = 2;
const float kGameOverDelay = 1.0f;
// Equal to the number of row types createDungeon knows, since a batch uses the numbers 1 to 8 once
// each.
const int kBatchSize = 8;
// The faster sign shows at multiples of eight below these scores.
const int kClassicSignBelow = 48;
// In hard mode the batch made at score 8 already reaches factor 1, so the sign shows there and not
// at 16; classic reaches it at 40.
const int kHardSignBelow = 16;
// The faster sign grows in this far above the bird.
const float kFasterSignRise = 400;
const float kHintY = 700;
const float kFasterSignGrowTime = 0.5f;

// How fast the bars climb and how far apart their groups start: classic
// climbs slowly between wide gaps, every other mode twice as fast.
struct ClimbPace
{
    float speedFactor;
    float groupSpacing;
};
const ClimbPace kClassicPace = {0.4f, 750};
const ClimbPace kFastPace = {0.8f, 600};
// Stealth: how long the bird stays hidden between blinks; dark: how long
// the lights stay on. Seconds.
const float kStealthHiddenTime = 1.5f;
const float kDarkShownTime = 0.5f;

}  // namespace

CCScene* HelloWorld::scene(int gameId)
{
    return makeGameScene<HelloWorld>(gameId);
}

int HelloWorld::modeForGameId(int id)
{
    switch (id) {
    case 5: return kHard;
    case 6: return kStealth;
    case 7: return kDark;
    case 27: return kRace;
    case 28: return kCountdown;
    default: return kClassic;
    }
}

HelloWorld::HelloWorld() {}

HelloWorld::~HelloWorld() {}

// The order matters. The mode decides the pace in resetRun; the extras need the bird from addWorld
// and the hidden and dark times from resetRun; spawnDungeon needs the obstacle layer and the
// starting pace. If initGame fails, nothing is built.
bool HelloWorld::init(int id)
{
    if (!initGame(id)) return false;
    initJumpPhysics(climbTuning.jumpHeight, climbTuning.riseTime, birdGravity, birdLaunchSpeed);
    mode = modeForGameId(id);

    addWorld();
    addReadySigns();
    resetRun();
    addModeExtras();

    spawnDungeon();
    showBannerAd();
    return true;
}

void HelloWorld::addWorld()
{
    const float cx = screenCenter.x;
    const float bottom = visibleOrigin.y;

    char name[32];
    snprintf(name, sizeof name, "jinianbeibg%d.png", static_cast<int>(randomFloat(1, 3.99f)));
    if (CCSprite* background = CCSprite::create(name)) {
        background->setPosition(screenCenter);
        addChild(background, 0);
    }

    // This layer scrolls with the bird; the background, score and clock are added outside it and
    // stay put on the screen.
    worldLayer = CCLayer::create();
    addChild(worldLayer, 1);
    barImageName = "white.png";

    bird = CCSprite::create();
    snprintf(name, sizeof name, "bird%d", static_cast<int>(randomFloat(1.01f, 4.99f)));
    if (CCAnimation* flap = CCAnimationCache::sharedAnimationCache()->animationByName(name)) {
        bird->runAction(CCRepeatForever::create(CCAnimate::create(flap)));
    }
    // The empty sprite has no width yet, so the bird starts 350 up.
    bird->setPosition(CCPoint(cx, bottom + 350 + bird->getContentSize().width / 2));
    bird->setScale(1.6f);
    worldLayer->addChild(bird, 1);

    obstacleLayer = CCLayer::create();
    // Has to stay at zero: barBoundingBox adds up only the bar's and the group's positions, and
    // the hit test compares the result with the bird's position in worldLayer.
    obstacleLayer->setPosition(CCPoint(0, 0));
    worldLayer->addChild(obstacleLayer);

    basePlatform = extension::CCScale9Sprite::create("kuang.png");
    // An empty nine-slice takes the place of a missing image, because update and the hit test use
    // the platform without a null check.
    if (!basePlatform) basePlatform = extension::CCScale9Sprite::create();
    basePlatform->setAnchorPoint(CCPoint(0.5f, 0.5f));
    basePlatform->setPreferredSize(CCSize(560, 200));
    basePlatform->setPosition(CCPoint(cx, bottom + 80));
    worldLayer->addChild(basePlatform, 0, 0);
}

void HelloWorld::addReadySigns()
{
    const float cx = screenCenter.x;
    const float bottom = visibleOrigin.y;
    const float top = visibleOrigin.y + visibleSize.height;

    readyTip = CCSprite::create("ready_tip.png");
    if (readyTip) {
        readyTip->setPosition(CCPoint(cx, bottom + 200));
        addChild(readyTip, 3);
    }
    readyTitle = CCSprite::create("ready_tile-hd.png");
    if (readyTitle) {
        readyTitle->setPosition(CCPoint(cx, 1100));
        readyTitle->runAction(CCSequence::create(CCMoveTo::create(0.2f, CCPoint(cx, top - 160)),
                                                 CCMoveTo::create(0.02f, CCPoint(cx, top - 130)), nullptr));
        addChild(readyTitle, 2);
    }

    scoreLabel = makeDigitScoreLabel();
    if (scoreLabel) {
        scoreLabel->setPosition(CCPoint(cx - 20, top - 80));
        scoreLabel->setVisible(false);
        // Above the scrolling bars, so that the score stays readable.
        addChild(scoreLabel, 10);
    }

    fasterSign = CCSprite::create("faster.png");
    if (fasterSign) {
        fasterSign->setVisible(false);
        worldLayer->addChild(fasterSign);
    }

    explosion = CCParticleSystemQuad::create("particle-car-red-explode.plist");
    if (explosion) {
        // Emits nothing until crash moves it to the bird and restarts it.
        explosion->stopSystem();
        worldLayer->addChild(explosion, 2);
        explosion->setStartColor(ccc4f(1, 0, 0, 1));
        explosion->setEndColor(ccc4f(1, 0, 0, 1));
        explosion->setBlendAdditive(false);
        explosion->setScale(0.7f);
    }
}

// climbTuning outlives the scene, so without setting the pace again a new run would begin at the
// speed and spacing the last one ended with. This also clears hintLayer, so it has to run before
// showIntroHint.
void HelloWorld::resetRun()
{
    started = false;
    dead = false;
    score = 0;
    birdSpeed = 0;
    cameraTop = screenCenter.y + 50;
    cameraBottom = visibleOrigin.y + 100;
    const ClimbPace& pace = mode == kClassic ? kClassicPace : kFastPace;
    climbTuning.speedFactor = pace.speedFactor;
    climbTuning.groupSpacing = pace.groupSpacing;
    stealthHiddenTime = kStealthHiddenTime;
    darkShownTime = kDarkShownTime;
    secondAccumulator = 0;
    seconds = 0;
    hintLayer = nullptr;
}

void HelloWorld::addModeExtras()
{
    const float top = visibleOrigin.y + visibleSize.height;
    const float right = visibleOrigin.x + visibleSize.width;

    if (mode == kStealth) {
        const float fade = climbTuning.blinkFadeTime;
        // One round lasts 3.5 s: 1 s out, 1.5 s hidden, 1 s in. Only the drawing changes;
        // birdHitsBar takes no notice of opacity.
        bird->runAction(CCRepeatForever::create(CCSequence::create(
            CCFadeOut::create(fade), CCDelayTime::create(stealthHiddenTime), CCFadeIn::create(fade), nullptr)));
    }

    if (mode == kDark) {
        darkOverlay = extension::CCScale9Sprite::create("black.png");
        if (darkOverlay) {
            darkOverlay->setPreferredSize(CCSize(640, 960));
            darkOverlay->setPosition(screenCenter);
            darkOverlay->setVisible(false);
            addChild(darkOverlay, 100);
        }
    }

    if (mode == kRace || mode == kCountdown) {
        timeCaption = CCLabelTTF::create(localizedString("timedesc"), "Futura", 45);
        if (timeCaption) {
            // White: the timed modes' background is dark.
            timeCaption->setColor(ccc3(255, 255, 255));
            timeCaption->setPosition(CCPoint(right - 140, top - 40));
            // The time is part of the top bar, hidden with the score.
            timeCaption->setTag(kGameScoreTag);
            addChild(timeCaption, 10);
        }
        timeLabel = CCLabelTTF::create(mode == kRace ? "0" : "15", "Futura", 45);
        if (timeLabel) {
            timeLabel->setColor(ccc3(255, 255, 255));
            timeLabel->setPosition(CCPoint(right - 50, top - 40));
            timeLabel->setTag(kGameScoreTag);
            addChild(timeLabel, 10);
        }
        showIntroHint();
    }
}

// The race and the countdown count their hints separately. When no hint is due, hintLayer stays
// null and the first tap starts the run.
void HelloWorld::showIntroHint()
{
    if (!takeHintTurn(hintCounterKey(mode == kRace ? HintCounter::ClimberRace : HintCounter::ClimberOther), kHintLimit))
        return;
    hintLayer = addHintLayer(this, mode == kRace ? "mode5hint" : "mode6hint",
                             CCPoint(screenCenter.x, visibleOrigin.y + kHintY), visibleSize.width);
}

bool HelloWorld::ccTouchBegan(CCTouch*, CCEvent*)
{
    if (dead) return false;
    // The tap that takes the hint away does nothing else.
    if (hintLayer) {
        hintLayer->removeFromParentAndCleanup(true);
        hintLayer = nullptr;
        return false;
    }
    if (!started) {
        scheduleUpdate();
        started = true;
        if (readyTitle) {
            readyTitle->stopAllActions();
            readyTitle->runAction(CCMoveTo::create(0.5f, CCPoint(screenCenter.x, 1200)));
        }
        if (readyTip) readyTip->setVisible(false);
        if (scoreLabel) scoreLabel->setVisible(true);
    }
    // A tap sets the speed; it never adds to what the bird already has.
    birdSpeed = birdLaunchSpeed;
    playGameEffect("tap_1.mp3");
    return true;
}

void HelloWorld::update(float dt)
{
    if (dead) return;
    if (!tickClock(dt)) return;
    const float birdY = bird->getPositionY();
    scorePassedGroup(birdY);
    // The race was won with this point: nothing later in the frame may end
    // the run a second time.
    if (dead) return;
    // Catches a bird that got below the platform's middle without a hit being found, say in one
    // long frame. This ending has no explosion.
    if (birdY < basePlatform->getPositionY()) {
        die();
        return;
    }
    if (birdHitsBar()) {
        crash();
        return;
    }
    birdSpeed -= birdGravity * dt;
    bird->setPositionY(birdY + birdSpeed * dt);
    followBird();
}

// False means the countdown has just ended the run and update must stop. Modes without a clock
// return true at once. At 15 counted seconds the countdown's label is set to 0 and die is called
// in the same frame.
bool HelloWorld::tickClock(float dt)
{
    if (mode != kRace && mode != kCountdown) return true;
    secondAccumulator += dt;
    if (secondAccumulator > 1.0f) {
        seconds += 1;
        secondAccumulator = 0;
    }
    showNumber(timeLabel, mode == kRace ? seconds : climbTuning.countdownSeconds - seconds);
    if (mode == kCountdown && seconds >= climbTuning.countdownSeconds) {
        die();
        return false;
    }
    return true;
}

// groups[score] is the next row to pass, since each row gives one point, and at most one is scored
// in a frame. Passing the eighth row makes the score 8 with 8 groups in the list, so the next
// batch is added here before groups[8] is needed.
void HelloWorld::scorePassedGroup(float birdY)
{
    if (static_cast<size_t>(score) >= groups.size() || birdY <= groups[score]->getPositionY()) return;
    addPoint();
    if (score % kBatchSize != 0) return;
    const bool sign = (mode == kClassic && score < kClassicSignBelow) || (mode == kHard && score < kHardSignBelow);
    if (sign && fasterSign) {
        fasterSign->setPosition(bird->getPosition() + CCPoint(0, kFasterSignRise));
        fasterSign->setVisible(true);
        fasterSign->setScale(0);
        fasterSign->runAction(CCScaleTo::create(kFasterSignGrowTime, 1));
    }
    spawnDungeon();
}

// Every row made so far is tested, passed ones too, as the bird can fall back onto them. The box
// comes unrotated, so the bar's rotation goes along with it.
bool HelloWorld::birdHitsBar() const
{
    const CCPoint at = bird->getPosition();
    const float radius = bird->getContentSize().width / 2 * bird->getScale();
    if (isCircleHitRotatedRect(at, basePlatformRect(), radius, 0)) return true;
    for (Dungeon* group : groups) {
        for (DungeonPipe* pipe : group->pipes) {
            if (isCircleHitRotatedRect(at, barBoundingBox(pipe), radius, pipe->getRotation())) return true;
        }
    }
    return false;
}

void HelloWorld::crash()
{
    if (explosion) {
        explosion->setPosition(bird->getPosition());
        explosion->resetSystem();
    }
    if (mode == kDark && darkOverlay) {
        // The running fades have to stop first, or they would bring the dark back. At opacity 204
        // the way out takes 0.8 s; at 100 or less the overlay stays as it is.
        darkOverlay->stopAllActions();
        const GLubyte opacity = darkOverlay->getOpacity();
        // Fade from where the darkness is, at the full fade's pace.
        if (opacity > 100) darkOverlay->runAction(CCFadeTo::create(opacity / 255.0f, 0));
    }
    die();
}

void HelloWorld::followBird()
{
    // The camera keeps the bird between its two lines on the screen.
    const float y = bird->getPositionY();
    // Height plus layer offset is where the bird shows on the screen. With cameraTop at 530, a
    // bird at 600 in an unmoved layer shifts the layer to -70 and so shows at 530. Between the two
    // lines the layer keeps its place.
    const float onScreen = y + worldLayer->getPositionY();
    if (onScreen > cameraTop) {
        worldLayer->setPosition(CCPoint(0, cameraTop - y));
    } else if (onScreen < cameraBottom) {
        worldLayer->setPosition(CCPoint(0, cameraBottom - y));
    }
}

CCRect HelloWorld::basePlatformRect() const
{
    const CCSize size = basePlatform->getPreferredSize();
    const float w = size.width * basePlatform->getScaleX();
    const float h = size.height * basePlatform->getScaleY();
    const CCPoint& p = basePlatform->getPosition();
    const float inset = climbTuning.platformInset;
    return CCRect(p.x - w / 2 + inset, p.y - h / 2 + inset, w - 2 * inset, h - 2 * inset);
}

void HelloWorld::addPoint()
{
    playGameEffect("point.mp3");
    score += 1;
    showNumber(scoreLabel, score);
    if (mode == kDark && score == 1 && darkOverlay) {
        const float first = climbTuning.blinkFadeTime;
        darkOverlay->setVisible(true);
        darkOverlay->setOpacity(0);
        darkOverlay->runAction(
            CCSequence::create(CCFadeIn::create(first), CCDelayTime::create(darkShownTime), CCFadeOut::create(first),
                               CCCallFunc::create(this, callfunc_selector(HelloWorld::startDarkRepeat)), nullptr));
    }
    // The score goes up by one at a time, so it meets 16 exactly. dead is set here and not through
    // die, which would play its own sound; a later die returns at its guard.
    if (mode == kRace && static_cast<float>(score) == climbTuning.raceTarget) {
        dead = true;
        playGameEffect("NewHigh.mp3");
        scheduleOnce(schedule_selector(HelloWorld::showGameOver), kGameOverDelay);
    }
}

// Each round is 1 s of light, a 1 s fade to black, 0.5 s of full dark and a 1 s fade back, 3.5 s
// together.
void HelloWorld::startDarkRepeat()
{
    if (!darkOverlay) return;
    const float fade = climbTuning.darkFadeTime;
    darkOverlay->runAction(CCRepeatForever::create(CCSequence::create(CCDelayTime::create(1), CCFadeIn::create(fade),
                                                                      CCDelayTime::create(darkShownTime),
                                                                      CCFadeOut::create(fade), nullptr)));
}

// Steps the pace up before it makes rows, because a bar's speed is fixed when it is made.
// Classic's batches run at factors 0.5 to 1.0 and spacings 700, 650, 600, 550, then 500. The other
// modes start at 0.9 and 550 and reach 1.0 and 500 with the second batch.
void HelloWorld::spawnDungeon()
{
    double factor = static_cast<double>(climbTuning.speedFactor) + 0.1;
    if (factor > 0.95) factor = 1.0;
    climbTuning.speedFactor = static_cast<float>(factor);
    float spacing = climbTuning.groupSpacing - 50;
    if (spacing < 499) spacing = 500;
    climbTuning.groupSpacing = spacing;

    int types[kBatchSize];
    for (int i = 0; i < kBatchSize; ++i) types[i] = i + 1;
    std::shuffle(types, types + kBatchSize, gameRandomEngine());
    for (int type : types) addDungeon(type);
}

// With the screen's bottom at 0, classic's first row stands at 800 and its eighth at 5700. The
// ninth adds the new spacing of 650 and 300 more, so it stands at 6650.
void HelloWorld::addDungeon(int type)
{
    float y = visibleOrigin.y + 800;
    if (!groups.empty()) {
        y = groups.back()->getPositionY() + climbTuning.groupSpacing;
        // Room before the first group of every later batch.
        if (groups.size() % kBatchSize == 0) y += 300;
    }
    Dungeon* group = createDungeon(type);
    group->setPosition(CCPoint(screenCenter.x, y));
    obstacleLayer->addChild(group);
    groups.push_back(group);
}

// The floor, a crash and the countdown end here. The guard keeps a run from scheduling its result
// twice.
void HelloWorld::die()
{
    if (dead) return;
    dead = true;
    playGameEffect("die1.mp3");
    scheduleOnce(schedule_selector(HelloWorld::showGameOver), kGameOverDelay);
}

void HelloWorld::showGameOver(float)
{
    // Only the race can fail, by ending short of 16 points; it reports its seconds, the other
    // modes their score.
    bool failed = false;
    float value = static_cast<float>(score);
    if (mode == kRace) {
        failed = static_cast<float>(score) != climbTuning.raceTarget;
        value = static_cast<float>(seconds);
    }
    showRunResult(failed, value);
}
