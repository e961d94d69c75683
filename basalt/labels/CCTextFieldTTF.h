#pragma once
// An editable system-font label: takes keyboard text while attached to the
// IME, shows a placeholder (in its own colour) while empty, can mask its
// text, and lets a delegate veto each step.

#include <string>

#include "basalt/labels/CCLabelTTF.h"
#include "basalt/text_input/CCIMEDelegate.h"

namespace basalt {

class CCTextFieldTTF;

class CCTextFieldDelegate
{
public:
    virtual ~CCTextFieldDelegate() {}
    // Each returns true to refuse the step (or, for onDraw, to say the
    // delegate drew the field itself).
    virtual bool onTextFieldAttachWithIME(CCTextFieldTTF* sender)
    {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldDetachWithIME(CCTextFieldTTF* sender)
    {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldInsertText(CCTextFieldTTF* sender, const char* text, int nLen)
    {
        (void)sender;
        (void)text;
        (void)nLen;
        return false;
    }
    virtual bool onTextFieldDeleteBackward(CCTextFieldTTF* sender, const char* delText, int nLen)
    {
        (void)sender;
        (void)delText;
        (void)nLen;
        return false;
    }
    virtual bool onDraw(CCTextFieldTTF* sender)
    {
        (void)sender;
        return false;
    }
};

class CCTextFieldTTF : public CCLabelTTF, public CCIMEDelegate
{
public:
    CCTextFieldTTF();
    ~CCTextFieldTTF() override;

    // The input text; the label shows it (or bullets, or the placeholder).
    void setString(const char* text) override;
    const char* getString() override;

    // Attaching opens the view's keyboard, detaching closes it.
    bool attachWithIME() override;
    bool detachWithIME() override;

    virtual CCTextFieldDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(CCTextFieldDelegate* pDelegate) { m_pDelegate = pDelegate; }
    // UTF-8 characters of the input.
    virtual int getCharCount() { return m_nCharCount; }
    virtual const ccColor3B& getColorSpaceHolder() { return m_ColorSpaceHolder; }
    virtual void setColorSpaceHolder(const ccColor3B& color) { m_ColorSpaceHolder = color; }
    virtual void setPlaceHolder(const char* text);
    virtual const char* getPlaceHolder() { return m_pPlaceHolder->c_str(); }
    // Masked: one bullet per byte of the input.
    virtual void setSecureTextEntry(bool value);
    virtual bool isSecureTextEntry() { return m_bSecureTextEntry; }

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    // A newline ends the editing; the text after it is dropped.
    void insertText(const char* text, int len) override;
    // Removes the last whole UTF-8 character.
    void deleteBackward() override;
    const char* getContentText() override;

    void draw() override;

protected:
    CCTextFieldDelegate* m_pDelegate;
    int m_nCharCount;
    std::string* m_pInputText;
    std::string* m_pPlaceHolder;
    ccColor3B m_ColorSpaceHolder;
    bool m_bSecureTextEntry;
};

}  // namespace basalt
