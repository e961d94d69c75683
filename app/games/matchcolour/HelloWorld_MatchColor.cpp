/*
 * Plays a colour-matching game: red and green pieces fall in eight columns onto a row of
 * alternating blocks, and a tap shifts the row one column to the right. init() builds the row and,
 * when one is due, a hint; the run then starts in onEnter(), or at the first touch if a hint is
 * showing. spawnPiece() adds pieces on a timer, and update() judges contact before it lets the
 * remaining pieces fall. Blocks and pieces carry their colour as a tag, so equal tags score
 * through catchPiece() and different ones end the run through crash().
 */
#include "app/games/matchcolour/HelloWorld_MatchColor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/play/GameScene.h"
#include "app/base/GameSound.h"
#include "app/base/GameTuning.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/director/CCDirector.h"
#include "basalt/effects/CCMotionStreak.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"

using namespace basalt;

namespace {

const float kFallSpeed = 400.0f;     // points per second
// At 400 points per second, pieces follow one another about 220 points apart in height.
const float kSpawnInterval = 0.55f;  // seconds between pieces
const float kShiftTime = 0.02f;      // one block to the right
const float kColumnWidth = 80.0f;    // 640 / 8
const float kStreakDrop = 42.0f;     // the trail hangs below the piece
const float kGameOverDelay = 0.5f;
const int kHintLimit = 2;
// The game under this id plays the two-colour row.
const int kGameId = 15;
const int kColumns = 8;
const float kRowRise = 200;
const float kDesignHeight = 960;
const CCPoint kScoreOffset(10, 80);
const int kScoreZ = 10;
const int kExplosionZ = 20;

// The four tables share one index, 0 for red and 1 for green, which is also the tag of blocks and
// pieces, so their entries must stay in the same order.
const char* const kBlockImages[2] = {"block_red.png", "block_green.png"};
const char* const kPieceImages[2] = {"creeps_red.png", "creeps_green.png"};
const char* const kExplosionFiles[2] = {"particle-car-red-explode.plist", "particle-car-green-explode.plist"};
const ccColor3B kStreakColours[2] = {{255, 0, 0}, {0, 255, 0}};

// The jump rule every jumping game applies at init; this game computes it
// and uses neither result.
JumpPhysics jump(200.0f, 0.5f);

// A sprite of the image, or an empty one of a block's size when the image
// cannot be loaded, so the row's geometry holds either way.
CCSprite* makeSprite(const char* file)
{
    CCSprite* sprite = CCSprite::create(file);
    if (sprite) return sprite;
    sprite = CCSprite::create();
    sprite->setContentSize(CCSize(kColumnWidth, kColumnWidth));
    return sprite;
}

// Scales a sprite to one column's width, its height as drawn.
void fitColumn(CCSprite* sprite)
{
    // An image 100 wide gets a scale of 0.8. A width of 0 keeps its scale, since it cannot be
    // divided by.
    float width = sprite->getContentSize().width;
    if (width > 0) sprite->setScaleX(kColumnWidth / width);
}

}  // namespace

CCScene* HelloWorld_MatchColor::scene(int gameId)
{
    return makeGameScene<HelloWorld_MatchColor>(gameId);
}

bool HelloWorld_MatchColor::init(int id)
{
    if (!initGame(id)) return false;
    jump.init();
    started = false;
    mode = id == kGameId ? 1 : 0;
    colourCount = mode == 1 ? 2 : 0;
    // Only mode 1 exists; any other id still gets a playable two-colour row.
    if (colourCount < 1) colourCount = 2;
    addBackground();
    addScoreLabel();
    for (int i = 0; i < 2; ++i) {
        explosions[i] = addStoppedBurst(this, kExplosionFiles[i], kExplosionZ,
                                        i == 0 ? ccc4f(1, 0, 0, 1) : ccc4f(0, 1, 0, 1));
    }
    addRow();
    dead = false;
    score = 0;
    introHint = nullptr;
    showIntroHint();
    showBannerAd();
    return true;
}

