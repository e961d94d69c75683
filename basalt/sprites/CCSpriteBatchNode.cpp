/*
 * Draws a tree of sprites that share one texture through one atlas, with one drawQuads call per
 * frame. Adding a child gives it and its nested sprites a slot each: an entry in m_pobDescendants,
 * the quad at the same position in the atlas, and that position stored in the sprite. Adding only
 * appends and marks the order dirty. On visit, sortAllChildren moves entries and quads into
 * drawing order, then draw lets the children refresh their quads before the atlas is drawn. Code
 * that moves one of the three parts of a slot must move the others too.
 */
#include "basalt/sprites/CCSpriteBatchNode.h"

#include <GLES2/gl2.h>

#include <new>

#include "basalt/base/CCArray.h"
#include "basalt/effects/CCGrid.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/base/CCCommon.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "basalt/textures/CCTextureCache.h"

namespace basalt {

CCSpriteBatchNode::CCSpriteBatchNode()
    : m_pobTextureAtlas(nullptr)
    , m_pobDescendants(nullptr)
    , m_pColouredProgram(nullptr)
    , m_pTextureOnlyProgram(nullptr)
{
    // These values suit premultiplied alpha. updateBlendFunc writes only the other case, so they
    // have to be in place before it runs.
    m_blendFunc.src = GL_ONE;
    m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
}

CCSpriteBatchNode::~CCSpriteBatchNode()
{
    // Sprites held elsewhere outlive this node: they must not keep pointers
    // to it or to its atlas, and draw themselves again. Sprites whose quad
    // was dropped are still in the tree though no longer descendants.
    if (m_pobDescendants) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pobDescendants, object)
        {
            detachSprites(static_cast<CCNode*>(object));
        }
    }
    if (m_pChildren) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pChildren, object)
        {
            detachSprites(static_cast<CCNode*>(object));
        }
    }
    // The references go last because the loops above still walk the descendants. Members are null
    // until an init succeeds, so deleting a node whose init failed is covered by the null checks
    // in the macros.
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    CC_SAFE_RELEASE(m_pobDescendants);
    CC_SAFE_RELEASE(m_pColouredProgram);
    CC_SAFE_RELEASE(m_pTextureOnlyProgram);
}

// Clears the batch link of a sprite and, recursively, of the sprites below it. A sprite already
// unlinked ends the recursion at once, so the destructor can pass over the descendants and then
// over the children without walking a detached subtree again.
void CCSpriteBatchNode::detachSprites(CCNode* node)
{
    CCSprite* sprite = dynamic_cast<CCSprite*>(node);
    if (!sprite || sprite->getBatchNode() != this) return;
    sprite->setBatchNode(nullptr);
    CCArray* children = sprite->getChildren();
    if (!children) return;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(children, object)
    {
        detachSprites(static_cast<CCNode*>(object));
    }
}

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    CCSpriteBatchNode* batch = new (std::nothrow) CCSpriteBatchNode();
    if (batch && batch->initWithTexture(tex, capacity)) {
        batch->autorelease();
        return batch;
    }
    // Reached when allocation or init failed. The node was not yet autoreleased, so it is deleted
    // directly; deleting null does nothing.
    delete batch;
    return nullptr;
}

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* tex)
{
    return createWithTexture(tex, kDefaultSpriteBatchCapacity);
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* fileImage, unsigned int capacity)
{
    CCSpriteBatchNode* batch = new (std::nothrow) CCSpriteBatchNode();
    if (batch && batch->initWithFile(fileImage, capacity)) {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* fileImage)
{
    return create(fileImage, kDefaultSpriteBatchCapacity);
}

bool CCSpriteBatchNode::initWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    m_blendFunc.src = GL_ONE;
    m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    // Zero means "use the default", which is how init() asks for it.
    if (capacity == 0) capacity = kDefaultSpriteBatchCapacity;

    CCTextureAtlas* atlas = new (std::nothrow) CCTextureAtlas();
    if (!atlas || !atlas->initWithTexture(tex, capacity)) {
        delete atlas;
        return false;
    }
    // The old atlas is given up only once the new one is ready, so a failed call leaves the
    // earlier atlas in place. The new atlas is not retained here: the member takes over the
    // reference from its creation.
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = atlas;
    // Has to follow the assignment above, since the texture is read through m_pobTextureAtlas.
    updateBlendFunc();

    CC_SAFE_RELEASE(m_pChildren);
    m_pChildren = new CCArray();
    m_pChildren->initWithCapacity(capacity);
    CC_SAFE_RELEASE(m_pobDescendants);
    m_pobDescendants = new CCArray();
    m_pobDescendants->initWithCapacity(capacity);

    CCShaderCache* shaders = CCShaderCache::sharedShaderCache();
    CCGLProgram* coloured = shaders->programForKey(kCCShader_PositionTextureColor);
    CCGLProgram* textureOnly = shaders->programForKey(kCCShader_PositionTexture);
    // Retained before the old ones are released: on a repeated init the cache may hand back the
    // same programs, and releasing first could drop the last reference.
    CC_SAFE_RETAIN(coloured);
    CC_SAFE_RETAIN(textureOnly);
    CC_SAFE_RELEASE(m_pColouredProgram);
    CC_SAFE_RELEASE(m_pTextureOnlyProgram);
    m_pColouredProgram = coloured;
    m_pTextureOnlyProgram = textureOnly;
    // The coloured program is the starting choice. programForDrawing compares against this same
    // pointer to see whether it may swap in the texture-only one.
    setShaderProgram(coloured);
    return true;
}

