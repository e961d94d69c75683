/*
 * Runs a puzzle in which pieces of one or four hexagons are dragged from a three-slot tray onto a
 * board of 61 cells, where full straight lines are cleared. init computes the cell positions and
 * the piece table before it fills the tray. A touch picks a piece up, moves redraw a preview, and
 * the release slides it home or hands it to placeDraggedPiece, which fills cells, scores, refills
 * the tray, clears lines and then looks for a possible move. cellSprites is the shared record of
 * the board: a null entry on the board is a free cell.
 */
#include "app/games/hexagon/HelloWorld_HexFRVR.h"

#include <algorithm>
#include <cstdio>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/base/GameSound.h"
#include "basalt/actions/CCActionInstant.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/actions/CCScaleTo.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;

// The height of an equilateral triangle with sides of 72: 72 * 1.732 / 2 = 62.352. With rows this
// far apart, centres 72 apart within a row are also 72 from their neighbours in the next row.
const float HelloWorld_HexFRVR::rowSpacing = static_cast<float>(72 * 1.732 * 0.5);

namespace {

const int kHintLimit = 2;
// The room the first-play hint leaves on each side of the screen.
const float kHintMargin = 40;
// Also the distance a piece slides when the tray closes up, and how far right of the last slot a
// new piece enters.
const float kSlotSpacing = 250;
// The middle row lies this far above the screen centre.
const float kBoardRaise = 100;
// A tray slot's touch area reaches this far above and below its piece.
const float kSlotMargin = 100;
// The tray stands this far above the bottom edge.
const float kTrayRise = 250;
const CCPoint kScoreOffset(50, 80);
// Children are stacked as empty cells 1, preview 2, placed cells 4 and pieces 5, so a dragged
// piece stays in front of the board.
const int kBoardZ = 1;
const int kScoreZ = 2;

bool visited(const std::vector<HexLatticePoint>& list, const HexLatticePoint& p)
{
    return std::find(list.begin(), list.end(), p) != list.end();
}

// The middle of a piece's cells as it is built (unscaled, about cell 0).
CCPoint cellsMiddle(CCNode* piece)
{
    // Starting at zero is right because cell 0 lies at (0, 0). Four cells in a row to the right
    // span 0 to 3 cell widths, so their middle is at 1.5.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int tag = 0; tag <= 3; ++tag) {
        CCNode* cell = piece->getChildByTag(tag);
        if (!cell) continue;
        const CCPoint& at = cell->getPosition();
        minX = std::min(minX, at.x);
        maxX = std::max(maxX, at.x);
        minY = std::min(minY, at.y);
        maxY = std::max(maxY, at.y);
    }
    return CCPoint((minX + maxX) / 2, (minY + maxY) / 2);
}

// Cell i of slanted line m: rising at 60 degrees from its lower end, or
// falling at -60 degrees from its upper end. Lines 0 to 4 start on the
// left edges, 5 to 8 on the bottom or top edge.
HexCell slantedLineCell(bool rising, int m, int i)
{
    if (rising) {
        if (m <= 4) return i < m ? HexCell{m - i + 4, i} : HexCell{i - m, m};
        return i <= 3 ? HexCell{8 - i, m + i - 4} : HexCell{i - 4, m};
    }
    if (m <= 4) return i <= m ? HexCell{m - i, i} : HexCell{i - m + 4, m};
    return i <= 4 ? HexCell{4 - i, m + i - 4} : HexCell{i, m};
}

}  // namespace

// ------------------------------------------------------------ board rules

int HelloWorld_HexFRVR::rowLength(int row)
{
    if (row < 0 || row >= kRows) return 0;
    // Row 0 is the middle row with 9 cells. Rows 1 to 4 go up from it with 8 down to 5 cells, and
    // rows 5 to 8 go down from it likewise.
    return row <= 4 ? 9 - row : 13 - row;
}

bool HelloWorld_HexFRVR::onBoard(int row, int column)
{
    return column >= 0 && column < rowLength(row);
}

