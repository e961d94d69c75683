// Points, sizes, rectangles, transforms, parsing and polyline stroking.

#include "basalt/base/CCAffineTransform.h"
#include "basalt/base/CCGeometry.h"
#include "basalt/base/ccAngles.h"
#include "basalt/base/ccTypes.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/support/CCVertex.h"
#include "basalt/support/ccUtils.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace basalt;

namespace {

constexpr float kPi = kCCPiF;
// Allows for float rounding in values of ordinary size. Tests with larger numbers or stricter
// needs pass their own tolerance.
constexpr float kTol = 1e-4f;

// Compares component by component, so a failure names the coordinate that is off. The other two
// helpers work the same way.
void expectPointNear(const CCPoint& expected, const CCPoint& actual, float tol = kTol)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
}

void expectRectNear(const CCRect& expected, const CCRect& actual, float tol = kTol)
{
    EXPECT_NEAR(expected.origin.x, actual.origin.x, tol);
    EXPECT_NEAR(expected.origin.y, actual.origin.y, tol);
    EXPECT_NEAR(expected.size.width, actual.size.width, tol);
    EXPECT_NEAR(expected.size.height, actual.size.height, tol);
}

void expectTransformNear(const CCAffineTransform& e, const CCAffineTransform& t, float tol = kTol)
{
    EXPECT_NEAR(e.a, t.a, tol);
    EXPECT_NEAR(e.b, t.b, tol);
    EXPECT_NEAR(e.c, t.c, tol);
    EXPECT_NEAR(e.d, t.d, tol);
    EXPECT_NEAR(e.tx, t.tx, tol);
    EXPECT_NEAR(e.ty, t.ty, tol);
}

// The constants are usable in constant expressions: no engine code has to
// run before them.
static_assert(CCPointZero.x == 0.0f && CCPointZero.y == 0.0f, "");
static_assert(CCSizeZero.width == 0.0f && CCSizeZero.height == 0.0f, "");
static_assert(CCRectZero.size.width == 0.0f, "");
static_assert(CCAffineTransformIdentity.a == 1.0f && CCAffineTransformIdentity.d == 1.0f &&
                  CCAffineTransformIdentity.b == 0.0f && CCAffineTransformIdentity.tx == 0.0f,
              "");

