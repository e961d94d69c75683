#pragma once
// Circle pong (id 23): a ball bounces inside a ring while a paddle runs
// around the outside of the ring at a constant angular speed; a tap reverses
// the paddle. A ball that reaches the ring where the paddle is bounces back
// towards the centre, turned by up to 30 degrees, and scores a hit; a ball
// that passes the ring elsewhere ends the run on the result panel.

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelTTF;
class CCLayerColor;
class CCScene;
class CCSprite;
}  // namespace basalt

class HelloWorld8 : public GameLayer
{
public:
    // The paddle's angular speed, degrees per second.
    static const float kPaddleTurnSpeed;
    // The ball's speed, pixels per second.
    static const float kBallSpeed;
    // The largest turn of a bounced ball away from the centre line, degrees.
    static const float kBounceSpread;

    static basalt::CCScene* scene(int gameId);

    using GameLayer::init;
    // False only when the layer itself cannot be made.
    virtual bool init(int gameId);
    void update(float dt) override;

    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    void showIntroHint();
    void die();
    void showGameOver(float dt);

    // Half the angle, in degrees, that a paddle of this width covers on a
    // ring of this width: asin((paddle - 15) / ring). Widths that give no
    // angle (a ring of no width, a paddle wider than the ring plus 15)
    // are clamped into asin's domain.
    static float paddleHalfAngle(float paddleWidth, float ringWidth);
    // Whether a ball in direction ballDegrees meets a paddle in direction
    // paddleDegrees (both as atan2 gives them, -180 to 180): their
    // difference, taken the short way round, is below the half angle.
    static bool paddleMeetsBall(float ballDegrees, float paddleDegrees, float halfAngle);

    // The ring radius R, the ball radius r and the paddle's height h.
    float ringRadius() const;
    float ballRadius() const;
    float paddleHeight() const;

    // The state of a run (read by the tests).
    bool started = false;
    bool dead = false;
    int score = 0;
    // 1: the paddle turns clockwise, 0: counter-clockwise.
    int direction = 1;
    // Pixels per second; the ball moves by velocity x dt every frame.
    basalt::CCPoint ballVelocity;
    float halfAngle = 0;
    basalt::CCSprite* ring = nullptr;
    basalt::CCSprite* ball = nullptr;
    basalt::CCSprite* paddle = nullptr;
    basalt::CCLabelTTF* scoreLabel = nullptr;
    basalt::CCSprite* readyTip = nullptr;
    basalt::CCSprite* title = nullptr;
    basalt::CCLayerColor* hintLayer = nullptr;
};