CCPoint HelloWorld_HexFRVR::cellOffset(int row, int column)
{
    // k is the distance from the middle row, and a row starts half a cell further right for each
    // step out. Row 6, column 1 has k = 2, so its x is -4 + 1 + 1 = -2 cells and it lies two row
    // spacings below the middle row.
    int k = row <= 4 ? row : row - 4;
    float x = -4 * cellSize + k * cellSize / 2 + column * cellSize;
    float y = row <= 4 ? kBoardRaise + k * rowSpacing : kBoardRaise - k * rowSpacing;
    return CCPoint(x, y);
}

HexLatticePoint HelloWorld_HexFRVR::neighbourStep(int code, int x, int y)
{
    // x counts half cells, so neighbours within a row differ by 2 and those in adjoining rows by
    // 1. The codes run clockwise from up left (0) to left (5); any other number also means left.
    switch (code) {
    case 0: return {x - 1, y + 1};
    case 1: return {x + 1, y + 1};
    case 2: return {x + 2, y};
    case 3: return {x + 1, y - 1};
    case 4: return {x - 1, y - 1};
    default: return {x - 2, y};
    }
}

CCPoint HelloWorld_HexFRVR::screenStep(int code)
{
    HexLatticePoint p = neighbourStep(code, 0, 0);
    return CCPoint(p.x * cellSize / 2, p.y * rowSpacing);
}

std::vector<HelloWorld_HexFRVR::PieceCodes> HelloWorld_HexFRVR::buildPieceTable()
{
    // The second cell of every chain tried stays visited for the rest of
    // its first direction: a fourth cell that an earlier chain reached as
    // its third is left out. That gives 114 shapes, not all 138 chains.
    std::vector<PieceCodes> table;
    // Entries are chains of steps, so one outline can occur more than once: {2, 2, 2} and {5, 5,
    // 5} both give four cells in a row, built from opposite ends.
    const HexLatticePoint origin = {0, 0};
    for (int d1 = 0; d1 < 6; ++d1) {
        HexLatticePoint a = neighbourStep(d1, origin.x, origin.y);
        std::vector<HexLatticePoint> seen = {origin, a};
        for (int d2 = 0; d2 < 6; ++d2) {
            HexLatticePoint b = neighbourStep(d2, a.x, a.y);
            if (visited(seen, b)) continue;
            seen.push_back(b);
            for (int d3 = 0; d3 < 6; ++d3) {
                HexLatticePoint c = neighbourStep(d3, b.x, b.y);
                if (!visited(seen, c)) table.push_back({d1, d2, d3});
            }
        }
    }
    return table;
}

const std::vector<HelloWorld_HexFRVR::Line>& HelloWorld_HexFRVR::boardLines()
{
    // Built at the first call and kept, so clearLines can hold pointers to the lines. There are
    // 27: nine rows, nine rising and nine falling.
    static const std::vector<Line> lines = [] {
        std::vector<Line> all;
        for (int m = 0; m < kRows; ++m) {
            Line row;
            for (int i = 0; i < rowLength(m); ++i) row.push_back({m, i});
            all.push_back(row);
        }
        for (bool rising : {true, false}) {
            for (int m = 0; m < kRows; ++m) {
                Line line;
                // 5 to 9 cells for m from 0 to 4, then 8 down to 5.
                int length = m <= 4 ? m + 5 : 13 - m;
                for (int i = 0; i < length; ++i) line.push_back(slantedLineCell(rising, m, i));
                all.push_back(line);
            }
        }
        return all;
    }();
    return lines;
}

// ------------------------------------------------------------ the layer

CCScene* HelloWorld_HexFRVR::scene(int gameId, int second)
{
    return makeGameScene<HelloWorld_HexFRVR>(gameId, second);
}

HelloWorld_HexFRVR::HelloWorld_HexFRVR() {}

HelloWorld_HexFRVR::~HelloWorld_HexFRVR() {}

