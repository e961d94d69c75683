/*
 * Plays a turn-based chase: a touch is turned into the nearest cell, that cell is blocked, the
 * step count goes up and the cat answers with one move. init builds the board in a fixed order,
 * because blocking a cell reads the positions stored by addFreeTiles and needs the batch node for
 * its sprite. tiles holds the state that the search reads, while blockedSprites only mirrors it on
 * screen. moveCat ends the run or moves the cat, by a breadth-first search or, when no way out is
 * left, by a scan of the neighbours.
 */
#include "app/games/cat/HelloWorld_ShenJingMao.h"

#include <cstdlib>
#include <deque>
#include <string>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/base/GameSound.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/base/CCCommon.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/sprites/CCSpriteBatchNode.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"

using namespace basalt;

// Odd rows sit half a tile to the right, so the diagonal neighbours depend on the row's parity:
// the upper right of (4, 4) is (4, 5), but that of (4, 5) is (5, 6). The order also breaks ties in
// the search, which tries left first.
const int hexNeighbourOffsets[2][6][2] = {
    {{-1, 0}, {-1, 1}, {0, 1}, {1, 0}, {0, -1}, {-1, -1}},
    {{-1, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}},
};

namespace {

// Half of 63.3 across and 55 up make a diagonal step of about 63.5, nearly equal to a step along
// the row. The six neighbours are thus about equally far, which lets nearestTile work by distance
// alone.
const float kSpacingX = 190.0f / 3;
const float kSpacingY = 55;
const float kTileScale = 1.1f;
const int kPreBlocked = 8;
const int kCatStart = 4;
// The game always runs as this id, whatever id the caller passes: the
// panel keeps the fewest steps of game 22.
const int kGameId = 22;
const float kCatStepTime = 0.2f;
const int kBlockedZ = 10;
const float kDescriptionDrop = 100;
const float kDescriptionFontSize = 25;
const float kStepsFontSize = 30;
const float kStepsBelowDescription = 40;

bool onBorder(int column, int row)
{
    const int last = HelloWorld_ShenJingMao::kGridSize - 1;
    return column == 0 || row == 0 || column == last || row == last;
}

}  // namespace

CCScene* HelloWorld_ShenJingMao::scene(int gameId)
{
    return makeGameScene<HelloWorld_ShenJingMao>(gameId);
}

HelloWorld_ShenJingMao::HelloWorld_ShenJingMao() {}

HelloWorld_ShenJingMao::~HelloWorld_ShenJingMao()
{
    for (auto& row : tiles) {
        for (MyTile*& tile : row) {
            delete tile;
            tile = nullptr;
        }
    }
}

bool HelloWorld_ShenJingMao::onGrid(int column, int row) const
{
    return column >= 0 && column < kGridSize && row >= 0 && row < kGridSize;
}

CCPoint HelloWorld_ShenJingMao::tilePosition(int column, int row) const
{
    float y = visibleOrigin.y + 200 + kSpacingY * row;
    // 8.5 spacings reach from column 0 of an even row to column 8 of an odd one, so both margins
    // are equal. At a width of 640 the margin is 50.8 and the last odd tile stands at 589.2, again
    // 50.8 from the edge.
    float margin = (visibleSize.width - 8.5f * kSpacingX - 90) * 0.5f + 45;
    float x = visibleOrigin.x + margin + column * kSpacingX;
    if (row % 2 == 1) x += kSpacingX / 2;
    return CCPoint(x, y);
}

bool HelloWorld_ShenJingMao::init(int)
{
    if (!initGame(kGameId)) return false;
    addBackground();
    addTexts();
    showSteps();
    addFreeTiles();
    blockedBatch = CCSpriteBatchNode::create("pot2.png", kGridSize * kGridSize);
    if (blockedBatch) {
        blockedBatch->setPosition(CCPoint(0, 0));
        addChild(blockedBatch, kBlockedZ);
    }
    // Must follow both addFreeTiles and the batch: setTileState places the sprite from
    // tilePositions and makes none without a batch, so a cell blocked earlier would count as
    // blocked but not be seen.
    blockRandomTiles();
    catColumn = catRow = kCatStart;
    steps = 0;
    placeCat();
    showBannerAd();
    return true;
}

void HelloWorld_ShenJingMao::addBackground()
{
    CCSprite* background = CCSprite::create("bg.png");
    if (!background) return;
    background->setPosition(screenCenter);
    addChild(background);
}

