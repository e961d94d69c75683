/*
 * Holds the shared tuning table and derives a jump's gravity and launch speed from its height and
 * rise time.
 */
#include "app/base/GameTuning.h"

#include "basalt/base/CCCommon.h"

GameTuning gameTuning = kGameTuningAtStart;

void initJumpPhysics(float height, float riseTime, float& gravity, float& launchSpeed)
{
    // !(x > 0) also catches NaN.
    if (!(riseTime > 0.0f)) {
        basalt::CCLog("initJumpPhysics refused: the rise time %g is not above 0", static_cast<double>(riseTime));
        return;
    }
    // Height 100 and rise time 0.5 give gravity 800 and launch speed 400.
    gravity = (height * 2.0f) / (riseTime * riseTime);
    launchSpeed = gravity * riseTime;
}
