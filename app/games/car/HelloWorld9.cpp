/*
 * Runs the lane game for one, two or three cars: each car has two lanes, and a tap on its part of
 * the road switches it to the other. init picks a row of kCarModes by car count and lays out road,
 * cars and score from it. update then spawns items, tests them against the cars and moves them
 * down. Touching a bomb or letting a packet slip past ends the run through stopGame, which shows
 * the result a second later. A car's tag holds its lane and an item's tag its kind, so both must
 * be kept in step with what is shown.
 */
#include "app/games/car/HelloWorld9.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/play/GameScene.h"
#include "app/base/GameSound.h"
#include "app/base/RemoteSwitches.h"
#include "basalt/actions/CCBlink.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/base/CCSet.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;

// Shared by all runs and kept between them. Modes one and two set it in init; the three-car mode
// leaves it alone, so it plays with 400 at first or after a one-car run, and with 300 after a
// two-car run.
float spawnDistance = 400;

namespace {

const char* const kBackgrounds[4] = {"IMG_9.png", "IMG_5.PNG", "IMG_6.PNG", "blue2.png"};
const float kCarY = 300;
const int kHintLimit = 5;

// A fraction of the games' random draw: below 0.5 for half the draws.
bool coinFlip()
{
    return gameRandomFraction() < 0.5;
}

// Every skin draws the one car image there is.
const char* carImageForSkin(int)
{
    return "wan.png";
}

// One mode per car count (ids 1, 2 and 3): where the cars' lane pairs sit
// and the road lines between them, measured from the screen centre, and
// how fast the road runs.
struct CarMode
{
    float laneSpacing;     // between the two lanes of a car
    float pairOffsets[3];  // each car's pair centre, from the centre line
    int lineCount;         // road lines, across the screen from the left
    float lineOffsets[5];  // from the centre line
    bool lineWide[5];      // the wide lines part two cars' roads
    float fallSpeed;       // pixels per second at the start
    float spawnDistance;   // between item rows; negative: as the last run left it
    float carScale;        // the cars drawn smaller when three share the screen
    HintCounter hint;      // the hint counter of the mode
};

// Lanes lie half a laneSpacing to either side of a pair's centre. For two cars that is 75 around
// -150 and 150, so lanes at -225, -75, 75 and 225 with the wide line at 0 between the cars. For
// three cars the lanes are 90 apart from -225 to 225, and the wide lines stand at -90 and 90.
const CarMode kCarModes[3] = {
    {200, {0}, 3, {-200, 0, 200}, {false, false, false}, 500, 400, 1.0f, HintCounter::TwoCars1},
    {150, {-150, 150}, 3, {-150, 0, 150}, {false, true, false}, 600, 300, 1.0f, HintCounter::TwoCars2},
    {90,
     {-180, 0, 180},
     5,
     {-180, -90, 0, 90, 180},
     {false, true, false, true, false},
     300,
     -1,
     0.75f,
     HintCounter::TwoCars3},
};

const CarMode& carMode(int carCount)
{
    // carCount must be 1 to 3, which init ensures before the first call.
    return kCarModes[carCount - 1];
}

CCSprite* addLine(CCLayer* layer, float x, float y, bool wide)
{
    CCSprite* line = CCSprite::create("line.png");
    if (!line) return nullptr;
    line->setPosition(CCPoint(x, y));
    if (wide) line->setScaleX(3);
    layer->addChild(line);
    return line;
}

}  // namespace

CCScene* HelloWorld9::scene(int gameId)
{
    return makeGameScene<HelloWorld9>(gameId);
}

HelloWorld9::HelloWorld9()
    : GameLayer(Touches::Standard)
{
}

HelloWorld9::~HelloWorld9() {}

