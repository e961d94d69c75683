#pragma once
// A text in a bitmap font: a sprite batch node on the font's texture with
// one glyph sprite per displayed character, so the whole label draws with
// one call. Lines follow the font's line height, offsets, advances and
// kerning; they can wrap at a width (at spaces, or anywhere) and align
// left, centre or right.

#include <string>
#include <vector>

#include "basalt/base/ccTypes.h"
#include "basalt/labels/CCBMFontConfiguration.h"
#include "basalt/labels/CCLabelProtocol.h"
#include "basalt/nodes/CCProtocols.h"
#include "basalt/sprites/CCSpriteBatchNode.h"

namespace basalt {

class CCSprite;

enum {
    // No wrapping: lines are as long as their text.
    kCCLabelAutomaticWidth = -1,
};

class CCLabelBMFont : public CCSpriteBatchNode, public CCLabelProtocol, public CCRGBAProtocol
{
public:
    CCLabelBMFont();
    ~CCLabelBMFont() override;

    // Empties the cache of parsed font files.
    static void purgeCachedData();

    static CCLabelBMFont* create();
    // Null when the font file or its texture page cannot be used.
    static CCLabelBMFont* create(const char* str, const char* fntFile);
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                 CCPoint imageOffset);

    bool init() override;
    bool initWithString(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                        CCPoint imageOffset);

    // Lays out the glyph sprites of the displayed text.
    void createFontChars();

    // CCLabelProtocol. The text it already has changes nothing.
    void setString(const char* newString) override;
    virtual void setString(const char* newString, bool needUpdateLabel);
    const char* getString(void) override;
    virtual void setCString(const char* label);
    // Wraps and aligns the text as set.
    virtual void updateLabel();
    virtual void setAlignment(CCTextAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);

    // CCRGBAProtocol
    bool isOpacityModifyRGB() override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    GLubyte getOpacity() override;
    GLubyte getDisplayedOpacity() override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    // False whatever was set: the label hands its values to the glyphs itself.
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;
    const ccColor3B& getColor(void) override;
    const ccColor3B& getDisplayedColor() override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    virtual void setString(unsigned short* newString, bool needUpdateLabel);

    // CCNode: a new scale or anchor lays the label out again.
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    using CCSpriteBatchNode::setScale;
    void setAnchorPoint(const CCPoint& var) override;

    const char* getFntFile() { return m_sFntFile.c_str(); }
    CCBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }
    CCTextAlignment getAlignment() const { return m_pAlignment; }
    float getWidth() const { return m_fWidth; }
    bool isLineBreakWithoutSpace() const { return m_bLineBreakWithoutSpaces; }

protected:
    int kerningAmountForFirst(unsigned short first, unsigned short second);
    // The glyph sprite shown for the character at index tag, or null.
    CCSprite* shownGlyph(int tag);
    // Each character index's glyph sprite (null for none), found once.
    std::vector<CCSprite*> glyphsByIndex(int length);
    // The glyph of glyphsByIndex at index when it is shown, or null.
    static CCSprite* shownGlyph(const std::vector<CCSprite*>& glyphs, int index);
    void wrapLines();
    void alignLines();

    unsigned short* m_sString;
    std::string m_sFntFile;
    unsigned short* m_sInitialString;
    std::string m_sInitialStringUTF8;
    CCTextAlignment m_pAlignment;
    float m_fWidth;
    CCBMFontConfiguration* m_pConfiguration;
    bool m_bLineBreakWithoutSpaces;
    CCPoint m_tImageOffset;

    GLubyte m_cDisplayedOpacity;
    GLubyte m_cRealOpacity;
    ccColor3B m_tDisplayedColor;
    ccColor3B m_tRealColor;
    bool m_bCascadeColorEnabled;
    bool m_bCascadeOpacityEnabled;
    bool m_bIsOpacityModifyRGB;
};

}  // namespace basalt
