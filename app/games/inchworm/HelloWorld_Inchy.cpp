/*
 * Runs a one-tap game in which a worm crawls clockwise round a wheel from log to log. init builds
 * the wheel, worm and logs under the world node; the first tap starts update, which stretches the
 * worm, and a later tap is judged by reach. A grip scores, sets motion to kPullingTail until the
 * tail has caught up, and adds a log, so logs holds score + 2 entries and targetLog finds the next
 * one at index score. A bad tap, or a head that update finds past the log, leads to fall and die,
 * and a timer then shows the result.
 */
#include "app/games/inchworm/HelloWorld_Inchy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/play/GameScene.h"
#include "app/base/GameSound.h"
#include "app/games/inchworm/Player2.h"
#include "basalt/actions/CCActionInstant.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/actions/CCScaleTo.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;
using extension::CCScale9Sprite;

namespace {

const char* const kBackgrounds[4] = {"inchy_bg1.png", "inchy_bg2.png", "inchy_bg3.png", "inchy_bg4.png"};
const float kWheelScale = 0.7f;
const float kWheelRise = 120;  // the wheel's centre above the screen's
const float kLogLength = 200;
const float kFirstStep = 90;    // degrees from the top to the first log
const float kSlideTime = 0.5f;  // a log sliding out of the wheel or back in
// Extra distance granted to a tap. It is smaller than kMissSlack, so just past a log a tap already
// fails while update still lets the worm stretch.
const float kTapSlack = 0.8f;
const float kMissSlack = 2;
const float kZoom = 3;
const float kZoomTime = 1;
// Longer than kZoomTime, so the zoom of fall is over before the result appears.
const float kGameOverDelay = 1.3f;
const int kHintLimit = 2;  // shown while the counter is below this

}  // namespace

CCScene* HelloWorld_Inchy::scene(int gameId)
{
    return makeGameScene<HelloWorld_Inchy>(gameId);
}

HelloWorld_Inchy::~HelloWorld_Inchy()
{
    // Balances the retain in placeNextLog. startLog is not in this vector and is not retained.
    for (CCScale9Sprite* log : logs) log->release();
}

float HelloWorld_Inchy::logWidthForDraw(double u)
{
    if (u < 0.5) return 40;
    if (u < 0.8) return 30;
    return 20;
}

bool HelloWorld_Inchy::init(int id)
{
    if (!initGame(id)) return false;
    dead = false;

    backgroundIndex = randomIndex(4);
    CCSprite* background = CCSprite::create(kBackgrounds[backgroundIndex]);
    if (background) {
        background->setPosition(screenCenter);
        const CCSize& size = background->getContentSize();
        if (size.width > 0 && size.height > 0) {
            // The larger ratio covers the screen in both directions: a 640 x 960 picture on a 720
            // x 960 area is scaled by 1.125 and overlaps at top and bottom.
            background->setScale(std::max(visibleSize.width / size.width, visibleSize.height / size.height));
        }
        addChild(background, 0);
    }

    world = CCNode::create();
    addChild(world, 1);

    wheelCentre = CCPoint(screenCenter.x, screenCenter.y + kWheelRise);
    wheel = CCSprite::create("inchycircle.png");
    if (!wheel) wheel = CCSprite::create();
    wheel->setScale(kWheelScale);
    wheel->setPosition(wheelCentre);
    // Drawn over the logs (0) and the worm (2), so a sliding log passes behind the wheel.
    world->addChild(wheel, 3);
    // Set before any log or the worm is made, since both are laid out from these radii. A picture
    // 400 wide gives a rim radius of 400 x 0.7 / 2 = 140 and a crawling line at 190.
    Player2::wheelRadius = wheel->getContentSize().width * kWheelScale / 2;
    Player2::wormRadius = Player2::wheelRadius + 50;

    startLog = makeLog(40);
    startLog->setPosition(CCPoint(wheelCentre.x, wheelCentre.y + Player2::wheelRadius));
    world->addChild(startLog, 0);

    worm = Player2::create();
    worm->setPosition(CCPoint(wheelCentre.x, wheelCentre.y + Player2::wormRadius));
    world->addChild(worm, 2);

    readyTip = CCSprite::create("ready_tip.png");
    if (!readyTip) readyTip = CCSprite::create();
    readyTip->setPosition(CCPoint(screenCenter.x, visibleOrigin.y + 280));
    addChild(readyTip, 3);

    scoreLabel = makeDigitScoreLabel();
    if (scoreLabel) {
        scoreLabel->setPosition(
            CCPoint(visibleOrigin.x + visibleSize.width - 120, visibleOrigin.y + visibleSize.height - 80));
        scoreLabel->setVisible(false);
        addChild(scoreLabel, 2);
    }

    started = false;
    score = 0;
    motion = kStretching;
    // Two logs at the start, then one per grip, keep one log beyond the target.
    placeNextLog();
    placeNextLog();
    showIntroHint();
    showBannerAd();
    return true;
}

