#pragma once
// Four-component single-precision vectors.

#include "basalt/math/kmUtility.h"

namespace basalt {

struct kmMat4;

typedef struct kmVec4
{
    kmScalar x;
    kmScalar y;
    kmScalar z;
    kmScalar w;
} kmVec4;

kmVec4* kmVec4Fill(kmVec4* pOut, kmScalar x, kmScalar y, kmScalar z, kmScalar w);
// pM x pV, the vector taken as a column (pOut may be pV).
kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const struct kmMat4* pM);

}  // namespace basalt
