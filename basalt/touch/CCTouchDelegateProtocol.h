#pragma once
// The interface of objects that receive touches from the dispatcher.

namespace basalt {

class CCTouch;
class CCEvent;
class CCSet;

// Every implementation must also derive from CCObject: handlers keep their
// delegate alive through that base.
//
// The first four callbacks serve targeted handlers (one touch at a time,
// claimed by returning true from ccTouchBegan); the last four serve standard
// handlers (whole sets of touches).
class CCTouchDelegate
{
public:
    CCTouchDelegate() {}
    virtual ~CCTouchDelegate() {}

    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
    {
        (void)pTouch;
        (void)pEvent;
        return false;
    }
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
    {
        (void)pTouch;
        (void)pEvent;
    }
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
    {
        (void)pTouch;
        (void)pEvent;
    }
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
    {
        (void)pTouch;
        (void)pEvent;
    }

    virtual void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent)
    {
        (void)pTouches;
        (void)pEvent;
    }
    virtual void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent)
    {
        (void)pTouches;
        (void)pEvent;
    }
    virtual void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent)
    {
        (void)pTouches;
        (void)pEvent;
    }
    virtual void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent)
    {
        (void)pTouches;
        (void)pEvent;
    }
};

}  // namespace basalt