void HelloWorld_ShenJingMao::addTexts()
{
    // The rule under the top edge, the steps made under it: the game's top
    // bar, hidden with the score while the result panel is up.
    float descY = visibleTop() - kDescriptionDrop;
    CCLabelTTF* desc = CCLabelTTF::create(localizedString("shenjingmao_desc"), "Verdana-Bold", kDescriptionFontSize);
    if (desc) {
        // Dark grey: it reads on the light green background.
        desc->setColor(ccc3(70, 70, 70));
        desc->setPosition(CCPoint(screenCenter.x, descY));
        desc->setTag(kGameScoreTag);
        addChild(desc);
    }
    stepsLabel = CCLabelTTF::create("", "Arial", kStepsFontSize);
    if (stepsLabel) {
        // A deep orange: a bright one would not read on the pale green.
        stepsLabel->setColor(ccc3(160, 64, 0));
        stepsLabel->setPosition(CCPoint(screenCenter.x, descY - kStepsBelowDescription));
        stepsLabel->setTag(kGameScoreTag);
        addChild(stepsLabel);
    }
}

void HelloWorld_ShenJingMao::addFreeTiles()
{
    CCSpriteBatchNode* freeBatch = CCSpriteBatchNode::create("pot1.png", kGridSize * kGridSize);
    if (freeBatch) {
        freeBatch->setPosition(CCPoint(0, 0));
        addChild(freeBatch, 0);
    }
    for (int row = 0; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
            tilePositions[row][column] = tilePosition(column, row);
            if (freeBatch) {
                CCSprite* tile = CCSprite::createWithTexture(freeBatch->getTexture());
                tile->setPosition(tilePositions[row][column]);
                tile->setScale(kTileScale);
                freeBatch->addChild(tile);
            }
            tiles[row][column] = new MyTile(row, column, kFree);
        }
    }
}

void HelloWorld_ShenJingMao::blockRandomTiles()
{
    // Cell 80 (the top right corner) is never drawn; 40 is the cat's.
    bool drawn[80] = {};
    int blocked = 0;
    while (blocked < kPreBlocked) {
        // The fraction is cut off, so n runs from 0 to 79 and means row * 9 + column: 25 is column
        // 7 of row 2. Repeats are drawn again, so the blocked cells are eight distinct ones.
        int n = static_cast<int>(randomFloat(0.1f, 79.9f));
        if (n < 0 || n >= 80 || drawn[n] || n == 40) continue;
        drawn[n] = true;
        setTileState(n % kGridSize, n / kGridSize, kBlocked);
        blocked += 1;
    }
}

void HelloWorld_ShenJingMao::placeCat()
{
    catSprite = CCSprite::create("sjm_blue.png");
    if (!catSprite) catSprite = CCSprite::create();
    catSprite->setPosition(tilePositions[catRow][catColumn]);
    catSprite->setScale(kTileScale);
    addChild(catSprite, 100);
}

void HelloWorld_ShenJingMao::setCatCell(int column, int row)
{
    if (!onGrid(column, row)) {
        CCLog("cat cell (%d, %d) refused: off the grid", column, row);
        return;
    }
    catColumn = column;
    catRow = row;
    if (catSprite) {
        // A step still gliding would otherwise carry the sprite on to its old target after the
        // jump.
        catSprite->stopAllActions();
        catSprite->setPosition(tilePositions[row][column]);
    }
}

void HelloWorld_ShenJingMao::setTileState(int column, int row, int state)
{
    if (!onGrid(column, row) || (state != kFree && state != kBlocked)) {
        CCLog("tile (%d, %d) state %d refused: no such cell or state", column, row, state);
        return;
    }
    // Re-blocking a blocked cell keeps its one tile and one sprite.
    MyTile* tile = tiles[row][column];
    if (tile) {
        tile->state = state;
    } else {
        tiles[row][column] = new MyTile(row, column, state);
    }
    // A reference to the slot, so making or removing the sprite updates the array too. The slot
    // must be null after a removal, or the cell could not get a sprite when it is blocked again.
    CCSprite*& sprite = blockedSprites[row][column];
    if (state == kBlocked && !sprite && blockedBatch) {
        sprite = CCSprite::createWithTexture(blockedBatch->getTexture());
        sprite->setPosition(tilePositions[row][column]);
        sprite->setScale(kTileScale);
        blockedBatch->addChild(sprite);
    } else if (state == kFree && sprite) {
        sprite->removeFromParent();
        sprite = nullptr;
    }
}

int HelloWorld_ShenJingMao::tileState(int column, int row) const
{
    // 0 is neither free nor blocked, so a caller looking for a free cell may pass a position off
    // the grid, such as (-1, 4).
    if (!onGrid(column, row) || !tiles[row][column]) return 0;
    return tiles[row][column]->state;
}

unsigned int HelloWorld_ShenJingMao::blockedSpriteCount() const
{
    return blockedBatch ? blockedBatch->getChildrenCount() : 0;
}

MyPos HelloWorld_ShenJingMao::nearestTile(const CCPoint& point) const
{
    MyPos best(0, 0);
    float bestDistance = 9999999;
    for (int row = 0; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
            float d = (tilePositions[row][column] - point).getLengthSq();
            if (d < bestDistance) {
                bestDistance = d;
                best = MyPos(column, row);
            }
        }
    }
    return best;
}

