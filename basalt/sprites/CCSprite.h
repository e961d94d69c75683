#pragma once
// The textured quad of the scene graph: one rectangle of one texture, drawn
// by itself or as one quad of a sprite batch node. It knows rotated and
// trimmed sheet frames, flips, vertex colours (optionally premultiplied by
// opacity) and picks its blend function from the texture.

#include <cstddef>
#include <new>
#include <string>

#include "basalt/base/ccTypes.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/nodes/CCTextureProtocol.h"

namespace basalt {

class CCSpriteBatchNode;
class CCSpriteFrame;
class CCAnimation;
class CCTexture2D;
class CCTextureAtlas;

// The atlas index of a sprite that owns no quad in any atlas.
#define CCSpriteIndexNotInitialized 0xffffffff

class CCSprite : public CCNodeRGBA, public CCTextureProtocol
{
public:
    static CCSprite* create();
    static CCSprite* create(const char* pszFileName);
    static CCSprite* create(const char* pszFileName, const CCRect& rect);
    static CCSprite* createWithTexture(CCTexture2D* pTexture);
    static CCSprite* createWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    static CCSprite* createWithSpriteFrameName(const char* pszSpriteFrameName);

    CCSprite(void);
    ~CCSprite(void) override;

    // Plain sprites live side by side in a pool (see CCSpritePool.h): big
    // scenes are bound by fetching them from memory. Subclasses of another
    // size are allocated as usual.
    static void* operator new(size_t size);
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;

    bool init(void) override;
    virtual bool initWithTexture(CCTexture2D* pTexture);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    virtual bool initWithSpriteFrameName(const char* pszSpriteFrameName);
    virtual bool initWithFile(const char* pszFilename);
    virtual bool initWithFile(const char* pszFilename, const CCRect& rect);

    // CCTextureProtocol / CCBlendProtocol
    void setTexture(CCTexture2D* texture) override;
    CCTexture2D* getTexture(void) override;
    void setBlendFunc(ccBlendFunc blendFunc) override;
    ccBlendFunc getBlendFunc(void) override;

    virtual CCSpriteBatchNode* getBatchNode(void);
    virtual void setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode);

    virtual void setTextureRect(const CCRect& rect);
    virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
    virtual void setVertexRect(const CCRect& rect);

    virtual void setDisplayFrame(CCSpriteFrame* pNewFrame);
    virtual bool isFrameDisplayed(CCSpriteFrame* pFrame);
    virtual CCSpriteFrame* displayFrame(void);
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    virtual bool isDirty(void);
    virtual void setDirty(bool bDirty);

    virtual void setTextureCoords(CCRect rect);
    virtual void updateBlendFunc(void);
    virtual void setReorderChildDirtyRecursively(void);
    virtual void setDirtyRecursively(bool bValue);

    // CCNode
    void setVertexZ(float fVertexZ) override;
    void setScaleX(float fScaleX) override;
    void setScaleY(float fScaleY) override;
    void setScale(float fScale) override;
    void setScale(float fScaleX, float fScaleY) override;
    void setPosition(const CCPoint& pos) override;
    using CCNode::setPosition;
    void setSkewX(float sx) override;
    void setSkewY(float sy) override;
    void setAnchorPoint(const CCPoint& anchor) override;
    void setVisible(bool bVisible) override;
    void setRotation(float fRotation) override;
    void setRotationX(float fRotationX) override;
    void setRotationY(float fRotationY) override;
    void ignoreAnchorPointForPosition(bool value) override;
    void addChild(CCNode* pChild) override;
    void addChild(CCNode* pChild, int zOrder) override;
    void addChild(CCNode* pChild, int zOrder, int tag) override;
    void removeChild(CCNode* pChild, bool bCleanup) override;
    using CCNode::removeChild;
    void removeAllChildrenWithCleanup(bool bCleanup) override;
    using CCNode::removeAllChildren;
    void reorderChild(CCNode* pChild, int zOrder) override;
    void sortAllChildren() override;
    void draw(void) override;
    void updateTransform(void) override;

    // CCNodeRGBA
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void setColor(const ccColor3B& color3) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB(void) override;

    // Accessors the batch node and tests use.
    CCTextureAtlas* getTextureAtlas(void) { return m_pobTextureAtlas; }
    void setTextureAtlas(CCTextureAtlas* pobTextureAtlas) { m_pobTextureAtlas = pobTextureAtlas; }
    unsigned int getAtlasIndex(void) { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int uAtlasIndex) { m_uAtlasIndex = uAtlasIndex; }
    const CCRect& getTextureRect(void) { return m_obRect; }
    bool isTextureRectRotated(void) { return m_bRectRotated; }
    const CCPoint& getOffsetPosition(void) { return m_obOffsetPosition; }
    const CCPoint& getUnflippedOffsetPositionFromCenter(void) { return m_obUnflippedOffsetPositionFromCenter; }
    ccV3F_C4B_T2F_Quad getQuad(void) { return m_sQuad; }
    bool isShouldBeHidden(void) const { return m_bShouldBeHidden; }
    bool isRecursiveDirty(void) const { return m_bRecursiveDirty; }
    bool hasChildrenFlag(void) const { return m_bHasChildren; }
    const CCAffineTransform& getTransformToBatch(void) const { return m_transformToBatch; }

    void setFlipX(bool bFlipX);
    bool isFlipX(void) { return m_bFlipX; }
    void setFlipY(bool bFlipY);
    bool isFlipY(void) { return m_bFlipY; }

protected:
    void updateColor(void);
    // Applies the batched dirty rule after a transform input changed.
    void SET_DIRTY_RECURSIVELY(void);
    // Quad positions for drawing by itself (relative to the node).
    void setSelfRenderedQuadPositions(void);

    // From the atlas link to the quad: what every batched update reads and
    // writes, kept in one span of the object (big scenes are bound by the
    // memory traffic of these updates).
    CCTextureAtlas* m_pobTextureAtlas;
    unsigned int m_uAtlasIndex;
    CCSpriteBatchNode* m_pobBatchNode;
    bool m_bDirty;
    bool m_bRecursiveDirty;
    bool m_bHasChildren;
    bool m_bShouldBeHidden;
    CCAffineTransform m_transformToBatch;
    CCRect m_obRect;
    CCPoint m_obOffsetPosition;
    ccV3F_C4B_T2F_Quad m_sQuad;
    ccBlendFunc m_sBlendFunc;
    CCTexture2D* m_pobTexture;
    bool m_bRectRotated;
    CCPoint m_obUnflippedOffsetPositionFromCenter;
    bool m_bOpacityModifyRGB;
    bool m_bFlipX;
    bool m_bFlipY;
};

}  // namespace basalt
