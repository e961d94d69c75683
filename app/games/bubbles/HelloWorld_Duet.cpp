/*
 * Runs the game in which a ring of three bubbles is turned out of the way of falling blocks. init
 * builds the screen and schedules update, which does nothing until the first touch sets started
 * and stops again once dead is set. Touch handlers only record which fingers are down and what
 * each asks; turnOrbit reads that record once a frame. Each live frame tests for a hit first, then
 * moves blocks, spawns, counts time and turns the orbit. The score drives the difficulty:
 * countSeconds raises the speed and size factors that later falls and spawns use.
 */
#include "app/games/bubbles/HelloWorld_Duet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/play/GameScene.h"
#include "app/base/GameSound.h"
#include "basalt/base/CCSet.h"
#include "basalt/director/CCDirector.h"
#include "basalt/draw/CCDrawNode.h"
#include "basalt/effects/CCMotionStreak.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "basalt/base/ccAngles.h"

using namespace basalt;

// Spacings are distances fallen, not times, so the gaps between patterns look the same at every
// speed. At the starting 400 a second a plain pattern comes about every 0.875 seconds, at the top
// speed of 600 about every 0.58.
const float HelloWorld_Duet::kPlainSpacing = 350.0f;
const float HelloWorld_Duet::kSpinningSpacing = 450.0f;
const float HelloWorld_Duet::kOrbitRadius = 120.0f;
// Both turning speeds are in degrees per second: a spinning block needs four seconds for a full
// turn, the orbit 1.2.
const float HelloWorld_Duet::kBlockSpinSpeed = 90.0f;
const float HelloWorld_Duet::kOrbitTurnSpeed = 300.0f;
const float HelloWorld_Duet::kGameOverDelay = 1.0f;

namespace {

const char* const kBackgrounds[4] = {"absorb_bg_green_01.png", "absorb_bg_orange.png", "absorb_bg_purple.png",
                                     "absorb_bg_red.png"};
// Indexed by bubble number, like kSpokeColours below, so entry i of both tables must suit the
// picture bubble_i.png.
const ccColor3B kTrailColours[3] = {{125, 125, 0}, {0, 0, 125}, {125, 0, 0}};
const ccColor4F kSpokeColours[3] = {{0.9137255f, 0.8509804f, 0, 0.5f}, {0, 0, 1, 0.5f}, {1, 0, 0, 0.5f}};
const float kOrbitY = 300.0f;
const float kBubbleScale = 0.7f;
const float kSideOffset = 120.0f;
// The speed factor rises by this every ten seconds, up to its cap; the
// size factor likewise at the fives in between.
const float kSpeedStep = 0.2f;
// From 2.0 in steps of 0.2 the cap is reached after five rises, at score 50: the fall goes from
// 400 to 600 a second.
const float kSpeedCap = 3.0f;
const float kSizeStep = 0.1f;
// From 0.5 in steps of 0.1 the full size is reached at score 45, after the rises at 5, 15, 25, 35
// and 45.
const float kSizeCap = 1.0f;
const float kFallPerSpeedFactor = 200.0f;
const int kPatternsPerPhase = 5;
const int kHintLimit = 2;
// A run starts at these factors.
const float kStartSpeedFactor = 2.0f;
const float kStartSizeFactor = 0.5f;

// Drawing order, back to front.
const int kOrbitZ = 1;
const int kScoreZ = 2;
const int kExplosionZ = 2;
const int kTapToStartZ = 11;

const float kScoreDrop = 80;
const float kTapToStartFontSize = 60;
const float kTapToStartRise = 100;
// Each bubble leaves a short trail; the orbit's track is drawn in steps of
// this angle (radians).
const float kTrailFade = 0.2f;
const float kTrailMinStep = 4;
const float kTrailWidth = 32;
const float kTrackStep = 0.05f;

// A hand holding one side of the screen with the arrow of its turn above.
void addHand(CCLayer* layer, const char* arrow, float x, float bottom)
{
    // Hand and arrow are checked separately, so a picture that cannot be loaded leaves out just
    // itself.
    CCSprite* hand = CCSprite::create("introHand.png");
    if (hand) {
        hand->setScale(2);
        hand->setPosition(CCPoint(x, bottom + 130));
        layer->addChild(hand);
    }
    CCSprite* turn = CCSprite::create(arrow);
    if (turn) {
        turn->setScale(0.25f);
        turn->setPosition(CCPoint(x, bottom + 180));
        layer->addChild(turn);
    }
}

}  // namespace

CCScene* HelloWorld_Duet::scene(int gameId)
{
    return makeGameScene<HelloWorld_Duet>(gameId);
}

