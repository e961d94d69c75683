// The hexagon block puzzle: the board's geometry, the shape table in its
// generation order, the 27 lines, drops and their 26-point reach, scoring
// of placed cells and full lines, the tray's slide, the single and climbing
// pieces by count, the end and its panel, the first touch and the hint, the
// ad timer, and a whole seeded run of drags.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/base/AppUtils.h"
#include "app/games/hexagon/HelloWorld_HexFRVR.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "extensions/GUI/Label.h"
#include "games/pins/PinsGameFixture.h"
#include "support/Retained.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

typedef HelloWorld_HexFRVR Hex;
typedef Hex::PieceCodes Codes;

const char kHexagonHintKey[] = "hexintro11hintTimes105";
const float kRowSpacing = 62.352f;

// The layer with its sounds and every score it sets recorded.
class RecordedHex : public Recorded<Hex>
{
public:
    std::vector<int> scores;
    void setScore(int value) override
    {
        scores.push_back(value);
        Hex::setScore(value);
    }
};

bool sameLatticePoint(const HexLatticePoint& a, const HexLatticePoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// The cell's point on the doubled-column lattice, the middle cell at (0, 0).
HexLatticePoint latticeOf(const HexCell& cell)
{
    int k = cell.row <= 4 ? cell.row : cell.row - 4;
    return {-8 + k + 2 * cell.column, cell.row <= 4 ? k : -k};
}

std::vector<HexCell> allCells()
{
    std::vector<HexCell> cells;
    for (int row = 0; row < Hex::kRows; ++row)
        for (int c = 0; c < Hex::rowLength(row); ++c) cells.push_back({row, c});
    return cells;
}

// One cell in three along every line, no two touching, the middle cell
// among them: the lattice's three-colouring.
std::vector<HexCell> spacedFreeCells()
{
    std::vector<HexCell> cells;
    for (const HexCell& cell : allCells()) {
        HexLatticePoint p = latticeOf(cell);
        if ((((p.x + 3 * p.y) / 2) % 3 + 3) % 3 == 0) cells.push_back(cell);
    }
    return cells;
}

int occupied(Hex* game)
{
    int n = 0;
    for (const HexCell& cell : allCells()) n += game->cellSprites[cell.row][cell.column] != nullptr;
    return n;
}

int cellCount(CCNode* piece)
{
    int n = 0;
    for (int tag = 0; tag <= 3; ++tag) n += piece->getChildByTag(tag) != nullptr;
    return n;
}

// The screen step from each cell of a piece to the next.
std::vector<CCPoint> stepsOf(CCNode* piece)
{
    std::vector<CCPoint> steps;
    for (int tag = 1; tag <= 3; ++tag) {
        CCNode* cell = piece->getChildByTag(tag);
        CCNode* before = piece->getChildByTag(tag - 1);
        if (cell && before) steps.push_back(cell->getPosition() - before->getPosition());
    }
    return steps;
}

// The middle of a tray piece's cells as drawn.
CCPoint drawnMiddle(CCNode* piece)
{
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int tag = 0; tag <= 3; ++tag) {
        CCNode* cell = piece->getChildByTag(tag);
        if (!cell) continue;
        CCPoint at = piece->getPosition() + cell->getPosition() * piece->getScale();
        minX = std::min(minX, at.x);
        maxX = std::max(maxX, at.x);
        minY = std::min(minY, at.y);
        maxY = std::max(maxY, at.y);
    }
    return CCPoint((minX + maxX) / 2, (minY + maxY) / 2);
}

void expectNear(const CCPoint& expected, const CCPoint& actual, float tolerance = 0.01f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
}

// ---------------------------------------------------------- pure rules

