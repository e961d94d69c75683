#pragma once
// A named picture inside a texture: its rectangle (possibly stored turned by
// 90 degrees), the offset of the trimmed picture from the centre of the
// untrimmed one, and the untrimmed size, each in pixels and in points.

#include <string>

#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"

namespace basalt {

class CCTexture2D;

class CCSpriteFrame : public CCObject
{
public:
    CCSpriteFrame();
    ~CCSpriteFrame() override;

    // `rect` in points.
    static CCSpriteFrame* createWithTexture(CCTexture2D* texture, const CCRect& rect);
    // Everything in pixels.
    static CCSpriteFrame* createWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize);
    static CCSpriteFrame* create(const char* filename, const CCRect& rect);
    static CCSpriteFrame* create(const char* filename, const CCRect& rect, bool rotated, const CCPoint& offset,
                                 const CCSize& originalSize);

    bool initWithTexture(CCTexture2D* texture, const CCRect& rect);
    bool initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated, const CCPoint& offset,
                         const CCSize& originalSize);
    bool initWithTextureFilename(const char* filename, const CCRect& rect);
    bool initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated, const CCPoint& offset,
                                 const CCSize& originalSize);

    const CCRect& getRectInPixels() const { return m_obRectInPixels; }
    void setRectInPixels(const CCRect& rectInPixels);
    bool isRotated() const { return m_bRotated; }
    void setRotated(bool rotated) { m_bRotated = rotated; }
    const CCRect& getRect() const { return m_obRect; }
    void setRect(const CCRect& rect);
    const CCPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    void setOffsetInPixels(const CCPoint& offsetInPixels);
    const CCSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    void setOriginalSizeInPixels(const CCSize& sizeInPixels) { m_obOriginalSizeInPixels = sizeInPixels; }
    const CCSize& getOriginalSize() const { return m_obOriginalSize; }
    void setOriginalSize(const CCSize& sizeInPoints) { m_obOriginalSize = sizeInPoints; }
    const CCPoint& getOffset() const { return m_obOffset; }
    void setOffset(const CCPoint& offsets);
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

    // The texture; a frame made from a file name asks the texture cache
    // for it on every call (without keeping it).
    CCTexture2D* getTexture();
    void setTexture(CCTexture2D* texture);

    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    CCPoint m_obOffset;
    CCSize m_obOriginalSize;
    CCRect m_obRectInPixels;
    bool m_bRotated;
    CCRect m_obRect;
    CCPoint m_obOffsetInPixels;
    CCSize m_obOriginalSizeInPixels;
    CCTexture2D* m_pobTexture;
    std::string m_strTextureFilename;
};

}  // namespace basalt