HelloWorld_Duet::HelloWorld_Duet()
    : GameLayer(Touches::Standard)
{
}

HelloWorld_Duet::~HelloWorld_Duet() {}

// The order matters in places: the tap-to-start label must exist before resetRun shows it and
// before showIntroHint lifts it above the hint. The orbit must be there before the first update,
// which uses it and the bubbles without a null check.
bool HelloWorld_Duet::init(int id)
{
    if (!initGame(id)) return false;
    addBackground();
    addScoreLabel();
    addTapToStart();
    resetRun();
    showIntroHint();
    addOrbit();
    explosion = addRedExplosion(this, kExplosionZ);
    scheduleUpdate();
    showBannerAd();
    return true;
}

void HelloWorld_Duet::addBackground()
{
    // The cast cuts the draw to 0, 1, 2 or 3. The bounds stay just inside 0 and 4 so that the
    // index cannot run past the table.
    CCSprite* background = CCSprite::create(kBackgrounds[static_cast<int>(randomFloat(0.01f, 3.99f))]);
    if (!background) return;
    background->setPosition(screenCenter);
    addChild(background, 0);
}

void HelloWorld_Duet::addScoreLabel()
{
    scoreLabel = makeDigitScoreLabel();
    if (!scoreLabel) return;
    scoreLabel->setAnchorPoint(CCPoint(0.5f, 0.5f));
    scoreLabel->setPosition(CCPoint(screenCenter.x, visibleTop() - kScoreDrop));
    addChild(scoreLabel, kScoreZ);
}

void HelloWorld_Duet::addTapToStart()
{
    tapToStart = CCLabelTTF::create("TAP TO START", "Verdana-Bold", kTapToStartFontSize);
    if (!tapToStart) return;
    tapToStart->setColor(ccc3(255, 255, 0));
    tapToStart->setPosition(CCPoint(screenCenter.x, screenCenter.y + kTapToStartRise));
    addChild(tapToStart, kTapToStartZ);
}

void HelloWorld_Duet::resetRun()
{
    score = 0;
    secondTimer = 0;
    fallenSinceSpawn = 0;
    plainPatterns = 0;
    spinningPatterns = 0;
    lastPlainPattern = 0;
    spinningPhase = false;
    started = false;
    dead = false;
    // Empties the list without removing the sprites from the layer. That is enough in init, where
    // no block exists yet; a restart on the same layer would have to remove them first.
    blocks.clear();
    speedFactor = kStartSpeedFactor;
    fallSpeed = speedFactor * kFallPerSpeedFactor;
    sizeFactor = kStartSizeFactor;
    if (tapToStart) tapToStart->setVisible(true);
}

void HelloWorld_Duet::addOrbit()
{
    orbit = CCLayer::create();
    // The bubbles are placed around the layer's own origin, so the anchor is put there too. With
    // another anchor a rotation would swing the whole ring about instead of turning it on the
    // spot.
    orbit->setAnchorPoint(CCPoint(0, 0));
    orbit->setPosition(CCPoint(screenCenter.x, kOrbitY));
    addChild(orbit, kOrbitZ);
    for (int i = 0; i < 3; ++i) addBubble(i);
    addTrack();
}

void HelloWorld_Duet::addBubble(int i)
{
    // The three bubbles stand a third of a turn apart, the first straight
    // below the middle, each on a spoke with its own trail.
    char name[32];
    snprintf(name, sizeof name, "bubble_%d.png", i);
    CCSprite* bubble = CCSprite::create(name);
    // An empty sprite takes the place of a missing picture, so bubbles[i] is never null once the
    // orbit is built; hitTest and turnOrbit rely on that.
    if (!bubble) bubble = CCSprite::create();
    // Gives -90, 30 and 150 degrees, so with a radius of 120 the bubbles sit at about (0, -120),
    // (104, 60) and (-104, 60).
    float a = (120.0f * i - 90.0f) * kCCDegreesToRadians;
    CCPoint at(kOrbitRadius * std::cos(a), kOrbitRadius * std::sin(a));
    bubble->setScale(kBubbleScale);
    bubble->setPosition(at);
    orbit->addChild(bubble, 2);
    bubbles[i] = bubble;

    // The trail is a child of the game layer, not of the orbit. turnOrbit feeds it screen
    // positions, and a trail that turned along with the ring would not show the path travelled.
    streaks[i] = CCMotionStreak::create(kTrailFade, kTrailMinStep, kTrailWidth, kTrailColours[i], "streak.png");
    if (streaks[i]) addChild(streaks[i], 0);

    CCDrawNode* spoke = CCDrawNode::create();
    spoke->drawSegment(CCPoint(0, 0), at, 1, kSpokeColours[i]);
    orbit->addChild(spoke, 0);
}