// The second argument has no effect here.
bool HelloWorld_HexFRVR::init(int id, int)
{
    if (!initGame(id)) return false;
    addBackground();
    addBoard();
    pieceTable = buildPieceTable();
    fillTray();
    addScoreLabel();
    started = false;
    gameOverShown = false;
    score = 0;
    hintLayer = nullptr;
    draggedPiece = nullptr;
    showIntroHint();
    showBannerAd();
    schedule(schedule_selector(HelloWorld_HexFRVR::onAdTimer), kAdInterval);
    return true;
}

void HelloWorld_HexFRVR::addBackground()
{
    extension::CCScale9Sprite* background = extension::CCScale9Sprite::create("hexbg.png");
    if (!background) return;
    background->setPosition(screenCenter);
    background->setPreferredSize(CCSize(1000, 2000));
    addChild(background);
}

void HelloWorld_HexFRVR::addBoard()
{
    for (int k = 0; k <= 4; ++k) {
        for (int c = 0; c <= 8 - k; ++c) {
            cellPositions[k][c] = screenCenter + cellOffset(k, c);
            // Row k above the middle and row k + 4 below it have the same length, 9 - k. Row 0 has
            // no partner, as 0 + 4 is the top row.
            if (k != 0) cellPositions[k + 4][c] = screenCenter + cellOffset(k + 4, c);
        }
    }
    for (int row = 0; row < kRows; ++row) {
        for (int c = 0; c < rowLength(row); ++c) {
            CCSprite* empty = CCSprite::create("hex.png");
            if (!empty) continue;
            empty->setPosition(cellPositions[row][c]);
            addChild(empty, kBoardZ);
        }
    }
}

void HelloWorld_HexFRVR::fillTray()
{
    trayX[0] = screenCenter.x - kSlotSpacing;
    trayX[1] = screenCenter.x;
    trayX[2] = screenCenter.x + kSlotSpacing;
    trayY = visibleOrigin.y + kTrayRise;
    pieceCount = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        int index = static_cast<int>(randomFloat(0, static_cast<float>(pieceTable.size() - 1)));
        CCNode* piece = newPiece(index);
        if (!piece) continue;
        // newPiece leaves minus the unscaled middle of the cells in the position. The piece is
        // drawn at kTrayScale, so the offset is scaled too before it is added to the slot's point.
        const CCPoint& offset = piece->getPosition();
        piece->setPosition(CCPoint(trayX[slot] + kTrayScale * offset.x, trayY + kTrayScale * offset.y));
        trayPieces[slot] = piece;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        if (trayPieces[slot]) trayHome[slot] = trayPieces[slot]->getPosition();
    }
}

void HelloWorld_HexFRVR::addScoreLabel()
{
    scoreLabel = makeDigitScoreLabel();
    if (!scoreLabel) return;
    scoreLabel->setPosition(CCPoint(screenCenter.x - kScoreOffset.x, visibleTop() - kScoreOffset.y));
    addChild(scoreLabel, kScoreZ);
}

CCSprite* HelloWorld_HexFRVR::cellSprite(int colour) const
{
    char name[32];
    snprintf(name, sizeof name, "hex%d.png", colour);
    CCSprite* sprite = CCSprite::create(name);
    // An empty sprite stands in for a missing image, so the callers use the result without a test.
    return sprite ? sprite : CCSprite::create();
}

CCSprite* HelloWorld_HexFRVR::addCellSprite(const HexCell& cell, int colour, int z)
{
    CCSprite* sprite = cellSprite(colour);
    addChild(sprite, z);
    sprite->setPosition(cellPositions[cell.row][cell.column]);
    return sprite;
}

CCNode* HelloWorld_HexFRVR::newPiece(int tableIndex)
{
    if (tableIndex < 0 || tableIndex >= static_cast<int>(pieceTable.size())) {
        CCLog("hexagon piece %d refused: the table has %d entries", tableIndex, static_cast<int>(pieceTable.size()));
        return nullptr;
    }
    // The count rises before the tests below, so the fifth and tenth pieces are single cells.
    // Where both rules meet, at 35, the single cell wins because the loop does not run.
    pieceCount += 1;
    // The cast gives 1 to 6, the colours buildPiece accepts.
    int colour = static_cast<int>(randomFloat(1.01f, 6.99f));
    int count = 3;
    // Every fifth piece of a run is a single cell.
    if (pieceCount >= 2 && pieceCount % 5 == 0) count = 0;
    int codes[3];
    for (int j = 0; j < count; ++j) {
        codes[j] = pieceTable[tableIndex][j];
        // Every seventh climbs, up left or up right at random.
        if (pieceCount >= 2 && pieceCount % 7 == 0) codes[j] = randomFloat(0, 1) < 0.5f ? 0 : 1;
    }
    return buildPiece(codes, count, colour);
}

