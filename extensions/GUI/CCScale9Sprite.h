#pragma once
// An image rectangle stretched to any size without distorting its border:
// four cap insets cut it into nine pieces; the corners keep their size, the
// edges stretch along their length and the centre both ways. The pieces are
// sprites of one batch node, so the whole node draws with one call.

#include "basalt/nodes/CCNode.h"

namespace basalt {

class CCSprite;
class CCSpriteBatchNode;
class CCSpriteFrame;

namespace extension {

class CCScale9Sprite : public CCNodeRGBA
{
public:
    CCScale9Sprite();
    ~CCScale9Sprite() override;

    static CCScale9Sprite* create();
    static CCScale9Sprite* create(const char* file);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* frame, CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrameName(const char* name, CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrameName(const char* name);

    bool init() override;
    virtual bool initWithBatchNode(CCSpriteBatchNode* batch, CCRect rect, bool rotated, CCRect capInsets);
    virtual bool initWithBatchNode(CCSpriteBatchNode* batch, CCRect rect, CCRect capInsets);
    virtual bool initWithFile(const char* file, CCRect rect, CCRect capInsets);
    virtual bool initWithFile(const char* file, CCRect rect);
    virtual bool initWithFile(CCRect capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrame(CCSpriteFrame* frame, CCRect capInsets);
    virtual bool initWithSpriteFrame(CCSpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const char* name, CCRect capInsets);
    virtual bool initWithSpriteFrameName(const char* name);
    // Rebuilds the nine pieces from the batch node's texture.
    virtual bool updateWithBatchNode(CCSpriteBatchNode* batch, CCRect rect, bool rotated, CCRect capInsets);
    virtual void setSpriteFrame(CCSpriteFrame* frame);

    virtual CCSize getOriginalSize() { return m_originalSize; }
    virtual CCSize getPreferredSize() { return m_preferredSize; }
    virtual void setPreferredSize(CCSize size);
    virtual CCRect getCapInsets() { return m_capInsets; }
    virtual void setCapInsets(CCRect capInsets);
    virtual float getInsetLeft() { return m_insetLeft; }
    virtual void setInsetLeft(float v);
    virtual float getInsetTop() { return m_insetTop; }
    virtual void setInsetTop(float v);
    virtual float getInsetRight() { return m_insetRight; }
    virtual void setInsetRight(float v);
    virtual float getInsetBottom() { return m_insetBottom; }
    virtual void setInsetBottom(float v);

    void setContentSize(const CCSize& size) override;
    void visit() override;

    GLubyte getOpacity() override { return _opacity; }
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    const ccColor3B& getColor() override { return _color; }
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return _opacityModifyRGB; }

    // The batch node holding the pieces (null while empty).
    CCSpriteBatchNode* getBatchNode() { return _scale9Image; }
    // Piece by its tag: 0 centre, 1 top, 2 left, 3 right, 4 bottom,
    // 5 top right, 6 top left, 7 bottom right, 8 bottom left.
    CCSprite* getPiece(int tag);
    bool isSpriteFrameRotated() const { return m_bSpriteFrameRotated; }
    const CCRect& getSpriteRect() const { return m_spriteRect; }

protected:
    void updatePositions();
    void updateCapInset();

    CCSize m_originalSize;
    CCSize m_preferredSize;
    CCRect m_capInsets;
    float m_insetLeft;
    float m_insetTop;
    float m_insetRight;
    float m_insetBottom;
    bool m_bSpritesGenerated;
    CCRect m_spriteRect;
    bool m_bSpriteFrameRotated;
    CCRect m_capInsetsInternal;
    bool m_positionsAreDirty;
    CCSpriteBatchNode* _scale9Image;
    CCSprite* _topLeft;
    CCSprite* _top;
    CCSprite* _topRight;
    CCSprite* _left;
    CCSprite* _centre;
    CCSprite* _right;
    CCSprite* _bottomLeft;
    CCSprite* _bottom;
    CCSprite* _bottomRight;
    bool _opacityModifyRGB;
    GLubyte _opacity;
    ccColor3B _color;

private:
    void releasePieces();
    // Calls f on every child of the batch node that carries colour.
    template <class F> void eachColouredPiece(F f);
};

}  // namespace extension
}  // namespace basalt
