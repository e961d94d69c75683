/*
 * Shows a checkable box through five sprites, switching their visibility to match the selection
 * and the press state. Images enter through loadPart, which records the name for cloning and
 * brings the sprite in line with the widget's size, anchor, flips and tint. m_bIsSelected holds
 * the choice: setSelectedState changes it silently, while onTouchEnded changes it and reports it
 * through fire. The sprites are made in initRenderer and used elsewhere without a null check, so
 * that has to run first.
 */
#include "extensions/GUI/CheckBox.h"

#include "basalt/sprites/CCSprite.h"
#include "basalt/touch/CCTouch.h"
#include "extensions/GUI/NumberedChoice.h"
#include "extensions/GUI/RendererTexture.h"

namespace basalt {
namespace ui {

// Starts as selected on purpose: setSelectedState returns early when nothing changes, so with
// false here the call in init would leave the mark visible.
CheckBox::CheckBox()
    : m_bIsSelected(true)
    , m_pCheckBoxEventListener(nullptr)
    , m_pfnCheckBoxEventSelector(nullptr)
{
}

CheckBox::~CheckBox()
{
    m_pCheckBoxEventListener = nullptr;
    m_pfnCheckBoxEventSelector = nullptr;
}

CheckBox* CheckBox::create()
{
    return createInitialised<CheckBox>();
}

CCObject* CheckBox::createInstance()
{
    return create();
}

bool CheckBox::init()
{
    if (!Widget::init()) {
        return false;
    }
    setSelectedState(false);
    Widget::setTouchEnabled(true);
    return true;
}

// All five sprites share one order and one tag, so the order of adding, which is that of the Part
// values, decides what is drawn on top.
void CheckBox::initRenderer()
{
    for (PartImage& part : m_parts) {
        part.renderer = CCSprite::create();
        CCNodeRGBA::addChild(part.renderer, kRendererZOrder, kRendererTag);
    }
}

void CheckBox::loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                            const char* backGroundDisabled, const char* frontCrossDisabled, TextureResType texType)
{
    // One check covers all five names, so a refused call changes none of the images.
    if (!takesImages("CheckBox::loadTextures", texType,
                     {backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled})) {
        return;
    }
    // The source was said for the call; loadPart passes over empty names.
    loadPart(kBox, backGround, texType);
    loadPart(kBoxPressed, backGroundSelected, texType);
    loadPart(kCross, cross, texType);
    loadPart(kBoxDisabled, backGroundDisabled, texType);
    loadPart(kCrossDisabled, frontCrossDisabled, texType);
}

void CheckBox::loadTextureBackGround(const char* f, TextureResType t)
{
    if (takesImages("CheckBox::loadTextureBackGround", t, {f})) loadPart(kBox, f, t);
}
void CheckBox::loadTextureBackGroundSelected(const char* f, TextureResType t)
{
    if (takesImages("CheckBox::loadTextureBackGroundSelected", t, {f})) loadPart(kBoxPressed, f, t);
}
void CheckBox::loadTextureFrontCross(const char* f, TextureResType t)
{
    if (takesImages("CheckBox::loadTextureFrontCross", t, {f})) loadPart(kCross, f, t);
}
void CheckBox::loadTextureBackGroundDisabled(const char* f, TextureResType t)
{
    if (takesImages("CheckBox::loadTextureBackGroundDisabled", t, {f})) loadPart(kBoxDisabled, f, t);
}
void CheckBox::loadTextureFrontCrossDisabled(const char* f, TextureResType t)
{
    if (takesImages("CheckBox::loadTextureFrontCrossDisabled", t, {f})) loadPart(kCrossDisabled, f, t);
}

// A null or empty name leaves the part's present image alone. The fit comes after the texture is
// loaded because it depends on the new image. Anchor and flips are applied again to the whole
// widget, the tint only to the sprite that changed.
void CheckBox::loadPart(Part part, const char* file, TextureResType texType)
{
    if (!file || !file[0]) {
        return;
    }
    PartImage& p = m_parts[part];
    p.fileName = file;
    p.texType = texType;
    loadRendererTexture(p.renderer, false, file, texType);
    fitPart(part);
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(p.renderer);
}

// While m_bIgnoreSize is set, the pressed box, the marks and the disabled box are drawn at their
// own image size; once it is off, all five are fitted.
void CheckBox::fitPart(Part part)
{
    CCSprite* r = m_parts[part].renderer;
    // The widget's size follows the box alone.
    if (part == kBox || !m_bIgnoreSize) {
        fitRendererToSize(r);
    } else {
        r->setScale(1.0f);
    }
}

// Does not call the listener, so code may set the state without triggering its own handler.
void CheckBox::setSelectedState(bool selected)
{
    if (selected == m_bIsSelected) {
        return;
    }
    m_bIsSelected = selected;
    m_parts[kCross].renderer->setVisible(selected);
}

// One listener at a time: a new pair replaces the old one. As the target is not retained, it must
// be cleared with nulls before it is destroyed.
void CheckBox::addEventListenerCheckBox(CCObject* target, SEL_SelectedStateEvent selector)
{
    m_pCheckBoxEventListener = target;
    m_pfnCheckBoxEventSelector = selector;
}

void CheckBox::fire(CheckBoxEventType type)
{
    if (m_pCheckBoxEventListener && m_pfnCheckBoxEventSelector) {
        (m_pCheckBoxEventListener->*m_pfnCheckBoxEventSelector)(this, type);
    }
}

// The toggle depends on m_bFocus, so it must be read before setFocused(false). The state changes
// before fire, and a listener asking getSelectedState gets the new value. The parent is told even
// when nothing was toggled.
void CheckBox::onTouchEnded(CCTouch* touch, CCEvent*)
{
    m_touchEndPos = touch->getLocation();
    if (m_bFocus) {
        releaseUpEvent();
        if (m_bIsSelected) {
            setSelectedState(false);
            fire(CHECKBOX_STATE_EVENT_UNSELECTED);
        } else {
            setSelectedState(true);
            fire(CHECKBOX_STATE_EVENT_SELECTED);
        }
    }
    setFocused(false);
    if (Widget* parent = getWidgetParent()) {
        parent->checkChildInfo(2, this, m_touchEndPos);
    }
}

// The mark is set again from m_bIsSelected because the disabled state hides it whatever the
// selection.
void CheckBox::onPressStateChangedToNormal()
{
    m_parts[kBox].renderer->setVisible(true);
    m_parts[kBoxPressed].renderer->setVisible(false);
    m_parts[kBoxDisabled].renderer->setVisible(false);
    m_parts[kCrossDisabled].renderer->setVisible(false);
    m_parts[kCross].renderer->setVisible(m_bIsSelected);
}

// Leaves the normal mark untouched, so a selected box keeps its mark while pressed.
void CheckBox::onPressStateChangedToPressed()
{
    m_parts[kBox].renderer->setVisible(false);
    m_parts[kBoxPressed].renderer->setVisible(true);
    m_parts[kBoxDisabled].renderer->setVisible(false);
    m_parts[kCrossDisabled].renderer->setVisible(false);
}

void CheckBox::onPressStateChangedToDisabled()
{
    m_parts[kBox].renderer->setVisible(false);
    m_parts[kBoxPressed].renderer->setVisible(false);
    m_parts[kCross].renderer->setVisible(false);
    m_parts[kBoxDisabled].renderer->setVisible(true);
    if (m_bIsSelected) {
        m_parts[kCrossDisabled].renderer->setVisible(true);
    }
}

void CheckBox::setAnchorPoint(const CCPoint& pt)
{
    CCNodeRGBA::setAnchorPoint(pt);
    for (Part p : {kBox, kBoxPressed, kBoxDisabled, kCross, kCrossDisabled}) {
        m_parts[p].renderer->setAnchorPoint(pt);
    }
}

const CCSize& CheckBox::getContentSize() const
{
    return m_parts[kBox].renderer->getContentSize();
}

CCNode* CheckBox::getVirtualRenderer()
{
    return m_parts[kBox].renderer;
}

void CheckBox::onSizeChanged()
{
    Widget::onSizeChanged();
    for (int p = 0; p < kPartCount; ++p) {
        fitPart(static_cast<Part>(p));
    }
}

void CheckBox::updateTextureColor()
{
    for (PartImage& p : m_parts) updateColorToRenderer(p.renderer);
}

// Hidden sprites are updated too, so a later change of press state shows the right opacity at
// once.
void CheckBox::updateTextureOpacity()
{
    for (PartImage& p : m_parts) updateOpacityToRenderer(p.renderer);
}

void CheckBox::updateTextureRGBA()
{
    for (PartImage& p : m_parts) updateRGBAToRenderer(p.renderer);
}

void CheckBox::updateFlippedX()
{
    for (PartImage& p : m_parts) p.renderer->setFlipX(m_bFlippedX);
}

void CheckBox::updateFlippedY()
{
    for (PartImage& p : m_parts) p.renderer->setFlipY(m_bFlippedY);
}

Widget* CheckBox::createCloneInstance()
{
    return CheckBox::create();
}

// Parts without an image in the model are passed over by loadPart. The selection is copied without
// an event, and the listener is not copied here.
void CheckBox::copySpecialProperties(Widget* model)
{
    CheckBox* box = dynamic_cast<CheckBox*>(model);
    if (!box) {
        return;
    }
    for (int p = 0; p < kPartCount; ++p) {
        loadPart(static_cast<Part>(p), box->m_parts[p].fileName.c_str(), box->m_parts[p].texType);
    }
    setSelectedState(box->m_bIsSelected);
}

}  // namespace ui
}  // namespace basalt