CCNode* HelloWorld_HexFRVR::buildPiece(const int* codes, int count, int colour)
{
    if (count < 0 || count > 3 || (count > 0 && !codes) || colour < 1 || colour > 6) {
        CCLog("hexagon piece of %d steps, colour %d refused: 0 to 3 steps and colours 1 to 6", count, colour);
        return nullptr;
    }
    CCNode* piece = CCNode::create();
    piece->setTag(colour);
    CCSprite* first = cellSprite(colour);
    // Cells are tagged in chain order from 0. Other methods look for tags 0 to 3 and skip those a
    // shorter piece lacks.
    first->setTag(0);
    first->setPosition(CCPoint(0, 0));
    piece->addChild(first);
    CCPoint at(0, 0);
    for (int j = 0; j < count; ++j) {
        // A code steps on from the previous cell, not from cell 0: codes 2, 1 put cells one width
        // to the right, then one and a half widths right and one row up.
        at = at + screenStep(codes[j]);
        CCSprite* cell = cellSprite(colour);
        cell->setTag(j + 1);
        cell->setPosition(at);
        piece->addChild(cell);
    }
    // The piece's position is minus its cells' middle: added to a point, it
    // centres the cells there.
    CCPoint middle = cellsMiddle(piece);
    piece->setPosition(CCPoint(-middle.x, -middle.y));
    piece->setScale(kTrayScale);
    addChild(piece, 5);
    return piece;
}

CCRect HelloWorld_HexFRVR::traySlotRect(int slot) const
{
    if (slot < 0 || slot >= kSlots) return CCRect(0, 0, 0, 0);
    // The touch area keeps to the slot's third of the screen, while its height follows the piece's
    // cells. A single cell resting at trayY gives an area 200 high.
    float width = visibleSize.width / 3;
    float low = 0, high = 0;
    if (CCNode* piece = trayPieces[slot]) {
        const CCPoint& at = piece->getPosition();
        bool any = false;
        for (int tag = 0; tag <= 3; ++tag) {
            CCNode* cell = piece->getChildByTag(tag);
            if (!cell) continue;
            float y = at.y + kTrayScale * cell->getPosition().y;
            low = any ? std::min(low, y) : y;
            high = any ? std::max(high, y) : y;
            any = true;
        }
    }
    low -= kSlotMargin;
    high += kSlotMargin;
    return CCRect(visibleOrigin.x + slot * width, low, width, high - low);
}

bool HelloWorld_HexFRVR::freeCellNear(const CCPoint& point, HexCell& found) const
{
    // Rows are tried from the middle outwards, the upper one of a pair first, and the first free
    // cell nearer than kDropDistance is taken. Preview sprites are kept in another array, so a
    // shown preview does not make its cells count as filled.
    for (int k = 0; k <= 4; ++k) {
        for (int c = 0; c <= 8 - k; ++c) {
            const HexCell tried[2] = {{k, c}, {k + 4, c}};
            // With k = 0 the second entry would name the top row, which has no columns 5 to 8, so
            // it is left out.
            for (int t = 0; t < (k == 0 ? 1 : 2); ++t) {
                const HexCell& cell = tried[t];
                if (cellSprites[cell.row][cell.column]) continue;
                if (ccpDistance(cellPositions[cell.row][cell.column], point) < kDropDistance) {
                    found = cell;
                    return true;
                }
            }
        }
    }
    return false;
}