void HelloWorld_Duet::addTrack()
{
    std::vector<CCPoint> track;
    // Steps of 0.05 up to a full turn give 126 points, and the polygon closes the last short gap
    // itself. The fill is fully transparent, which leaves just the faint outline.
    for (float a = 0; a < 6.2831855f; a += kTrackStep) {
        track.push_back(CCPoint(kOrbitRadius * std::cos(a), kOrbitRadius * std::sin(a)));
    }
    CCDrawNode* trackNode = CCDrawNode::create();
    trackNode->drawPolygon(track.data(), static_cast<unsigned int>(track.size()), ccc4f(0, 0, 0, 0), 2,
                           ccc4f(1, 1, 1, 0.2f));
    orbit->addChild(trackNode, 0);
}

void HelloWorld_Duet::showIntroHint()
{
    // When no hint is due, hintLayer stays null, which is why ccTouchesBegan checks it before
    // hiding it.
    if (!takeHintTurn(hintCounterKey(HintCounter::Duet), kHintLimit)) return;
    // Not addHintLayer's one red line: two white lines, each with its hand.
    hintLayer = addHintBackdrop(this);
    if (!hintLayer) return;
    const float cx = screenCenter.x;
    const float bottom = visibleOrigin.y;
    addHintLine(hintLayer, "duethint1", CCPoint(cx, bottom + 500), visibleSize.width, ccWHITE, 30);
    addHand(hintLayer, "clockwise-arrow.png", visibleRight() - 100, bottom);
    addHintLine(hintLayer, "duethint2", CCPoint(cx, bottom + 400), visibleSize.width, ccWHITE, 30);
    addHand(hintLayer, "counterclockwise-arrow.png", visibleLeft() + 100, bottom);
    // Over the hint's dimming, not under it, where its yellow would read
    // dark on dark.
    if (tapToStart) reorderChild(tapToStart, hintLayer->getZOrder() + 1);
}

// The first touch starts the run and is not used up by that: it goes on to the loop and steers at
// once. After death new fingers are no longer recorded.
void HelloWorld_Duet::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    if (!touches) return;
    if (!started) {
        started = true;
        if (tapToStart) tapToStart->setVisible(false);
        if (hintLayer) hintLayer->setVisible(false);
    }
    if (dead) return;
    CCDirector* director = CCDirector::sharedDirector();
    for (CCSetIterator it = touches->begin(); it != touches->end(); ++it) {
        CCTouch* touch = static_cast<CCTouch*>(*it);
        CCPoint at = director->convertToGL(touch->getLocationInView());
        int id = touch->getID();
        // A finger put down again under the same id counts once, as the
        // latest.
        heldTouches.erase(std::remove(heldTouches.begin(), heldTouches.end(), id), heldTouches.end());
        heldTouches.push_back(id);
        // A touch exactly on the centre line counts as the right half. The direction is fixed when
        // the finger goes down; sliding it across the middle changes nothing, as no move handler
        // updates it.
        heldDirections[id] = at.x < screenCenter.x ? kCounterClockwise : kClockwise;
    }
}

void HelloWorld_Duet::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    releaseTouches(touches);
}

void HelloWorld_Duet::ccTouchesCancelled(CCSet* touches, CCEvent*)
{
    // A touch the system takes away is let go like one lifted: else the
    // orbit would go on turning for a finger no longer there.
    releaseTouches(touches);
}

// Takes the id out of both the list and the map, which must always hold the same ids. Steering
// then falls back to the finger before: with finger 1 on the left and finger 2 on the right the
// orbit turns clockwise, and lifting 2 makes it turn counter-clockwise again.
void HelloWorld_Duet::releaseTouches(CCSet* touches)
{
    if (!touches) return;
    for (CCSetIterator it = touches->begin(); it != touches->end(); ++it) {
        int id = static_cast<CCTouch*>(*it)->getID();
        heldTouches.erase(std::remove(heldTouches.begin(), heldTouches.end(), id), heldTouches.end());
        heldDirections.erase(id);
    }
}

HelloWorld_Duet::Direction HelloWorld_Duet::heldDirection() const
{
    if (heldTouches.empty()) return kNoDirection;
    auto found = heldDirections.find(heldTouches.back());
    return found == heldDirections.end() ? kNoDirection : found->second;
}

