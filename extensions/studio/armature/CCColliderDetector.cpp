/*
 * Keeps the collision shapes of one bone as a list of bodies, each pairing a source contour with
 * an array of output points. Adding a contour allocates its output points up front, and the later
 * transform pass only overwrites their coordinates, so no points are created while animating. The
 * pass does nothing until the detector is made active. Bodies retain their contour, while the bone
 * pointer is stored without a retain.
 */
#include "extensions/studio/armature/CCColliderDetector.h"

#include "basalt/base/CCPlatformMacros.h"
#include "extensions/studio/armature/CCDatas.h"

namespace basalt {
namespace extension {

ColliderBody::ColliderBody(CCContourData* contourData)
    : m_pContourData(contourData)
    , m_pCalculatedVertexList(new CCArray())
{
    CC_SAFE_RETAIN(m_pContourData);
}

ColliderBody::~ColliderBody()
{
    CC_SAFE_RELEASE(m_pContourData);
    CC_SAFE_RELEASE(m_pCalculatedVertexList);
}

CCColliderDetector* CCColliderDetector::create(CCBone* bone)
{
    CCColliderDetector* detector = new CCColliderDetector();
    if (!detector->init(bone)) {
        delete detector;
        return nullptr;
    }
    detector->autorelease();
    return detector;
}

CCColliderDetector::CCColliderDetector()
    : m_pColliderBodyList(nullptr)
    , m_pBone(nullptr)
    , m_bActive(false)
{
}

CCColliderDetector::~CCColliderDetector()
{
    if (m_pColliderBodyList) {
        m_pColliderBodyList->removeAllObjects();
        m_pColliderBodyList->release();
    }
}

bool CCColliderDetector::init()
{
    // Calling init again drops the old list, and with it the bodies only it held, before starting
    // an empty one.
    CC_SAFE_RELEASE(m_pColliderBodyList);
    m_pColliderBodyList = new CCArray();
    return true;
}

bool CCColliderDetector::init(CCBone* bone)
{
    init();
    setBone(bone);
    return true;
}

void CCColliderDetector::addContourData(CCContourData* contourData)
{
    // A detector made by the plain constructor has no list yet, so the first contour creates it.
    if (!m_pColliderBodyList) init();
    ColliderBody* body = new ColliderBody(contourData);
    m_pColliderBodyList->addObject(body);
    body->release();
    // A null contour still leaves a body in the list, with no calculated points; updateTransform
    // passes over it.
    if (!contourData) return;
    CCArray* calculated = body->getCalculatedVertexList();
    unsigned int n = contourData->vertexList.count();
    for (unsigned int i = 0; i < n; ++i) {
        CCContourVertex2* v = new CCContourVertex2(0, 0);
        calculated->addObject(v);
        v->release();
    }
}

void CCColliderDetector::addContourDataList(CCArray* contourDataList)
{
    if (!contourDataList) return;
    for (unsigned int i = 0; i < contourDataList->count(); ++i) {
        addContourData(static_cast<CCContourData*>(contourDataList->objectAtIndex(i)));
    }
}

void CCColliderDetector::setActive(bool active)
{
    if (m_bActive != active) m_bActive = active;
}

void CCColliderDetector::updateTransform(const CCAffineTransform& t)
{
    // While inactive, the output points keep the values of the last active pass, or (0, 0) if
    // there was none.
    if (!m_bActive || !m_pColliderBodyList || m_pColliderBodyList->count() == 0) return;
    for (unsigned int b = 0; b < m_pColliderBodyList->count(); ++b) {
        ColliderBody* body = static_cast<ColliderBody*>(m_pColliderBodyList->objectAtIndex(b));
        CCContourData* contour = body->getContourData();
        if (!contour) continue;
        CCArray* calculated = body->getCalculatedVertexList();
        // The body was sized from the contour when it was made; the shorter
        // of the two bounds the walk should the contour have grown since.
        unsigned int n = contour->vertexList.count();
        if (calculated->count() < n) n = calculated->count();
        for (unsigned int i = 0; i < n; ++i) {
            CCContourVertex2* v = static_cast<CCContourVertex2*>(contour->vertexList.objectAtIndex(i));
            // The contour's own vertex is only read, so each pass starts from the untransformed
            // shape and rounding does not build up from frame to frame.
            CCPoint p = CCPointApplyAffineTransform(CCPoint(v->x, v->y), t);
            CCContourVertex2* out = static_cast<CCContourVertex2*>(calculated->objectAtIndex(i));
            out->x = p.x;
            out->y = p.y;
        }
    }
}

}  // namespace extension
}  // namespace basalt
