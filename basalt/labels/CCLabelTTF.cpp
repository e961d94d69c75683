/*
 * Draws a text in a system font into a texture and shows that texture as a sprite. The setters
 * store their value and, if it changed, call updateTexture, which describes the text in pixels
 * through _prepareTextDefinition, renders a new texture and fits the sprite to it. Font, size, box
 * and alignment cause no rendering while the text is empty; they take effect with the next text.
 * measureString uses the same description without touching the sprite.
 */
#include "basalt/labels/CCLabelTTF.h"

#include <new>

#include "basalt/stage/CCStage.h"
#include "basalt/base/CCCommon.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/textures/CCTexture2D.h"

namespace basalt {

// The text starts empty and the font name null, so getFontName gives an empty name until
// initWithString has run.
CCLabelTTF::CCLabelTTF()
    : m_tDimensions(CCSizeZero)
    , m_hAlignment(kCCTextAlignmentCenter)
    , m_vAlignment(kCCVerticalTextAlignmentTop)
    , m_pFontName(nullptr)
    , m_fFontSize(0.0f)
    , m_string("")
    , m_shadowEnabled(false)
    , m_shadowOffset(CCSizeZero)
    , m_shadowOpacity(0.0f)
    , m_shadowBlur(0.0f)
    , m_strokeEnabled(false)
    , m_strokeColor(ccc3(0, 0, 0))
    , m_strokeSize(0.0f)
    , m_textFillColor(ccc3(255, 255, 255))
{
}

CCLabelTTF::~CCLabelTTF()
{
    CC_SAFE_DELETE(m_pFontName);
}

CCLabelTTF* CCLabelTTF::create()
{
    CCLabelTTF* label = new (std::nothrow) CCLabelTTF();
    if (label && label->init()) {
        label->autorelease();
        return label;
    }
    CC_SAFE_DELETE(label);
    return nullptr;
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize)
{
    return create(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
}

// The returned label is autoreleased, so the caller must retain it or add it to a parent to keep
// it. A failed initialisation deletes it and gives null.
CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment)
{
    CCLabelTTF* label = new (std::nothrow) CCLabelTTF();
    if (label && label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    CC_SAFE_DELETE(label);
    return nullptr;
}

// As the text is empty, nothing is rendered yet; these font values wait for the first setString.
bool CCLabelTTF::init()
{
    return initWithString("", "Helvetica", 12, CCSizeZero, kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize)
{
    return initWithString(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment)
{
    if (!CCSprite::init()) return false;

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));

    // The box, alignment, font name and size must be in place before setString, because it renders
    // at once from these members.
    m_tDimensions = CCSizeMake(dimensions.width, dimensions.height);
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // Frees the name left by an earlier initialisation. A null fontName is stored as an empty
    // name.
    CC_SAFE_DELETE(m_pFontName);
    m_pFontName = new std::string(fontName ? fontName : "");
    m_fFontSize = fontSize;

    setString(string);
    return true;
}

void CCLabelTTF::setString(const char* string)
{
    if (!string) string = "";
    // The same text again keeps the texture it already has.
    if (m_string.compare(string) == 0) return;
    // Stored first because updateTexture reads m_string. Clearing a shown text also passes through
    // here, so the old picture is replaced.
    m_string = string;
    updateTexture();
}

const char* CCLabelTTF::getString(void)
{
    return m_string.c_str();
}

CCTextAlignment CCLabelTTF::getHorizontalAlignment()
{
    return m_hAlignment;
}

// An unchanged value returns early, which saves rendering the text again.
void CCLabelTTF::setHorizontalAlignment(CCTextAlignment alignment)
{
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    if (!m_string.empty()) updateTexture();
}

CCVerticalTextAlignment CCLabelTTF::getVerticalAlignment()
{
    return m_vAlignment;
}

void CCLabelTTF::setVerticalAlignment(CCVerticalTextAlignment verticalAlignment)
{
    if (verticalAlignment == m_vAlignment) return;
    m_vAlignment = verticalAlignment;
    if (!m_string.empty()) updateTexture();
}

CCSize CCLabelTTF::getDimensions()
{
    return m_tDimensions;
}

void CCLabelTTF::setDimensions(const CCSize& dim)
{
    if (dim.width == m_tDimensions.width && dim.height == m_tDimensions.height) return;
    m_tDimensions = dim;
    if (!m_string.empty()) updateTexture();
}

// Measures text with this label's font, alignment, stroke and shadow, but in the box passed in
// instead of its own. The box is given in points: at a content scale of 2, 100 x 50 becomes 200 x
// 100 pixels.
CCSize CCLabelTTF::measureString(const char* text, const CCSize& dimensions)
{
    ccFontDefinition definition = _prepareTextDefinition(true);
    const float scale = CCStage::current()->getContentScaleFactor();
    definition.m_dimensions = CCSizeMake(dimensions.width * scale, dimensions.height * scale);
    return CCTexture2D::sizeOfString(text, definition);
}

float CCLabelTTF::getFontSize()
{
    return m_fFontSize;
}

void CCLabelTTF::setFontSize(float fontSize)
{
    if (fontSize == m_fFontSize) return;
    m_fFontSize = fontSize;
    if (!m_string.empty()) updateTexture();
}

const char* CCLabelTTF::getFontName()
{
    return m_pFontName ? m_pFontName->c_str() : "";
}

void CCLabelTTF::setFontName(const char* fontName)
{
    if (!fontName) fontName = "";
    // This also covers a caller passing the pointer from getFontName: the names match, and the
    // method returns before that string is deleted.
    if (m_pFontName && m_pFontName->compare(fontName) == 0) return;
    delete m_pFontName;
    m_pFontName = new std::string(fontName);
    if (!m_string.empty()) updateTexture();
}

// Returns false only when the texture object cannot be allocated, and the sprite then keeps its
// old texture.
bool CCLabelTTF::updateTexture()
{
    CCTexture2D* tex = new (std::nothrow) CCTexture2D();
    if (!tex) {
        CCLog("label text refused: no memory for its texture");
        return false;
    }

    ccFontDefinition definition = _prepareTextDefinition(true);
    // A text that cannot be rendered leaves the empty texture: nothing is
    // drawn and the label measures 0 x 0.
    tex->initWithString(m_string.c_str(), &definition);

    setTexture(tex);
    // The sprite holds its own reference after setTexture, so the one from new is dropped.
    tex->release();

    // The sprite shows the whole new texture. Without this it would keep the rectangle of the
    // previous text, cutting the new one off or stretching past it.
    CCRect rect = CCRectZero;
    rect.size = m_pobTexture->getContentSize();
    setTextureRect(rect);
    return true;
}

// Lengths are multiplied by the content scale when adjustForResolution is true, so the text is
// rendered at the screen's pixel size; otherwise they stay in points.
ccFontDefinition CCLabelTTF::_prepareTextDefinition(bool adjustForResolution)
{
    float scale = adjustForResolution ? CCStage::current()->getContentScaleFactor() : 1.0f;
    ccFontDefinition def;

    // The size is cut to a whole number after scaling: 12.5 gives 25 at a scale of 2, but 12 at a
    // scale of 1.
    def.m_fontSize = (int)(m_fFontSize * scale);
    def.m_fontName = getFontName();
    def.m_alignment = m_hAlignment;
    def.m_vertAlignment = m_vAlignment;
    def.m_dimensions = CCSizeMake(m_tDimensions.width * scale, m_tDimensions.height * scale);

    if (m_strokeEnabled) {
        def.m_stroke.m_strokeEnabled = true;
        def.m_stroke.m_strokeColor = m_strokeColor;
        // The stroke width is a length and scales with the text, so the outline keeps its
        // proportion to the letters.
        def.m_stroke.m_strokeSize = m_strokeSize * scale;
    } else {
        def.m_stroke.m_strokeEnabled = false;
    }

    if (m_shadowEnabled) {
        def.m_shadow.m_shadowEnabled = true;
        def.m_shadow.m_shadowBlur = m_shadowBlur;
        def.m_shadow.m_shadowOpacity = m_shadowOpacity;
        // The shadow's offset is scaled like the font size, so its distance from the text looks
        // the same at each content scale.
        def.m_shadow.m_shadowOffset = CCSizeMake(m_shadowOffset.width * scale, m_shadowOffset.height * scale);
    } else {
        def.m_shadow.m_shadowEnabled = false;
    }

    def.m_fontFillColor = m_textFillColor;
    return def;
}

}  // namespace basalt
