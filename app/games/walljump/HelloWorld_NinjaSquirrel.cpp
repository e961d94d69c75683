#include "app/games/walljump/HelloWorld_NinjaSquirrel.h"

#include <cmath>
#include <cstdio>

#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/base/AppUtils.h"
#include "app/play/GameScene.h"
#include "app/base/GameRandom.h"
#include "app/base/GameSound.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCAnimate.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/actions/CCRotateTo.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCAnimationCache.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;
using extension::CCScale9Sprite;

float ninjaTuning[6] = {150, 250, 150, 550, 0, 1800};

namespace {

const char* const kWallImages[4] = {"green.png", "blue.png", "red.png", "yellow.png"};
const float kHalfGap = 75;
const float kHalfSlab = HelloWorld_NinjaSquirrel::kSlabHeight / 2;
// The runner's box is this much smaller than its picture on every side.
const float kRunnerInset = 5;
// Where the runner lands at the end of its fall.
const float kFallFloorY = 190;

// The opening walls: two pairs at these heights, then this many more gaps.
const float kFirstPairY = 400;
const float kSecondPairY = 650;
const float kFirstGapLow = 200;
const float kFirstGapHigh = 280;
const float kCloseGapStep = 220;
const float kWideFirstGapLow = 300;
const float kWideFirstGapHigh = 500;
const float kWideSecondGapHigh = 270;
const int kStartGaps = 19;

const int kWorldZ = 1;
const int kScoreZ = 2;
const float kScoreDrop = 80;
const float kRunnerScale = 0.8f;
const float kHintFontSize = 60;
// Halfway between the first two floors (400 and 650), clear of both slabs.
const float kHintY = (kFirstPairY + kSecondPairY) / 2;
// The score stands on a framed plate: the slabs that scroll under it do not
// show through its digits.
const CCSize kScorePlate(140, 64);

}  // namespace

CCScene* HelloWorld_NinjaSquirrel::scene(int gameId)
{
    return makeGameScene<HelloWorld_NinjaSquirrel>(gameId);
}

HelloWorld_NinjaSquirrel::HelloWorld_NinjaSquirrel() {}

HelloWorld_NinjaSquirrel::~HelloWorld_NinjaSquirrel() {}

void HelloWorld_NinjaSquirrel::initPhysics()
{
    // Rising height h in time t from take-off speed v: h = v t - g t² / 2.
    const float t = ninjaTuning[kGapWidth] / ninjaTuning[kRunSpeed];
    ninjaTuning[kGravity] = 2 * (ninjaTuning[kTakeOffSpeed] * t - ninjaTuning[kFloorSpacing]) / (t * t);
}

float HelloWorld_NinjaSquirrel::nextGapCentre(float previous)
{
    float gx = previous < 280 ? randomFloat(previous + 220, kHighestGap) : randomFloat(kLowestGap, previous - 35);
    if (gx < kLowestGap) gx = kLowestGap;
    if (gx > kHighestGap) gx = kHighestGap;
    return gx;
}

bool HelloWorld_NinjaSquirrel::init(int id)
{
    if (!initGame(id)) return false;
    initPhysics();
    addBackground();
    world = CCLayer::create();
    addChild(world, kWorldZ);
    const bool closeStart = randomFloat(0, 1) < 0.5f;
    runnerSkin = pickRunnerSkin();
    wallImage = kWallImages[static_cast<int>(randomFloat(0, 3.99f))];
    addRunner();
    addGround();
    layOutFirstWalls(closeStart);
    addScoreLabel();
    showIntroHint();
    resetRun();
    scheduleUpdate();
    showBannerAd();
    return true;
}

void HelloWorld_NinjaSquirrel::addBackground()
{
    CCScale9Sprite* background = CCScale9Sprite::create("white.png");
    if (!background) return;
    background->setPreferredSize(CCSize(1000, 1000));
    background->setPosition(screenCenter);
    addChild(background);
}

