#pragma once
// Lane circles (id 9): the screen is split into horizontal lanes, each with
// a large circle. Inside each circle a small runner runs counter-clockwise
// along the rim while a ball runs clockwise towards it; a touch in a lane
// makes its runner jump towards the centre so that the ball passes under
// it. One lane plays from the start, a second joins after 5.4 seconds and
// a third after 8.8; every lane is played at once, several fingers at a
// time. The score is the whole seconds survived; the first collision ends
// the run on the result panel.

#include <vector>

#include "app/play/GameLayer.h"

namespace basalt {
class CCAnimation;
class CCLabelBMFont;
class CCParticleSystemQuad;
class CCScene;
class CCSprite;
}  // namespace basalt

class HelloWorld2 : public GameLayer
{
public:
    // Lanes 0 to 2 come into play; lane 3 exists but never does.
    static const int kLaneCount = 4;
    static const float kRunnerScale;
    static const float kCircleScale;
    static const float kLaneHeight;
    static const float kLaneBase;
    static const float kRimInset;
    static const float kRunnerFrameWidth;
    static const float kRunnerFrameHeight;
    static const float kHitBoxInset;

    static basalt::CCScene* scene(int gameId);

    HelloWorld2();
    ~HelloWorld2() override;

    using GameLayer::init;
    // Builds the screen and starts the run; false only when the layer
    // itself cannot be made.
    virtual bool init(int gameId);
    void update(float dt) override;
    void onEnter() override;
    void ccTouchesBegan(basalt::CCSet* touches, basalt::CCEvent* event) override;

    // Brings a lane into play: its circle, its runner and one ball.
    void showLaneIntro(int lane);
    void crash();
    void showGameOver(float dt);

    // One of the six run animations cached at launch, or null.
    static basalt::CCAnimation* pickRunAnimation();
    // The centre of a lane's circle.
    basalt::CCPoint lanePosition(int lane) const;
    // The lane a touch at height y plays: 0 up to 420, 1 up to 690, 2 up
    // to 960, 3 above.
    static int laneForTouchY(float y);
    // A runner's box before its turning: its frame, scaled, 5 in on every
    // side, centred on the runner.
    static basalt::CCRect runnerHitBox(basalt::CCSprite* runner);
    // The circle's radius as the placement takes it (content height) and
    // as the landing test takes it (content width).
    float circleRadius(int lane) const;
    float landingCircleRadius(int lane) const;
    // Where a runner stands from its lane's centre: R - 25 - 98 / 2 x 0.4.
    float standingRadius(int lane) const;
    // The jump's gravity (px/s²) and launch speed (px/s).
    static float jumpGravity();
    static float jumpLaunchSpeed();

    // The state of a run (read by the tests).
    bool dead = false;
    int score = 0;
    float secondTimer = 0;
    float laneTop[kLaneCount] = {0, 0, 0, 0};
    basalt::CCSprite* circles[kLaneCount] = {nullptr, nullptr, nullptr, nullptr};
    basalt::CCSprite* runners[kLaneCount] = {nullptr, nullptr, nullptr, nullptr};
    // Per lane, its balls; the layer's children own them.
    std::vector<basalt::CCSprite*> obstacles[kLaneCount];
    float runnerSpeed[kLaneCount] = {0, 0, 0, 0};    // degrees per second, counter-clockwise
    float obstacleSpeed[kLaneCount] = {0, 0, 0, 0};  // degrees per second, clockwise
    bool jumping[kLaneCount] = {false, false, false, false};
    float radialSpeed[kLaneCount] = {0, 0, 0, 0};  // px/s, positive towards the centre
    basalt::CCSprite* hands[kLaneCount] = {nullptr, nullptr, nullptr, nullptr};
    basalt::CCLabelBMFont* scoreLabel = nullptr;
    basalt::CCParticleSystemQuad* explosion = nullptr;

private:
    // The steps of init, in the order the screen is built.
    void addLaneBand(int i);
    void addLaneCircle(int lane);
    void addScoreLabel();
    void resetRun();
    bool laneInPlay(int lane) const;
};
