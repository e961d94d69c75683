/*
 * Builds one CCDecorativeDisplay for each display description of a bone and switches which of them
 * is current. Initialisation fills the list through CCDisplayFactory; changeDisplayWithIndex then
 * checks an index and passes the entry to setCurrentDecorativeDisplay, which swaps collider
 * detectors, detaches the old node and prepares the new one. The list owns the entries, while the
 * render node carries an extra reference taken here. The bone is kept as a plain pointer without a
 * retain.
 */
#include "extensions/studio/armature/CCDisplayManager.h"

#include "basalt/base/CCCommon.h"

#include "basalt/particles/CCParticleSystem.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCBone.h"
#include "extensions/studio/armature/CCColliderDetector.h"
#include "extensions/studio/armature/CCDatas.h"
#include "extensions/studio/armature/CCDisplayFactory.h"
#include "extensions/studio/armature/CCUtilMath.h"

namespace basalt {
namespace extension {

CCDisplayManager::CCDisplayManager()
    : m_pDecoDisplayList(nullptr)
    , m_pDisplayRenderNode(nullptr)
    , m_eDisplayType(CS_DISPLAY_MAX)
    , m_pCurrentDecoDisplay(nullptr)
    , m_iCurrentDisplayIndex(-1)
    , m_bForceChangeDisplay(false)
    , m_bVisible(true)
    , m_pBone(nullptr)
{
}

CCDisplayManager::~CCDisplayManager()
{
    if (m_pDecoDisplayList) m_pDecoDisplayList->release();
    // The reference taken in setCurrentDecorativeDisplay keeps this node valid although the list,
    // and perhaps its entry, has just been released.
    if (m_pDisplayRenderNode) {
        m_pDisplayRenderNode->removeFromParentAndCleanup(true);
        m_pDisplayRenderNode->release();
    }
}

bool CCDisplayManager::init(CCBone* bone)
{
    // The bone must be stored first, because initDisplayList passes it on to the factory.
    m_pBone = bone;
    initDisplayList(bone->getBoneData());
    return true;
}

void CCDisplayManager::initDisplayList(CCBoneData* boneData)
{
    // The current display belongs to the list being replaced.
    if (m_pCurrentDecoDisplay) setCurrentDecorativeDisplay(nullptr);
    // With the index back at -1, a later request for display 0 counts as a change and is not cut
    // short as already current.
    m_iCurrentDisplayIndex = -1;
    if (m_pDecoDisplayList) m_pDecoDisplayList->release();
    m_pDecoDisplayList = new CCArray();
    m_pDecoDisplayList->init();
    if (!boneData) return;

    // The bounds of what one armature makes hold for the whole list.
    CCDisplayFactory::Creation creation(m_pBone ? m_pBone->getArmature() : nullptr);
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(&boneData->displayDataList, obj)
    {
        CCDecorativeDisplay* display = CCDecorativeDisplay::create();
        // The description has to be set before createDisplay, which reads the display type and
        // name from it. The entry is added even when the factory leaves it without a node, so list
        // indices keep matching those of displayDataList.
        display->setDisplayData(static_cast<CCDisplayData*>(obj));
        CCDisplayFactory::createDisplay(m_pBone, display);
        m_pDecoDisplayList->addObject(display);
    }
}

CCDecorativeDisplay* CCDisplayManager::getDecorativeDisplayByIndex(int index)
{
    // The negative test comes before the cast, which would otherwise turn -1 into a huge unsigned
    // value.
    if (!m_pDecoDisplayList || index < 0 || (unsigned int)index >= m_pDecoDisplayList->count()) return nullptr;
    return static_cast<CCDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex((unsigned int)index));
}

void CCDisplayManager::changeDisplayWithIndex(int index, bool force)
{
    // With three displays, index 3 is refused and neither the force flag nor the current display
    // changes, while -1 passes as a request to show nothing.
    if (index >= 0 && !getDecorativeDisplayByIndex(index)) {
        CCLog("CCDisplayManager::changeDisplayWithIndex refused: index %d is beyond the %u displays", index,
              m_pDecoDisplayList ? m_pDecoDisplayList->count() : 0u);
        return;
    }
    // The flag is stored before the comparison below, so asking for the current index again still
    // updates it.
    m_bForceChangeDisplay = force;
    if (index == m_iCurrentDisplayIndex) return;
    m_iCurrentDisplayIndex = index;

    if (index < 0) {
        if (m_pDisplayRenderNode) {
            m_pDisplayRenderNode->removeFromParentAndCleanup(true);
            setCurrentDecorativeDisplay(nullptr);
        }
        return;
    }
    setCurrentDecorativeDisplay(getDecorativeDisplayByIndex(index));
}

// Deactivates the old detector before activating the new one, so passing the current display again
// leaves its detector active. The old node is released before the new one is retained; this works
// for the same node too, since its CCDecorativeDisplay holds a reference of its own.
void CCDisplayManager::setCurrentDecorativeDisplay(CCDecorativeDisplay* display)
{
    if (m_pCurrentDecoDisplay && m_pCurrentDecoDisplay->getColliderDetector())
        m_pCurrentDecoDisplay->getColliderDetector()->setActive(false);

    m_pCurrentDecoDisplay = display;
    if (m_pCurrentDecoDisplay && m_pCurrentDecoDisplay->getColliderDetector())
        m_pCurrentDecoDisplay->getColliderDetector()->setActive(true);

    CCNode* displayRenderNode = m_pCurrentDecoDisplay ? m_pCurrentDecoDisplay->getDisplay() : nullptr;
    if (m_pDisplayRenderNode) {
        // The bone must drop its child armature before the node goes; if the new node is an
        // armature, it is registered further down.
        if (dynamic_cast<CCArmature*>(m_pDisplayRenderNode)) m_pBone->setChildArmature(nullptr);
        m_pDisplayRenderNode->removeFromParentAndCleanup(true);
        m_pDisplayRenderNode->release();
    }
    m_pDisplayRenderNode = displayRenderNode;

    if (m_pDisplayRenderNode) {
        if (CCArmature* armature = dynamic_cast<CCArmature*>(m_pDisplayRenderNode)) {
            m_pBone->setChildArmature(armature);
            armature->setParentBone(m_pBone);
        } else if (CCParticleSystem* particles = dynamic_cast<CCParticleSystem*>(m_pDisplayRenderNode)) {
            // A particle system is reset whenever its display is made current, whereas a nested
            // armature is attached as it stands.
            particles->resetSystem();
        }
        // Colour and opacity are taken from the bone at the moment of the switch, as the node may
        // have been out of use when they last changed.
        if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_pDisplayRenderNode)) {
            rgba->setColor(m_pBone->getDisplayedColor());
            rgba->setOpacity(m_pBone->getDisplayedOpacity());
        }
        m_pDisplayRenderNode->retain();
        m_pDisplayRenderNode->setVisible(m_bVisible);
        m_eDisplayType = m_pCurrentDecoDisplay->getDisplayData()->displayType;
    } else {
        // This also covers a current display whose node is null, such as one the factory left
        // empty.
        m_eDisplayType = CS_DISPLAY_MAX;
    }
}