std::vector<HexCell> HelloWorld_HexFRVR::findDropCells() const
{
    std::vector<HexCell> cells;
    if (!draggedPiece) return cells;
    // The cells are tested at the board's spacing, whatever the piece's
    // scale while it is dragged.
    const CCPoint& at = draggedPiece->getPosition();
    for (int tag = 0; tag <= 3; ++tag) {
        CCNode* cell = draggedPiece->getChildByTag(tag);
        if (!cell) continue;
        HexCell found;
        // One cell without a place rejects the whole piece, so an empty result means that it
        // cannot be dropped here.
        if (!freeCellNear(at + cell->getPosition(), found)) return std::vector<HexCell>();
        cells.push_back(found);
    }
    return cells;
}

bool HelloWorld_HexFRVR::pieceFitsAt(CCNode* piece, int row, int column) const
{
    if (!piece || !onBoard(row, column) || cellSprites[row][column]) return false;
    // Cell 0 takes the tried cell itself, and the others are looked up around it at the board's
    // spacing. A single-cell piece has no tags 1 to 3, so any free cell holds it.
    const CCPoint& anchor = cellPositions[row][column];
    for (int tag = 1; tag <= 3; ++tag) {
        CCNode* cell = piece->getChildByTag(tag);
        if (!cell) continue;
        HexCell found;
        if (!freeCellNear(anchor + cell->getPosition(), found)) return false;
    }
    return true;
}

bool HelloWorld_HexFRVR::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (gameOverShown) return false;
    if (!started) {
        // The first touch of a run only starts it, even on a piece.
        if (hintLayer) {
            hintLayer->removeFromParent();
            hintLayer = nullptr;
        }
        started = true;
        return true;
    }
    if (!touch) return true;
    CCPoint point = touch->getLocation();
    for (int slot = 0; slot < kSlots; ++slot) {
        CCNode* piece = trayPieces[slot];
        if (!piece || !traySlotRect(slot).containsPoint(point)) continue;
        // A piece still sliding into its slot stops there: from now on it
        // follows the finger, and it returns exactly to its home.
        piece->stopAllActions();
        draggedPiece = piece;
        touchStart = point;
        piece->setScale(kDragScale);
        piece->setPosition(piece->getPosition() + CCPoint(0, kLift));
        // Taken after the lift, so followTouch keeps the piece raised throughout the drag.
        dragStart = piece->getPosition();
        draggedSlot = slot;
        playGameEffect("tap_1.mp3");
        break;
    }
    if (hintLayer) {
        hintLayer->removeFromParent();
        hintLayer = nullptr;
    }
    return true;
}

std::vector<HexCell> HelloWorld_HexFRVR::followTouch(CCTouch* touch)
{
    // Worked out from the start of the drag, so no error builds up from move to move. The old
    // preview is then removed in either case, and the callers draw a new one or drop its list.
    draggedPiece->setPosition(dragStart + (touch->getLocation() - touchStart));
    std::vector<HexCell> cells = findDropCells();
    removePreview();
    return cells;
}

void HelloWorld_HexFRVR::removePreview()
{
    // The sprites go but previewCells keeps its entries, so a caller has to clear or replace the
    // list afterwards.
    for (const HexCell& cell : previewCells) {
        CCSprite*& sprite = previewSprites[cell.row][cell.column];
        if (!sprite) continue;
        sprite->removeFromParent();
        sprite = nullptr;
    }
}

void HelloWorld_HexFRVR::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (!draggedPiece || !touch) return;
    std::vector<HexCell> cells = followTouch(touch);
    if (cells.empty()) {
        previewCells.clear();
        return;
    }
    for (const HexCell& cell : cells) {
        previewSprites[cell.row][cell.column] = addCellSprite(cell, draggedPiece->getTag(), 2);
    }
    previewCells = cells;
}

void HelloWorld_HexFRVR::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    if (!draggedPiece || !touch) return;
    std::vector<HexCell> cells = followTouch(touch);
    if (cells.empty()) {
        // A refused piece still belongs to its slot; it shrinks at once and slides back to the
        // recorded home.
        draggedPiece->setScale(kTrayScale);
        draggedPiece->runAction(CCMoveTo::create(kSlideSeconds, trayHome[draggedSlot]));
    } else {
        placeDraggedPiece(cells);
    }
    previewCells.clear();
    // Reset last, because placeDraggedPiece still reads the dragged piece.
    draggedPiece = nullptr;
}