TEST(GeometryTest, EqualityToleratesLessThanFloatEpsilon)
{
    struct Case
    {
        // dx is added to 0.5 and dy to 0, so the two columns meet different float spacing. Near
        // 0.5, adding 1e-8 changes nothing at all, while beside 0 it remains a real difference
        // that equals has to tolerate.
        float dx, dy;
        bool equal;
    };
    // FLT_EPSILON is about 1.19e-7, so 1.1e-7 still counts as equal and 1.5e-7 does not. The
    // negative rows make sure that the size of the difference is compared and not its sign.
    const Case cases[] = {
        {0.0f, 0.0f, true},   {1e-8f, 0.0f, true},    {0.0f, -1e-8f, true},
        {0.0f, 1e-7f, true},  {0.0f, -1.1e-7f, true}, {0.0f, 1.5e-7f, false},
        {1e-6f, 0.0f, false}, {0.0f, 1e-6f, false},   {FLT_EPSILON * 2, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dx " << c.dx << " dy " << c.dy);
        // Differences are taken near zero, where 1e-8 is representable.
        CCPoint p(0.5f, 0.0f);
        CCPoint q(0.5f + c.dx, c.dy);
        EXPECT_EQ(c.equal, p.equals(q));
        // The same pair is put through a size, a rectangle's origin and a rectangle's size, so a
        // rectangle that compared just one of its halves would fail.
        EXPECT_EQ(c.equal, CCSize(0.5f, 0.0f).equals(CCSize(q.x, q.y)));
        EXPECT_EQ(c.equal, CCRect(0.5f, 0.0f, 3, 4).equals(CCRect(q.x, q.y, 3, 4)));
        EXPECT_EQ(c.equal, CCRect(1, 2, 0.5f, 0.0f).equals(CCRect(1, 2, q.x, q.y)));
    }
    EXPECT_TRUE(CCPoint(1, 1).equals(CCPoint(1 + 1e-8f, 1)));
}

TEST(GeometryTest, PointArithmetic)
{
    CCPoint a(3, 4);
    CCPoint b(-1, 2);
    expectPointNear(CCPoint(2, 6), a + b);
    expectPointNear(CCPoint(4, 2), a - b);
    expectPointNear(CCPoint(6, 8), a * 2);
    expectPointNear(CCPoint(1.5f, 2), a / 2);
    // The dot product is 3 * -1 + 4 * 2 = 5, and the cross product 3 * 2 - 4 * -1 = 10. The cross
    // product changes sign when its operands are swapped.
    EXPECT_FLOAT_EQ(5, a.dot(b));
    EXPECT_FLOAT_EQ(10, a.cross(b));
    EXPECT_FLOAT_EQ(5, a.getLength());
    EXPECT_FLOAT_EQ(25, a.getLengthSq());
    expectPointNear(CCPoint(0.6f, 0.8f), a.normalize());
    // A zero vector has no direction and dividing by its length would give NaN. Both normalising
    // functions answer with the x axis instead.
    expectPointNear(CCPoint(1, 0), CCPoint().normalize());
    expectPointNear(CCPoint(1, 0), ccpNormalize(CCPointZero));
    expectPointNear(CCPoint(0.6f, 0.8f), ccpNormalize(a));
    EXPECT_FLOAT_EQ(5, ccpLength(a));
    // The difference of the points is (4, 2), hence the root of 16 + 4.
    EXPECT_FLOAT_EQ(std::sqrt(16.0f + 4.0f), ccpDistance(a, b));
    // Angles are in radians, measured from the positive x axis, positive towards positive y, with
    // the negative x axis at pi.
    EXPECT_FLOAT_EQ(kPi / 2, ccpToAngle(CCPoint(0, 3)));
    EXPECT_FLOAT_EQ(-kPi / 2, ccpToAngle(CCPoint(0, -3)));
    EXPECT_FLOAT_EQ(kPi, ccpToAngle(CCPoint(-1, 0)));

    CCPoint p;
    p.setPoint(7, 8);
    expectPointNear(CCPoint(7, 8), p);
    CCSize s(CCPoint(5, 6));
    EXPECT_TRUE(s.equals(CCSize(5, 6)));
    s.setSize(1, 2);
    EXPECT_TRUE(s.equals(CCSizeMake(1, 2)));
    CCRect r;
    r.setRect(1, 2, 3, 4);
    EXPECT_TRUE(r.equals(CCRectMake(1, 2, 3, 4)));
    EXPECT_FLOAT_EQ(1, r.getMinX());
    // A maximum is the origin plus the size: 1 + 3 = 4 here and 2 + 4 = 6 for y.
    EXPECT_FLOAT_EQ(4, r.getMaxX());
    EXPECT_FLOAT_EQ(2, r.getMinY());
    EXPECT_FLOAT_EQ(6, r.getMaxY());
}

TEST(GeometryTest, RectContainsPointEdgesInclusive)
{
    const CCRect r(0, 0, 10, 20);
    struct Case
    {
        float x, y;
        bool inside;
    };
    // Points on each border and on two opposite corners count as inside. The second row of the
    // table steps 0.01 past one side at a time, so each of the four comparisons is tested alone.
    const Case cases[] = {
        {5, 5, true},       {0, 0, true},       {10, 20, true},     {10, 5, true},      {5, 20, true},
        {-0.01f, 5, false}, {10.01f, 5, false}, {5, -0.01f, false}, {5, 20.01f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.inside, r.containsPoint(CCPoint(c.x, c.y))) << c.x << "," << c.y;
    }
    // A negative size is not normalised: nothing is inside.
    EXPECT_FALSE(CCRect(10, 10, -5, -5).containsPoint(CCPoint(7, 7)));
}

TEST(GeometryTest, RectIntersection)
{
    const CCRect base(0, 0, 10, 10);
    struct Case
    {
        CCRect other;
        bool intersects;
    };
    const Case cases[] = {
        {CCRect(5, 5, 10, 10), true},     // overlap
        {CCRect(2, 2, 3, 3), true},       // contained
        {CCRect(-5, -5, 30, 30), true},   // containing
        {CCRect(10, 0, 5, 5), true},      // touching right edge
        {CCRect(0, 10, 5, 5), true},      // touching top edge
        {CCRect(-5, -5, 5, 5), true},     // touching corner
        {CCRect(10.5f, 0, 5, 5), false},  // right of
        {CCRect(-6, 0, 5, 5), false},     // left of
        {CCRect(0, 10.5f, 5, 5), false},  // above
        {CCRect(0, -6, 5, 5), false},     // below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.other.origin.x << "," << c.other.origin.y << " " << c.other.size.width
                                          << "x" << c.other.size.height);
        EXPECT_EQ(c.intersects, base.intersectsRect(c.other));
        // Asked from the other side as well, because the answer must not depend on which rectangle
        // makes the call.
        EXPECT_EQ(c.intersects, c.other.intersectsRect(base));
    }
}

