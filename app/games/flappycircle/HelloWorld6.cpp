/*
 * Flies a ring along a scrolling wire: the ring keeps its x and moves up and down, while wireLayer
 * carries the segments and joints to the left. buildObstacles asks nextSegment for a bend whose
 * end stays within a height window and appends the segment with its joint. A tap replaces the
 * ring's speed; update tests for a hit, applies gravity, scrolls, scores and recycles the wire, in
 * that order. The score doubles as the index of the next joint to pass. lose freezes the run and
 * schedules the result.
 */
#include "app/games/flappycircle/HelloWorld6.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/play/GameScene.h"
#include "app/base/GameSound.h"
#include "app/base/GameTuning.h"
#include "basalt/actions/CCActionInstant.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCFadeTo.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/layers/CCScene.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "basalt/base/ccAngles.h"

using namespace basalt;

const float HelloWorld6::jumpHeight = 130 * kGameTuningAtStart.ringScale;
const float HelloWorld6::rimInnerOffset = 155 * kGameTuningAtStart.ringScale;
const float HelloWorld6::rimOuterOffset = 205 * kGameTuningAtStart.ringScale;

namespace {

const int kPlain = 1;
const int kBlinking = 2;
const int kDark = 3;

const int kStartSegments = 30;
const float kFirstSegmentLength = 500;
const float kRingRaise = 100;        // the ring and the wire start above the centre
const float kLongDescentFrom = 700;  // an end above this is followed by a long descent
const float kLongDescentLength = 550;
const float kWindowBottom = 350;
const float kWindowTopGap = 100;
const float kBob = 30;
const float kCollisionAhead = 50;    // segments starting further right are not looked at
// No segment is longer than 550, so one starting more than 600 to the left ends at least 50 short
// of the front half's x.
const float kCollisionBehind = 600;  // nor those starting further left
const float kSegmentRemoveX = -600;
const float kSegmentBuildX = 1000;
const float kLostHeight = 2000;
const float kDarkPause = 1.0f;
const float kBorderSpacing = 640;
const float kBobTime = 0.5f;
const float kBlinkHiddenTime = 1.0f;
const float kDarkHoldTime = 0.8f;
// The game under this id plays the plain wire.
const int kPlainGameId = 17;

// Drawing order, back to front.
const int kBorderZ = 1;
const int kReadyZ = 2;
const int kRingBackZ = 10;
const int kWireZ = 20;
const int kRingFrontZ = 30;
const int kScoreZ = 50;
const int kDarkOverlayZ = 100;

const float kScoreDrop = 80;
// The ready title falls from its start into place under the top edge; the
// tip waits near the bottom.
const float kReadyTipRise = 250;
const float kTitleStartY = 1100;
const float kTitleOvershoot = 180;
const float kTitleDrop = 150;
const float kTitleDropTime = 0.5f;
const float kTitleSettleTime = 0.1f;

// The fall-back search: angles up to this steep, in steps of this size.
const float kSteepestFallback = 80;
const float kFallbackStep = 0.05f;

// An image that fails to load is replaced by an empty sprite, so callers place and animate the
// result without a null check.
CCSprite* spriteOf(const char* file)
{
    CCSprite* sprite = CCSprite::create(file);
    return sprite ? sprite : CCSprite::create();
}

// The height of the end of a segment of the length and angle from the start.
float endHeight(const CCPoint& start, float length, float angle)
{
    // Angles count clockwise, so a positive one slopes down: from y 600, a length of 300 at 30
    // degrees ends at 600 - 150 = 450.
    return start.y + length * std::sin(-angle * kCCDegreesToRadians);
}

}  // namespace

CCScene* HelloWorld6::scene(int gameId)
{
    return makeGameScene<HelloWorld6>(gameId);
}

