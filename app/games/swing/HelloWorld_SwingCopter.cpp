/*
 * Builds and runs one round of a side-sliding flyer game. init lays out a still scene and
 * schedules nothing, so apart from running actions nothing moves until the first accepted tap
 * calls startGame. From then on update tests for hits, moves the flyer, scrolls the pairs and
 * scores them, while spawnNextPair adds pairs above on a timer. Everything shares the platforms
 * list, which points at sprites owned by the layer. A hit goes through die, fall and showGameOver
 * in that order, and the dead flag stops update and taps meanwhile.
 */
#include "app/games/swing/HelloWorld_SwingCopter.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/bridge/AppBridge.h"
#include "app/launch/AppDelegate.h"
#include "app/base/AppUtils.h"
#include "app/base/GameData.h"
#include "app/base/GameRandom.h"
#include "app/base/GameSound.h"
#include "basalt/actions/CCActionInstant.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCAnimate.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/actions/CCRotateTo.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCAnimationCache.h"
#include "basalt/touch/CCTouchDispatcher.h"

using namespace basalt;

namespace {

// The hammer's head in its own frame, relative to the pivot it hangs from:
// 53 wide, from 76 to 121 below the pivot.
const CCPoint kHeadCorners[4] = {CCPoint(-26, -76), CCPoint(27, -76), CCPoint(27, -121), CCPoint(-26, -121)};

const float kHammerSwing = 30;          // degrees either way
const float kHammerQuarterTime = 0.4f;  // seconds from rest to one side
const float kHammerOffset = 25;         // from the platform's inner end
const float kPlayerHeight = 210;        // above the visible bottom
// Seconds the frozen scene is held between die and fall.
const float kDeathPause = 0.3f;
const int kHintLimit = 2;
const int kStartPairs = 5;
const float kBackgroundScale = 2;
const float kWheelsDrop = -10;
const float kPilotScale = 0.2f;
// The tree and the land along the bottom, the ready signs over them.
const float kTreeY = 147;
const float kLandY = 111;
// The two sign heights are used as they stand, while kTreeY and kLandY are added to the visible
// bottom.
const float kReadyTipY = 180;
const float kReadyTitleY = 600;
const float kReadyScale = 0.7f;
const float kScoreDrop = 100;

// Drawing order, back to front.
const int kTreeZ = 1;
const int kLandZ = 2;
const int kReadyZ = 2;
const int kPlayerZ = 20;
const int kScoreZ = 100;

// Sets the sprite up on the atlas rectangle of the name. A missing atlas or
// name leaves an empty sprite (nothing drawn, no size) and logs once.
bool initFromAtlas(CCSprite* sprite, const char* name)
{
    // A null name is looked up as an empty string, so the lookup itself never receives a null
    // pointer.
    auto found = resInfos.find(name ? name : "");
    if (!atlasTexture || found == resInfos.end()) {
        CCLog("atlas sprite \"%s\" refused: %s", name ? name : "(null)",
              atlasTexture ? "no such rectangle in atlas.txt" : "atlas.png is not loaded");
        return sprite->init();
    }
    const ResInfo* r = found->second;
    return sprite->initWithTexture(atlasTexture, CCRect(r->x, r->y, r->width, r->height));
}

// Where the hammer's head reaches along an axis: the smallest and largest
// projection of the points.
void project(const CCPoint* points, int count, const CCPoint& axis, float& low, float& high)
{
    // Starting from the first point instead of zero keeps a range such as 305 to 335 from
    // stretching down to 0. It also means count must be at least 1.
    low = high = points[0].dot(axis);
    for (int i = 1; i < count; ++i) {
        float d = points[i].dot(axis);
        low = std::min(low, d);
        high = std::max(high, d);
    }
}

}  // namespace

// The result of the setup is not checked here: a failed lookup still gives the caller a sprite, so
// it can be placed without a null test. It is autoreleased, so it must be added to a parent or
// retained to outlive the current frame.
CCSprite* createAtlasSprite(const char* name)
{
    CCSprite* sprite = new CCSprite();
    initFromAtlas(sprite, name);
    sprite->autorelease();
    return sprite;
}

// Repeats the steps of createAtlasSprite because that one allocates a plain CCSprite, and update
// needs the real type to reach the scored flag.
CraneSprite* CraneSprite::create()
{
    CraneSprite* crane = new CraneSprite();
    initFromAtlas(crane, "crane");
    crane->autorelease();
    return crane;
}

CCScene* HelloWorld_SwingCopter::scene(int gameId)
{
    return makeGameScene<HelloWorld_SwingCopter>(gameId);
}