void HelloWorld_NinjaSquirrel::addRunner()
{
    runner = CCSprite::create();
    // Show the first frame at once, so that the runner has its size before
    // the animation's first step.
    runner->setDisplayFrameWithAnimationName(runnerSkin.c_str(), 0);
    CCAnimation* run = CCAnimationCache::sharedAnimationCache()->animationByName(runnerSkin.c_str());
    if (run) runner->runAction(CCRepeatForever::create(CCAnimate::create(run)));
    runner->setAnchorPoint(CCPoint(0.5f, 0));
    runner->setPosition(CCPoint(screenCenter.x, ninjaTuning[kGroundY] + kHalfSlab));
    runner->setScale(kRunnerScale);
    world->addChild(runner, 1);
}

void HelloWorld_NinjaSquirrel::addGround()
{
    ground = CCScale9Sprite::create(wallImage.c_str());
    if (!ground) ground = CCScale9Sprite::create();
    ground->setAnchorPoint(CCPoint(0.5f, 0.5f));
    ground->setPreferredSize(CCSize(kSlabWidth, kSlabHeight));
    ground->setPosition(CCPoint(screenCenter.x, ninjaTuning[kGroundY]));
    world->addChild(ground);
}

void HelloWorld_NinjaSquirrel::layOutFirstWalls(bool closeStart)
{
    // The first two pairs: one gap a fixed step after the other, or two
    // gaps drawn on their own; then the rest of the screen's worth.
    const float g = randomFloat(kFirstGapLow, kFirstGapHigh);
    if (closeStart) {
        spawnWallPair(g, kFirstPairY);
        spawnWallPair(g + kCloseGapStep, kSecondPairY);
    } else {
        float first = randomFloat(kWideFirstGapLow, kWideFirstGapHigh);
        spawnWallPair(first, kFirstPairY);
        spawnWallPair(randomFloat(kFirstGapLow, kWideSecondGapHigh), kSecondPairY);
    }
    for (int i = 0; i < kStartGaps; ++i) nextGap();
}

void HelloWorld_NinjaSquirrel::addScoreLabel()
{
    scoreLabel = makeStageScoreLabel();
    if (!scoreLabel) return;
    const CCPoint at(screenCenter.x, visibleTop() - kScoreDrop);
    if (CCScale9Sprite* plate = CCScale9Sprite::create("kuangbg2.png")) {
        plate->setPreferredSize(kScorePlate);
        plate->setPosition(at);
        // It goes with the score when the result panel hides it.
        plate->setTag(kGameScoreTag);
        addChild(plate, kScoreZ);
    }
    scoreLabel->setPosition(at);
    addChild(scoreLabel, kScoreZ);
}

void HelloWorld_NinjaSquirrel::showIntroHint()
{
    // The hint counter is the bare key: no game name before it.
    if (!takeHintTurn(hintCounterKey(HintCounter::NinjaSquirrel), kHintLimit)) return;
    // Its red, drawn straight on the white of the game with no backdrop,
    // darkened as every hint's line is to read there; it scrolls away with
    // the floors.
    hintLabel = addHintText(world, "Tap  To  Jump", "Verdana-Bold", CCPoint(screenCenter.x, kHintY), kHintLineKeepsSize,
                            ccc3(255, 0, 0), kHintFontSize);
}

void HelloWorld_NinjaSquirrel::resetRun()
{
    started = false;
    dead = false;
    jumping = false;
    score = 0;
    verticalSpeed = 0;
}

std::string HelloWorld_NinjaSquirrel::pickRunnerSkin()
{
    if (!CCUserDefault::sharedUserDefault()->getBoolForKey(AppConfig.hasRateKey)) return "run1";
    int index = static_cast<int>(randomFloat(0.01f, 5.99f));
    char name[16];
    snprintf(name, sizeof name, "run%d", index + 1);
    return name;
}