// Draws random bends until one ends inside the window, and after kMaxWireDraws misses searches a
// grid of angles instead, so the caller gets a segment either way. Checking the end is enough,
// because the wire runs straight from one end to the next.
WireGeometry HelloWorld6::nextSegment(const WireGeometry& last, float low, float high)
{
    const float halfThickness = gameTuning.wireThickness / 2;
    const CCPoint end = last.end();
    const CCPoint topCorner = end + last.normal() * halfThickness;
    const CCPoint bottomCorner = end - last.normal() * halfThickness;
    // The new segment turns about the inner corner of the bend, which both
    // segments then share.
    auto startFor = [&](float angle) {
        // A larger angle bends the wire downwards, so the bottom corner is the inner one; a
        // smaller angle bends it upwards about the top corner. Going from 0 to 30 degrees turns
        // the end by -30 about the bottom corner, which opens a wedge at the top for the joint to
        // cover.
        if (angle > last.angle) return rotatePointAround(end, bottomCorner, last.angle - angle);
        if (angle < last.angle) return rotatePointAround(end, topCorner, last.angle - angle);
        return end;
    };

    WireGeometry next;
    for (int draw = 0; draw < kMaxWireDraws; ++draw) {
        next.length = randomFloat(200, 300);
        next.angle = randomFloat(gameTuning.wireMinAngle, gameTuning.wireMaxAngle);
        // The sign is drawn apart from the size, so the steepness keeps between the two tuned
        // angles whether the wire goes up or down.
        if (gameRandomFraction() < 0.5) next.angle = -next.angle;
        // These values replace the random ones on every draw, so above 700 all draws give the same
        // end. If that end misses the window, the loop runs out and the search below decides.
        if (end.y > kLongDescentFrom) {
            next.length = kLongDescentLength;
            next.angle = gameTuning.wireMaxAngle;
        }
        next.position = startFor(next.angle);
        float y = endHeight(next.position, next.length, next.angle);
        if (y > low && y < high) return next;
    }

    // A window too short for the usual bends (a short, wide screen) may
    // never take a random end: aim at the point of the window nearest the
    // last end, a little inside it, with the last draw's length and
    // whatever angle comes nearest.
    float target = (low + high) / 2;
    if (high > low) {
        // The margin is 10, or a quarter of a window less than 40 tall: a window of 350 to 370
        // gives 5 and a target between 355 and 365. An empty or inverted window keeps the midpoint
        // as its target.
        float margin = std::min(10.0f, (high - low) / 4);
        target = std::max(low + margin, std::min(high - margin, end.y));
    }
    float bestGap = std::numeric_limits<float>::infinity();
    float bestAngle = next.angle;
    // About 3200 steps run from -80 to 80 degrees. The strict comparison below keeps the first of
    // equal gaps, which is the one sloping further upwards.
    int steps = static_cast<int>(2 * kSteepestFallback / kFallbackStep);
    for (int i = 0; i <= steps; ++i) {
        float angle = -kSteepestFallback + kFallbackStep * i;
        float gap = std::fabs(endHeight(startFor(angle), next.length, angle) - target);
        if (gap < bestGap) {
            bestGap = gap;
            bestAngle = angle;
        }
    }
    next.angle = bestAngle;
    next.position = startFor(bestAngle);
    return next;
}

// The order is top left, top right, bottom left, bottom right, and ringTouchesWire relies on it
// when it pairs 0 with 1 and 2 with 3 as edges. Node rotation is clockwise, hence the minus sign.
void HelloWorld6::jointCorners(const CCPoint& centre, const CCSize& half, float rotation, CCPoint corners[4])
{
    const CCPoint offsets[4] = {CCPoint(-half.width, half.height), CCPoint(half.width, half.height),
                                CCPoint(-half.width, -half.height), CCPoint(half.width, -half.height)};
    for (int i = 0; i < 4; ++i) corners[i] = rotatePointAround(centre + offsets[i], centre, -rotation);
}

bool HelloWorld6::init(int id)
{
    if (!initGame(id)) return false;
    initJumpPhysics(jumpHeight, gameTuning.ringRiseTime, gameTuning.ringGravity, gameTuning.ringLaunchSpeed);
    mode = id == kPlainGameId ? kPlain : 0;
    if (mode == kDark) addDarkOverlay();
    // A background slot of the shared table: stored, read by nothing here.
    gameTuning.backgroundSlot = static_cast<int32_t>(randomFloat(1.01f, 4.99f));
    // Creates wireLayer, so it has to come before the first buildObstacles, which adds its segment
    // to that layer.
    addBackground();
    addRing();
    segments.clear();
    joints.clear();
    for (int i = 0; i < kStartSegments; ++i) buildObstacles();
    addScoreLabel();
    addReadyTitle();
    addBorders();
    resetRun();
    showBannerAd();
    return true;
}

void HelloWorld6::addDarkOverlay()
{
    darkOverlay = extension::CCScale9Sprite::create("black.png");
    if (!darkOverlay) return;
    darkOverlay->setPreferredSize(CCSize(640, 960));
    darkOverlay->setPosition(screenCenter);
    darkOverlay->setVisible(false);
    addChild(darkOverlay, kDarkOverlayZ);
}

