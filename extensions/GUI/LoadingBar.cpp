/*
 * Draws a partly filled bar with a single renderer, a plain sprite or a scale-9 sprite, and the
 * two show a percent differently: the sprite is cut, the scale-9 sprite is resized. Loading an
 * image measures it, anchors the renderer at the bar's fixed end, and then works out
 * m_fTotalLength and the position. setPercent relies on that length, so it has to come after
 * loading.
 */
#include "extensions/GUI/LoadingBar.h"

#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/NumberedChoice.h"
#include "extensions/GUI/RendererTexture.h"

namespace basalt {
namespace ui {

using extension::CCScale9Sprite;

LoadingBar::LoadingBar()
    : m_nBarType(LoadingBarTypeLeft)
    , m_nPercent(100)
    , m_fTotalLength(0)
    , m_pBarRenderer(nullptr)
    , m_eRenderBarTexType(UI_TEX_TYPE_LOCAL)
    , m_barRendererTextureSize(CCSizeZero)
    , m_capInsets(CCRectZero)
{
}

LoadingBar* LoadingBar::create()
{
    return createInitialised<LoadingBar>();
}

CCObject* LoadingBar::createInstance()
{
    return create();
}

void LoadingBar::initRenderer()
{
    m_pBarRenderer = CCSprite::create();
    // Calling the node class's addChild directly attaches the renderer as a plain node, past the
    // Widget overrides.
    CCNodeRGBA::addChild(m_pBarRenderer, kRendererZOrder, kRendererTag);
    m_pBarRenderer->setAnchorPoint(ccp(0.0f, 0.5f));
}

// The fixed end of the bar at the left or right end of a bar centred on
// the widget's position; a sprite bar filling from the right is mirrored.
void LoadingBar::applyDirection()
{
    CCSprite* sprite = m_bScale9Enabled ? nullptr : static_cast<CCSprite*>(m_pBarRenderer);
    // A number that is neither left nor right leaves the anchor and the mirroring as they were.
    if (m_nBarType == LoadingBarTypeLeft) {
        m_pBarRenderer->setAnchorPoint(ccp(0.0f, 0.5f));
        if (sprite) sprite->setFlipX(false);
    } else if (m_nBarType == LoadingBarTypeRight) {
        m_pBarRenderer->setAnchorPoint(ccp(1.0f, 0.5f));
        if (sprite) sprite->setFlipX(true);
    }
}

void LoadingBar::setDirection(int dir)
{
    if (dir == m_nBarType) {
        return;
    }
    m_nBarType = dir;
    applyDirection();
    // The fixed end sits half a length from the centre: a bar 200 long is placed at x = -100 when
    // it fills from the left and at 100 from the right.
    if (dir == LoadingBarTypeLeft) {
        m_pBarRenderer->setPosition(ccp(-m_fTotalLength * 0.5f, 0.0f));
    } else if (dir == LoadingBarTypeRight) {
        m_pBarRenderer->setPosition(ccp(m_fTotalLength * 0.5f, 0.0f));
    }
}

void LoadingBar::loadTexture(const char* file, TextureResType texType)
{
    if (!takesImages("LoadingBar::loadTexture", texType, {file})) {
        return;
    }
    // The source and name are kept so that replaceImageRenderers can load the same image into a
    // new renderer.
    m_eRenderBarTexType = texType;
    m_strTextureFile = file;
    loadRendererTexture(m_pBarRenderer, m_bScale9Enabled, file, texType);
    if (m_bScale9Enabled) {
        static_cast<CCScale9Sprite*>(m_pBarRenderer)->setCapInsets(m_capInsets);
    }
    updateRGBAToRenderer(m_pBarRenderer);
    // The image's size is needed by both the scaling and the cut for a percent, so it is taken
    // before the rescaling below.
    m_barRendererTextureSize = m_pBarRenderer->getContentSize();
    applyDirection();
    barRendererScaleChangedWithSize();
}

void LoadingBar::barRendererScaleChangedWithSize()
{
    // A bar with a set size takes its length from the widget. A sprite bar that ignores its size
    // does the reverse, and the widget takes on the image's size.
    if (!m_bIgnoreSize) {
        m_fTotalLength = m_size.width;
        if (m_bScale9Enabled) {
            setScale9Scale();
        } else {
            float sx, sy;
            if (!fitScale(m_barRendererTextureSize, &sx, &sy)) {
                m_pBarRenderer->setScale(1.0f);
                return;
            }
            m_pBarRenderer->setScaleX(sx);
            m_pBarRenderer->setScaleY(sy);
        }
    } else if (!m_bScale9Enabled) {
        m_fTotalLength = m_barRendererTextureSize.width;
        m_pBarRenderer->setScale(1.0f);
        m_size = m_barRendererTextureSize;
    }
    if (m_nBarType == LoadingBarTypeRight) {
        m_pBarRenderer->setPosition(ccp(m_fTotalLength * 0.5f, 0.0f));
    } else if (m_nBarType == LoadingBarTypeLeft) {
        m_pBarRenderer->setPosition(ccp(-m_fTotalLength * 0.5f, 0.0f));
    }
}

void LoadingBar::setScale9Scale()
{
    // The cast keeps the division from truncating: 25 percent of a length of 200 gives 50, where
    // integer division would give 0.
    float width = (float)m_nPercent / 100.0f * m_fTotalLength;
    static_cast<CCScale9Sprite*>(m_pBarRenderer)->setPreferredSize(CCSizeMake(width, m_size.height));
}

void LoadingBar::setPercent(int percent)
{
    // An ignored percent is not remembered either, since the return comes before the store.
    if (percent < 0 || percent > 100 || m_fTotalLength <= 0) {
        return;
    }
    m_nPercent = percent;
    float res = (float)percent / 100.0f;
    if (m_bScale9Enabled) {
        setScale9Scale();
    } else {
        // The cut is measured on the unscaled image, because the renderer's scale then stretches
        // it. An image 150 wide at 40 percent is cut to 60, and a horizontal scale of 2 shows that
        // as 120 of 300.
        cutSpriteWidth(m_pBarRenderer, m_barRendererTextureSize.width * res);
    }
}

void LoadingBar::replaceImageRenderers()
{
    CCNodeRGBA::removeChild(m_pBarRenderer, true);
    m_pBarRenderer = createImageRenderer();
    loadTexture(m_strTextureFile.c_str(), m_eRenderBarTexType);
    CCNodeRGBA::addChild(m_pBarRenderer, kRendererZOrder, kRendererTag);
}

void LoadingBar::imageRenderersReplaced()
{
    // The new renderer knows neither the insets nor the percent, so both are applied again from
    // the stored values.
    setCapInsets(m_capInsets);
    setPercent(m_nPercent);
}

void LoadingBar::setCapInsets(const CCRect& capInsets)
{
    // The insets are stored for a plain sprite too, ready for a later switch to scale-9.
    m_capInsets = capInsets;
    if (m_bScale9Enabled) {
        static_cast<CCScale9Sprite*>(m_pBarRenderer)->setCapInsets(capInsets);
    }
}

void LoadingBar::onSizeChanged()
{
    Widget::onSizeChanged();
    barRendererScaleChangedWithSize();
}

Widget* LoadingBar::createCloneInstance()
{
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(Widget* model)
{
    LoadingBar* bar = dynamic_cast<LoadingBar*>(model);
    if (!bar) {
        return;
    }
    // The kind of renderer is chosen first, then the image is loaded into it. The percent follows
    // because setPercent does nothing until loading has given the bar a length.
    setScale9Enabled(bar->m_bScale9Enabled);
    loadTexture(bar->m_strTextureFile.c_str(), bar->m_eRenderBarTexType);
    setCapInsets(bar->m_capInsets);
    setPercent(bar->m_nPercent);
    setDirection(bar->m_nBarType);
}

}  // namespace ui
}  // namespace basalt