void HelloWorld_NinjaSquirrel::spawnWallPair(float gapX, float y)
{
    if (!world) return;
    const bool first = walls.empty();
    CCScale9Sprite* left = CCScale9Sprite::create(wallImage.c_str());
    if (!left) left = CCScale9Sprite::create();
    left->setPreferredSize(CCSize(kSlabWidth, kSlabHeight));
    left->setAnchorPoint(CCPoint(1, 0.5f));
    left->setPosition(CCPoint(gapX - kHalfGap, y));
    world->addChild(left);
    CCScale9Sprite* right = CCScale9Sprite::create(wallImage.c_str());
    if (!right) right = CCScale9Sprite::create();
    right->setPreferredSize(CCSize(kSlabWidth, kSlabHeight));
    right->setAnchorPoint(CCPoint(0, 0.5f));
    right->setPosition(CCPoint(gapX + kHalfGap, y));
    world->addChild(right);
    walls.push_back(left);
    walls.push_back(right);
    if (first) firstFloorTop = y + kHalfSlab;
}

void HelloWorld_NinjaSquirrel::nextGap()
{
    if (walls.empty()) return;
    CCScale9Sprite* last = walls.back();
    const float previous = last->getPositionX() - kHalfGap;
    spawnWallPair(nextGapCentre(previous), last->getPositionY() + ninjaTuning[kFloorSpacing]);
}

CCScale9Sprite* HelloWorld_NinjaSquirrel::leftSlab(int floor) const
{
    if (floor < 0 || floor >= floorCount()) return nullptr;
    return walls[2 * floor];
}

CCScale9Sprite* HelloWorld_NinjaSquirrel::rightSlab(int floor) const
{
    if (floor < 0 || floor >= floorCount()) return nullptr;
    return walls[2 * floor + 1];
}

void HelloWorld_NinjaSquirrel::addPoint()
{
    playGameEffect("point.mp3");
    score += 1;
    showNumber(scoreLabel, score);
    nextGap();
}

CCScale9Sprite* HelloWorld_NinjaSquirrel::findSupport()
{
    if (!runner) return nullptr;
    const float x = runner->getPositionX();
    const float y = runner->getPositionY();
    // Only the floors already passed can carry the runner.
    for (int k = score; k >= 1; --k) {
        CCScale9Sprite* left = leftSlab(k - 1);
        CCScale9Sprite* right = rightSlab(k - 1);
        if (!left || !right) continue;
        if (x < left->getPositionX() && std::fabs(left->getPositionY() + kHalfSlab - y) < kLandingReach) return left;
        if (x > right->getPositionX() && std::fabs(right->getPositionY() + kHalfSlab - y) < kLandingReach) return right;
    }
    if (std::fabs(ninjaTuning[kGroundY] + kHalfSlab - y) < kLandingReach) return ground;
    return nullptr;
}

bool HelloWorld_NinjaSquirrel::hitsWall(CCScale9Sprite* slab)
{
    if (!slab || !runner) return false;
    const CCSize& size = runner->getContentSize();
    const float w = size.width * runner->getScaleX();
    const float h = size.height * runner->getScaleY();
    const CCPoint& at = runner->getPosition();
    CCRect runnerBox(at.x - w / 2 + kRunnerInset, at.y + kRunnerInset, w - 2 * kRunnerInset, h - 2 * kRunnerInset);

    const CCSize& slabSize = slab->getContentSize();
    const float sw = slabSize.width * slab->getScaleX();
    const float sh = slabSize.height * slab->getScaleY();
    const CCPoint& anchor = slab->getAnchorPoint();
    const CCPoint& sp = slab->getPosition();
    CCRect slabBox(sp.x - anchor.x * sw, sp.y - anchor.y * sh, sw, sh);
    return runnerBox.intersectsRect(slabBox);
}

