#pragma once
// The push button: normal, pressed and disabled images (plain sprites, or
// nine-slice sprites with scale-9 on), a system-font caption, and an
// optional zoom while pressed. Touches, listener, bright state, sizing and
// cloning are those of the widget base; the button only answers the state
// changes the base reports.

#include <string>

#include "extensions/GUI/ObjectFactory.h"
#include "extensions/GUI/Widget.h"

namespace basalt {

class CCLabelTTF;

namespace ui {

class Button : public Widget
{
public:
    Button();
    ~Button() override;
    static Button* create();
    static CCObject* createInstance();
    bool init() override;

    void loadTextures(const char* normal, const char* pressed, const char* disabled,
                      TextureResType type = UI_TEX_TYPE_LOCAL);
    void loadTextureNormal(const char* file, TextureResType type = UI_TEX_TYPE_LOCAL);
    void loadTexturePressed(const char* file, TextureResType type = UI_TEX_TYPE_LOCAL);
    void loadTextureDisabled(const char* file, TextureResType type = UI_TEX_TYPE_LOCAL);
    // Whether an image has been loaded for the state.
    bool isNormalTextureLoaded() const { return m_normal.loaded; }
    bool isPressedTextureLoaded() const { return m_pressed.loaded; }
    bool isDisabledTextureLoaded() const { return m_disabled.loaded; }

    void setCapInsets(const CCRect& capInsets);
    void setCapInsetsNormalRenderer(const CCRect& capInsets);
    void setCapInsetsPressedRenderer(const CCRect& capInsets);
    void setCapInsetsDisabledRenderer(const CCRect& capInsets);
    const CCRect& getCapInsetsNormalRenderer() const { return m_normal.capInsets; }
    const CCRect& getCapInsetsPressedRenderer() const { return m_pressed.capInsets; }
    const CCRect& getCapInsetsDisabledRenderer() const { return m_disabled.capInsets; }
    using Widget::isScale9Enabled;
    using Widget::setScale9Enabled;
    void setPressedActionEnabled(bool enabled) { m_bPressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return m_bPressedActionEnabled; }

    void setTitleText(const std::string& text);
    const char* getTitleText();
    void setTitleColor(const ccColor3B& color);
    const ccColor3B& getTitleColor() const { return m_titleColor; }
    void setTitleFontSize(float size);
    float getTitleFontSize();
    void setTitleFontName(const char* name);
    const char* getTitleFontName();

    CCNode* getNormalRenderer() { return m_normal.renderer; }
    CCNode* getPressedRenderer() { return m_pressed.renderer; }
    CCNode* getDisabledRenderer() { return m_disabled.renderer; }
    CCLabelTTF* getTitleRenderer() { return m_pTitleRenderer; }

    void setAnchorPoint(const CCPoint& anchor) override;
    const CCSize& getContentSize() const override;
    CCNode* getVirtualRenderer() override;
    const char* getDescription() const override;

protected:
    // One state's image and what was loaded into it.
    struct StateImage
    {
        CCNode* renderer = nullptr;
        std::string fileName;
        TextureResType texType = UI_TEX_TYPE_LOCAL;
        CCRect capInsets;
        CCSize textureSize;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        bool loaded = false;
    };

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
    void replaceImageRenderers() override;
    void imageRenderersReplaced() override;

    StateImage m_normal;
    StateImage m_pressed;
    StateImage m_disabled;
    CCLabelTTF* m_pTitleRenderer;
    bool m_bPressedActionEnabled;
    ccColor3B m_titleColor;

private:
    void loadStateTexture(StateImage& state, const char* file, TextureResType type);
    void setStateCapInsets(StateImage& state, const CCRect& capInsets);
    // Stretches a state's image to the widget size (or, under content
    // adaptation, the widget to the normal image).
    void fitStateImage(StateImage& state, bool keepsFactors, bool adoptsSize);
    void updateFlipped(bool x);
    // The press zoom: a 0.05 s scale-to action on the renderer.
    static void zoomRenderer(CCNode* renderer, float scaleX, float scaleY);
};

}  // namespace ui
}  // namespace basalt
