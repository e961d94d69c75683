/*
 * Runs a timing game in which update turns a coloured pointer and a tap is judged by where the
 * pointer stands at that moment. sectorHolds is the single test behind both ways to lose, a tap
 * outside the pointer's sector and an untapped exit from it. The pointer's tag stores its colour,
 * so the rules read the tag and not the picture. init sets nothing turning; onEnter does so when
 * no hint is up, otherwise the first tap does. die raises the dead flag, which silences update and
 * taps.
 */
#include "app/games/colourdial/HelloWorld3.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/bridge/AppBridge.h"
#include "app/launch/AppDelegate.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/play/GameScene.h"
#include "app/base/GameSound.h"
#include "app/base/GameTuning.h"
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

const float kFourSectorStartSpeed = 240.0f;  // degrees per second
const float kEightSectorSpeed = 150.0f;
const float kGameOverDelay = 0.3f;
const int kHintLimit = 2;

// The jump rule every jumping game applies at init; this game computes it
// and uses neither result.
JumpPhysics jump(200.0f, 0.5f);

}  // namespace

CCScene* HelloWorld3::scene(int gameId)
{
    return makeGameScene<HelloWorld3>(gameId);
}

bool HelloWorld3::sectorHolds(int sectorCount, int colour, float rotation)
{
    if (colour < 1 || colour > sectorCount || !std::isfinite(rotation)) return false;
    // The whole degree, taken modulo 360 into 0 to 359. fmod first keeps the
    // conversion to int in range whatever the rotation.
    int a = static_cast<int>(std::fmod(rotation, 360.0f)) % 360;
    // Turning anticlockwise brings negative remainders: -30.5 truncates to -30 and becomes 330,
    // which is colour 1 on the four-sector dial.
    if (a < 0) a += 360;
    // The four sectors are centred on up, right, down and left, so colour 1 straddles zero and
    // needs two ranges joined by or. The ranges are half open, which gives each degree exactly one
    // colour.
    if (sectorCount == 4) {
        switch (colour) {
        case 1: return a < 45 || a >= 315;
        case 2: return a >= 45 && a < 135;
        case 3: return a >= 135 && a < 225;
        case 4: return a >= 225 && a < 315;
        default: return false;
        }
    }
    // Here the first sector starts at up, so colour 3 spans 90 to 135 with both ends included. The
    // degree stops at 359, which leaves degree 0 to colour 1 alone.
    return 45 * (colour - 1) <= a && a <= 45 * colour;
}

int HelloWorld3::imageIndexForColor(int mode, int colour)
{
    if (mode == 1) {
        switch (colour) {
        case 1: return 1;
        case 2: return 3;
        case 3: return 4;
        default: return 6;
        }
    }
    return colour;
}

float HelloWorld3::speedAfterPoint(int score, float speed)
{
    // At 10 points the first test fails because the speed is already 270, so the second one adds
    // the 30. At 15 neither applies, and at 330 both limits stop further gains.
    if (score % 5 == 0 && speed < 260) return speed + 30;
    if (score % 10 == 0 && speed < 320) return speed + 30;
    return speed;
}

bool HelloWorld3::init(int id)
{
    if (!initGame(id)) return false;
    jump.init();
    mode = id == 12 ? 1 : (id == 13 ? 2 : 0);
    sectorCount = mode == 1 ? 4 : 8;

    extension::CCScale9Sprite* background = extension::CCScale9Sprite::create("white.png");
    if (background) {
        background->setPosition(screenCenter);
        background->setPreferredSize(CCSize(1000, 2000));
        addChild(background, 0);
    }

    turnSpeed = mode == 1 ? kFourSectorStartSpeed : kEightSectorSpeed;
    turnDirection = kClockwise;

    dialNode = CCNode::create();
    CCSprite* sectors = CCSprite::create(mode == 1 ? "circlebg.png" : "circlebg2.png");
    if (sectors) {
        sectors->setPosition(CCPoint(0, 0));
        dialNode->addChild(sectors);
    }
    // The pointer starts pointing up, inside colour 1's sector: a colour of
    // 2 or more keeps it out of its own sector until it has turned there.
    int colour = mode == 1 ? static_cast<int>(randomFloat(2.01f, 4.99f)) : static_cast<int>(randomFloat(2.01f, 7.99f));
    char file[32];
    snprintf(file, sizeof file, "b_%d.png", imageIndexForColor(mode, colour));
    pointer = CCSprite::create(file);
    if (!pointer) pointer = CCSprite::create();
    // Anchored at the middle of its lower edge, the image swings about the dial's centre instead
    // of its own middle.
    pointer->setAnchorPoint(CCPoint(0.5f, 0));
    pointer->setPosition(CCPoint(0, 0));
    pointer->setTag(colour);
    dialNode->addChild(pointer);
    dialNode->setPosition(screenCenter);
    addChild(dialNode);

    scoreLabel = makeDigitScoreLabel();
    if (scoreLabel) {
        scoreLabel->setPosition(CCPoint(screenCenter.x - 10, visibleOrigin.y + visibleSize.height - 80));
        addChild(scoreLabel);
    }

    started = false;
    dead = false;
    score = 0;
    hintLayer = nullptr;
    // Must run after hintLayer is cleared and before onEnter, which takes a null hintLayer as
    // leave to start at once.
    showIntroHint();
    showBannerAd();
    return true;
}