CCScale9Sprite* HelloWorld_Inchy::makeLog(float width)
{
    CCScale9Sprite* log = CCScale9Sprite::create("Log2.png");
    if (!log) log = CCScale9Sprite::create();
    log->setPreferredSize(CCSize(width, kLogLength));
    // A rounded cap on the log's outer end.
    CCSprite* cap = CCSprite::create("oval_right.png");
    if (cap && cap->getContentSize().width > 0) {
        float pictureWidth = cap->getContentSize().width;
        // The cap comes out 2% wider than the log: for a width of 40 it is 40.8 wide with its
        // centre at x 20.4.
        float scale = width / pictureWidth * 1.02f;
        cap->setScale(scale);
        cap->setPosition(CCPoint(pictureWidth / 2 * scale, kLogLength));
        log->addChild(cap);
    }
    return log;
}

// Turns the previous log's resting point clockwise about the wheel's centre. The rotation adds up
// the same steps, so each log points outwards: the first has 90, and a step of 45 gives the second
// 135.
void HelloWorld_Inchy::placeNextLog()
{
    CCPoint base;
    float step;
    float rotation;
    float width;
    if (logs.empty()) {
        base = CCPoint(wheelCentre.x, wheelCentre.y + Player2::wheelRadius);
        step = kFirstStep;
        rotation = kFirstStep;
        width = 40;
    } else {
        // The stored resting point, not the log's own position, which may still be on its way out
        // from the centre.
        base = lastLogPosition;
        step = randomFloat(30, 60);
        rotation = logs.back()->getRotation() + step;
        width = logWidthForDraw(gameRandomFraction());
    }
    CCPoint target = rotatePointAround(base, wheelCentre, -step);
    lastLogPosition = target;

    CCScale9Sprite* log = makeLog(width);
    log->setPosition(wheelCentre);
    log->setRotation(rotation);
    world->addChild(log, 0);
    log->runAction(CCMoveTo::create(kSlideTime, target));
    // Keeps the log alive after removeSunkLog takes it out of the world; otherwise logs would hold
    // a dangling pointer.
    log->retain();
    logs.push_back(log);
}

void HelloWorld_Inchy::showIntroHint()
{
    // Without a hint turn hintLayer stays null, and the first tap starts the run directly.
    if (!takeHintTurn(hintCounterKey(HintCounter::Inchy), kHintLimit)) return;
    hintLayer = addHintLayer(this, "inchyhint", CCPoint(visibleOrigin.x + visibleSize.width / 2, screenCenter.y),
                             visibleSize.width);
    if (!hintLayer) return;
}

CCScale9Sprite* HelloWorld_Inchy::targetLog() const
{
    if (score < 0 || static_cast<size_t>(score) >= logs.size()) return nullptr;
    return logs[static_cast<size_t>(score)];
}

CCPoint HelloWorld_Inchy::headInWorld() const
{
    // Adding the two positions is enough because the worm node itself is neither rotated nor
    // scaled; only its parts move.
    return worm ? worm->getPosition() + worm->headPosition() : CCPoint(0, 0);
}

HelloWorld_Inchy::Reach HelloWorld_Inchy::reach() const
{
    CCScale9Sprite* target = targetLog();
    if (!target || !worm) return Reach{0, 0};
    float distance = ccpDistance(target->getPosition(), headInWorld());
    float mouthHalf = worm->mouth->getContentSize().height * worm->mouth->getScale() * 0.5f;
    float halfReach = target->getPreferredSize().width * target->getScale() * 0.5f + mouthHalf;
    // The log's position is on the rim and the head crawls about this much further out, so even a
    // head exactly over the log is not at distance 0. With a rise of 50 and a half reach of 30 the
    // limit is sqrt(2500 + 900), about 58.3.
    float rise = Player2::wormRadius - Player2::wheelRadius;
    return Reach{distance, sqrtf(rise * rise + halfReach * halfReach)};
}

