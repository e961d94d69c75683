/*
 * Runs four ninjas at once around a cross of two bars, tied together by one index from 0 to 3 that
 * selects the ninja, its row of the direction table and its list of blocks. init builds the board
 * and then either starts play or leaves a hint up until the first touch starts it. From then on a
 * timer adds waves of blocks, update moves them and tests them against the ninjas, and touches
 * begin jumps that run as actions. The first overlap sets dead, which ends movement, touches and
 * waves, and the result follows a second later.
 */
#include "app/games/ninja/HelloWorld_FourNinja.h"

#include <cstdio>

#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/base/GameSound.h"
#include "app/base/GameTuning.h"
#include "basalt/actions/CCActionInstant.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCAnimate.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/base/CCSet.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/layers/CCScene.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCAnimationCache.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;

namespace {

// The jump rule every jumping game applies at init; this game moves its
// ninjas with timed moves and uses neither result.
JumpPhysics jumpPhysics(HelloWorld_FourNinja::kJumpHeight, HelloWorld_FourNinja::kHalfJumpTime);

const int kHintLimit = 2;
// Measured inwards from the right and top edges of the visible area.
const CCPoint kScoreInset(60, 100);
// The explosion shares this z order but is added after the ninjas, so it draws over them; the
// score lies above both.
const int kNinjaZ = 2;
const int kExplosionZ = 2;
const int kScoreZ = 50;
// Half the bar plus half the scaled ninja's height: how far a ninja's centre
// stands off the bar's middle line.
const float kStandOff = HelloWorld_FourNinja::kBarThickness / 2 +
                        HelloWorld_FourNinja::kNinjaHeight * HelloWorld_FourNinja::kNinjaScale * 0.5f;
// How far from the screen's centre a ninja stands along its bar, and where
// its blocks start.
const float kAlongBar = 250;
const float kAlongBarPortrait = 300;
// On the horizontal bar a block starts 350 to one side of the centre and its ninja stands 250 to
// the other, so their centres are 600 units apart, or 3 seconds at kBlockSpeed.
const float kBlockStart = 350;
const float kBlockBeyondEdge = 50;
// A block is dropped once this far past the screen's edge beyond its ninja.
const float kDropBeyondEdge = 100;

// What differs by direction between the quadrants, kept as data so that jump and update need no
// case for each one. The jump is a full offset, while the direction is a unit vector that update
// scales by speed and time.
struct Quadrant
{
    bool flipX;
    bool flipY;
    float rotation;
    CCPoint jump;       // where a jump goes, from the ninja's place
    CCPoint direction;  // of its blocks' motion
};

// Rows are indexed by the result of quadrantAt, and the places in addNinja and the cases in
// spawnBlock and blockIsGone follow the same order. In row 0 the ninja is below the horizontal
// bar, jumps down and meets blocks moving left.
const Quadrant kQuadrants[4] = {
    {false, true, 0, CCPoint(0, -HelloWorld_FourNinja::kJumpHeight), CCPoint(-1, 0)},
    {true, false, 90, CCPoint(HelloWorld_FourNinja::kJumpHeight, 0), CCPoint(0, -1)},
    {true, false, 0, CCPoint(0, HelloWorld_FourNinja::kJumpHeight), CCPoint(1, 0)},
    {true, false, -90, CCPoint(-HelloWorld_FourNinja::kJumpHeight, 0), CCPoint(0, 1)},
};

// Quadrants 1 and 3 lie along the vertical bar.
bool turned(int quadrant)
{
    return quadrant == 1 || quadrant == 3;
}

}  // namespace

CCScene* HelloWorld_FourNinja::scene(int gameId)
{
    return makeGameScene<HelloWorld_FourNinja>(gameId);
}

// Standard touches arrive as a set, so a single ccTouchesBegan call can make several ninjas jump.
HelloWorld_FourNinja::HelloWorld_FourNinja()
    : GameLayer(Touches::Standard)
{
}

HelloWorld_FourNinja::~HelloWorld_FourNinja() {}

bool HelloWorld_FourNinja::init(int id)
{
    if (!initGame(id)) return false;
    jumpPhysics.init();
    addBoard();
    // Ascending order matters: addNinja appends, and jump and update then use the quadrant as the
    // index into ninjas.
    for (int q = 0; q < 4; ++q) addNinja(q);
    addScoreLabel();
    explosion = addRedExplosion(this, kExplosionZ);
    dead = false;
    score = 0;
    secondTimer = 0;
    // Cleared before showIntroHint because its value afterwards decides the start: still null
    // means that play begins now, otherwise the first touch begins it.
    hintLayer = nullptr;
    showIntroHint();
    if (!hintLayer) startPlay();
    showBannerAd();
    gameEventHook("startGame");
    return true;
}