void HelloWorld3::showIntroHint()
{
    HintCounter counter = HintCounter::Dial3;
    if (mode == 1) {
        counter = HintCounter::Dial1;
    } else if (mode == 2) {
        counter = HintCounter::Dial2;
    }
    if (!takeHintTurn(hintCounterKey(counter), kHintLimit)) return;
    // Below the dial: red text over the dimmed red sector would not read.
    // Wrapped to the screen: the hint is one long sentence at this size.
    hintLayer = addHintLayer(this, "dialhint", CCPoint(screenCenter.x, screenCenter.y - 360), visibleSize.width, 35,
                             visibleSize.width - 40);
}

void HelloWorld3::onEnter()
{
    GameLayer::onEnter();
    if (!hintLayer) {
        started = true;
        scheduleUpdate();
    }
}

int HelloWorld3::pointerColour() const
{
    return pointer->getTag();
}

bool HelloWorld3::isInOwnSector() const
{
    return sectorHolds(sectorCount, pointerColour(), pointer->getRotation());
}

void HelloWorld3::update(float dt)
{
    if (dead) return;
    // The state before the turn is needed because being outside is normal while the pointer
    // travels to its sector; leaving is what loses. At 240 degrees per second a frame of 1/60
    // second turns it 4 degrees, so colour 2 at 133 moves to 137 and ends the run.
    bool wasInside = isInOwnSector();
    float turn = turnSpeed * dt;
    pointer->setRotation(pointer->getRotation() + (turnDirection == kClockwise ? turn : -turn));
    if (wasInside && !isInOwnSector()) die();
}

bool HelloWorld3::ccTouchBegan(CCTouch*, CCEvent*)
{
    if (dead) return false;
    if (!started) {
        // The tap that takes the hint away only sets the pointer turning.
        if (hintLayer) {
            removeChild(hintLayer, true);
            hintLayer = nullptr;
        }
        scheduleUpdate();
        started = true;
        return true;
    }
    if (isInOwnSector()) {
        addPoint();
    } else {
        die();
    }
    playGameEffect("tap_1.mp3");
    return true;
}

void HelloWorld3::paintPointer(int colour)
{
    int image = imageIndexForColor(mode, colour);
    CCTexture2D* texture = image >= 1 && image <= 8 ? bTextures[image - 1] : nullptr;
    if (texture) pointer->setTexture(texture);
    pointer->setTag(colour);
}

void HelloWorld3::addPoint()
{
    playGameEffect("point.mp3");
    score += 1;
    showNumber(scoreLabel, score);

    int old = pointerColour();
    int next = 0;
    if (mode == 2 && gameRandomFraction() < 0.5) {
        // The neighbour the pointer meets first once it has turned round.
        next = old + (turnDirection == kClockwise ? 7 : 1);
    } else {
        next = old + static_cast<int>(randomFloat(1.01f, static_cast<float>(sectorCount)));
    }
    // Subtracting 1 before the remainder and adding it back keeps colours in 1 to sectorCount.
    // With eight sectors, colour 3 turning clockwise gives 3 + 7 = 10, which wraps to 2, the
    // sector just behind it.
    paintPointer((next - 1) % sectorCount + 1);

    // Reversed after the colour is chosen, since the neighbour is worked out from the direction
    // before the tap.
    turnDirection = 1 - turnDirection;
    if (mode == 1) turnSpeed = speedAfterPoint(score, turnSpeed);
}

void HelloWorld3::die()
{
    // Both callers return early once this is set, so a run schedules its result once.
    dead = true;
    playGameEffect("die1.mp3");
    scheduleOnce(schedule_selector(HelloWorld3::showGameOver), kGameOverDelay);
}

void HelloWorld3::showGameOver(float)
{
    showRunResult(false, static_cast<float>(score));
}
