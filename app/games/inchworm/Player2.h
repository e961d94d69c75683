#pragma once
// The inchworm: twelve body segments, a mouth and two eyes laid along the
// rim of the inchworm game's wheel. The worm's origin sits on its crawling
// line; every part turns about the wheel's centre, which lies wormRadius
// below that origin. The head stretches forward (clockwise) while the tail
// stays, then the tail is pulled up while the head stays.

#include <vector>

#include "basalt/nodes/CCNode.h"

namespace basalt {
class CCSprite;
}

class Player2 : public basalt::CCNode
{
public:
    static const int kSegmentCount = 12;
    // Degrees per second at the head while stretching, at the tail while
    // pulling up.
    static constexpr float kTurnSpeed = 120.0f;
    // The head's rotation minus the tail's when the worm rests.
    static constexpr float kRestingSpread = 22.0f;

    // The wheel's radius and the worm's distance from the wheel's centre:
    // set by the game before it makes the worm.
    static float wheelRadius;
    static float wormRadius;

    // The body picture of every segment, by skin index; skin 0 is the
    // one shown while the rate gate is closed.
    static const char* const kSkins[6];

    static Player2* create();
    bool init() override;

    // The mouth's position in the worm's own space.
    basalt::CCPoint headPosition() const;
    // The point the parts turn about: the wheel's centre.
    basalt::CCPoint pivot() const { return basalt::CCPoint(0, -wormRadius); }

    // Turns one part clockwise about the pivot by speed x dt degrees: its
    // position goes round the pivot and its own rotation grows by as much.
    void turnPart(basalt::CCNode* node, float speed, float dt);
    // The head moves forward, the body spreads behind it, the tail stays.
    void stretch(float dt);
    // The tail moves up behind the head; true once the spread is back below
    // the resting spread.
    bool pullTail(float dt);
    // The head segment's rotation minus the tail segment's.
    float spread() const;

    // Tail first (index 0) to head; the worm's children own them.
    std::vector<basalt::CCSprite*> segments;
    basalt::CCSprite* mouth = nullptr;
    basalt::CCSprite* upperEye = nullptr;
    basalt::CCSprite* lowerEye = nullptr;
    // The body picture every segment shows.
    const char* skin = nullptr;
};
