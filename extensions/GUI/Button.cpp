/*
 * Draws a button by keeping three sibling renderers, one per state, and switching their visibility
 * as the widget base reports press changes. A load runs from the public load methods into
 * loadStateTexture, which fills the renderer, records name, type and size, and then calls
 * fitStateImage to reconcile image and widget size. The scale factors stored there are the resting
 * values that the press handlers zoom from and return to. m_bScale9Enabled decides how every
 * renderer is cast, so flag and renderer type have to change together; replaceImageRenderers
 * rebuilds all three from the recorded names.
 */
#include "extensions/GUI/Button.h"

#include "basalt/actions/CCScaleTo.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/base/CCCommon.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/NumberedChoice.h"

namespace basalt {
namespace ui {

using extension::CCScale9Sprite;

namespace {
// The three state images share this z; the title is added at kRendererZOrder instead.
const int kImageZ = -2;
// Added to the fitted scale while pressed.
const float kPressedZoom = 0.1f;
// The tint of a nine-slice button pressed without a pressed image.
const ccColor3B kPressedGray = {166, 166, 166};
}  // namespace

Button::Button()
    : m_pTitleRenderer(nullptr)
    , m_bPressedActionEnabled(false)
    , m_titleColor(ccWHITE)
{
}

Button::~Button() = default;

Button* Button::create()
{
    return createInitialised<Button>();
}

// Has the creator signature that the class table in registerLibraryClasses stores under "Button",
// hence the base object return type.
CCObject* Button::createInstance()
{
    return create();
}

bool Button::init()
{
    if (!Widget::init()) {
        return false;
    }
    // Touch is switched on only once the base has initialised, so a new button takes touches
    // without a further call.
    Widget::setTouchEnabled(true);
    return true;
}

// The renderers made here are dereferenced without null checks by the anchor, flip, colour and
// press methods, so this has to run before any of those.
void Button::initRenderer()
{
    m_normal.renderer = createImageRenderer();
    m_pressed.renderer = createImageRenderer();
    m_disabled.renderer = createImageRenderer();
    m_pTitleRenderer = CCLabelTTF::create();
    CCNode::addChild(m_normal.renderer, kImageZ, kRendererTag);
    CCNode::addChild(m_pressed.renderer, kImageZ, kRendererTag);
    CCNode::addChild(m_disabled.renderer, kImageZ, kRendererTag);
    CCNode::addChild(m_pTitleRenderer, kRendererZOrder, kRendererTag);
}

// ---- images ----

void Button::loadTextures(const char* normal, const char* pressed, const char* disabled, TextureResType type)
{
    if (!takesImages("Button::loadTextures", type, {normal, pressed, disabled})) {
        return;
    }
    // The source was said for the call: the states load without a word of
    // their own.
    StateImage* states[] = {&m_normal, &m_pressed, &m_disabled};
    const char* names[] = {normal, pressed, disabled};
    // A null or empty name skips its state and leaves the earlier image in place. With ("a.png",
    // nullptr, "") only the normal state is loaded.
    for (int i = 0; i < 3; ++i) {
        if (names[i] && names[i][0]) {
            loadStateTexture(*states[i], names[i], type);
        }
    }
}

void Button::loadTextureNormal(const char* file, TextureResType type)
{
    if (takesImages("Button::loadTextureNormal", type, {file})) {
        loadStateTexture(m_normal, file, type);
    }
}

void Button::loadTexturePressed(const char* file, TextureResType type)
{
    if (takesImages("Button::loadTexturePressed", type, {file})) {
        loadStateTexture(m_pressed, file, type);
    }
}

void Button::loadTextureDisabled(const char* file, TextureResType type)
{
    if (takesImages("Button::loadTextureDisabled", type, {file})) {
        loadStateTexture(m_disabled, file, type);
    }
}

// The state must be one of the three members, since its address decides how the image is fitted.
// The cast relies on m_bScale9Enabled matching the type of the renderer currently held.
void Button::loadStateTexture(StateImage& state, const char* file, TextureResType type)
{
    // Name and type are recorded before the load is tried, so they are kept even when it fails;
    // rebuilding the renderers or cloning the button then asks for the same image again.
    state.fileName = file;
    state.texType = type;
    bool ok = false;
    if (m_bScale9Enabled) {
        CCScale9Sprite* nine = static_cast<CCScale9Sprite*>(state.renderer);
        if (type == UI_TEX_TYPE_LOCAL) {
            ok = nine->initWithFile(file);
        } else if (type == UI_TEX_TYPE_PLIST) {
            ok = nine->initWithSpriteFrameName(file);
        }
        // The insets kept in the state are applied again after each nine-slice load.
        nine->setCapInsets(state.capInsets);
    } else {
        CCSprite* sprite = static_cast<CCSprite*>(state.renderer);
        if (type == UI_TEX_TYPE_LOCAL) {
            ok = sprite->initWithFile(file);
        } else if (type == UI_TEX_TYPE_PLIST) {
            ok = sprite->initWithSpriteFrameName(file);
        }
    }
    // Read before fitting, because fitStateImage computes its scale from this size and may copy it
    // to the widget.
    state.textureSize = state.renderer->getContentSize();
    if (&state == &m_normal) {
        fitStateImage(m_normal, true, true);
    } else if (&state == &m_pressed) {
        fitStateImage(m_pressed, true, false);
    } else {
        fitStateImage(m_disabled, false, false);
    }
    // A load can change the widget size and the renderer's own settings, so anchor, flips and
    // colour are applied again. The flip calls go over all three renderers, the colour call only
    // over this one.
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(state.renderer);
    // An image that did not load leaves the renderer as it was: the state
    // counts as loaded only when this or an earlier image took. A file that
    // did not load was reported by the image loader; a frame name that is
    // not in the frame cache is said here.
    if (ok) {
        state.loaded = true;
    } else if (type == UI_TEX_TYPE_PLIST) {
        // The log line is written only when CCPictureBudget::skipped returns false for this frame.
        if (!CCPictureBudget::skipped("button images left empty: no loaded sheet holds their frame", file))
            CCLog("button image %s: cannot be loaded", file);
    }
}

// With m_bIgnoreSize set, a plain sprite stays at scale 1 and the widget may take the image's
// size, while a nine-slice is left alone. Otherwise a nine-slice is resized through its preferred
// size and a plain sprite is scaled. keepsFactors stores the result as the resting scale for the
// press handlers; adoptsSize is passed only for the normal image, so that one alone sets the
// widget size.
void Button::fitStateImage(StateImage& state, bool keepsFactors, bool adoptsSize)
{
    CCNode* renderer = state.renderer;
    if (m_bIgnoreSize) {
        if (!m_bScale9Enabled) {
            renderer->setScale(1.0f);
            if (keepsFactors) {
                state.scaleX = state.scaleY = 1.0f;
            }
            if (adoptsSize) {
                m_size = state.textureSize;
            }
        }
    } else if (m_bScale9Enabled) {
        static_cast<CCScale9Sprite*>(renderer)->setPreferredSize(m_size);
        if (keepsFactors) {
            state.scaleX = state.scaleY = 1.0f;
        }
    } else {
        float sx, sy;
        // When no scale can be worked out the sprite is shown unscaled, and the early return
        // leaves the stored factors at their previous values.
        if (!fitScale(state.textureSize, &sx, &sy)) {
            renderer->setScale(1.0f);
            return;
        }
        renderer->setScaleX(sx);
        renderer->setScaleY(sy);
        if (keepsFactors) {
            state.scaleX = sx;
            state.scaleY = sy;
        }
    }
}

// Uses the same flags per state as loadStateTexture, so a resize and a load give the same fit. The
// disabled state never stores factors; its scaleX and scaleY stay at 1.
void Button::onSizeChanged()
{
    Widget::onSizeChanged();
    fitStateImage(m_normal, true, true);
    fitStateImage(m_pressed, true, false);
    fitStateImage(m_disabled, false, false);
}

void Button::setCapInsets(const CCRect& capInsets)
{
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const CCRect& capInsets)
{
    setStateCapInsets(m_normal, capInsets);
}

void Button::setCapInsetsPressedRenderer(const CCRect& capInsets)
{
    setStateCapInsets(m_pressed, capInsets);
}

void Button::setCapInsetsDisabledRenderer(const CCRect& capInsets)
{
    setStateCapInsets(m_disabled, capInsets);
}

// The insets are stored even while plain sprites are in use, and reach a renderer once scale-9
// renderers are loaded or imageRenderersReplaced runs.
void Button::setStateCapInsets(StateImage& state, const CCRect& capInsets)
{
    state.capInsets = capInsets;
    if (m_bScale9Enabled) {
        static_cast<CCScale9Sprite*>(state.renderer)->setCapInsets(capInsets);
    }
}

// Swaps every renderer for one of the kind createImageRenderer now makes, then reloads from the
// recorded names. The old nodes are removed first, since the state's pointer to them is
// overwritten.
void Button::replaceImageRenderers()
{
    // With the style cleared, getVirtualRenderer returns null for a bright button until a style is
    // set again.
    m_nBrightStyle = BRIGHT_NONE;
    StateImage* states[] = {&m_normal, &m_pressed, &m_disabled};
    for (StateImage* s : states) {
        CCNode::removeChild(s->renderer, true);
        s->renderer = createImageRenderer();
        s->loaded = false;  // the new renderer shows nothing until reloaded
    }
    loadTextureNormal(m_normal.fileName.c_str(), m_normal.texType);
    loadTexturePressed(m_pressed.fileName.c_str(), m_pressed.texType);
    loadTextureDisabled(m_disabled.fileName.c_str(), m_disabled.texType);
    for (StateImage* s : states) {
        CCNode::addChild(s->renderer, kImageZ, kRendererTag);
    }
}

// Brings the stored insets and the bright state over to the new renderers, which start without
// them.
void Button::imageRenderersReplaced()
{
    setCapInsetsNormalRenderer(m_normal.capInsets);
    setCapInsetsPressedRenderer(m_pressed.capInsets);
    setCapInsetsDisabledRenderer(m_disabled.capInsets);
    setBright(m_bBright);
}

// ---- state images ----

void Button::zoomRenderer(CCNode* renderer, float scaleX, float scaleY)
{
    // Both callers stop the renderer's running actions first; otherwise an unfinished zoom would
    // compete with this one over the scale.
    renderer->runAction(CCScaleTo::create(0.05f, scaleX, scaleY));
}

// Undoes whatever onPressStateChangedToPressed did, by the same three cases: zoom back when a
// pressed image exists and the action is enabled, restore the colour for a nine-slice, or reset
// the scale for a plain sprite.
void Button::onPressStateChangedToNormal()
{
    m_normal.renderer->setVisible(true);
    m_pressed.renderer->setVisible(false);
    m_disabled.renderer->setVisible(false);
    if (m_pressed.loaded) {
        if (m_bPressedActionEnabled) {
            m_normal.renderer->stopAllActions();
            m_pressed.renderer->stopAllActions();
            // The normal image, now visible, shrinks back over time, while the hidden pressed
            // image is reset at once so that its next zoom starts from the resting scale.
            zoomRenderer(m_normal.renderer, m_normal.scaleX, m_normal.scaleY);
            m_pressed.renderer->setScaleX(m_pressed.scaleX);
            m_pressed.renderer->setScaleY(m_pressed.scaleY);
        }
    } else if (m_bScale9Enabled) {
        updateTextureRGBA();
    } else {
        m_normal.renderer->stopAllActions();
        m_normal.renderer->setScaleX(m_normal.scaleX);
        m_normal.renderer->setScaleY(m_normal.scaleY);
    }
}

void Button::onPressStateChangedToPressed()
{
    if (m_pressed.loaded) {
        m_normal.renderer->setVisible(false);
        m_pressed.renderer->setVisible(true);
        m_disabled.renderer->setVisible(false);
        if (m_bPressedActionEnabled) {
            m_normal.renderer->stopAllActions();
            m_pressed.renderer->stopAllActions();
            // The zoom is added to the factor, not multiplied: a resting scale of 1.5 goes to 1.6,
            // and 0.5 goes to 0.6.
            const float sx = m_pressed.scaleX + kPressedZoom;
            const float sy = m_pressed.scaleY + kPressedZoom;
            zoomRenderer(m_pressed.renderer, sx, sy);
            // The hidden normal image jumps to the zoomed scale so that, on release, it appears at
            // the size the pressed image had and shrinks from there.
            m_normal.renderer->setScaleX(sx);
            m_normal.renderer->setScaleY(sy);
        }
        return;
    }
    // Without a pressed image the normal one stays visible and shows the press itself, by a grey
    // tint or a larger scale. This case does not consult m_bPressedActionEnabled.
    m_normal.renderer->setVisible(true);
    m_pressed.renderer->setVisible(true);
    m_disabled.renderer->setVisible(false);
    if (m_bScale9Enabled) {
        if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_normal.renderer)) {
            rgba->setColor(kPressedGray);
        }
    } else {
        m_normal.renderer->stopAllActions();
        m_normal.renderer->setScaleX(m_normal.scaleX + kPressedZoom);
        m_normal.renderer->setScaleY(m_normal.scaleY + kPressedZoom);
    }
}