void HelloWorld_FourNinja::addBoard()
{
    // A white ground crossed by the two black bars.
    struct Panel
    {
        const char* file;
        CCSize size;
    };
    // The white ground comes first because all three panels share z order 0 and the bars have to
    // draw over it.
    const Panel panels[3] = {{"white.png", CCSize(1000, 1000)},
                             {"black.png", CCSize(640, kBarThickness)},
                             {"black.png", CCSize(kBarThickness, 960)}};
    for (const Panel& p : panels) {
        extension::CCScale9Sprite* sprite = extension::CCScale9Sprite::create(p.file);
        if (!sprite) continue;
        sprite->setPreferredSize(p.size);
        sprite->setPosition(screenCenter);
        addChild(sprite, 0);
    }
}

void HelloWorld_FourNinja::addNinja(int q)
{
    // One runner per quadrant, each on its own side of a bar.
    const float cx = screenCenter.x, cy = screenCenter.y;
    // Places 0 and 2 lie below and above the horizontal bar, 1 and 3 right and left of the
    // vertical one. kStandOff is 10 + 98 * 0.5 * 0.5 = 34.5, which puts the ninja's edge on the
    // bar's edge.
    const CCPoint places[4] = {CCPoint(cx - kAlongBar, cy - kStandOff), CCPoint(cx + kStandOff, cy - kAlongBarPortrait),
                               CCPoint(cx + kAlongBar, cy + kStandOff),
                               CCPoint(cx - kStandOff, cy + kAlongBarPortrait)};
    CCSprite* ninja = CCSprite::create();
    addChild(ninja, kNinjaZ);
    CCAnimation* run = CCAnimationCache::sharedAnimationCache()->animationByName(randomRunAnimation().c_str());
    // Without a cached animation the ninja still joins the list, so the indices stay in step with
    // the quadrants.
    if (run) ninja->runAction(CCRepeatForever::create(CCAnimate::create(run)));
    ninja->setTag(kOnBar);
    ninja->setScale(kNinjaScale);
    ninjas.push_back(ninja);
    ninja->setPosition(places[q]);
    ninja->setFlipX(kQuadrants[q].flipX);
    ninja->setFlipY(kQuadrants[q].flipY);
    ninja->setRotation(kQuadrants[q].rotation);
}

void HelloWorld_FourNinja::addScoreLabel()
{
    scoreLabel = makeStageScoreLabel();
    if (!scoreLabel) return;
    scoreLabel->setPosition(CCPoint(visibleRight() - kScoreInset.x, visibleTop() - kScoreInset.y));
    scoreLabel->setVisible(true);
    addChild(scoreLabel, kScoreZ);
}

std::string HelloWorld_FourNinja::randomRunAnimation()
{
    if (!CCUserDefault::sharedUserDefault()->getBoolForKey(AppConfig.hasRateKey)) return "run1";
    char name[16];
    // The cast leaves 0 to 5, so a draw of 0.3 gives run1 and one of 5.4 gives run6.
    snprintf(name, sizeof name, "run%d", static_cast<int>(randomFloat(0.01f, 5.99f)) + 1);
    return name;
}

void HelloWorld_FourNinja::showIntroHint()
{
    // Returning here leaves hintLayer null, which init takes as the sign to start play at once.
    if (!takeHintTurn(hintCounterKey(HintCounter::FourNinja), kHintLimit)) return;
    // Not addHintLayer: no text, a hand at each quarter of the screen.
    hintLayer = addHintBackdrop(this);
    if (!hintLayer) return;
    const float left = visibleOrigin.x + 150;
    const float right = visibleOrigin.x + visibleSize.width - 150;
    const float low = visibleOrigin.y + 200;
    const float high = visibleOrigin.y + visibleSize.height - 150;
    struct Hand
    {
        const char* file;
        CCPoint at;
    };
    const Hand hands[4] = {{"tutorial_hand_left.png", CCPoint(left, low)},
                           {"tutorial_hand_right.png", CCPoint(right, low)},
                           {"tutorial_hand_left.png", CCPoint(left, high)},
                           {"tutorial_hand_right.png", CCPoint(right, high)}};
    for (const Hand& h : hands) {
        CCSprite* hand = CCSprite::create(h.file);
        if (!hand) continue;
        hand->setPosition(h.at);
        hintLayer->addChild(hand);
    }
}

