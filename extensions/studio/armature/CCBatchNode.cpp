/*
 * Draws armature children in one pass by handing a texture atlas from each to the next, so that
 * neighbours on one texture can go out together. Adding an armature sets this node as its batch
 * node, and removal or destruction clears that link; draw() batches only children whose link still
 * points here. The atlases come from a dictionary made in init(), which must therefore run before
 * the node is used.
 */
#include "extensions/studio/armature/CCBatchNode.h"

#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "extensions/studio/armature/ArmatureDrawing.h"
#include "extensions/studio/armature/CCArmature.h"

namespace basalt {
namespace extension {

CCBatchNode* CCBatchNode::create()
{
    CCBatchNode* batch = new CCBatchNode();
    if (batch->init()) {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

CCBatchNode::CCBatchNode()
    : m_pTextureAtlasDic(nullptr)
{
}

CCBatchNode::~CCBatchNode()
{
    // The armatures do not hold this node: those that outlive it draw by
    // themselves again.
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pChildren, obj)
    {
        CCArmature* armature = dynamic_cast<CCArmature*>(obj);
        if (armature && armature->getBatchNode() == this) armature->setBatchNode(nullptr);
    }
    if (m_pTextureAtlasDic) m_pTextureAtlasDic->release();
}

bool CCBatchNode::init()
{
    if (!CCNode::init()) return false;
    if (m_pTextureAtlasDic) m_pTextureAtlasDic->release();
    m_pTextureAtlasDic = new CCDictionary();
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

void CCBatchNode::addChild(CCNode* child, int zOrder, int tag)
{
    // Noted before the base call, because afterwards a new child and one that was here already
    // look the same. The link is set only when the child really ended up under this node.
    bool wasChild = child && child->getParent() == this;
    CCNode::addChild(child, zOrder, tag);
    if (wasChild || !child || child->getParent() != this) return;
    if (CCArmature* armature = dynamic_cast<CCArmature*>(child)) armature->setBatchNode(this);
}

void CCBatchNode::removeChild(CCNode* child, bool cleanup)
{
    // A node that is not a child of this one keeps its batch link. The link is cleared before the
    // base call, since removal may release the last reference to the armature.
    CCArmature* armature = child && child->getParent() == this ? dynamic_cast<CCArmature*>(child) : nullptr;
    if (armature && armature->getBatchNode() == this) armature->setBatchNode(nullptr);
    CCNode::removeChild(child, cleanup);
}

void CCBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pChildren, obj)
    {
        CCArmature* armature = dynamic_cast<CCArmature*>(obj);
        if (armature && armature->getBatchNode() == this) armature->setBatchNode(nullptr);
    }
    CCNode::removeAllChildrenWithCleanup(cleanup);
}

CCTextureAtlas* CCBatchNode::getTextureAtlasWithTexture(CCTexture2D* texture)
{
    return atlasForTexture(m_pTextureAtlasDic, texture);
}

void CCBatchNode::visit()
{
    visitDrawingChildren(this);
}

void CCBatchNode::drawSetup()
{
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function.
    extension::drawSetup(this, ccBlendFunc{CC_BLEND_SRC, CC_BLEND_DST});
}

void CCBatchNode::draw()
{
    drawSetup();
    // The atlas being filled, handed from one armature to the next so that
    // armatures on one texture share its draw call.
    CCTextureAtlas* current = nullptr;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pChildren, obj)
    {
        CCNode* child = static_cast<CCNode*>(obj);
        CCArmature* armature = dynamic_cast<CCArmature*>(child);
        // The pending quads must go out before another node draws, or they would land on top of
        // it. That node may change the GL state, so the setup is made again. With armatures A and
        // B on one texture, a sprite S and an armature C, A and B share an atlas, S follows, and C
        // starts with none.
        if (!armature || armature->getBatchNode() != this) {
            flushAtlas(current);
            current = nullptr;
            child->visit();
            drawSetup();
            continue;
        }
        // The armature's draw() is called directly instead of its visit(), so visibility and the
        // sorting of its children are seen to here.
        if (!armature->isVisible()) continue;
        // An armature of its own blend is drawn alone with it.
        ccBlendFunc blend = armature->getBlendFunc();
        bool ownBlend = blend.src != CC_BLEND_SRC || blend.dst != CC_BLEND_DST;
        if (ownBlend) {
            // Quads gathered so far belong to the default blend and are drawn before it changes.
            // The same is done after the armature, before the default is put back for the next
            // one.
            flushAtlas(current);
            current = nullptr;
            ccGLBlendFunc(blend.src, blend.dst);
        }
        // The skins are already in this node's space: no transform of the
        // armature's own is pushed.
        armature->sortAllChildren();
        armature->setTextureAtlas(current);
        armature->draw();
        current = armature->getTextureAtlas();
        if (ownBlend) {
            flushAtlas(current);
            current = nullptr;
            ccGLBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);
        }
    }
    // The last armature's quads are still waiting when the loop ends.
    flushAtlas(current);
}

}  // namespace extension
}  // namespace basalt
