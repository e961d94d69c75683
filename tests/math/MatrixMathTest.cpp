/*
 * Checks the matrix, vector and degree routines against results worked out by hand. The larger
 * tests are tables: a loop names the row with SCOPED_TRACE, calls the routine and compares the
 * outcome with the expected value. Expected matrices are typed row by row through rows(), which
 * stores them column by column, so a translation is typed in the fourth column but lands in
 * mat[12] to mat[14]. Where a routine refuses its input, the output is filled beforehand so that
 * an untouched matrix can be told from a written one. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "MatrixTestUtil.h"
#include "basalt/base/ccAngles.h"
#include "basalt/math/kmMath.h"

using namespace basalt;
using namespace mathtest;

namespace {

// One row of the builder table. The std::function gives builders with different parameter lists
// one signature, so a single loop can run them.
struct BuiltMatrixCase
{
    std::string name;
    // Passes on the builder's own return value, which the loop compares with the address of the
    // output.
    std::function<kmMat4*(kmMat4*)> build;
    kmMat4 expected;
};

// Returns by value so that vectors can be written inline in the tables.
kmVec3 vec3(float x, float y, float z)
{
    kmVec3 v;
    kmVec3Fill(&v, x, y, z);
    return v;
}

// kmMat4LookAt takes addresses, which temporaries do not have. The by-value parameters here give
// it objects that live until the call returns.
kmMat4* lookAt(kmMat4* out, kmVec3 eye, kmVec3 centre, kmVec3 up)
{
    return kmMat4LookAt(out, &eye, &centre, &up);
}

}  // namespace

// Every builder against a matrix worked out by hand.
TEST(MatrixBuilders, MatchHandComputedMatrices)
{
    // The off-centre ortho shows each term: the width is 3 - (-1) = 4, so the x scale is 2 / 4 =
    // 0.5 and the x offset is -(3 + -1) / 4 = -0.5; in depth, 1 to 5 gives -2 / 4 = -0.5 and -(5 +
    // 1) / 4 = -1.5. The look-at row with up (0, 2, 0) still expects a second row of (0, 1, 0), so
    // the builder has to normalize its axes.
    const std::vector<BuiltMatrixCase> cases = {
        {"identity", [](kmMat4* m) { return kmMat4Identity(m); },
         rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"translation", [](kmMat4* m) { return kmMat4Translation(m, 1, -2, 3.5f); },
         rows({1, 0, 0, 1, 0, 1, 0, -2, 0, 0, 1, 3.5f, 0, 0, 0, 1})},
        {"ortho of the 640x960 design size",
         [](kmMat4* m) { return kmMat4OrthographicProjection(m, 0, 640, 0, 960, -1024, 1024); },
         rows({2.0f / 640, 0, 0, -1, 0, 2.0f / 960, 0, -1, 0, 0, -2.0f / 2048, 0, 0, 0, 0, 1})},
        {"off-centre ortho", [](kmMat4* m) { return kmMat4OrthographicProjection(m, -1, 3, -2, 2, 1, 5); },
         rows({0.5f, 0, 0, -0.5f, 0, 0.5f, 0, 0, 0, 0, -0.5f, -1.5f, 0, 0, 0, 1})},
        // cot(45 x 0.017453) = 1.0000263: the truncated degree factor shows.
        {"perspective 90 degrees", [](kmMat4* m) { return kmMat4PerspectiveProjection(m, 90, 2, 1, 3); },
         rows({1.0000263f / 2, 0, 0, 0, 0, 1.0000263f, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0})},
        {"perspective of the director's 3D projection",
         [](kmMat4* m) { return kmMat4PerspectiveProjection(m, 60, 640.0f / 960.0f, 0.1f, 1660.038f); },
         rows({2.5981289f, 0, 0, 0, 0, 1.7320859f, 0, 0, 0, 0, -1.0001205f, -0.2000120f, 0, 0, -1, 0})},
        {"look down -z from z = 5", [](kmMat4* m) { return lookAt(m, vec3(0, 0, 5), vec3(0, 0, 0), vec3(0, 1, 0)); },
         rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1})},
        {"look at the origin from x = 5, up not unit length",
         [](kmMat4* m) { return lookAt(m, vec3(5, 0, 0), vec3(0, 0, 0), vec3(0, 2, 0)); },
         rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, -5, 0, 0, 0, 1})},
        {"look from the director's eye",
         [](kmMat4* m) { return lookAt(m, vec3(320, 480, 830), vec3(320, 480, 0), vec3(0, 1, 0)); },
         rows({1, 0, 0, -320, 0, 1, 0, -480, 0, 0, 1, -830, 0, 0, 0, 1})},
    };

    for (const BuiltMatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        kmMat4 out;
        // Sets every float to about 3.4e38, so an element that a builder forgets to write, even
        // one that should be 0, fails the comparison.
        memset(&out, 0x7f, sizeof(out));
        EXPECT_EQ(c.build(&out), &out);
        // The tolerance is 1e-5 times the larger of 1 and the expected element: -480 may be off by
        // 0.0048, small elements by 1e-5. That is tight enough to tell 1.0000263 from 1 in the 90
        // degree perspective row.
        EXPECT_TRUE(matricesNear(out, c.expected));
    }
}

// Each row breaks one argument that the projection divides by: zFar - zNear is 0, the sine of half
// the field of view is 0, or the aspect is 0. The builder reports this by returning null, so
// callers have to check the result before they rely on the output.
TEST(MatrixBuilders, DegenerateProjectionsLeaveTheOutputAlone)
{
    struct Case
    {
        const char* name;
        float fovY, aspect, zNear, zFar;
    } cases[] = {
        {"near plane equals far plane", 60, 1.5f, 10, 10},
        {"zero field of view", 0, 1.5f, 0.1f, 100},
        {"zero aspect", 60, 0, 0.1f, 100},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recognizable matrix, neither zero nor identity, so that clearing or resetting the
        // output would also be caught.
        kmMat4 out = translation(7, 8, 9);
        EXPECT_EQ(kmMat4PerspectiveProjection(&out, c.fovY, c.aspect, c.zNear, c.zFar), nullptr);
        EXPECT_TRUE(matricesNear(out, translation(7, 8, 9)));
    }
}

// In a x b the right-hand matrix acts first on a point. The dense row catches swapped indices that
// sparse matrices might hide: its first element is 1*1 + 2*0 + 3*3 + 4*0 = 10, and the one beside
// it is 2*1 + 4*4 = 18.
TEST(MatrixMultiply, ComposesInColumnMajorOrder)
{
    struct Case
    {
        const char* name;
        kmMat4 a, b, expected;
    } cases[] = {
        // Translate after scaling: the translation is not scaled.
        {"translate x scale", translation(1, 2, 3), scale(2, 3, 4),
         rows({2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1})},
        // Scale after translating: the translation is scaled.
        {"scale x translate", scale(2, 3, 4), translation(1, 2, 3),
         rows({2, 0, 0, 2, 0, 3, 0, 6, 0, 0, 4, 12, 0, 0, 0, 1})},
        {"rotate x translate", rotateZ90(), translation(1, 0, 0),
         rows({0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"translate x rotate", translation(1, 0, 0), rotateZ90(),
         rows({0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"dense", rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
         rows({1, 0, 2, 0, 0, 1, 0, 2, 3, 0, 1, 0, 0, 4, 0, 1}),
         rows({10, 18, 5, 8, 26, 38, 17, 20, 42, 58, 29, 32, 58, 78, 41, 44})},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmMat4 out;
        EXPECT_EQ(kmMat4Multiply(&out, &c.a, &c.b), &out);
        EXPECT_TRUE(matricesNear(out, c.expected));

        // The product is formed before it is stored, so either input may be the output.
        kmMat4 intoA = c.a;
        kmMat4Multiply(&intoA, &intoA, &c.b);
        EXPECT_TRUE(matricesNear(intoA, c.expected));
        kmMat4 intoB = c.b;
        kmMat4Multiply(&intoB, &c.a, &intoB);
        EXPECT_TRUE(matricesNear(intoB, c.expected));
    }

    // Accumulating into a matrix that starts as the identity: identity x t has to give t exactly
    // where the left operand was stored.
    kmMat4 m = identity();
    kmMat4 t = translation(4, 5, 6);
    kmMat4Multiply(&m, &m, &t);
    EXPECT_TRUE(matricesNear(m, t));
}

TEST(MatrixInverse, InvertsRegularMatrices)
{
    kmMat4 composite;
    kmMat4 rs;
    kmMat4 r = rotateZ90();
    kmMat4 s = scale(2, 4, 0.5f);
    kmMat4 t = translation(3, -1, 2);
    // The scale goes in first, then the rotation, then the translation, giving T x (R x S). A
    // point (x, y, z) becomes (3 - 4y, 2x - 1, 0.5z + 2), which the last table row has to undo.
    kmMat4Multiply(&rs, &r, &s);
    kmMat4Multiply(&composite, &t, &rs);

    // The plain permutation is its own inverse, so it cannot show whether interchanges are undone
    // in the right order. The cyclic one can: its rows carry 2, 4, 5 and 8, and the reciprocals
    // 0.25, 0.2, 0.125 and 0.5 have to land in different places.
    struct Case
    {
        const char* name;
        kmMat4 m, expected;
    } cases[] = {
        {"identity", identity(), identity()},
        {"translation", translation(1, -2, 3), translation(-1, 2, -3)},
        {"scale", scale(2, 4, 0.5f), scale(0.5f, 0.25f, 2)},
        {"rotation", rotateZ90(), rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        // Every diagonal element is zero: only full pivoting with row
        // interchanges gets through.
        {"permutation", rows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}),
         rows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0})},
        {"cyclic permutation", rows({0, 0, 0, 2, 4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 8, 0}),
         rows({0, 0.25f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, 0.125f, 0.5f, 0, 0, 0})},
        {"shear", rows({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3, 0, 0, 0, 1}),
         rows({1, -2, 0, 0, 0, 1, 0, 0, 0, 0, 1, -3, 0, 0, 0, 1})},
        {"dense", rows({2, 1, 0, 0, 1, 2, 1, 0, 0, 1, 2, 1, 0, 0, 1, 2}),
         rows(
             {0.8f, -0.6f, 0.4f, -0.2f, -0.6f, 1.2f, -0.8f, 0.4f, 0.4f, -0.8f, 1.2f, -0.6f, -0.2f, 0.4f, -0.6f, 0.8f})},
        // (T R S)^-1 = S^-1 R^-1 T^-1, worked out by hand.
        {"translate, rotate, scale", composite, rows({0, 0.5f, 0, 0.5f, -0.25f, 0, 0, 0.75f, 0, 0, 2, -4, 0, 0, 0, 1})},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmMat4 out;
        EXPECT_EQ(kmMat4Inverse(&out, &c.m), &out);
        EXPECT_TRUE(matricesNear(out, c.expected));

        kmMat4 product;
        // A second check that does not depend on the hand-computed inverse: the matrix times its
        // result has to give the identity.
        kmMat4Multiply(&product, &c.m, &out);
        EXPECT_TRUE(matricesNear(product, identity()));

        // In place: the input is copied before elimination.
        kmMat4 inPlace = c.m;
        EXPECT_EQ(kmMat4Inverse(&inPlace, &inPlace), &inPlace);
        EXPECT_TRUE(matricesNear(inPlace, c.expected));
    }
}

// A matrix without an inverse makes kmMat4Inverse return null and keep the output. In the rank-two
// row, the second row is twice the first and the fourth is twice the third, so elimination runs
// out of pivots only after two steps.
TEST(MatrixInverse, SingularMatricesFailAndLeaveTheOutputAlone)
{
    // Comparisons such as NaN == 0 are false, so checking for a zero pivot alone would let the
    // all-NaN matrix through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        kmMat4 m;
    } cases[] = {
        {"zero column", rows({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"zero row", rows({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 0, 0, 1})},
        {"two equal rows", rows({1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 0, 1})},
        {"all zero", rows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"rank two", rows({1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 2, 0})},
        {"all NaN", rows({nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan})},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmMat4 out = translation(7, 8, 9);
        EXPECT_EQ(kmMat4Inverse(&out, &c.m), nullptr);
        EXPECT_TRUE(matricesNear(out, translation(7, 8, 9)));
    }
}

TEST(MatrixAssign, CopiesAndRefusesSelfAssignment)
{
    kmMat4 source = rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    kmMat4 target = identity();
    EXPECT_EQ(kmMat4Assign(&target, &source), &target);
    // Compares bytes rather than using a tolerance, because an assignment has to copy the values
    // exactly.
    EXPECT_EQ(0, memcmp(&target, &source, sizeof(kmMat4)));

    // Self-assignment is refused with one line, and the matrix kept.
    const kmMat4 before = source;
    ::testing::internal::CaptureStderr();
    // Even when refused, the call returns the output pointer and not null, so the return value
    // does not reveal the refusal.
    EXPECT_EQ(kmMat4Assign(&source, &source), &source);
    EXPECT_EQ("Basalt: kmMat4Assign refused: a matrix assigned to itself\n", ::testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, memcmp(&before, &source, sizeof(kmMat4)));
}

// Covers the vector helpers, including what they do with zero vectors and with the same object as
// source and target.
TEST(Vectors, CrossLengthAndNormalize)
{
    // Swapping the operands flips the sign, as the first two rows show. For (1, 2, 3) x (4, 5, 6),
    // x is 2*6 - 3*5 = -3, y is 3*4 - 1*6 = 6 and z is 1*5 - 2*4 = -3. Opposite vectors span no
    // area and give zero.
    struct CrossCase
    {
        kmVec3 a, b, expected;
    } crosses[] = {
        {vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)},
        {vec3(0, 1, 0), vec3(1, 0, 0), vec3(0, 0, -1)},
        {vec3(1, 2, 3), vec3(4, 5, 6), vec3(-3, 6, -3)},
        {vec3(2, 2, 2), vec3(-1, -1, -1), vec3(0, 0, 0)},
    };
    for (const CrossCase& c : crosses) {
        kmVec3 out;
        kmVec3Cross(&out, &c.a, &c.b);
        EXPECT_FLOAT_EQ(out.x, c.expected.x);
        EXPECT_FLOAT_EQ(out.y, c.expected.y);
        EXPECT_FLOAT_EQ(out.z, c.expected.z);
    }

    // A 3-4-5 triangle: the length is sqrt(9 + 16) = 5, so normalizing gives 3 / 5 = 0.6 and -4 /
    // 5 = -0.8.
    kmVec3 v = vec3(3, 0, -4);
    EXPECT_FLOAT_EQ(kmVec3Length(&v), 5);
    kmVec3 n;
    kmVec3Normalize(&n, &v);
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0);
    EXPECT_FLOAT_EQ(n.z, -0.8f);

    kmVec3 d;
    kmVec3 a = vec3(5, 7, 9);
    kmVec3 b = vec3(1, 2, 3);
    kmVec3Subtract(&d, &a, &b);
    EXPECT_FLOAT_EQ(d.x, 4);
    EXPECT_FLOAT_EQ(d.y, 5);
    EXPECT_FLOAT_EQ(d.z, 6);

    kmVec3 zero = vec3(0, 0, 0);
    // A zero vector has no direction, and the result is not finite, so callers have to rule out
    // zero length first. n.x still held 0.6 from above, so leaving the output alone would fail
    // here too.
    kmVec3Normalize(&n, &zero);
    EXPECT_FALSE(std::isfinite(n.x));

    kmVec3 self = vec3(1, 2, 3);
    kmVec3Assign(&self, &self);
    EXPECT_FLOAT_EQ(self.y, 2);
}

TEST(Vectors, TransformCoordDividesByW)
{
    kmMat4 perspective;
    // With near 1 and far 3, clip z is -2z - 3 and w is -z. At z = -1 that is -1 / 1 = -1; at z =
    // -3 it is 3 / 3 = 1. The corner's x is 3 * 1.0000263 / 3, so the truncated degree factor
    // survives the division.
    kmMat4PerspectiveProjection(&perspective, 90, 1, 1, 3);

    struct Case
    {
        const char* name;
        kmMat4 m;
        kmVec3 in, expected;
    } cases[] = {
        {"translation", translation(1, 2, 3), vec3(1, 1, 1), vec3(2, 3, 4)},
        {"rotation", rotateZ90(), vec3(1, 0, 5), vec3(0, 1, 5)},
        {"w of two", rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}), vec3(4, 6, 8), vec3(2, 3, 4)},
        // A point on the near plane lands at clip depth -1, on the far plane at +1.
        {"near plane", perspective, vec3(0, 0, -1), vec3(0, 0, -1)},
        {"far plane", perspective, vec3(0, 0, -3), vec3(0, 0, 1)},
        {"far plane corner", perspective, vec3(3, -3, -3), vec3(1.0000263f, -1.0000263f, 1)},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmVec3 out;
        kmVec3TransformCoord(&out, &c.in, &c.m);
        // An absolute tolerance, since some expected values are 0, where the few rounding units
        // that EXPECT_FLOAT_EQ allows would be next to nothing.
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f);
    }

    kmVec4 v;
    kmVec4Fill(&v, 1, 2, 3, 1);
    kmMat4 t = translation(10, 20, 30);
    // The vector is both input and output. Its w of 1 is what lets the translation count: x
    // becomes 1 + 10 * 1 = 11, and w stays 1.
    kmVec4Transform(&v, &v, &t);
    EXPECT_FLOAT_EQ(v.x, 11);
    EXPECT_FLOAT_EQ(v.y, 22);
    EXPECT_FLOAT_EQ(v.z, 33);
    EXPECT_FLOAT_EQ(v.w, 1);
}

// Pins the factor 0.017453: 180 * 0.017453 = 3.14154, about 0.00005 below pi. A more exact factor
// would fail here and in the 90 degree perspective row, so the two have to change together.
TEST(Scalars, DegreeConversionUsesTheTruncatedFactor)
{
    EXPECT_FLOAT_EQ(kmDegreesToRadians(180), 3.14154f);
    EXPECT_LT(kmDegreesToRadians(180), kCCPiF);
    EXPECT_FLOAT_EQ(kmDegreesToRadians(-90), -1.57077f);
    EXPECT_FLOAT_EQ(kmSQR(-3), 9);
}
