#pragma once
// The inchworm game (id 21): a wheel with logs standing out of its rim like
// spokes, and an inchworm crawling clockwise along the rim. The head keeps
// stretching forward on its own; a tap while the head is over the next log
// grips it (one point), the tail is pulled up and a further log slides out
// ahead. A tap with the head elsewhere, or a head that stretches past the
// log, makes the worm fall: the world zooms in and the run ends.

#include <vector>

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelAtlas;
class CCLayerColor;
class CCScene;
class CCSprite;
namespace extension {
class CCScale9Sprite;
}
}  // namespace basalt

class Player2;

class HelloWorld_Inchy : public GameLayer
{
public:
    // Motions of the worm.
    enum {
        kStretching = 1,
        kPullingTail = 2,
    };

    static basalt::CCScene* scene(int gameId);

    ~HelloWorld_Inchy() override;

    using GameLayer::init;
    virtual bool init(int gameId);
    void update(float dt) override;
    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    void placeNextLog();
    void showIntroHint();
    void fall();
    void die();
    void addPoint();
    void showGameOver();

    // The log's width for a draw u in [0, 1): 40 below 0.5, 30 below 0.8,
    // else 20.
    static float logWidthForDraw(double u);

    // The reach test's numbers for the target log: the distance from the
    // log to the head, and the distance under which the head is over it.
    struct Reach
    {
        float distance;
        float limit;
    };
    Reach reach() const;
    // The head in the world's space.
    basalt::CCPoint headInWorld() const;
    // The log the head is to grip next.
    basalt::extension::CCScale9Sprite* targetLog() const;

    bool started = false;
    bool dead = false;
    int score = 0;
    basalt::CCNode* world = nullptr;
    basalt::CCLabelAtlas* scoreLabel = nullptr;
    basalt::CCSprite* readyTip = nullptr;
    basalt::CCLayerColor* hintLayer = nullptr;
    Player2* worm = nullptr;
    // Every log placed after the starting one, in order; kept (retained)
    // after a log has sunk and left the world, so that indices stay valid.
    std::vector<basalt::extension::CCScale9Sprite*> logs;
    int motion = kStretching;
    basalt::CCPoint wheelCentre;
    basalt::CCSprite* wheel = nullptr;
    // The log the worm starts on; null once it has sunk into the wheel.
    basalt::extension::CCScale9Sprite* startLog = nullptr;
    basalt::CCPoint lastLogPosition;
    // The background picture's index (0 to 3).
    int backgroundIndex = 0;

private:
    void onGameOverTimer(float dt);
    void removeSunkLog(basalt::CCNode* log);
    basalt::extension::CCScale9Sprite* makeLog(float width);
};
