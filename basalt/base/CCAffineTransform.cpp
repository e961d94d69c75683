/*
 * Builds, combines, applies and inverts 2D affine transforms held as a 2x2 linear part (a, b, c,
 * d) and a translation. Every operation leaves its inputs alone and returns a new value, so a
 * result may be assigned back to its own argument. Translate, rotate and scale put the new step
 * before the existing transform, in its local space, while concatenation takes an explicit order.
 */
#include "basalt/base/CCAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace basalt {

CCAffineTransform CCAffineTransformMakeIdentity()
{
    return CCAffineTransformMake(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}

CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t)
{
    // Double precision, so that large translations do not swallow small
    // rotated offsets before the final rounding.
    CCPoint p;
    p.x = (float)((double)t.a * point.x + (double)t.c * point.y + t.tx);
    p.y = (float)((double)t.b * point.x + (double)t.d * point.y + t.ty);
    return p;
}

CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t)
{
    CCSize s;
    // A size is an extent without a position, so the translation is left out. Results keep their
    // sign: a = -1 turns a width of 10 into -10.
    s.width = (float)((double)t.a * size.width + (double)t.c * size.height);
    s.height = (float)((double)t.b * size.width + (double)t.d * size.height);
    return s;
}

CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& anAffineTransform)
{
    float top = rect.getMinY();
    float left = rect.getMinX();
    float right = rect.getMaxX();
    float bottom = rect.getMaxY();

    CCPoint topLeft = CCPointApplyAffineTransform(CCPoint(left, top), anAffineTransform);
    CCPoint topRight = CCPointApplyAffineTransform(CCPoint(right, top), anAffineTransform);
    CCPoint bottomLeft = CCPointApplyAffineTransform(CCPoint(left, bottom), anAffineTransform);
    CCPoint bottomRight = CCPointApplyAffineTransform(CCPoint(right, bottom), anAffineTransform);

    // Rotation or a negative scale can reorder the corners, so all four are compared. With a = -1,
    // x edges 0 and 10 map to 0 and -10, giving minX -10 and width 10.
    float minX = std::min(std::min(topLeft.x, topRight.x), std::min(bottomLeft.x, bottomRight.x));
    float maxX = std::max(std::max(topLeft.x, topRight.x), std::max(bottomLeft.x, bottomRight.x));
    float minY = std::min(std::min(topLeft.y, topRight.y), std::min(bottomLeft.y, bottomRight.y));
    float maxY = std::max(std::max(topLeft.y, topRight.y), std::max(bottomLeft.y, bottomRight.y));

    return CCRect(minX, minY, maxX - minX, maxY - minY);
}

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty)
{
    // The offset passes through the linear part first: with a = 2 and tx = 5, translating by 3
    // gives 5 + 2 * 3 = 11.
    return CCAffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float anAngle)
{
    float fSin = sinf(anAngle);
    float fCos = cosf(anAngle);

    // Equals concatenating a pure rotation with t. A quarter turn of the identity gives about (0,
    // 1, -1, 0), which sends (1, 0) to (0, 1).
    return CCAffineTransformMake(t.a * fCos + t.c * fSin, t.b * fCos + t.d * fSin, t.c * fCos - t.a * fSin,
                                 t.d * fCos - t.b * fSin, t.tx, t.ty);
}

CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy)
{
    return CCAffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    // Order matters because t1's translation is carried through t2: moving by 3 and then scaling
    // by 2 gives tx = 6, the reverse gives 3.
    return CCAffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d, t1.c * t2.a + t1.d * t2.c,
                                 t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                                 t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    // Exact comparison without tolerance, so transforms that differ only by rounding are unequal,
    // as are those holding a NaN.
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t)
{
    // This holds the reciprocal of the determinant. It is not finite when the determinant is zero
    // or too small to invert, which selects the fallback below. A scale of 2 with tx = 6 inverts
    // to a scale of 0.5 with tx = -3.
    float determinant = 1.0f / (t.a * t.d - t.b * t.c);
    if (std::isfinite(determinant)) {
        return CCAffineTransformMake(determinant * t.d, -determinant * t.b, -determinant * t.c, determinant * t.a,
                                     determinant * (t.c * t.ty - t.d * t.tx), determinant * (t.b * t.tx - t.a * t.ty));
    }
    // Rank 1 or 0: the pseudo-inverse of the linear part is its transpose
    // over the sum of its squared entries (zero when there are none), and
    // the translation is undone before it.
    const float squares = t.a * t.a + t.b * t.b + t.c * t.c + t.d * t.d;
    const float k = squares > 0 ? 1.0f / squares : 0.0f;
    // Swapping b and c forms the transpose. For a = 2, tx = 6 and the rest zero, k is 0.25 and the
    // result has a = 0.5, tx = -3, so x = 10 maps back to 2.
    const float a = k * t.a, b = k * t.c, c = k * t.b, d = k * t.d;
    return CCAffineTransformMake(a, b, c, d, -(a * t.tx + c * t.ty), -(b * t.tx + d * t.ty));
}

void CCAffineTransformToGLMatrix(const CCAffineTransform& t, float* m)
{
    // | a c 0 tx |
    // | b d 0 ty |   stored column by column
    // | 0 0 1 0  |
    // | 0 0 0 1  |
    for (int i = 0; i < 16; ++i) {
        m[i] = 0.0f;
    }
    m[0] = t.a;
    m[1] = t.b;
    m[4] = t.c;
    m[5] = t.d;
    // Keeps z unchanged, since the transform acts only on x and y.
    m[10] = 1.0f;
    m[12] = t.tx;
    m[13] = t.ty;
    m[15] = 1.0f;
}

}  // namespace basalt
