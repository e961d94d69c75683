#pragma once
// Touch, accelerometer and keypad input for game logic: each switch
// registers with (or leaves) the director's dispatcher at once.

#include "basalt/keypad/CCKeypadDelegate.h"
#include "basalt/view/CCAccelerometerDelegate.h"
#include "basalt/touch/CCTouchDelegateProtocol.h"

namespace basalt {
namespace extension {

class CCInputDelegate : public CCTouchDelegate, public CCAccelerometerDelegate, public CCKeypadDelegate
{
public:
    CCInputDelegate();
    ~CCInputDelegate() override;

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void didAccelerate(CCAcceleration* pAccelerationValue) override;

    virtual bool isTouchEnabled();
    virtual void setTouchEnabled(bool value);
    virtual bool isAccelerometerEnabled();
    virtual void setAccelerometerEnabled(bool value);
    virtual bool isKeypadEnabled();
    virtual void setKeypadEnabled(bool value);
    // 0: whole sets of touches; anything else: one touch at a time.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode();
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority();

protected:
    bool m_bTouchEnabled;
    bool m_bAccelerometerEnabled;
    bool m_bKeypadEnabled;
    int m_nTouchPriority;
    int m_eTouchMode;
};

}  // namespace extension
}  // namespace basalt