TEST(HexBoardTest, SixtyOneCellsInRowsOfNineToFiveSeventyTwoApart)
{
    const int lengths[Hex::kRows] = {9, 8, 7, 6, 5, 8, 7, 6, 5};
    int total = 0;
    for (int row = 0; row < Hex::kRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(lengths[row], Hex::rowLength(row));
        total += Hex::rowLength(row);
        int k = row <= 4 ? row : row - 4;
        float y = row <= 4 ? 100 + k * kRowSpacing : 100 - k * kRowSpacing;
        for (int c = 0; c < lengths[row]; ++c) {
            CCPoint at = Hex::cellOffset(row, c);
            EXPECT_NEAR(y, at.y, 0.001f);
            if (c > 0) {
                EXPECT_NEAR(72, at.x - Hex::cellOffset(row, c - 1).x, 0.001f);
            }
        }
        // Every row is centred across the screen.
        EXPECT_NEAR(0, Hex::cellOffset(row, 0).x + Hex::cellOffset(row, lengths[row] - 1).x, 0.001f);
        EXPECT_FALSE(Hex::onBoard(row, lengths[row]));
        EXPECT_FALSE(Hex::onBoard(row, -1));
    }
    EXPECT_EQ(61, total);
    EXPECT_EQ(0, Hex::rowLength(9));
    EXPECT_EQ(0, Hex::rowLength(-1));
    EXPECT_FLOAT_EQ(static_cast<float>(72 * 1.732 * 0.5), Hex::rowSpacing);
    EXPECT_NEAR(kRowSpacing, Hex::rowSpacing, 0.0001f);
    expectNear(CCPoint(-288, 100), Hex::cellOffset(0, 0));
    expectNear(CCPoint(0, 100), Hex::cellOffset(0, 4));
    expectNear(CCPoint(-144, 100 + 4 * kRowSpacing), Hex::cellOffset(4, 0));
    expectNear(CCPoint(-144, 100 - 4 * kRowSpacing), Hex::cellOffset(8, 0));
    expectNear(CCPoint(-252, 100 - kRowSpacing), Hex::cellOffset(5, 0));
    // Neighbouring cells of two rows are one cell apart.
    for (const HexCell& a : allCells()) {
        for (const HexCell& b : allCells()) {
            if (a == b) continue;
            float d = ccpDistance(Hex::cellOffset(a.row, a.column), Hex::cellOffset(b.row, b.column));
            EXPECT_GT(d, 71.99f);
        }
    }
}

TEST(HexBoardTest, DirectionCodesStepToTheSixNeighbours)
{
    struct Case
    {
        int code;
        HexLatticePoint step;
        CCPoint screen;
    };
    const Case cases[] = {
        {0, {-1, 1}, {-36, kRowSpacing}},
        {1, {1, 1}, {36, kRowSpacing}},
        {2, {2, 0}, {72, 0}},
        {3, {1, -1}, {36, -kRowSpacing}},
        {4, {-1, -1}, {-36, -kRowSpacing}},
        {5, {-2, 0}, {-72, 0}},
        {6, {-2, 0}, {-72, 0}},
        {-1, {-2, 0}, {-72, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        HexLatticePoint p = Hex::neighbourStep(c.code, 5, -3);
        EXPECT_EQ(5 + c.step.x, p.x);
        EXPECT_EQ(-3 + c.step.y, p.y);
        expectNear(c.screen, Hex::screenStep(c.code), 0.001f);
    }
}

TEST(HexBoardTest, ShapeTableHas114EntriesInGenerationOrder)
{
    std::vector<Codes> table = Hex::buildPieceTable();
    ASSERT_EQ(114u, table.size());
    // The first entries, worked by hand: (0, 0, 3) steps back onto the
    // second cell; (0, 1, 4) and (0, 1, 5) would end on cells already
    // visited, the second one reached as the third cell of (0, 0, *).
    const Codes first[] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 4}, {0, 0, 5},
                           {0, 1, 0}, {0, 1, 1}, {0, 1, 2}, {0, 1, 3}, {0, 2, 1}};
    for (size_t i = 0; i < sizeof first / sizeof first[0]; ++i) EXPECT_EQ(first[i], table[i]) << i;
    EXPECT_EQ((Codes{5, 5, 0}), table[111]);
    EXPECT_EQ((Codes{5, 5, 4}), table[112]);
    EXPECT_EQ((Codes{5, 5, 5}), table[113]);

    // Generation order is ascending (first, second, third code).
    for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1], table[i]) << i;

    // Every entry is a chain of four different cells; those left out of the
    // 138 such chains are exactly the ones ending on a cell that an earlier
    // chain of the same first step reached as its third.
    int chains = 0;
    std::set<Codes> entries(table.begin(), table.end());
    for (int d1 = 0; d1 < 6; ++d1) {
        HexLatticePoint a = Hex::neighbourStep(d1, 0, 0);
        int perFirst = 0;
        for (int d2 = 0; d2 < 6; ++d2) {
            HexLatticePoint b = Hex::neighbourStep(d2, a.x, a.y);
            for (int d3 = 0; d3 < 6; ++d3) {
                HexLatticePoint c = Hex::neighbourStep(d3, b.x, b.y);
                const HexLatticePoint cells[4] = {{0, 0}, a, b, c};
                bool distinct = true;
                for (int i = 0; i < 4; ++i)
                    for (int j = i + 1; j < 4; ++j) distinct = distinct && !sameLatticePoint(cells[i], cells[j]);
                bool endsOnEarlierThird = false;
                for (int e = 0; e < d2; ++e)
                    endsOnEarlierThird = endsOnEarlierThird || sameLatticePoint(c, Hex::neighbourStep(e, a.x, a.y));
                bool listed = entries.count(Codes{d1, d2, d3}) > 0;
                chains += distinct;
                perFirst += listed;
                EXPECT_EQ(distinct && !endsOnEarlierThird, listed) << d1 << d2 << d3;
            }
        }
        EXPECT_EQ(19, perFirst) << d1;
    }
    EXPECT_EQ(138, chains);
}

