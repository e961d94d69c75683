#pragma once
// A text in a system font: a sprite whose texture is rendered from the text
// whenever the text or a font setting changes.

#include <string>

#include "basalt/base/ccTypes.h"
#include "basalt/labels/CCLabelProtocol.h"
#include "basalt/sprites/CCSprite.h"

namespace basalt {

class CCLabelTTF : public CCSprite, public CCLabelProtocol
{
public:
    CCLabelTTF();
    ~CCLabelTTF() override;

    // An empty label in "Helvetica" 12, left and top aligned.
    static CCLabelTTF* create();
    // Centred horizontally, top aligned, as large as the text.
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    // Left and top aligned, as large as the text.
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);
    bool init() override;

    // CCLabelProtocol: the same text again renders nothing.
    void setString(const char* label) override;
    const char* getString(void) override;

    CCTextAlignment getHorizontalAlignment();
    void setHorizontalAlignment(CCTextAlignment alignment);
    CCVerticalTextAlignment getVerticalAlignment();
    void setVerticalAlignment(CCVerticalTextAlignment verticalAlignment);
    CCSize getDimensions();
    void setDimensions(const CCSize& dim);
    // The content size the label would take showing the text within the
    // dimensions (as setDimensions takes them), found without drawing
    // anything: a layout can be chosen before the label draws it once.
    CCSize measureString(const char* text, const CCSize& dimensions);
    float getFontSize();
    void setFontSize(float fontSize);
    const char* getFontName();
    void setFontName(const char* fontName);

    // What text rendering is handed; sizes in pixels when adjusting for the
    // content scale factor.
    ccFontDefinition _prepareTextDefinition(bool adjustForResolution = false);

protected:
    // Renders the text into a new texture and takes its size.
    bool updateTexture();

    CCSize m_tDimensions;
    CCTextAlignment m_hAlignment;
    CCVerticalTextAlignment m_vAlignment;
    std::string* m_pFontName;
    float m_fFontSize;
    std::string m_string;

    bool m_shadowEnabled;
    CCSize m_shadowOffset;
    float m_shadowOpacity;
    float m_shadowBlur;

    bool m_strokeEnabled;
    ccColor3B m_strokeColor;
    float m_strokeSize;

    ccColor3B m_textFillColor;
};

}  // namespace basalt
