/*
 * Builds, multiplies and inverts 4 x 4 transforms for column vectors, with projections that follow
 * OpenGL clip space. The builders start from an identity and overwrite the elements they need.
 * kmMat4LookAt joins a rotation and a translation through kmMat4Multiply, and kmMat4Inverse runs
 * kmGaussJordan on a copy.
 */
#include "basalt/math/kmMat4.h"

#include "basalt/base/CCCommon.h"

#include <cmath>
#include <cstring>

#include "basalt/math/kmVec3.h"
#include "basalt/base/CCPlatformMacros.h"

namespace basalt {

namespace {

// Element (row r, column c) of a column-major matrix.
inline kmScalar& at(kmMat4* m, int r, int c)
{
    return m->mat[c * 4 + r];
}

inline void swapScalars(kmScalar& a, kmScalar& b)
{
    kmScalar t = a;
    a = b;
    b = t;
}

}  // namespace

kmMat4* kmMat4Identity(kmMat4* pOut)
{
    memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = pOut->mat[5] = pOut->mat[10] = pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn)
{
    if (pOut == pIn) {
        CCLog("kmMat4Assign refused: a matrix assigned to itself");
        return pOut;
    }
    memcpy(pOut->mat, pIn->mat, sizeof(pOut->mat));
    return pOut;
}

kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2)
{
    const kmScalar* a = pM1->mat;
    const kmScalar* b = pM2->mat;
    // The result is collected here because pOut may be pM1 or pM2; writing straight to it would
    // overwrite elements that later sums still read.
    kmScalar product[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            product[c * 4 + r] = a[0 * 4 + r] * b[c * 4 + 0] + a[1 * 4 + r] * b[c * 4 + 1] +
                                 a[2 * 4 + r] * b[c * 4 + 2] + a[3 * 4 + r] * b[c * 4 + 3];
        }
    }
    memcpy(pOut->mat, product, sizeof(product));
    return pOut;
}

kmMat4* kmMat4Translation(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z)
{
    kmMat4Identity(pOut);
    pOut->mat[12] = x;
    pOut->mat[13] = y;
    pOut->mat[14] = z;
    return pOut;
}

// Maps the box to -1..1 on each axis. With left 0 and right 480, mat[0] is 2/480 and tx is -1, so
// x = 0 lands on -1 and x = 480 on 1.
kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, kmScalar left, kmScalar right, kmScalar bottom, kmScalar top,
                                     kmScalar nearVal, kmScalar farVal)
{
    kmScalar tx = -((right + left) / (right - left));
    kmScalar ty = -((top + bottom) / (top - bottom));
    kmScalar tz = -((farVal + nearVal) / (farVal - nearVal));

    kmMat4Identity(pOut);
    pOut->mat[0] = 2 / (right - left);
    pOut->mat[5] = 2 / (top - bottom);
    pOut->mat[10] = -2 / (farVal - nearVal);
    pOut->mat[12] = tx;
    pOut->mat[13] = ty;
    pOut->mat[14] = tz;
    return pOut;
}

kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, kmScalar fovY, kmScalar aspect, kmScalar zNear, kmScalar zFar)
{
    kmScalar r = kmDegreesToRadians(fovY / 2);
    kmScalar deltaZ = zFar - zNear;
    kmScalar s = sinf(r);

    if (deltaZ == 0 || s == 0 || aspect == 0) {
        return nullptr;
    }

    kmScalar cotangent = cosf(r) / s;

    kmMat4Identity(pOut);
    pOut->mat[0] = cotangent / aspect;
    pOut->mat[5] = cotangent;
    pOut->mat[10] = -(zFar + zNear) / deltaZ;
    // Puts -z into w, so the divide by w shrinks things with distance. With zNear 1 and zFar 3,
    // mat[10] is -2 and mat[14] is -3: z = -1 gives -1/1 and z = -3 gives 3/3.
    pOut->mat[11] = -1;
    pOut->mat[14] = -2 * zNear * zFar / deltaZ;
    pOut->mat[15] = 0;
    return pOut;
}

kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter, const kmVec3* pUp)
{
    kmVec3 f, up, s, u;

    kmVec3Subtract(&f, pCenter, pEye);
    kmVec3Normalize(&f, &f);

    kmVec3Assign(&up, pUp);
    kmVec3Normalize(&up, &up);

    kmVec3Cross(&s, &f, &up);
    kmVec3Normalize(&s, &s);

    kmVec3Cross(&u, &s, &f);

    kmMat4Identity(pOut);
    pOut->mat[0] = s.x;
    pOut->mat[4] = s.y;
    pOut->mat[8] = s.z;

    pOut->mat[1] = u.x;
    pOut->mat[5] = u.y;
    pOut->mat[9] = u.z;

    // The camera looks down its negative z axis, so the forward direction is stored negated.
    pOut->mat[2] = -f.x;
    pOut->mat[6] = -f.y;
    pOut->mat[10] = -f.z;

    kmMat4 translate;
    kmMat4Translation(&translate, -pEye->x, -pEye->y, -pEye->z);
    // With the translation on the right, points are first moved to put the eye at the origin and
    // only then rotated.
    kmMat4Multiply(pOut, pOut, &translate);
    return pOut;
}

bool kmGaussJordan(kmMat4* a)
{
    int indxc[4], indxr[4];
    int ipiv[4] = {0, 0, 0, 0};

    for (int i = 0; i < 4; ++i) {
        // Starting at 0 with a >= test, the search still picks a position when only zeros remain;
        // the pivot check below then reports the matrix as singular.
        kmScalar big = 0.0f;
        int irow = -1;
        int icol = -1;
        for (int j = 0; j < 4; ++j) {
            if (ipiv[j] == 1) {
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                // ">=" lets the last of several equal magnitudes win.
                if (ipiv[k] == 0 && fabsf(at(a, j, k)) >= big) {
                    big = fabsf(at(a, j, k));
                    irow = j;
                    icol = k;
                }
            }
        }
        // Nothing comparable was found (every candidate is NaN): no pivot.
        if (icol < 0) {
            return false;
        }
        ++ipiv[icol];

        // Brings the pivot onto the diagonal. The swap is recorded in indxr and indxc, to be
        // undone once the elimination is over.
        if (irow != icol) {
            for (int l = 0; l < 4; ++l) {
                swapScalars(at(a, irow, l), at(a, icol, l));
            }
        }
        indxr[i] = irow;
        indxc[i] = icol;

        if (at(a, icol, icol) == 0.0f) {
            return false;
        }

        kmScalar pivinv = 1.0f / at(a, icol, icol);
        // The inverse grows in the same storage: the pivot's place takes the identity's 1 before
        // the row is scaled, so a pivot of 4 leaves 0.25 there.
        at(a, icol, icol) = 1.0f;
        for (int l = 0; l < 4; ++l) {
            at(a, icol, l) *= pivinv;
        }

        for (int ll = 0; ll < 4; ++ll) {
            if (ll == icol) {
                continue;
            }
            kmScalar dum = at(a, ll, icol);
            at(a, ll, icol) = 0.0f;
            for (int l = 0; l < 4; ++l) {
                at(a, ll, l) -= at(a, icol, l) * dum;
            }
        }
    }

    // Swapping rows of the input swaps the matching columns of its inverse, so the recorded swaps
    // are undone on columns, last one first.
    for (int l = 3; l >= 0; --l) {
        if (indxr[l] != indxc[l]) {
            for (int k = 0; k < 4; ++k) {
                swapScalars(at(a, k, indxr[l]), at(a, k, indxc[l]));
            }
        }
    }
    return true;
}

kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM)
{
    kmMat4 inv = *pM;
    if (!kmGaussJordan(&inv)) {
        return nullptr;
    }
    memcpy(pOut->mat, inv.mat, sizeof(inv.mat));
    return pOut;
}

}  // namespace basalt
