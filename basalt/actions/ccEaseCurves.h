#pragma once
// The easing curves as plain functions: a time t (0..1) in, the eased time
// out. The ease actions and the armature's tweens both evaluate these, so a
// curve eases the same wherever it is used. Everything computes in single
// precision; the results are bit for bit what the actions have always handed
// their inner actions.

namespace basalt {

// The period of an elastic curve when none is given.
constexpr float kCCEaseElasticPeriod = 0.3f;

float ccEaseSineIn(float t);
float ccEaseSineOut(float t);
float ccEaseSineInOut(float t);

float ccEaseQuadIn(float t);
float ccEaseQuadOut(float t);
float ccEaseQuadInOut(float t);

float ccEaseCubicIn(float t);
float ccEaseCubicOut(float t);
float ccEaseCubicInOut(float t);

float ccEaseQuartIn(float t);
float ccEaseQuartOut(float t);
float ccEaseQuartInOut(float t);

float ccEaseQuintIn(float t);
float ccEaseQuintOut(float t);
float ccEaseQuintInOut(float t);

// The in curve starts at exactly 0 and ends at 0.999; the in-out curve is
// not pinned at its ends (0.000488 and 0.999512).
float ccEaseExpoIn(float t);
float ccEaseExpoOut(float t);
float ccEaseExpoInOut(float t);

float ccEaseCircIn(float t);
float ccEaseCircOut(float t);
float ccEaseCircInOut(float t);

// A period of 0 would divide by zero (a NaN for every time inside the ends):
// it stands for the default, kCCEaseElasticPeriod for the in and out curves
// and half as long again for the in-out curve, whose halves are each half
// as long. The ends 0 and 1 come back exactly.
float ccEaseElasticIn(float t, float period);
float ccEaseElasticOut(float t, float period);
float ccEaseElasticInOut(float t, float period);

// The period a curve uses for the one it is given: the default for 0.
float ccEaseElasticPeriod(float period);
float ccEaseElasticInOutPeriod(float period);

float ccEaseBackIn(float t);
float ccEaseBackOut(float t);
float ccEaseBackInOut(float t);

float ccEaseBounceIn(float t);
float ccEaseBounceOut(float t);
float ccEaseBounceInOut(float t);

// The cubic Bezier curve through the four control values p0..p3.
float ccEaseBezier(float t, float p0, float p1, float p2, float p3);

}  // namespace basalt
