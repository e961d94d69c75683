#pragma once
// Shared helpers of the app: the localised-string lookup (from
// AppStrings.h), the games' random draws (from GameRandom.h), point rotation, the circle-rectangle
// hit test, and safe formatting of texts that come from data files.

#include <cstddef>
#include <string>

#include "app/base/AppStrings.h"
#include "app/base/GameRandom.h"
#include "app/base/SafeText.h"
#include "basalt/base/CCGeometry.h"
#include "basalt/base/ccTypes.h"

namespace basalt {
class CCNode;
class CCParticleSystemQuad;
}  // namespace basalt

// The rate gate: open once the user has rated the app ("hasrate100"), or
// while the remote unlock switch is off.
bool rateGateOpen();

// p rotated counter-clockwise by degrees about pivot.
basalt::CCPoint rotatePointAround(const basalt::CCPoint& p, const basalt::CCPoint& pivot, float degrees);

// Whether a circle touches a rectangle drawn rotated clockwise by degrees
// about its own centre (strictly closer than the radius).
bool isCircleHitRotatedRect(const basalt::CCPoint& centre, const basalt::CCRect& rect, float radius, float degrees);

// A burst of the particle file, stopped until a game restarts it, added to
// the parent at z, drawn in one solid colour with normal blending. Null
// when the file cannot be read.
basalt::CCParticleSystemQuad* addStoppedBurst(basalt::CCNode* parent, const char* file, int z,
                                              const basalt::ccColor4F& colour);

// Returns its argument; the games call it at the start and end of a run.
const char* gameEventHook(const char* name);