TEST(HexBoardTest, TwentySevenLinesRunEdgeToEdgeOneStepApart)
{
    const std::vector<Hex::Line>& lines = Hex::boardLines();
    ASSERT_EQ(27u, lines.size());
    // Rows step right, the second nine up and right, the last nine down and
    // right.
    const int directions[3] = {2, 1, 3};
    for (int group = 0; group < 3; ++group) {
        std::set<std::pair<int, int>> covered;
        CCPoint step = Hex::screenStep(directions[group]);
        for (int m = 0; m < 9; ++m) {
            SCOPED_TRACE(testing::Message() << "direction " << group << " line " << m);
            const Hex::Line& line = lines[group * 9 + m];
            size_t length = group == 0 ? Hex::rowLength(m) : (m <= 4 ? m + 5 : 13 - m);
            ASSERT_EQ(length, line.size());
            for (size_t i = 0; i < line.size(); ++i) {
                ASSERT_TRUE(Hex::onBoard(line[i].row, line[i].column));
                EXPECT_TRUE(covered.insert({line[i].row, line[i].column}).second);
                if (i > 0) {
                    CCPoint d = Hex::cellOffset(line[i].row, line[i].column) -
                                Hex::cellOffset(line[i - 1].row, line[i - 1].column);
                    expectNear(step, d, 0.001f);
                }
            }
            // Nothing lies beyond either end.
            CCPoint before = Hex::cellOffset(line.front().row, line.front().column) - step;
            CCPoint after = Hex::cellOffset(line.back().row, line.back().column) + step;
            for (const HexCell& cell : allCells()) {
                EXPECT_GT(ccpDistance(before, Hex::cellOffset(cell.row, cell.column)), 1);
                EXPECT_GT(ccpDistance(after, Hex::cellOffset(cell.row, cell.column)), 1);
            }
        }
        EXPECT_EQ(61u, covered.size());
    }
    // Lines in order, a few written out.
    const Hex::Line rising1 = {{5, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}};
    const Hex::Line rising5 = {{8, 1}, {7, 2}, {6, 3}, {5, 4}, {0, 5}, {1, 5}, {2, 5}, {3, 5}};
    const Hex::Line falling0 = {{0, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}};
    const Hex::Line falling8 = {{4, 4}, {3, 5}, {2, 6}, {1, 7}, {0, 8}};
    EXPECT_EQ(rising1, lines[10]);
    EXPECT_EQ(rising5, lines[14]);
    EXPECT_EQ(falling0, lines[18]);
    EXPECT_EQ(falling8, lines[26]);
}

// ---------------------------------------------------------- the game