void HelloWorld6::addBackground()
{
    CCSprite* background = CCSprite::create("back-hd.png");
    if (background) {
        background->setPosition(screenCenter);
        addChild(background, 0);
    }
    // Segments and joints keep fixed positions in this layer. Their screen x is their own x plus
    // the layer's, so moving the layer scrolls them together.
    wireLayer = CCLayer::create();
    addChild(wireLayer, kWireZ);
}

void HelloWorld6::addRing()
{
    // The wire runs between the ring's back and front halves.
    int skin = static_cast<int>(randomFloat(1.01f, 4.99f));
    char file[32];
    snprintf(file, sizeof file, "tuoyuan%d_02.png", skin);
    frontHalf = spriteOf(file);
    snprintf(file, sizeof file, "tuoyuan%d_01.png", skin);
    backHalf = spriteOf(file);
    const float scale = gameTuning.ringScale;
    // Each half is placed by its centre, half a scaled width from the middle, so the two meet at
    // the screen centre, where ringTouchesWire tests. The back half is placed by the front's
    // width.
    const float halfWidth = frontHalf->getContentSize().width / 2 * scale;
    frontHalf->setScale(scale);
    backHalf->setScale(scale);
    frontHalf->setPosition(CCPoint(screenCenter.x + halfWidth, screenCenter.y + kRingRaise));
    backHalf->setPosition(CCPoint(screenCenter.x - halfWidth, screenCenter.y + kRingRaise));
    addChild(frontHalf, kRingFrontZ);
    addChild(backHalf, kRingBackZ);
    for (CCSprite* half : {frontHalf, backHalf}) {
        half->runAction(CCRepeatForever::create(CCSequence::create(
            CCMoveBy::create(kBobTime, CCPoint(0, -kBob)), CCMoveBy::create(kBobTime, CCPoint(0, kBob)), nullptr)));
    }
}

void HelloWorld6::addScoreLabel()
{
    scoreLabel = makeStageScoreLabel();
    if (!scoreLabel) return;
    scoreLabel->setPosition(CCPoint(screenCenter.x, visibleTop() - kScoreDrop));
    scoreLabel->setVisible(false);
    addChild(scoreLabel, kScoreZ);
}

void HelloWorld6::addReadyTitle()
{
    // The title drops in from above the screen, overshoots and settles.
    const float top = visibleTop();
    readyTip = spriteOf("ready_tip.png");
    readyTip->setPosition(CCPoint(screenCenter.x, visibleBottom() + kReadyTipRise));
    addChild(readyTip, kReadyZ);
    title = spriteOf("ready_tile-hd.png");
    title->setPosition(CCPoint(screenCenter.x, kTitleStartY));
    addChild(title, kReadyZ);
    title->runAction(
        CCSequence::create(CCMoveTo::create(kTitleDropTime, CCPoint(screenCenter.x, top - kTitleOvershoot)),
                           CCMoveTo::create(kTitleSettleTime, CCPoint(screenCenter.x, top - kTitleDrop)), nullptr));
}

void HelloWorld6::addBorders()
{
    // Two copies of the bottom border, one screen apart, scroll in turn.
    for (int i = 0; i < 2; ++i) {
        borders[i] = spriteOf("bottomborder.png");
        addChild(borders[i], kBorderZ);
    }
    // Read from the image once here; update uses half of it as the y of a border it moves, which
    // puts the lower edge at y 0.
    gameTuning.bottomBorderHeight = borders[0]->getContentSize().height;
    borders[0]->setPosition(CCPoint(screenCenter.x, gameTuning.bottomBorderHeight / 2));
    borders[1]->setPosition(CCPoint(screenCenter.x + kBorderSpacing, gameTuning.bottomBorderHeight / 2));
}

void HelloWorld6::resetRun()
{
    dead = false;
    score = 0;
    blinkDoneCount = 0;
    blinkHiddenTime = kBlinkHiddenTime;
    darkHoldTime = kDarkHoldTime;
}

float HelloWorld6::wireTop() const
{
    return visibleOrigin.y + visibleSize.height - kWindowTopGap;
}

