#include <gtest/gtest.h>

#include <cmath>

#include "basalt/actions/ccEaseCurves.h"

using namespace basalt;

namespace {

typedef float (*Curve)(float);

float elasticIn(float t)
{
    return ccEaseElasticIn(t, kCCEaseElasticPeriod);
}
float elasticOut(float t)
{
    return ccEaseElasticOut(t, kCCEaseElasticPeriod);
}
float elasticInOut(float t)
{
    return ccEaseElasticInOut(t, kCCEaseElasticPeriod);
}
// Control values 0, 0, 1, 1: the smooth step 3t^2 - 2t^3.
float smoothStep(float t)
{
    return ccEaseBezier(t, 0, 0, 1, 1);
}

struct CurveCase
{
    const char* name;
    Curve curve;
    // At t = 0, 1/4, 1/2, 3/4, 1, from the textbook form of each curve (an
    // in-out curve is its in curve run at double speed, then mirrored).
    float at[5];
    // Never falls back as t grows.
    bool monotonic;
    // For an out curve, its in curve: out(t) = 1 - in(1 - t).
    Curve mirrorOf;
};

const float kCurveTimes[5] = {0, 0.25f, 0.5f, 0.75f, 1};

const CurveCase kCases[] = {
    {"SineIn", ccEaseSineIn, {0, 0.076120f, 0.292893f, 0.617317f, 1}, true, nullptr},
    {"SineOut", ccEaseSineOut, {0, 0.382683f, 0.707107f, 0.923880f, 1}, true, ccEaseSineIn},
    {"SineInOut", ccEaseSineInOut, {0, 0.146447f, 0.5f, 0.853553f, 1}, true, nullptr},
    {"QuadIn", ccEaseQuadIn, {0, 0.0625f, 0.25f, 0.5625f, 1}, true, nullptr},
    {"QuadOut", ccEaseQuadOut, {0, 0.4375f, 0.75f, 0.9375f, 1}, true, ccEaseQuadIn},
    {"QuadInOut", ccEaseQuadInOut, {0, 0.125f, 0.5f, 0.875f, 1}, true, nullptr},
    {"CubicIn", ccEaseCubicIn, {0, 0.015625f, 0.125f, 0.421875f, 1}, true, nullptr},
    {"CubicOut", ccEaseCubicOut, {0, 0.578125f, 0.875f, 0.984375f, 1}, true, ccEaseCubicIn},
    {"CubicInOut", ccEaseCubicInOut, {0, 0.0625f, 0.5f, 0.9375f, 1}, true, nullptr},
    {"QuartIn", ccEaseQuartIn, {0, 0.00390625f, 0.0625f, 0.31640625f, 1}, true, nullptr},
    {"QuartOut", ccEaseQuartOut, {0, 0.68359375f, 0.9375f, 0.99609375f, 1}, true, ccEaseQuartIn},
    {"QuartInOut", ccEaseQuartInOut, {0, 0.03125f, 0.5f, 0.96875f, 1}, true, nullptr},
    {"QuintIn", ccEaseQuintIn, {0, 0.0009765625f, 0.03125f, 0.2373046875f, 1}, true, nullptr},
    {"QuintOut", ccEaseQuintOut, {0, 0.7626953125f, 0.96875f, 0.9990234375f, 1}, true, ccEaseQuintIn},
    {"QuintInOut", ccEaseQuintInOut, {0, 0.015625f, 0.5f, 0.984375f, 1}, true, nullptr},
    // The in curve is lowered by 0.001 after its exact start, so it dips just
    // below 0 at first and ends at 0.999; the in-out curve is not pinned at
    // its ends.
    {"ExpoIn", ccEaseExpoIn, {0, 0.004524f, 0.03025f, 0.175777f, 0.999f}, false, nullptr},
    {"ExpoOut", ccEaseExpoOut, {0, 0.823223f, 0.96875f, 0.994476f, 1}, true, nullptr},
    {"ExpoInOut", ccEaseExpoInOut, {0.000488f, 0.015625f, 0.5f, 0.984375f, 0.999512f}, true, nullptr},
    {"CircIn", ccEaseCircIn, {0, 0.031754f, 0.133975f, 0.338562f, 1}, true, nullptr},
    {"CircOut", ccEaseCircOut, {0, 0.661438f, 0.866025f, 0.968246f, 1}, true, ccEaseCircIn},
    {"CircInOut", ccEaseCircInOut, {0, 0.066987f, 0.5f, 0.933013f, 1}, true, nullptr},
    {"ElasticIn", elasticIn, {0, -0.005524f, -0.015625f, 0.088388f, 1}, false, nullptr},
    {"ElasticOut", elasticOut, {0, 0.911612f, 1.015625f, 1.005524f, 1}, false, elasticIn},
    {"ElasticInOut", elasticInOut, {0, -0.0078125f, 0.5f, 1.0078125f, 1}, false, nullptr},
    {"BackIn", ccEaseBackIn, {0, -0.064137f, -0.087698f, 0.182590f, 1}, false, nullptr},
    {"BackOut", ccEaseBackOut, {0, 0.817410f, 1.087698f, 1.064137f, 1}, false, ccEaseBackIn},
    {"BackInOut", ccEaseBackInOut, {0, -0.099682f, 0.5f, 1.099682f, 1}, false, nullptr},
    {"BounceIn", ccEaseBounceIn, {0, 0.027344f, 0.234375f, 0.527344f, 1}, false, nullptr},
    {"BounceOut", ccEaseBounceOut, {0, 0.472656f, 0.765625f, 0.972656f, 1}, false, ccEaseBounceIn},
    {"BounceInOut", ccEaseBounceInOut, {0, 0.117188f, 0.5f, 0.882812f, 1}, false, nullptr},
    {"Bezier", smoothStep, {0, 0.15625f, 0.5f, 0.84375f, 1}, true, nullptr},
};

TEST(EaseCurves, EveryCurveAtItsEndsAndQuarterSteps)
{
    for (const CurveCase& c : kCases) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(c.curve(kCurveTimes[i]), c.at[i], 2e-6f) << c.name << " at t=" << kCurveTimes[i];
        }
    }
}

