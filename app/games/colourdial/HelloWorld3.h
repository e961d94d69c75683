#pragma once
// The colour dial game (ids 12 and 13): a coloured pointer turns about the
// centre of a dial cut into coloured sectors. A tap while the pointer lies
// in the sector of its own colour scores, gives the pointer a new colour and
// reverses its turn; a tap anywhere else, or letting the pointer leave its
// own sector untapped, ends the run. Id 12 has four sectors and speeds up;
// id 13 has eight sectors at a constant speed.

#include "app/play/GameLayer.h"

namespace basalt {
class CCLabelAtlas;
class CCLayerColor;
class CCNode;
class CCScene;
class CCSprite;
}  // namespace basalt

class HelloWorld3 : public GameLayer
{
public:
    static constexpr int kClockwise = 0;
    static constexpr int kAnticlockwise = 1;

    // A new scene holding a new layer initialised with the id.
    static basalt::CCScene* scene(int gameId);

    // Whether a pointer at the rotation (degrees clockwise, 0 pointing up)
    // lies in the sector of the colour on a dial of four or eight sectors.
    // The whole degree below the rotation decides; with eight sectors both
    // neighbours hold their shared border degree. A colour the dial does
    // not have is in no sector.
    static bool sectorHolds(int sectorCount, int colour, float rotation);
    // The pointer image (1 to 8, "b_N.png") of a colour: in mode 1 images
    // 1, 3, 4 and 6 for colours 1 to 4 (6 for anything else), in mode 2
    // the colour's own number.
    static int imageIndexForColor(int mode, int colour);
    // The turning speed after a point in mode 1 brought the score to the
    // value: 240, 270 from 5 points, 300 from 10, 330 from 20.
    static float speedAfterPoint(int score, float speed);

    // Builds the screen; false only when the layer itself cannot be made.
    virtual bool init(int gameId);
    using GameLayer::init;
    void update(float dt) override;

    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;
    void onEnter() override;

    void showIntroHint();
    bool isInOwnSector() const;
    void addPoint();
    void die();
    void showGameOver(float dt);

    // The pointer's colour (its tag).
    int pointerColour() const;

    int mode = 0;
    int sectorCount = 0;
    basalt::CCNode* dialNode = nullptr;
    basalt::CCSprite* pointer = nullptr;
    int turnDirection = kClockwise;
    float turnSpeed = 0;
    int score = 0;
    basalt::CCLabelAtlas* scoreLabel = nullptr;
    bool started = false;
    bool dead = false;
    basalt::CCLayerColor* hintLayer = nullptr;

private:
    // Gives the pointer the colour: its tag and its image.
    void paintPointer(int colour);
};