// Appends one segment and, from the second on, the joint before it, so joint i sits between the
// segments built as numbers i and i + 1, counted from 0. The joint list relies on this order for
// scoring.
void HelloWorld6::buildObstacles()
{
    const bool first = segments.empty();
    WireGeometry last;
    WireGeometry next;
    if (first) {
        // The first segment is flat and at the ring's starting height, so the ring begins with the
        // wire running through its middle.
        next.position = CCPoint(visibleOrigin.x, screenCenter.y + kRingRaise);
        next.length = kFirstSegmentLength;
        next.angle = 0;
    } else {
        last = segments.back()->geometry();
        next = nextSegment(last, kWindowBottom, wireTop());
    }
    MyLine* line = MyLine::create(next.length, next.angle);
    if (!line) return;
    line->setPosition(next.position);
    wireLayer->addChild(line);
    segments.push_back(line);
    if (first) return;

    // The joint covers the bend between the two ends.
    CCSprite* joint = spriteOf("head.png");
    // The new start differs from the old end because it was turned about a corner, so the joint
    // takes their midpoint and the mean angle: 20 and -40 give -10.
    joint->setPosition((last.end() + next.position) / 2);
    joint->setRotation((last.angle + next.angle) / 2);
    joint->setScale(0.5f);
    wireLayer->addChild(joint);
    joints.push_back(joint);
}

bool HelloWorld6::ccTouchBegan(CCTouch*, CCEvent*)
{
    if (dead) return false;
    if (!started) {
        gameEventHook("startGame");
        scheduleUpdate();
        started = true;
        // Left running, the bobbing actions would go on moving the halves against the heights that
        // update sets.
        frontHalf->stopAllActions();
        backHalf->stopAllActions();
        title->stopAllActions();
        title->runAction(CCMoveTo::create(0.5f, CCPoint(screenCenter.x, 1200)));
        readyTip->setVisible(false);
        if (scoreLabel) scoreLabel->setVisible(true);
        if (mode == kBlinking) startBlinking();
    }
    // Assigned, not added, so a tap gives the same launch whether the ring was rising or falling.
    ringSpeed = gameTuning.ringLaunchSpeed;
    playGameEffect("tap_1.mp3");
    return true;
}

// The ring counts as two short upright lines at the screen centre, one above and one below y, and
// a hit is an edge of the wire crossing either. At a ring scale of 1 and y 600 they span 755 to
// 805 and 395 to 445, leaving 445 to 755 free for the wire.
bool HelloWorld6::ringTouchesWire(float y)
{
    const float x = screenCenter.x;
    const CCPoint rims[2][2] = {{CCPoint(x, y + rimInnerOffset), CCPoint(x, y + rimOuterOffset)},
                                {CCPoint(x, y - rimInnerOffset), CCPoint(x, y - rimOuterOffset)}};
    auto crosses = [&](const CCPoint& a, const CCPoint& b) {
        for (const auto& rim : rims) {
            if (ccpSegmentIntersect(rim[0], rim[1], a, b)) return true;
        }
        return false;
    };

    const float wireX = wireLayer->getPositionX();
    const float frontX = frontHalf->getPositionX();
    bool jointsTested = false;
    for (MyLine* segment : segments) {
        float sx = segment->getPositionX() + wireX;
        // Segments are stored left to right, so those after this one start further right still.
        if (frontX + kCollisionAhead < sx) break;
        if (frontX > sx + kCollisionBehind) continue;
        WireGeometry g = segment->geometry();
        // The geometry is in layer coordinates, and the layer moves in x alone, so y needs no
        // change.
        g.position.x = sx;
        CCPoint from, to;
        g.topEdge(gameTuning.wireThickness, from, to);
        if (crosses(from, to)) return true;
        g.bottomEdge(gameTuning.wireThickness, from, to);
        if (crosses(from, to)) return true;
        // Every joint is tested once a segment is near; later segments would
        // test the same joints again.
        if (jointsTested) continue;
        jointsTested = true;
        for (CCSprite* joint : joints) {
            CCPoint centre(joint->getPositionX() + wireX, joint->getPositionY());
            const CCSize& size = joint->getContentSize();
            CCSize half(size.width * joint->getScaleX() / 2, size.height * joint->getScaleY() / 2);
            CCPoint corners[4];
            jointCorners(centre, half, joint->getRotation(), corners);
            if (crosses(corners[0], corners[1]) || crosses(corners[2], corners[3])) return true;
        }
    }
    return false;
}

