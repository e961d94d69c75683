#pragma once
// A look-at camera attached to a node: its matrix is multiplied onto the
// node's model-view transform, about the node's anchor point. A node gets
// one the first time it asks for it.

#include <cfloat>

#include "basalt/base/CCObject.h"
#include "basalt/math/kmMat4.h"

namespace basalt {

class CCCamera : public CCObject
{
public:
    CCCamera(void);
    ~CCCamera(void) override;

    // Back to the initial eye, centre and up; the matrix is rebuilt.
    void restore(void);
    // Multiplies the look-at matrix onto the current matrix stack, rebuilding
    // it first when eye, centre or up changed.
    void locate(void);

    void setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ);
    void setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ);
    void setUpXYZ(float fUpX, float fUpY, float fUpZ);

    void getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ) const;
    void getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ) const;
    void getUpXYZ(float* pUpX, float* pUpY, float* pUpZ) const;

    bool isDirty(void) const { return m_bDirty; }
    void setDirty(bool bValue) { m_bDirty = bValue; }

protected:
    float m_fEyeX;
    float m_fEyeY;
    float m_fEyeZ;

    float m_fCenterX;
    float m_fCenterY;
    float m_fCenterZ;

    float m_fUpX;
    float m_fUpY;
    float m_fUpZ;

    bool m_bDirty;
    kmMat4 m_lookupMatrix;

private:
    CCCamera(const CCCamera&) = delete;
    CCCamera& operator=(const CCCamera&) = delete;
};

}  // namespace basalt
