#pragma once
// One registration of a touch delegate with the dispatcher.

#include "basalt/base/CCObject.h"
#include "basalt/touch/CCTouchDelegateProtocol.h"

namespace basalt {

class CCSet;

class CCTouchHandler : public CCObject
{
public:
    CCTouchHandler();
    ~CCTouchHandler() override;

    // Keeps the delegate alive (through its CCObject side) until the handler
    // goes away.
    virtual bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority);

    CCTouchDelegate* getDelegate() const { return m_pDelegate; }
    // Lower values are served first.
    int getPriority() const { return m_nPriority; }

protected:
    CCTouchDelegate* m_pDelegate;
    int m_nPriority;
};

// Receives whole sets of touches.
class CCStandardTouchHandler : public CCTouchHandler
{
public:
    bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority) override;

    // An autoreleased handler; NULL when it cannot be initialised.
    static CCStandardTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority);
};

// Receives touches one at a time; keeps the touches its delegate claimed.
class CCTargetedTouchHandler : public CCTouchHandler
{
public:
    CCTargetedTouchHandler();
    ~CCTargetedTouchHandler() override;

    bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);

    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    void setSwallowsTouches(bool bSwallowsTouches) { m_bSwallowsTouches = bSwallowsTouches; }
    CCSet* getClaimedTouches() const { return m_pClaimedTouches; }

    // An autoreleased handler; NULL when it cannot be initialised.
    static CCTargetedTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);

protected:
    // Only half of a targeted handler's set-up (no claimed set): reachable
    // from the handler, not from outside.
    using CCTouchHandler::initWithDelegate;

    bool m_bSwallowsTouches;
    CCSet* m_pClaimedTouches;
};

}  // namespace basalt
