/*
 * Declares the image widget, whose picture is drawn by a child renderer node reached through
 * m_pImageRenderer. The Widget hooks for colour, opacity and flips pass the widget's state on to
 * that node, and imageRenderersReplaced applies the stored cap insets again after a swap.
 */
#pragma once
// One image in a widget tree: a plain sprite, or a nine-slice sprite
// stretched to the widget size.

#include <string>

#include "extensions/GUI/Widget.h"

namespace basalt {
namespace ui {

class ImageView : public Widget
{
public:
    ImageView();
    ~ImageView() override = default;
    static ImageView* create();
    static CCObject* createInstance();

    void loadTexture(const char* fileName, TextureResType texType = UI_TEX_TYPE_LOCAL);
    using Widget::isScale9Enabled;
    using Widget::setScale9Enabled;
    void setCapInsets(const CCRect& capInsets);
    const CCRect& getCapInsets() const { return m_capInsets; }

    void setAnchorPoint(const CCPoint& pt) override;
    // Reports the stored texture size, not the size the widget is stretched to.
    const CCSize& getContentSize() const override { return m_imageTextureSize; }
    CCNode* getVirtualRenderer() override { return m_pImageRenderer; }
    const char* getDescription() const override { return "ImageView"; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void updateTextureColor() override { updateColorToRenderer(m_pImageRenderer); }
    void updateTextureOpacity() override { updateOpacityToRenderer(m_pImageRenderer); }
    void updateTextureRGBA() override { updateRGBAToRenderer(m_pImageRenderer); }
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void replaceImageRenderers() override;
    // A replaced renderer knows nothing of the earlier insets, so the stored rectangle goes
    // through setCapInsets again.
    void imageRenderersReplaced() override { setCapInsets(m_capInsets); }
    void imageTextureScaleChangedWithSize();

    CCRect m_capInsets;
    // Typed as CCNode because the renderer is either a plain or a nine-slice sprite.
    CCNode* m_pImageRenderer;
    std::string m_strTextureFile;
    TextureResType m_eImageTexType;
    CCSize m_imageTextureSize;
};

}  // namespace ui
}  // namespace basalt
