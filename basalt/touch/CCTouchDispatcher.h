#pragma once
// Hands the GL view's touches to the registered delegates: targeted handlers
// (one touch at a time, in ascending priority) before standard handlers
// (whole sets).

#include "basalt/base/CCObject.h"
#include "basalt/base/ccCArray.h"
#include "basalt/touch/CCTouchDelegateProtocol.h"

namespace basalt {

class CCArray;
class CCSet;
class CCEvent;
class CCTouchHandler;

// What the GL view calls with each batch of touches.
class EGLTouchDelegate
{
public:
    virtual void touchesBegan(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesMoved(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesEnded(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesCancelled(CCSet* touches, CCEvent* pEvent) = 0;
    virtual ~EGLTouchDelegate() {}
};

// Phase index of a dispatch.
enum {
    CCTOUCHBEGAN,
    CCTOUCHMOVED,
    CCTOUCHENDED,
    CCTOUCHCANCELLED,

    ccTouchMax,
};

class CCTouchDispatcher : public CCObject, public EGLTouchDelegate
{
public:
    CCTouchDispatcher();
    ~CCTouchDispatcher() override;

    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    // While false, touch events are dropped.
    void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

    // Registers a delegate for whole sets of touches.
    void addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority);
    // Registers a delegate for single touches; a swallowing one keeps the
    // touches it claims from later handlers.
    void addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
    // Removes the delegate's first standard and first targeted registration.
    void removeDelegate(CCTouchDelegate* pDelegate);
    void removeAllDelegates();

    // Runs one dispatch of the given phase index (CCTOUCHBEGAN ...).
    void touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);

    void touchesBegan(CCSet* touches, CCEvent* pEvent) override;
    void touchesMoved(CCSet* touches, CCEvent* pEvent) override;
    void touchesEnded(CCSet* touches, CCEvent* pEvent) override;
    void touchesCancelled(CCSet* touches, CCEvent* pEvent) override;

    // The first handler in the array that wraps the delegate, or NULL.
    CCTouchHandler* findHandler(CCArray* pArray, CCTouchDelegate* pDelegate);

    // The registered handlers, in the order they are served.
    CCArray* getTargetedHandlers() const { return m_pTargetedHandlers; }
    CCArray* getStandardHandlers() const { return m_pStandardHandlers; }

protected:
    void forceRemoveDelegate(CCTouchDelegate* pDelegate);
    void forceAddHandler(CCTouchHandler* pHandler, CCArray* pArray);
    // Adds now, or after the running dispatch when one is under way.
    void addHandler(CCTouchHandler* pHandler, CCArray* pArray);
    void forceRemoveAllDelegates();

protected:
    CCArray* m_pTargetedHandlers;
    CCArray* m_pStandardHandlers;

    bool m_bLocked;
    bool m_bToAdd;
    bool m_bToRemove;
    CCArray* m_pHandlersToAdd;
    // Delegates removed during a dispatch; not retained.
    ccCArray* m_pHandlersToRemove;
    bool m_bToQuit;
    bool m_bDispatchEvents;
    // Nesting of running dispatches; m_bLocked while above 0.
    int m_nDispatchDepth;

    // Callback type per phase index.
    struct ccTouchHandlerHelperData
    {
        int m_type;
    };
    ccTouchHandlerHelperData m_sHandlerHelperData[ccTouchMax];
};

}  // namespace basalt