bool HelloWorld9::init(int id)
{
    if (!initGame(id)) return false;
    // Every id other than 1 and 2 gives three cars, so the table index is always valid.
    carCount = id == 1 ? 1 : id == 2 ? 2 : 3;

    const float cx = screenCenter.x;
    const float cy = screenCenter.y;

    int backgroundIndex = static_cast<int>(randomFloat(0.01f, 3.99f));
    extension::CCScale9Sprite* background = extension::CCScale9Sprite::create(kBackgrounds[backgroundIndex]);
    if (background) {
        background->setPreferredSize(CCSize(1000, 2000));
        background->setPosition(screenCenter);
        addChild(background, 0);
    }

    const CarMode& m = carMode(carCount);
    laneSpacing = m.laneSpacing;
    // Must come before the cars and the hint are made, as both take their x from pairCenterX.
    for (int i = 0; i < carCount; ++i) pairCenterX[i] = cx + m.pairOffsets[i];
    for (int i = 0; i < m.lineCount; ++i) addLine(this, cx + m.lineOffsets[i], cy, m.lineWide[i]);

    for (int i = 0; i < carCount; ++i) {
        // An open rate gate widens the draw from skins 1 and 2 to skins 1 to 6. carImageForSkin
        // ignores the number, so the car looks the same either way.
        int skin = rateGateOpen() ? static_cast<int>(randomFloat(1.01f, 6.99f))
                                  : static_cast<int>(randomFloat(1.01f, 2.99f));
        float side = randomFloat(0, 1) < 0.5f ? 1.0f : -1.0f;
        CCSprite* car = CCSprite::create(carImageForSkin(skin));
        if (!car) car = CCSprite::create();
        // Side 1 puts the car in the left lane with tag 0, side -1 in the right lane with tag 1.
        // Position and tag must agree here, because switchLane goes by the tag alone to find the
        // lane to move to.
        car->setPosition(CCPoint(pairCenterX[i] - laneSpacing / 2 * side, kCarY));
        car->setTag(side > 0 ? 0 : 1);
        addChild(car, 10);
        cars[i] = car;
    }
    // Shrinks the hit boxes as well, since itemRect works from the node's scale.
    if (m.carScale != 1.0f) {
        for (int i = 0; i < carCount; ++i) cars[i]->setScale(m.carScale);
    }

    scoreLabel = makeStageScoreLabel();
    if (scoreLabel) {
        scoreLabel->setPosition(CCPoint(cx, visibleOrigin.y + visibleSize.height - 100));
        addChild(scoreLabel, 50);
    }

    explosion = addStoppedBurst(this, "particle-car-red-explode.plist", 2, ccc4f(1, 0, 0, 1));
    if (explosion) explosion->setScale(0.5f);

    stopped = false;
    score = 0;
    distanceSinceSpawn = 0;
    fallSpeed = m.fallSpeed;
    if (m.spawnDistance >= 0) spawnDistance = m.spawnDistance;

    showIntroHint();
    // While the hint is up, update is not scheduled and nothing falls; the first touch hides the
    // hint and schedules it. Scheduling here regardless would let the game run behind the hint.
    if (!hintLayer) scheduleUpdate();
    showBannerAd();
    return true;
}

void HelloWorld9::showIntroHint()
{
    if (!takeHintTurn(hintCounterKey(carMode(carCount).hint), kHintLimit)) return;
    // Not addHintLayer's one red line: two green lines, a red one, a hand per car.
    hintLayer = addHintBackdrop(this);
    if (!hintLayer) return;
    const float cx = screenCenter.x;
    const float bottom = visibleOrigin.y;
    struct Line
    {
        const char* key;
        float y;
        ccColor3B colour;
    };
    const Line lines[3] = {
        {"carshint1", 700, ccc3(0, 255, 0)}, {"carshint2", 600, ccc3(0, 255, 0)}, {"carshint3", 400, ccc3(255, 0, 0)}};
    for (const Line& line : lines) {
        // The warning about bombs is left out for the store's review.
        if (line.colour.r == 255 && RemoteSwitches.forReview) continue;
        addHintLine(hintLayer, line.key, CCPoint(cx, bottom + line.y), visibleSize.width, line.colour);
    }

    const float handY = bottom + 145;
    for (int i = 0; i < carCount; ++i) {
        // A single car gets the right hand. With several, the leftmost car gets the left hand and
        // the others the right.
        const char* image = (carCount == 1 || i > 0) ? "tutorial_hand_right.png" : "tutorial_hand_left.png";
        CCSprite* hand = CCSprite::create(image);
        if (!hand) continue;
        hand->setPosition(CCPoint(pairCenterX[i], handY));
        hintLayer->addChild(hand);
    }
}

