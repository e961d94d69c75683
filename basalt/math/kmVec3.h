#pragma once
// Three-component single-precision vectors.

#include "basalt/math/kmUtility.h"

namespace basalt {

struct kmMat4;

typedef struct kmVec3
{
    kmScalar x;
    kmScalar y;
    kmScalar z;
} kmVec3;

kmVec3* kmVec3Fill(kmVec3* pOut, kmScalar x, kmScalar y, kmScalar z);
// Copies pIn into pOut; copying a vector onto itself does nothing.
kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn);
kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2);
kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2);
kmScalar kmVec3Length(const kmVec3* pIn);
// pIn scaled by 1 / length; a zero vector gives non-finite components.
kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn);
// (x, y, z, 1) transformed by pM, then x, y and z divided by the resulting w.
kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const struct kmMat4* pM);

}  // namespace basalt