HelloWorld_SwingCopter::HelloWorld_SwingCopter() {}

HelloWorld_SwingCopter::~HelloWorld_SwingCopter() {}

bool HelloWorld_SwingCopter::init(int id)
{
    if (!initGame(id)) return false;
    CCDirector::sharedDirector()->startAnimation();
    dead = false;
    addBackground();
    addCloud("cloud1.png");
    addCloud("cloud2.png");
    addCloud("cloud3.png");
    addPlayer();
    // Heights 700, 1050, 1400, 1750 and 2100. The first timed pair comes 1.4 seconds after the
    // start, when the fifth has dropped 350 to 1750, so a new one at 2100 keeps the same spacing.
    for (int i = 0; i < kStartPairs; ++i) spawnPlatformPair(kPairSpacing * i + kFirstPairY);
    addGround();
    // Every run starts from nothing: a hidden head start would inflate the
    // result and the running total.
    score = 0;
    addReadySigns();
    movingRight = false;
    hintLayer = nullptr;
    // Must follow the reset of score, because it draws the current value at once.
    addScoreNode();
    showIntroHint();
    showBannerAd();
    return true;
}

void HelloWorld_SwingCopter::addBackground()
{
    char name[32];
    // The cast drops the fraction, so a draw from 0 to 2.9 picks bg_0, bg_1 or bg_2.
    snprintf(name, sizeof name, "bg_%d", static_cast<int>(randomFloat(0, 2.9f)));
    CCSprite* background = createAtlasSprite(name);
    background->setPosition(screenCenter);
    background->setScale(kBackgroundScale);
    // Clouds and platforms also use layer 0, so the background has to be added before them to stay
    // behind.
    addChild(background, 0);
}

void HelloWorld_SwingCopter::addPlayer()
{
    // The pilot sits on the spinning wheels.
    player = CCSprite::create();
    CCSprite* wheels = CCSprite::create();
    CCAnimation* spin = CCAnimationCache::sharedAnimationCache()->animationByName("wheelAnimation");
    // Without the cached animation the wheels stay an empty sprite and the game goes on.
    if (spin) wheels->runAction(CCRepeatForever::create(CCAnimate::create(spin)));
    wheels->setAnchorPoint(CCPoint(0.5f, 0));
    wheels->setPosition(CCPoint(0, kWheelsDrop));
    player->addChild(wheels);
    CCSprite* pilot = CCSprite::create("santa1.png");
    // A missing picture only leaves the pilot out. Hits are judged by flyerBox around the position
    // of player, not by the size of its pictures.
    if (pilot) {
        pilot->setAnchorPoint(CCPoint(0.5f, 0));
        pilot->setPosition(CCPoint(0, 0));
        pilot->setTag(0);
        pilot->setScale(kPilotScale);
        player->addChild(pilot);
    }
    player->setPosition(CCPoint(screenCenter.x, visibleOrigin.y + kPlayerHeight));
    addChild(player, kPlayerZ);
}

void HelloWorld_SwingCopter::addGround()
{
    tree = createAtlasSprite("tree");
    tree->setPosition(CCPoint(screenCenter.x, visibleOrigin.y + kTreeY));
    addChild(tree, kTreeZ);
    land = createAtlasSprite("land");
    land->setPosition(CCPoint(screenCenter.x, visibleOrigin.y + kLandY));
    addChild(land, kLandZ);
}

void HelloWorld_SwingCopter::addReadySigns()
{
    readyTip = CCSprite::create("ready_tip.png");
    if (readyTip) {
        readyTip->setPosition(CCPoint(screenCenter.x, kReadyTipY));
        readyTip->setScale(kReadyScale);
        addChild(readyTip, kReadyZ);
    }
    readyTitle = CCSprite::create("ready_tile-hd.png");
    if (readyTitle) {
        readyTitle->setPosition(CCPoint(screenCenter.x, kReadyTitleY));
        readyTitle->setScale(kReadyScale);
        addChild(readyTitle, kReadyZ);
    }
}

void HelloWorld_SwingCopter::addScoreNode()
{
    scoreNode = CCNode::create();
    scoreNode->setPosition(CCPoint(screenCenter.x, visibleTop() - kScoreDrop));
    addChild(scoreNode, kScoreZ);
    updateScoreDisplay();
}

