#pragma once
// The one-pixel game (id 24): a black dot on a white screen. A tap closer
// than 50 points to the dot's centre is a hit and moves the dot; the first
// four hits halve its size until it is about one pixel wide. A tap anywhere
// else ends the run. Three modes: 1 classic (20 hits against the clock), 2
// arcade (hits until a miss), 3 zen (hits in 15 seconds, id 24).

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelTTF;
class CCScene;
class CCSprite;
}  // namespace basalt

class HelloWorld_OnePixel : public GameLayer
{
public:
    // A new scene holding a new layer initialised with the id.
    static basalt::CCScene* scene(int gameId);

    // False only when the layer itself cannot be made.
    using GameLayer::init;
    virtual bool init(int gameId);
    void update(float dt) override;

    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    // Read-only views of the run.
    int getGameId() const { return gameId; }
    float getElapsed() const { return elapsed; }
    bool isStarted() const { return started; }
    bool isDead() const { return dead; }
    bool isMissed() const { return missed; }
    basalt::CCLayer* getHintLayer() const { return hintLayer; }

    // The state of the run, open to the tests.
    void showIntroHint();
    void onHit();
    void lose();
    void updateLabel();
    void showGameOver();
    void onGameOverTimer(float dt);

    int mode = 0;
    basalt::CCSprite* dot = nullptr;
    basalt::CCLabelTTF* scoreLabel = nullptr;
    int hits = 0;
    float elapsed = 0;
    bool started = false;
    bool dead = false;
    bool missed = false;
    basalt::CCLayer* hintLayer = nullptr;
};