void Button::onPressStateChangedToDisabled()
{
    m_normal.renderer->setVisible(false);
    m_pressed.renderer->setVisible(false);
    m_disabled.renderer->setVisible(true);
    // Drops any press zoom left on the two hidden images, so they are at their resting scale when
    // shown again.
    m_normal.renderer->setScaleX(m_normal.scaleX);
    m_normal.renderer->setScaleY(m_normal.scaleY);
    m_pressed.renderer->setScaleX(m_pressed.scaleX);
    m_pressed.renderer->setScaleY(m_pressed.scaleY);
}

CCNode* Button::getVirtualRenderer()
{
    if (!m_bBright) {
        return m_disabled.renderer;
    }
    switch (m_nBrightStyle) {
    case BRIGHT_NORMAL: return m_normal.renderer;
    case BRIGHT_HIGHLIGHT: return m_pressed.renderer;
    default: return nullptr;
    }
}

const char* Button::getDescription() const
{
    return "Button";
}

// Reports the size of the normal image as loaded, not m_size, the size the widget may be stretched
// to.
const CCSize& Button::getContentSize() const
{
    return m_normal.textureSize;
}

void Button::setAnchorPoint(const CCPoint& anchor)
{
    CCNode::setAnchorPoint(anchor);
    m_normal.renderer->setAnchorPoint(anchor);
    m_pressed.renderer->setAnchorPoint(anchor);
    m_disabled.renderer->setAnchorPoint(anchor);
    // Keeps the title centred on the widget wherever the anchor is. For a 100 by 40 button, anchor
    // (0, 0) puts it at (50, 20) and anchor (0.5, 0.5) at (0, 0).
    m_pTitleRenderer->setPosition(CCPoint(m_size.width * (0.5f - anchor.x), m_size.height * (0.5f - anchor.y)));
}

