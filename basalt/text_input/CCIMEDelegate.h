#pragma once
// Objects that can take keyboard text. Every delegate is listed with the
// IME dispatcher for its whole life; at most one is attached at a time and
// receives text and backspaces, while keyboard show and hide notices reach
// all of them.

#include "basalt/base/CCGeometry.h"

namespace basalt {

struct CCIMEKeyboardNotificationInfo
{
    // The keyboard's frame before and after the change, in design units.
    CCRect begin;
    CCRect end;
    // Seconds.
    float duration;
};

class CCIMEDelegate
{
public:
    virtual ~CCIMEDelegate();

    virtual bool attachWithIME();
    virtual bool detachWithIME();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // len bytes of UTF-8 text, not terminated.
    virtual void insertText(const char* text, int len)
    {
        (void)text;
        (void)len;
    }
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return nullptr; }

    virtual void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) { (void)info; }

protected:
    // Lists the new object with the dispatcher.
    CCIMEDelegate();
};

}  // namespace basalt
