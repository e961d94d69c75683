/*
 * Vector arithmetic on storage the caller supplies; functions with a pOut return it, so calls can
 * be nested.
 */
#include "basalt/math/kmVec3.h"

#include <cmath>

#include "basalt/math/kmMat4.h"
#include "basalt/math/kmVec4.h"

namespace basalt {

kmVec3* kmVec3Fill(kmVec3* pOut, kmScalar x, kmScalar y, kmScalar z)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn)
{
    if (pOut == pIn) {
        return pOut;
    }
    pOut->x = pIn->x;
    pOut->y = pIn->y;
    pOut->z = pIn->z;
    return pOut;
}

kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    // All three differences are evaluated before kmVec3Fill writes, so pOut may alias pV1 or pV2.
    return kmVec3Fill(pOut, pV1->x - pV2->x, pV1->y - pV2->y, pV1->z - pV2->z);
}

kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    // Computed into locals first so that pOut may alias an input.
    kmScalar x = pV1->y * pV2->z - pV1->z * pV2->y;
    kmScalar y = pV1->z * pV2->x - pV1->x * pV2->z;
    kmScalar z = pV1->x * pV2->y - pV1->y * pV2->x;
    return kmVec3Fill(pOut, x, y, z);
}

kmScalar kmVec3Length(const kmVec3* pIn)
{
    return sqrtf(kmSQR(pIn->x) + kmSQR(pIn->y) + kmSQR(pIn->z));
}

kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn)
{
    // One reciprocal serves all three components: (3, 0, 4) has length 5, so l is 0.2 and the
    // result is (0.6, 0, 0.8).
    kmScalar l = 1.0f / kmVec3Length(pIn);
    return kmVec3Fill(pOut, pIn->x * l, pIn->y * l, pIn->z * l);
}

kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM)
{
    kmVec4 v;
    // The w of 1 makes the matrix's translation apply to the point.
    kmVec4Fill(&v, pV->x, pV->y, pV->z, 1.0f);
    kmVec4Transform(&v, &v, pM);
    return kmVec3Fill(pOut, v.x / v.w, v.y / v.w, v.z / v.w);
}

}  // namespace basalt