void HelloWorld_SwingCopter::addCloud(const char* file)
{
    CCSprite* cloud = CCSprite::create(file);
    if (!cloud) return;
    // The duration is distance over speed, which keeps the speed even: from x = 200 to -300 at 50
    // units per second takes 10 seconds.
    float x = randomFloat(200, 500);
    float y = randomFloat(300, 768);
    cloud->setPosition(CCPoint(x, y));
    addChild(cloud, 0);
    float speed = randomFloat(20, 50);
    cloud->runAction(CCSequence::createWithTwoActions(
        CCMoveTo::create((x + 300) / speed, CCPoint(-300, y)),
        CCCallFuncN::create(this, callfuncN_selector(HelloWorld_SwingCopter::recycleCloud))));
}

// Runs whenever a cloud ends its drift, and queues itself again at the end of the next one, so the
// same sprite loops with a new height and speed each time. The way from 500 to -200 is the 700
// divided by the speed.
void HelloWorld_SwingCopter::recycleCloud(CCNode* cloud)
{
    float y = randomFloat(300, 900);
    cloud->setPosition(CCPoint(500, y));
    float speed = randomFloat(20, 50);
    cloud->runAction(CCSequence::createWithTwoActions(
        CCMoveTo::create(700 / speed, CCPoint(-200, y)),
        CCCallFuncN::create(this, callfuncN_selector(HelloWorld_SwingCopter::recycleCloud))));
}

void HelloWorld_SwingCopter::spawnPlatformPair(float y)
{
    float gap = kGapWidth;
    float centre = randomFloat(100, 350);
    // An empty list marks the opening pair. It gets the wider gap in the middle of the screen,
    // where the flyer starts.
    if (platforms.empty()) {
        centre = visibleOrigin.x + visibleSize.width / 2;
        gap = kFirstGapWidth;
    }

    CCSprite* leftPlatform = CraneSprite::create();
    // Anchored at its inner end, so its position is the edge of the gap; platformBox relies on
    // this. With a centre of 200 and a gap of 160, the left platform ends at 120 and the right one
    // starts at 280, with the hammers at 95 and 305.
    leftPlatform->setAnchorPoint(CCPoint(1, 0.5f));
    leftPlatform->setPosition(CCPoint(centre - gap / 2, y));
    leftPlatform->setTag(kLeftPlatform);

    CCSprite* leftHammer = createAtlasSprite("hammer");
    // Anchored at the top middle, so it hangs from its position and turns about it. hammerHits
    // takes that position as the pivot.
    leftHammer->setAnchorPoint(CCPoint(0.5f, 1));
    leftHammer->setPosition(CCPoint(centre - gap / 2 - kHammerOffset, y));
    leftHammer->setTag(kLeftHammer);

    CCSprite* rightPlatform = CraneSprite::create();
    rightPlatform->setAnchorPoint(CCPoint(0, 0.5f));
    rightPlatform->setPosition(CCPoint(centre + gap / 2, y));
    rightPlatform->setTag(kRightPlatform);

    CCSprite* rightHammer = createAtlasSprite("hammer");
    rightHammer->setAnchorPoint(CCPoint(0.5f, 1));
    rightHammer->setPosition(CCPoint(centre + gap / 2 + kHammerOffset, y));
    rightHammer->setTag(kRightHammer);

    for (CCSprite* sprite : {leftPlatform, leftHammer, rightPlatform, rightHammer}) {
        addChild(sprite, 0);
        platforms.push_back(sprite);
        // Out to 30 degrees in 0.4 seconds, across to -30 in 0.8 and back to 0 in 0.4: always 75
        // degrees per second, and ending where it began so that the repeat has no jump.
        if (sprite->getTag() == kLeftHammer || sprite->getTag() == kRightHammer) {
            sprite->runAction(
                CCRepeatForever::create(CCSequence::create(CCRotateTo::create(kHammerQuarterTime, kHammerSwing),
                                                           CCRotateTo::create(2 * kHammerQuarterTime, -kHammerSwing),
                                                           CCRotateTo::create(kHammerQuarterTime, 0), nullptr)));
        }
    }
}

// Called by the timer set in startGame. In one interval the pairs scroll 250 * 1.4 = 350 units, so
// changing the speed, the interval or the spacing alone would make the distances uneven.
void HelloWorld_SwingCopter::spawnNextPair(float)
{
    spawnPlatformPair(kSpawnY);
}

