/*
 * Computes a bone's pose in its armature and passes it to the bone's display and child bones.
 * update() joins the tweened frame data with the node's own position, scale and skew, applies the
 * parent's pose and builds the matrix, then updates the display and runs the children. A dirty
 * flag spreads from parent to child and lets unmoved bones skip the calculation. init() builds the
 * tween, display manager and data objects that the other methods rely on, so it comes before
 * setBoneData() and setArmature().
 */
#include "extensions/studio/armature/CCBone.h"

#include <vector>

#include "basalt/particles/CCParticleSystem.h"
#include "basalt/base/CCCommon.h"

#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCColliderDetector.h"
#include "extensions/studio/armature/CCDatas.h"
#include "extensions/studio/armature/CCDisplayFactory.h"
#include "extensions/studio/armature/CCDisplayManager.h"
#include "extensions/studio/armature/CCTransformHelp.h"
#include "extensions/studio/armature/CCTween.h"

namespace basalt {
namespace extension {

namespace {
// Data of this version or later keeps the bone's own pose and z order apart from its frames, so
// update() and updateZOrder() combine the two. Older data uses the frame values alone.
const float kVersionCombined = 0.3f;
}

CCBone* CCBone::create()
{
    return create(nullptr);
}

CCBone* CCBone::create(const char* name)
{
    CCBone* bone = new CCBone();
    if (bone->init(name)) {
        bone->autorelease();
        return bone;
    }
    delete bone;
    return nullptr;
}

CCBone::CCBone()
    : m_pBoneData(nullptr)
    , m_pArmature(nullptr)
    , m_pChildArmature(nullptr)
    , m_pDisplayManager(nullptr)
    , m_bIgnoreMovementBoneData(false)
    , m_pTween(nullptr)
    , m_pTweenData(nullptr)
    , m_pParentBone(nullptr)
    , m_bBoneTransformDirty(true)
    , m_bTransformDirty(true)
    , m_tWorldTransform(CCAffineTransformMake(1, 0, 0, 1, 0, 0))
    , m_pWorldInfo(nullptr)
    , m_pArmatureParentBone(nullptr)
    , m_fDataVersion(0)
    , m_bBlendDirty(false)
    , m_pChildrenBone(nullptr)
{
    m_sBlendFunc.src = CC_BLEND_SRC;
    m_sBlendFunc.dst = CC_BLEND_DST;
}

CCBone::~CCBone()
{
    delete m_pTweenData;
    if (m_pChildrenBone) {
        CCObject* obj = nullptr;
        CCARRAY_FOREACH(m_pChildrenBone, obj)
        {
            // Children that live on elsewhere must not keep a pointer to this bone.
            static_cast<CCBone*>(obj)->m_pParentBone = nullptr;
        }
        m_pChildrenBone->release();
    }
    // The tween is reference counted: the animation's list of the current
    // movement may still hold it for a moment.
    if (m_pTween) m_pTween->release();
    // A nested armature kept alive elsewhere must not reach back to this
    // bone as its parent.
    CCArray* displays = m_pDisplayManager ? m_pDisplayManager->getDecorativeDisplayList() : nullptr;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(displays, obj)
    {
        CCArmature* nested = dynamic_cast<CCArmature*>(static_cast<CCDecorativeDisplay*>(obj)->getDisplay());
        if (nested && nested->getParentBone() == this) nested->setParentBone(nullptr);
    }
    delete m_pDisplayManager;
    delete m_pWorldInfo;
    if (m_pBoneData) m_pBoneData->release();
    if (m_pChildArmature) m_pChildArmature->release();
}

bool CCBone::init()
{
    return init(nullptr);
}

// May be called again: each part is let go before its replacement is made. A null name keeps the
// present one. The frame data is made first because the parts that follow are given this bone and
// may read it.
bool CCBone::init(const char* name)
{
    if (name) m_strName = name;

    delete m_pTweenData;
    m_pTweenData = new CCFrameData();

    if (m_pTween) m_pTween->release();
    m_pTween = new CCTween();
    m_pTween->init(this);

    delete m_pDisplayManager;
    m_pDisplayManager = new CCDisplayManager();
    m_pDisplayManager->init(this);

    delete m_pWorldInfo;
    m_pWorldInfo = new CCBaseData();

    if (m_pBoneData) m_pBoneData->release();
    m_pBoneData = new CCBoneData();
    m_pBoneData->init();
    return true;
}

void CCBone::setBoneData(CCBoneData* boneData)
{
    if (!boneData) {
        CCLog("CCBone::setBoneData refused: the bone data is null");
        return;
    }
    if (m_pBoneData != boneData) {
        // The new data is retained before the old is released, and passing the same object leaves
        // its count alone.
        boneData->retain();
        if (m_pBoneData) m_pBoneData->release();
        m_pBoneData = boneData;
    }
    m_strName = m_pBoneData->name;
    // Written straight to the field, so this does not go through setZOrder() and its reordering.
    // The display list is rebuilt even when the same data is set again.
    m_nZOrder = m_pBoneData->zOrder;
    m_pDisplayManager->initDisplayList(boneData);
}

void CCBone::setArmature(CCArmature* armature)
{
    // Particle displays point at the bone's armature as their parent without
    // being its children: they follow the bone to its new armature (or to
    // none), never keeping a pointer to one that may go away.
    if (armature != m_pArmature && m_pDisplayManager) {
        CCObject* obj = nullptr;
        CCARRAY_FOREACH(m_pDisplayManager->getDecorativeDisplayList(), obj)
        {
            CCNode* node = static_cast<CCDecorativeDisplay*>(obj)->getDisplay();
            if (dynamic_cast<CCParticleSystem*>(node) && node->getParent() == m_pArmature) node->setParent(armature);
        }
    }
    m_pArmature = armature;
    // The data version and the outer bone are read from the armature at this moment, so the
    // armature should have its data and parent bone by then. An armature without data counts as
    // version 0 and takes the older path.
    if (m_pArmature) {
        m_pTween->setAnimation(m_pArmature->getAnimation());
        m_fDataVersion = m_pArmature->getArmatureData() ? m_pArmature->getArmatureData()->dataVersion : 0;
        m_pArmatureParentBone = m_pArmature->getParentBone();
    } else {
        m_pArmatureParentBone = nullptr;
    }
}

void CCBone::update(float dt)
{
    // The display update runs a nested armature, whose event callbacks may
    // take this bone out of its armature.
    retain();
    // A bone must be recalculated when its parent moved, even if its own values did not change.
    // The parent is updated first and still has its flag set while its children run.
    if (m_pParentBone) m_bTransformDirty = m_bTransformDirty || m_pParentBone->isTransformDirty();
    if (m_pArmatureParentBone && !m_bTransformDirty) m_bTransformDirty = m_pArmatureParentBone->isTransformDirty();

    if (m_bTransformDirty) {
        if (m_fDataVersion >= kVersionCombined) {
            CCTransformHelp::nodeConcat(*m_pTweenData, *m_pBoneData);
            m_pTweenData->scaleX -= 1;
            m_pTweenData->scaleY -= 1;
        }

        // The node's own values are laid over the frame: positions and skews add, scales multiply.
        // A frame x of 10 on a bone placed at x 5 gives 15, and a frame scale of 2 on a node scale
        // of 0.5 gives 1. A rotation enters as skew, added on x and subtracted on y.
        m_pWorldInfo->x = m_pTweenData->x + m_obPosition.x;
        m_pWorldInfo->y = m_pTweenData->y + m_obPosition.y;
        m_pWorldInfo->scaleX = m_pTweenData->scaleX * m_fScaleX;
        m_pWorldInfo->scaleY = m_pTweenData->scaleY * m_fScaleY;
        m_pWorldInfo->skewX = m_pTweenData->skewX + m_fSkewX + m_fRotationX;
        m_pWorldInfo->skewY = m_pTweenData->skewY + m_fSkewY - m_fRotationY;

        // A parent bone comes first; only a root bone of a nested armature takes the pose of the
        // bone that carries that armature.
        if (m_pParentBone)
            applyParentTransform(m_pParentBone);
        else if (m_pArmatureParentBone)
            applyParentTransform(m_pArmatureParentBone);

        CCTransformHelp::nodeToMatrix(*m_pWorldInfo, m_tWorldTransform);

        // In a nested armature the armature's own placement is joined to the matrix as well.
        // m_pWorldInfo does not receive it.
        if (m_pArmatureParentBone)
            m_tWorldTransform = CCAffineTransformConcat(m_tWorldTransform, m_pArmature->nodeToParentTransform());
    }

    // Runs even when the bone is clean, because the display also needs the elapsed time, and an
    // armature that moved as a whole makes displays stale without touching the bones.
    CCDisplayFactory::updateDisplay(this, dt,
                                    m_bTransformDirty || (m_pArmature && m_pArmature->getArmatureTransformDirty()));

    // The list and its count are read anew on each turn, since a callback may change them while
    // the children run.
    for (unsigned int i = 0; m_pChildrenBone && i < m_pChildrenBone->count(); ++i)
        static_cast<CCBone*>(m_pChildrenBone->objectAtIndex(i))->update(dt);
    // Cleared only after the children have run, because they ask this bone whether it moved.
    m_bTransformDirty = false;
    // Balances the retain() at the top and may destroy the bone, so no member may be used after
    // it.
    release();
}

// Turns the bone's position by the parent's matrix and adds the parent's position; scales multiply
// and skews add. With a parent at (100, 50) whose matrix has a 0, b 1, c -1 and d 0, a bone at
// (10, 0) ends at (100, 60).
void CCBone::applyParentTransform(CCBone* parent)
{
    // Both are copied first, because y still needs the old x after x has been overwritten.
    float x = m_pWorldInfo->x;
    float y = m_pWorldInfo->y;
    const CCAffineTransform& t = parent->m_tWorldTransform;
    CCBaseData* p = parent->m_pWorldInfo;
    m_pWorldInfo->x = x * t.a + y * t.c + p->x;
    m_pWorldInfo->y = x * t.b + y * t.d + p->y;
    m_pWorldInfo->scaleX = m_pWorldInfo->scaleX * p->scaleX;
    m_pWorldInfo->scaleY = m_pWorldInfo->scaleY * p->scaleY;
    m_pWorldInfo->skewX = m_pWorldInfo->skewX + p->skewX;
    m_pWorldInfo->skewY = m_pWorldInfo->skewY + p->skewY;
}

CCAffineTransform CCBone::nodeToWorldTransform()
{
    // Without an armature the bone's own matrix is the best answer there is; otherwise the
    // armature's place in the world is added.
    if (!m_pArmature) return m_tWorldTransform;
    return CCAffineTransformConcat(m_tWorldTransform, m_pArmature->nodeToWorldTransform());
}

void CCBone::updateDisplayedColor(const ccColor3B& parentColor)
{
    // The bone's own colour is reset to white so that the displayed colour is the parent's alone:
    // 255 * 100 / 255 gives 100. The frame's tint is applied afterwards in updateColor(). Opacity
    // is treated the same way below.
    _realColor = ccc3(255, 255, 255);
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCBone::updateDisplayedOpacity(GLubyte parentOpacity)
{
    _realOpacity = 255;
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCBone::setColor(const ccColor3B& color)
{
    CCNodeRGBA::setColor(color);
    updateColor();
}

void CCBone::setOpacity(GLubyte opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    updateColor();
}

// Multiplies the displayed colour by the frame's tint and hands the result to the current display.
// A displayed red of 200 with a frame red of 128 gives 200 * 128 / 255, cut to 100. Displays
// without a colour protocol are left alone, and so is a bone that has no display manager yet.
void CCBone::updateColor()
{
    CCNode* display = m_pDisplayManager ? m_pDisplayManager->getDisplayRenderNode() : nullptr;
    CCRGBAProtocol* protocol = dynamic_cast<CCRGBAProtocol*>(display);
    if (!protocol) return;
    protocol->setColor(ccc3((GLubyte)(_displayedColor.r * m_pTweenData->r / 255),
                            (GLubyte)(_displayedColor.g * m_pTweenData->g / 255),
                            (GLubyte)(_displayedColor.b * m_pTweenData->b / 255)));
    protocol->setOpacity((GLubyte)(_displayedOpacity * m_pTweenData->a / 255));
}

void CCBone::updateZOrder()
{
    // With a bone order of 5 and a frame order of 2 the result is 7 for combined data and 2 for
    // older data.
    if (m_fDataVersion >= kVersionCombined)
        setZOrder(m_pTweenData->zOrder + m_pBoneData->zOrder);
    else
        setZOrder(m_pTweenData->zOrder);
}

void CCBone::setZOrder(int zOrder)
{
    // An unchanged order stops here, so frames that repeat it do not cause the children to be
    // reordered.
    if (m_nZOrder != zOrder) CCNode::setZOrder(zOrder);
}

void CCBone::setBlendFunc(const ccBlendFunc& blendFunc)
{
    // The dirty mark is set only by a real change, so setting the same blend again does not count
    // as one.
    if (m_sBlendFunc.src != blendFunc.src || m_sBlendFunc.dst != blendFunc.dst) {
        m_sBlendFunc = blendFunc;
        m_bBlendDirty = true;
    }
}

void CCBone::setChildArmature(CCArmature* armature)
{
    if (m_pChildArmature == armature) return;
    // Clearing the child armature cuts its link to this bone before the reference is given up, as
    // the armature may live on.
    if (!armature && m_pChildArmature) m_pChildArmature->setParentBone(nullptr);
    if (armature) armature->retain();
    if (m_pChildArmature) m_pChildArmature->release();
    m_pChildArmature = armature;
}

void CCBone::addChildBone(CCBone* child)
{
    if (!child || child == this) {
        CCLog("CCBone::addChildBone refused: the child is null or the bone itself");
        return;
    }
    if (!m_pChildrenBone) {
        m_pChildrenBone = new CCArray();
        m_pChildrenBone->initWithCapacity(4);
    }
    // A bone already in the list is not added twice. The list holds a reference to the child,
    // while the child gets a plain pointer back.
    if (m_pChildrenBone->indexOfObject(child) == CC_INVALID_INDEX) {
        m_pChildrenBone->addObject(child);
        child->setParentBone(this);
    }
}

// Does nothing for a bone that is not a direct child. With recursion the whole branch below it is
// taken apart first; without it the removed bone keeps its own children.
void CCBone::removeChildBone(CCBone* bone, bool recursion)
{
    if (!m_pChildrenBone || !bone || m_pChildrenBone->indexOfObject(bone) == CC_INVALID_INDEX) return;
    if (recursion && bone->m_pChildrenBone) {
        // Detach from a copy: the child list shrinks while we walk it.
        std::vector<CCBone*> children;
        CCObject* obj = nullptr;
        CCARRAY_FOREACH(bone->m_pChildrenBone, obj)
        {
            children.push_back(static_cast<CCBone*>(obj));
        }
        for (CCBone* child : children) bone->removeChildBone(child, recursion);
    }
    // The parent link and the current display are cleared before the list lets go, since
    // removeObject() may release the last reference to the bone.
    bone->setParentBone(nullptr);
    bone->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    m_pChildrenBone->removeObject(bone);
}

void CCBone::removeFromParentBone(bool recursion)
{
    if (m_pParentBone) m_pParentBone->removeChildBone(this, recursion);
}

// Gives null both when no display is current and when the current one has no collider detector, so
// callers must test the result.
CCArray* CCBone::getColliderBodyList()
{
    CCDecorativeDisplay* display = m_pDisplayManager->getCurrentDecorativeDisplay();
    if (!display) return nullptr;
    CCColliderDetector* detector = display->getColliderDetector();
    return detector ? detector->getColliderBodyList() : nullptr;
}

CCNode* CCBone::getDisplayRenderNode()
{
    return m_pDisplayManager->getDisplayRenderNode();
}

int CCBone::getDisplayRenderNodeType()
{
    return m_pDisplayManager->getDisplayRenderNodeType();
}

void CCBone::changeDisplayWithIndex(int index, bool force)
{
    m_pDisplayManager->changeDisplayWithIndex(index, force);
}

}  // namespace extension
}  // namespace basalt