// Called once in a run, by init or by the touch that hides the hint. The first wave is spawned
// directly because the schedule first fires after a full kWavePeriod.
void HelloWorld_FourNinja::startPlay()
{
    scheduleUpdate();
    spawnBlock(0);
    schedule(schedule_selector(HelloWorld_FourNinja::spawnBlock), kWavePeriod);
}

int HelloWorld_FourNinja::waveSize(int score)
{
    // The waves grow with the score: one block at 0, two at 1 and 2, then one to four at random,
    // where a draw of 4.7 is cut to 4.
    if (score == 0) return 1;
    if (score == 1 || score == 2) return 2;
    return static_cast<int>(randomFloat(1, 4.999f));
}

std::vector<int> HelloWorld_FourNinja::chooseQuadrants(int n)
{
    // The clamp keeps the loop within the four entries of order.
    if (n < 0) n = 0;
    if (n > 4) n = 4;
    int order[4] = {0, 1, 2, 3};
    std::vector<int> chosen;
    for (int i = 0; i < n; ++i) {
        // Draws among the quadrants not yet taken, at indices 0 to 3 - i. With i = 0 and r = 1,
        // quadrant 1 is chosen and swapped with the last entry, giving 0, 3, 2, 1; the next draw
        // sees only 0, 3 and 2, so no quadrant comes twice.
        int r = static_cast<int>(randomFloat(0, 3.999f - i));
        chosen.push_back(order[r]);
        int kept = order[3 - i];
        order[3 - i] = order[r];
        order[r] = kept;
    }
    return chosen;
}

void HelloWorld_FourNinja::spawnBlock(float)
{
    std::vector<int> chosen = chooseQuadrants(waveSize(score));
    bool wanted[4] = {false, false, false, false};
    for (int q : chosen) wanted[q] = true;

    const float cx = screenCenter.x;
    const float cy = screenCenter.y;
    const float top = visibleOrigin.y + visibleSize.height;
    for (int q = 0; q < 4; ++q) {
        if (!wanted[q]) continue;
        CCSprite* block = CCSprite::create("block.png");
        if (!block) continue;
        // Half the height serves the vertical bar too: a block there is turned by 90 degrees, so
        // its height lies across the bar. Either way the block's side touches the bar's side.
        const float half = block->getContentSize().height / 2;
        const float offBar = kBarThickness / 2 + half;
        switch (q) {
        case 0: block->setPosition(CCPoint(cx + kBlockStart, cy - offBar)); break;
        case 1: block->setPosition(CCPoint(cx + offBar, top + kBlockBeyondEdge)); break;
        case 2: block->setPosition(CCPoint(cx - kBlockStart, cy + offBar)); break;
        default: block->setPosition(CCPoint(cx - offBar, visibleOrigin.y - kBlockBeyondEdge)); break;
        }
        if (turned(q)) block->setRotation(90);
        addChild(block, 0);
        quadrantBlocks[q].push_back(block);
    }
}

int HelloWorld_FourNinja::quadrantAt(const CCPoint& point, const CCPoint& centre)
{
    // With the centre at (320, 480), the point (320, 480) itself gives 0 and (321, 481) gives 2.
    if (point.y <= centre.y) return point.x <= centre.x ? 0 : 1;
    return point.x <= centre.x ? 3 : 2;
}

void HelloWorld_FourNinja::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    if (dead || !touches) return;
    // The hint is hidden, not removed, so its visibility is what keeps later touches from calling
    // startPlay again. The same touch goes on to make a ninja jump.
    if (hintLayer && hintLayer->isVisible()) {
        hintLayer->setVisible(false);
        startPlay();
    }
    playGameEffect("tap_1.mp3");
    CCDirector* director = CCDirector::sharedDirector();
    for (CCSetIterator it = touches->begin(); it != touches->end(); ++it) {
        CCTouch* touch = static_cast<CCTouch*>(*it);
        jump(quadrantAt(director->convertToGL(touch->getLocationInView()), screenCenter));
    }
}

