#pragma once
// The match-colour game (id 15): a row of red and green blocks lies across
// the bottom; pieces fall straight down the eight columns. Every tap shifts
// the row one block to the right, which swaps the colour under every column.
// A piece that lands on its own colour scores and vanishes; one that lands
// on the other colour explodes and ends the run.

#include <list>
#include <map>
#include <vector>

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelAtlas;
class CCMotionStreak;
class CCParticleSystemQuad;
class CCScene;
class CCSprite;
}  // namespace basalt

class HelloWorld_MatchColor : public GameLayer
{
public:
    // A new scene holding a new layer initialised with the id.
    static basalt::CCScene* scene(int gameId);

    // Builds the screen; false only when the layer itself cannot be made.
    using GameLayer::init;
    virtual bool init(int gameId);
    void update(float dt) override;
    void spawnPiece(float dt);

    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;
    void onEnter() override;

    void shiftRow();
    void showIntroHint();
    void showGameOver(float dt);

    // Read-only views of the run.
    int getGameId() const { return gameId; }
    int getScore() const { return score; }
    bool isStarted() const { return started; }
    bool isDead() const { return dead; }
    basalt::CCLayerColor* getIntroHint() const { return introHint; }
    basalt::CCParticleSystemQuad* getExplosion(int colour) const;
    basalt::CCMotionStreak* getStreak(basalt::CCSprite* piece) const;
    // The colour (0 red, 1 green) of the block under a screen x.
    int colourUnder(float x) const;
    // The block whose screen x is nearest to x (the first of equal ones).
    basalt::CCSprite* nearestBlock(float x) const;

    // The state of the run, open to the tests.
    void startRun();
    // A piece on its own colour: the point, and the piece goes.
    void catchPiece(basalt::CCSprite* piece);
    // A piece on the other colour: its explosion, and the run ends.
    void crash(basalt::CCSprite* piece);

    int mode = 0;
    int colourCount = 0;
    basalt::CCLabelAtlas* scoreLabel = nullptr;
    int score = 0;
    basalt::CCParticleSystemQuad* explosions[2] = {nullptr, nullptr};
    basalt::CCLayer* rowLayer = nullptr;
    float rowY = 0;
    int blocksPerScreen = 0;
    std::vector<basalt::CCSprite*> blocks;
    int endBlock = 0;
    std::list<basalt::CCSprite*> pieces;
    std::map<basalt::CCSprite*, basalt::CCMotionStreak*> streaks;
    bool started = false;
    bool dead = false;
    basalt::CCLayerColor* introHint = nullptr;

private:
    // The steps of init, in the order the screen is built.
    void addBackground();
    void addScoreLabel();
    void addRow();
};