bool HelloWorld_ShenJingMao::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (gameOver || !touch) return false;
    tapAt(touch->getLocation());
    return true;
}

void HelloWorld_ShenJingMao::tapAt(const CCPoint& point)
{
    if (gameOver) return;
    playGameEffect("tap_1.mp3");
    MyPos cell = nearestTile(point);
    setTileState(cell.column, cell.row, kBlocked);
    steps += 1;
    showSteps();
    // The cat moves last: the search must see the new block, and a run that ends here reports a
    // count that includes this tap. A tap on a blocked cell also costs a step and gives the cat
    // its turn.
    moveCat();
}

void HelloWorld_ShenJingMao::showSteps()
{
    if (!stepsLabel) return;
    // The caption is data: it goes in as text, never as a format.
    std::string text = std::string(localizedString("shenjingmao_stepsyoumade")) + " : " + std::to_string(steps);
    stepsLabel->setString(cutUtf8(text, 99).c_str());
}

void HelloWorld_ShenJingMao::moveCat()
{
    if (gameOver) return;
    // Tested before the step, not after it: a cat that has just reached the border waits there,
    // and the next tap ends the run.
    if (onBorder(catColumn, catRow)) {
        gameOver = true;
        showGameOver(1);
        return;
    }
    MyPos next;
    // The neighbour scan runs only if the search fails, so a cat shut in a larger pocket keeps
    // wandering and is caught only when it has no free cell beside it.
    if (!stepTowardsBorder(next) && !freeNeighbour(next)) {
        gameOver = true;
        showGameOver(2);
        return;
    }
    // The cell changes at once while the sprite takes 0.2 seconds to follow, so the next tap is
    // judged by the cell and not by the picture.
    catColumn = next.column;
    catRow = next.row;
    if (catSprite) catSprite->runAction(CCMoveTo::create(kCatStepTime, tilePositions[catRow][catColumn]));
}

bool HelloWorld_ShenJingMao::stepTowardsBorder(MyPos& next) const
{
    // Breadth first over free cells from the cat until one touches a free
    // border cell; the cat's step is the first cell of that path.
    MyPos parent[kGridSize][kGridSize];
    bool visited[kGridSize][kGridSize] = {};
    std::deque<MyPos> open;
    parent[catRow][catColumn] = MyPos(-1, -1);
    visited[catRow][catColumn] = true;
    open.push_back(MyPos(catColumn, catRow));

    bool found = false;
    MyPos from, to;
    while (!open.empty() && !found) {
        MyPos c = open.front();
        open.pop_front();
        const int(*offsets)[2] = hexNeighbourOffsets[c.row % 2];
        for (int k = 0; k < 6; ++k) {
            MyPos n(c.column + offsets[k][0], c.row + offsets[k][1]);
            // Only interior cells are enqueued, so every neighbour is on the grid.
            if (tileState(n.column, n.row) != kFree) continue;
            // Cells leave the queue in order of distance, so the first free border cell met ends a
            // shortest path and the search can stop.
            if (onBorder(n.column, n.row)) {
                parent[n.row][n.column] = c;
                from = c;
                to = n;
                found = true;
                break;
            }
            if (!visited[n.row][n.column]) {
                parent[n.row][n.column] = c;
                visited[n.row][n.column] = true;
                open.push_back(n);
            }
        }
    }
    if (!found) return false;
    next = to;
    if (from.column == catColumn && from.row == catRow) return true;
    next = from;
    // Walks back from the border until the parent is the cat's own cell. With the cat on (4, 4)
    // and the row free to its left, the search ends at (0, 4) with from at (1, 4); the walk goes
    // through (2, 4) and stops at (3, 4), the cell to step on.
    while (true) {
        MyPos p = parent[next.row][next.column];
        if (p.column == catColumn && p.row == catRow) break;
        next = p;
    }
    return true;
}

bool HelloWorld_ShenJingMao::freeNeighbour(MyPos& next) const
{
    // Walled in: the first free cell next to the cat, if any.
    const int(*offsets)[2] = hexNeighbourOffsets[catRow % 2];
    for (int k = 0; k < 6; ++k) {
        MyPos n(catColumn + offsets[k][0], catRow + offsets[k][1]);
        if (tileState(n.column, n.row) == kFree) {
            next = n;
            return true;
        }
    }
    return false;
}

void HelloWorld_ShenJingMao::showGameOver(int result)
{
    playGameEffect("point.mp3");
    // Result 1 means the cat began its turn on the border, 2 that it had no free neighbour; the
    // flag is true for the escape.
    showRunResult(result != 2, static_cast<float>(steps));
}
