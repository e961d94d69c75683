/*
 * Declares a widget whose one value is an integer percent, with the ball's place and the visible
 * part of the fill derived from it. The names and sources of the images are kept next to the
 * renderers, so that the images can be loaded again after a change of scale-nine mode or for a
 * clone. Size changes, press states and colour changes arrive through the protected overrides,
 * which pass them on to the renderers. A listener is told of changes made by touch, not of calls
 * to setPercent.
 */
#pragma once
// A horizontal slider: a track, a progress image filling it from the left
// up to the percent, and a ball at the percent position. Touching the
// slider moves the ball to the touch and reports the new percent.

#include <string>

#include "extensions/GUI/Widget.h"

namespace basalt {

class CCSprite;

namespace ui {

typedef enum {
    SLIDER_PERCENTCHANGED
} SliderEventType;

// The first argument is the slider itself. The event carries no number, so a handler reads it with
// getPercent.
typedef void (CCObject::*SEL_SlidPercentChangedEvent)(CCObject*, SliderEventType);
// The static_cast turns a handler of a derived class into a CCObject one and rejects a wrong
// signature. The target passed with it must really be of the handler's class.
#define sliderpercentchangedselector(_SELECTOR) static_cast<::basalt::ui::SEL_SlidPercentChangedEvent>(&_SELECTOR)

class Slider : public Widget
{
public:
    Slider();
    ~Slider() override;
    static Slider* create();
    static CCObject* createInstance();
    bool init() override;

    void loadBarTexture(const char* file, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadProgressBarTexture(const char* file, TextureResType texType = UI_TEX_TYPE_LOCAL);
    // A null or empty name leaves the image of that state as it was.
    void loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled,
                              TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextureNormal(const char* file, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTexturePressed(const char* file, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextureDisabled(const char* file, TextureResType texType = UI_TEX_TYPE_LOCAL);
    using Widget::isScale9Enabled;
    using Widget::setScale9Enabled;
    // Insets take effect in scale-nine mode only, but are remembered in plain mode for a later
    // switch.
    void setCapInsetsBarRenderer(const CCRect& capInsets);
    void setCapInsetsProgressBarRenderer(const CCRect& capInsets);
    // Clamped to 0..100.
    void setPercent(int percent);
    int getPercent() const { return m_nPercent; }
    // The target is not retained.
    void addEventListenerSlider(CCObject* target, SEL_SlidPercentChangedEvent selector);

    bool onTouchBegan(CCTouch* touch, CCEvent* event) override;
    void onTouchMoved(CCTouch* touch, CCEvent* event) override;
    void onTouchEnded(CCTouch* touch, CCEvent* event) override { Widget::onTouchEnded(touch, event); }
    void onTouchCancelled(CCTouch* touch, CCEvent* event) override { Widget::onTouchCancelled(touch, event); }
    const CCSize& getContentSize() const override;
    CCNode* getVirtualRenderer() override { return m_pBarRenderer; }
    const char* getDescription() const override { return "Slider"; }

    // The parent of the three ball images; its position is the ball's position.
    CCNode* getBallNode() const { return m_pSlidBallRenderer; }
    CCNode* getProgressRenderer() const { return m_pProgressBarRenderer; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void replaceImageRenderers() override;
    void imageRenderersReplaced() override;

    // Call this one before progressBarRendererScaleChangedWithSize, which reads the track length
    // set here.
    void barRendererScaleChangedWithSize();
    void progressBarRendererScaleChangedWithSize();
    // Stores a thumb's name and source and loads it; nothing for no name.
    void loadBall(CCSprite* ball, std::string& name, TextureResType& type, const char* file, TextureResType texType);
    // Takes x in the slider's own space, with 0 at the middle of the track. The result is not
    // clamped, but is 0 for a track without length.
    int percentAt(float x) const;
    void percentChangedEvent();
    void showBall(int which);

    // Held as CCNode because the object is a plain sprite or a scale-nine sprite, depending on the
    // mode.
    CCNode* m_pBarRenderer;
    CCNode* m_pProgressBarRenderer;
    // Size of the progress image before it is cut to the percent. Plain mode cuts from its width;
    // scale-nine mode uses only its height.
    CCSize m_progressBarTextureSize;
    CCSprite* m_pSlidBallNormalRenderer;
    CCSprite* m_pSlidBallPressedRenderer;
    CCSprite* m_pSlidBallDisabledRenderer;
    CCNode* m_pSlidBallRenderer;
    // Width of the track in the slider's own space, which runs from minus half of it to plus half.
    float m_fBarLength;
    int m_nPercent;
    std::string m_strTextureFile;
    std::string m_strProgressBarTextureFile;
    std::string m_strSlidBallNormalTextureFile;
    std::string m_strSlidBallPressedTextureFile;
    std::string m_strSlidBallDisabledTextureFile;
    CCRect m_capInsetsBarRenderer;
    CCRect m_capInsetsProgressBarRenderer;
    // A plain pointer: the target has to outlive the slider or be replaced through
    // addEventListenerSlider first.
    CCObject* m_pSliderEventListener;
    SEL_SlidPercentChangedEvent m_pfnSliderEventSelector;
    TextureResType m_eBarTexType;
    TextureResType m_eProgressBarTexType;
    TextureResType m_eBallNTexType;
    TextureResType m_eBallPTexType;
    TextureResType m_eBallDTexType;
};

}  // namespace ui
}  // namespace basalt