float HelloWorld9::laneX(int car, int lane) const
{
    return lane == 0 ? pairCenterX[car] - laneSpacing / 2 : pairCenterX[car] + laneSpacing / 2;
}

// Adds one item per car, placed spawnDistance above that car's last one and at least 100 above the
// visible top, so it never pops up in view. With a distance of 400 and the last item fallen to
// 1100, the next goes to 1500. A car's first item gets a random height, which staggers the cars
// against each other.
void HelloWorld9::spawnItems()
{
    const float top = visibleOrigin.y + visibleSize.height;
    for (int i = 0; i < carCount; ++i) {
        std::vector<CCSprite*>& items = fallingItems[i];
        float y = items.empty() ? randomFloat(1000, 1600) : items.back()->getPositionY() + spawnDistance;
        if (y < top + 100) y = top + 100;
        bool packet = coinFlip();
        bool left = coinFlip();
        CCSprite* item = CCSprite::create(packet ? "vorkesh108.png" : "bomb108.png");
        if (!item) continue;
        item->setTag(packet ? kPacket : kBomb);
        item->setPosition(CCPoint(laneX(i, left ? 0 : 1), y));
        item->setScale(itemScale());
        addChild(item);
        items.push_back(item);
    }
}

// The box is drawn in by 10 on each side so that grazing edges do not count: a node of 100 by 100
// gets a box of 80 by 80. The 10 is not scaled, so at scale 0.75 the same node gets 55 by 55.
CCRect HelloWorld9::itemRect(CCNode* node)
{
    const CCSize& size = node->getContentSize();
    float s = node->getScale();
    float w = size.width * s;
    float h = size.height * s;
    const CCPoint& p = node->getPosition();
    return CCRect(p.x - w / 2 + 10, p.y - h / 2 + 10, w - 20, h - 20);
}

void HelloWorld9::update(float dt)
{
    if (stopped) return;

    distanceSinceSpawn += fallSpeed * dt;
    // Counts road travelled, not time, so rows keep their distance when the speed rises.
    if (distanceSinceSpawn > spawnDistance) {
        distanceSinceSpawn = 0;
        spawnItems();
    }

    for (int i = 0; i < carCount; ++i) {
        CCSprite* car = cars[i];
        CCRect carBox = itemRect(car);
        float carBottom = car->getPositionY() - car->getContentSize().height * car->getScale() / 2;
        // Items are tested only against the car of their own pair; a car cannot touch another
        // car's items.
        for (CCSprite* item : fallingItems[i]) {
            CCRect box = itemRect(item);
            if (item->getTag() == kBomb && box.intersectsRect(carBox)) {
                item->setVisible(false);
                if (explosion) {
                    explosion->setPosition(item->getPosition());
                    explosion->resetSystem();
                }
                playGameEffect("die1.mp3");
                stopGame();
                // Leaves before the items move, so the scene freezes as it was at the hit.
                return;
            }
            if (item->isVisible() && item->getTag() == kPacket && box.intersectsRect(carBox)) {
                // Hiding and retagging keep the packet from scoring twice and from counting as
                // missed later. It stays in the list and falls on unseen, so spawnItems can still
                // measure the next item's height from it.
                item->setVisible(false);
                score += 1;
                item->setTag(kCaughtPacket);
                showNumber(scoreLabel, score);
                // Only the one-car game speeds up: at scores 6, 8, 10 and so on by 100 each, from
                // 500 up to 1400 at score 22.
                if (carCount == 1 && score > 5 && score % 2 == 0 && fallSpeed < 1400) fallSpeed += 100;
            }
            float itemHalf = item->getContentSize().height * item->getScale() / 2;
            // True once the packet's top edge is more than 10 below the car's lower edge. Until
            // then the player can still switch lanes and catch it.
            if (item->isVisible() && item->getTag() == kPacket && item->getPositionY() < carBottom - itemHalf - 10) {
                playGameEffect("die2.mp3");
                stopGame();
                // Blinks the missed packet ten times over three seconds to show what ended the
                // run. stopGame stops the cars' actions, not this one.
                item->runAction(CCBlink::create(3, 10));
                return;
            }
        }
    }

    // Items go only when well below the visible edge, hidden ones included. Lists stay ordered
    // from lowest to highest, which spawnItems needs when it takes the last entry as the topmost.
    const float removeBelow = visibleOrigin.y - 200;
    const float fall = fallSpeed * dt;
    for (int i = 0; i < carCount; ++i) {
        std::vector<CCSprite*>& items = fallingItems[i];
        for (size_t k = 0; k < items.size();) {
            CCSprite* item = items[k];
            item->setPositionY(item->getPositionY() - fall);
            if (item->getPositionY() < removeBelow) {
                items.erase(items.begin() + static_cast<long>(k));
                item->removeFromParentAndCleanup(true);
            } else {
                ++k;
            }
        }
    }
}

