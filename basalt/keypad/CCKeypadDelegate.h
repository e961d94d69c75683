#pragma once
// Receivers of the back and menu keys, and their registrations.

#include "basalt/base/CCObject.h"

namespace basalt {

// Every implementation must also derive from CCObject.
class CCKeypadDelegate
{
public:
    virtual ~CCKeypadDelegate() {}
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

// One registration; keeps the delegate alive through its CCObject side.
class CCKeypadHandler : public CCObject
{
public:
    CCKeypadHandler();
    ~CCKeypadHandler() override;

    CCKeypadDelegate* getDelegate() { return m_pDelegate; }
    void setDelegate(CCKeypadDelegate* pDelegate);

    virtual bool initWithDelegate(CCKeypadDelegate* pDelegate);

    // Autoreleased; NULL when it cannot be initialised.
    static CCKeypadHandler* handlerWithDelegate(CCKeypadDelegate* pDelegate);

protected:
    CCKeypadDelegate* m_pDelegate;
};

}  // namespace basalt