bool HelloWorld_Inchy::ccTouchBegan(CCTouch*, CCEvent*)
{
    // While the tail is being pulled up a tap is ignored, so it can neither score twice nor end
    // the run.
    if (dead || motion == kPullingTail) return false;
    if (hintLayer && hintLayer->isVisible()) {
        // The tap that closes the hint is used up by it; the run needs another one to start.
        hintLayer->setVisible(false);
        return false;
    }
    if (!started) {
        scheduleUpdate();
        started = true;
        readyTip->setVisible(false);
        if (scoreLabel) scoreLabel->setVisible(true);
    } else {
        Reach r = reach();
        if (r.distance < r.limit + kTapSlack) {
            addPoint();
            motion = kPullingTail;
            placeNextLog();
        } else {
            fall();
            die();
        }
    }
    playGameEffect("tap_1.mp3");
    return true;
}

void HelloWorld_Inchy::update(float dt)
{
    if (dead) return;
    CCScale9Sprite* target = targetLog();
    if (target) {
        Reach r = reach();
        // Both vectors start at the wheel's centre. With the head at the top (0, 1), a log at the
        // right (1, 0) gives a cross of -1 and is still ahead; one at the left (-1, 0) gives 1.
        CCPoint head = headInWorld() - wheel->getPosition();
        CCPoint log = target->getPosition() - wheel->getPosition();
        // Positive when the log lies counter-clockwise of the head: passed.
        float cross = head.x * log.y - head.y * log.x;
        // The sign alone would end the run as soon as the head crossed the log's middle, where a
        // grip still counts; the distance must have grown past the limit too.
        if (r.distance - r.limit > kMissSlack && cross > 0) {
            fall();
            die();
            return;
        }
    }
    if (motion == kStretching) {
        worm->stretch(dt);
    } else if (worm->pullTail(dt)) {
        // The head may stretch again, and taps are accepted once more.
        motion = kStretching;
    }
}

void HelloWorld_Inchy::addPoint()
{
    playGameEffect("point.mp3");
    score += 1;
    showNumber(scoreLabel, score);
    // The log the worm has just let go of sinks behind the wheel.
    CCScale9Sprite* left = score <= 1 ? startLog : logs[static_cast<size_t>(score - 2)];
    left->runAction(CCSequence::create(CCMoveTo::create(kSlideTime, wheelCentre),
                                       CCCallFuncN::create(this, callfuncN_selector(HelloWorld_Inchy::removeSunkLog)),
                                       nullptr));
}

void HelloWorld_Inchy::removeSunkLog(CCNode* log)
{
    if (!log) return;
    // The starting log is held by the world alone: forget it as it goes.
    if (log == startLog) startLog = nullptr;
    log->removeFromParentAndCleanup(true);
}

void HelloWorld_Inchy::fall()
{
    // The world grows three times about the head, which ends at the
    // screen's centre.
    CCPoint head = headInWorld();
    // A world point p ends at p x 3 + to. For a head at x 400 and a screen centre at x 320, to is
    // 320 - 1200 = -880, and 1200 - 880 is 320 again.
    CCPoint to = screenCenter - head * kZoom;
    world->runAction(CCSpawn::create(CCScaleTo::create(kZoomTime, kZoom), CCMoveTo::create(kZoomTime, to), nullptr));
}

void HelloWorld_Inchy::die()
{
    // Stops both update and taps, so the end of a run is not triggered a second time during the
    // delay.
    dead = true;
    playGameEffect("die1.mp3");
    scheduleOnce(schedule_selector(HelloWorld_Inchy::onGameOverTimer), kGameOverDelay);
}

void HelloWorld_Inchy::onGameOverTimer(float)
{
    showGameOver();
}

void HelloWorld_Inchy::showGameOver()
{
    showRunResult(false, static_cast<float>(score));
}