TEST(EaseCurves, MonotonicCurvesNeverFallBack)
{
    for (const CurveCase& c : kCases) {
        if (!c.monotonic) continue;
        float before = c.curve(0);
        for (int i = 1; i <= 1000; ++i) {
            const float t = i / 1000.0f;
            const float now = c.curve(t);
            ASSERT_GE(now, before) << c.name << " falls back at t=" << t;
            before = now;
        }
    }
}

TEST(EaseCurves, OutCurvesAreTheirInCurvesTurnedAround)
{
    for (const CurveCase& c : kCases) {
        if (!c.mirrorOf) continue;
        for (int i = 0; i <= 100; ++i) {
            const float t = i / 100.0f;
            EXPECT_NEAR(c.curve(t), 1 - c.mirrorOf(1 - t), 1e-5f) << c.name << " at t=" << t;
        }
    }
}

TEST(EaseCurves, AZeroElasticPeriodStandsForTheDefault)
{
    struct
    {
        const char* name;
        float (*curve)(float, float);
        float period;
    } rows[] = {
        {"ElasticIn", ccEaseElasticIn, kCCEaseElasticPeriod},
        {"ElasticOut", ccEaseElasticOut, kCCEaseElasticPeriod},
        // Each half of the in-out curve is half as long: its default period
        // is half as long again.
        {"ElasticInOut", ccEaseElasticInOut, kCCEaseElasticPeriod * 1.5f},
    };
    for (const auto& r : rows) {
        for (float t : {0.0f, 0.1f, 0.37f, 0.5f, 0.81f, 1.0f}) {
            const float got = r.curve(t, 0);
            ASSERT_TRUE(std::isfinite(got)) << r.name << " at t=" << t;
            EXPECT_EQ(got, r.curve(t, r.period)) << r.name << " at t=" << t;
        }
    }
}

TEST(EaseCurves, TheBounceTouchesDownAtTheEndOfEachArc)
{
    // The arcs meet the ground (1) at t = 1/2.75, 2/2.75 and 2.5/2.75, and
    // peak a quarter, a sixteenth and a sixty-fourth below it.
    struct
    {
        float t, expected;
    } rows[] = {
        {1 / 2.75f, 1},           {1.5f / 2.75f, 0.75f}, {2 / 2.75f, 1},
        {2.25f / 2.75f, 0.9375f}, {2.5f / 2.75f, 1},     {2.625f / 2.75f, 0.984375f},
    };
    for (const auto& r : rows) EXPECT_NEAR(ccEaseBounceOut(r.t), r.expected, 1e-5f) << r.t;
}

}  // namespace
