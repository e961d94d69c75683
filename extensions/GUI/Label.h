#pragma once
// A system-font text in a widget tree, fitted to the widget's size by
// scaling; it can grow while pressed.

#include <string>

#include "basalt/base/ccTypes.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/GUI/Widget.h"

namespace basalt {

class CCLabelTTF;

namespace ui {

class Label : public Widget
{
public:
    Label();
    ~Label() override;
    static Label* create();
    static CCObject* createInstance();
    bool init() override;

    void setText(const std::string& text);
    const char* getStringValue();
    void setFontSize(int size);
    int getFontSize() const { return m_nFontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return m_strFontName; }
    void setTextAreaSize(const CCSize& size);
    CCSize getTextAreaSize();
    // 0 left, 1 centre, 2 right (the CCTextAlignment values).
    void setTextHorizontalAlignment(int alignment);
    CCTextAlignment getTextHorizontalAlignment();
    // 0 top, 1 centre, 2 bottom (the CCVerticalTextAlignment values). Any
    // other number of either is handed to the renderer as given, said in
    // one line: the text then renders empty.
    void setTextVerticalAlignment(int alignment);
    CCVerticalTextAlignment getTextVerticalAlignment();
    void setTouchScaleChangeEnabled(bool enabled) { m_bTouchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return m_bTouchScaleChangeEnabled; }

    void setAnchorPoint(const CCPoint& anchor) override;
    const CCSize& getContentSize() const override;
    CCNode* getVirtualRenderer() override;
    const char* getDescription() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    bool m_bTouchScaleChangeEnabled;
    float m_fNormalScaleValueX;
    float m_fNormalScaleValueY;
    std::string m_strFontName;
    int m_nFontSize;
    float m_fOnSelectedScaleOffset;
    CCLabelTTF* m_pLabelRenderer;

private:
    void labelScaleChangedWithSize();
};

}  // namespace ui
}  // namespace basalt
