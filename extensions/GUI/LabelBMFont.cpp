/*
 * Shows text in a bitmap font through a CCLabelBMFont child. setFntFile swaps in a fresh renderer
 * and loads the font into it, while setText always stores the string but passes it on only once a
 * font has loaded. Text and font can therefore be set in either order. After a change of font,
 * text or size the renderer is fitted to the widget again.
 */
#include "extensions/GUI/LabelBMFont.h"

#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/base/CCCommon.h"
#include "basalt/textures/CCPictureBudget.h"

namespace basalt {
namespace ui {

LabelBMFont::LabelBMFont()
    : m_pLabelBMFontRenderer(nullptr)
    , m_bFntFileHasInit(false)
{
}

LabelBMFont::~LabelBMFont() = default;

LabelBMFont* LabelBMFont::create()
{
    return createInitialised<LabelBMFont>();
}

CCObject* LabelBMFont::createInstance()
{
    return create();
}

void LabelBMFont::initRenderer()
{
    m_pLabelBMFontRenderer = CCLabelBMFont::create();
    CCNode::addChild(m_pLabelBMFontRenderer, kRendererZOrder, kRendererTag);
}

void LabelBMFont::setFntFile(const char* fileName)
{
    // A null or empty name leaves the current font alone, which also covers cloning a model that
    // never had one.
    if (!fileName || !*fileName) {
        return;
    }
    m_strFntFileName = fileName;
    if (m_pLabelBMFontRenderer) {
        // The old renderer goes before initRenderer overwrites the pointer; otherwise it would
        // stay in the tree and be drawn beneath the new one.
        CCNode::removeChild(m_pLabelBMFontRenderer, true);
    }
    initRenderer();
    // The font is loaded with empty text; the stored string follows through setText at the end.
    if (!m_pLabelBMFontRenderer->initWithString("", fileName, -1.0f, kCCTextAlignmentLeft, CCPointZero)) {
        // The fresh renderer stays empty; the widget keeps its text for a
        // font that loads.
        if (!CCPictureBudget::skipped("bitmap-font label widgets left empty: their font did not load", fileName))
            CCLog("bitmap-font label font %s: cannot be loaded", fileName);
        updateAnchorPoint();
        fitRendererToSize(m_pLabelBMFontRenderer);
        return;
    }
    // The new renderer starts with default anchor and scale, so both are set from the widget
    // again.
    updateAnchorPoint();
    fitRendererToSize(m_pLabelBMFontRenderer);
    // Must be set before the call below, because setText only stores the string while this flag is
    // false.
    m_bFntFileHasInit = true;
    setText(m_strStringValue.c_str());
}

void LabelBMFont::setText(const char* text)
{
    if (!text) {
        return;
    }
    // Stored even without a font, so that setFntFile can show it later.
    m_strStringValue = text;
    if (m_bFntFileHasInit) {
        m_pLabelBMFontRenderer->setString(text);
        fitRendererToSize(m_pLabelBMFontRenderer);
    }
}

void LabelBMFont::setAnchorPoint(const CCPoint& anchor)
{
    CCNode::setAnchorPoint(anchor);
    m_pLabelBMFontRenderer->setAnchorPoint(anchor);
}

void LabelBMFont::onSizeChanged()
{
    Widget::onSizeChanged();
    fitRendererToSize(m_pLabelBMFontRenderer);
}

const CCSize& LabelBMFont::getContentSize() const
{
    return m_pLabelBMFontRenderer->getContentSize();
}

CCNode* LabelBMFont::getVirtualRenderer()
{
    return m_pLabelBMFontRenderer;
}

const char* LabelBMFont::getDescription() const
{
    return "LabelBMFont";
}

void LabelBMFont::updateTextureColor()
{
    updateColorToRenderer(m_pLabelBMFontRenderer);
}

void LabelBMFont::updateTextureOpacity()
{
    updateOpacityToRenderer(m_pLabelBMFontRenderer);
}

void LabelBMFont::updateTextureRGBA()
{
    updateRGBAToRenderer(m_pLabelBMFontRenderer);
}

Widget* LabelBMFont::createCloneInstance()
{
    return LabelBMFont::create();
}

void LabelBMFont::copySpecialProperties(Widget* widget)
{
    if (LabelBMFont* model = dynamic_cast<LabelBMFont*>(widget)) {
        // An unset font name is empty and makes this call return at once; the text below is then
        // merely stored in the clone.
        setFntFile(model->m_strFntFileName.c_str());
        setText(model->m_strStringValue.c_str());
    }
}

}  // namespace ui
}  // namespace basalt
