#pragma once
// The obstacles of the bar-climber game: a group (Dungeon) is one row of
// white bars (DungeonPipe) across the screen, fixed at the edges, sliding
// in from both sides as a gate, or turning about two pivots. The bars are
// made by HelloWorld::createBar and the groups by HelloWorld::createDungeon;
// both read the game's tuning table below.

#include <cstdint>
#include <vector>

#include "basalt/nodes/CCNode.h"

// The bar-climber's tuning: twenty 32-bit words that live for the process.
// The game writes the speed factor and the group spacing at every init and
// every batch; each run sets both again before it makes its first group.
struct ClimbTuning
{
    float jumpHeight;            // 0: how high one tap lifts the bird
    float riseTime;              // 1: s, how long the bird rises after a tap
    float gateSpeed;             // 2: points/s of a gate bar at factor 1
    float rotationSpeeds[7];     // 3-9: degrees/s at factor 1, speed levels 2 to 8
    float fullBarThickness;      // 10: the fixed and gate bars
    float rotatingBarThickness;  // 11: the turning bars
    float speedFactor;           // 12: scales every bar made from now on
    float rotatingBarLength;     // 13: half of it is a blade and a gate's travel
    float groupSpacing;          // 14: height between neighbouring groups
    float blinkFadeTime;         // 15: s, the stealth fades and the first dark fades
    float darkFadeTime;          // 16: s, the repeated dark fades
    int32_t countdownSeconds;    // 17: length of the countdown mode
    float raceTarget;            // 18: points that end the race mode
    float platformInset;         // 19: the start platform's hit box, in on every side
};
static_assert(sizeof(ClimbTuning) == 20 * 4, "the climber's tuning is twenty 32-bit words");

inline constexpr ClimbTuning kClimbTuningAtStart = {
    200.0f,                                                  // jumpHeight
    0.5f,                                                    // riseTime
    350.0f,                                                  // gateSpeed
    {150.0f, 300.0f, 90.0f, 180.0f, 120.0f, 50.0f, 240.0f},  // rotationSpeeds
    40.0f,                                                   // fullBarThickness
    25.0f,                                                   // rotatingBarThickness
    0.4f,                                                    // speedFactor
    220.0f,                                                  // rotatingBarLength
    700.0f,                                                  // groupSpacing
    1.0f,                                                    // blinkFadeTime
    1.0f,                                                    // darkFadeTime
    15,                                                      // countdownSeconds
    16.0f,                                                   // raceTarget
    5.0f,                                                    // platformInset
};

extern ClimbTuning climbTuning;

// The image every bar is a nine-slice of; the game's init sets it.
extern const char* barImageName;

// One bar. Its one child is the nine-slice sprite, tagged with the kind;
// the pipe node itself is what slides or turns, placed within its group.
class DungeonPipe : public basalt::CCNode
{
public:
    enum Kind {
        kFixed = 0,          // a half-width bar at a screen edge
        kGateLeft = 1,       // slides between -430 and -320
        kGateRight = 2,      // slides between +430 and +320
        kTurnClockwise = 3,  // a whole bar turning about its centre
        kTurnAnticlockwise = 4,
        kBladeClockwise = 5,      // half a bar turning about its left end
        kBladeAnticlockwise = 6,  // half a bar turning about its right end
    };

    ~DungeonPipe() override;
    static DungeonPipe* create();

    int kind = 0;
    float barWidth = 0;   // the bar's length, unrotated
    float barHeight = 0;  // its thickness
};

// One row of bars. The pipes are its children; `pipes` only refers to them,
// in the order they were made.
class Dungeon : public basalt::CCNode
{
public:
    ~Dungeon() override;
    static Dungeon* create();

    std::vector<DungeonPipe*> pipes;
};
