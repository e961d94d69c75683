#pragma once
// The flappy-circle game (id 17): a ring is threaded on an endless wire of
// straight segments that scrolls from right to left. Gravity pulls the ring
// down, a tap throws it up; touching the wire with a rim ends the run. A
// point is scored for every joint between two segments that passes the ring.
// Modes: 1 plain (id 17), 2 the ring blinks, 3 the screen darkens; no id
// selects 2 or 3.

#include <vector>

#include "app/games/flappycircle/MyLine.h"
#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelBMFont;
class CCScene;
class CCSprite;
namespace extension {
class CCScale9Sprite;
}
}  // namespace basalt

class HelloWorld6 : public GameLayer
{
public:
    // The ring's jump height and the distances of its rims from its centre,
    // fixed by the ring images' scale when the program starts.
    static const float jumpHeight;
    static const float rimInnerOffset;
    static const float rimOuterOffset;
    // Draws of a new segment before the end is placed in the height window
    // by hand.
    static constexpr int kMaxWireDraws = 64;

    // A new scene holding a new layer initialised with the id.
    static basalt::CCScene* scene(int gameId);

    // The segment that follows the last one: drawn at random until its end
    // lies strictly between low and high (a steep descent after an end
    // above 700), its start turned about the inner corner of the bend so
    // both segments share it. After kMaxWireDraws misses the end is put
    // inside the window (as near to it as any angle allows).
    static WireGeometry nextSegment(const WireGeometry& last, float low, float high);
    // The four corners of a joint of the half size turned clockwise by the
    // degrees about its centre: top left, top right, bottom left, bottom
    // right.
    static void jointCorners(const basalt::CCPoint& centre, const basalt::CCSize& half, float rotation,
                             basalt::CCPoint corners[4]);

    // Builds the screen; false only when the layer itself cannot be made.
    virtual bool init(int gameId);
    using GameLayer::init;
    void update(float dt) override;

    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    // Appends one segment and, from the second on, the joint before it.
    void buildObstacles();
    // Whether a rim of the ring, its centre at the height, touches a segment
    // near the ring or a joint.
    bool ringTouchesWire(float y);
    void addPoint();
    void lose();
    void showGameOver(float dt);
    void onBlinkDone();
    void onDarkCycleDone();

    // The top of the window every segment's end must lie below.
    float wireTop() const;

    int mode = 0;
    bool started = false;
    bool dead = false;
    int score = 0;
    float ringSpeed = 0;  // points per second, up is positive
    basalt::CCSprite* frontHalf = nullptr;
    basalt::CCSprite* backHalf = nullptr;
    basalt::CCLayer* wireLayer = nullptr;
    std::vector<MyLine*> segments;          // oldest first
    std::vector<basalt::CCSprite*> joints;  // joint k between segments k and k + 1
    basalt::CCLabelBMFont* scoreLabel = nullptr;
    basalt::CCSprite* readyTip = nullptr;
    basalt::CCSprite* title = nullptr;
    basalt::CCSprite* borders[2] = {nullptr, nullptr};
    basalt::extension::CCScale9Sprite* darkOverlay = nullptr;
    float blinkHiddenTime = 1.0f;
    float darkHoldTime = 0.8f;
    int blinkDoneCount = 0;

private:
    // The steps of init, in the order the screen is built.
    void addDarkOverlay();
    void addBackground();
    void addRing();
    void addScoreLabel();
    void addReadyTitle();
    void addBorders();
    void resetRun();

    void startBlinking();
    void runDarkCycle(float fade, float pause);
};
