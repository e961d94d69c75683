#pragma once
// A character-map text in a widget tree, fitted to the widget's size.

#include <string>

#include "basalt/labels/CCLabelAtlas.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/GUI/Widget.h"

namespace basalt {
namespace ui {

// A character-map label that can exist before it has a map: it draws
// nothing until setProperty gives it one, and takes the opacity handed
// down by its parent as its own.
class UICCLabelAtlas : public CCLabelAtlas
{
public:
    UICCLabelAtlas() = default;
    ~UICCLabelAtlas() override = default;
    static UICCLabelAtlas* create();
    bool setProperty(const std::string& string, const std::string& charMapFile, unsigned int itemWidth,
                     unsigned int itemHeight, unsigned int startCharMap);
    void draw() override;
    void updateDisplayedOpacity(GLubyte opacity) override;
};

class LabelAtlas : public Widget
{
public:
    LabelAtlas();
    ~LabelAtlas() override;
    static LabelAtlas* create();
    static CCObject* createInstance();

    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    const char* getStringValue();

    void setAnchorPoint(const CCPoint& anchor) override;
    const CCSize& getContentSize() const override;
    CCNode* getVirtualRenderer() override;
    const char* getDescription() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    UICCLabelAtlas* m_pLabelAtlasRenderer;
    std::string m_strStringValue;
    std::string m_strCharMapFileName;
    int m_nItemWidth;
    int m_nItemHeight;
    std::string m_strStartCharMap;
};

}  // namespace ui
}  // namespace basalt
