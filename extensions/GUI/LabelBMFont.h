#pragma once
// A bitmap-font text in a widget tree, fitted to the widget's size. Text
// set before a font is loaded is kept and shown once the font arrives.

#include <string>

#include "extensions/GUI/ObjectFactory.h"
#include "extensions/GUI/Widget.h"

namespace basalt {

class CCLabelBMFont;

namespace ui {

class LabelBMFont : public Widget
{
public:
    LabelBMFont();
    ~LabelBMFont() override;
    static LabelBMFont* create();
    static CCObject* createInstance();

    void setFntFile(const char* fileName);
    const char* getFntFile() const { return m_strFntFileName.c_str(); }
    bool isFntFileLoaded() const { return m_bFntFileHasInit; }
    void setText(const char* text);
    const char* getStringValue() const { return m_strStringValue.c_str(); }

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

    CCLabelBMFont* m_pLabelBMFontRenderer;
    bool m_bFntFileHasInit;
    std::string m_strFntFileName;
    std::string m_strStringValue;
};

}  // namespace ui
}  // namespace basalt
