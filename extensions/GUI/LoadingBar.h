#pragma once
// A progress bar: one image shown from one end up to a percent of its
// length, growing from the left or from the right.

#include <string>

#include "extensions/GUI/Widget.h"

namespace basalt {
namespace ui {

typedef enum {
    LoadingBarTypeLeft,
    LoadingBarTypeRight
} LoadingBarType;

class LoadingBar : public Widget
{
public:
    LoadingBar();
    ~LoadingBar() override = default;
    static LoadingBar* create();
    static CCObject* createInstance();

    void setDirection(int dir);
    int getDirection() const { return m_nBarType; }
    void loadTexture(const char* file, TextureResType texType = UI_TEX_TYPE_LOCAL);
    using Widget::isScale9Enabled;
    using Widget::setScale9Enabled;
    void setCapInsets(const CCRect& capInsets);
    // Values outside 0 to 100, and any value while the bar has no length,
    // are ignored.
    void setPercent(int percent);
    int getPercent() const { return m_nPercent; }

    const CCSize& getContentSize() const override { return m_barRendererTextureSize; }
    CCNode* getVirtualRenderer() override { return m_pBarRenderer; }
    const char* getDescription() const override { return "LoadingBar"; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void updateTextureColor() override { updateColorToRenderer(m_pBarRenderer); }
    void updateTextureOpacity() override { updateOpacityToRenderer(m_pBarRenderer); }
    void updateTextureRGBA() override { updateRGBAToRenderer(m_pBarRenderer); }
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void replaceImageRenderers() override;
    void imageRenderersReplaced() override;
    void barRendererScaleChangedWithSize();
    void setScale9Scale();
    void applyDirection();

    int m_nBarType;
    int m_nPercent;
    float m_fTotalLength;
    CCNode* m_pBarRenderer;
    TextureResType m_eRenderBarTexType;
    CCSize m_barRendererTextureSize;
    CCRect m_capInsets;
    std::string m_strTextureFile;
};

}  // namespace ui
}  // namespace basalt
