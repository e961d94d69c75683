#pragma once
// Draws every sprite below it, all cut from one texture, with one draw
// call: each descendant sprite owns one quad of the node's texture atlas,
// and the atlas order follows the drawing order of the subtree.

#include "basalt/base/ccTypes.h"
#include "basalt/base_nodes/CCNode.h"
#include "basalt/textures/CCTextureProtocol.h"

namespace basalt {

class CCArray;
class CCSprite;
class CCTexture2D;
class CCTextureAtlas;

enum { kDefaultSpriteBatchCapacity = 29 };

class CCSpriteBatchNode : public CCNode, public CCTextureProtocol
{
public:
    CCSpriteBatchNode();
    virtual ~CCSpriteBatchNode();

    static CCSpriteBatchNode* createWithTexture(CCTexture2D* tex, unsigned int capacity);
    static CCSpriteBatchNode* createWithTexture(CCTexture2D* tex);
    // Null when the image cannot be loaded.
    static CCSpriteBatchNode* create(const char* fileImage, unsigned int capacity);
    static CCSpriteBatchNode* create(const char* fileImage);

    bool initWithTexture(CCTexture2D* tex, unsigned int capacity);
    bool initWithFile(const char* fileImage, unsigned int capacity);
    virtual bool init();

    CCTextureAtlas* getTextureAtlas(void) { return m_pobTextureAtlas; }
    void setTextureAtlas(CCTextureAtlas* textureAtlas);
    CCArray* getDescendants(void) { return m_pobDescendants; }

    virtual CCTexture2D* getTexture(void);
    virtual void setTexture(CCTexture2D* texture);
    virtual void setBlendFunc(ccBlendFunc blendFunc);
    virtual ccBlendFunc getBlendFunc(void);

    virtual void addChild(CCNode* child);
    virtual void addChild(CCNode* child, int zOrder);
    virtual void addChild(CCNode* child, int zOrder, int tag);
    virtual void removeChild(CCNode* child, bool cleanup);
    using CCNode::removeChild;
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    using CCNode::removeAllChildren;
    virtual void reorderChild(CCNode* child, int zOrder);
    virtual void sortAllChildren();
    virtual void draw(void);
    virtual void visit(void);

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

    CCTextureAtlas* m_pobTextureAtlas;
    ccBlendFunc m_blendFunc;
    CCArray* m_pobDescendants;
};

}  // namespace basalt
