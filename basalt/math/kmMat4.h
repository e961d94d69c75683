#pragma once
// 4 x 4 single-precision matrices in column-major order: element (row r,
// column c) is mat[c * 4 + r], and the translation sits in mat[12..14].
// Unless a function says otherwise, pOut must not be one of its inputs.

#include "basalt/math/kmUtility.h"

namespace basalt {

struct kmVec3;

typedef struct kmMat4
{
    kmScalar mat[16];
} kmMat4;

kmMat4* kmMat4Identity(kmMat4* pOut);
// Copies pIn into pOut; assigning a matrix to itself stops the process.
kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn);
// pOut = pM1 x pM2; pOut may be either input.
kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2);
kmMat4* kmMat4Translation(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z);
kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, kmScalar left, kmScalar right, kmScalar bottom, kmScalar top,
                                     kmScalar nearVal, kmScalar farVal);
// NULL, with pOut untouched, when the planes coincide or fovY or aspect is 0.
kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, kmScalar fovY, kmScalar aspect, kmScalar zNear, kmScalar zFar);
kmMat4* kmMat4LookAt(kmMat4* pOut, const struct kmVec3* pEye, const struct kmVec3* pCenter, const struct kmVec3* pUp);
// NULL, with pOut untouched, for a singular matrix. pOut may be pM.
kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM);

// Inverts a in place by Gauss-Jordan elimination with full pivoting; false
// (a partly transformed) when a pivot is zero.
bool kmGaussJordan(kmMat4* a);

}  // namespace basalt