TEST(GeometryTest, Clampf)
{
    struct Case
    {
        float value, lo, hi, expected;
    };
    // The second line of the table repeats the limits in reverse order. clampf has to sort them
    // first, so 11 with limits 10 and 0 still gives 10.
    const Case cases[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {0, 0, 10, 0}, {10, 0, 10, 10},
        {5, 10, 0, 5}, {-1, 10, 0, 0}, {11, 10, 0, 10}, {3, 3, 3, 3},
    };
    for (const Case& c : cases) {
        // An exact comparison is right here, since the result is one of the three inputs and no
        // arithmetic is involved.
        EXPECT_EQ(c.expected, clampf(c.value, c.lo, c.hi))
            << "clampf(" << c.value << ", " << c.lo << ", " << c.hi << ")";
    }
}

// A colour channel from any number a reader may hold: within the byte's
// range it stands, below it is 0, above it 255, out to the widest values.
TEST(GeometryTest, AColourChannelIsHeldWithinItsByte)
{
    const struct
    {
        // Wide enough for LLONG_MAX and LLONG_MIN. If the function took an int, LLONG_MAX would
        // usually shrink to -1 on the way in and come out as 0 instead of 255.
        long long value;
        int expected;
    } cases[] = {
        {0, 0},        {1, 1},       {128, 128},     {254, 254},   {255, 255},       {256, 255},     {-1, 0},
        {100000, 255}, {-100000, 0}, {INT_MAX, 255}, {INT_MIN, 0}, {LLONG_MAX, 255}, {LLONG_MIN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, ccClampToChannel(c.value)) << c.value;
    }
}

TEST(GeometryTest, NextPowerOfTwo)
{
    struct Case
    {
        unsigned long in, out;
    };
    // Powers of two and 0 stay as they are, other values round up. The last three rows cross the
    // 32-bit limit: 0x80000001 must become 0x100000000, which 32-bit arithmetic would wrap to 0.
    // They need an unsigned long of 64 bits.
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {3, 4},
        {5, 8},
        {1000, 1024},
        {1024, 1024},
        {1025, 2048},
        {0x80000000ul, 0x80000000ul},
        {0x80000001ul, 0x100000000ul},
        {0x100000000ul, 0x100000000ul},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.out, ccNextPOT(c.in)) << c.in;
    }
}