// ---- colour, flips ----

void Button::updateTextureColor()
{
    updateColorToRenderer(m_normal.renderer);
    updateColorToRenderer(m_pressed.renderer);
    updateColorToRenderer(m_disabled.renderer);
}

void Button::updateTextureOpacity()
{
    updateOpacityToRenderer(m_normal.renderer);
    updateOpacityToRenderer(m_pressed.renderer);
    updateOpacityToRenderer(m_disabled.renderer);
}

void Button::updateTextureRGBA()
{
    updateRGBAToRenderer(m_normal.renderer);
    updateRGBAToRenderer(m_pressed.renderer);
    updateRGBAToRenderer(m_disabled.renderer);
}

void Button::updateFlipped(bool x)
{
    const bool flipped = x ? m_bFlippedX : m_bFlippedY;
    if (x) {
        m_pTitleRenderer->setFlipX(flipped);
    } else {
        m_pTitleRenderer->setFlipY(flipped);
    }
    CCNode* renderers[] = {m_normal.renderer, m_pressed.renderer, m_disabled.renderer};
    for (CCNode* r : renderers) {
        if (m_bScale9Enabled) {
            if (x) {
                // A nine-slice is mirrored by a negative scale, which suits it because its size
                // comes from the preferred size. A plain sprite has its own flip flag, which
                // leaves the fitted scale untouched.
                r->setScaleX(flipped ? -1.0f : 1.0f);
            } else {
                r->setScaleY(flipped ? -1.0f : 1.0f);
            }
        } else if (x) {
            static_cast<CCSprite*>(r)->setFlipX(flipped);
        } else {
            static_cast<CCSprite*>(r)->setFlipY(flipped);
        }
    }
}

