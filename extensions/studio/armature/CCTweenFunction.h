#pragma once
// The numbered easing curves, the one numbering of easing curves in the
// engine: bone tweens and UI action frames both use it.

namespace basalt {
namespace extension {

enum CCEasingType {
    kEaseCustomBezier = -1,
    kEaseLinear = 0,
    kEaseSineIn,
    kEaseSineOut,
    kEaseSineInOut,
    kEaseQuadIn,
    kEaseQuadOut,
    kEaseQuadInOut,
    kEaseCubicIn,
    kEaseCubicOut,
    kEaseCubicInOut,
    kEaseQuartIn,
    kEaseQuartOut,
    kEaseQuartInOut,
    kEaseQuintIn,
    kEaseQuintOut,
    kEaseQuintInOut,
    kEaseExpoIn,
    kEaseExpoOut,
    kEaseExpoInOut,
    kEaseCircIn,
    kEaseCircOut,
    kEaseCircInOut,
    kEaseElasticIn,
    kEaseElasticOut,
    kEaseElasticInOut,
    kEaseBackIn,
    kEaseBackOut,
    kEaseBackInOut,
    kEaseBounceIn,
    kEaseBounceOut,
    kEaseBounceInOut,
    // No easing given: the movement's own easing is used instead.
    kEaseUnset = 10000,
};

class CCTweenFunction
{
public:
    // The curve of the given type at t (expected in 0..1). params: the
    // Bezier control list (eight values, the y values at odd positions) or
    // the elastic period in params[0]; may be null. An unknown type gives
    // the sine in-out curve.
    static float tweenTo(float t, int type, const float* params);

    static float bounceOut(float t);
};

}  // namespace extension
}  // namespace basalt
