/*
 * Places a sprite in its armature's space by joining two transforms: the skin's own offset,
 * captured by setSkinData, and the bone's current transform, picked up by updateArmatureTransform.
 * The result is cached in m_sTransform, from which updateTransform computes the quad's corners and
 * nodeToWorldTransform goes on to world space. After the bone moves, updateArmatureTransform has
 * to run before updateTransform, or the quad keeps the old pose. setBone ties the skin to its bone
 * and picks the atlas by the texture the skin has at that moment.
 */
#include "extensions/studio/armature/CCSkin.h"

#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "extensions/studio/armature/ArmatureDrawing.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCBone.h"
#include "basalt/base/ccAngles.h"

namespace basalt {
namespace extension {

namespace {

// Applies the affine transform to one corner. With a = d = 2, b = c = 0 and a translation of (10,
// 0), the point (3, 4) lands at (16, 8).
ccVertex3F corner(float px, float py, const CCAffineTransform& t, float z)
{
    ccVertex3F v;
    v.x = px * t.a + py * t.c + t.tx;
    v.y = px * t.b + py * t.d + t.ty;
    v.z = z;
    return v;
}
}  // namespace

CCSkin* CCSkin::create()
{
    CCSkin* skin = new CCSkin();
    // Only a skin that initialised is handed to the autorelease pool; a failed one is deleted here
    // and the caller gets null.
    if (skin->init()) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

CCSkin* CCSkin::create(const char* fileName)
{
    CCSkin* skin = new CCSkin();
    if (skin->initWithFile(fileName)) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

CCSkin* CCSkin::createWithSpriteFrameName(const char* frameName)
{
    CCSkin* skin = new CCSkin();
    if (skin->initWithSpriteFrameName(frameName)) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

CCSkin::CCSkin()
    : m_pBone(nullptr)
    , m_pArmature(nullptr)
    , m_tSkinTransform(CCAffineTransformMake(1, 0, 0, 1, 0, 0))
{
}

CCSkin::~CCSkin() {}

bool CCSkin::initWithSpriteFrameName(const char* frameName)
{
    if (!frameName) return false;
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
    // An unknown frame name fails before the display name is changed.
    if (!frame) return false;
    bool ok = initWithSpriteFrame(frame);
    m_strDisplayName = frameName;
    return ok;
}

bool CCSkin::initWithFile(const char* fileName)
{
    bool ok = CCSprite::initWithFile(fileName);
    // A std::string must not be built from a null pointer, so null is stored as an empty name.
    m_strDisplayName = fileName ? fileName : "";
    return ok;
}

void CCSkin::setSkinData(const CCBaseData& data)
{
    m_sSkinData = data;
    setScaleX(m_sSkinData.scaleX);
    setScaleY(m_sSkinData.scaleY);
    setRotationX(m_sSkinData.skewX * kCCRadiansToDegrees);
    // The record stores a plain rotation as skews of opposite sign, while the node wants two equal
    // angles, hence the minus. Skews of 0.5 and -0.5 both become about 28.6 degrees.
    setRotationY(-m_sSkinData.skewY * kCCRadiansToDegrees);
    setPosition(CCPoint(m_sSkinData.x, m_sSkinData.y));
    // Captured after the setters above, since it is built from the values they store. The explicit
    // CCNode call yields the local offset without the bone's part.
    m_tSkinTransform = CCNode::nodeToParentTransform();
    updateArmatureTransform();
}

void CCSkin::updateArmatureTransform()
{
    if (!m_pBone) return;
    // The order matters: the skin's offset applies first, then the bone's transform.
    m_sTransform = CCAffineTransformConcat(m_tSkinTransform, m_pBone->getNodeToArmatureTransform());
    // A nested armature's bones are already in its outer armature's space:
    // the outermost armature decides whether a batch node gathers the quads.
    CCArmature* top = outermostArmature(m_pArmature);
    // The batch node draws the quads in its own space, so the outermost armature's transform must
    // be part of the corners.
    if (top && top->getBatchNode()) m_sTransform = CCAffineTransformConcat(m_sTransform, top->nodeToParentTransform());
    // The cached transform now stands until the bone moves again.
    m_bTransformDirty = false;
    // The inverse was derived from the previous transform and has to be recomputed on next use.
    m_bInverseDirty = true;
}

void CCSkin::updateTransform()
{
    if (m_bVisible) {
        float x1 = m_obOffsetPosition.x;
        float y1 = m_obOffsetPosition.y;
        float x2 = x1 + m_obRect.size.width;
        float y2 = y1 + m_obRect.size.height;
        const CCAffineTransform& t = m_sTransform;
        m_sQuad.bl.vertices = corner(x1, y1, t, m_fVertexZ);
        m_sQuad.br.vertices = corner(x2, y1, t, m_fVertexZ);
        m_sQuad.tl.vertices = corner(x1, y2, t, m_fVertexZ);
        m_sQuad.tr.vertices = corner(x2, y2, t, m_fVertexZ);
    } else {
        // A hidden skin still takes its slot in the atlas, with the four corners collapsed to one
        // point so that nothing shows.
        ccVertex3F zero = {0, 0, 0};
        m_sQuad.bl.vertices = m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = zero;
    }
    // The current quad count is the index just past the last quad, so the order of these calls
    // sets the drawing order.
    if (m_pobTextureAtlas) m_pobTextureAtlas->updateQuad(&m_sQuad, m_pobTextureAtlas->getTotalQuads());
}

CCAffineTransform CCSkin::nodeToWorldTransform()
{
    if (!m_pBone || !m_pBone->getArmature()) return CCNode::nodeToWorldTransform();
    // With a batch node the cached transform already holds the armature's.
    CCArmature* top = outermostArmature(m_pBone->getArmature());
    if (top->getBatchNode()) return CCAffineTransformConcat(m_sTransform, top->getBatchNode()->nodeToWorldTransform());
    // Without a batch node the cached transform stops at armature space, and the armature's own
    // world transform completes it.
    return CCAffineTransformConcat(m_sTransform, m_pBone->getArmature()->nodeToWorldTransform());
}

void CCSkin::setBone(CCBone* bone)
{
    // The bone is stored without a retain. The armature and the atlas change only if the bone
    // belongs to an armature.
    m_pBone = bone;
    if (CCArmature* armature = bone ? bone->getArmature() : nullptr) {
        m_pArmature = armature;
        setTextureAtlas(armature->getTextureAtlasWithTexture(getTexture()));
    }
}

}  // namespace extension
}  // namespace basalt
