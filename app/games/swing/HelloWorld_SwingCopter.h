#pragma once
// The swing-copter game (id 11): a little flyer hovers near the bottom of
// the screen and slides sideways, each tap reversing its direction. Pairs of
// platforms with a gap between them scroll down from above, a hammer
// swinging under the inner end of each platform. Touching a platform, a
// hammer head or a side margin ends the run; each pair passed scores one.

#include <vector>

#include "app/play/GameLayer.h"
#include "basalt/sprites/CCSprite.h"

namespace basalt {
class CCLayerColor;
class CCScene;
}  // namespace basalt

// A sprite showing the named rectangle of the shared atlas, or null (with
// one log line) when the atlas or the name is missing.
basalt::CCSprite* createAtlasSprite(const char* name);

// A platform of a pair. A left platform remembers on itself that its pair
// has scored, so that a platform made later at the same address does not
// look scored.
class CraneSprite : public basalt::CCSprite
{
public:
    static CraneSprite* create();
    bool scored = false;
};

class HelloWorld_SwingCopter : public GameLayer
{
public:
    // Tags of the sprites in platforms.
    enum PartTag {
        kLeftPlatform = 0,
        kRightPlatform = 1,
        kLeftHammer = 10,
        kRightHammer = 11,
    };

    static constexpr float kSideSpeed = 320;    // units per second
    static constexpr float kScrollSpeed = 250;  // units per second
    static constexpr float kPairSpacing = 350;
    static constexpr float kFirstPairY = 700;
    static constexpr float kSpawnInterval = 1.4f;  // kPairSpacing / kScrollSpeed
    static constexpr float kSpawnY = 2100;         // where new pairs appear
    static constexpr float kGapWidth = 160;
    static constexpr float kFirstGapWidth = 200;
    static constexpr float kScoreLineY = 300;
    static constexpr float kSideMargin = 20;
    static constexpr float kFallSpeed = 500;  // units per second, after death

    static basalt::CCScene* scene(int gameId);

    HelloWorld_SwingCopter();
    ~HelloWorld_SwingCopter() override;

    using GameLayer::init;
    virtual bool init(int gameId);
    void update(float dt) override;

    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    void addCloud(const char* file);
    void spawnPlatformPair(float y);
    void spawnNextPair(float dt);
    void updateScoreDisplay();
    void showIntroHint();
    void startGame();
    void addPoint();
    void die();
    void fall(float dt);
    void showGameOver();

    // The flyer's box with its bottom centre at the point.
    static basalt::CCRect flyerBox(const basalt::CCPoint& at);
    // A platform's box: a left one ends at its position, a right one starts
    // there; both are centred on it vertically.
    static basalt::CCRect platformBox(int tag, const basalt::CCPoint& at, const basalt::CCSize& size);
    // The four corners of a hammer's head, turned clockwise by the
    // hammer's rotation (degrees) about its pivot.
    static void hammerHeadCorners(const basalt::CCPoint& pivot, float rotation, basalt::CCPoint corners[4]);
    // Whether the turned head and the box overlap anywhere (touching counts),
    // not only whether a corner of the head lies inside the box.
    static bool hammerHits(const basalt::CCPoint& pivot, float rotation, const basalt::CCRect& box);

    // The state of a run (read by the tests).
    bool started = false;
    bool dead = false;
    basalt::CCSprite* player = nullptr;
    int score = 0;
    // Every platform and hammer on screen, in creation order; the layer's
    // children own them.
    std::vector<basalt::CCSprite*> platforms;
    basalt::CCSprite* readyTip = nullptr;
    basalt::CCSprite* readyTitle = nullptr;
    bool movingRight = false;
    basalt::CCLayerColor* hintLayer = nullptr;
    basalt::CCSprite* tree = nullptr;
    basalt::CCSprite* land = nullptr;
    basalt::CCNode* scoreNode = nullptr;

private:
    // The steps of init, in the order the screen is built.
    void addBackground();
    void addPlayer();
    void addGround();
    void addReadySigns();
    void addScoreNode();
    void recycleCloud(basalt::CCNode* cloud);
};