// The position is the sprite's centre, so half the scaled size is taken off to reach the lower
// left corner. A block of 100 by 40 at scale 0.5 standing at (200, 300) gives the box (175, 290,
// 50, 20).
CCRect HelloWorld_Duet::blockRect(CCSprite* block)
{
    const CCSize& size = block->getContentSize();
    float s = block->getScale();
    const CCPoint& p = block->getPosition();
    return CCRect(p.x - size.width / 2 * s, p.y - size.height / 2 * s, size.width * s, size.height * s);
}

CCPoint HelloWorld_Duet::bubbleWorldPosition(int bubble) const
{
    // The conversion takes in the orbit's place and its current rotation; the bubble's own
    // position inside the orbit never changes.
    return orbit->convertToWorldSpace(bubbles[bubble]->getPosition());
}

// Tests each bubble as a circle against each block as a turned rectangle and stops at the first
// hit. Bubble centres are in world space and block boxes in the layer's space, so the two agree
// only while the game layer itself is neither moved nor scaled.
bool HelloWorld_Duet::hitTest()
{
    for (CCSprite* block : blocks) {
        CCRect box = blockRect(block);
        for (int i = 0; i < 3; ++i) {
            CCPoint at = bubbleWorldPosition(i);
            // Half the drawn width: a picture 100 wide at scale 0.7 counts as a circle of radius
            // 35.
            float radius = bubbles[i]->getContentSize().width / 2 * bubbles[i]->getScale();
            if (isCircleHitRotatedRect(at, box, radius, block->getRotation())) {
                if (explosion) {
                    explosion->setPosition(at);
                    explosion->resetSystem();
                }
                return true;
            }
        }
    }
    return false;
}

void HelloWorld_Duet::update(float dt)
{
    if (!started || dead) return;
    // Looks at the positions left by the last frame, which are the ones on the screen. On a hit
    // nothing moves any more, so the explosion stands exactly where the player saw the touch.
    if (hitTest()) {
        die();
        return;
    }
    const float fall = fallSpeed * dt;
    moveBlocks(fall, dt);
    spawnWhenDue(fall);
    countSeconds(dt);
    turnOrbit(dt);
}

void HelloWorld_Duet::moveBlocks(float fall, float dt)
{
    // There is no step in the loop head: after an erase the next block has slid into index k, and
    // stepping on would skip it for this frame.
    for (size_t k = 0; k < blocks.size();) {
        CCSprite* block = blocks[k];
        int tag = block->getTag();
        if (tag != kStanding) {
            block->setPositionY(block->getPositionY() - fall);
            if (tag == kSpinClockwise) block->setRotation(block->getRotation() + kBlockSpinSpeed * dt);
            if (tag == kSpinCounterClockwise) block->setRotation(block->getRotation() - kBlockSpinSpeed * dt);
        }
        // Measured at the block's centre. The pointer leaves the list before the sprite leaves the
        // layer, because removal may free the sprite and hitTest would otherwise read it next
        // frame.
        if (block->getPositionY() < 0) {
            blocks.erase(blocks.begin() + static_cast<long>(k));
            block->removeFromParentAndCleanup(true);
        } else {
            ++k;
        }
    }
}

void HelloWorld_Duet::spawnWhenDue(float fall)
{
    fallenSinceSpawn += fall;
    if (fallenSinceSpawn < (spinningPhase ? kSpinningSpacing : kPlainSpacing)) return;
    // The overshoot is dropped, not carried over, so a gap is never shorter than its spacing but
    // can be longer by up to one frame's fall.
    fallenSinceSpawn = 0;
    if (!spinningPhase) {
        spawnPattern();
        plainPatterns += 1;
        // The counts run on through the whole run, and the remainder finds the phase ends: plain
        // patterns 5, 10, 15 and so on each hand over to five spinning ones. The wider spacing
        // already applies before the first spinning block.
        if (plainPatterns % kPatternsPerPhase == 0) spinningPhase = true;
    } else {
        spawnRotatingPattern();
        spinningPatterns += 1;
        if (spinningPatterns > 0 && spinningPatterns % kPatternsPerPhase == 0) spinningPhase = false;
    }
}

