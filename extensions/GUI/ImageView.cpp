/*
 * Displays one image through a single child renderer, either a plain sprite or a nine-slice one.
 * m_bScale9Enabled says which type m_pImageRenderer has, and the static casts rely on it, so flag
 * and renderer must change together. loadTexture is the central path: it stores the source, then
 * applies insets, size, anchor, flips and tint.
 */
#include "extensions/GUI/ImageView.h"

#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/NumberedChoice.h"
#include "extensions/GUI/RendererTexture.h"

namespace basalt {
namespace ui {

using extension::CCScale9Sprite;

ImageView::ImageView()
    : m_capInsets(CCRectZero)
    , m_pImageRenderer(nullptr)
    , m_eImageTexType(UI_TEX_TYPE_LOCAL)
    , m_imageTextureSize(CCSizeZero)
{
}

ImageView* ImageView::create()
{
    return createInitialised<ImageView>();
}

CCObject* ImageView::createInstance()
{
    return create();
}

void ImageView::initRenderer()
{
    m_pImageRenderer = CCSprite::create();
    CCNodeRGBA::addChild(m_pImageRenderer, kRendererZOrder, kRendererTag);
}

// Name and source are kept so that replaceImageRenderers and cloning can load the image again. The
// texture size is read only after loading, since the fit below uses it.
void ImageView::loadTexture(const char* fileName, TextureResType texType)
{
    if (!takesImages("ImageView::loadTexture", texType, {fileName})) {
        return;
    }
    m_strTextureFile = fileName;
    m_eImageTexType = texType;
    loadRendererTexture(m_pImageRenderer, m_bScale9Enabled, fileName, texType);
    if (m_bScale9Enabled) {
        static_cast<CCScale9Sprite*>(m_pImageRenderer)->setCapInsets(m_capInsets);
    }
    m_imageTextureSize = m_pImageRenderer->getContentSize();
    imageTextureScaleChangedWithSize();
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_pImageRenderer);
}

// A plain sprite either stays at scale 1 and gives its size to the widget, or is scaled to fit. A
// nine-slice renderer gets a preferred size instead, which keeps its corners unscaled while they
// fit; with the size ignored it is left as it is.
void ImageView::imageTextureScaleChangedWithSize()
{
    if (m_bIgnoreSize) {
        if (!m_bScale9Enabled) {
            m_pImageRenderer->setScale(1.0f);
            m_size = m_imageTextureSize;
        }
    } else if (m_bScale9Enabled) {
        static_cast<CCScale9Sprite*>(m_pImageRenderer)->setPreferredSize(m_size);
    } else {
        fitRendererToSize(m_pImageRenderer);
    }
}

void ImageView::replaceImageRenderers()
{
    CCNodeRGBA::removeChild(m_pImageRenderer, true);
    m_pImageRenderer = createImageRenderer();
    loadTexture(m_strTextureFile.c_str(), m_eImageTexType);
    CCNodeRGBA::addChild(m_pImageRenderer, kRendererZOrder, kRendererTag);
}

// Stored even for a plain sprite, so that a later load in nine-slice mode can apply it.
void ImageView::setCapInsets(const CCRect& capInsets)
{
    m_capInsets = capInsets;
    if (m_bScale9Enabled) {
        static_cast<CCScale9Sprite*>(m_pImageRenderer)->setCapInsets(capInsets);
    }
}

void ImageView::setAnchorPoint(const CCPoint& pt)
{
    CCNodeRGBA::setAnchorPoint(pt);
    m_pImageRenderer->setAnchorPoint(pt);
}

void ImageView::onSizeChanged()
{
    Widget::onSizeChanged();
    imageTextureScaleChangedWithSize();
}

// A plain sprite may carry its fit in the scale, so it is mirrored by its flip flag. A nine-slice
// renderer is sized through its preferred size, which leaves the scale free for -1.
void ImageView::updateFlippedX()
{
    if (m_bScale9Enabled) {
        m_pImageRenderer->setScaleX(m_bFlippedX ? -1.0f : 1.0f);
    } else {
        static_cast<CCSprite*>(m_pImageRenderer)->setFlipX(m_bFlippedX);
    }
}

void ImageView::updateFlippedY()
{
    if (m_bScale9Enabled) {
        m_pImageRenderer->setScaleY(m_bFlippedY ? -1.0f : 1.0f);
    } else {
        static_cast<CCSprite*>(m_pImageRenderer)->setFlipY(m_bFlippedY);
    }
}

Widget* ImageView::createCloneInstance()
{
    return ImageView::create();
}

void ImageView::copySpecialProperties(Widget* model)
{
    ImageView* image = dynamic_cast<ImageView*>(model);
    if (!image) {
        return;
    }
    // The renderer type is settled first, so the image is loaded into the right kind.
    setScale9Enabled(image->m_bScale9Enabled);
    loadTexture(image->m_strTextureFile.c_str(), image->m_eImageTexType);
    setCapInsets(image->m_capInsets);
}

}  // namespace ui
}  // namespace basalt