void CCDisplayManager::setVisible(bool visible)
{
    if (!m_pDisplayRenderNode) return;
    m_bVisible = visible;
    m_pDisplayRenderNode->setVisible(visible);
}

CCRect CCDisplayManager::getBoundingBox()
{
    if (!m_pDisplayRenderNode) return CCRect(0, 0, 0, 0);
    return m_pDisplayRenderNode->boundingBox();
}

bool CCDisplayManager::containsPoint(const CCPoint& point)
{
    // A hidden bone, a negative index or a display other than a sprite is never hit.
    if (!m_bVisible || m_iCurrentDisplayIndex < 0 || !m_pCurrentDecoDisplay) return false;
    if (m_pCurrentDecoDisplay->getDisplayData()->displayType != CS_DISPLAY_SPRITE) return false;
    CCNode* node = m_pCurrentDecoDisplay->getDisplay();
    CCSprite* sprite = node ? dynamic_cast<CCSprite*>(node->getChildByTag(0)) : nullptr;
    if (!sprite) return false;
    CCPoint outPoint;
    return CCUtilMath::spriteContainsPoint(sprite, point, outPoint);
}

bool CCDisplayManager::containsPoint(float x, float y)
{
    return containsPoint(CCPoint(x, y));
}

}  // namespace extension
}  // namespace basalt
