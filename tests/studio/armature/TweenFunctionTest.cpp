#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "basalt/base/ccAngles.h"
#include "extensions/studio/armature/CCTweenFunction.h"

using namespace basalt::extension;

namespace {

// Each curve at t = 0, 1/4, 1/2, 3/4, 1. Expected values come from the
// textbook forms of the curves (in-out curves as the in curve mirrored), not
// from the branchy forms the engine evaluates.
struct CurveRow
{
    int type;
    float at[5];
};

const CurveRow kCurves[] = {
    {0, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {1, {0.000000f, 0.076120f, 0.292893f, 0.617317f, 1.000000f}},
    {2, {0.000000f, 0.382683f, 0.707107f, 0.923880f, 1.000000f}},
    {3, {0.000000f, 0.146447f, 0.500000f, 0.853553f, 1.000000f}},
    {4, {0.000000f, 0.062500f, 0.250000f, 0.562500f, 1.000000f}},
    {5, {0.000000f, 0.437500f, 0.750000f, 0.937500f, 1.000000f}},
    {6, {0.000000f, 0.125000f, 0.500000f, 0.875000f, 1.000000f}},
    {7, {0.000000f, 0.015625f, 0.125000f, 0.421875f, 1.000000f}},
    {8, {0.000000f, 0.578125f, 0.875000f, 0.984375f, 1.000000f}},
    {9, {0.000000f, 0.062500f, 0.500000f, 0.937500f, 1.000000f}},
    {10, {0.000000f, 0.003906f, 0.062500f, 0.316406f, 1.000000f}},
    {11, {0.000000f, 0.683594f, 0.937500f, 0.996094f, 1.000000f}},
    {12, {0.000000f, 0.031250f, 0.500000f, 0.968750f, 1.000000f}},
    {13, {0.000000f, 0.000977f, 0.031250f, 0.237305f, 1.000000f}},
    {14, {0.000000f, 0.762695f, 0.968750f, 0.999023f, 1.000000f}},
    {15, {0.000000f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
    // Exponential in ends at 0.999; in-out is not clamped at its ends.
    {16, {0.000000f, 0.004524f, 0.030250f, 0.175777f, 0.999000f}},
    {17, {0.000000f, 0.823223f, 0.968750f, 0.994476f, 1.000000f}},
    {18, {0.000488f, 0.015625f, 0.500000f, 0.984375f, 0.999512f}},
    {19, {0.000000f, 0.031754f, 0.133975f, 0.338562f, 1.000000f}},
    {20, {0.000000f, 0.661438f, 0.866025f, 0.968246f, 1.000000f}},
    {21, {0.000000f, 0.066987f, 0.500000f, 0.933013f, 1.000000f}},
    {22, {0.000000f, -0.005524f, -0.015625f, 0.088388f, 1.000000f}},
    {23, {0.000000f, 0.911612f, 1.015625f, 1.005524f, 1.000000f}},
    {24, {0.000000f, -0.007813f, 0.500000f, 1.007812f, 1.000000f}},
    {25, {0.000000f, -0.064137f, -0.087698f, 0.182590f, 1.000000f}},
    {26, {0.000000f, 0.817410f, 1.087697f, 1.064137f, 1.000000f}},
    {27, {0.000000f, -0.099682f, 0.500000f, 1.099682f, 1.000000f}},
    {28, {0.000000f, 0.027344f, 0.234375f, 0.527344f, 1.000000f}},
    {29, {0.000000f, 0.472656f, 0.765625f, 0.972656f, 1.000000f}},
    {30, {0.000000f, 0.117188f, 0.500000f, 0.882812f, 1.000000f}},
    // Types outside the table fall back to sine in-out.
    {31, {0.000000f, 0.146447f, 0.500000f, 0.853553f, 1.000000f}},
    {-7, {0.000000f, 0.146447f, 0.500000f, 0.853553f, 1.000000f}},
};

TEST(TweenFunction, EveryCurveAtQuarterSteps)
{
    const float ts[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (const CurveRow& row : kCurves) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(CCTweenFunction::tweenTo(ts[i], row.type, nullptr, 0), row.at[i], 2e-5f)
                << "type " << row.type << " at t=" << ts[i];
        }
    }
}

TEST(TweenFunction, BezierUsesTheYValuesOfItsControlList)
{
    // Without a control list the curve is the identity.
    EXPECT_FLOAT_EQ(CCTweenFunction::tweenTo(0.3f, kEaseCustomBezier, nullptr, 0), 0.3f);
    // y values 0, 1, 0, 1 at the odd positions; the even ones must not matter.
    const float params[8] = {99, 0, 99, 1, 99, 0, 99, 1};
    struct
    {
        float t, expected;
    } rows[] = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0.25f, 3 * 0.25f * 0.5625f + 0.015625f}};
    for (auto& r : rows)
        EXPECT_NEAR(CCTweenFunction::tweenTo(r.t, kEaseCustomBezier, params, 8), r.expected, 1e-6f) << r.t;
}

TEST(TweenFunction, ElasticPeriodParameter)
{
    // A given period replaces 0.3: at t = 0.5 with period 0.5, s = 0.125.
    const float period[1] = {0.5f};
    float expected = (float)(std::pow(2.0, -5.0) * std::sin((0.5 - 0.125) * 2 * basalt::kCCPi / 0.5) + 1);
    EXPECT_NEAR(CCTweenFunction::tweenTo(0.5f, kEaseElasticOut, period, 1), expected, 1e-5f);
    // In-out with a zero period uses 0.45 rather than dividing by zero.
    const float zero[1] = {0.0f};
    double u = 2 * 0.75 - 1, s = 0.45 / 4;
    expected = (float)(std::pow(2.0, -10 * u) * std::sin((u - s) * 2 * basalt::kCCPi / 0.45) * 0.5 + 1);
    float got = CCTweenFunction::tweenTo(0.75f, kEaseElasticInOut, zero, 1);
    EXPECT_TRUE(std::isfinite(got));
    EXPECT_NEAR(got, expected, 1e-5f);
}

TEST(TweenFunction, AZeroElasticPeriodStandsForTheDefaultInEveryElasticCurve)
{
    // A file may give 0 for any elastic frame's period: the curve keeps its
    // shape with the default period instead of turning NaN inside its ends.
    const float zero[1] = {0.0f};
    const float plain[1] = {0.3f};
    const float inOut[1] = {0.45f};
    struct
    {
        int type;
        const float* same;
    } rows[] = {{kEaseElasticIn, plain}, {kEaseElasticOut, plain}, {kEaseElasticInOut, inOut}};
    for (const auto& r : rows) {
        for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
            const float got = CCTweenFunction::tweenTo(t, r.type, zero, 1);
            ASSERT_TRUE(std::isfinite(got)) << "type " << r.type << " at t=" << t;
            EXPECT_EQ(got, CCTweenFunction::tweenTo(t, r.type, r.same, 1)) << "type " << r.type << " at t=" << t;
        }
    }
}

