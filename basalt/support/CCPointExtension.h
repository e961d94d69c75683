#pragma once
// Point and vector helpers.

#include "basalt/base/CCGeometry.h"

#include <cmath>

namespace basalt {

#define ccp(__X__, __Y__) ::basalt::CCPoint((float)(__X__), (float)(__Y__))

static inline CCPoint ccpNeg(const CCPoint& v)
{
    return CCPoint(-v.x, -v.y);
}
static inline CCPoint ccpAdd(const CCPoint& v1, const CCPoint& v2)
{
    return CCPoint(v1.x + v2.x, v1.y + v2.y);
}
static inline CCPoint ccpSub(const CCPoint& v1, const CCPoint& v2)
{
    return CCPoint(v1.x - v2.x, v1.y - v2.y);
}
static inline CCPoint ccpMult(const CCPoint& v, float s)
{
    return CCPoint(v.x * s, v.y * s);
}
static inline CCPoint ccpMidpoint(const CCPoint& v1, const CCPoint& v2)
{
    return ccpMult(ccpAdd(v1, v2), 0.5f);
}
static inline float ccpDot(const CCPoint& v1, const CCPoint& v2)
{
    return v1.x * v2.x + v1.y * v2.y;
}
static inline float ccpCross(const CCPoint& v1, const CCPoint& v2)
{
    return v1.x * v2.y - v1.y * v2.x;
}
// Rotated 90 degrees counter-clockwise: (-y, x).
static inline CCPoint ccpPerp(const CCPoint& v)
{
    return CCPoint(-v.y, v.x);
}
// Rotated 90 degrees clockwise: (y, -x).
static inline CCPoint ccpRPerp(const CCPoint& v)
{
    return CCPoint(v.y, -v.x);
}
static inline float ccpLengthSQ(const CCPoint& v)
{
    return ccpDot(v, v);
}
static inline float ccpDistanceSQ(const CCPoint& p1, const CCPoint& p2)
{
    return ccpLengthSQ(ccpSub(p1, p2));
}
// The unit vector at angle a (radians).
static inline CCPoint ccpForAngle(float a)
{
    return CCPoint(cosf(a), sinf(a));
}

float ccpLength(const CCPoint& v);
float ccpDistance(const CCPoint& v1, const CCPoint& v2);
// v / |v|, or (1, 0) for the zero vector.
CCPoint ccpNormalize(const CCPoint& v);
// atan2f(y, x), radians.
float ccpToAngle(const CCPoint& v);

// Swaps the bounds when they are reversed, then clamps.
float clampf(float value, float min_inclusive, float max_inclusive);

// Where the lines AB and CD cross: A + S (B - A) = C + T (D - C). False for
// a degenerate line (A == B or C == D) or parallel distinct lines; true for
// one common line, S and T then left undivided.
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S, float* T);
// Whether the segments AB and CD cross (touching ends included).
bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);

}  // namespace basalt
