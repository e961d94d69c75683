/*
 * Pairs a label driven by the IME with a widget that holds the listener and handles touch and
 * layout. The label keeps the character limit, the mask and four flags, one for each kind of
 * keyboard event; public getters and setters let the flags be read and cleared from outside the
 * label. The inline settings on the widget go straight to the label through m_pTextFieldRenderer.
 * They dereference that pointer unchecked, so they may be called only once the renderer exists;
 * initRenderer is the hook Widget::init calls for that.
 */
#pragma once
// The text-input widget: an editable label that takes keyboard text through
// the IME dispatcher once touched, with a length limit and a password mask,
// reporting each keyboard event to a listener on the next frame.

#include <string>

#include "basalt/labels/CCTextFieldTTF.h"
#include "extensions/GUI/Widget.h"

namespace basalt {
namespace ui {

// The editable label: its own delegate, it enforces the limit and the mask
// and records which keyboard events happened.
class UICCTextField : public CCTextFieldTTF, public CCTextFieldDelegate
{
public:
    UICCTextField();
    ~UICCTextField() override = default;
    static UICCTextField* create(const char* placeholder, const char* fontName, float fontSize);

    void onEnter() override;
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    bool onTextFieldAttachWithIME(CCTextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(CCTextFieldTTF* sender) override;
    bool onTextFieldInsertText(CCTextFieldTTF* sender, const char* text, int len) override;
    bool onTextFieldDeleteBackward(CCTextFieldTTF* sender, const char* delText, int len) override;

    void setMaxLengthEnabled(bool enabled) { m_bMaxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return m_bMaxLengthEnabled; }
    // Stores the number only. Text already held is not shortened here, so setting 5 while the
    // label holds 8 characters leaves all 8, and a limit that is switched off stays off.
    void setMaxLength(int length) { m_nMaxLength = length; }
    int getMaxLength() const { return m_nMaxLength; }
    void setPasswordEnabled(bool enabled) { m_bPasswordEnabled = enabled; }
    bool isPasswordEnabled() const { return m_bPasswordEnabled; }
    // Taken only when it is one printable character (codes 33 to 126).
    void setPasswordStyleText(const char* styleText);
    // The pointer leads into the member string and stops being valid once the mask is changed or
    // the label is destroyed.
    const char* getPasswordStyleText() const { return m_strPasswordStyleText.c_str(); }
    void setPasswordText(const char* text);
    static int calcCharCount(const char* text);
    // Bytes of the first `chars` UTF-8 characters of text[0..len), never
    // splitting a character.
    static int bytesOfChars(const char* text, int len, int chars);

    // Each of these setters takes the new value, so one function can both raise a flag and lower
    // it again. A flag keeps no count: two insertions before it is lowered look like one.
    void setAttachWithIME(bool v) { m_bAttachWithIME = v; }
    bool getAttachWithIME() const { return m_bAttachWithIME; }
    void setDetachWithIME(bool v) { m_bDetachWithIME = v; }
    bool getDetachWithIME() const { return m_bDetachWithIME; }
    void setInsertText(bool v) { m_bInsertText = v; }
    bool getInsertText() const { return m_bInsertText; }
    void setDeleteBackward(bool v) { m_bDeleteBackward = v; }
    bool getDeleteBackward() const { return m_bDeleteBackward; }

protected:
    bool m_bMaxLengthEnabled;
    int m_nMaxLength;
    bool m_bPasswordEnabled;
    std::string m_strPasswordStyleText;
    bool m_bAttachWithIME;
    bool m_bDetachWithIME;
    bool m_bInsertText;
    bool m_bDeleteBackward;
};

// One value for each of the label's four event flags; the listener gets it as its second argument.
typedef enum {
    TEXTFIELD_EVENT_ATTACH_WITH_IME,
    TEXTFIELD_EVENT_DETACH_WITH_IME,
    TEXTFIELD_EVENT_INSERT_TEXT,
    TEXTFIELD_EVENT_DELETE_BACKWARD
} TextFieldEventType;

typedef void (CCObject::*SEL_TextFieldEvent)(CCObject*, TextFieldEventType);
// The static_cast checks the handler's signature at compile time and turns a member of a class
// derived from CCObject into a member pointer of CCObject. Calling through it is valid only if the
// target really is an object of that derived class.
#define textfieldeventselector(_SELECTOR) static_cast<::basalt::ui::SEL_TextFieldEvent>(&_SELECTOR)

class TextField : public Widget
{
public:
    TextField();
    ~TextField() override;
    static TextField* create();
    static CCObject* createInstance();
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    void setText(const std::string& text);
    const char* getStringValue() { return m_pTextFieldRenderer->getString(); }
    void setPlaceHolder(const std::string& text);
    const char* getPlaceHolder() { return m_pTextFieldRenderer->getPlaceHolder(); }
    void setFontSize(int size);
    void setFontName(const std::string& name);
    void setMaxLengthEnabled(bool enabled) { m_pTextFieldRenderer->setMaxLengthEnabled(enabled); }
    bool isMaxLengthEnabled() const { return m_pTextFieldRenderer->isMaxLengthEnabled(); }
    void setMaxLength(int length);
    int getMaxLength() const { return m_pTextFieldRenderer->getMaxLength(); }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return m_pTextFieldRenderer->isPasswordEnabled(); }
    void setPasswordStyleText(const char* styleText);
    void setTouchSize(const CCSize& size);
    CCSize getTouchSize() const { return CCSizeMake(m_fTouchWidth, m_fTouchHeight); }
    void setTouchAreaEnabled(bool enabled) { m_bUseTouchArea = enabled; }
    // Changes the label's own box only; the widget's m_size and custom size are not touched here.
    void setTextAreaSize(const CCSize& size) { m_pTextFieldRenderer->setDimensions(size); }
    // As the label widget's.
    void setTextHorizontalAlignment(int alignment);
    void setTextVerticalAlignment(int alignment);
    // The target is not retained.
    void addEventListenerTextField(CCObject* target, SEL_TextFieldEvent selector);
    virtual void didNotSelectSelf();
    UICCTextField* getTextFieldRenderer() const { return m_pTextFieldRenderer; }

    void setAnchorPoint(const CCPoint& pt) override;
    const CCSize& getContentSize() const override;
    bool hitTest(const CCPoint& point) override;
    bool onTouchBegan(CCTouch* touch, CCEvent* event) override;
    CCNode* getVirtualRenderer() override { return m_pTextFieldRenderer; }
    const char* getDescription() const override { return "TextField"; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    // Widget::setColor stores the colour and then calls this hook, whose base version is empty.
    // Without these overrides, colour and opacity would be remembered but not passed on to the
    // label.
    void updateTextureColor() override { updateColorToRenderer(m_pTextFieldRenderer); }
    void updateTextureOpacity() override { updateOpacityToRenderer(m_pTextFieldRenderer); }
    void updateTextureRGBA() override { updateRGBAToRenderer(m_pTextFieldRenderer); }
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void textfieldRendererScaleChangedWithSize();
    void fire(TextFieldEventType type);

    UICCTextField* m_pTextFieldRenderer;
    float m_fTouchWidth;
    float m_fTouchHeight;
    bool m_bUseTouchArea;
    CCObject* m_pTextFieldEventListener;
    SEL_TextFieldEvent m_pfnTextFieldEventSelector;
    // Separate from the renderer's member of the same name: changing one does not by itself change
    // the other.
    std::string m_strPasswordStyleText;
};

}  // namespace ui
}  // namespace basalt
