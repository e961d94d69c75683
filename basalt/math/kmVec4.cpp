/*
 * Fills four-component vectors and multiplies them by a 4x4 matrix stored column by column.
 */
#include "basalt/math/kmVec4.h"

#include "basalt/math/kmMat4.h"

namespace basalt {

kmVec4* kmVec4Fill(kmVec4* pOut, kmScalar x, kmScalar y, kmScalar z, kmScalar w)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    pOut->w = w;
    return pOut;
}

kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const kmMat4* pM)
{
    const kmScalar* m = pM->mat;
    kmVec4 r;
    // Elements 12 to 14 are the translation, scaled by w: added whole when w is 1, dropped when w
    // is 0.
    r.x = pV->x * m[0] + pV->y * m[4] + pV->z * m[8] + pV->w * m[12];
    r.y = pV->x * m[1] + pV->y * m[5] + pV->z * m[9] + pV->w * m[13];
    r.z = pV->x * m[2] + pV->y * m[6] + pV->z * m[10] + pV->w * m[14];
    r.w = pV->x * m[3] + pV->y * m[7] + pV->z * m[11] + pV->w * m[15];
    *pOut = r;
    return pOut;
}

}  // namespace basalt
