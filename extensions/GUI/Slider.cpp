/*
 * Keeps a percent and lays out a track, a progress image and a ball from it. Loading an image or
 * changing the size first works out the track length in m_fBarLength, then goes through setPercent
 * again, so ball and fill follow the new measures. A touch runs the other way: its x becomes a
 * percent in percentAt, setPercent applies it, and percentChangedEvent tells the listener. Track
 * and progress image are either plain sprites or scale-nine sprites, and the casts in the code
 * rely on m_bScale9Enabled matching the renderers in place.
 */
#include "extensions/GUI/Slider.h"

#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/touch/CCTouch.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/NumberedChoice.h"
#include "extensions/GUI/RendererTexture.h"

namespace basalt {
namespace ui {

using extension::CCScale9Sprite;

namespace {
// The track lies under the progress image and that lies under the ball. All three orders are
// negative, so children at order zero or above sort after them.
const int kBarZ = -3;
const int kProgressZ = -2;
const int kBallZ = -1;
}  // namespace

Slider::Slider()
    : m_pBarRenderer(nullptr)
    , m_pProgressBarRenderer(nullptr)
    , m_progressBarTextureSize(CCSizeZero)
    , m_pSlidBallNormalRenderer(nullptr)
    , m_pSlidBallPressedRenderer(nullptr)
    , m_pSlidBallDisabledRenderer(nullptr)
    , m_pSlidBallRenderer(nullptr)
    , m_fBarLength(0)
    , m_nPercent(0)
    , m_capInsetsBarRenderer(CCRectZero)
    , m_capInsetsProgressBarRenderer(CCRectZero)
    , m_pSliderEventListener(nullptr)
    , m_pfnSliderEventSelector(nullptr)
    , m_eBarTexType(UI_TEX_TYPE_LOCAL)
    , m_eProgressBarTexType(UI_TEX_TYPE_LOCAL)
    , m_eBallNTexType(UI_TEX_TYPE_LOCAL)
    , m_eBallPTexType(UI_TEX_TYPE_LOCAL)
    , m_eBallDTexType(UI_TEX_TYPE_LOCAL)
{
}

Slider::~Slider()
{
    m_pSliderEventListener = nullptr;
    m_pfnSliderEventSelector = nullptr;
}

Slider* Slider::create()
{
    return createInitialised<Slider>();
}

CCObject* Slider::createInstance()
{
    return create();
}

bool Slider::init()
{
    if (!Widget::init()) {
        return false;
    }
    // Without touch the ball could only be moved by code, so a slider starts with it turned on.
    Widget::setTouchEnabled(true);
    return true;
}

void Slider::initRenderer()
{
    m_pBarRenderer = CCSprite::create();
    m_pProgressBarRenderer = CCSprite::create();
    // Anchored at the middle of its left edge, so that a change of width moves only the right end
    // of the fill.
    m_pProgressBarRenderer->setAnchorPoint(ccp(0.0f, 0.5f));
    // The qualified call bypasses virtual dispatch, so the renderers go in as plain child nodes
    // whatever addChild a widget class overrides.
    CCNodeRGBA::addChild(m_pBarRenderer, kBarZ, kRendererTag);
    CCNodeRGBA::addChild(m_pProgressBarRenderer, kProgressZ, kRendererTag);
    m_pSlidBallNormalRenderer = CCSprite::create();
    m_pSlidBallPressedRenderer = CCSprite::create();
    m_pSlidBallPressedRenderer->setVisible(false);
    m_pSlidBallDisabledRenderer = CCSprite::create();
    m_pSlidBallDisabledRenderer->setVisible(false);
    // One parent node carries the three ball images, so a single setPosition moves them together
    // while visibility picks the one shown.
    m_pSlidBallRenderer = CCNode::create();
    m_pSlidBallRenderer->addChild(m_pSlidBallNormalRenderer);
    m_pSlidBallRenderer->addChild(m_pSlidBallPressedRenderer);
    m_pSlidBallRenderer->addChild(m_pSlidBallDisabledRenderer);
    CCNodeRGBA::addChild(m_pSlidBallRenderer, kBallZ, kRendererTag);
}

void Slider::loadBarTexture(const char* file, TextureResType texType)
{
    if (!takesImages("Slider::loadBarTexture", texType, {file})) {
        return;
    }
    // Name and source are kept because replaceImageRenderers and copySpecialProperties load the
    // image again from them.
    m_strTextureFile = file;
    m_eBarTexType = texType;
    loadRendererTexture(m_pBarRenderer, m_bScale9Enabled, file, texType);
    updateRGBAToRenderer(m_pBarRenderer);
    // The track goes first: it sets m_fBarLength, which the progress image needs for its left end.
    barRendererScaleChangedWithSize();
    progressBarRendererScaleChangedWithSize();
}

void Slider::loadProgressBarTexture(const char* file, TextureResType texType)
{
    if (!takesImages("Slider::loadProgressBarTexture", texType, {file})) {
        return;
    }
    m_strProgressBarTextureFile = file;
    m_eProgressBarTexType = texType;
    loadRendererTexture(m_pProgressBarRenderer, m_bScale9Enabled, file, texType);
    updateRGBAToRenderer(m_pProgressBarRenderer);
    // Set again because the renderer can be a new one from replaceImageRenderers, which has not
    // been through initRenderer.
    m_pProgressBarRenderer->setAnchorPoint(ccp(0.0f, 0.5f));
    // The full size has to be taken here, before the layout below reaches setPercent and cuts the
    // image to the current percent.
    m_progressBarTextureSize = m_pProgressBarRenderer->getContentSize();
    progressBarRendererScaleChangedWithSize();
}

void Slider::loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled, TextureResType texType)
{
    // One check covers the three names. After it, loadBall skips a name that is null or empty, so
    // single images can be left out.
    if (!takesImages("Slider::loadSlidBallTextures", texType, {normal, pressed, disabled})) {
        return;
    }
    // The source was said for the call: the thumbs load without a word of
    // their own.
    loadBall(m_pSlidBallNormalRenderer, m_strSlidBallNormalTextureFile, m_eBallNTexType, normal, texType);
    loadBall(m_pSlidBallPressedRenderer, m_strSlidBallPressedTextureFile, m_eBallPTexType, pressed, texType);
    loadBall(m_pSlidBallDisabledRenderer, m_strSlidBallDisabledTextureFile, m_eBallDTexType, disabled, texType);
}

void Slider::loadBall(CCSprite* ball, std::string& name, TextureResType& type, const char* file, TextureResType texType)
{
    // Without a name the ball keeps its earlier image, and the stored name and source stay in step
    // with it.
    if (!file || !file[0]) {
        return;
    }
    name = file;
    type = texType;
    // A ball is a plain sprite even in scale-nine mode, hence the fixed false.
    loadRendererTexture(ball, false, file, texType);
    updateRGBAToRenderer(ball);
}

void Slider::loadSlidBallTextureNormal(const char* file, TextureResType texType)
{
    if (!takesImages("Slider::loadSlidBallTextureNormal", texType, {file})) return;
    loadBall(m_pSlidBallNormalRenderer, m_strSlidBallNormalTextureFile, m_eBallNTexType, file, texType);
}

void Slider::loadSlidBallTexturePressed(const char* file, TextureResType texType)
{
    if (!takesImages("Slider::loadSlidBallTexturePressed", texType, {file})) return;
    loadBall(m_pSlidBallPressedRenderer, m_strSlidBallPressedTextureFile, m_eBallPTexType, file, texType);
}

void Slider::loadSlidBallTextureDisabled(const char* file, TextureResType texType)
{
    if (!takesImages("Slider::loadSlidBallTextureDisabled", texType, {file})) return;
    loadBall(m_pSlidBallDisabledRenderer, m_strSlidBallDisabledTextureFile, m_eBallDTexType, file, texType);
}

// Swaps the track and progress renderers for new ones and fills them from the stored names. The
// load methods cast according to m_bScale9Enabled, so the flag must already fit the new renderers
// when this runs.
void Slider::replaceImageRenderers()
{
    CCNodeRGBA::removeChild(m_pBarRenderer, true);
    CCNodeRGBA::removeChild(m_pProgressBarRenderer, true);
    // Both must exist before either is loaded, since loadBarTexture also lays out the progress
    // renderer. Loading between the two would touch the one just removed.
    m_pBarRenderer = createImageRenderer();
    m_pProgressBarRenderer = createImageRenderer();
    loadBarTexture(m_strTextureFile.c_str(), m_eBarTexType);
    loadProgressBarTexture(m_strProgressBarTextureFile.c_str(), m_eProgressBarTexType);
    CCNodeRGBA::addChild(m_pBarRenderer, kBarZ, kRendererTag);
    CCNodeRGBA::addChild(m_pProgressBarRenderer, kProgressZ, kRendererTag);
}

void Slider::imageRenderersReplaced()
{
    // New renderers know nothing of the insets set earlier, so the stored ones are applied once
    // more.
    setCapInsetsBarRenderer(m_capInsetsBarRenderer);
    setCapInsetsProgressBarRenderer(m_capInsetsProgressBarRenderer);
}

void Slider::setCapInsetsBarRenderer(const CCRect& capInsets)
{
    // Stored in plain mode too, where nothing uses them yet; imageRenderersReplaced hands them on
    // after a change of mode.
    m_capInsetsBarRenderer = capInsets;
    if (m_bScale9Enabled) {
        static_cast<CCScale9Sprite*>(m_pBarRenderer)->setCapInsets(capInsets);
    }
}

void Slider::setCapInsetsProgressBarRenderer(const CCRect& capInsets)
{
    m_capInsetsProgressBarRenderer = capInsets;
    if (m_bScale9Enabled) {
        static_cast<CCScale9Sprite*>(m_pProgressBarRenderer)->setCapInsets(capInsets);
    }
}

void Slider::setPercent(int percent)
{
    // Clamping here lets percentAt return values outside the range for a touch beyond the ends. No
    // event is sent from this method; the touch handlers send it themselves.
    percent = percent > 100 ? 100 : (percent < 0 ? 0 : percent);
    m_nPercent = percent;
    float res = (float)percent / 100.0f;
    float dis = m_fBarLength * res;
    // The track is centred on x = 0. With a length of 200 and 25 percent, dis is 50 and the ball
    // stands at -100 + 50 = -50.
    m_pSlidBallRenderer->setPosition(ccp(-m_fBarLength / 2.0f + dis, 0.0f));
    if (m_bScale9Enabled) {
        static_cast<CCScale9Sprite*>(m_pProgressBarRenderer)
            ->setPreferredSize(CCSizeMake(dis, m_progressBarTextureSize.height));
    } else {
        // A plain image is cut in its own unscaled width, and the scale on the renderer does the
        // stretching. An image 80 wide at 25 percent is cut to 20.
        cutSpriteWidth(m_pProgressBarRenderer, m_progressBarTextureSize.width * res);
    }
}

void Slider::addEventListenerSlider(CCObject* target, SEL_SlidPercentChangedEvent selector)
{
    m_pSliderEventListener = target;
    m_pfnSliderEventSelector = selector;
}

void Slider::percentChangedEvent()
{
    if (m_pSliderEventListener && m_pfnSliderEventSelector) {
        (m_pSliderEventListener->*m_pfnSliderEventSelector)(this, SLIDER_PERCENTCHANGED);
    }
}

int Slider::percentAt(float x) const
{
    // A track of no length has no position to measure: the left end.
    if (m_fBarLength <= 0) {
        return 0;
    }
    // The inverse of the ball position in setPercent: with a length of 200, x = -50 gives (-50 +
    // 100) / 200 * 100 = 25. The cast drops the fraction, and x = 150 gives 125, which setPercent
    // brings down to 100.
    return (int)((x + m_fBarLength / 2.0f) / m_fBarLength * 100.0f);
}

bool Slider::onTouchBegan(CCTouch* touch, CCEvent* event)
{
    bool pass = Widget::onTouchBegan(touch, event);
    // The hit flag and the start position are read only after the base handler has run for this
    // touch. A hit is reported even when the percent comes out the same as before.
    if (m_bHitted) {
        CCPoint nsp = convertToNodeSpace(m_touchStartPos);
        setPercent(percentAt(nsp.x));
        percentChangedEvent();
    }
    return pass;
}

void Slider::onTouchMoved(CCTouch* touch, CCEvent*)
{
    // No hit test is made here, so a drag goes on setting the percent when the finger is above,
    // below or past the ends of the track. Only x counts.
    m_touchMovePos = touch->getLocation();
    CCPoint nsp = convertToNodeSpace(m_touchMovePos);
    m_pSlidBallRenderer->setPosition(ccp(nsp.x, 0.0f));
    setPercent(percentAt(nsp.x));
    percentChangedEvent();
}

const CCSize& Slider::getContentSize() const
{
    // This is the track renderer's own size, before any scale, and so can differ from m_size.
    return m_pBarRenderer->getContentSize();
}

void Slider::onSizeChanged()
{
    Widget::onSizeChanged();
    // Same order as in loadBarTexture: the track length must be current before the progress image
    // is placed.
    barRendererScaleChangedWithSize();
    progressBarRendererScaleChangedWithSize();
}

void Slider::barRendererScaleChangedWithSize()
{
    // When the size is ignored, the widget takes its size from the track image; otherwise the
    // track image is stretched to the widget's size. Either way m_fBarLength ends up as the
    // widget's width.
    if (m_bIgnoreSize) {
        m_pBarRenderer->setScale(1.0f);
        m_size = m_pBarRenderer->getContentSize();
        m_fBarLength = m_size.width;
    } else {
        m_fBarLength = m_size.width;
        if (m_bScale9Enabled) {
            static_cast<CCScale9Sprite*>(m_pBarRenderer)->setPreferredSize(m_size);
        } else {
            float sx, sy;
            if (!fitScale(m_pBarRenderer->getContentSize(), &sx, &sy)) {
                m_pBarRenderer->setScale(1.0f);
                return;
            }
            m_pBarRenderer->setScaleX(sx);
            m_pBarRenderer->setScaleY(sy);
        }
    }
    setPercent(m_nPercent);
}

// Fits the progress image to the widget's size, puts its left end on the track's and cuts it to
// the percent again. A scale-nine image with the size ignored needs neither branch and is only
// placed.
void Slider::progressBarRendererScaleChangedWithSize()
{
    if (!m_bIgnoreSize && m_bScale9Enabled) {
        static_cast<CCScale9Sprite*>(m_pProgressBarRenderer)->setPreferredSize(m_size);
        // Measured at full size, since setPercent then narrows the sprite and takes its height
        // from this value.
        m_progressBarTextureSize = m_pProgressBarRenderer->getContentSize();
    } else if (!m_bScale9Enabled) {
        float sx, sy;
        // Uses the stored full size, not the renderer's present one, which setPercent may have
        // cut. An image 80 wide cut to 20 would otherwise be scaled as if it were 20 wide.
        if (!fitScale(m_progressBarTextureSize, &sx, &sy)) {
            m_pProgressBarRenderer->setScale(1.0f);
            return;
        }
        m_pProgressBarRenderer->setScaleX(sx);
        m_pProgressBarRenderer->setScaleY(sy);
    }
    m_pProgressBarRenderer->setPosition(ccp(-m_fBarLength * 0.5f, 0.0f));
    setPercent(m_nPercent);
}

void Slider::showBall(int which)
{
    // The values 0, 1 and 2 stand for normal, pressed and disabled. Another value would hide all
    // three images.
    m_pSlidBallNormalRenderer->setVisible(which == 0);
    m_pSlidBallPressedRenderer->setVisible(which == 1);
    m_pSlidBallDisabledRenderer->setVisible(which == 2);
}

void Slider::onPressStateChangedToNormal()
{
    showBall(0);
}
void Slider::onPressStateChangedToPressed()
{
    showBall(1);
}
void Slider::onPressStateChangedToDisabled()
{
    showBall(2);
}

void Slider::updateTextureColor()
{
    // The ball images are coloured one by one, hidden ones included, so a press does not bring up
    // an old colour. The casts give the braced list a single element type, without which the loop
    // would not compile.
    for (CCNode* r :
         {m_pBarRenderer, m_pProgressBarRenderer, static_cast<CCNode*>(m_pSlidBallNormalRenderer),
          static_cast<CCNode*>(m_pSlidBallPressedRenderer), static_cast<CCNode*>(m_pSlidBallDisabledRenderer)})
        updateColorToRenderer(r);
}

void Slider::updateTextureOpacity()
{
    for (CCNode* r :
         {m_pBarRenderer, m_pProgressBarRenderer, static_cast<CCNode*>(m_pSlidBallNormalRenderer),
          static_cast<CCNode*>(m_pSlidBallPressedRenderer), static_cast<CCNode*>(m_pSlidBallDisabledRenderer)})
        updateOpacityToRenderer(r);
}

void Slider::updateTextureRGBA()
{
    for (CCNode* r :
         {m_pBarRenderer, m_pProgressBarRenderer, static_cast<CCNode*>(m_pSlidBallNormalRenderer),
          static_cast<CCNode*>(m_pSlidBallPressedRenderer), static_cast<CCNode*>(m_pSlidBallDisabledRenderer)})
        updateRGBAToRenderer(r);
}

Widget* Slider::createCloneInstance()
{
    return Slider::create();
}

void Slider::copySpecialProperties(Widget* model)
{
    Slider* slider = dynamic_cast<Slider*>(model);
    if (!slider) {
        return;
    }
    // The mode comes first because it decides what kind of renderer the images below are loaded
    // into.
    setScale9Enabled(slider->m_bScale9Enabled);
    loadBarTexture(slider->m_strTextureFile.c_str(), slider->m_eBarTexType);
    loadProgressBarTexture(slider->m_strProgressBarTextureFile.c_str(), slider->m_eProgressBarTexType);
    loadSlidBallTextureNormal(slider->m_strSlidBallNormalTextureFile.c_str(), slider->m_eBallNTexType);
    loadSlidBallTexturePressed(slider->m_strSlidBallPressedTextureFile.c_str(), slider->m_eBallPTexType);
    loadSlidBallTextureDisabled(slider->m_strSlidBallDisabledTextureFile.c_str(), slider->m_eBallDTexType);
    // Set last, so that the ball and the fill are laid out with the copied images in place.
    setPercent(slider->m_nPercent);
}

}  // namespace ui
}  // namespace basalt
