/*
 * Provides an editable label and the widget around it. The label takes typed text, holds it to a
 * maximum number of UTF-8 characters and can draw a mask in its place. It acts as its own delegate
 * and only notes in flags what happened. The widget's update looks at those flags, sends the
 * matching events and fits the label again. Widget setters that change the limit or the mask put
 * the text through setText once more, so that it obeys the new rule.
 */
#include "extensions/GUI/TextField.h"

#include <cstring>

#include "basalt/touch/CCTouch.h"
#include "extensions/GUI/NumberedChoice.h"

namespace basalt {
namespace ui {

// ---- the editable label ----

UICCTextField::UICCTextField()
    : m_bMaxLengthEnabled(false)
    , m_nMaxLength(0)
    , m_bPasswordEnabled(false)
    , m_strPasswordStyleText("*")
    , m_bAttachWithIME(false)
    , m_bDetachWithIME(false)
    , m_bInsertText(false)
    , m_bDeleteBackward(false)
{
}

// Returns null when the label cannot be set up. The result is autoreleased, so the caller has to
// add it to a parent or retain it.
UICCTextField* UICCTextField::create(const char* placeholder, const char* fontName, float fontSize)
{
    UICCTextField* field = new UICCTextField();
    if (!field->initWithString("", fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (placeholder) {
        field->setPlaceHolder(placeholder);
    }
    return field;
}

void UICCTextField::onEnter()
{
    CCTextFieldTTF::onEnter();
    // The label answers its own text field callbacks, which is how the flags read by
    // TextField::update get raised.
    setDelegate(this);
}

int UICCTextField::calcCharCount(const char* text)
{
    int n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The three
        // bytes 61 C3 A9 are therefore two characters. Null text counts as zero.
        if ((*p & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

// Gives the number of bytes taken up by the first chars characters, for cutting text without
// splitting one. For the bytes 61 C3 A9, one character gives 1 and two give 3; if len is only 2,
// two characters still give 1.
int UICCTextField::bytesOfChars(const char* text, int len, int chars)
{
    int i = 0;
    for (int c = 0; c < chars && i < len; ++c) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the character. A byte that cannot start one counts as
        // a single byte, so the loop still moves forward.
        int n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
        // A character cut short by the end of the text is not taken.
        if (i + n > len) {
            break;
        }
        i += n;
    }
    return i;
}

void UICCTextField::setPasswordStyleText(const char* styleText)
{
    if (!styleText || std::strlen(styleText) != 1) {
        return;
    }
    char c = styleText[0];
    // Only one visible ASCII character is accepted, without the space. Anything else leaves the
    // earlier mask character in force.
    if (c < 33 || c > 126) {
        return;
    }
    m_strPasswordStyleText = styleText;
}

void UICCTextField::setPasswordText(const char* text)
{
    int count = calcCharCount(text);
    // The mask is held to the limit as well: six characters under a limit of four draw four mask
    // characters.
    if (m_bMaxLengthEnabled && count > m_nMaxLength) {
        count = m_nMaxLength;
    }
    std::string mask;
    for (int i = 0; i < count; ++i) {
        mask += m_strPasswordStyleText;
    }
    // Calls the plain label's setString, so only the drawn text becomes the mask. The callers pass
    // in getString after each edit and count on it still giving the real text.
    CCLabelTTF::setString(mask.c_str());
}

void UICCTextField::insertText(const char* text, int len)
{
    if (!text || len <= 0) {
        return;
    }
    // The input comes with a length, so it is copied by that length; the copy can also be
    // shortened below.
    std::string input(text, (size_t)len);
    // A lone newline is let past the limit, so that it still reaches the base class when the field
    // is full.
    if (input != "\n" && m_bMaxLengthEnabled) {
        int current = calcCharCount(getString());
        if (current >= m_nMaxLength) {
            // A full field takes nothing and so reports no insert.
            if (m_bPasswordEnabled) {
                setPasswordText(getString());
            }
            return;
        }
        // With a limit of 5 and 3 characters present there is room for 2, so "xyz" is cut to "xy".
        int room = m_nMaxLength - current;
        if (calcCharCount(input.c_str()) > room) {
            // Whole characters only: a multi-byte character is never split.
            input.resize((size_t)bytesOfChars(input.data(), (int)input.size(), room));
        }
    }
    CCTextFieldTTF::insertText(input.data(), (int)input.size());
    // The base insert works with the real text, so the mask has to be drawn over it again. With no
    // characters there is nothing to mask, and the placeholder is left alone.
    if (m_bPasswordEnabled && getCharCount() > 0) {
        setPasswordText(getString());
    }
}

void UICCTextField::deleteBackward()
{
    CCTextFieldTTF::deleteBackward();
    // Once the last character is gone no mask is drawn, as an empty one would wipe out the
    // placeholder.
    if (getCharCount() > 0 && m_bPasswordEnabled) {
        setPasswordText(getString());
    }
}

bool UICCTextField::onTextFieldAttachWithIME(CCTextFieldTTF*)
{
    // Only noted here; the event goes out from TextField::update. Returning false lets the
    // attaching go ahead.
    m_bAttachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldDetachWithIME(CCTextFieldTTF*)
{
    m_bDetachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldInsertText(CCTextFieldTTF*, const char* text, int len)
{
    // Tested before the limit, so a newline is not refused in a full field. It does not count as
    // inserted text either.
    if (len == 1 && text && text[0] == '\n') {
        return false;
    }
    if (m_bMaxLengthEnabled && getCharCount() >= m_nMaxLength) {
        return true;  // refused, and so not reported
    }
    m_bInsertText = true;
    return false;
}

bool UICCTextField::onTextFieldDeleteBackward(CCTextFieldTTF*, const char*, int)
{
    m_bDeleteBackward = true;
    return false;
}

// ---- the widget ----

TextField::TextField()
    : m_pTextFieldRenderer(nullptr)
    , m_fTouchWidth(0)
    , m_fTouchHeight(0)
    , m_bUseTouchArea(false)
    , m_pTextFieldEventListener(nullptr)
    , m_pfnTextFieldEventSelector(nullptr)
{
}

TextField::~TextField()
{
    m_pTextFieldEventListener = nullptr;
    m_pfnTextFieldEventSelector = nullptr;
}

TextField* TextField::create()
{
    return createInitialised<TextField>();
}

CCObject* TextField::createInstance()
{
    return create();
}

bool TextField::init()
{
    if (!Widget::init()) {
        return false;
    }
    // A tap is what opens the keyboard, in onTouchBegan, so touch is on from the start.
    Widget::setTouchEnabled(true);
    return true;
}

void TextField::initRenderer()
{
    m_pTextFieldRenderer = UICCTextField::create("input words here", "Thonburi", 20);
    CCNodeRGBA::addChild(m_pTextFieldRenderer, kRendererZOrder, kRendererTag);
}

void TextField::onEnter()
{
    Widget::onEnter();
    // Events are sent from update, so without this the label's flags would be raised and nobody
    // told.
    scheduleUpdate();
}

void TextField::setTextHorizontalAlignment(int alignment)
{
    // The result of this call is not used: the alignment is cast and applied as given in either
    // case.
    noticeNumberedChoice("TextField::setTextHorizontalAlignment", alignment, kCCTextAlignmentLeft,
                         kCCTextAlignmentRight);
    m_pTextFieldRenderer->setHorizontalAlignment(static_cast<CCTextAlignment>(alignment));
}

void TextField::setTextVerticalAlignment(int alignment)
{
    noticeNumberedChoice("TextField::setTextVerticalAlignment", alignment, kCCVerticalTextAlignmentTop,
                         kCCVerticalTextAlignmentBottom);
    m_pTextFieldRenderer->setVerticalAlignment(static_cast<CCVerticalTextAlignment>(alignment));
}

void TextField::setTouchSize(const CCSize& size)
{
    // These measures matter only while m_bUseTouchArea is set; otherwise hitTest leaves the
    // decision to the base class.
    m_fTouchWidth = size.width;
    m_fTouchHeight = size.height;
}

void TextField::setText(const std::string& text)
{
    std::string value = text;
    // The limit counts characters while resize takes bytes, so bytesOfChars converts between them
    // and the cut falls between two characters.
    if (isMaxLengthEnabled() && UICCTextField::calcCharCount(value.c_str()) > getMaxLength()) {
        value.resize((size_t)UICCTextField::bytesOfChars(value.data(), (int)value.size(), getMaxLength()));
    }
    if (isPasswordEnabled()) {
        // Emptied, then typed in: the insert shows the mask (or, when nothing
        // goes in, the placeholder shows). A mask drawn before the emptying
        // would only be drawn over, and a label at a large font size takes
        // megabytes to draw.
        m_pTextFieldRenderer->setString("");
        m_pTextFieldRenderer->insertText(value.data(), (int)value.size());
    } else {
        m_pTextFieldRenderer->setString(value.c_str());
    }
    textfieldRendererScaleChangedWithSize();
}

void TextField::setPlaceHolder(const std::string& text)
{
    m_pTextFieldRenderer->setPlaceHolder(text.c_str());
    textfieldRendererScaleChangedWithSize();
}

void TextField::setFontSize(int size)
{
    m_pTextFieldRenderer->setFontSize((float)size);
    textfieldRendererScaleChangedWithSize();
}

void TextField::setFontName(const std::string& name)
{
    m_pTextFieldRenderer->setFontName(name.c_str());
    textfieldRendererScaleChangedWithSize();
}

void TextField::setMaxLength(int length)
{
    m_pTextFieldRenderer->setMaxLength(length);
    // Putting the present text in again cuts it to the new limit, if the limit is enabled. Text
    // cut off this way does not come back when the limit is raised later.
    setText(getStringValue());
}

void TextField::setPasswordEnabled(bool enabled)
{
    m_pTextFieldRenderer->setPasswordEnabled(enabled);
    // Setting the text again draws it masked or plain, according to the new mode.
    setText(getStringValue());
}

void TextField::setPasswordStyleText(const char* styleText)
{
    m_pTextFieldRenderer->setPasswordStyleText(styleText);
    // Keeps the string as given, even if the label turned it down, with null stored as empty. A
    // clone receives this string and its label judges it anew.
    m_strPasswordStyleText = styleText ? styleText : "";
    setText(getStringValue());
}

void TextField::addEventListenerTextField(CCObject* target, SEL_TextFieldEvent selector)
{
    m_pTextFieldEventListener = target;
    m_pfnTextFieldEventSelector = selector;
}

void TextField::didNotSelectSelf()
{
    m_pTextFieldRenderer->detachWithIME();
}

bool TextField::hitTest(const CCPoint& point)
{
    if (!m_bUseTouchArea) {
        return Widget::hitTest(point);
    }
    CCPoint p = convertToNodeSpace(point);
    const CCPoint& ap = getAnchorPoint();
    // The area is laid around the anchor, which sits at the origin here. A size of 100 by 40 with
    // anchor (0.5, 0.5) covers x from -50 to 50 and y from -20 to 20, edges included.
    float left = -m_fTouchWidth * ap.x, bottom = -m_fTouchHeight * ap.y;
    return p.x >= left && p.x <= left + m_fTouchWidth && p.y >= bottom && p.y <= bottom + m_fTouchHeight;
}

bool TextField::onTouchBegan(CCTouch* touch, CCEvent* event)
{
    bool pass = Widget::onTouchBegan(touch, event);
    // Read after the base handler, so that the flag belongs to this touch. Only a hit attaches the
    // keyboard.
    if (m_bHitted) {
        m_pTextFieldRenderer->attachWithIME();
    }
    return pass;
}

void TextField::fire(TextFieldEventType type)
{
    if (m_pTextFieldEventListener && m_pfnTextFieldEventSelector) {
        (m_pTextFieldEventListener->*m_pfnTextFieldEventSelector)(this, type);
    }
}

// Turns the label's flags into events. A flag holds no count, so several inserts between two
// updates give one event, and the events go out in the fixed order below, not in the order things
// happened.
void TextField::update(float)
{
    UICCTextField* r = m_pTextFieldRenderer;
    if (r->getAttachWithIME()) {
        fire(TEXTFIELD_EVENT_ATTACH_WITH_IME);
        r->setAttachWithIME(false);
    }
    if (r->getDetachWithIME()) {
        fire(TEXTFIELD_EVENT_DETACH_WITH_IME);
        r->setDetachWithIME(false);
    }
    if (r->getInsertText()) {
        fire(TEXTFIELD_EVENT_INSERT_TEXT);
        r->setInsertText(false);
        // Comes after the event, so that the fit also covers text the listener has just changed.
        textfieldRendererScaleChangedWithSize();
    }
    if (r->getDeleteBackward()) {
        fire(TEXTFIELD_EVENT_DELETE_BACKWARD);
        r->setDeleteBackward(false);
        textfieldRendererScaleChangedWithSize();
    }
}

void TextField::setAnchorPoint(const CCPoint& pt)
{
    CCNodeRGBA::setAnchorPoint(pt);
    // The label gets the same anchor, which keeps the drawn text over the area that hitTest works
    // out from the widget's anchor.
    m_pTextFieldRenderer->setAnchorPoint(pt);
}

const CCSize& TextField::getContentSize() const
{
    return m_pTextFieldRenderer->getContentSize();
}

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    textfieldRendererScaleChangedWithSize();
}

void TextField::textfieldRendererScaleChangedWithSize()
{
    if (m_bIgnoreSize) {
        // Zero dimensions let the label take the size of its text. They must be set before the
        // size is read below, or the old box would be measured.
        m_pTextFieldRenderer->setDimensions(CCSizeZero);
        m_pTextFieldRenderer->setScale(1.0f);
        m_size = getContentSize();
    } else {
        // With a fixed size the text is laid out inside the widget's box, and the label is then
        // fitted to it.
        m_pTextFieldRenderer->setDimensions(m_size);
        fitRendererToSize(m_pTextFieldRenderer);
    }
}

Widget* TextField::createCloneInstance()
{
    return TextField::create();
}

void TextField::copySpecialProperties(Widget* model)
{
    TextField* field = dynamic_cast<TextField*>(model);
    if (!field) {
        return;
    }
    UICCTextField* r = field->m_pTextFieldRenderer;
    setText(r->getString());
    setPlaceHolder(r->getPlaceHolder());
    setFontSize((int)r->getFontSize());
    setFontName(r->getFontName());
    // Enabled before the length is set, because setMaxLength puts the text in again and cuts it
    // only while the limit is on.
    setMaxLengthEnabled(field->isMaxLengthEnabled());
    setMaxLength(field->getMaxLength());
    setPasswordEnabled(field->isPasswordEnabled());
    setPasswordStyleText(field->m_strPasswordStyleText.c_str());
    // The flags are copied last: the setters above may type text into the label and raise flags of
    // their own, which these values replace.
    m_pTextFieldRenderer->setAttachWithIME(r->getAttachWithIME());
    m_pTextFieldRenderer->setDetachWithIME(r->getDetachWithIME());
    m_pTextFieldRenderer->setInsertText(r->getInsertText());
    m_pTextFieldRenderer->setDeleteBackward(r->getDeleteBackward());
}

}  // namespace ui
}  // namespace basalt
