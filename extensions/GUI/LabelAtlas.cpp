/*
 * Shows text cut from a character-map image. LabelAtlas is the widget; it owns the parameters and
 * passes them to a UICCLabelAtlas child, which does the drawing and may exist before it has a map.
 * setProperty is the one entry point for text and map together: it stores the values, initialises
 * the renderer, then aligns and fits it. The stored values are what a clone is built from.
 */
#include "extensions/GUI/LabelAtlas.h"

namespace basalt {
namespace ui {

UICCLabelAtlas* UICCLabelAtlas::create()
{
    // No init call is made here; the map arrives later through setProperty, and until then draw
    // returns early.
    UICCLabelAtlas* label = new UICCLabelAtlas();
    label->autorelease();
    return label;
}

bool UICCLabelAtlas::setProperty(const std::string& string, const std::string& charMapFile, unsigned int itemWidth,
                                 unsigned int itemHeight, unsigned int startCharMap)
{
    return initWithString(string.c_str(), charMapFile.c_str(), itemWidth, itemHeight, startCharMap);
}

void UICCLabelAtlas::draw()
{
    // The atlas is null until a map has been set, and the base class draws from it.
    if (!m_pTextureAtlas) {
        return;
    }
    CCAtlasNode::draw();
}

void UICCLabelAtlas::updateDisplayedOpacity(GLubyte opacity)
{
    // The value goes through setOpacity, so the handed-down opacity replaces the label's own
    // instead of being combined with it.
    CCAtlasNode::setOpacity(opacity);
}

LabelAtlas::LabelAtlas()
    : m_pLabelAtlasRenderer(nullptr)
    , m_nItemWidth(0)
    , m_nItemHeight(0)
{
}

LabelAtlas::~LabelAtlas() = default;

LabelAtlas* LabelAtlas::create()
{
    return createInitialised<LabelAtlas>();
}

CCObject* LabelAtlas::createInstance()
{
    return create();
}

void LabelAtlas::initRenderer()
{
    m_pLabelAtlasRenderer = UICCLabelAtlas::create();
    CCNode::addChild(m_pLabelAtlasRenderer, kRendererZOrder, kRendererTag);
}

void LabelAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap)
{
    // Kept beside the renderer because copySpecialProperties needs the original arguments to
    // repeat this call on a clone.
    m_strStringValue = stringValue;
    m_strCharMapFileName = charMapFile;
    m_nItemWidth = itemWidth;
    m_nItemHeight = itemHeight;
    m_strStartCharMap = startCharMap;
    // The start character is the map's first byte, read as a signed char.
    const int start = startCharMap.empty() ? 0 : static_cast<signed char>(startCharMap[0]);
    // For a map starting with "0" the start value is 48, the code of that character; an empty
    // string gives 0.
    m_pLabelAtlasRenderer->setProperty(stringValue, charMapFile, static_cast<unsigned int>(itemWidth),
                                       static_cast<unsigned int>(itemHeight), static_cast<unsigned int>(start));
    // Initialising the renderer gives it new content, so anchor and fit are applied again
    // afterwards.
    updateAnchorPoint();
    fitRendererToSize(m_pLabelAtlasRenderer);
}

const char* LabelAtlas::getStringValue()
{
    return m_pLabelAtlasRenderer->getString();
}

void LabelAtlas::setAnchorPoint(const CCPoint& anchor)
{
    CCNode::setAnchorPoint(anchor);
    m_pLabelAtlasRenderer->setAnchorPoint(anchor);
}

void LabelAtlas::onSizeChanged()
{
    Widget::onSizeChanged();
    fitRendererToSize(m_pLabelAtlasRenderer);
}

const CCSize& LabelAtlas::getContentSize() const
{
    // This is the renderer's own unscaled size, which can differ from the widget's m_size.
    return m_pLabelAtlasRenderer->getContentSize();
}

CCNode* LabelAtlas::getVirtualRenderer()
{
    return m_pLabelAtlasRenderer;
}

const char* LabelAtlas::getDescription() const
{
    return "LabelAtlas";
}

void LabelAtlas::updateTextureColor()
{
    updateColorToRenderer(m_pLabelAtlasRenderer);
}

void LabelAtlas::updateTextureOpacity()
{
    updateOpacityToRenderer(m_pLabelAtlasRenderer);
}

void LabelAtlas::updateTextureRGBA()
{
    updateRGBAToRenderer(m_pLabelAtlasRenderer);
}

Widget* LabelAtlas::createCloneInstance()
{
    return LabelAtlas::create();
}

void LabelAtlas::copySpecialProperties(Widget* widget)
{
    if (LabelAtlas* model = dynamic_cast<LabelAtlas*>(widget)) {
        // One call carries the whole setup, since text, map and cell size are set together.
        setProperty(model->m_strStringValue, model->m_strCharMapFileName, model->m_nItemWidth, model->m_nItemHeight,
                    model->m_strStartCharMap);
    }
}

}  // namespace ui
}  // namespace basalt