bool CCSpriteBatchNode::initWithFile(const char* fileImage, unsigned int capacity)
{
    // An image that cannot be loaded gives no batch node rather than one
    // drawing with no texture.
    CCTexture2D* texture = fileImage ? CCTextureCache::sharedTextureCache()->addImage(fileImage) : nullptr;
    if (!texture) return false;
    return initWithTexture(texture, capacity);
}

bool CCSpriteBatchNode::init()
{
    CCTexture2D* texture = new CCTexture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

// Unlike initWithTexture, this shares the caller's atlas, so it takes a reference of its own. Null
// is accepted: getTexture then returns null, addChild refuses sprites and draw returns early.
void CCSpriteBatchNode::setTextureAtlas(CCTextureAtlas* textureAtlas)
{
    if (textureAtlas == m_pobTextureAtlas) return;
    CC_SAFE_RETAIN(textureAtlas);
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = textureAtlas;
}

void CCSpriteBatchNode::updateBlendFunc()
{
    CCTexture2D* texture = m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
    // No texture is treated like one without premultiplied alpha.
    if (!texture || !texture->hasPremultipliedAlpha()) {
        m_blendFunc.src = GL_SRC_ALPHA;
        m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

CCTexture2D* CCSpriteBatchNode::getTexture(void)
{
    return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
}

void CCSpriteBatchNode::setTexture(CCTexture2D* texture)
{
    if (!m_pobTextureAtlas) return;
    m_pobTextureAtlas->setTexture(texture);
    updateBlendFunc();
}

void CCSpriteBatchNode::setBlendFunc(ccBlendFunc blendFunc)
{
    m_blendFunc = blendFunc;
}
ccBlendFunc CCSpriteBatchNode::getBlendFunc(void)
{
    return m_blendFunc;
}

// ---------------------------------------------------------------- children

void CCSpriteBatchNode::addChild(CCNode* child)
{
    // The qualified call bypasses virtual dispatch, so a subclass's override of a longer overload
    // is not entered from here. A null child is passed on with zero instead of being dereferenced.
    CCSpriteBatchNode::addChild(child, child ? child->getZOrder() : 0);
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder)
{
    CCSpriteBatchNode::addChild(child, zOrder, child ? child->getTag() : 0);
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder, int tag)
{
    if (!acceptsChild(child, "CCSpriteBatchNode::addChild")) return;
    // Only sprites of this node's texture have quads to draw; anything else
    // would sit in the tree undrawn and break the atlas bookkeeping.
    CCSprite* sprite = dynamic_cast<CCSprite*>(child);
    CCTexture2D* texture = getTexture();
    // Textures are compared by GL name, not by pointer, so two texture objects with the same name
    // match.
    if (!sprite || !texture || !sprite->getTexture() || sprite->getTexture()->getName() != texture->getName()) {
        CCLog("CCSpriteBatchNode::addChild refused: only sprites of the batch node's texture can be added");
        return;
    }
    CCNode::addChild(child, zOrder, tag);
    appendChild(sprite);
}

void CCSpriteBatchNode::reorderChild(CCNode* child, int zOrder)
{
    // An unchanged z order returns early, so the child keeps its place among siblings of equal z.
    if (!child || zOrder == child->getZOrder()) return;
    CCNode::reorderChild(child, zOrder);
}

// True makes the next sortAllChildren run; false cancels a sort that is pending.
void CCSpriteBatchNode::reorderBatch(bool reorder)
{
    m_bReorderChildDirty = reorder;
}

void CCSpriteBatchNode::removeChild(CCNode* child, bool cleanup)
{
    if (!child || child->getParent() != this) return;
    CCSprite* sprite = dynamic_cast<CCSprite*>(child);
    // The slot is given up while the sprite is still in the tree, before the base class lets go of
    // it.
    if (sprite) removeSpriteFromAtlas(sprite);
    CCNode::removeChild(child, cleanup);
}

void CCSpriteBatchNode::removeChildAtIndex(unsigned int index, bool doCleanup)
{
    unsigned int count = m_pChildren ? m_pChildren->count() : 0;
    // With no child array the count is 0, so every index is refused.
    if (index >= count) {
        CCLog("CCSpriteBatchNode::removeChildAtIndex refused: index %u is out of range (%u children)", index, count);
        return;
    }
    removeChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(index)), doCleanup);
}

void CCSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pobDescendants) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pobDescendants, object)
        {
            // The descendants include nested sprites, so their links are cleared here as well.
            // This comes before the base call, which may destroy the sprites.
            static_cast<CCSprite*>(object)->setBatchNode(nullptr);
        }
    }
    CCNode::removeAllChildrenWithCleanup(cleanup);
    if (m_pobDescendants) m_pobDescendants->removeAllObjects();
    if (m_pobTextureAtlas) m_pobTextureAtlas->removeAllQuads();
}

