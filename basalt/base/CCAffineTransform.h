#pragma once
// 2D affine transforms: (x, y) maps to (a x + c y + tx, b x + d y + ty).

#include "basalt/base/CCGeometry.h"

namespace basalt {

struct CCAffineTransform
{
    float a, b, c, d;
    float tx, ty;
};

inline constexpr CCAffineTransform CCAffineTransformIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

// Inline: every moving node builds one of these per frame.
inline CCAffineTransform CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    CCAffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}
CCAffineTransform CCAffineTransformMakeIdentity();

CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t);
CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t);
// The axis-aligned bounding box of the transformed corners.
CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& anAffineTransform);

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty);
// anAngle in radians.
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& aTransform, float anAngle);
CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy);
// t1 applied first, then t2.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2);
// A singular transform (a node scaled to 0 along an axis) has no inverse: it
// gets its least-squares inverse instead (a flattened axis gives 0, one that
// collapses everything gives the origin): the smallest point whose image
// lies nearest. The result is finite for any finite transform.
CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t);

// Fills a 4x4 column-major matrix m (16 floats).
void CCAffineTransformToGLMatrix(const CCAffineTransform& t, float* m);

}  // namespace basalt
