#pragma once
// Draws every sprite below it, all cut from one texture, with one draw
// call: each descendant sprite owns one quad of the node's texture atlas,
// and the atlas order follows the drawing order of the subtree.

#include "basalt/base/ccTypes.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/nodes/CCTextureProtocol.h"

namespace basalt {

class CCArray;
class CCGLProgram;
class CCSprite;
class CCTexture2D;
class CCTextureAtlas;

enum {
    kDefaultSpriteBatchCapacity = 29
};

class CCSpriteBatchNode : public CCNode, public CCTextureProtocol
{
public:
    CCSpriteBatchNode();
    ~CCSpriteBatchNode() override;

    static CCSpriteBatchNode* createWithTexture(CCTexture2D* tex, unsigned int capacity);
    static CCSpriteBatchNode* createWithTexture(CCTexture2D* tex);
    // Null when the image cannot be loaded.
    static CCSpriteBatchNode* create(const char* fileImage, unsigned int capacity);
    static CCSpriteBatchNode* create(const char* fileImage);

    bool initWithTexture(CCTexture2D* tex, unsigned int capacity);
    bool initWithFile(const char* fileImage, unsigned int capacity);
    bool init() override;

    CCTextureAtlas* getTextureAtlas(void) { return m_pobTextureAtlas; }
    void setTextureAtlas(CCTextureAtlas* textureAtlas);
    CCArray* getDescendants(void) { return m_pobDescendants; }

    CCTexture2D* getTexture(void) override;
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override;
    ccBlendFunc getBlendFunc(void) override;

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    using CCNode::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using CCNode::removeAllChildren;
    void reorderChild(CCNode* child, int zOrder) override;
    void sortAllChildren() override;
    void draw(void) override;
    void visit(void) override;

    void removeChildAtIndex(unsigned int index, bool doCleanup);

    // Gives the sprite (and, recursively, its children) quads at the end of
    // the atlas.
    void appendChild(CCSprite* sprite);
    // Takes the sprite's quad (and its children's) out of the atlas and
    // returns the sprite to drawing itself.
    void removeSpriteFromAtlas(CCSprite* sprite);
    // Puts a sprite's quad into the atlas without adopting the sprite.
    void insertQuadFromSprite(CCSprite* sprite, unsigned int index);
    void reorderBatch(bool reorder);

    // Grows the atlas by a third; false (with every sprite's quad dropped)
    // when the memory cannot be had.
    bool increaseAtlasCapacity();

protected:
    void updateAtlasIndex(CCSprite* sprite, int* curIndex);
    void swap(int oldIndex, int newIndex);
    void updateBlendFunc();
    // After the atlas lost its storage: no sprite may keep an index into it.
    void dropAllQuads();
    // Returns the node, if it is a sprite batched here, and its sprite
    // descendants to drawing themselves.
    void detachSprites(CCNode* node);

    // The program a draw uses: the node's own, or, while it is the default
    // one and every quad is opaque white, the texture-only program, which
    // draws the same pixels without a colour for the rasteriser to carry.
    CCGLProgram* programForDrawing();

    CCTextureAtlas* m_pobTextureAtlas;
    ccBlendFunc m_blendFunc;
    CCArray* m_pobDescendants;
    // The default program and its texture-only twin, held from init.
    CCGLProgram* m_pColouredProgram;
    CCGLProgram* m_pTextureOnlyProgram;
};

}  // namespace basalt
