#include "extensions/studio/armature/CCBatchNode.h"

#include <cstdint>

#include "basalt/effects/CCGrid.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/platform/CCCommon.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "extensions/studio/armature/CCArmature.h"

namespace basalt {
namespace extension {

namespace {
void flush(CCTextureAtlas* atlas)
{
    if (!atlas) return;
    atlas->drawQuads();
    atlas->removeAllQuads();
}
}  // namespace

CCBatchNode* CCBatchNode::create()
{
    CCBatchNode* batch = new CCBatchNode();
    if (batch->init())
    {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

CCBatchNode::CCBatchNode() : m_pTextureAtlasDic(nullptr) {}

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
    bool wasChild = child && child->getParent() == this;
    CCNode::addChild(child, zOrder, tag);
    if (wasChild || !child || child->getParent() != this) return;
    if (CCArmature* armature = dynamic_cast<CCArmature*>(child)) armature->setBatchNode(this);
}

void CCBatchNode::removeChild(CCNode* child, bool cleanup)
{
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
    if (!texture || !m_pTextureAtlasDic) return nullptr;
    intptr_t key = (intptr_t)texture->getName();
    CCTextureAtlas* atlas = static_cast<CCTextureAtlas*>(m_pTextureAtlasDic->objectForKey(key));
    if (!atlas)
    {
        atlas = CCTextureAtlas::createWithTexture(texture, 4);
        if (atlas) m_pTextureAtlasDic->setObject(atlas, key);
    }
    return atlas;
}

void CCBatchNode::visit()
{
    if (!m_bVisible) return;
    kmGLPushMatrix();
    if (m_pGrid && m_pGrid->isActive()) m_pGrid->beforeDraw();
    transform();
    sortAllChildren();
    draw();
    m_uOrderOfArrival = 0;
    if (m_pGrid && m_pGrid->isActive()) m_pGrid->afterDraw(this);
    kmGLPopMatrix();
}

void CCBatchNode::drawSetup()
{
    ccGLEnable(m_eGLServerState);
    if (m_pShaderProgram)
    {
        m_pShaderProgram->use();
        m_pShaderProgram->setUniformsForBuiltins();
    }
    ccGLBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);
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
        if (!armature || armature->getBatchNode() != this)
        {
            flush(current);
            current = nullptr;
            child->visit();
            drawSetup();
            continue;
        }
        if (!armature->isVisible()) continue;
        // An armature of its own blend is drawn alone with it.
        ccBlendFunc blend = armature->getBlendFunc();
        bool ownBlend = blend.src != CC_BLEND_SRC || blend.dst != CC_BLEND_DST;
        if (ownBlend)
        {
            flush(current);
            current = nullptr;
            ccGLBlendFunc(blend.src, blend.dst);
        }
        // The skins are already in this node's space: no transform of the
        // armature's own is pushed.
        armature->sortAllChildren();
        armature->setTextureAtlas(current);
        armature->draw();
        current = armature->getTextureAtlas();
        if (ownBlend)
        {
            flush(current);
            current = nullptr;
            ccGLBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);
        }
    }
    flush(current);
}

}  // namespace extension
}  // namespace basalt
