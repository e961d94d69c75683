#pragma once
// The node's transform to its parent, inline: included by the node itself
// and by the few per-frame paths that update thousands of nodes.

#include <cfloat>
#include <cmath>

#include "basalt/nodes/CCNode.h"
#include "basalt/base/ccAngles.h"

namespace basalt {

inline const CCAffineTransform& CCNode::refreshParentTransform(const CCPoint& originOffset)
{
    if (!m_bTransformDirty) return m_sTransform;

    float x = m_obPosition.x;
    float y = m_obPosition.y;

    if (m_bIgnoreAnchorPointForPosition) {
        x += m_obAnchorPointInPoints.x;
        y += m_obAnchorPointInPoints.y;
    }

    // Rotation about x and y: equal angles rotate, different ones shear.
    float cx = 1, sx = 0, cy = 1, sy = 0;
    if (m_fRotationX != 0.0f || m_fRotationY != 0.0f) {
        float radiansX = -m_fRotationX * kCCDegreesToRadians;
        cx = cosf(radiansX);
        sx = sinf(radiansX);
        if (m_fRotationY == m_fRotationX) {
            // The common plain rotation: one angle, computed once (this runs
            // for every moving sprite every frame).
            cy = cx;
            sy = sx;
        } else {
            float radiansY = -m_fRotationY * kCCDegreesToRadians;
            cy = cosf(radiansY);
            sy = sinf(radiansY);
        }
    }

    if (originOffset.x != 0.0f || originOffset.y != 0.0f) {
        x += cy * originOffset.x * m_fScaleX + -sx * originOffset.y * m_fScaleY;
        y += sy * originOffset.x * m_fScaleX + cx * originOffset.y * m_fScaleY;
    }

    bool needsSkewMatrix = (m_fSkewX != 0.0f || m_fSkewY != 0.0f);
    // The anchor counts as zero within the tolerance CCPoint::equals uses.
    bool anchorIsZero = fabsf(m_obAnchorPointInPoints.x) < FLT_EPSILON &&
                        fabsf(m_obAnchorPointInPoints.y) < FLT_EPSILON;

    // Without skew the anchor offset folds into the translation.
    if (!needsSkewMatrix && !anchorIsZero) {
        x += cy * -m_obAnchorPointInPoints.x * m_fScaleX + -sx * -m_obAnchorPointInPoints.y * m_fScaleY;
        y += sy * -m_obAnchorPointInPoints.x * m_fScaleX + cx * -m_obAnchorPointInPoints.y * m_fScaleY;
    }

    m_sTransform = CCAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);

    if (needsSkewMatrix) {
        CCAffineTransform skewMatrix = CCAffineTransformMake(1.0f, tanf(m_fSkewY * kCCDegreesToRadians),
                                                             tanf(m_fSkewX * kCCDegreesToRadians), 1.0f, 0.0f, 0.0f);
        m_sTransform = CCAffineTransformConcat(skewMatrix, m_sTransform);

        if (!anchorIsZero) {
            m_sTransform = CCAffineTransformTranslate(m_sTransform, -m_obAnchorPointInPoints.x,
                                                      -m_obAnchorPointInPoints.y);
        }
    }

    if (m_bAdditionalTransformDirty) {
        m_sTransform = CCAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
    }

    m_bTransformDirty = false;
    return m_sTransform;
}

}  // namespace basalt
