#pragma once
// The bar-climber game (ids 4, 5, 6, 7, 27 and 28): every tap makes a bird
// jump up; it climbs through an endless stack of bar groups without touching
// a bar or falling back onto its starting platform. Each group passed is a
// point, and every eighth point brings a batch of eight groups that move
// faster and lie closer together. Six modes: 1 classic, 2 hard, 3 stealth
// (the bird fades in and out), 4 dark (the screen goes black from time to
// time), 5 race to 16 points against the clock, 6 points in 15 seconds.

#include <vector>

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelAtlas;
class CCLabelTTF;
class CCLayerColor;
class CCParticleSystemQuad;
class CCScene;
class CCSprite;
namespace extension {
class CCScale9Sprite;
}
}  // namespace basalt

class Dungeon;
class DungeonPipe;

// The bird's gravity and launch speed, from the tuning's jump height and
// rise time; zero until the game's first init.
extern float birdGravity;
extern float birdLaunchSpeed;

class HelloWorld : public GameLayer
{
public:
    enum Mode {
        kClassic = 1,
        kHard = 2,
        kStealth = 3,
        kDark = 4,
        kRace = 5,
        kCountdown = 6,
    };

    static basalt::CCScene* scene(int gameId);
    // The mode an id plays (classic for an id that is none of the six).
    static int modeForGameId(int gameId);

    HelloWorld();
    ~HelloWorld() override;

    using GameLayer::init;
    virtual bool init(int gameId);
    void update(float dt) override;
    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    // The steps of init: the world the bird climbs, the signs before the
    // first tap, the state of a new run, what the mode adds.
    void addWorld();
    void addReadySigns();
    void resetRun();
    void addModeExtras();

    void showIntroHint();
    // The steps of a frame: the race or countdown clock (false when the
    // countdown ran out), a point for the group the bird rose past, the
    // hit test against the start platform and every bar, the crash, the
    // camera.
    bool tickClock(float dt);
    void scorePassedGroup(float birdY);
    bool birdHitsBar() const;
    void crash();
    void followBird();
    // A batch: eight groups, types 1 to 8 in a shuffled order, each faster
    // and closer than the batch before.
    void spawnDungeon();
    void addDungeon(int type);
    void addPoint();
    // Ends the run: the panel follows a second later. A run ends only once.
    void die();
    void showGameOver(float dt);
    // The start platform's hit box, inset on every side.
    basalt::CCRect basePlatformRect() const;
    void startDarkRepeat();

    // A bar of the kind, already moving at the speed of its level (1 for the
    // gates, 2 to 8 for the turning bars) times the tuning's speed factor.
    // Null, with a log line, for a kind or level that does not exist.
    static DungeonPipe* createBar(int kind, float speedLevel, float rotation);
    // A group of the type (1 to 8) at (0, 0); another type has no bars.
    static Dungeon* createDungeon(int type);
    // A bar's unrotated box in the coordinates of its group's parent; turned
    // by the bar's rotation about its centre, it is the bar as drawn.
    static basalt::CCRect barBoundingBox(DungeonPipe* pipe);

    // The state of a run (read by the tests).
    int mode = 0;
    bool started = false;
    bool dead = false;
    int score = 0;
    float birdSpeed = 0;
    basalt::CCLayer* worldLayer = nullptr;
    basalt::CCLayer* obstacleLayer = nullptr;
    basalt::CCSprite* bird = nullptr;
    basalt::extension::CCScale9Sprite* basePlatform = nullptr;
    // Every group of the run, bottom to top; the obstacle layer owns them.
    std::vector<Dungeon*> groups;
    basalt::CCLabelAtlas* scoreLabel = nullptr;
    basalt::CCSprite* readyTip = nullptr;
    basalt::CCSprite* readyTitle = nullptr;
    basalt::CCSprite* fasterSign = nullptr;
    basalt::CCParticleSystemQuad* explosion = nullptr;
    basalt::extension::CCScale9Sprite* darkOverlay = nullptr;
    float stealthHiddenTime = 0;
    float darkShownTime = 0;
    basalt::CCLabelTTF* timeCaption = nullptr;
    basalt::CCLabelTTF* timeLabel = nullptr;
    float secondAccumulator = 0;
    int seconds = 0;
    basalt::CCLayerColor* hintLayer = nullptr;
    float cameraTop = 0;
    float cameraBottom = 0;
};