TEST(GeometryTest, SplitWithForm)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* first;
        const char* second;
    };
    // Text outside the braces is ignored and spaces inside are kept, so " 1" stays as it is. The
    // first closing brace ends the form, which lets "{1,2}}" pass, while a second opening brace
    // before it, a third part or an empty part is refused.
    const Case cases[] = {
        {"{1,2}", true, "1", "2"},  {"{ 1, 2}", true, " 1", " 2"}, {"x{a,b}y", true, "a", "b"},
        {"{1,2}}", true, "1", "2"}, {nullptr, false, "", ""},      {"", false, "", ""},
        {"1,2", false, "", ""},     {"{1,2", false, "", ""},       {"1,2}", false, "", ""},
        {"}1,2{", false, "", ""},   {"{}", false, "", ""},         {"{1}", false, "", ""},
        {"{1,2,3}", false, "", ""}, {"{,2}", false, "", ""},       {"{1,}", false, "", ""},
        {"{,}", false, "", ""},     {"{{1,2}", false, "", ""},
    };
    for (const Case& c : cases) {
        // The trace cannot be given a NULL text, so that row gets a printable name.
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // Starts with an old entry, so the test shows that the list is replaced on success and
        // emptied on failure, not appended to or left alone.
        std::vector<std::string> parts = {"stale"};
        EXPECT_EQ(c.ok, splitWithForm(c.text, parts));
        if (c.ok) {
            EXPECT_EQ(std::vector<std::string>({c.first, c.second}), parts);
        } else {
            EXPECT_TRUE(parts.empty());
        }
    }
}

