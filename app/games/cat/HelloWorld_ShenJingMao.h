#pragma once
// Trap-the-cat (id 22): a cat in the middle of a 9 x 9 grid of staggered
// hexagonal tiles. Each tap blocks the nearest tile and the cat steps
// towards the nearest free border tile; the player wins when the cat's six
// neighbours are all blocked and loses when the cat starts a turn on the
// border. The score is the number of taps, fewer being better.

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelTTF;
class CCScene;
class CCSprite;
class CCSpriteBatchNode;
}  // namespace basalt

// One grid cell; state 1 free, 2 blocked.
struct MyTile
{
    MyTile(int r, int c, int s)
        : row(r)
        , column(c)
        , state(s)
    {
    }
    int row;
    int column;
    int state;
};

// A cell of the cat's search; (-1, -1) marks the search's root.
struct MyPos
{
    MyPos(int c = -1, int r = -1)
        : column(c)
        , row(r)
    {
    }
    int column;
    int row;
};

// The six neighbours of a cell by its row's parity, as (column, row)
// offsets: left, upper left, upper right, right, lower right, lower left.
extern const int hexNeighbourOffsets[2][6][2];

class HelloWorld_ShenJingMao : public GameLayer
{
public:
    static constexpr int kGridSize = 9;
    static constexpr int kFree = 1;
    static constexpr int kBlocked = 2;

    static basalt::CCScene* scene(int gameId);

    HelloWorld_ShenJingMao();
    ~HelloWorld_ShenJingMao() override;

    virtual bool init(int gameId);
    using GameLayer::init;

    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    basalt::CCPoint tilePosition(int column, int row) const;
    void placeCat();
    void moveCat();
    void showGameOver(int result);

    // The player's move on a point in GL coordinates: block the nearest
    // tile, count the step, give the cat its turn.
    void tapAt(const basalt::CCPoint& point);
    // The tile nearest to a point (ties: lowest row, then lowest column).
    MyPos nearestTile(const basalt::CCPoint& point) const;

    // One tile and one blocked sprite per cell, whatever was there before.
    // Out-of-grid cells and unknown states are refused.
    void setTileState(int column, int row, int state);
    int tileState(int column, int row) const;
    // Counts the blocked sprites (tests: one per blocked cell).
    unsigned int blockedSpriteCount() const;
    // Puts the cat on a cell at once (hand-built boards).
    void setCatCell(int column, int row);

    int getCatColumn() const { return catColumn; }
    int getCatRow() const { return catRow; }
    int getSteps() const { return steps; }
    bool isGameOver() const { return gameOver; }
    basalt::CCSprite* getCatSprite() const { return catSprite; }
    basalt::CCLabelTTF* getStepsLabel() const { return stepsLabel; }

private:
    // The steps of init, in the order the screen is built.
    void addBackground();
    void addTexts();
    void addFreeTiles();
    void blockRandomTiles();
    // The cat's next cell: the first step of a shortest way out, or any
    // free neighbour when no way is left; false when none is free.
    bool stepTowardsBorder(MyPos& next) const;
    bool freeNeighbour(MyPos& next) const;
    bool onGrid(int column, int row) const;
    void showSteps();

    basalt::CCSprite* catSprite = nullptr;
    basalt::CCPoint tilePositions[kGridSize][kGridSize];
    basalt::CCSpriteBatchNode* blockedBatch = nullptr;
    MyTile* tiles[kGridSize][kGridSize] = {};
    // The blocked-tile sprite of each cell, null while it is free.
    basalt::CCSprite* blockedSprites[kGridSize][kGridSize] = {};
    bool gameOver = false;
    int catColumn = 4;
    int catRow = 4;
    int steps = 0;
    basalt::CCLabelTTF* stepsLabel = nullptr;
};