class HexagonTest : public GameFixture
{
protected:
    // The game under the harness as the menu pushes it, sounds and scores
    // recorded, the hint already seen unless asked for.
    RecordedHex* startRecorded(int hintTimes = 2)
    {
        setIntPreference(kHexagonHintKey, hintTimes);
        RecordedHex* game = new RecordedHex();
        game->autorelease();
        game->init(36, 0);
        pushLayer(36, game);
        return game;
    }
    // The first touch, which only starts the run (away from the tray).
    void begin(Hex* game)
    {
        tap(game->screenCenter + CCPoint(0, 400));
        step();
        ASSERT_TRUE(game->started);
    }
    CCPoint slotPoint(Hex* game, int slot) { return CCPoint(game->trayX[slot], game->trayY); }
    // Drags the slot's piece by its slot point so that its first cell ends
    // at the board cell plus the offset: pressed, moved twice, released.
    void drag(Hex* game, int slot, HexCell cell, CCPoint offset = CCPoint(0, 0))
    {
        CCNode* piece = game->trayPieces[slot];
        ASSERT_NE(nullptr, piece);
        CCPoint from = slotPoint(game, slot);
        CCPoint lifted = piece->getPosition() + CCPoint(0, Hex::kLift);
        CCPoint to = from + (game->cellPositions[cell.row][cell.column] + offset - lifted);
        touchBegin(from);
        step();
        touchMove(from + (to - from) * 0.5f);
        step();
        touchMove(to);
        step();
        touchEnd(to);
        step();
    }
    // A piece from codes (or a single cell) in the slot.
    CCNode* offer(Hex* game, int slot, const Codes* codes, int colour = 3)
    {
        CCNode* piece = game->buildPiece(codes ? codes->data() : nullptr, codes ? 3 : 0, colour);
        game->setTrayPiece(slot, piece);
        return piece;
    }
    static void fillAllBut(Hex* game, const std::vector<HexCell>& free)
    {
        for (const HexCell& cell : allCells()) game->setCell(cell.row, cell.column, 1);
        for (const HexCell& cell : free) game->setCell(cell.row, cell.column, 0);
    }
    static void clearBoard(Hex* game)
    {
        for (const HexCell& cell : allCells()) game->setCell(cell.row, cell.column, 0);
    }
    int interstitialRequests() { return static_cast<int>(platform().starting("canShowCB").size()); }
};

const Codes kRight = {2, 2, 2};
const Codes kHook = {0, 1, 0};

TEST_F(HexagonTest, BoardTrayAndLabelAsBuilt)
{
    Hex* game = start<Hex>(36);
    ASSERT_NE(nullptr, game);
    CCSize size = director()->getVisibleSize();
    CCPoint origin = director()->getVisibleOrigin();
    EXPECT_FLOAT_EQ(750, size.width);
    expectNear(origin + CCPoint(size.width / 2, size.height / 2), game->screenCenter);
    for (const HexCell& cell : allCells())
        expectNear(game->screenCenter + Hex::cellOffset(cell.row, cell.column),
                   game->cellPositions[cell.row][cell.column], 0.001f);
    EXPECT_NEAR(game->screenCenter.y + 100, game->cellPositions[0][4].y, 0.001f);
    EXPECT_EQ(0, occupied(game));
    EXPECT_EQ(114u, game->pieceTable.size());

    // One empty cell sprite per board cell, under everything placed.
    int empties = 0;
    CCArray* children = game->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* node = dynamic_cast<CCNode*>(children->objectAtIndex(i));
        empties += node && node->getZOrder() == 1;
    }
    EXPECT_EQ(61, empties);

    // Three pieces, each centred on its slot point at tray scale.
    EXPECT_EQ(3, game->pieceCount);
    const float xs[3] = {game->screenCenter.x - 250, game->screenCenter.x, game->screenCenter.x + 250};
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        CCNode* piece = game->trayPieces[slot];
        ASSERT_NE(nullptr, piece);
        EXPECT_FLOAT_EQ(xs[slot], game->trayX[slot]);
        EXPECT_FLOAT_EQ(origin.y + 250, game->trayY);
        EXPECT_FLOAT_EQ(0.6f, piece->getScale());
        EXPECT_EQ(5, piece->getZOrder());
        EXPECT_GE(piece->getTag(), 1);
        EXPECT_LE(piece->getTag(), 6);
        EXPECT_EQ(4, cellCount(piece));
        expectNear(CCPoint(xs[slot], origin.y + 250), drawnMiddle(piece));
        expectNear(piece->getPosition(), game->trayHome[slot]);
    }

    ASSERT_NE(nullptr, game->scoreLabel);
    EXPECT_STREQ("0", game->scoreLabel->getString());
    expectNear(CCPoint(game->screenCenter.x - 50, origin.y + size.height - 80), game->scoreLabel->getPosition());
    EXPECT_EQ(2, game->scoreLabel->getZOrder());
    EXPECT_FALSE(game->started);
    EXPECT_EQ(1u, platform().starting("displayAdmob").size());
}

