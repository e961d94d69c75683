#include "app/games/pins/HelloWorld_AA.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/base/GameSound.h"
#include "basalt/actions/CCActionInstant.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/base/CCArray.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;

const float HelloWorld_AA::kPinDistance = 325;

namespace {

// Beyond these the ring and the queue no longer fit on the screen.
const int kMaxFixedPins = 72;
const int kMaxPinsToShoot = 100;
// Ten full turns a second is more than any level asks for.
const float kMaxSpeed = 3600;

// The ring stands above the centre; the queue hangs below it.
const float kCircleRise = 100;
const float kQueueGap = 120;
const float kQueueSpacing = 80;
const int kPinZ = 2;
const float kLevelFontSize = 80;
const float kQueueFontSize = 25;
// The room the first-play hint keeps above and below its line.
const float kHintMargin = 6;

const int kHintLimit = 2;

}  // namespace

CCScene* HelloWorld_AA::scene(int gameId, int level)
{
    return makeGameScene<HelloWorld_AA>(gameId, level);
}

AAInfo HelloWorld_AA::checkedLevel(int requested)
{
    int count = static_cast<int>(aaLevels.size());
    AAInfo info{0, 1, 0, 0, 0};
    if (count == 0) {
        CCLog("pin-circle level %d refused: no level table; playing one pin on an empty ring", requested);
        return info;
    }
    int index = requested;
    if (index < 1 || index > count) {
        index = index < 1 ? 1 : count;
        CCLog("pin-circle level %d refused: levels are 1 to %d; playing level %d", requested, count, index);
        level = index;
    }
    const AAInfo* stored = aaLevels[index - 1];
    if (!stored) return info;
    info = *stored;
    if (info.fixedPins < 0 || info.fixedPins > kMaxFixedPins) {
        int clamped = info.fixedPins < 0 ? 0 : kMaxFixedPins;
        CCLog("pin-circle level %d: %d fixed pins clamped to %d", index, info.fixedPins, clamped);
        info.fixedPins = clamped;
    }
    if (info.pinsToShoot < 1 || info.pinsToShoot > kMaxPinsToShoot) {
        // With no pin to shoot the level could never end.
        int clamped = info.pinsToShoot < 1 ? 1 : kMaxPinsToShoot;
        CCLog("pin-circle level %d: %d pins to shoot clamped to %d", index, info.pinsToShoot, clamped);
        info.pinsToShoot = clamped;
    }
    if (!std::isfinite(info.speed) || std::fabs(info.speed) > kMaxSpeed) {
        float clamped = !std::isfinite(info.speed) ? 0 : (info.speed < 0 ? -kMaxSpeed : kMaxSpeed);
        CCLog("pin-circle level %d: speed %g clamped to %g", index, info.speed, clamped);
        info.speed = clamped;
    }
    if (info.reverseToggle != 0 && info.speed == 0) {
        // A ring that does not turn has no turn to time the reversal by.
        CCLog("pin-circle level %d: reversal ignored: the speed is 0", index);
        info.reverseToggle = 0;
    }
    return info;
}

bool HelloWorld_AA::init(int id, int requestedLevel)
{
    if (!initGame(id)) return false;
    level = requestedLevel;
    addBackground();
    addCircle();
    levelData = checkedLevel(requestedLevel);
    levelInfo = &levelData;
    addLevelLabel();
    for (int i = 0; i < levelInfo->fixedPins; ++i) addFixedPin(360.0f / levelInfo->fixedPins * i);
    for (int j = 0; j < levelInfo->pinsToShoot; ++j) addQueuedPin(j);
    resetRun();
    showIntroHint();
    showBannerAd();
    return true;
}

void HelloWorld_AA::addBackground()
{
    extension::CCScale9Sprite* background = extension::CCScale9Sprite::create("bg9_1.png");
    if (!background) return;
    background->setPosition(screenCenter);
    background->setPreferredSize(CCSize(1000, 2000));
    addChild(background);
}

void HelloWorld_AA::addCircle()
{
    circleNode = CCLayer::create();
    circleNode->setPosition(CCPoint(screenCenter.x, screenCenter.y + kCircleRise));
    addChild(circleNode);
    CCSprite* bigCircle = CCSprite::create("aa_bigCircle.png");
    if (!bigCircle) return;
    bigCircle->setPosition(CCPoint(0, 0));
    circleNode->addChild(bigCircle);
}

void HelloWorld_AA::addLevelLabel()
{
    CCLabelTTF* levelLabel = CCLabelTTF::create(numberText(level).c_str(), "Arial", kLevelFontSize);
    if (!levelLabel) return;
    levelLabel->setPosition(CCPoint(0, 0));
    circleNode->addChild(levelLabel, kPinZ);
}

void HelloWorld_AA::addFixedPin(float angle)
{
    // A pin already on the ring, on its line from the centre.
    const CCPoint centre(0, 0);
    CCSprite* pin = CCSprite::create("aa_smallCircle.png");
    if (!pin) pin = CCSprite::create();
    pin->setPosition(rotatePointAround(CCPoint(0, kPinDistance), centre, angle));
    circleNode->addChild(pin, kPinZ);
    pins.push_back(pin);
    CCSprite* line = CCSprite::create("aaline.png");
    if (!line) line = CCSprite::create();
    line->setAnchorPoint(CCPoint(0.5f, 0));
    line->setPosition(centre);
    line->setRotation(angle);
    circleNode->addChild(line);
    pinLines.push_back(line);
}

