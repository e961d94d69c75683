/*
 * Shows text through one CCLabelTTF child that holds the string, alignments and dimensions.
 * Setters that can change the text's extent write to the renderer and then call
 * labelScaleChangedWithSize, which either lets the widget take the text's size or scales the text
 * to the widget's. The scales found there are remembered as the normal ones, and the press
 * handlers start from them. The renderer must exist before the setters run, since they use it
 * without a check.
 */
#include "extensions/GUI/Label.h"

#include "basalt/labels/CCLabelTTF.h"
#include "extensions/GUI/NumberedChoice.h"

namespace basalt {
namespace ui {

Label::Label()
    : m_bTouchScaleChangeEnabled(false)
    , m_fNormalScaleValueX(1.0f)
    , m_fNormalScaleValueY(1.0f)
    , m_strFontName("Thonburi")
    , m_nFontSize(10)
    , m_fOnSelectedScaleOffset(0.5f)
    , m_pLabelRenderer(nullptr)
{
}

Label::~Label() = default;

Label* Label::create()
{
    return createInitialised<Label>();
}

CCObject* Label::createInstance()
{
    return create();
}

bool Label::init()
{
    return Widget::init();
}

void Label::initRenderer()
{
    m_pLabelRenderer = CCLabelTTF::create();
    // Added through CCNode so that the renderer is an internal node and not one of the widget's
    // own children. The child list keeps it alive; the member is a plain pointer.
    CCNode::addChild(m_pLabelRenderer, kRendererZOrder, kRendererTag);
}

void Label::setText(const std::string& text)
{
    m_pLabelRenderer->setString(text.c_str());
    labelScaleChangedWithSize();
}

const char* Label::getStringValue()
{
    // The characters belong to the renderer, so copy them if they must outlive the next change of
    // text.
    return m_pLabelRenderer->getString();
}

void Label::setFontSize(int size)
{
    m_nFontSize = size;
    m_pLabelRenderer->setFontSize(static_cast<float>(size));
    labelScaleChangedWithSize();
}

void Label::setFontName(const std::string& name)
{
    m_strFontName = name;
    m_pLabelRenderer->setFontName(name.c_str());
    labelScaleChangedWithSize();
}

void Label::setTextAreaSize(const CCSize& size)
{
    m_pLabelRenderer->setDimensions(size);
    labelScaleChangedWithSize();
}

CCSize Label::getTextAreaSize()
{
    return m_pLabelRenderer->getDimensions();
}

void Label::setTextHorizontalAlignment(int alignment)
{
    // This only reports a number outside the range; the value is still cast and handed on below.
    noticeNumberedChoice("Label::setTextHorizontalAlignment", alignment, kCCTextAlignmentLeft, kCCTextAlignmentRight);
    m_pLabelRenderer->setHorizontalAlignment(static_cast<CCTextAlignment>(alignment));
    labelScaleChangedWithSize();
}

CCTextAlignment Label::getTextHorizontalAlignment()
{
    return m_pLabelRenderer->getHorizontalAlignment();
}

void Label::setTextVerticalAlignment(int alignment)
{
    noticeNumberedChoice("Label::setTextVerticalAlignment", alignment, kCCVerticalTextAlignmentTop,
                         kCCVerticalTextAlignmentBottom);
    m_pLabelRenderer->setVerticalAlignment(static_cast<CCVerticalTextAlignment>(alignment));
    labelScaleChangedWithSize();
}

CCVerticalTextAlignment Label::getTextVerticalAlignment()
{
    return m_pLabelRenderer->getVerticalAlignment();
}

void Label::onPressStateChangedToNormal()
{
    // Without touch scaling the renderer keeps whatever scale the last fit gave it.
    if (!m_bTouchScaleChangeEnabled) {
        return;
    }
    m_pLabelRenderer->setScaleX(m_fNormalScaleValueX);
    m_pLabelRenderer->setScaleY(m_fNormalScaleValueY);
}

void Label::onPressStateChangedToPressed()
{
    if (!m_bTouchScaleChangeEnabled) {
        return;
    }
    // The offset is added to the fitted scale, not multiplied: a normal scale of 1.0 becomes 1.5
    // while pressed and 2.0 becomes 2.5, with the initial offset of 0.5.
    m_pLabelRenderer->setScaleX(m_fNormalScaleValueX + m_fOnSelectedScaleOffset);
    m_pLabelRenderer->setScaleY(m_fNormalScaleValueY + m_fOnSelectedScaleOffset);
}

void Label::onPressStateChangedToDisabled() {}

void Label::updateFlippedX()
{
    m_pLabelRenderer->setFlipX(m_bFlippedX);
}

void Label::updateFlippedY()
{
    m_pLabelRenderer->setFlipY(m_bFlippedY);
}

void Label::setAnchorPoint(const CCPoint& anchor)
{
    CCNode::setAnchorPoint(anchor);
    // The renderer takes the same anchor as the widget, so that the text stays over the widget's
    // rectangle.
    m_pLabelRenderer->setAnchorPoint(anchor);
}

void Label::onSizeChanged()
{
    Widget::onSizeChanged();
    labelScaleChangedWithSize();
}

const CCSize& Label::getContentSize() const
{
    return m_pLabelRenderer->getContentSize();
}

CCNode* Label::getVirtualRenderer()
{
    return m_pLabelRenderer;
}

const char* Label::getDescription() const
{
    return "Label";
}

// Run this after changes that affect the text's extent. With m_bIgnoreSize set, the text decides
// the widget's size; otherwise m_size stays fixed and the text is scaled to it.
void Label::labelScaleChangedWithSize()
{
    if (m_bIgnoreSize) {
        // Zero dimensions lift the wrapping box, so the content size read below is the text's
        // natural one.
        m_pLabelRenderer->setDimensions(CCSizeZero);
        m_pLabelRenderer->setScale(1.0f);
        m_size = m_pLabelRenderer->getContentSize();
        m_fNormalScaleValueX = m_fNormalScaleValueY = 1.0f;
        return;
    }
    // The dimensions must be set before the content size is read, because they change how the text
    // is laid out and so what fitScale measures.
    m_pLabelRenderer->setDimensions(m_size);
    float sx, sy;
    if (!fitScale(m_pLabelRenderer->getContentSize(), &sx, &sy)) {
        m_pLabelRenderer->setScale(1.0f);
        return;
    }
    m_pLabelRenderer->setScaleX(sx);
    m_pLabelRenderer->setScaleY(sy);
    // Remembered so that releasing a press returns to the fitted scale and not to 1.
    m_fNormalScaleValueX = sx;
    m_fNormalScaleValueY = sy;
}

void Label::updateTextureColor()
{
    updateColorToRenderer(m_pLabelRenderer);
}

void Label::updateTextureOpacity()
{
    updateOpacityToRenderer(m_pLabelRenderer);
}

void Label::updateTextureRGBA()
{
    updateRGBAToRenderer(m_pLabelRenderer);
}

Widget* Label::createCloneInstance()
{
    return Label::create();
}

void Label::copySpecialProperties(Widget* widget)
{
    // A model of another widget type has no label settings to copy and is ignored.
    Label* model = dynamic_cast<Label*>(widget);
    if (!model) {
        return;
    }
    setFontName(model->m_strFontName);
    // The size is read from the model's renderer, as a float cut to a whole number.
    setFontSize(static_cast<int>(model->m_pLabelRenderer->getFontSize()));
    setText(model->getStringValue());
    setTouchScaleChangeEnabled(model->m_bTouchScaleChangeEnabled);
    setTextHorizontalAlignment(model->m_pLabelRenderer->getHorizontalAlignment());
    setTextVerticalAlignment(model->m_pLabelRenderer->getVerticalAlignment());
    setTextAreaSize(model->m_pLabelRenderer->getDimensions());
}

}  // namespace ui
}  // namespace basalt