// Splits the screen along the wide lines. With three cars a touch at 90 left or right of the
// centre, or between, belongs to the middle car; with two, the exact centre belongs to the right
// one.
int HelloWorld9::carForTouchX(float x) const
{
    const float cx = screenCenter.x;
    if (carCount == 1) return 0;
    if (carCount == 2) return x < cx ? 0 : 1;
    if (x < cx - 90) return 0;
    return x > cx + 90 ? 2 : 1;
}

void HelloWorld9::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    if (stopped || !touches) return;
    // Tests visibility as well as the pointer, because the hint is hidden and not removed;
    // otherwise each later touch would schedule update again. The touch that closes the hint also
    // switches a lane.
    if (hintLayer && hintLayer->isVisible()) {
        hintLayer->setVisible(false);
        scheduleUpdate();
    }
    playGameEffect("tap_1.mp3");
    CCDirector* director = CCDirector::sharedDirector();
    // Each finger switches its own car, so two cars can change lanes in one event. Two new fingers
    // on the same car switch it twice, which leaves its target lane as it was.
    for (CCSetIterator it = touches->begin(); it != touches->end(); ++it) {
        CCTouch* touch = static_cast<CCTouch*>(*it);
        CCPoint at = director->convertToGL(touch->getLocationInView());
        switchLane(carForTouchX(at.x));
    }
}

void HelloWorld9::switchLane(int i)
{
    if (i < 0 || i >= carCount || !cars[i]) return;
    CCSprite* car = cars[i];
    // Ends a slide still under way, so that two moves never pull at the same car. A second tap in
    // mid-slide sends it back from where it is.
    car->stopAllActions();
    int lane = car->getTag();
    // The tag changes at once while the sprite still slides, so it names the lane aimed for. Hits
    // are judged by the sprite's real position.
    car->setTag(1 - lane);
    CCPoint target(lane == 0 ? pairCenterX[i] + laneSpacing / 2 : pairCenterX[i] - laneSpacing / 2,
                   car->getPositionY());
    // Above 1000 a second the slide becomes almost instant: at 1100 the road would run 220 during
    // a slide of 0.2 seconds. Only the one-car game gets that fast.
    car->runAction(CCMoveTo::create(fallSpeed > 1000 ? 0.01f : 0.2f, target));
}

// With stopped set, update returns early and touches are ignored, so the result is scheduled once
// per run. Cars caught in mid-slide stay between the lanes.
void HelloWorld9::stopGame()
{
    stopped = true;
    for (int i = 0; i < carCount; ++i) {
        if (cars[i]) cars[i]->stopAllActions();
    }
    scheduleOnce(schedule_selector(HelloWorld9::showGameOver), 1.0f);
}

void HelloWorld9::showGameOver(float)
{
    gameOverLayer = showRunResult(false, static_cast<float>(score));
}
