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

// The values of a custom Bezier easing list: four control points, x and y
// each.
constexpr int kBezierEasingValues = 8;

class CCTweenFunction
{
public:
    // The curve of the given type at t (expected in 0..1). params: the
    // frame's easing list of count values, as a file gave it (may be null):
    // the Bezier control list (the y values at odd positions; with fewer
    // than kBezierEasingValues the curve is a straight line) or the elastic
    // period in params[0] (the default without one). An unknown type gives
    // the sine in-out curve.
    static float tweenTo(float t, int type, const float* params, int count);
    // As above, with params (may be null) holding every value its curve
    // reads: kBezierEasingValues for the Bezier curve, the period for the
    // elastic ones.
    static float tweenTo(float t, int type, const float* params);

    static float bounceOut(float t);
};

}  // namespace extension
}  // namespace basalt