void HelloWorld_HexFRVR::placeDraggedPiece(const std::vector<HexCell>& cells)
{
    const int colour = draggedPiece->getTag();
    for (const HexCell& cell : cells) cellSprites[cell.row][cell.column] = addCellSprite(cell, colour, 4);
    // Ten points a cell: 40 for a piece of four, 10 for a single one. Lines cleared below add to
    // this.
    setScore(score + 10 * static_cast<int>(cells.size()));
    playGameEffect("point.mp3");
    // Removal can destroy the piece, so its colour was read beforehand and the slot is emptied
    // straight after.
    draggedPiece->removeFromParent();
    trayPieces[draggedSlot] = nullptr;

    // The new piece enters one slot to the right of the tray; every piece
    // right of the emptied slot moves one slot left, its home taken from
    // where it is now.
    int index = static_cast<int>(randomFloat(0, static_cast<float>(pieceTable.size() - 1)));
    CCNode* fresh = newPiece(index);
    if (fresh) {
        const CCPoint& offset = fresh->getPosition();
        fresh->setPosition(CCPoint(trayX[2] + kSlotSpacing + kTrayScale * offset.x, trayY + kTrayScale * offset.y));
    }
    // With slot 0 emptied, the pieces of slots 1 and 2 move to 0 and 1; with slot 2 emptied the
    // loop does not run. Slot 2 gets the new piece after the loop, which still needs its old
    // content.
    for (int k = draggedSlot; k <= 1; ++k) {
        trayPieces[k] = trayPieces[k + 1];
        if (trayPieces[k]) trayHome[k] = trayPieces[k]->getPosition() - CCPoint(kSlotSpacing, 0);
    }
    trayPieces[2] = fresh;
    if (fresh) trayHome[2] = fresh->getPosition() - CCPoint(kSlotSpacing, 0);
    for (int k = draggedSlot; k < kSlots; ++k) {
        if (trayPieces[k]) trayPieces[k]->runAction(CCMoveTo::create(kSlideSeconds, trayHome[k]));
    }

    // The order matters: when the search for a move runs, the tray is refilled and the cleared
    // cells are free again, so both count.
    clearLines();
    checkGameOver();
}

void HelloWorld_HexFRVR::clearLines()
{
    // Every full line is found before any is cleared: a cell in two full
    // lines counts in both.
    std::vector<const Line*> full;
    for (const Line& line : boardLines()) {
        bool filled = true;
        for (const HexCell& cell : line) filled = filled && cellSprites[cell.row][cell.column];
        if (filled) full.push_back(&line);
    }
    // Full lines of 5 and 9 cells that cross score 50 + 90 = 140, though together they hold 13
    // cells.
    int total = 0;
    for (const Line* line : full) {
        total += 10 * static_cast<int>(line->size());
        for (const HexCell& cell : *line) {
            CCSprite*& sprite = cellSprites[cell.row][cell.column];
            // A cell shared with a line handled earlier is already null here, so its sprite is
            // animated once.
            if (!sprite) continue;
            if (sprite->numberOfRunningActions() == 0) {
                sprite->runAction(CCSequence::create(
                    CCScaleTo::create(0.2f, 0.6f), CCScaleTo::create(0.2f, 1.0f),
                    CCCallFuncN::create(this, callfuncN_selector(HelloWorld_HexFRVR::removeClearedCell)), nullptr));
            }
            // The cell is free at once, while its sprite still shrinks.
            sprite = nullptr;
        }
    }
    // Without a full line setScore is skipped, as it would play the point sound again.
    if (total > 0) setScore(score + total);
}

void HelloWorld_HexFRVR::removeClearedCell(CCNode* sprite)
{
    // The action passes the sprite in, because clearLines has already dropped it from cellSprites.
    if (sprite) sprite->removeFromParent();
}

