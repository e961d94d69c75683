#pragma once
// Keeps the registrations of keypad delegates. This platform has no back or
// menu key, so nothing is ever dispatched.

#include "basalt/base/CCObject.h"
#include "basalt/keypad/CCKeypadDelegate.h"
#include "basalt/base/ccCArray.h"

namespace basalt {

class CCArray;

class CCKeypadDispatcher : public CCObject
{
public:
    CCKeypadDispatcher();
    ~CCKeypadDispatcher() override;

    // Appends a registration (a delegate added twice is held twice); NULL is ignored.
    void addDelegate(CCKeypadDelegate* pDelegate);
    // Removes the delegate's first registration; NULL is ignored.
    void removeDelegate(CCKeypadDelegate* pDelegate);

    void forceAddDelegate(CCKeypadDelegate* pDelegate);
    void forceRemoveDelegate(CCKeypadDelegate* pDelegate);

    // The registrations, in registration order.
    CCArray* getHandlers() const { return m_pDelegates; }

protected:
    CCArray* m_pDelegates;
    bool m_bLocked;
    bool m_bToAdd;
    bool m_bToRemove;
    ccCArray* m_pHandlersToAdd;
    ccCArray* m_pHandlersToRemove;
};

}  // namespace basalt
