#include "extensions/studio/armature/CCTweenFunction.h"

#include "basalt/base/ccAngles.h"

#include <cmath>

namespace basalt {
namespace extension {

namespace {

const float kHalfPi = kCCPiF / 2;

float sqrtd(float v)
{
    return (float)std::sqrt((double)v);
}

float elasticPeriod(const float* params)
{
    return params ? params[0] : 0.3f;
}

}  // namespace

float CCTweenFunction::bounceOut(float t)
{
    if ((double)t < 1 / 2.75) return 7.5625f * t * t;
    if ((double)t < 2 / 2.75) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if ((double)t < 2.5 / 2.75) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float CCTweenFunction::tweenTo(float t, int type, const float* params)
{
    switch (type) {
    case kEaseCustomBezier:
        if (!params) return t;
        return params[1] * powf(1 - t, 3) + 3 * params[3] * t * powf(1 - t, 2) + 3 * params[5] * powf(t, 2) * (1 - t) +
               params[7] * powf(t, 3);
    case kEaseLinear: return t;
    case kEaseSineIn: return 1 - cosf(t * kHalfPi);
    case kEaseSineOut: return sinf(t * kHalfPi);
    case kEaseQuadIn: return t * t;
    case kEaseQuadOut: return -t * (t - 2);
    case kEaseQuadInOut: {
        float u = t * 2;
        if (u < 1) return 0.5f * u * u;
        u -= 1;
        return -0.5f * (u * (u - 2) - 1);
    }
    case kEaseCubicIn: return t * t * t;
    case kEaseCubicOut: {
        float u = t - 1;
        return u * u * u + 1;
    }
    case kEaseCubicInOut: {
        float u = t * 2;
        if (u < 1) return 0.5f * u * u * u;
        u -= 2;
        return 0.5f * (u * u * u + 2);
    }
    case kEaseQuartIn: return t * t * t * t;
    case kEaseQuartOut: {
        float u = t - 1;
        return -(u * u * u * u - 1);
    }
    case kEaseQuartInOut: {
        float u = t * 2;
        if (u < 1) return 0.5f * u * u * u * u;
        u -= 2;
        return -0.5f * (u * u * u * u - 2);
    }
    case kEaseQuintIn: return t * t * t * t * t;
    case kEaseQuintOut: {
        float u = t - 1;
        return u * u * u * u * u + 1;
    }
    case kEaseQuintInOut: {
        float u = t * 2;
        if (u < 1) return 0.5f * u * u * u * u * u;
        u -= 2;
        return 0.5f * (u * u * u * u * u + 2);
    }
    case kEaseExpoIn: return t == 0 ? 0 : powf(2, 10 * (t - 1)) - 0.001f;
    case kEaseExpoOut: return t == 1 ? 1 : -powf(2, -10 * t) + 1;
    case kEaseExpoInOut: {
        float u = t / 0.5f;
        if (u < 1) return 0.5f * powf(2, 10 * (u - 1));
        return 0.5f * (-powf(2, -10 * (u - 1)) + 2);
    }
    case kEaseCircIn: return -(sqrtd(1 - t * t) - 1);
    case kEaseCircOut: {
        float u = t - 1;
        return sqrtd(1 - u * u);
    }
    case kEaseCircInOut: {
        float u = t * 2;
        if (u < 1) return -0.5f * (sqrtd(1 - u * u) - 1);
        u -= 2;
        return 0.5f * (sqrtd(1 - u * u) + 1);
    }
    case kEaseElasticIn: {
        float period = elasticPeriod(params);
        if (t == 0 || t == 1) return t;
        float s = period / 4;
        float u = t - 1;
        return -powf(2, 10 * u) * sinf((u - s) * kCCPiF * 2 / period);
    }
    case kEaseElasticOut: {
        float period = elasticPeriod(params);
        if (t == 0 || t == 1) return t;
        float s = period / 4;
        return powf(2, -10 * t) * sinf((t - s) * kCCPiF * 2 / period) + 1;
    }
    case kEaseElasticInOut: {
        float period = elasticPeriod(params);
        if (period == 0) period = 0.3f * 1.5f;
        if (t == 0 || t == 1) return t;
        float s = period / 4;
        float u = t * 2 - 1;
        if (u < 0) return -0.5f * powf(2, 10 * u) * sinf((u - s) * kCCPiF * 2 / period);
        return powf(2, -10 * u) * sinf((u - s) * kCCPiF * 2 / period) * 0.5f + 1;
    }
    case kEaseBackIn: {
        const float o = 1.70158f;
        return t * t * ((o + 1) * t - o);
    }
    case kEaseBackOut: {
        const float o = 1.70158f;
        float u = t - 1;
        return u * u * ((o + 1) * u + o) + 1;
    }
    case kEaseBackInOut: {
        const float o = 1.70158f * 1.525f;
        float u = t * 2;
        if (u < 1) return (u * u * ((o + 1) * u - o)) / 2;
        u -= 2;
        return (u * u * ((o + 1) * u + o)) / 2 + 1;
    }
    case kEaseBounceIn: return 1 - bounceOut(1 - t);
    case kEaseBounceOut: return bounceOut(t);
    case kEaseBounceInOut:
        if (t < 0.5f) return (1 - bounceOut(1 - t * 2)) * 0.5f;
        return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
    case kEaseSineInOut:
    default: return -0.5f * (cosf(kCCPiF * t) - 1);
    }
}

}  // namespace extension
}  // namespace basalt