void HelloWorld_AA::addQueuedPin(int j)
{
    // The pins to shoot wait in a column under the ring, each showing how
    // many are left from it on.
    CCSprite* holder = CCSprite::create();
    CCSprite* pin = CCSprite::create("aa_smallCircle.png");
    if (pin) {
        holder->addChild(pin);
        pinRadius = pin->getContentSize().width / 2;
    }
    CCLabelTTF* number = CCLabelTTF::create(numberText(levelInfo->pinsToShoot - j).c_str(), "Arial", kQueueFontSize);
    if (number) {
        number->setColor(ccc3(255, 255, 255));
        holder->addChild(number);
    }
    holder->setPosition(CCPoint(0, -kPinDistance - kQueueGap - kQueueSpacing * j));
    circleNode->addChild(holder, kPinZ);
    queue.push_back(holder);
}

void HelloWorld_AA::resetRun()
{
    gameOverShown = false;
    cleared = false;
    slowed = false;
    reversed = false;
    hintLayer = nullptr;
}

float HelloWorld_AA::reverseInterval() const
{
    if (levelInfo->reverseToggle == 0 || levelInfo->speed == 0) return 0;
    // The time of 2.1 full turns, whichever way the ring turns.
    return 360.0f / std::fabs(levelInfo->speed) * 2.1f;
}

void HelloWorld_AA::onEnter()
{
    GameLayer::onEnter();
    scheduleUpdate();
    if (levelInfo->slowToggle != 0) schedule(schedule_selector(HelloWorld_AA::toggleSlow), 2.0f);
    float interval = reverseInterval();
    if (interval > 0) schedule(schedule_selector(HelloWorld_AA::toggleReverse), interval);
}

void HelloWorld_AA::update(float dt)
{
    if (gameOverShown) return;
    float s = levelInfo->speed;
    if (slowed) s /= 2;
    if (reversed) s = -s;
    const CCPoint centre(0, 0);
    for (CCSprite* pin : pins) pin->setPosition(rotatePointAround(pin->getPosition(), centre, s * dt));
    for (CCSprite* line : pinLines) line->setRotation(line->getRotation() - s * dt);
}

void HelloWorld_AA::toggleSlow(float)
{
    slowed = !slowed;
}

void HelloWorld_AA::toggleReverse(float)
{
    reversed = !reversed;
}

bool HelloWorld_AA::ccTouchBegan(CCTouch*, CCEvent*)
{
    if (gameOverShown) return false;
    if (hintLayer) {
        hintLayer->removeFromParent();
        hintLayer = nullptr;
    }
    shootPin();
    playGameEffect("tap_1.mp3");
    return true;
}

void HelloWorld_AA::shootPin()
{
    if (queue.empty()) return;
    CCNode* front = queue.front();
    queue.erase(queue.begin());
    inFlight += 1;
    // A pin shot right after the previous one may still be moving up the
    // queue; that move would carry it off the ring after it arrives.
    front->stopAllActions();
    front->runAction(CCSequence::create(CCMoveTo::create(0.05f, CCPoint(0, -kPinDistance)),
                                        CCCallFuncN::create(this, callfuncN_selector(HelloWorld_AA::onPinArrived)),
                                        nullptr));
    for (CCNode* waiting : queue) {
        waiting->runAction(CCMoveTo::create(0.1f, CCPoint(0, waiting->getPosition().y + 80)));
    }
}

void HelloWorld_AA::onPinArrived(CCNode* node)
{
    if (inFlight > 0) inFlight -= 1;
    // Once the level is decided, later arrivals change nothing.
    if (gameOverShown) return;
    CCSprite* pin = dynamic_cast<CCSprite*>(node);
    if (!pin) return;
    pins.push_back(pin);
    CCSprite* line = CCSprite::create("aaline.png");
    if (!line) line = CCSprite::create();
    line->setPosition(CCPoint(0, 0));
    line->setAnchorPoint(CCPoint(0.5f, 0));
    line->setRotation(180);
    circleNode->addChild(line);
    pinLines.push_back(line);

    const CCPoint at = pin->getPosition();
    const float limit = 4 * pinRadius * pinRadius;
    for (CCSprite* other : pins) {
        if (other == pin) continue;
        if ((other->getPosition() - at).getLengthSq() < limit) {
            cleared = false;
            endLevel();
            return;
        }
    }
    // A pin still in flight may yet land on this one: wait for it.
    if (queue.empty() && inFlight == 0) {
        cleared = true;
        endLevel();
    }
}

void HelloWorld_AA::endLevel()
{
    gameOverShown = true;
    unscheduleAllSelectors();
    playGameEffect("die1.mp3");
    scheduleOnce(schedule_selector(HelloWorld_AA::showGameOver), 0.5f);
}

void HelloWorld_AA::showGameOver(float)
{
    showRunResult(!cleared, static_cast<float>(level));
}

void HelloWorld_AA::showIntroHint()
{
    if (!takeHintTurn(hintCounterKey(HintCounter::Pins), kHintLimit)) return;
    // Above the reach of the turning pins, in the band under the top edge,
    // clear of the wheel, its lines and its number; shrunk to the band's
    // height when it is lower than the line.
    const float reachTop = circleNode->getPositionY() + kPinDistance + pinRadius;
    const float top = visibleOrigin.y + visibleSize.height;
    hintLayer = addHintBackdrop(this);
    CCLabelTTF* line = addHintLine(hintLayer, "aahint1", CCPoint(screenCenter.x, (reachTop + top) / 2),
                                   visibleSize.width, ccc3(255, 0, 0), 50);
    const float room = top - reachTop - 2 * kHintMargin;
    if (line && room > 0 && line->getContentSize().height * line->getScale() > room) {
        line->setScale(room / line->getContentSize().height);
    }
}
