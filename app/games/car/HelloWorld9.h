#pragma once
// The car game: one, two or three cars (game ids 1, 2 and 3) drive near the
// bottom of the screen, each in its own pair of lanes. Prize packets and
// bombs fall down the lanes; a touch in a car's zone of the screen moves
// that car to the other lane of its pair. A caught packet scores; a bomb,
// or a packet let past, ends the run on the result panel.

#include <vector>

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelBMFont;
class CCLayerColor;
class CCParticleSystemQuad;
class CCScene;
class CCSprite;
}  // namespace basalt

class GameOverLayer;

// The distance that falling items of one lane pair keep between them, kept
// across runs: the one-car run sets 400, the two-car run 300, and the
// three-car run keeps what the last run set.
extern float spawnDistance;

class HelloWorld9 : public GameLayer
{
public:
    // Falling item kinds, kept in the item's tag.
    enum ItemKind {
        kPacket = 0,
        kBomb = 1,
        kCaughtPacket = 10,
    };

    static basalt::CCScene* scene(int gameId);

    HelloWorld9();
    ~HelloWorld9() override;

    using GameLayer::init;
    virtual bool init(int gameId);
    void update(float dt) override;
    void ccTouchesBegan(basalt::CCSet* touches, basalt::CCEvent* event) override;

    void showIntroHint();
    void spawnItems();
    // A node's box: its scaled content size about its position, 10 in on
    // every side. Cars and items alike.
    static basalt::CCRect itemRect(basalt::CCNode* node);
    void switchLane(int car);
    void stopGame();
    void showGameOver(float dt);

    // The lane x of a car's pair: lane 0 is the left one.
    float laneX(int car, int lane) const;
    // The car a touch at x drives.
    int carForTouchX(float x) const;

    // The state of a run (read by the tests).
    int carCount = 0;
    float laneSpacing = 0;
    float pairCenterX[3] = {0, 0, 0};
    basalt::CCSprite* cars[3] = {nullptr, nullptr, nullptr};
    // Per car, its pair's falling items in spawn order; the layer's
    // children own them.
    std::vector<basalt::CCSprite*> fallingItems[3];
    float fallSpeed = 0;
    float distanceSinceSpawn = 0;
    int score = 0;
    bool stopped = false;
    basalt::CCLabelBMFont* scoreLabel = nullptr;
    basalt::CCParticleSystemQuad* explosion = nullptr;
    basalt::CCLayerColor* hintLayer = nullptr;
    GameOverLayer* gameOverLayer = nullptr;

private:
    float itemScale() const { return carCount == 1 ? 1.0f : 0.6f; }
};
