#pragma once
// The wall-jump runner (id 26): a small runner runs right without stopping
// and comes back in at the left edge. Floors lie every 250 points above the
// ground, each two slabs with a 150-wide gap at a random place. A tap jumps:
// the rise of one floor takes exactly the time the runner covers 150, so a
// well-timed jump passes up through the gap above and lands on that floor.
// Touching a slab, or running into the gap of its own floor, ends the run.
// Every floor passed scores one; the view follows the runner upwards.

#include <string>
#include <vector>

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelBMFont;
class CCLabelTTF;
class CCScene;
class CCSprite;
namespace extension {
class CCScale9Sprite;
}  // namespace extension
}  // namespace basalt

// The runner's tuning, the game's own: ground centre y, floor spacing, gap
// width (also a jump's horizontal rise), running speed, gravity (computed
// by initPhysics) and take-off speed.
extern float ninjaTuning[6];

class HelloWorld_NinjaSquirrel : public GameLayer
{
public:
    enum TuningIndex {
        kGroundY = 0,
        kFloorSpacing = 1,
        kGapWidth = 2,
        kRunSpeed = 3,
        kGravity = 4,
        kTakeOffSpeed = 5,
    };
    static constexpr float kSlabWidth = 640;
    static constexpr float kSlabHeight = 60;
    static constexpr float kLandingReach = 20;
    static constexpr float kLowestGap = 200;
    static constexpr float kHighestGap = 500;
    static constexpr float kShakeSeconds = 0.03f;
    static constexpr float kFallSpeed = 1250;
    static constexpr float kGameOverDelay = 0.5f;
    static constexpr int kHintLimit = 2;
    // The tag of the view's scroll, so that a newer scroll replaces it.
    static constexpr int kScrollActionTag = 0x5c0;

    static basalt::CCScene* scene(int gameId);

    HelloWorld_NinjaSquirrel();
    ~HelloWorld_NinjaSquirrel() override;

    using GameLayer::init;
    virtual bool init(int gameId);
    void update(float dt) override;
    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    // Gravity such that a take-off at the take-off speed rises one floor in
    // the time the runner covers one gap width.
    static void initPhysics();
    // The gap centre of the floor above one whose gap centre is previous:
    // well to the right after a gap on the left, a little to the left
    // otherwise, always within [200, 500].
    static float nextGapCentre(float previous);

    std::string pickRunnerSkin();
    void spawnWallPair(float gapX, float y);
    void nextGap();
    void addPoint();
    basalt::extension::CCScale9Sprite* findSupport();
    bool hitsWall(basalt::extension::CCScale9Sprite* slab);
    void followRunner();
    void die();
    void showGameOver(float dt);

    // The slabs of floor k (from 0), or null beyond the floors made.
    basalt::extension::CCScale9Sprite* leftSlab(int floor) const;
    basalt::extension::CCScale9Sprite* rightSlab(int floor) const;
    int floorCount() const { return static_cast<int>(walls.size() / 2); }

    // The state of a run (read by the tests).
    bool started = false;
    bool dead = false;
    int score = 0;
    bool jumping = false;
    float verticalSpeed = 0;
    float firstFloorTop = 0;
    basalt::CCLayer* world = nullptr;
    basalt::CCSprite* runner = nullptr;
    basalt::extension::CCScale9Sprite* ground = nullptr;
    basalt::CCLabelTTF* hintLabel = nullptr;
    std::string wallImage;
    std::string runnerSkin;
    basalt::CCLabelBMFont* scoreLabel = nullptr;
    std::vector<basalt::extension::CCScale9Sprite*> walls;

private:
    // The steps of init, in the order the screen is built.
    void addBackground();
    void addRunner();
    void addGround();
    void layOutFirstWalls(bool closeStart);
    void addScoreLabel();
    void showIntroHint();
    void resetRun();

    void dieAfterShake(float dt);
    float wrapReach() const;
};
