#pragma once
// Routes keyboard text from the platform view to the attached IME delegate
// and keyboard show/hide notices to every delegate. Main thread only.

#include <vector>

#include "basalt/text_input/CCIMEDelegate.h"

namespace basalt {

class CCIMEDispatcher
{
public:
    // Made on first use, kept for the process.
    static CCIMEDispatcher* sharedDispatcher();

    // Called by the delegate's constructor and destructor.
    void addDelegate(CCIMEDelegate* pDelegate);
    void removeDelegate(CCIMEDelegate* pDelegate);

    bool attachDelegateWithIME(CCIMEDelegate* pDelegate);
    bool detachDelegateWithIME(CCIMEDelegate* pDelegate);

    // From the platform view.
    void dispatchInsertText(const char* pText, int nLen);
    void dispatchDeleteBackward();
    const char* getContentText();

    void dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info);

    CCIMEDelegate* getAttachedDelegate() const { return m_pAttached; }
    bool isListed(CCIMEDelegate* pDelegate) const;

private:
    CCIMEDispatcher();
    ~CCIMEDispatcher();

    typedef void (CCIMEDelegate::*KeyboardNotice)(CCIMEKeyboardNotificationInfo&);
    void notifyAll(KeyboardNotice notice, CCIMEKeyboardNotificationInfo& info);

    // Newest first; not owned.
    std::vector<CCIMEDelegate*> m_delegates;
    CCIMEDelegate* m_pAttached;
};

}  // namespace basalt