// ------------------------------------------------------------ atlas upkeep

bool CCSpriteBatchNode::increaseAtlasCapacity()
{
    // Grows by about a third, in integer arithmetic: 29 gives 30 * 4 / 3 = 40. The added one
    // matters for small atlases, because 1 * 4 / 3 and 2 * 4 / 3 would stay at 1 and 2, while with
    // it they become 2 and 4.
    unsigned int quantity = (m_pobTextureAtlas->getCapacity() + 1) * 4 / 3;
    if (m_pobTextureAtlas->resizeCapacity(quantity)) return true;
    CCLog("SpriteBatchNode: not enough memory to grow the atlas to %u quads", quantity);
    dropAllQuads();
    return false;
}

void CCSpriteBatchNode::dropAllQuads()
{
    // The atlas has no storage left: every sprite forgets its index (so
    // none points past the atlas) and leaves the descendants, keeping the
    // count of descendants equal to the count of quads. The sprites stay
    // in the tree, undrawn.
    if (m_pobDescendants) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pobDescendants, object)
        {
            static_cast<CCSprite*>(object)->setAtlasIndex(CCSpriteIndexNotInitialized);
        }
        m_pobDescendants->removeAllObjects();
    }
    m_pobTextureAtlas->removeAllQuads();
}

// Gives the sprite the last slot, then does the same for its sprite children, depth first. Z order
// is ignored here; the dirty flag leaves that to sortAllChildren. If the atlas cannot grow, the
// sprite keeps its batch link but gets no slot.
void CCSpriteBatchNode::appendChild(CCSprite* sprite)
{
    if (!sprite) return;
    m_bReorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    if (m_pobTextureAtlas->getTotalQuads() == m_pobTextureAtlas->getCapacity()) {
        if (!increaseAtlasCapacity()) return;
    }

    m_pobDescendants->addObject(sprite);
    // The entry's position serves as the quad's position too, which holds only while descendants
    // and quads are equal in number.
    unsigned int index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);
    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);

    CCArray* children = sprite->getChildren();
    if (children) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(children, object)
        {
            CCSprite* child = dynamic_cast<CCSprite*>(object);
            if (child) appendChild(child);
        }
    }
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* sprite)
{
    if (!sprite) return;
    m_pobTextureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    sprite->setBatchNode(nullptr);

    unsigned int index = m_pobDescendants->indexOfObject(sprite);
    if (index != CC_INVALID_INDEX) {
        m_pobDescendants->removeObjectAtIndex(index);
        unsigned int count = m_pobDescendants->count();
        // Later entries have moved down one place, so their stored indices follow. Removing B from
        // A0 B1 C2 D3 leaves A0 C1 D2. The children are handled after this, so each is removed by
        // its corrected index.
        for (; index < count; ++index) {
            CCSprite* s = static_cast<CCSprite*>(m_pobDescendants->objectAtIndex(index));
            s->setAtlasIndex(s->getAtlasIndex() - 1);
        }
    }

    CCArray* children = sprite->getChildren();
    if (children) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(children, object)
        {
            CCSprite* child = dynamic_cast<CCSprite*>(object);
            if (child) removeSpriteFromAtlas(child);
        }
    }
}