void HelloWorld_FourNinja::jump(int quadrant)
{
    if (quadrant < 0 || quadrant >= static_cast<int>(ninjas.size())) return;
    CCSprite* ninja = ninjas[quadrant];
    // A ninja in the air ignores the tap; a second jump would take its mid-air position as home
    // and bring it back there instead of to the bar.
    if (ninja->getTag() != kOnBar) return;
    ninja->setTag(kJumping);
    const CCPoint home = ninja->getPosition();
    // Out and back take kHalfJumpTime each, so a jump lasts one second. landed comes last in the
    // sequence and makes the next jump possible.
    ninja->runAction(CCSequence::create(
        CCMoveTo::create(kHalfJumpTime, home + kQuadrants[quadrant].jump), CCMoveTo::create(kHalfJumpTime, home),
        CCCallFuncN::create(this, callfuncN_selector(HelloWorld_FourNinja::landed)), nullptr));
}

void HelloWorld_FourNinja::landed(CCNode* ninja)
{
    ninja->setTag(kOnBar);
}

CCRect HelloWorld_FourNinja::insetBox(const CCPoint& at, const CCSize& size, float scale, bool isTurned)
{
    // An upright ninja at scale 0.5 measures 21 by 49, and the inset of 5 on every side leaves 11
    // by 39. Turned, the same ninja gives 39 by 11.
    float w = (isTurned ? size.height : size.width) * scale;
    float h = (isTurned ? size.width : size.height) * scale;
    return CCRect(at.x - w / 2 + kBoxInset, at.y - h / 2 + kBoxInset, w - 2 * kBoxInset, h - 2 * kBoxInset);
}

CCRect HelloWorld_FourNinja::ninjaBox(CCSprite* ninja, bool isTurned)
{
    // The size comes from the constants, so the box stays the same whichever animation frame is
    // showing.
    return insetBox(ninja->getPosition(), CCSize(kNinjaWidth, kNinjaHeight), ninja->getScale(), isTurned);
}

CCRect HelloWorld_FourNinja::blockBox(CCSprite* block, bool isTurned)
{
    // The content size takes no account of rotation, so isTurned has to agree with the turn made
    // in spawnBlock.
    return insetBox(block->getPosition(), block->getContentSize(), block->getScale(), isTurned);
}

bool HelloWorld_FourNinja::blockIsGone(int quadrant, CCSprite* block) const
{
    const CCPoint& at = block->getPosition();
    // Each case watches the edge its blocks move towards, so it has to agree with the direction in
    // kQuadrants.
    switch (quadrant) {
    case 0: return at.x < visibleOrigin.x - kDropBeyondEdge;
    case 1: return at.y < visibleOrigin.y - kDropBeyondEdge;
    case 2: return at.x > visibleOrigin.x + visibleSize.width + kDropBeyondEdge;
    default: return at.y > visibleOrigin.y + visibleSize.height + kDropBeyondEdge;
    }
}

void HelloWorld_FourNinja::update(float dt)
{
    if (dead) return;

    secondTimer += dt;
    if (secondTimer > 1) {
        score += 1;
        secondTimer = 0;
        showNumber(scoreLabel, score);
    }

    for (int q = 0; q < 4; ++q) {
        CCSprite* ninja = ninjas[q];
        CCRect ninjaRect = ninjaBox(ninja, turned(q));
        std::vector<CCSprite*>& blocks = quadrantBlocks[q];
        for (size_t i = 0; i < blocks.size();) {
            CCSprite* block = blocks[i];
            // Tested before this frame's step is applied. A hit leaves the method at once, so the
            // remaining blocks stay where they are and no second explosion starts.
            if (blockBox(block, turned(q)).intersectsRect(ninjaRect)) {
                if (explosion) {
                    explosion->setPosition(ninja->getPosition());
                    explosion->resetSystem();
                }
                die();
                return;
            }
            block->setPosition(block->getPosition() + kQuadrants[q].direction * (kBlockSpeed * dt));
            // Blocks only move away from a ninja they have passed, so one
            // gone off the far edge can never come back to it.
            if (blockIsGone(q, block)) {
                // The pointer leaves the list before removeChild gives up the sprite. i stays as
                // it is because the next block has moved into this slot.
                blocks.erase(blocks.begin() + static_cast<long>(i));
                removeChild(block, true);
            } else {
                ++i;
            }
        }
    }
}

void HelloWorld_FourNinja::die()
{
    if (dead) return;
    // Set first, so that update and touches do nothing in the second before the result panel.
    dead = true;
    // No more waves behind the result panel.
    unschedule(schedule_selector(HelloWorld_FourNinja::spawnBlock));
    gameEventHook("endGame");
    playGameEffect("die1.mp3");
    scheduleOnce(schedule_selector(HelloWorld_FourNinja::showGameOver), 1.0f);
}

void HelloWorld_FourNinja::showGameOver(float)
{
    showRunResult(false, static_cast<float>(score));
}
