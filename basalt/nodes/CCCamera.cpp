/*
 * Keeps an eye point, a centre and an up vector and turns them into a look-at matrix that goes
 * onto the current matrix stack. The setters only store values and raise a dirty flag; locate()
 * rebuilds the matrix on its next call and clears the flag, so several setters in a row cost one
 * rebuild.
 */
#include "basalt/nodes/CCCamera.h"

#include "basalt/math/kmGLMatrix.h"
#include "basalt/math/kmVec3.h"

namespace basalt {

CCCamera::CCCamera(void)
{
    restore();
    // The initial values give the identity: nothing to rebuild until
    // something moves.
    m_bDirty = false;
}

CCCamera::~CCCamera(void) {}

void CCCamera::restore(void)
{
    m_fEyeX = m_fEyeY = 0.0f;
    // A tiny distance instead of zero keeps eye and centre apart, so a later look-at still has a
    // direction to look along.
    m_fEyeZ = FLT_EPSILON;

    m_fCenterX = m_fCenterY = m_fCenterZ = 0.0f;

    m_fUpX = 0.0f;
    m_fUpY = 1.0f;
    m_fUpZ = 0.0f;

    kmMat4Identity(&m_lookupMatrix);

    m_bDirty = false;
}

void CCCamera::locate(void)
{
    if (m_bDirty) {
        kmVec3 eye, center, up;
        kmVec3Fill(&eye, m_fEyeX, m_fEyeY, m_fEyeZ);
        kmVec3Fill(&center, m_fCenterX, m_fCenterY, m_fCenterZ);
        kmVec3Fill(&up, m_fUpX, m_fUpY, m_fUpZ);
        kmMat4LookAt(&m_lookupMatrix, &eye, &center, &up);

        m_bDirty = false;
    }
    // Runs even when nothing changed, since the cached matrix has to go onto the stack again for
    // each draw.
    kmGLMultMatrix(&m_lookupMatrix);
}

void CCCamera::setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ)
{
    m_fEyeX = fEyeX;
    m_fEyeY = fEyeY;
    m_fEyeZ = fEyeZ;
    m_bDirty = true;
}

void CCCamera::setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ)
{
    m_fCenterX = fCenterX;
    m_fCenterY = fCenterY;
    m_fCenterZ = fCenterZ;
    m_bDirty = true;
}

void CCCamera::setUpXYZ(float fUpX, float fUpY, float fUpZ)
{
    m_fUpX = fUpX;
    m_fUpY = fUpY;
    m_fUpZ = fUpZ;
    m_bDirty = true;
}

void CCCamera::getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ) const
{
    *pEyeX = m_fEyeX;
    *pEyeY = m_fEyeY;
    *pEyeZ = m_fEyeZ;
}

void CCCamera::getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ) const
{
    *pCenterX = m_fCenterX;
    *pCenterY = m_fCenterY;
    *pCenterZ = m_fCenterZ;
}

void CCCamera::getUpXYZ(float* pUpX, float* pUpY, float* pUpZ) const
{
    *pUpX = m_fUpX;
    *pUpY = m_fUpY;
    *pUpZ = m_fUpZ;
}

}  // namespace basalt