void HelloWorld_Duet::countSeconds(float dt)
{
    secondTimer += dt;
    // At most one point is added per call. After a frame of 2.5 seconds one second is scored now
    // and the rest stays in the timer for the following frames.
    if (secondTimer <= 1.0f) return;
    score += 1;
    // What passed beyond the second counts towards the next one, so the
    // score keeps to the clock at any frame rate.
    secondTimer -= 1.0f;
    showNumber(scoreLabel, score);
    // Runs just when a point is added, so each step is taken once. Score 5 makes the size factor
    // 0.6, score 10 the speed factor 2.2 and the fall 440, score 15 the size factor 0.7. Blocks
    // already on the screen keep their size, as the scale is set when they are made.
    if (score >= 5 && score % 5 == 0) {
        if (score % 10 == 0) {
            // Every block falls at the new speed from now on.
            speedFactor = std::min(speedFactor + kSpeedStep, kSpeedCap);
            fallSpeed = speedFactor * kFallPerSpeedFactor;
        } else {
            sizeFactor = std::min(sizeFactor + kSizeStep, kSizeCap);
        }
    }
}

void HelloWorld_Duet::turnOrbit(float dt)
{
    Direction direction = heldDirection();
    if (direction == kClockwise) orbit->setRotation(orbit->getRotation() + kOrbitTurnSpeed * dt);
    if (direction == kCounterClockwise) orbit->setRotation(orbit->getRotation() - kOrbitTurnSpeed * dt);
    // Done after the turn and even when no finger is held, so the trails end at the bubbles'
    // current places.
    for (int i = 0; i < 3; ++i) {
        if (streaks[i]) streaks[i]->setPosition(bubbleWorldPosition(i));
    }
}

// Enters the block both as a child of the layer, which keeps it alive, and in blocks, which moves
// and tests it. When the picture is missing it returns null and nothing falls, though the callers
// still count the pattern.
CCSprite* HelloWorld_Duet::addBlock(const char* image, int tag, float scale, float x)
{
    CCSprite* block = CCSprite::create(image);
    if (!block) return nullptr;
    if (tag != kCCNodeTagInvalid) block->setTag(tag);
    block->setScale(scale);
    block->setPosition(CCPoint(x, visibleOrigin.y + visibleSize.height));
    addChild(block);
    blocks.push_back(block);
    return block;
}

void HelloWorld_Duet::spawnPattern()
{
    // The cast gives 1 to 5, all equally wide parts of the range; 6 could come only from a draw of
    // the upper bound itself.
    int n = static_cast<int>(randomFloat(1, 6));
    // The large middle block never comes twice in a row.
    while (n == 3 && lastPlainPattern == 3) n = static_cast<int>(randomFloat(1, 6));
    const float cx = screenCenter.x;
    const float orbitX = orbit->getPositionX();
    // Tag 0 and no tag at all both mean a straight fall, since neither is one of the BlockTag
    // values. At the starting size factor of 0.5 the scales are 0.4 for duet_block.png and 1 for
    // duet_block2.png, and they double by score 45.
    switch (n) {
    case 1: addBlock("duet_block.png", 0, 0.8f * sizeFactor, cx - kSideOffset); break;
    case 2: addBlock("duet_block.png", 0, 0.8f * sizeFactor, cx + kSideOffset); break;
    case 3: addBlock("duet_block2.png", kCCNodeTagInvalid, 2 * sizeFactor, orbitX); break;
    case 4: addBlock("duet_block2.png", kCCNodeTagInvalid, 2 * sizeFactor, orbitX - kSideOffset); break;
    case 5: addBlock("duet_block2.png", kCCNodeTagInvalid, 2 * sizeFactor, orbitX + kSideOffset); break;
    default: addBlock("duet_block.png", kStanding, 1, orbitX); break;
    }
    lastPlainPattern = n;
}

void HelloWorld_Duet::spawnRotatingPattern()
{
    int kind = static_cast<int>(randomFloat(0, 3));
    // The cut leaves 100 or 101, that is kSpinClockwise or kSpinCounterClockwise with nearly even
    // chances. The upper bound stays below 102, which would be kStanding.
    int tag = static_cast<int>(randomFloat(100, 101.99f));
    const float cx = screenCenter.x;
    const float xs[3] = {cx, cx - kSideOffset, cx + kSideOffset};
    // Guards the array: a draw of exactly 3 would otherwise read past xs.
    if (kind < 3) addBlock("duet_block.png", tag, 0.8f * sizeFactor, xs[kind]);
}

// Setting dead keeps update from calling this again, so the panel is scheduled once. The delay
// leaves the explosion in view for a second before the panel covers it.
void HelloWorld_Duet::die()
{
    playGameEffect("die1.mp3");
    dead = true;
    scheduleOnce(schedule_selector(HelloWorld_Duet::showGameOver), kGameOverDelay);
}

void HelloWorld_Duet::showGameOver(float)
{
    showResultPanel(this, kResultId, false, static_cast<float>(score), 100);
}