void HelloWorld_MatchColor::addBackground()
{
    static const char* const backgrounds[3] = {"creepblk1.png", "creepblk2.png", "creepblk3.png"};
    CCSprite* background = CCSprite::create(backgrounds[static_cast<int>(randomFloat(0, 2.99f))]);
    if (!background) return;
    background->setPosition(screenCenter);
    background->setScaleY(visibleSize.height / kDesignHeight);
    addChild(background);
}

void HelloWorld_MatchColor::addScoreLabel()
{
    scoreLabel = makeDigitScoreLabel();
    if (!scoreLabel) return;
    scoreLabel->setPosition(CCPoint(screenCenter.x - kScoreOffset.x, visibleTop() - kScoreOffset.y));
    addChild(scoreLabel, kScoreZ);
}

void HelloWorld_MatchColor::addRow()
{
    // The row has a layer of its own so that one action moves its blocks together. Their positions
    // are local to it, and nearestBlock() adds the layer's shift.
    rowLayer = CCLayer::create();
    addChild(rowLayer);
    rowY = visibleOrigin.y + kRowRise;
    blocksPerScreen = kColumns;

    // Two more blocks than columns wait beyond the right edge, so the row
    // covers every column whatever its shift.
    int blockCount = colourCount * (blocksPerScreen / colourCount + 1);
    blocks.clear();
    for (int j = 0; j < blockCount; ++j) {
        int colour = j % colourCount;
        CCSprite* block = makeSprite(kBlockImages[colour % 2]);
        block->setPosition(CCPoint(kColumnWidth / 2 + kColumnWidth * j, rowY));
        fitColumn(block);
        block->setTag(colour);
        rowLayer->addChild(block);
        blocks.push_back(block);
    }
    // Two colours give 2 x (8 / 2 + 1) = 10 blocks, centred from 40 to 760, so this starts at 9,
    // the rightmost.
    endBlock = blockCount - 1;
}

void HelloWorld_MatchColor::showIntroHint()
{
    if (!takeHintTurn(hintCounterKey(HintCounter::MatchColor), kHintLimit)) return;
    introHint = addHintLayer(this, "matchcolorhint", CCPoint(screenCenter.x, visibleOrigin.y + 700), visibleSize.width);
    if (!introHint) return;
}

// The started flag keeps a later re-entry of the layer from scheduling the run a second time.
void HelloWorld_MatchColor::onEnter()
{
    GameLayer::onEnter();
    // Without a hint the run starts as the layer enters.
    if (!introHint && !started && !dead) startRun();
}

void HelloWorld_MatchColor::startRun()
{
    started = true;
    scheduleUpdate();
    schedule(schedule_selector(HelloWorld_MatchColor::spawnPiece), kSpawnInterval);
}

bool HelloWorld_MatchColor::ccTouchBegan(CCTouch*, CCEvent*)
{
    if (dead) return false;
    if (!started) {
        // The touch that takes the hint away only starts the run.
        if (introHint) {
            removeChild(introHint, true);
            introHint = nullptr;
        }
        startRun();
        return true;
    }
    shiftRow();
    playGameEffect("tap_1.mp3");
    return true;
}

// Puts the rightmost block one column left of the row, then slides the row right. At first block 9
// goes from 760 to -40, the slide brings it to 40, and block 8 is next. The layer's offset keeps
// growing, so it is subtracted: at 80 the next block goes to local -120, again -40 on screen. The
// even number of blocks keeps the colours alternating, so each shift swaps the colour in each
// column.
void HelloWorld_MatchColor::shiftRow()
{
    // A tap while the row still moves is lost.
    if (rowLayer->numberOfRunningActions() > 0) return;
    CCSprite* carried = blocks[endBlock];
    carried->setPosition(CCPoint(-kColumnWidth / 2 - rowLayer->getPositionX(), carried->getPositionY()));
    rowLayer->runAction(CCMoveBy::create(kShiftTime, CCPoint(kColumnWidth, 0)));
    endBlock -= 1;
    if (endBlock < 0) endBlock = static_cast<int>(blocks.size()) - 1;
}