TEST(GeometryTest, PointAndSizeFromString)
{
    struct Case
    {
        const char* text;
        float x, y;
    };
    // A form that splits well but holds no numbers, and a form that does not split, both end as
    // (0, 0), so a caller cannot tell them from a real zero. Spaces around a number do not matter.
    const Case cases[] = {
        {"{1,2}", 1, 2},   {"{1.5,-2}", 1.5f, -2}, {"{ 3 , 4 }", 3, 4}, {"{1e2,0.25}", 100, 0.25f},
        {"{a,b}", 0, 0},  // well formed, but the numbers read as 0
        {"{1,2,3}", 0, 0}, {"{1}", 0, 0},          {"1,2", 0, 0},       {"", 0, 0},
        {nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        expectPointNear(CCPoint(c.x, c.y), CCPointFromString(c.text), 1e-6f);
        // Sizes are read from the same rows, x as the width and y as the height, so both parsers
        // must agree on every input.
        CCSize s = CCSizeFromString(c.text);
        EXPECT_FLOAT_EQ(c.x, s.width);
        EXPECT_FLOAT_EQ(c.y, s.height);
    }
}

TEST(GeometryTest, RectFromString)
{
    struct Case
    {
        const char* text;
        CCRect expected;
    };
    // A fault in either inner pair makes the whole rectangle zero. No half-read result comes back,
    // as the row with "{3}" shows: its origin was readable and is still dropped.
    const Case cases[] = {
        {"{{1,2},{3,4}}", CCRect(1, 2, 3, 4)},
        {"{{-1.5,2.25},{30,0.5}}", CCRect(-1.5f, 2.25f, 30, 0.5f)},
        {" { {1, 2} , {3, 4} } ", CCRect(1, 2, 3, 4)},
        // The outer closing brace is the third one; the rest is ignored.
        {"{{1,2},{3,4},{5,6}}", CCRect(1, 2, 3, 4)},
        {"{{1,2},{3}}", CCRectZero},
        {"{{1,2},{3,4}", CCRectZero},
        {"{{1,2}{3,4}}", CCRectZero},
        {"{{1},{3,4}}", CCRectZero},
        {"{1,2,3,4}", CCRectZero},
        {"}}}{{1,2},{3,4}}", CCRectZero},
        {"", CCRectZero},
        {nullptr, CCRectZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        expectRectNear(c.expected, CCRectFromString(c.text), 1e-6f);
    }
}

TEST(AffineTransformTest, ApplyToPoint)
{
    struct Case
    {
        CCAffineTransform t;
        CCPoint in, out;
    };
    // The new x is a * x + c * y + tx and the new y is b * x + d * y + ty. For the third row that
    // is 1 + 3 + 5 = 9 and 2 + 4 + 6 = 12. The fourth row is a quarter turn that takes the x axis
    // to the y axis.
    const Case cases[] = {
        {CCAffineTransformIdentity, CCPoint(3, -4), CCPoint(3, -4)},
        {CCAffineTransformMake(2, 0, 0, 3, 1, 1), CCPoint(1, 1), CCPoint(3, 4)},
        {CCAffineTransformMake(1, 2, 3, 4, 5, 6), CCPoint(1, 1), CCPoint(9, 12)},
        {CCAffineTransformMake(0, 1, -1, 0, 0, 0), CCPoint(1, 0), CCPoint(0, 1)},
    };
    for (const Case& c : cases) {
        expectPointNear(c.out, CCPointApplyAffineTransform(c.in, c.t));
    }

    // The sum is formed in double precision: in float, 2^24 + 1 + 1 would
    // lose both ones.
    CCPoint p = CCPointApplyAffineTransform(CCPoint(16777216.0f, 1.0f), CCAffineTransformMake(1, 0, 1, 1, 1, 0));
    // Compared exactly, because 16777218 is even and so representable as a float at this size,
    // while a tolerance could hide the lost ones.
    EXPECT_EQ(16777218.0f, p.x);
}

TEST(AffineTransformTest, Operations)
{
    // Scales by 2 and 3 and moves by (1, 1). The unequal factors make a mix-up of the two axes
    // visible.
    const CCAffineTransform t = CCAffineTransformMake(2, 0, 0, 3, 1, 1);
    struct Case
    {
        const char* name;
        CCAffineTransform result, expected;
    };
    // Translating works in the transform's own scaled axes: tx becomes 1 + 2 * 4 = 9 and ty 1 + 3
    // * 5 = 16. Concat applies its first argument first. In the general row tx is 5 * 7 + 6 * 9 +
    // 11 = 100. The general inverse has determinant 1 * 4 - 2 * 3 = -2, so its a is 4 / -2 = -2.
    const Case cases[] = {
        {"identity", CCAffineTransformMakeIdentity(), CCAffineTransformMake(1, 0, 0, 1, 0, 0)},
        {"translate", CCAffineTransformTranslate(t, 4, 5), CCAffineTransformMake(2, 0, 0, 3, 9, 16)},
        {"translate mixed", CCAffineTransformTranslate(CCAffineTransformMake(1, 2, 3, 4, 5, 6), 1, 1),
         CCAffineTransformMake(1, 2, 3, 4, 9, 12)},
        {"rotate quarter", CCAffineTransformRotate(CCAffineTransformIdentity, kPi / 2),
         CCAffineTransformMake(0, 1, -1, 0, 0, 0)},
        {"rotate keeps translation", CCAffineTransformRotate(t, kPi), CCAffineTransformMake(-2, 0, 0, -3, 1, 1)},
        // Translate first, then scale: the translation is scaled too.
        {"concat",
         CCAffineTransformConcat(CCAffineTransformMake(1, 0, 0, 1, 1, 2), CCAffineTransformMake(2, 0, 0, 3, 0, 0)),
         CCAffineTransformMake(2, 0, 0, 3, 2, 6)},
        {"concat other order",
         CCAffineTransformConcat(CCAffineTransformMake(2, 0, 0, 3, 0, 0), CCAffineTransformMake(1, 0, 0, 1, 1, 2)),
         CCAffineTransformMake(2, 0, 0, 3, 1, 2)},
        {"concat general",
         CCAffineTransformConcat(CCAffineTransformMake(1, 2, 3, 4, 5, 6), CCAffineTransformMake(7, 8, 9, 10, 11, 12)),
         CCAffineTransformMake(25, 28, 57, 64, 100, 112)},
        {"invert", CCAffineTransformInvert(CCAffineTransformMake(2, 0, 0, 4, 6, 8)),
         CCAffineTransformMake(0.5f, 0, 0, 0.25f, -3, -2)},
        {"invert general", CCAffineTransformInvert(CCAffineTransformMake(1, 2, 3, 4, 5, 6)),
         CCAffineTransformMake(-2, 1, 1.5f, -0.5f, 1, -2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectTransformNear(c.expected, c.result);
    }
}

TEST(AffineTransformTest, ConcatWithInverseIsIdentity)
{
    const CCAffineTransform cases[] = {
        CCAffineTransformMake(2, 0, 0, 4, 6, 8),
        CCAffineTransformMake(1, 2, 3, 4, 5, 6),
        CCAffineTransformRotate(CCAffineTransformMake(0.5f, 0, 0, 2, -30, 12), 0.7f),
        CCAffineTransformMake(-1, 0.25f, 3, 0.1f, 100, -200),
    };
    for (const CCAffineTransform& t : cases) {
        // The tolerance is ten times the usual one, because translations as large as 200 are
        // multiplied and cancelled here and magnify the rounding.
        expectTransformNear(CCAffineTransformIdentity, CCAffineTransformConcat(t, CCAffineTransformInvert(t)), 1e-3f);
    }
}

TEST(AffineTransformTest, ApplyToRectGivesBoundingBox)
{
    struct Case
    {
        const char* name;
        CCRect in;
        CCAffineTransform t;
        CCRect out;
    };
    // The result encloses the transformed corners and has a positive size even when axes flip. In
    // the quarter turn the corner (2, 1) lands on (-1, 2), giving origin (-1, 0) and size 1 by 2.
    // In the eighth turn each side of the box comes from a different corner, so two opposite
    // corners would not be enough.
    const Case cases[] = {
        {"identity", CCRect(1, 2, 3, 4), CCAffineTransformIdentity, CCRect(1, 2, 3, 4)},
        {"rotate quarter", CCRect(0, 0, 2, 1), CCAffineTransformRotate(CCAffineTransformIdentity, kPi / 2),
         CCRect(-1, 0, 1, 2)},
        {"mirror", CCRect(1, 1, 2, 3), CCAffineTransformMake(-1, 0, 0, -1, 0, 0), CCRect(-3, -4, 2, 3)},
        {"scale and move", CCRect(1, 1, 2, 3), CCAffineTransformMake(2, 0, 0, 0.5f, 10, 20),
         CCRect(12, 20.5f, 4, 1.5f)},
        {"rotate eighth", CCRect(0, 0, 1, 1), CCAffineTransformRotate(CCAffineTransformIdentity, kPi / 4),
         CCRect(-0.70710678f, 0, 1.41421356f, 1.41421356f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRectNear(c.out, CCRectApplyAffineTransform(c.in, c.t));
    }
}

TEST(AffineTransformTest, ToGLMatrix)
{
    float m[16];
    for (float& v : m) {
        // Filled with a value that the result does not contain, so an element the function fails
        // to write is noticed, including those that must be 0.
        v = 99.0f;
    }
    CCAffineTransformToGLMatrix(CCAffineTransformMake(1, 2, 3, 4, 5, 6), m);
    // The layout is column by column: a and b open the first column, c and d the second, and the
    // translation sits at elements 12 and 13. Written row by row, it would be the transpose.
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(expected[i], m[i]) << "element " << i;
    }
}

TEST(IntersectionTest, LinesAndSegments)
{
    struct Case
    {
        const char* name;
        CCPoint a, b, c, d;
        bool lines, segments;
        // s is the position along a to b and t along c to d, where 0 is the start and 1 the end.
        // Values outside that range mean that the lines meet beyond the segment.
        float s, t;
    };
    // In the third row both lines reach (1.5, 1.5) at s = t = 1.5, past the end of each segment,
    // so the lines meet and the segments do not. Collinear lines report 0 for both positions, and
    // a line whose two points coincide is refused.
    const Case cases[] = {
        {"crossing diagonals", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true, 0.5f, 0.5f},
        {"meeting at an end", {0, 0}, {2, 0}, {2, -1}, {2, 1}, true, true, 1.0f, 0.5f},
        {"crossing only when extended", {0, 0}, {1, 1}, {3, 0}, {2, 1}, true, false, 1.5f, 1.5f},
        {"behind the start", {0, 0}, {1, 0}, {-1, -1}, {-1, 1}, true, false, -1.0f, 0.5f},
        {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true, true, 0, 0},
        {"collinear apart", {0, 0}, {1, 0}, {5, 0}, {6, 0}, true, true, 0, 0},
        {"parallel distinct", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false, 0, 0},
        {"degenerate first", {1, 1}, {1, 1}, {0, 0}, {2, 2}, false, false, 0, 0},
        {"degenerate second", {0, 0}, {2, 2}, {1, 0}, {1, 0}, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value that no row expects, so a call that returns true without storing its
        // results is caught.
        float s = -7, t = -7;
        EXPECT_EQ(c.lines, ccpLineIntersect(c.a, c.b, c.c, c.d, &s, &t));
        if (c.lines) {
            EXPECT_NEAR(c.s, s, kTol);
            EXPECT_NEAR(c.t, t, kTol);
        }
        EXPECT_EQ(c.segments, ccpSegmentIntersect(c.a, c.b, c.c, c.d));
    }
}

TEST(IntersectionTest, VertexLineIntersect)
{
    struct Case
    {
        const char* name;
        // Two lines, A to B and C to D, given as loose coordinates.
        float ax, ay, bx, by, cx, cy, dx, dy;
        bool ok;
        // The position of the crossing along A to B. The lines are unbounded, so the second row
        // succeeds with 2: the crossing at x = 4 is twice the length of A to B away from A.
        float t;
    };
    const Case cases[] = {
        {"crossing at middle", 0, 0, 4, 0, 2, -1, 2, 1, true, 0.5f},
        {"crossing beyond B", 0, 0, 2, 0, 4, -1, 4, 1, true, 2.0f},
        {"rotated axis", 1, 1, 3, 3, 1, 3, 3, 1, true, 0.5f},
        {"parallel", 0, 0, 4, 0, 0, 1, 4, 1, false, 0},
        {"degenerate AB", 1, 1, 1, 1, 0, 0, 1, 2, false, 0},
        {"degenerate CD", 0, 0, 4, 0, 2, 2, 2, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t = -7;
        EXPECT_EQ(c.ok, ccVertexLineIntersect(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy, &t));
        if (c.ok) {
            EXPECT_NEAR(c.t, t, kTol);
        }
    }
}

// Checks as many vertices as are expected, so the array must hold at least that many. Each point
// of a polyline owns two neighbouring vertices, 2 * i and 2 * i + 1.
void expectVertices(const std::vector<CCPoint>& expected, const ccVertex2F* v)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(expected[i].x, v[i].x, kTol) << "vertex " << i;
        EXPECT_NEAR(expected[i].y, v[i].y, kTol) << "vertex " << i;
    }
}

TEST(PolylineTest, StraightLineIsUntwisted)
{
    CCPoint points[] = {CCPoint(0, 0), CCPoint(10, 0), CCPoint(20, 0)};
    // Two vertices for each of the three points. The function writes into the caller's array,
    // which has to be large enough beforehand.
    ccVertex2F v[6];
    ccVertexLineToPolygon(points, 2.0f, v, 0, 3);
    // The first pair runs below-above; the middle pair is computed above-below
    // and swapped so that the strip does not cross itself.
    expectVertices({{0, -1}, {0, 1}, {10, -1}, {10, 1}, {20, -1}, {20, 1}}, v);
}

TEST(PolylineTest, RightAngleCornerUsesTheBisector)
{
    CCPoint points[] = {CCPoint(0, 0), CCPoint(10, 0), CCPoint(10, 10)};
    ccVertex2F v[6];
    ccVertexLineToPolygon(points, 2.0f, v, 0, 3);
    // Half the stroke, 1, laid along the corner's diagonal: 0.7071 in x and in y. The pair at the
    // corner is therefore 2 apart like the others, and is not stretched out to a mitred point at
    // (11, -1).
    const float h = 0.70710678f;
    expectVertices({{0, -1}, {0, 1}, {10 + h, -h}, {10 - h, h}, {11, 10}, {9, 10}}, v);
}

TEST(PolylineTest, SharpTurnUsesThePerpendicularOfTheBisector)
{
    // The corner at (10, 0) is 36.87 degrees, below the 70-degree threshold.
    CCPoint points[] = {CCPoint(0, 0), CCPoint(10, 0), CCPoint(2, 6)};
    ccVertex2F v[6];
    ccVertexLineToPolygon(points, 2.0f, v, 0, 3);
    // Bisector of (-1, 0) and (-0.8, 0.6), normalised, then turned a quarter.
    const float bx = -0.9f / std::sqrt(0.9f * 0.9f + 0.3f * 0.3f);
    const float by = 0.3f / std::sqrt(0.9f * 0.9f + 0.3f * 0.3f);
    // A quarter turn of the unit bisector. Half the stroke is 1, so it can be added to the corner
    // without scaling, giving about (9.68, -0.95) and (10.32, 0.95).
    const CCPoint perp(-by, bx);
    const CCPoint a(10 + perp.x, perp.y);
    const CCPoint b(10 - perp.x, -perp.y);
    // Whichever order the untwisting chose, the pair straddles the corner
    // point at the stroke width.
    CCPoint p2(v[2].x, v[2].y), p3(v[3].x, v[3].y);
    // Both pairings are accepted, but each vertex must match a different one of the two points.
    // Two vertices on the same side would fail.
    EXPECT_TRUE((ccpDistance(p2, a) < kTol && ccpDistance(p3, b) < kTol) ||
                (ccpDistance(p2, b) < kTol && ccpDistance(p3, a) < kTol));
    EXPECT_NEAR(2.0f, ccpDistance(p2, p3), kTol);
}

TEST(PolylineTest, FewerThanTwoPointsWriteNothing)
{
    CCPoint points[] = {CCPoint(5, 5)};
    // Marked with 42, which differs from the point's own coordinates, so any write to the array
    // would show.
    ccVertex2F v[2] = {vertex2(42, 42), vertex2(42, 42)};
    // One point has no direction to stroke along, and the next call covers a count of zero.
    ccVertexLineToPolygon(points, 2.0f, v, 0, 1);
    ccVertexLineToPolygon(points, 2.0f, v, 0, 0);
    expectVertices({{42, 42}, {42, 42}}, v);
}

TEST(PolylineTest, AppendingPointsKeepsEarlierVertices)
{
    // A ribbon grows by stroking only its new points; the vertices of the
    // points before the offset stay as they were.
    CCPoint points[] = {CCPoint(0, 0), CCPoint(10, 0), CCPoint(20, 0), CCPoint(30, 0)};
    ccVertex2F v[8];
    // A stroke of 4 puts the vertices 2 to either side. This call fills the first four of the
    // eight and leaves the rest unset, so the check covers just those four.
    ccVertexLineToPolygon(points, 4.0f, v, 0, 2);
    expectVertices({{0, -2}, {0, 2}, {10, -2}, {10, 2}}, v);
    // The offset and the count are both in points: start at point 2, stroke 2 points, write
    // vertices 4 to 7. The points array is still passed from its beginning, not from the first new
    // point.
    ccVertexLineToPolygon(points, 4.0f, v, 2, 2);
    expectVertices({{0, -2}, {0, 2}, {10, -2}, {10, 2}, {20, -2}, {20, 2}, {30, -2}, {30, 2}}, v);
}

}  // namespace