TEST_F(HexagonTest, EveryCellMustLieWithin26OfAFreeCellCentre)
{
    RecordedHex* game = startRecorded();
    begin(game);
    clearBoard(game);
    CCNode* piece = offer(game, 0, &kRight);
    touchBegin(slotPoint(game, 0));
    step();
    ASSERT_EQ(piece, game->draggedPiece);
    struct Case
    {
        const char* what;
        HexCell cell;
        CCPoint offset;
        HexCell blocked;  // a placed cell, (-1, -1) for none
        bool fits;
    };
    const Case cases[] = {
        {"on the centres", {0, 1}, {0, 0}, {-1, -1}, true},
        {"25.9 right", {0, 1}, {25.9f, 0}, {-1, -1}, true},
        {"25.9 down", {2, 0}, {0, -25.9f}, {-1, -1}, true},
        {"26 right", {0, 1}, {26, 0}, {-1, -1}, false},
        {"26 on the diagonal", {0, 1}, {18.39f, 18.39f}, {-1, -1}, false},
        {"the last cell off the board", {0, 6}, {0, 0}, {-1, -1}, false},
        {"the first cell off the board", {4, 5}, {0, 0}, {-1, -1}, false},
        {"the third cell on a placed one", {0, 1}, {0, 0}, {0, 3}, false},
        {"a placed cell elsewhere", {0, 1}, {0, 0}, {0, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearBoard(game);
        if (c.blocked.row >= 0) game->setCell(c.blocked.row, c.blocked.column, 2);
        CCPoint anchor = c.cell.column < Hex::rowLength(c.cell.row)
                             ? game->cellPositions[c.cell.row][c.cell.column]
                             : game->cellPositions[c.cell.row][Hex::rowLength(c.cell.row) - 1] + CCPoint(72, 0);
        piece->setPosition(anchor + c.offset);
        std::vector<HexCell> cells = game->findDropCells();
        if (!c.fits) {
            EXPECT_TRUE(cells.empty());
            continue;
        }
        const std::vector<HexCell> expected = {{c.cell.row, c.cell.column},
                                               {c.cell.row, c.cell.column + 1},
                                               {c.cell.row, c.cell.column + 2},
                                               {c.cell.row, c.cell.column + 3}};
        EXPECT_EQ(expected, cells);
    }
    touchEnd(slotPoint(game, 0));
    step();
}

TEST_F(HexagonTest, AMissedDropGoesBackToItsSlotAndScoresNothing)
{
    RecordedHex* game = startRecorded();
    begin(game);
    clearBoard(game);
    game->setCell(0, 6, 4);
    CCNode* pieces[3] = {offer(game, 0, &kRight, 1), offer(game, 1, &kHook, 2), offer(game, 2, nullptr, 3)};
    CCPoint homes[3];
    for (int slot = 0; slot < 3; ++slot) homes[slot] = game->trayHome[slot];

    struct Case
    {
        const char* what;
        int slot;
        HexCell cell;
        CCPoint offset;
    };
    const Case cases[] = {
        {"half a cell off", 0, {0, 1}, {36, 0}},
        {"over a placed cell", 0, {0, 3}, {0, 0}},
        {"off the top of the board", 1, {4, 2}, {0, 0}},
        {"off the board entirely", 2, {0, 0}, {-200, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drag(game, c.slot, c.cell, c.offset);
        CCNode* piece = pieces[c.slot];
        EXPECT_EQ(nullptr, game->draggedPiece);
        EXPECT_FLOAT_EQ(0.6f, piece->getScale());
        EXPECT_TRUE(game->previewCells.empty());
        stepSeconds(0.15);
        EXPECT_GT(ccpDistance(homes[c.slot], piece->getPosition()), 1);
        stepSeconds(0.17);
        expectNear(homes[c.slot], piece->getPosition());
        for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(pieces[slot], game->trayPieces[slot]);
    }
    EXPECT_EQ(0, game->score);
    EXPECT_TRUE(game->scores.empty());
    EXPECT_EQ(0, game->count("point.mp3"));
    EXPECT_EQ(1, occupied(game));
    EXPECT_EQ(3, game->pieceCount);
}

TEST_F(HexagonTest, APlacedPieceScoresTenACellAndTheTraySlidesLeft)
{
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        RecordedHex* game = startRecorded();
        begin(game);
        CCNode* before[3];
        CCPoint positions[3];
        for (int s = 0; s < 3; ++s) {
            before[s] = offer(game, s, &kHook, s + 1);
            positions[s] = before[s]->getPosition();
        }
        // The preview follows the piece while it is over free cells. The
        // test keeps the piece so that the check that it left the layer
        // looks at it, not at a new piece in its memory.
        test::Retained<CCNode> piece(game->trayPieces[slot]);
        CCPoint from = slotPoint(game, slot);
        CCPoint lifted = piece->getPosition() + CCPoint(0, 150);
        CCPoint to = from + (game->cellPositions[0][3] - lifted);
        touchBegin(from);
        step();
        touchMove(to);
        step();
        const std::vector<HexCell> cells = {{0, 3}, {1, 2}, {2, 2}, {3, 1}};
        EXPECT_EQ(cells, game->previewCells);
        for (const HexCell& cell : cells) {
            CCSprite* preview = game->previewSprites[cell.row][cell.column];
            ASSERT_NE(nullptr, preview);
            EXPECT_EQ(2, preview->getZOrder());
            expectNear(game->cellPositions[cell.row][cell.column], preview->getPosition());
        }
        touchMove(to + CCPoint(0, 500));
        step();
        EXPECT_TRUE(game->previewCells.empty());
        EXPECT_EQ(nullptr, game->previewSprites[0][3]);
        touchMove(to);
        step();
        touchEnd(to);
        step();

        EXPECT_EQ(4, occupied(game));
        for (const HexCell& cell : cells) {
            CCSprite* placed = game->cellSprites[cell.row][cell.column];
            ASSERT_NE(nullptr, placed);
            EXPECT_EQ(4, placed->getZOrder());
            EXPECT_EQ(nullptr, game->previewSprites[cell.row][cell.column]);
        }
        EXPECT_EQ(std::vector<int>{40}, game->scores);
        EXPECT_EQ(2, game->count("point.mp3"));
        EXPECT_STREQ("40", game->scoreLabel->getString());
        // The dropped piece is gone from the layer.
        EXPECT_FALSE(game->getChildren()->containsObject(piece));
        EXPECT_EQ(4, game->pieceCount);

        // Pieces right of the emptied slot move one slot left; the new one
        // enters from beyond the tray's right end.
        CCNode* fresh = game->trayPieces[2];
        for (int s = 0; s < 3; ++s) {
            CCNode* expected = s < slot ? before[s] : s < 2 ? before[s + 1] : fresh;
            EXPECT_EQ(expected, game->trayPieces[s]);
        }
        EXPECT_GT(fresh->getPosition().x, game->trayX[2] + 150);
        stepSeconds(0.32);
        for (int s = 0; s < 3; ++s) {
            CCNode* now = game->trayPieces[s];
            expectNear(game->trayHome[s], now->getPosition());
            if (s < slot) expectNear(positions[s], now->getPosition());
        }
        for (int s = slot; s < 2; ++s) expectNear(positions[s], game->trayHome[s], 0.01f);
        expectNear(CCPoint(game->trayX[2], game->trayY), drawnMiddle(fresh));
        leave();
    }
}

TEST_F(HexagonTest, FullLinesScoreTenPerCellCountingSharedCellsTwice)
{
    struct Case
    {
        const char* what;
        std::vector<HexCell> filled;
        const Codes* piece;
        HexCell target;
        std::vector<int> scores;
        std::vector<HexCell> cleared;
    };
    std::vector<HexCell> rowOfFive = {{4, 0}, {4, 1}, {4, 2}, {4, 3}};
    std::vector<HexCell> risingNine = {{8, 0}, {7, 1}, {6, 2}, {5, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
    std::vector<HexCell> both = rowOfFive;
    both.insert(both.end(), risingNine.begin(), risingNine.end());
    std::vector<HexCell> both4 = both;
    both4.push_back({4, 4});
    const Case cases[] = {
        {"a row of nine", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, &kRight, {0, 5}, {40, 130}, {{0, 0}, {0, 8}}},
        {"a row of five and a 60-degree line of nine", both, nullptr, {4, 4}, {10, 150}, both4},
        {"no full line", {{0, 0}, {0, 1}, {0, 2}}, &kRight, {0, 4}, {40}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedHex* game = startRecorded();
        begin(game);
        clearBoard(game);
        for (const HexCell& cell : c.filled) game->setCell(cell.row, cell.column, 5);
        offer(game, 1, c.piece);
        drag(game, 1, c.target);
        EXPECT_EQ(c.scores, game->scores);
        EXPECT_EQ(c.scores.back(), game->score);
        EXPECT_EQ(static_cast<int>(c.scores.size()) + 1, game->count("point.mp3"));
        for (const HexCell& cell : c.cleared) EXPECT_EQ(nullptr, game->cellSprites[cell.row][cell.column]);
        if (!c.cleared.empty()) {
            // Cleared cells are free at once; their sprites shrink, grow
            // back and go.
            int sprites = static_cast<int>(game->getChildrenCount());
            stepSeconds(0.45);
            EXPECT_LT(static_cast<int>(game->getChildrenCount()), sprites);
        }
        leave();
    }
}

TEST_F(HexagonTest, AFullBoardClearsEveryLineCountingEachCellThreeTimes)
{
    RecordedHex* game = startRecorded();
    fillAllBut(game, {});
    game->clearLines();
    // Each cell lies on one line of each direction.
    EXPECT_EQ(std::vector<int>{61 * 3 * 10}, game->scores);
    EXPECT_EQ(0, occupied(game));
    game->clearLines();
    EXPECT_EQ(1u, game->scores.size());
}

TEST_F(HexagonTest, EveryFifthPieceIsASingleCellAndEverySeventhClimbs)
{
    RecordedHex* game = startRecorded();
    begin(game);
    ASSERT_EQ(3, game->pieceCount);
    for (int count = 4; count <= 36; ++count) {
        SCOPED_TRACE(count);
        int index = (count * 37) % 114;
        CCNode* piece = game->newPiece(index);
        ASSERT_NE(nullptr, piece);
        EXPECT_EQ(count, game->pieceCount);
        EXPECT_FLOAT_EQ(0.6f, piece->getScale());
        std::vector<CCPoint> steps = stepsOf(piece);
        if (count % 5 == 0) {
            EXPECT_EQ(1, cellCount(piece));
            expectNear(CCPoint(0, 0), piece->getPosition());
        } else if (count % 7 == 0) {
            ASSERT_EQ(3u, steps.size());
            for (const CCPoint& s : steps) {
                EXPECT_NEAR(kRowSpacing, s.y, 0.001f);
                EXPECT_NEAR(36, std::fabs(s.x), 0.001f);
            }
        } else {
            ASSERT_EQ(3u, steps.size());
            for (int j = 0; j < 3; ++j) expectNear(Hex::screenStep(game->pieceTable[index][j]), steps[j], 0.001f);
        }
        piece->removeFromParent();
    }
}

TEST_F(HexagonTest, NoFittingPieceEndsTheRunAndThePanelFollowsFiveSecondsLater)
{
    setIntPreference("vorkeshkey", 500);
    RecordedHex* game = startRecorded();
    begin(game);
    // Free cells in every third place along every line, none touching
    // another: only single cells fit, and no line fills.
    fillAllBut(game, spacedFreeCells());
    offer(game, 0, nullptr);
    offer(game, 1, &kRight);
    offer(game, 2, &kHook);
    EXPECT_TRUE(game->pieceFitsAt(game->trayPieces[0], 0, 4));
    EXPECT_FALSE(game->pieceFitsAt(game->trayPieces[1], 0, 4));

    // 69 seconds of play: no interstitial yet.
    step(69, 1.0);
    EXPECT_EQ(0, interstitialRequests());
    drag(game, 0, {0, 4});
    EXPECT_EQ(std::vector<int>{10}, game->scores);
    EXPECT_NE(nullptr, game->cellSprites[0][4]);
    EXPECT_EQ(4, cellCount(game->trayPieces[2]));

    // Touches still work while the panel waits, but nothing can be placed.
    drag(game, 1, {0, 1});
    EXPECT_EQ(2, game->count("tap_1.mp3"));
    EXPECT_EQ(10, game->score);
    stepSeconds(4.5);
    EXPECT_FALSE(result().shown);
    // The 70-second ad timer stopped with the end.
    EXPECT_EQ(0, interstitialRequests());
    EXPECT_EQ(0, game->count("fallSFX.mp3"));
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 60));
    EXPECT_TRUE(game->gameOverShown);
    EXPECT_EQ(1, game->count("fallSFX.mp3"));
    EXPECT_EQ(36, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_FLOAT_EQ(10, result().reportedScore);
    EXPECT_EQ(100, panel()->getZOrder());
    EXPECT_EQ(510, intPreference("vorkeshkey"));
    int afterPanel = interstitialRequests();
    step(75, 1.0);
    EXPECT_EQ(afterPanel, interstitialRequests());
    // From now on touches are not claimed.
    EXPECT_FALSE(game->ccTouchBegan(nullptr, nullptr));
}

TEST_F(HexagonTest, LinesClearBeforeTheEndIsJudged)
{
    RecordedHex* game = startRecorded();
    begin(game);
    // Spaced free cells, and a top row full but for its last cell: once
    // that is filled, only the top row is full.
    std::vector<HexCell> free;
    for (const HexCell& cell : spacedFreeCells())
        if (cell.row != 4) free.push_back(cell);
    free.push_back({4, 4});
    fillAllBut(game, free);
    offer(game, 0, nullptr);
    offer(game, 1, &kRight);
    offer(game, 2, &kRight);
    drag(game, 0, {4, 4});
    EXPECT_EQ((std::vector<int>{10, 60}), game->scores);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(nullptr, game->cellSprites[4][c]);
    // The cleared row takes a piece that fitted nowhere before.
    EXPECT_TRUE(game->pieceFitsAt(game->trayPieces[0], 4, 0));
    stepSeconds(6);
    EXPECT_FALSE(result().shown);
    EXPECT_FALSE(game->gameOverShown);
}

TEST_F(HexagonTest, OneInterstitialRequestPerSeventySecondsOfPlay)
{
    Hex* game = startRecorded();
    step(69, 1.0);
    EXPECT_EQ(0, interstitialRequests());
    step(2, 1.0);
    EXPECT_EQ(1, interstitialRequests());
    step(70, 1.0);
    EXPECT_EQ(2, interstitialRequests());
    EXPECT_FALSE(game->started);
}

TEST_F(HexagonTest, BoardEditsAndPiecesOutsideTheRulesAreRefused)
{
    RecordedHex* game = startRecorded();
    game->setCell(4, 5, 1);
    game->setCell(9, 0, 1);
    game->setCell(0, -1, 1);
    game->setCell(0, 0, 7);
    EXPECT_EQ(0, occupied(game));
    EXPECT_EQ(nullptr, game->newPiece(-1));
    EXPECT_EQ(nullptr, game->newPiece(114));
    EXPECT_EQ(3, game->pieceCount);
    EXPECT_EQ(nullptr, game->buildPiece(kRight.data(), 3, 0));
    EXPECT_EQ(nullptr, game->buildPiece(nullptr, 3, 1));
    CCNode* slot0 = game->trayPieces[0];
    game->setTrayPiece(1, slot0);
    game->setTrayPiece(3, slot0);
    game->setTrayPiece(0, nullptr);
    EXPECT_EQ(slot0, game->trayPieces[0]);
    EXPECT_NE(slot0, game->trayPieces[1]);
}

// The game as the menu starts it, played from the first touch to the panel
// by a player who drops the first piece that fits on the first cell it
// fits, in the board's order.
TEST_F(HexagonTest, WholeSeededRunOfDragsToThePanel)
{
    setIntPreference(kHexagonHintKey, 2);
    Hex* game = start<Hex>(36);
    ASSERT_NE(nullptr, game);
    begin(game);
    int moves = 0;
    int placedCells = 0;
    for (; moves < 300; ++moves) {
        int slot = -1;
        HexCell target = {-1, -1};
        for (int s = 0; s < 3 && slot < 0; ++s) {
            for (const HexCell& cell : allCells()) {
                if (game->pieceFitsAt(game->trayPieces[s], cell.row, cell.column)) {
                    slot = s;
                    target = cell;
                    break;
                }
            }
        }
        if (slot < 0) break;
        int cells = cellCount(game->trayPieces[slot]);
        int before = game->score;
        drag(game, slot, target);
        // Each drop places the whole piece and scores its cells, plus any
        // full lines.
        int gained = game->score - before;
        ASSERT_GE(gained, 10 * cells) << "move " << moves;
        placedCells += cells;
        stepSeconds(0.35);
    }
    ASSERT_LT(moves, 300);
    EXPECT_GT(moves, 5);
    EXPECT_FALSE(result().shown);
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 6 * 60));
    EXPECT_EQ(36, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(game->score, result().score);
    EXPECT_GT(game->score, 10 * placedCells);
    EXPECT_EQ(0, game->score % 10);
    EXPECT_EQ(game->score, intPreference("vorkeshkey"));
    // This game's panel says there is no room left.
    const std::string noWay = localizedString("nowayavailable");
    EXPECT_FALSE(noWay.empty());
    EXPECT_NE(nullptr, findNode([&](CCNode* node) {
                  auto* label = dynamic_cast<ui::Label*>(node);
                  return label && noWay == label->getStringValue();
              }));
    // The run as seed 1 plays it.
    EXPECT_EQ(21, moves);
    EXPECT_EQ(72, placedCells);
    EXPECT_EQ(1120, game->score);
}

}  // namespace