void HelloWorld_NinjaSquirrel::followRunner()
{
    if (score <= 1 || !world || !runner) return;
    // Moves add up when they overlap: a scroll still running from a quick
    // earlier point would carry the view past its target. The new one
    // replaces it and goes to the whole target from where the view is.
    world->stopActionByTag(kScrollActionTag);
    const float worldY = world->getPositionY();
    const float d = firstFloorTop - (worldY + runner->getPositionY());
    CCAction* scroll = worldY + d > 0 ? CCMoveTo::create(0.5f, CCPoint(world->getPositionX(), 0))
                                      : CCMoveTo::create(0.3f, CCPoint(world->getPositionX(), worldY + d));
    scroll->setTag(kScrollActionTag);
    world->runAction(scroll);
}

float HelloWorld_NinjaSquirrel::wrapReach() const
{
    return runner->getContentSize().width / 2 * runner->getScaleX();
}

void HelloWorld_NinjaSquirrel::update(float dt)
{
    if (dead || !runner) return;

    for (CCScale9Sprite* slab : walls) {
        if (hitsWall(slab)) {
            dead = true;
            world->runAction(CCSequence::createWithTwoActions(CCMoveBy::create(kShakeSeconds, CCPoint(15, 15)),
                                                              CCMoveBy::create(kShakeSeconds, CCPoint(-15, -15))));
            scheduleOnce(schedule_selector(HelloWorld_NinjaSquirrel::dieAfterShake), kShakeSeconds);
            return;
        }
    }

    CCScale9Sprite* next = rightSlab(score);
    if (next && runner->getPositionX() > next->getPositionX() && runner->getPositionY() > next->getPositionY()) {
        addPoint();
        followRunner();
    }

    const float speed = ninjaTuning[kRunSpeed];
    if (jumping) {
        runner->setPosition(CCPoint(runner->getPositionX() + speed * dt, runner->getPositionY() + verticalSpeed * dt));
        verticalSpeed -= ninjaTuning[kGravity] * dt;
        CCScale9Sprite* surface = findSupport();
        if (surface && verticalSpeed < 0) {
            jumping = false;
            verticalSpeed = 0;
            runner->setPositionY(surface->getPositionY() + surface->getContentSize().height / 2);
        }
    } else if (findSupport()) {
        runner->setPositionX(runner->getPositionX() + speed * dt);
    } else {
        // Ran into the gap of its own floor.
        die();
        return;
    }

    const float reach = wrapReach();
    if (runner->getPositionX() >= visibleOrigin.x + visibleSize.width + reach) {
        runner->setPositionX(visibleOrigin.x - reach);
    }
}

bool HelloWorld_NinjaSquirrel::ccTouchBegan(CCTouch*, CCEvent*)
{
    if (jumping || dead) return false;
    if (started && !findSupport()) return false;
    started = true;
    jumping = true;
    verticalSpeed = ninjaTuning[kTakeOffSpeed];
    if (hintLabel) hintLabel->setVisible(false);
    playGameEffect("tap_1.mp3");
    return true;
}

void HelloWorld_NinjaSquirrel::dieAfterShake(float)
{
    die();
}

void HelloWorld_NinjaSquirrel::die()
{
    dead = true;
    playGameEffect("die1.mp3");
    // The runner drops back to the ground while the view returns to the
    // start; never a negative duration for a runner already that low.
    float t = (runner->getPositionY() - ninjaTuning[kGroundY] - 40) / kFallSpeed;
    if (t < 0) t = 0;
    // A scroll or the shake still running would add to the way back and
    // leave the view off the start.
    world->stopAllActions();
    world->runAction(CCMoveTo::create(t, CCPoint(0, 0)));
    runner->runAction(CCSpawn::createWithTwoActions(CCRotateBy::create(t, 90),
                                                    CCMoveTo::create(t, CCPoint(runner->getPositionX(), kFallFloorY))));
    scheduleOnce(schedule_selector(HelloWorld_NinjaSquirrel::showGameOver), t + kGameOverDelay);
}

void HelloWorld_NinjaSquirrel::showGameOver(float)
{
    showRunResult(false, static_cast<float>(score));
}
