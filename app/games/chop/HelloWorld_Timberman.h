#pragma once
// Chop the trunk (id 8): a lumberjack at the foot of a tree of stacked
// trunk pieces, some with a branch to the left or right. A tap on the left
// or right half moves him to that side and chops the lowest piece; the
// trunk drops by one piece and a new one grows on top. Walking into the
// lowest piece's branch, or standing under the branch that drops onto the
// lowest place, ends the run; so does the time gauge running empty. Every
// chop scores one and refills the gauge a little.

#include <vector>

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelBMFont;
class CCLayerColor;
class CCNode;
class CCScene;
class CCSprite;
}  // namespace basalt

class HelloWorld_Timberman : public GameLayer
{
public:
    // Sides of a piece, kept in its sprite's tag; also the player's sides
    // (left and right only).
    enum Side {
        kBranchLeft = 1,
        kNoBranch = 2,
        kBranchRight = 3,
    };
    static constexpr float kPieceHeight = 186;
    static constexpr float kTrunkWidth = 232;
    static constexpr float kGaugeAtStart = 50;
    static constexpr float kGaugePerChop = 1.5f;
    static constexpr float kGaugeDrainPerSecond = 10;
    static constexpr float kDropSeconds = 0.1f;
    static constexpr float kGameOverDelay = 0.5f;
    static constexpr int kHintLimit = 2;
    // The tag of a piece's drop, so that a newer drop replaces it.
    static constexpr int kDropActionTag = 0x7d0;

    static basalt::CCScene* scene(int gameId);

    HelloWorld_Timberman();
    ~HelloWorld_Timberman() override;

    using GameLayer::init;
    virtual bool init(int gameId);
    void update(float dt) override;
    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    // The kind (1 to 6) of the next piece, drawn from the game's random
    // numbers: never a branch on the other side right after a branch, and
    // no branch at all while the trunk has fewer than three pieces.
    static int drawPieceKind(int lastSide, int piecesBelow);
    // The branch side of a kind: (kind + 1) / 2.
    static int sideOfKind(int kind);
    // The image of a kind in a season (1 summer, 2 winter); null for a
    // kind out of range.
    static const char* pieceImage(int kind, int season);

    void addTrunkPiece();
    void startGame();
    void playAttack();
    void die();
    void showGameOver(float dt);
    void showIntroHint();
    // The y a piece stands at by its place in the trunk, lowest first.
    float pieceY(int index) const { return index * kPieceHeight + trunkBaseY; }

    // The state of a run (read by the tests).
    basalt::CCLayerColor* hintLayer = nullptr;
    bool dead = false;
    bool started = false;
    int season = 1;
    float trunkBaseY = 0;
    std::vector<basalt::CCSprite*> trunkPieces;
    int playerSide = 0;
    int score = 0;
    int lastSide = kNoBranch;
    basalt::CCSprite* player = nullptr;
    bool canAttack = true;
    float gauge = kGaugeAtStart;
    basalt::CCSprite* gaugeBar = nullptr;
    basalt::CCLabelBMFont* scoreLabel = nullptr;
    basalt::CCSprite* tapLeftSprite = nullptr;
    basalt::CCSprite* tapRightSprite = nullptr;

private:
    // The steps of init, in the order the screen is built.
    void addScenery();
    void addPlayer();
    void resetRun();
    void addScoreLabel();
    void attackDone();
    void removeChoppedPiece(basalt::CCNode* piece);
    float centreX() const { return visibleOrigin.x + visibleSize.width / 2; }
    // The branch of a piece hangs over the player's side.
    bool branchOverPlayer(basalt::CCSprite* piece) const;
};
