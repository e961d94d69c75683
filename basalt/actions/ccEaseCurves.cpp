/*
 * Computes each easing curve as a stateless function of time, with the in-out forms joining two
 * half-size pieces at t = 0.5. The polynomial, circle and back curves do this by doubling t and
 * shifting it for the second half, while the bounce variants are built from ccEaseBounceOut(). The
 * elastic curves first pass their period through a helper that replaces 0.
 */
#include "basalt/actions/ccEaseCurves.h"

#include <cmath>

#include "basalt/base/ccAngles.h"

namespace basalt {

namespace {

const float kHalfPi = kCCPiF / 2;
const float kTwoPi = kCCPiF * 2.0f;
const float kBackOvershoot = 1.70158f;
const float kBackInOutOvershoot = kBackOvershoot * 1.525f;

// The root taken in double precision, for a float argument.
float sqrtd(float v)
{
    return (float)std::sqrt((double)v);
}

}  // namespace

// -------------------------------------------------------------------- sine

float ccEaseSineIn(float t)
{
    // Near 0 the cosine is flat, so the curve starts slowly; t = 1 gives 1 up to float rounding.
    return 1 - cosf(t * kHalfPi);
}

float ccEaseSineOut(float t)
{
    return sinf(t * kHalfPi);
}

float ccEaseSineInOut(float t)
{
    return -0.5f * (cosf(kCCPiF * t) - 1);
}

// ------------------------------------------------------------- polynomials

float ccEaseQuadIn(float t)
{
    return t * t;
}

float ccEaseQuadOut(float t)
{
    return -t * (t - 2);
}

float ccEaseQuadInOut(float t)
{
    float u = t * 2;
    if (u < 1) return 0.5f * u * u;
    // Shifts the second half to start from 0 again: t = 0.75 gives u = 0.5 and a result of 0.875.
    u -= 1;
    return -0.5f * (u * (u - 2) - 1);
}

float ccEaseCubicIn(float t)
{
    return t * t * t;
}

float ccEaseCubicOut(float t)
{
    float u = t - 1;
    return u * u * u + 1;
}

float ccEaseCubicInOut(float t)
{
    float u = t * 2;
    if (u < 1) return 0.5f * u * u * u;
    // From here u runs from -1 to 0, so the cube is negative and climbs to 0: t = 0.75 gives u =
    // -0.5 and 0.9375.
    u -= 2;
    return 0.5f * (u * u * u + 2);
}

float ccEaseQuartIn(float t)
{
    return t * t * t * t;
}

float ccEaseQuartOut(float t)
{
    float u = t - 1;
    // An even power loses the sign of u, hence the negation that the cubic and quintic forms do
    // without: t = 0.5 gives -(0.0625 - 1) = 0.9375.
    return -(u * u * u * u - 1);
}

float ccEaseQuartInOut(float t)
{
    float u = t * 2;
    if (u < 1) return 0.5f * u * u * u * u;
    u -= 2;
    return -0.5f * (u * u * u * u - 2);
}

float ccEaseQuintIn(float t)
{
    return t * t * t * t * t;
}

float ccEaseQuintOut(float t)
{
    float u = t - 1;
    return u * u * u * u * u + 1;
}

float ccEaseQuintInOut(float t)
{
    float u = t * 2;
    if (u < 1) return 0.5f * u * u * u * u * u;
    u -= 2;
    return 0.5f * (u * u * u * u * u + 2);
}

// ------------------------------------------------------------- exponential

float ccEaseExpoIn(float t)
{
    return t == 0 ? 0 : powf(2, 10 * (t - 1)) - 0.001f;
}

float ccEaseExpoOut(float t)
{
    // Without the special case t = 1 would give 1 - 2^-10, about 0.99902, and the action would
    // stop short of its end.
    return t == 1 ? 1 : -powf(2, -10 * t) + 1;
}

float ccEaseExpoInOut(float t)
{
    float u = t * 2;
    return u < 1 ? 0.5f * powf(2, 10 * (u - 1)) : 0.5f * (-powf(2, -10 * (u - 1)) + 2);
}

// ------------------------------------------------------------------ circle

float ccEaseCircIn(float t)
{
    // Needs t within -1..1, as a larger value makes the root's argument negative and the result
    // NaN. For example, t = 0.6 gives 1 - 0.8 = 0.2.
    return -(sqrtd(1 - t * t) - 1);
}

float ccEaseCircOut(float t)
{
    float u = t - 1;
    return sqrtd(1 - u * u);
}

float ccEaseCircInOut(float t)
{
    float u = t * 2;
    if (u < 1) return -0.5f * (sqrtd(1 - u * u) - 1);
    u -= 2;
    return 0.5f * (sqrtd(1 - u * u) + 1);
}

// ----------------------------------------------------------------- elastic

float ccEaseElasticPeriod(float period)
{
    return period == 0 ? kCCEaseElasticPeriod : period;
}

float ccEaseElasticInOutPeriod(float period)
{
    return period == 0 ? kCCEaseElasticPeriod * 1.5f : period;
}

float ccEaseElasticIn(float t, float period)
{
    if (t == 0 || t == 1) return t;
    const float p = ccEaseElasticPeriod(period);
    // A quarter period of shift puts the sine at -1 when u = 0, so the curve meets 1 as t reaches
    // 1.
    const float s = p / 4;
    const float u = t - 1;
    return -powf(2, 10 * u) * sinf((u - s) * kTwoPi / p);
}

float ccEaseElasticOut(float t, float period)
{
    if (t == 0 || t == 1) return t;
    const float p = ccEaseElasticPeriod(period);
    const float s = p / 4;
    return powf(2, -10 * t) * sinf((t - s) * kTwoPi / p) + 1;
}

float ccEaseElasticInOut(float t, float period)
{
    if (t == 0 || t == 1) return t;
    const float p = ccEaseElasticInOutPeriod(period);
    const float s = p / 4;
    const float u = t * 2 - 1;
    // Both halves give 0.5 at u = 0, where the sine is -1, so the curve has no jump in the middle.
    if (u < 0) return -0.5f * powf(2, 10 * u) * sinf((u - s) * kTwoPi / p);
    return powf(2, -10 * u) * sinf((u - s) * kTwoPi / p) * 0.5f + 1;
}

// -------------------------------------------------------------------- back

float ccEaseBackIn(float t)
{
    // The bracket is negative while t is below 1.70158 / 2.70158, about 0.63, so the result dips
    // under 0 before it rises to 1.
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

float ccEaseBackOut(float t)
{
    float u = t - 1;
    return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

float ccEaseBackInOut(float t)
{
    const float o = kBackInOutOvershoot;
    float u = t * 2;
    if (u < 1) return (u * u * ((o + 1) * u - o)) * 0.5f;
    float v = u - 2;
    return (v * v * ((o + 1) * v + o)) * 0.5f + 1;
}

// ------------------------------------------------------------------ bounce

float ccEaseBounceOut(float t)
{
    // The thresholds compare in double precision, the offsets are floats.
    if (t < 1 / 2.75) return 7.5625f * t * t;
    // Each arc is a parabola whose constant is its lowest value. 7.5625 is 2.75 squared, so
    // neighbouring arcs meet at 1: at t = 2 / 2.75 this one gives 0.25 + 0.75 and the next 0.0625
    // + 0.9375.
    if (t < 2 / 2.75) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float ccEaseBounceIn(float t)
{
    return 1 - ccEaseBounceOut(1 - t);
}

float ccEaseBounceInOut(float t)
{
    // Each half runs a full bounce at double speed and half height; t = 0.25 gives (1 - 0.765625)
    // * 0.5, about 0.117.
    return t < 0.5f ? (1 - ccEaseBounceOut(1 - t * 2)) * 0.5f : ccEaseBounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

// ------------------------------------------------------------------ Bezier

float ccEaseBezier(float t, float p0, float p1, float p2, float p3)
{
    // The four weights add up to 1, so equal control values give a constant; t = 0 yields p0 and t
    // = 1 yields p3.
    return p0 * powf(1 - t, 3) + 3 * p1 * t * powf(1 - t, 2) + 3 * p2 * powf(t, 2) * (1 - t) + p3 * powf(t, 3);
}

}  // namespace basalt
