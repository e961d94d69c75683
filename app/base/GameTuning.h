#pragma once
// Tuning shared by a few games, and the jump rule of the jumping games.
//
// gameTuning is sixteen 32-bit words that live for the whole process and are
// never reset. It belongs to the flappy-circle game; the one-pixel game reads
// its timed-mode length and hit limit from it, and the keypad-sum game uses
// its background slot. Writers always set their word before reading it in the
// same init, so nothing carries from one game or run into the next.

#include <cstdint>

struct GameTuning
{
    float timedModeSeconds;    // 0: one-pixel timed mode length
    int32_t classicModeHits;   // 1: hits that end the one-pixel classic mode
    int32_t backgroundSlot;    // 2: background variant, set at a game's init
    float ringRiseTime;        // 3: seconds the ring rises after a tap
    float ringGravity;         // 4: px/s², recomputed at every flappy init
    float ringLaunchSpeed;     // 5: px/s, recomputed at every flappy init
    float ringScale;           // 6: ring image scale and height factor
    float bottomBorderHeight;  // 7: set to the border image's height at init
    float wireMaxAngle;        // 8: degrees, also the forced descent's angle
    float wireMinAngle;        // 9: degrees
    float wireThickness;       // 10: px
    float blinkFadeDuration;   // 11: s, blinking and first dark fades
    float darkFadeDuration;    // 12: s, repeated dark fades
    float spareWord13;         // 13: read by nothing
    float scrollSpeed;         // 14: px/s, wire and bottom border
    int32_t spareWord15;       // 15: read by nothing
};
static_assert(sizeof(GameTuning) == 16 * 4, "the tuning table is sixteen 32-bit words");

// The values the table holds when the process starts. Constant, so the
// table is filled before any file's static initialisation reads it.
inline constexpr GameTuning kGameTuningAtStart = {
    15.0f,    // timedModeSeconds
    20,       // classicModeHits
    1,        // backgroundSlot
    0.35f,    // ringRiseTime
    600.0f,   // ringGravity
    2000.0f,  // ringLaunchSpeed
    0.7f,     // ringScale
    180.0f,   // bottomBorderHeight
    27.0f,    // wireMaxAngle
    15.0f,    // wireMinAngle
    42.0f,    // wireThickness
    1.0f,     // blinkFadeDuration
    2.0f,     // darkFadeDuration
    1.5f,     // spareWord13
    250.0f,   // scrollSpeed
    0,        // spareWord15
};

extern GameTuning gameTuning;

// The jump rule: a body launched upwards at launchSpeed under constant
// gravity stops rising after exactly riseTime seconds, height pixels up.
// gravity = 2 x height / riseTime², then launchSpeed = gravity x riseTime
// (from the stored gravity), both in single precision. A rise time that is
// not above zero is refused with one log line and changes nothing.
void initJumpPhysics(float height, float riseTime, float& gravity, float& launchSpeed);

// A jumping game's own inputs and results: inputs fixed when the game's file
// starts, results zero until the game's first init.
struct JumpPhysics
{
    float height;
    float riseTime;
    float gravity = 0.0f;
    float launchSpeed = 0.0f;

    JumpPhysics(float h, float t)
        : height(h)
        , riseTime(t)
    {
    }
    void init() { initJumpPhysics(height, riseTime, gravity, launchSpeed); }
};