void CCSpriteBatchNode::insertQuadFromSprite(CCSprite* sprite, unsigned int index)
{
    if (!sprite) return;
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads()) {
        // One step may not reach the index, hence the loop: for index 50 a capacity of 29 grows to
        // 40, then to 54. On failure all quads have been dropped and the sprite is left unchanged.
        if (!increaseAtlasCapacity()) return;
    }
    // A quad can only go where the atlas has quads up to it.
    if (index > m_pobTextureAtlas->getTotalQuads()) index = m_pobTextureAtlas->getTotalQuads();
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

// Exchanges two slots, entry and quad together. Only the sprite displaced from newIndex has its
// stored index updated; the caller must already have set the index of the one arriving there, as
// updateAtlasIndex does.
void CCSpriteBatchNode::swap(int oldIndex, int newIndex)
{
    CCObject** x = m_pobDescendants->data->arr;
    ccV3F_C4B_T2F_Quad* quads = m_pobTextureAtlas->getQuads();

    CCObject* tempItem = x[oldIndex];
    ccV3F_C4B_T2F_Quad tempItemQuad = quads[oldIndex];

    // The sprite moving from newIndex to oldIndex learns its new place.
    static_cast<CCSprite*>(x[newIndex])->setAtlasIndex((unsigned int)oldIndex);

    x[oldIndex] = x[newIndex];
    quads[oldIndex] = quads[newIndex];
    x[newIndex] = tempItem;
    quads[newIndex] = tempItemQuad;
}

// Numbers a subtree in drawing order: children with negative z, the sprite itself, then the rest.
// With curIndex 5 and children a (z -1) and b (z 2), a gets 5, the sprite 6 and b 7. The children
// must already be sorted, because the first one with z of zero or more decides where the parent
// goes.
void CCSpriteBatchNode::updateAtlasIndex(CCSprite* sprite, int* curIndex)
{
    auto takeIndex = [&](CCSprite* s) {
        unsigned int oldIndex = s->getAtlasIndex();
        // A sprite whose quad was dropped (the atlas could not grow) has no
        // quad to put in order.
        if (oldIndex == CCSpriteIndexNotInitialized) return;
        s->setAtlasIndex((unsigned int)*curIndex);
        s->setOrderOfArrival(0);
        // Slots below curIndex are settled. With slots S, b, a and wanted order a, S, b, a swaps
        // with S, giving a, b, S; then S swaps with b, and b is already in place.
        if (oldIndex != (unsigned int)*curIndex) swap((int)oldIndex, *curIndex);
        (*curIndex)++;
    };

    CCArray* children = sprite->getChildren();
    unsigned int count = children ? children->count() : 0;
    if (count == 0) {
        takeIndex(sprite);
        return;
    }

    bool needNewIndex = true;
    if (static_cast<CCNode*>(children->objectAtIndex(0))->getZOrder() >= 0) {
        takeIndex(sprite);
        needNewIndex = false;
    }
    CCObject* object = nullptr;
    CCARRAY_FOREACH(children, object)
    {
        CCSprite* child = dynamic_cast<CCSprite*>(object);
        if (!child) continue;
        if (needNewIndex && child->getZOrder() >= 0) {
            takeIndex(sprite);
            needNewIndex = false;
        }
        updateAtlasIndex(child, curIndex);
    }
    // All sprite children had negative z, so the parent is drawn after them.
    if (needNewIndex) takeIndex(sprite);
}