bool HelloWorld_HexFRVR::checkGameOver()
{
    // One fit of one tray piece keeps the run going. Pieces are tried as they are, without
    // turning, and empty slots are skipped.
    for (int slot = 0; slot < kSlots; ++slot) {
        CCNode* piece = trayPieces[slot];
        if (!piece) continue;
        for (int row = 0; row < kRows; ++row) {
            for (int c = 0; c < rowLength(row); ++c) {
                if (pieceFitsAt(piece, row, c)) return false;
            }
        }
    }
    startGameOver();
    return true;
}

void HelloWorld_HexFRVR::startGameOver()
{
    // The ad timer stops with everything else; touches go on until the
    // panel shows.
    unscheduleAllSelectors();
    // Scheduled after the call above, which would otherwise cancel this timer as well.
    scheduleOnce(schedule_selector(HelloWorld_HexFRVR::onGameOverTimer), kGameOverDelay);
}

void HelloWorld_HexFRVR::onGameOverTimer(float)
{
    showGameOver();
}

void HelloWorld_HexFRVR::setScore(int value)
{
    // The argument is the new total, not the points gained.
    score = value;
    playGameEffect("point.mp3");
    showNumber(scoreLabel, value);
}

void HelloWorld_HexFRVR::showGameOver()
{
    // From here on ccTouchBegan refuses touches, so no further piece can be picked up.
    gameOverShown = true;
    playGameEffect("fallSFX.mp3");
    showRunResult(false, static_cast<float>(score));
}

void HelloWorld_HexFRVR::showIntroHint()
{
    // With no hint turn left hintLayer stays null, yet the first touch still does no more than
    // start the run.
    if (!takeHintTurn(hintCounterKey(HintCounter::Hexagon), kHintLimit)) return;
    // Wrapped with a margin on each side: at this size the sentence would
    // run from edge to edge on one line.
    hintLayer = addHintLayer(this, "hexhint1", CCPoint(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + 700),
                             visibleSize.width, 50, visibleSize.width - 2 * kHintMargin);
}

void HelloWorld_HexFRVR::onAdTimer(float)
{
    showInterstitialAd();
}

void HelloWorld_HexFRVR::setCell(int row, int column, int colour)
{
    // Colour 0 empties the cell. The check comes first because row and column index the array
    // directly. Nothing is scored here and no line is cleared.
    if (!onBoard(row, column) || colour < 0 || colour > 6) {
        CCLog("hexagon cell (%d, %d) colour %d refused: no such cell or colour", row, column, colour);
        return;
    }
    CCSprite*& sprite = cellSprites[row][column];
    if (sprite) {
        sprite->removeFromParent();
        sprite = nullptr;
    }
    if (colour != 0) sprite = addCellSprite({row, column}, colour, 4);
}

void HelloWorld_HexFRVR::setTrayPiece(int slot, CCNode* piece)
{
    if (slot < 0 || slot >= kSlots || !piece || piece->getParent() != this) {
        CCLog("hexagon tray piece refused: slot %d, or the piece is not this game's", slot);
        return;
    }
    // A piece held by two slots would leave one of them pointing at it after it had been placed
    // and removed from the layer.
    for (int other = 0; other < kSlots; ++other) {
        if (other != slot && trayPieces[other] == piece) {
            CCLog("hexagon tray piece refused: it already lies in slot %d", other);
            return;
        }
    }
    CCNode* old = trayPieces[slot];
    if (old && old != piece) {
        // Ends a drag of the piece about to be removed, so the touch methods do not go on using
        // it.
        if (draggedPiece == old) draggedPiece = nullptr;
        old->removeFromParent();
    }
    // The middle is measured afresh, because the piece may have moved since buildPiece stored the
    // offset in its position.
    CCPoint middle = cellsMiddle(piece);
    piece->stopAllActions();
    piece->setScale(kTrayScale);
    piece->setPosition(CCPoint(trayX[slot] - kTrayScale * middle.x, trayY - kTrayScale * middle.y));
    trayPieces[slot] = piece;
    trayHome[slot] = piece->getPosition();
}