void HelloWorld_SwingCopter::updateScoreDisplay()
{
    if (!scoreNode) return;
    // The old digits must go first, or the new ones would be drawn over them.
    scoreNode->removeAllChildrenWithCleanup(true);
    int value = score;
    // Digits are taken from the right: 120 puts 0 at x = 0, 2 at -35 and 1 at -70, so the last
    // digit stays put and the number grows to the left. A score of 0 draws nothing.
    for (int k = 0; value != 0; ++k) {
        int digit = value % 10;
        // The remainder of a negative number is negative in C++, which would give a picture name
        // with a minus sign in it.
        if (digit < 0) digit = -digit;
        char name[32];
        snprintf(name, sizeof name, "number_score_0%d", digit);
        CCSprite* sprite = createAtlasSprite(name);
        sprite->setPosition(CCPoint(-35.0f * k, 0));
        scoreNode->addChild(sprite);
        value /= 10;
    }
}

void HelloWorld_SwingCopter::showIntroHint()
{
    // When no hint is due, hintLayer stays null and the first tap starts the run.
    if (!takeHintTurn(hintCounterKey(HintCounter::SwingCopters), kHintLimit)) return;
    // Its line is drawn at full size though it runs nearly edge to edge.
    hintLayer = addHintBackdrop(this);
    addHintLine(hintLayer, "swingcoptershint1", CCPoint(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + 300),
                kHintLineKeepsSize, ccc3(255, 0, 0));
}

bool HelloWorld_SwingCopter::ccTouchBegan(CCTouch*, CCEvent*)
{
    // A tap that closes the hint does nothing else. Clearing the pointer lets the next tap through
    // to the game.
    if (hintLayer) {
        removeChild(hintLayer, true);
        hintLayer = nullptr;
        return false;
    }
    if (dead) return false;
    if (!started) startGame();
    // The flag starts out false, so the tap that starts the run sends the flyer to the right.
    movingRight = !movingRight;
    playGameEffect("flapSFX.mp3");
    return true;
}

void HelloWorld_SwingCopter::startGame()
{
    // Set once per run, so later taps cannot schedule the update and the spawning again.
    started = true;
    if (readyTip) {
        removeChild(readyTip, true);
        readyTip = nullptr;
    }
    if (readyTitle) {
        removeChild(readyTitle, true);
        readyTitle = nullptr;
    }
    scheduleUpdate();
    schedule(schedule_selector(HelloWorld_SwingCopter::spawnNextPair), kSpawnInterval);
}

CCRect HelloWorld_SwingCopter::flyerBox(const CCPoint& at)
{
    // For a flyer at (320, 210) the box runs from 305 to 335 across and from 210 to 282 upwards.
    return CCRect(at.x - 15, at.y, 30, 72);
}

CCRect HelloWorld_SwingCopter::platformBox(int tag, const CCPoint& at, const CCSize& size)
{
    // Mirrors the anchors set in spawnPlatformPair: a left platform 300 wide at x = 120 covers
    // -180 to 120.
    float x = tag == kLeftPlatform ? at.x - size.width : at.x;
    return CCRect(x, at.y - size.height / 2, size.width, size.height);
}

// The corners keep their order around the head, so neighbouring ones span its edges; hammerHits
// takes two of its axes from them. A positive rotation carries the hanging head to the left: at 30
// degrees a point 100 below the pivot ends up 50 to its left.
void HelloWorld_SwingCopter::hammerHeadCorners(const CCPoint& pivot, float rotation, CCPoint corners[4])
{
    // The sprite's rotation turns clockwise; the helper turns the other way.
    for (int i = 0; i < 4; ++i) corners[i] = rotatePointAround(pivot + kHeadCorners[i], pivot, -rotation);
}

bool HelloWorld_SwingCopter::hammerHits(const CCPoint& pivot, float rotation, const CCRect& box)
{
    CCPoint head[4];
    hammerHeadCorners(pivot, rotation, head);
    const CCPoint rect[4] = {CCPoint(box.getMinX(), box.getMinY()), CCPoint(box.getMaxX(), box.getMinY()),
                             CCPoint(box.getMaxX(), box.getMaxY()), CCPoint(box.getMinX(), box.getMaxY())};
    // Two convex shapes are apart exactly when their projections on one of
    // the edge directions are apart: the box's two axes and the head's two.
    const CCPoint axes[4] = {CCPoint(1, 0), CCPoint(0, 1), head[1] - head[0], head[2] - head[1]};
    // One axis with a clear space between the ranges settles it: a head reaching from 69 to 122
    // across cannot meet a box starting at 305. The comparison is strict, so ranges that just
    // touch count as overlapping. The head's axes are not unit length, which is harmless as both
    // shapes are measured on the same one.
    for (const CCPoint& axis : axes) {
        float headLow, headHigh, boxLow, boxHigh;
        project(head, 4, axis, headLow, headHigh);
        project(rect, 4, axis, boxLow, boxHigh);
        if (headHigh < boxLow || boxHigh < headLow) return false;
    }
    return true;
}