void HelloWorld6::update(float dt)
{
    if (dead) return;
    float y = frontHalf->getPositionY();
    // Tested before anything moves in this frame, so a lost ring stays where it touched the wire.
    if (y < -kLostHeight || y > kLostHeight || ringTouchesWire(y)) {
        lose();
        return;
    }

    ringSpeed -= gameTuning.ringGravity * dt;
    frontHalf->setPositionY(y + ringSpeed * dt);
    backHalf->setPositionY(frontHalf->getPositionY());

    const float scroll = gameTuning.scrollSpeed * dt;
    wireLayer->setPositionX(wireLayer->getPositionX() - scroll);
    const float wireX = wireLayer->getPositionX();

    // One joint a frame: a second one past the centre counts next frame.
    if (score >= 0 && static_cast<size_t>(score) < joints.size() &&
        joints[score]->getPositionX() + wireX < screenCenter.x) {
        // The raised score points at the following joint on the next frame, so each joint counts
        // once.
        addPoint();
    }

    if (!segments.empty() && segments.front()->getPositionX() + wireX < kSegmentRemoveX) {
        // Leaving the parent can free the node, so its pointer goes from the list at once. Its
        // joint stays in joints, because erasing there would shift the index that the score stands
        // for.
        segments.front()->removeFromParentAndCleanup(true);
        segments.erase(segments.begin());
    }
    if (!segments.empty() && segments.back()->getPositionX() + wireX < kSegmentBuildX) buildObstacles();

    const float borderY = gameTuning.bottomBorderHeight / 2;
    for (CCSprite* border : borders) border->setPositionX(border->getPositionX() - scroll);
    if (borders[0]->getPositionX() < -borders[0]->getContentSize().width / 2) {
        // On a screen 640 wide, a border of that width that reaches -321 while the other is at 319
        // jumps to 959. Placing it relative to the other keeps the overshoot from opening a gap.
        borders[0]->setPosition(CCPoint(borders[1]->getPositionX() + visibleSize.width, borderY));
    }
    if (borders[1]->getPositionX() < -borders[1]->getContentSize().width / 2) {
        borders[1]->setPosition(CCPoint(borders[0]->getPositionX() + visibleSize.width, borderY));
    }
}

void HelloWorld6::addPoint()
{
    playGameEffect("point.mp3");
    score += 1;
    showNumber(scoreLabel, score);
    if (mode == kDark && score == 1 && darkOverlay) {
        darkOverlay->setVisible(true);
        darkOverlay->setOpacity(0);
        runDarkCycle(gameTuning.blinkFadeDuration, 0);
    }
}

void HelloWorld6::runDarkCycle(float fade, float pause)
{
    CCFiniteTimeAction* steps[] = {CCFadeIn::create(fade), CCDelayTime::create(darkHoldTime), CCFadeOut::create(fade),
                                   CCCallFunc::create(this, callfunc_selector(HelloWorld6::onDarkCycleDone))};
    if (pause > 0) {
        darkOverlay->runAction(
            CCSequence::create(CCDelayTime::create(pause), steps[0], steps[1], steps[2], steps[3], nullptr));
    } else {
        darkOverlay->runAction(CCSequence::create(steps[0], steps[1], steps[2], steps[3], nullptr));
    }
}

void HelloWorld6::onDarkCycleDone()
{
    if (darkOverlay) runDarkCycle(gameTuning.darkFadeDuration, kDarkPause);
}

void HelloWorld6::startBlinking()
{
    const float fade = gameTuning.blinkFadeDuration;
    for (CCSprite* half : {frontHalf, backHalf}) {
        half->runAction(
            CCSequence::create(CCFadeOut::create(fade), CCDelayTime::create(blinkHiddenTime), CCFadeIn::create(fade),
                               CCCallFunc::create(this, callfunc_selector(HelloWorld6::onBlinkDone)), nullptr));
    }
}

// Both halves report here, and the next blink waits for the second report so that they start it
// together.
void HelloWorld6::onBlinkDone()
{
    blinkDoneCount += 1;
    if (blinkDoneCount < 2) return;
    blinkDoneCount = 0;
    startBlinking();
}

void HelloWorld6::lose()
{
    // From here update and taps return at once, so the ring and wire stand still and a run is lost
    // once.
    dead = true;
    playGameEffect("crash.mp3");
    gameEventHook("endGame");
    float delay = 0.5f;
    if (mode == kBlinking) {
        for (CCSprite* half : {frontHalf, backHalf}) {
            half->stopAllActions();
            GLubyte opacity = half->getOpacity();
            if (opacity < 200) half->runAction(CCFadeIn::create((255 - opacity) / 255.0f));
        }
        delay = 1.0f;
    } else if (mode == kDark) {
        frontHalf->stopAllActions();
        backHalf->stopAllActions();
        if (darkOverlay) {
            darkOverlay->stopAllActions();
            GLubyte opacity = darkOverlay->getOpacity();
            if (opacity > 100) darkOverlay->runAction(CCFadeOut::create(opacity / 255.0f));
        }
        delay = 1.0f;
    }
    scheduleOnce(schedule_selector(HelloWorld6::showGameOver), delay);
}

void HelloWorld6::showGameOver(float)
{
    showRunResult(false, static_cast<float>(score));
}