void Button::updateFlippedX()
{
    updateFlipped(true);
}

void Button::updateFlippedY()
{
    updateFlipped(false);
}

// ---- title ----

void Button::setTitleText(const std::string& text)
{
    m_pTitleRenderer->setString(text.c_str());
}

const char* Button::getTitleText()
{
    return m_pTitleRenderer->getString();
}

void Button::setTitleColor(const ccColor3B& color)
{
    // Kept beside the label because getTitleColor and cloning read the colour from here.
    m_titleColor = color;
    m_pTitleRenderer->updateDisplayedColor(color);
}

void Button::setTitleFontSize(float size)
{
    m_pTitleRenderer->setFontSize(size);
}

float Button::getTitleFontSize()
{
    return m_pTitleRenderer->getFontSize();
}

void Button::setTitleFontName(const char* name)
{
    if (!name) {
        CCLog("button title font refused: null name");
        return;
    }
    m_pTitleRenderer->setFontName(name);
}

const char* Button::getTitleFontName()
{
    return m_pTitleRenderer->getFontName();
}

// ---- cloning ----

Widget* Button::createCloneInstance()
{
    return Button::create();
}

// Copies by loading the model's recorded names again, so the two buttons share no renderer. A
// model that is not a Button is ignored.
void Button::copySpecialProperties(Widget* widget)
{
    Button* model = dynamic_cast<Button*>(widget);
    if (!model) {
        return;
    }
    // Comes before the loads, because loadStateTexture picks the cast and the init call from this
    // setting.
    setScale9Enabled(model->m_bScale9Enabled);
    loadTextureNormal(model->m_normal.fileName.c_str(), model->m_normal.texType);
    loadTexturePressed(model->m_pressed.fileName.c_str(), model->m_pressed.texType);
    loadTextureDisabled(model->m_disabled.fileName.c_str(), model->m_disabled.texType);
    setCapInsetsNormalRenderer(model->m_normal.capInsets);
    setCapInsetsPressedRenderer(model->m_pressed.capInsets);
    setCapInsetsDisabledRenderer(model->m_disabled.capInsets);
    setTitleText(model->getTitleText());
    setTitleFontName(model->getTitleFontName());
    setTitleFontSize(model->getTitleFontSize());
    setTitleColor(model->getTitleColor());
    setPressedActionEnabled(model->m_bPressedActionEnabled);
}

}  // namespace ui
}  // namespace basalt
