#pragma once
// The seam through which an embedded script engine hears about engine
// objects: node, layer, touch, keypad, accelerometer and schedule events,
// and the handler registrations that carry script callbacks. No engine is
// installed by the engine itself, so every call here is skipped unless a
// caller installs one.

#include "basalt/base/CCObject.h"
#include "basalt/base/CCPlatformMacros.h"

namespace basalt {

class CCObject;
class CCNode;
class CCLayer;
class CCTouch;
class CCSet;
class CCNotificationCenter;
class CCCallFunc;
struct CCAcceleration;
class CCTimer;

enum ccScriptType {
    kScriptTypeNone = 0,
    kScriptTypeJavascript = 2,
};

// A script callback registration: the script's handler id plus an entry id
// unique in the process.
class CCScriptHandlerEntry : public CCObject
{
public:
    static CCScriptHandlerEntry* create(int nHandler);
    // Asks the installed engine, if any, to drop the handler.
    ~CCScriptHandlerEntry(void) override;

    int getHandler(void) { return m_nHandler; }
    int getEntryId(void) { return m_nEntryId; }

protected:
    explicit CCScriptHandlerEntry(int nHandler);

    int m_nHandler;
    int m_nEntryId;
};

// A layer's script touch registration.
class CCTouchScriptHandlerEntry : public CCScriptHandlerEntry
{
public:
    static CCTouchScriptHandlerEntry* create(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches);
    ~CCTouchScriptHandlerEntry(void) override;

    bool isMultiTouches(void) { return m_bIsMultiTouches; }
    int getPriority(void) { return m_nPriority; }
    bool getSwallowsTouches(void) { return m_bSwallowsTouches; }

private:
    explicit CCTouchScriptHandlerEntry(int nHandler);
    bool init(bool bIsMultiTouches, int nPriority, bool bSwallowsTouches);

    bool m_bIsMultiTouches;
    int m_nPriority;
    bool m_bSwallowsTouches;
};

// A script function scheduled like a timer: the entry holds the timer
// (released with the entry) and the paused and marked-for-deletion flags.
// Nothing in the engine makes one or reads them: the scheduler knows only
// its own timers, so a script engine that makes these ticks their timers
// and drops the entries marked for deletion itself.
class CCSchedulerScriptHandlerEntry : public CCScriptHandlerEntry
{
public:
    // Releases the timer.
    ~CCSchedulerScriptHandlerEntry(void) override;

    CCTimer* getTimer(void) { return m_pTimer; }
    bool isPaused(void) { return m_bPaused; }
    void markedForDeletion(void) { m_bMarkedForDeletion = true; }
    bool isMarkedForDeletion(void) { return m_bMarkedForDeletion; }

protected:
    explicit CCSchedulerScriptHandlerEntry(int nHandler)
        : CCScriptHandlerEntry(nHandler)
        , m_pTimer(nullptr)
        , m_bPaused(false)
        , m_bMarkedForDeletion(false)
    {
    }

    CCTimer* m_pTimer;
    bool m_bPaused;
    bool m_bMarkedForDeletion;
};

// What an embedded script engine offers the engine. The defaults do
// nothing, so an engine implements only what it needs.
class CCScriptEngineProtocol
{
public:
    virtual ~CCScriptEngineProtocol() {}

    virtual ccScriptType getScriptType() { return kScriptTypeNone; }

    // Called when an object the engine may reference is destroyed.
    virtual void removeScriptObjectByCCObject(CCObject* pObj) = 0;
    virtual void removeScriptHandler(int nHandler) { (void)nHandler; }
    // A fresh id for a copied callback; 0 when there is none.
    virtual int reallocateScriptHandler(int nHandler)
    {
        (void)nHandler;
        return 0;
    }

    virtual int executeNodeEvent(CCNode* pNode, int nAction)
    {
        (void)pNode;
        (void)nAction;
        return 0;
    }
    virtual int executeNotificationEvent(CCNotificationCenter* pNotificationCenter, const char* pszName)
    {
        (void)pNotificationCenter;
        (void)pszName;
        return 0;
    }
    virtual int executeCallFuncActionEvent(CCCallFunc* pAction, CCObject* pTarget = nullptr)
    {
        (void)pAction;
        (void)pTarget;
        return 0;
    }
    virtual int executeSchedule(int nHandler, float dt, CCNode* pNode = nullptr)
    {
        (void)nHandler;
        (void)dt;
        (void)pNode;
        return 0;
    }
    virtual int executeLayerTouchesEvent(CCLayer* pLayer, int eventType, CCSet* pTouches)
    {
        (void)pLayer;
        (void)eventType;
        (void)pTouches;
        return 0;
    }
    // Non-zero claims the touch.
    virtual int executeLayerTouchEvent(CCLayer* pLayer, int eventType, CCTouch* pTouch)
    {
        (void)pLayer;
        (void)eventType;
        (void)pTouch;
        return 0;
    }
    virtual int executeLayerKeypadEvent(CCLayer* pLayer, int eventType)
    {
        (void)pLayer;
        (void)eventType;
        return 0;
    }
    virtual int executeAccelerometerEvent(CCLayer* pLayer, CCAcceleration* pAccelerationValue)
    {
        (void)pLayer;
        (void)pAccelerationValue;
        return 0;
    }
    virtual int executeEvent(int nHandler, const char* pEventName, CCObject* pEventSource = nullptr)
    {
        (void)nHandler;
        (void)pEventName;
        (void)pEventSource;
        return 0;
    }
};

// Process-wide holder of the installed script engine (none by default). The
// manager owns the engine it holds.
class CCScriptEngineManager
{
public:
    ~CCScriptEngineManager();

    CCScriptEngineProtocol* getScriptEngine() { return m_pScriptEngine; }
    // Deletes the current engine, if any, and installs the given one.
    void setScriptEngine(CCScriptEngineProtocol* pScriptEngine);
    // Deletes the current engine, if any.
    void removeScriptEngine();

    static CCScriptEngineManager* sharedManager();
    static void purgeSharedManager();

private:
    CCScriptEngineManager();

    CCScriptEngineProtocol* m_pScriptEngine;
};

}  // namespace basalt
