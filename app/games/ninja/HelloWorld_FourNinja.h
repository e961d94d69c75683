#pragma once
// The four-quadrant ninja game (id 10): two black bars cross in the middle
// of the screen and cut it into four quadrants. In each one a ninja runs on
// half a bar while blocks slide along that half-bar towards it; a tap in a
// quadrant makes its ninja jump away from the bar and back so that a block
// passes underneath. Several quadrants can be tapped at once. The score is
// the number of whole seconds survived.

#include <string>
#include <vector>

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelBMFont;
class CCLayerColor;
class CCParticleSystemQuad;
class CCScene;
class CCSprite;
}  // namespace basalt

class HelloWorld_FourNinja : public GameLayer
{
public:
    // A ninja's tag.
    enum JumpState {
        kOnBar = 0,
        kJumping = 1,
    };

    static constexpr float kBarThickness = 20;
    static constexpr float kNinjaWidth = 42;
    static constexpr float kNinjaHeight = 98;
    static constexpr float kNinjaScale = 0.5f;
    static constexpr float kJumpHeight = 200;
    static constexpr float kHalfJumpTime = 0.5f;
    static constexpr float kBlockSpeed = 200;   // units per second
    static constexpr float kWavePeriod = 2.2f;  // seconds
    static constexpr float kBoxInset = 5;

    static basalt::CCScene* scene(int gameId);

    HelloWorld_FourNinja();
    ~HelloWorld_FourNinja() override;

    using GameLayer::init;
    virtual bool init(int gameId);
    void update(float dt) override;

    void ccTouchesBegan(basalt::CCSet* touches, basalt::CCEvent* event) override;

    // "run1" until the player has rated, then any of "run1" to "run6".
    static std::string randomRunAnimation();
    void showIntroHint();
    void spawnBlock(float dt);
    void die();
    void showGameOver(float dt);

    // How many blocks the next wave holds at this score.
    static int waveSize(int score);
    // n distinct quadrants (0 to 3), drawn by a partial shuffle.
    static std::vector<int> chooseQuadrants(int n);
    // The quadrant of a point (GL coordinates) about the centre: 0 lower
    // left, 1 lower right, 2 upper right, 3 upper left; points on a bar's
    // middle line belong to the lower or left side.
    static int quadrantAt(const basalt::CCPoint& point, const basalt::CCPoint& centre);

    // A box of size (w, h) times the scale about its centre, inset on every
    // side; turned exchanges w and h.
    static basalt::CCRect insetBox(const basalt::CCPoint& at, const basalt::CCSize& size, float scale, bool turned);
    static basalt::CCRect ninjaBox(basalt::CCSprite* ninja, bool turned);
    static basalt::CCRect blockBox(basalt::CCSprite* block, bool turned);

    // Makes the quadrant's ninja jump when it is on its bar.
    void jump(int quadrant);

    // The state of a run (read by the tests).
    bool dead = false;
    int score = 0;
    float secondTimer = 0;
    basalt::CCLabelBMFont* scoreLabel = nullptr;
    basalt::CCParticleSystemQuad* explosion = nullptr;
    basalt::CCLayerColor* hintLayer = nullptr;
    std::vector<basalt::CCSprite*> ninjas;
    // Per quadrant, its blocks still coming or passing, oldest first; the
    // layer's children own them. A block is dropped once it has left the
    // screen beyond its ninja.
    std::vector<basalt::CCSprite*> quadrantBlocks[4];

private:
    // The steps of init, in the order the screen is built.
    void addBoard();
    void addNinja(int q);
    void addScoreLabel();
    void startPlay();
    void landed(basalt::CCNode* ninja);
    bool blockIsGone(int quadrant, basalt::CCSprite* block) const;
};
