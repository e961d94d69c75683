/*
 * Maps a curve number and a fraction t to an eased fraction, leaving the arithmetic to the shared
 * ease functions. The shorter tweenTo works out a value count from its pointer and forwards to the
 * longer one, whose switch picks the curve. No state is kept between calls.
 */
#include "extensions/studio/armature/CCTweenFunction.h"

#include "basalt/actions/ccEaseCurves.h"

namespace basalt {
namespace extension {

namespace {

// The period the file gives, or the default; 0 too stands for the default.
float elasticPeriod(const float* params, int count)
{
    // Both the pointer and the count are checked before the read, so a null or empty list selects
    // the default.
    return params && count >= 1 ? params[0] : kCCEaseElasticPeriod;
}

}  // namespace

float CCTweenFunction::bounceOut(float t)
{
    return ccEaseBounceOut(t);
}

float CCTweenFunction::tweenTo(float t, int type, const float* params)
{
    // A non-null list is taken on trust as 8 values long, which satisfies both the Bezier and the
    // elastic checks; null becomes a count of 0.
    return tweenTo(t, type, params, params ? kBezierEasingValues : 0);
}

float CCTweenFunction::tweenTo(float t, int type, const float* params, int count)
{
    switch (type) {
    case kEaseCustomBezier:
        // The highest index read below is 7, so 8 values are the least that will do.
        if (!params || count < kBezierEasingValues) return t;
        return ccEaseBezier(t, params[1], params[3], params[5], params[7]);
    case kEaseLinear: return t;
    case kEaseSineIn: return ccEaseSineIn(t);
    case kEaseSineOut: return ccEaseSineOut(t);
    case kEaseQuadIn: return ccEaseQuadIn(t);
    case kEaseQuadOut: return ccEaseQuadOut(t);
    case kEaseQuadInOut: return ccEaseQuadInOut(t);
    case kEaseCubicIn: return ccEaseCubicIn(t);
    case kEaseCubicOut: return ccEaseCubicOut(t);
    case kEaseCubicInOut: return ccEaseCubicInOut(t);
    case kEaseQuartIn: return ccEaseQuartIn(t);
    case kEaseQuartOut: return ccEaseQuartOut(t);
    case kEaseQuartInOut: return ccEaseQuartInOut(t);
    case kEaseQuintIn: return ccEaseQuintIn(t);
    case kEaseQuintOut: return ccEaseQuintOut(t);
    case kEaseQuintInOut: return ccEaseQuintInOut(t);
    case kEaseExpoIn: return ccEaseExpoIn(t);
    case kEaseExpoOut: return ccEaseExpoOut(t);
    case kEaseExpoInOut: return ccEaseExpoInOut(t);
    case kEaseCircIn: return ccEaseCircIn(t);
    case kEaseCircOut: return ccEaseCircOut(t);
    case kEaseCircInOut: return ccEaseCircInOut(t);
    case kEaseElasticIn: return ccEaseElasticIn(t, elasticPeriod(params, count));
    case kEaseElasticOut: return ccEaseElasticOut(t, elasticPeriod(params, count));
    case kEaseElasticInOut: return ccEaseElasticInOut(t, elasticPeriod(params, count));
    case kEaseBackIn: return ccEaseBackIn(t);
    case kEaseBackOut: return ccEaseBackOut(t);
    case kEaseBackInOut: return ccEaseBackInOut(t);
    case kEaseBounceIn: return ccEaseBounceIn(t);
    case kEaseBounceOut: return ccEaseBounceOut(t);
    case kEaseBounceInOut: return ccEaseBounceInOut(t);
    // Shares the fallback, so kEaseUnset arriving here also yields this curve.
    case kEaseSineInOut:
    default: return ccEaseSineInOut(t);
    }
}

}  // namespace extension
}  // namespace basalt