void HelloWorld_MatchColor::spawnPiece(float)
{
    // Drawing to just under the count keeps the cut-off value below it: colour is 0 or 1, column 0
    // to 7. Column 3 gives x = 80 x 3.5 = 280, the centre of a block at rest.
    int colour = static_cast<int>(randomFloat(0, colourCount - 0.01f));
    int column = static_cast<int>(randomFloat(0, blocksPerScreen - 0.01f));
    float top = visibleOrigin.y + visibleSize.height;

    CCSprite* piece = makeSprite(kPieceImages[colour % 2]);
    piece->setPosition(CCPoint(kColumnWidth * (column + 0.5f), top + 200));
    piece->setTag(colour);
    fitColumn(piece);
    addChild(piece, 2);
    pieces.push_back(piece);

    CCMotionStreak* streak = CCMotionStreak::create(0.5f, 4, 76, kStreakColours[colour % 2], "streak.png");
    if (streak) {
        addChild(streak, 1);
        streaks[piece] = streak;
    }
}

// Compares in the game layer's coordinates, so with the row shifted by 80 a block at local 40
// counts as 120. On equal distances the earlier block wins. The result is null only when the row
// is empty.
CCSprite* HelloWorld_MatchColor::nearestBlock(float x) const
{
    CCSprite* nearest = nullptr;
    float best = 0;
    float shift = rowLayer ? rowLayer->getPositionX() : 0;
    for (CCSprite* block : blocks) {
        float distance = std::fabs(block->getPositionX() + shift - x);
        if (!nearest || distance < best) {
            nearest = block;
            best = distance;
        }
    }
    return nearest;
}

int HelloWorld_MatchColor::colourUnder(float x) const
{
    CCSprite* block = nearestBlock(x);
    return block ? block->getTag() : -1;
}

CCParticleSystemQuad* HelloWorld_MatchColor::getExplosion(int colour) const
{
    return colour >= 0 && colour < 2 ? explosions[colour] : nullptr;
}

CCMotionStreak* HelloWorld_MatchColor::getStreak(CCSprite* piece) const
{
    auto found = streaks.find(piece);
    return found == streaks.end() ? nullptr : found->second;
}

void HelloWorld_MatchColor::update(float dt)
{
    if (dead) return;
    for (auto it = pieces.begin(); it != pieces.end();) {
        CCSprite* piece = *it;
        CCSprite* block = nearestBlock(piece->getPositionX());
        if (!block) break;
        // Contact begins when the centres are closer than half of both heights together, 80 for
        // two sprites 80 high. The row shifts only sideways, so the block's own y can be compared
        // directly. The first contact decides, so the right colour must be in place by then.
        float reach = block->getContentSize().height * block->getScaleY() / 2 +
                      piece->getContentSize().height * piece->getScaleY() / 2;
        if (std::fabs(piece->getPositionY() - block->getPositionY()) < reach) {
            if (piece->getTag() == block->getTag()) {
                // The piece leaves the list before catchPiece() removes it from the layer;
                // otherwise the loop below would move a sprite that may already be freed.
                it = pieces.erase(it);
                catchPiece(piece);
                continue;
            }
            crash(piece);
            return;
        }
        ++it;
    }
    for (CCSprite* piece : pieces) {
        piece->setPositionY(piece->getPositionY() - kFallSpeed * dt);
        CCMotionStreak* streak = getStreak(piece);
        if (streak) streak->setPosition(piece->getPosition() + CCPoint(0, -kStreakDrop));
    }
}

void HelloWorld_MatchColor::catchPiece(CCSprite* piece)
{
    playGameEffect("point.mp3");
    score += 1;
    showNumber(scoreLabel, score);
    // The trail stays where it is and fades out by itself.
    streaks.erase(piece);
    removeChild(piece, true);
}

void HelloWorld_MatchColor::crash(CCSprite* piece)
{
    CCParticleSystemQuad* explosion = getExplosion(piece->getTag());
    if (explosion) {
        explosion->setPosition(piece->getPosition());
        explosion->resetSystem();
    }
    dead = true;
    // Stops update() and the spawning. It must come before scheduleOnce() below, or the pending
    // game-over call would be cancelled too.
    unscheduleAllSelectors();
    rowLayer->stopAllActions();
    playGameEffect("die1.mp3");
    scheduleOnce(schedule_selector(HelloWorld_MatchColor::showGameOver), kGameOverDelay);
}

void HelloWorld_MatchColor::showGameOver(float)
{
    showRunResult(false, static_cast<float>(score));
}