// A file's easing list may hold any number of values. The Bezier curve
// takes the y values of four control points, at positions 1, 3, 5 and 7:
// with fewer than 8 values it is a straight line, read from nowhere past
// the list (each list below is a heap block of exactly its length, so a
// read past it is caught by the address sanitizer). The elastic curves take
// their period from the first value only when there is one.
TEST(TweenFunction, CurvesReadTheirListOnlyWithinItsLength)
{
    const float values[8] = {99, 0, 99, 1, 99, 0, 99, 1};
    for (int count = 0; count <= 8; ++count) {
        SCOPED_TRACE(count);
        std::unique_ptr<float[]> list(new float[(size_t)count + (count == 0)]);
        for (int i = 0; i < count; ++i) list[i] = values[i];
        if (count == 0) list[0] = 0.5f;  // a period past the list's end
        for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
            const float bezier = CCTweenFunction::tweenTo(t, kEaseCustomBezier, list.get(), count);
            if (count < 8)
                EXPECT_EQ(bezier, t) << t;
            else
                EXPECT_EQ(bezier, CCTweenFunction::tweenTo(t, kEaseCustomBezier, values, 8)) << t;
        }
        if (count == 0) {
            const float plain[1] = {0.3f};
            EXPECT_EQ(CCTweenFunction::tweenTo(0.5f, kEaseElasticOut, list.get(), 0),
                      CCTweenFunction::tweenTo(0.5f, kEaseElasticOut, plain, 1));
        }
    }
    // A full list bends the line: control points at y 0, 1, 1, 1 rise early.
    const float steep[8] = {0, 0, 0, 1, 0, 1, 0, 1};
    EXPECT_GT(CCTweenFunction::tweenTo(0.25f, kEaseCustomBezier, steep, 8), 0.4f);
}

}  // namespace

// The three-value call takes a list (or null) holding every value its curve
// reads: it gives what the length-aware call gives for the full list, for
// every curve, with and without a list.
TEST(TweenFunction, TheCallWithoutALengthReadsAFullList)
{
    const float bezier[kBezierEasingValues] = {0, 0, 0, 1, 0, 1, 0, 1};
    const float period[kBezierEasingValues] = {0.5f};
    for (int type = kEaseCustomBezier; type <= kEaseBounceInOut + 1; ++type) {
        for (const float* list : {(const float*)nullptr, bezier, period}) {
            const int count = list ? kBezierEasingValues : 0;
            for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f}) {
                EXPECT_EQ(CCTweenFunction::tweenTo(t, type, list), CCTweenFunction::tweenTo(t, type, list, count))
                    << "type " << type << " at t=" << t << (list ? " with a list" : " without a list");
            }
        }
    }
    // The values named for the curves' ends and fallbacks.
    EXPECT_NEAR(CCTweenFunction::tweenTo(1.0f, kEaseExpoIn, nullptr), 0.999f, 1e-6f);
    EXPECT_FLOAT_EQ(CCTweenFunction::tweenTo(0.5f, kEaseBounceInOut, nullptr), 0.5f);
    EXPECT_EQ(CCTweenFunction::tweenTo(0.3f, 31, nullptr), CCTweenFunction::tweenTo(0.3f, kEaseSineInOut, nullptr));
    EXPECT_EQ(CCTweenFunction::tweenTo(0.3f, kEaseCustomBezier, nullptr), 0.3f);
    EXPECT_GT(CCTweenFunction::tweenTo(0.25f, kEaseCustomBezier, bezier), 0.4f);
}
