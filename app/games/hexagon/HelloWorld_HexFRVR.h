#pragma once
// The hexagon block puzzle (id 36): a hexagonal board of 61 cells above a
// tray of three pieces. The player drags a piece onto the board; when every
// cell of it lies over a free cell it is placed, the tray slides left and a
// new piece comes in from the right. Every full straight line of the board,
// in any of its three directions, is cleared. The run ends when no offered
// piece fits anywhere; the score is 10 per placed cell plus 10 per cell of
// every cleared line.

#include <array>
#include <vector>

#include "basalt/base/CCGeometry.h"
#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelAtlas;
class CCLayerColor;
class CCScene;
class CCSprite;
}  // namespace basalt

// A board cell: row index (0 the middle row, 1 to 4 the rows above it,
// 5 to 8 the rows below it) and column from the row's left end.
struct HexCell
{
    int row;
    int column;
    bool operator==(const HexCell& other) const { return row == other.row && column == other.column; }
};

// A point of the doubled-column lattice: x steps by 2 along a row and by 1
// between rows.
struct HexLatticePoint
{
    int x;
    int y;
    bool operator==(const HexLatticePoint& other) const { return x == other.x && y == other.y; }
};

class HelloWorld_HexFRVR : public GameLayer
{
public:
    static constexpr int kRows = 9;
    static constexpr int kSlots = 3;
    static constexpr float cellSize = 72;
    // Vertical distance between two rows: 72 x 1.732 x 0.5 in double, kept
    // as a float.
    static const float rowSpacing;
    // A piece cell lands on a free board cell whose centre is nearer than
    // this: half a cell less 10.
    static constexpr float kDropDistance = cellSize * 0.5f - 10;
    static constexpr float kTrayScale = 0.6f;
    static constexpr float kDragScale = 0.95f;
    static constexpr float kLift = 150;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kAdInterval = 70;
    static constexpr float kGameOverDelay = 5;

    // Three direction codes: cell i + 1 lies one step from cell i.
    typedef std::array<int, 3> PieceCodes;
    typedef std::vector<HexCell> Line;

    static basalt::CCScene* scene(int gameId, int second);

    // The board's pure rules.
    // Cells in a row by its index: 9, 8, 7, 6, 5, 8, 7, 6, 5; 0 outside.
    static int rowLength(int row);
    static bool onBoard(int row, int column);
    // A cell's centre relative to the screen centre.
    static basalt::CCPoint cellOffset(int row, int column);
    // One step in a direction: 0 up left, 1 up right, 2 right, 3 down
    // right, 4 down left, anything else left.
    static HexLatticePoint neighbourStep(int code, int x, int y);
    static basalt::CCPoint screenStep(int code);
    // The offered shapes in the order they are generated (114 of them).
    static std::vector<PieceCodes> buildPieceTable();
    // The 27 lines: nine rows, nine rising at 60 degrees from their lower
    // ends, nine falling at -60 degrees from their upper ends.
    static const std::vector<Line>& boardLines();

    HelloWorld_HexFRVR();
    ~HelloWorld_HexFRVR() override;

    // Builds the screen; false only when the layer itself cannot be made.
    // The second argument has no effect.
    virtual bool init(int gameId, int second);
    using GameLayer::init;

    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;
    void ccTouchMoved(basalt::CCTouch* touch, basalt::CCEvent* event) override;
    void ccTouchEnded(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    // Counts the piece and builds it from a table entry (single cells and
    // climbing chains by the count), in the layer at tray scale.
    basalt::CCNode* newPiece(int tableIndex);
    // A piece of the colour (1 to 6) from count codes (0 or 3), its cells
    // centred on its position, added to the layer at tray scale.
    basalt::CCNode* buildPiece(const int* codes, int count, int colour);
    basalt::CCRect traySlotRect(int slot) const;
    // The board cells under the dragged piece, empty when it does not fit.
    std::vector<HexCell> findDropCells() const;
    // Whether the piece fits with its first cell on the board cell.
    bool pieceFitsAt(basalt::CCNode* piece, int row, int column) const;
    void clearLines();
    bool checkGameOver();
    void startGameOver();
    virtual void setScore(int value);
    void showGameOver();
    void showIntroHint();
    void onAdTimer(float dt);

    // Boards set by hand: colour 1 to 6 places a cell, 0 frees it.
    void setCell(int row, int column, int colour);
    // Puts the piece (one of this layer's) in the slot at its home, in place
    // of the slot's piece, which is removed.
    void setTrayPiece(int slot, basalt::CCNode* piece);

    bool started = false;
    bool gameOverShown = false;
    int score = 0;
    basalt::CCLabelAtlas* scoreLabel = nullptr;
    basalt::CCLayerColor* hintLayer = nullptr;
    std::vector<PieceCodes> pieceTable;
    float trayX[kSlots] = {0, 0, 0};
    basalt::CCNode* draggedPiece = nullptr;
    basalt::CCNode* trayPieces[kSlots] = {nullptr, nullptr, nullptr};
    basalt::CCPoint touchStart;
    basalt::CCPoint dragStart;
    // The placed cell of each board cell; null is free. The board's only
    // occupancy state.
    basalt::CCSprite* cellSprites[kRows][kRows] = {};
    basalt::CCPoint cellPositions[kRows][kRows];
    std::vector<HexCell> previewCells;
    basalt::CCSprite* previewSprites[kRows][kRows] = {};
    basalt::CCPoint trayHome[kSlots];
    int draggedSlot = 0;
    float trayY = 0;
    int pieceCount = 0;

private:
    // The steps of init, in the order the screen is built.
    void addBackground();
    void addBoard();
    void fillTray();
    void addScoreLabel();
    // The first free board cell nearer than kDropDistance to the point, in
    // the board's search order; false when there is none.
    bool freeCellNear(const basalt::CCPoint& point, HexCell& found) const;
    // Moves the dragged piece with the touch, takes the preview down and
    // returns the cells under the piece (empty when it does not fit).
    std::vector<HexCell> followTouch(basalt::CCTouch* touch);
    void removePreview();
    void placeDraggedPiece(const std::vector<HexCell>& cells);
    void removeClearedCell(basalt::CCNode* sprite);
    void onGameOverTimer(float dt);
    basalt::CCSprite* cellSprite(int colour) const;
    // A cell sprite of the colour on the board cell, added at z.
    basalt::CCSprite* addCellSprite(const HexCell& cell, int colour, int z);
};
