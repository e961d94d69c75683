#pragma once
// Orbiting bubbles (id 16): three coloured bubbles sit 120 degrees apart on
// an orbit near the bottom of the screen. Holding the right half of the
// screen turns the orbit clockwise, holding the left half turns it
// counter-clockwise; of several fingers held, the one put down last steers.
// Blocks fall from the top in patterns, straight or spinning; a bubble that
// touches a block ends the run. The score is the whole seconds survived;
// the blocks fall faster every 10 seconds and grow every 10 seconds in
// between.

#include <map>
#include <vector>

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelAtlas;
class CCLabelTTF;
class CCLayerColor;
class CCMotionStreak;
class CCParticleSystemQuad;
class CCScene;
class CCSprite;
}  // namespace basalt

class HelloWorld_Duet : public GameLayer
{
public:
    // Block tags: spinning clockwise, spinning counter-clockwise, standing
    // where placed; any other tag falls straight.
    enum BlockTag {
        kSpinClockwise = 100,
        kSpinCounterClockwise = 101,
        kStanding = 102,
    };
    // What a held touch asks of the orbit.
    enum Direction {
        kNoDirection = 0,
        kCounterClockwise = 1,
        kClockwise = 2,
    };

    static const float kPlainSpacing;
    static const float kSpinningSpacing;
    static const float kOrbitRadius;
    static const float kBlockSpinSpeed;
    static const float kOrbitTurnSpeed;
    static const float kGameOverDelay;
    // The result panel always gets this id, whatever id started the game.
    static const int kResultId = 16;

    static basalt::CCScene* scene(int gameId);

    HelloWorld_Duet();
    ~HelloWorld_Duet() override;

    using GameLayer::init;
    // False only when the layer itself cannot be made.
    virtual bool init(int gameId);
    void update(float dt) override;
    void ccTouchesBegan(basalt::CCSet* touches, basalt::CCEvent* event) override;
    void ccTouchesEnded(basalt::CCSet* touches, basalt::CCEvent* event) override;
    void ccTouchesCancelled(basalt::CCSet* touches, basalt::CCEvent* event) override;

    void showIntroHint();
    void spawnPattern();
    void spawnRotatingPattern();
    // True when a bubble touches a block (the explosion then stands there).
    bool hitTest();
    // The direction of the touch held last, or none.
    Direction heldDirection() const;
    void die();
    void showGameOver(float dt);

    // A block's box before its turning, from its content size and scale.
    static basalt::CCRect blockRect(basalt::CCSprite* block);
    // A bubble's centre on the screen.
    basalt::CCPoint bubbleWorldPosition(int bubble) const;

    // The state of a run (read by the tests).
    bool started = false;
    bool dead = false;
    int score = 0;
    float secondTimer = 0;
    basalt::CCLayer* orbit = nullptr;
    basalt::CCSprite* bubbles[3] = {nullptr, nullptr, nullptr};
    basalt::CCMotionStreak* streaks[3] = {nullptr, nullptr, nullptr};
    // Falling blocks in creation order; the layer's children own them.
    std::vector<basalt::CCSprite*> blocks;
    float fallenSinceSpawn = 0;
    bool spinningPhase = false;
    int plainPatterns = 0;
    int spinningPatterns = 0;
    int lastPlainPattern = 0;
    float speedFactor = 2.0f;
    float fallSpeed = 400.0f;
    float sizeFactor = 0.5f;
    // Touch ids held, in the order they began, and what each asks.
    std::vector<int> heldTouches;
    std::map<int, Direction> heldDirections;
    basalt::CCLabelAtlas* scoreLabel = nullptr;
    basalt::CCLabelTTF* tapToStart = nullptr;
    basalt::CCLayerColor* hintLayer = nullptr;
    basalt::CCParticleSystemQuad* explosion = nullptr;

private:
    // The steps of init, in the order the screen is built.
    void addBackground();
    void addScoreLabel();
    void addTapToStart();
    void resetRun();
    void addOrbit();
    void addBubble(int i);
    void addTrack();
    // The steps of a frame.
    void moveBlocks(float fall, float dt);
    void spawnWhenDue(float fall);
    void countSeconds(float dt);
    void turnOrbit(float dt);
    void releaseTouches(basalt::CCSet* touches);
    basalt::CCSprite* addBlock(const char* image, int tag, float scale, float x);
};