void CCSpriteBatchNode::sortAllChildren()
{
    if (!m_bReorderChildDirty) return;
    if (m_pChildren) {
        sortByZOrderAndArrival(m_pChildren);

        if (m_pChildren->count() > 0) {
            CCObject* object = nullptr;
            CCARRAY_FOREACH(m_pChildren, object)
            {
                // Every level is sorted before any index is handed out, since updateAtlasIndex
                // relies on sorted children.
                static_cast<CCNode*>(object)->sortAllChildren();
            }
            int index = 0;
            CCARRAY_FOREACH(m_pChildren, object)
            {
                // The cast relies on addChild refusing anything but sprites.
                updateAtlasIndex(static_cast<CCSprite*>(object), &index);
            }
        }
    }
    m_bReorderChildDirty = false;
}

// --------------------------------------------------------------- rendering

void CCSpriteBatchNode::visit(void)
{
    if (!m_bVisible) return;

    kmGLPushMatrix();
    if (m_pGrid && m_pGrid->isActive()) {
        m_pGrid->beforeDraw();
        transformAncestors();
    }
    // Sorting precedes draw because the quads are drawn in atlas order. The children are not
    // visited; draw updates them instead.
    sortAllChildren();
    transform();
    draw();
    if (m_pGrid && m_pGrid->isActive()) m_pGrid->afterDraw(this);
    kmGLPopMatrix();
    setOrderOfArrival(0);
}

void CCSpriteBatchNode::draw(void)
{
    if (!m_pobTextureAtlas || m_pobTextureAtlas->getTotalQuads() == 0) return;

    ccGLEnable(m_eGLServerState);

    if (m_pChildren) {
        // Big batches are bound by fetching each sprite from memory: the
        // sprite a few places ahead is asked for while this one is updated.
        const unsigned int count = m_pChildren->data->num;
        CCObject** children = m_pChildren->data->arr;
        const unsigned int ahead = 4;
        for (unsigned int i = 0; i < count; ++i) {
            // With 10 children, the passes for 0 to 5 prefetch children 4 to 9, and the last four
            // passes have nothing left to fetch. The inner loop steps through the whole sprite 64
            // bytes at a time.
            if (i + ahead < count) {
                const char* next = reinterpret_cast<const char*>(children[i + ahead]);
                for (unsigned int offset = 0; offset < sizeof(CCSprite); offset += 64)
                    __builtin_prefetch(next + offset);
            }
            static_cast<CCNode*>(children[i])->updateTransform();
        }
    }

    // The program is picked once the children's quads are up to date.
    if (CCGLProgram* program = programForDrawing()) {
        program->use();
        program->setUniformsForBuiltins();
    }
    ccGLBlendFuncForSource(m_blendFunc.src, m_blendFunc.dst, m_pobTextureAtlas->drawsOpaquePixels());
    m_pobTextureAtlas->drawQuads();
}

// The swap applies only while the node still uses the coloured program from init, so a program set
// by someone else is kept. The quads are examined last, once the cheaper pointer tests have
// passed. The result may be null, and draw then binds no program.
CCGLProgram* CCSpriteBatchNode::programForDrawing()
{
    // With white corners the colour multiplies every texel by one: the
    // texture-only program gives the same pixels, and spares the rasteriser
    // a four-channel varying per triangle, which small sprites pay for most.
    if (m_pShaderProgram && m_pShaderProgram == m_pColouredProgram && m_pTextureOnlyProgram &&
        m_pobTextureAtlas->quadsAllWhite()) {
        return m_pTextureOnlyProgram;
    }
    return m_pShaderProgram;
}

}  // namespace basalt
