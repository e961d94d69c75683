#pragma once
// The heptagon bounce game (id 14): a coloured ball bounces up and down
// inside a heptagon whose seven sides have seven colours. Each tap turns the
// heptagon by one side. When the ball lands, the side at the bottom must
// have the ball's colour: then the player scores and the ball takes another
// colour; otherwise the run ends.

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelAtlas;
class CCLayerColor;
class CCScene;
class CCSprite;
}  // namespace basalt

class HelloWorld_CrazyBounce : public GameLayer
{
public:
    static const int kColours = 7;

    static basalt::CCScene* scene(int gameId);

    using GameLayer::init;
    virtual bool init(int gameId);
    void update(float dt) override;
    void onEnter() override;
    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    // One seventh of a turn counter-clockwise, unless a turn is under way.
    void turnWheel();
    void addPoint();
    void die();
    void showGameOver();
    void showIntroHint();

    // The ball's next colour: step (1 to 5) colours on from the current one.
    static int nextColour(int colour, int step);
    // The bounce's gravity (units per second squared, down) and its launch
    // speed (units per second, up), set by the first init.
    static float gravity();
    static float bounceSpeed();
    // The height of the ball's centre at which it lands on the bottom side.
    float landingY() const;

    bool started = false;
    bool dead = false;
    int score = 0;
    float ballSpeed = 0;  // vertical, up positive
    basalt::CCLabelAtlas* scoreLabel = nullptr;
    basalt::CCLayerColor* hintLayer = nullptr;
    basalt::CCSprite* heptagon = nullptr;
    basalt::CCSprite* ball = nullptr;  // its tag is its colour
    int bottomSide = 0;                // the side now at the bottom

private:
    void onTurnEnded();
    void onGameOverTimer(float dt);
    void setBallColour(int colour);
};
