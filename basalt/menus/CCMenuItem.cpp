/*
 * Implements the items a menu presses and activates: a base that calls a listener, a label item
 * that zooms and tints, and image items that switch between child nodes. A menu calls selected()
 * when the finger arrives, unselected() when it leaves or lifts, and then activate() if it lifted
 * on the item. The enabled flag, set by initWithTarget, gates activation and picks the image or
 * tint shown. Labels and images are children of the item, with plain pointers beside them that the
 * setters keep in step with the child list.
 */
#include "basalt/menus/CCMenuItem.h"

#include <new>

#include "basalt/actions/CCAction.h"
#include "basalt/actions/CCScaleTo.h"
#include "basalt/base/CCCommon.h"
#include "basalt/script/CCScriptSupport.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"

namespace basalt {

// ---------------------------------------------------------------- the item

CCMenuItem::CCMenuItem()
    : m_bSelected(false)
    , m_bEnabled(false)
    , m_pListener(nullptr)
    , m_pfnSelector(nullptr)
    , m_nScriptTapHandler(0)
{
}

// Gives a handler still registered back to the script engine.
CCMenuItem::~CCMenuItem()
{
    unregisterScriptTapHandler();
}

// The constructor leaves an item disabled; this call enables it, so an item that skips it never
// reaches a listener. The centred anchor makes the item's position its middle.
bool CCMenuItem::initWithTarget(CCObject* rec, SEL_MenuHandler selector)
{
    setAnchorPoint(ccp(0.5f, 0.5f));
    m_pListener = rec;
    m_pfnSelector = selector;
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

CCRect CCMenuItem::rect()
{
    // The anchor's share of the size is taken off the position: a 40 x 20 item at (100, 50) with
    // anchor (0.5, 0.5) starts at (80, 40). The item's scale is not included.
    return CCRectMake(m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
                      m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y, m_obContentSize.width,
                      m_obContentSize.height);
}

void CCMenuItem::activate()
{
    // Both listener and selector must be set; an item without them can be pressed but does
    // nothing.
    if (m_bEnabled && m_pListener && m_pfnSelector) (m_pListener->*m_pfnSelector)(this);
}

void CCMenuItem::selected()
{
    m_bSelected = true;
}

void CCMenuItem::unselected()
{
    m_bSelected = false;
}

void CCMenuItem::registerScriptTapHandler(int nHandler)
{
    // The earlier handler is removed first, otherwise its number would be overwritten and could no
    // longer be released.
    unregisterScriptTapHandler();
    m_nScriptTapHandler = nHandler;
}

void CCMenuItem::unregisterScriptTapHandler(void)
{
    // Zero means that no handler is registered. The number is cleared even when there is no
    // engine, so a repeated call does nothing.
    if (m_nScriptTapHandler) {
        CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (engine) engine->removeScriptHandler(m_nScriptTapHandler);
        m_nScriptTapHandler = 0;
    }
}

bool CCMenuItem::isEnabled()
{
    return m_bEnabled;
}

void CCMenuItem::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
}

bool CCMenuItem::isSelected()
{
    return m_bSelected;
}

// ---------------------------------------------------------- the label item

CCMenuItemLabel::CCMenuItemLabel()
    : m_tDisabledColor(ccc3(126, 126, 126))
    , m_pLabel(nullptr)
    , m_tColorBackup(ccWHITE)
    , m_fOriginalScale(1.0f)
{
}

CCMenuItemLabel::~CCMenuItemLabel() {}

CCMenuItemLabel* CCMenuItemLabel::create(CCNode* label, CCObject* target, SEL_MenuHandler selector)
{
    CCMenuItemLabel* item = new (std::nothrow) CCMenuItemLabel();
    if (item && item->initWithLabel(label, target, selector)) {
        item->autorelease();
        return item;
    }
    CC_SAFE_DELETE(item);
    return nullptr;
}

bool CCMenuItemLabel::initWithLabel(CCNode* label, CCObject* target, SEL_MenuHandler selector)
{
    // This sets m_bEnabled directly rather than through setEnabled, so no tint is attempted before
    // the label exists.
    CCMenuItem::initWithTarget(target, selector);
    m_fOriginalScale = 1.0f;
    m_tColorBackup = ccWHITE;
    setDisabledColor(ccc3(126, 126, 126));
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

CCNode* CCMenuItemLabel::getLabel()
{
    return m_pLabel;
}

// Replaces the label child. A label that has a parent is refused and the old one stays; null
// removes the current label and leaves the content size as it was.
void CCMenuItemLabel::setLabel(CCNode* label)
{
    if (label && label == m_pLabel) return;
    if (label && label->getParent()) {
        CCLog("menu item label refused: the label already has a parent");
        return;
    }
    if (label) {
        addChild(label);
        // With its anchor at the corner, the label fills the item's box exactly once the item
        // takes its size, so the touch area matches what is shown.
        label->setAnchorPoint(ccp(0, 0));
        setContentSize(label->getContentSize());
    }
    if (m_pLabel) removeChild(m_pLabel, true);
    m_pLabel = label;
}

const ccColor3B& CCMenuItemLabel::getDisabledColor()
{
    return m_tDisabledColor;
}

void CCMenuItemLabel::setDisabledColor(const ccColor3B& color)
{
    m_tDisabledColor = color;
}

// The zoom while pressed is meant to take 0.1 s through a scale action
// tagged kZoomActionTag; until the interval actions exist the scale is set
// at once, and any action running under the tag is stopped first.
void CCMenuItemLabel::zoomTo(float scale)
{
    stopActionByTag(kZoomActionTag);
    CCAction* zoom = CCScaleTo::create(0.1f, scale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

// Called by the menu just after unselected(), whose return zoom is still under the tag or already
// done. All actions of the item are stopped, not only the zoom, and the scale is restored before
// the listener runs.
void CCMenuItemLabel::activate()
{
    if (m_bEnabled) {
        stopAllActions();
        setScale(m_fOriginalScale);
        CCMenuItem::activate();
    }
}

void CCMenuItemLabel::selected()
{
    if (m_bEnabled) {
        CCMenuItem::selected();
        // The scale is saved only when no zoom is running. A press during the zoom back from 1.2
        // to 1.0 might otherwise save 1.1 as the original, and repeated presses would make the
        // item grow.
        if (!getActionByTag(kZoomActionTag)) m_fOriginalScale = getScale();
        zoomTo(m_fOriginalScale * 1.2f);
    }
}

void CCMenuItemLabel::unselected()
{
    if (m_bEnabled) {
        CCMenuItem::unselected();
        zoomTo(m_fOriginalScale);
    }
}

void CCMenuItemLabel::setEnabled(bool enabled)
{
    // The colour is backed up only on a real change; disabling twice would otherwise save the
    // disabled colour as the one to restore.
    if (m_bEnabled != enabled) {
        CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_pLabel);
        if (!rgba) {
            // The item still changes state; only its tint cannot.
            CCLog("menu item tint refused: its label has no colour");
        } else if (!enabled) {
            m_tColorBackup = rgba->getColor();
            rgba->setColor(m_tDisabledColor);
        } else {
            rgba->setColor(m_tColorBackup);
        }
    }
    // The flag is stored last because the comparison above needs the old value.
    CCMenuItem::setEnabled(enabled);
}

// ---------------------------------------------------------- the image item

CCMenuItemSprite::CCMenuItemSprite()
    : m_pNormalImage(nullptr)
    , m_pSelectedImage(nullptr)
    , m_pDisabledImage(nullptr)
{
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                           CCObject* target, SEL_MenuHandler selector)
{
    CCMenuItemSprite* item = new (std::nothrow) CCMenuItemSprite();
    if (item && item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector)) {
        item->autorelease();
        return item;
    }
    CC_SAFE_DELETE(item);
    return nullptr;
}

// The normal image goes first because the other setters compare against it: a node passed as both
// normal and selected stays the normal image and leaves the selected slot null. Null images are
// accepted, giving an item with nothing to show.
bool CCMenuItemSprite::initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                            CCObject* target, SEL_MenuHandler selector)
{
    CCMenuItem::initWithTarget(target, selector);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (m_pNormalImage) setContentSize(m_pNormalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

CCNode* CCMenuItemSprite::getNormalImage()
{
    return m_pNormalImage;
}

CCNode* CCMenuItemSprite::getSelectedImage()
{
    return m_pSelectedImage;
}

CCNode* CCMenuItemSprite::getDisabledImage()
{
    return m_pDisabledImage;
}

// Adds the new image before removing the old one. Callers must rule out an image that is already
// in the slot or has a parent; null only empties the slot.
void CCMenuItemSprite::replaceImage(CCNode** slot, CCNode* pImage, int tag)
{
    if (pImage) {
        addChild(pImage, 0, tag);
        pImage->setAnchorPoint(ccp(0, 0));
    }
    if (*slot) removeChild(*slot, true);
    *slot = pImage;
}

void CCMenuItemSprite::setNormalImage(CCNode* pImage)
{
    // This also lets null through quietly while there is no normal image yet, as happens when an
    // item is initialised without images.
    if (pImage == m_pNormalImage) return;
    if (!pImage) {
        CCLog("menu item normal image refused: it can be replaced, not removed");
        return;
    }
    if (pImage->getParent()) {
        CCLog("menu item image refused: the image already has a parent");
        return;
    }
    replaceImage(&m_pNormalImage, pImage, kNormalTag);
    // The normal image alone decides the item's size, and with it the touch area; the other images
    // never change it.
    setContentSize(m_pNormalImage->getContentSize());
    updateImagesVisibility();
}

void CCMenuItemSprite::setSelectedImage(CCNode* pImage)
{
    setSecondaryImage(&m_pSelectedImage, pImage, kSelectedTag);
}

void CCMenuItemSprite::setDisabledImage(CCNode* pImage)
{
    setSecondaryImage(&m_pDisabledImage, pImage, kDisableTag);
}

// An image that already plays a role of this item, or belongs to another
// parent, is not taken again: adding it would fail and the removal that
// follows would take it away.
void CCMenuItemSprite::setSecondaryImage(CCNode** slot, CCNode* pImage, int tag)
{
    // Null with an empty slot ends here too. Null with a filled slot goes on and removes the
    // image, provided there is a normal image.
    if (pImage == m_pNormalImage || pImage == *slot) return;
    if (pImage && pImage->getParent()) {
        CCLog("menu item image refused: the image already has a parent");
        return;
    }
    replaceImage(slot, pImage, tag);
    updateImagesVisibility();
}

void CCMenuItemSprite::selected()
{
    CCMenuItem::selected();
    // Without a selected image the normal one stays visible, so the item does not vanish while
    // pressed.
    if (m_pNormalImage) {
        if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
        if (m_pSelectedImage) {
            m_pNormalImage->setVisible(false);
            m_pSelectedImage->setVisible(true);
        } else {
            m_pNormalImage->setVisible(true);
        }
    }
}

void CCMenuItemSprite::unselected()
{
    CCMenuItem::unselected();
    if (m_pNormalImage) {
        m_pNormalImage->setVisible(true);
        if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
        if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
    }
}

void CCMenuItemSprite::setEnabled(bool bEnabled)
{
    if (m_bEnabled != bEnabled) {
        // The flag must change before updateImagesVisibility, which reads it to choose the image.
        CCMenuItem::setEnabled(bEnabled);
        updateImagesVisibility();
    }
}

// Shows one image for the enabled state: normal when enabled, the disabled image when disabled, or
// normal again if there is no disabled image. The pressed look is left to selected().
void CCMenuItemSprite::updateImagesVisibility()
{
    if (m_bEnabled) {
        if (m_pNormalImage) m_pNormalImage->setVisible(true);
        if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
        if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
    } else if (m_pDisabledImage) {
        if (m_pNormalImage) m_pNormalImage->setVisible(false);
        if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
        m_pDisabledImage->setVisible(true);
    } else {
        if (m_pNormalImage) m_pNormalImage->setVisible(true);
        if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
    }
}

// ------------------------------------------------- the image-file item

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage, CCObject* target,
                                         SEL_MenuHandler selector)
{
    return create(normalImage, selectedImage, nullptr, target, selector);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage, const char* disabledImage,
                                         CCObject* target, SEL_MenuHandler selector)
{
    CCMenuItemImage* item = new (std::nothrow) CCMenuItemImage();
    if (item && item->initWithNormalImage(normalImage, selectedImage, disabledImage, target, selector)) {
        item->autorelease();
        return item;
    }
    CC_SAFE_DELETE(item);
    return nullptr;
}

// Makes an enabled item with no images and no listener; images can be set afterwards.
bool CCMenuItemImage::init()
{
    return initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool CCMenuItemImage::initWithNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                                          CCObject* target, SEL_MenuHandler selector)
{
    // A null file name leaves its role empty and no sprite is created for it.
    CCNode* normalSprite = normalImage ? CCSprite::create(normalImage) : nullptr;
    CCNode* selectedSprite = selectedImage ? CCSprite::create(selectedImage) : nullptr;
    CCNode* disabledSprite = disabledImage ? CCSprite::create(disabledImage) : nullptr;
    return initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector);
}

}  // namespace basalt