// Hits are tested on the positions left by the previous frame, before anything moves, so a fatal
// frame leaves the scene exactly as it was tested.
void HelloWorld_SwingCopter::update(float dt)
{
    if (dead) return;

    const CCPoint& at = player->getPosition();
    // With a visible width of 640 starting at 0, the run ends at x = 20 or 620.
    if (at.x <= visibleOrigin.x + kSideMargin || at.x >= visibleOrigin.x + visibleSize.width - kSideMargin) {
        die();
        return;
    }

    CCRect box = flyerBox(at);
    for (CCSprite* sprite : platforms) {
        int tag = sprite->getTag();
        if (tag == kLeftPlatform || tag == kRightPlatform) {
            if (platformBox(tag, sprite->getPosition(), sprite->getContentSize()).intersectsRect(box)) {
                die();
                return;
            }
        } else if (tag == kLeftHammer || tag == kRightHammer) {
            if (hammerHits(sprite->getPosition(), sprite->getRotation(), box)) {
                die();
                return;
            }
        }
    }

    player->setPositionX(at.x + kSideSpeed * dt * (movingRight ? 1 : -1));

    const float drop = kScrollSpeed * dt;
    // All four parts of a pair share one height and drop together, so they pass this limit in the
    // same frame.
    const float removeBelow = visibleOrigin.y - 200;
    // Removal waits until the loop is over, since erasing from platforms inside it would
    // invalidate its iterators.
    std::vector<CCSprite*> gone;
    for (CCSprite* sprite : platforms) {
        sprite->setPositionY(sprite->getPositionY() - drop);
        // Only the left platform is asked, so a pair gives one point. It stays below the line for
        // many frames, and the scored flag keeps it from counting again.
        if (sprite->getTag() == kLeftPlatform && sprite->getPositionY() < kScoreLineY) {
            CraneSprite* crane = dynamic_cast<CraneSprite*>(sprite);
            if (crane && !crane->scored) {
                crane->scored = true;
                addPoint();
            }
        }
        if (sprite->getPositionY() < removeBelow) gone.push_back(sprite);
    }
    for (CCSprite* sprite : gone) {
        // The pointer leaves the list before the layer lets go of the sprite, which may destroy
        // it.
        platforms.erase(std::find(platforms.begin(), platforms.end(), sprite));
        removeChild(sprite, true);
    }

    // Nothing lifts these two back up, so they scroll off the bottom as the run gets going.
    if (tree) tree->setPositionY(tree->getPositionY() - drop);
    if (land) land->setPositionY(land->getPositionY() - drop);
}

// Runs inside update's loop over platforms, so it must not add to or remove from that list.
void HelloWorld_SwingCopter::addPoint()
{
    playGameEffect("point.mp3");
    score += 1;
    updateScoreDisplay();
}

void HelloWorld_SwingCopter::die()
{
    if (dead) return;
    // update stays scheduled but returns at once while this is set. The test above keeps a second
    // call from scheduling another fall.
    dead = true;
    // No more pairs behind the result panel.
    unschedule(schedule_selector(HelloWorld_SwingCopter::spawnNextPair));
    scheduleOnce(schedule_selector(HelloWorld_SwingCopter::fall), kDeathPause);
    playGameEffect("die1.mp3");
    // Freezes each hammer at the angle it had at the moment of the hit.
    for (CCSprite* sprite : platforms) sprite->stopAllActions();
    player->stopAllActions();
}

void HelloWorld_SwingCopter::fall(float)
{
    const CCPoint& at = player->getPosition();
    // Time follows from height: 210 units at 500 per second take 0.42 seconds. The lower bound
    // keeps a flyer already below the visible bottom from getting a negative duration.
    float seconds = std::max(0.0f, at.y - visibleOrigin.y) / kFallSpeed;
    player->runAction(CCSequence::createWithTwoActions(
        CCMoveTo::create(seconds, CCPoint(at.x, visibleOrigin.y)),
        CCCallFunc::create(this, callfunc_selector(HelloWorld_SwingCopter::showGameOver))));
}

// Called by the action in fall once the flyer has reached the bottom, so the result does not cover
// the drop.
void HelloWorld_SwingCopter::showGameOver()
{
    if (scoreNode) scoreNode->setVisible(false);
    showRunResult(false, static_cast<float>(score));
}
