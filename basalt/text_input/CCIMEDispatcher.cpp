/*
 * Keeps the list of live delegates and the single one that receives keyboard text. A delegate
 * joins the list in its constructor, leaves it in its destructor, and asks for or gives up the
 * keyboard through its own methods, which forward to the shared dispatcher. Inserted text, deletes
 * and content queries go to the attached delegate alone, while show and hide notices go to the
 * whole list. Attaching requires being listed, and leaving the list ends the attachment.
 */
#include "basalt/text_input/CCIMEDispatcher.h"

#include <algorithm>

namespace basalt {

// ------------------------------------------------------------------ delegate

CCIMEDelegate::CCIMEDelegate()
{
    CCIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

CCIMEDelegate::~CCIMEDelegate()
{
    CCIMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool CCIMEDelegate::attachWithIME()
{
    return CCIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool CCIMEDelegate::detachWithIME()
{
    return CCIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

// ---------------------------------------------------------------- dispatcher

CCIMEDispatcher::CCIMEDispatcher()
    : m_pAttached(nullptr)
{
}

CCIMEDispatcher::~CCIMEDispatcher() {}

CCIMEDispatcher* CCIMEDispatcher::sharedDispatcher()
{
    // Never destroyed: delegates that outlive static destruction still
    // leave the list safely.
    static CCIMEDispatcher* s_pInstance = new CCIMEDispatcher();
    return s_pInstance;
}

bool CCIMEDispatcher::isListed(CCIMEDelegate* pDelegate) const
{
    return pDelegate && std::find(m_delegates.begin(), m_delegates.end(), pDelegate) != m_delegates.end();
}

void CCIMEDispatcher::addDelegate(CCIMEDelegate* pDelegate)
{
    // A second add is ignored, so an entry is unique and the single erase in removeDelegate is
    // enough.
    if (!pDelegate || isListed(pDelegate)) {
        return;
    }
    m_delegates.insert(m_delegates.begin(), pDelegate);
}

void CCIMEDispatcher::removeDelegate(CCIMEDelegate* pDelegate)
{
    if (!isListed(pDelegate)) {
        return;
    }
    // The attachment is dropped without canDetachWithIME or didDetachWithIME: the call comes from
    // the base destructor, when the derived part of the delegate is already gone.
    if (m_pAttached == pDelegate) {
        m_pAttached = nullptr;
    }
    m_delegates.erase(std::find(m_delegates.begin(), m_delegates.end(), pDelegate));
}

bool CCIMEDispatcher::attachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    if (!isListed(pDelegate)) {
        return false;
    }
    if (m_pAttached) {
        // Both sides are asked before anything changes, so a refusal from either leaves the old
        // delegate attached. Attaching the delegate that is already attached also passes here: it
        // is told of a detach, then of an attach.
        if (!m_pAttached->canDetachWithIME() || !pDelegate->canAttachWithIME()) {
            return false;
        }
        CCIMEDelegate* pOld = m_pAttached;
        m_pAttached = nullptr;
        pOld->didDetachWithIME();
        m_pAttached = pDelegate;
        pDelegate->didAttachWithIME();
        return true;
    }
    if (!pDelegate->canAttachWithIME()) {
        return false;
    }
    m_pAttached = pDelegate;
    pDelegate->didAttachWithIME();
    return true;
}

bool CCIMEDispatcher::detachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    // The null test is needed because m_pAttached is null when nothing is attached, and a null
    // argument would then match it.
    if (!pDelegate || m_pAttached != pDelegate || !pDelegate->canDetachWithIME()) {
        return false;
    }
    // Cleared before the callback, so a delegate that calls detachWithIME again from
    // didDetachWithIME gets false instead of recursing.
    m_pAttached = nullptr;
    pDelegate->didDetachWithIME();
    return true;
}

void CCIMEDispatcher::dispatchInsertText(const char* pText, int nLen)
{
    if (!pText || nLen <= 0 || !m_pAttached) {
        return;
    }
    m_pAttached->insertText(pText, nLen);
}

void CCIMEDispatcher::dispatchDeleteBackward()
{
    if (m_pAttached) {
        m_pAttached->deleteBackward();
    }
}

const char* CCIMEDispatcher::getContentText()
{
    const char* text = m_pAttached ? m_pAttached->getContentText() : nullptr;
    // The caller gets an empty string, not null, both when nothing is attached and when the
    // delegate has no text.
    return text ? text : "";
}

void CCIMEDispatcher::notifyAll(KeyboardNotice notice, CCIMEKeyboardNotificationInfo& info)
{
    // A delegate may leave (or a new one join) during a notice: walk a copy
    // and skip those that left.
    std::vector<CCIMEDelegate*> delegates(m_delegates);
    // The check compares addresses only, so a delegate destroyed by an earlier callback is not
    // dereferenced. One that joins meanwhile is not in the copy and first hears the next notice.
    for (CCIMEDelegate* pDelegate : delegates) {
        if (isListed(pDelegate)) {
            (pDelegate->*notice)(info);
        }
    }
}

void CCIMEDispatcher::dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::keyboardWillShow, info);
}

void CCIMEDispatcher::dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::keyboardDidShow, info);
}

void CCIMEDispatcher::dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::keyboardWillHide, info);
}

void CCIMEDispatcher::dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::keyboardDidHide, info);
}

}  // namespace basalt
