#pragma once
// Named notifications: observers register a callback for a name, and a post
// of that name calls every matching observer before it returns. One center
// per process; main thread only.

#include "basalt/base/CCObject.h"
#include "basalt/base/CCSelectors.h"

namespace basalt {

class CCArray;

class CCNotificationObserver : public CCObject
{
public:
    // Keeps a copy of the name; the target and object are not retained.
    CCNotificationObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj);
    ~CCNotificationObserver() override;

    // Calls target->selector with the posted object, or with this observer's
    // own object when the post carries none. Nothing once the target is gone.
    void performSelector(CCObject* obj);

    virtual CCObject* getTarget();
    virtual SEL_CallFuncO getSelector();
    virtual const char* getName();
    virtual CCObject* getObject();
    virtual int getHandler();
    virtual void setHandler(int handler);

private:
    // Removal detaches the observer, so that a post already under way skips it.
    void detach();

    CCObject* m_target;
    SEL_CallFuncO m_selector;
    char* m_name;
    CCObject* m_object;
    int m_nHandler;

    friend class CCNotificationCenter;
};

class CCNotificationCenter : public CCObject
{
public:
    CCNotificationCenter();
    ~CCNotificationCenter() override;

    static CCNotificationCenter* sharedNotificationCenter();
    // Releases the center and forgets it.
    static void purgeNotificationCenter();

    // Registers target->selector for the name; object (may be NULL) filters
    // the posts. A target observes a name at most once: a second
    // registration for the same name is ignored whatever its object.
    void addObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj);

    // Unregisters the target from the name; returns whether it was there.
    // A target must unregister before it is destroyed: posts call it through
    // a plain pointer.
    bool removeObserver(CCObject* target, const char* name);
    // Unregisters the target from every name; returns how many were removed.
    int removeAllObservers(CCObject* target);

    // Calls every observer of the name whose object filter matches: equal
    // objects, or either of them NULL. Observers added during the post are
    // not called by it; observers removed during it are not called anymore.
    void postNotification(const char* name, CCObject* object = nullptr);

    bool observerExisted(CCObject* target, const char* name);

    int getScriptHandler() const { return m_scriptHandler; }

private:
    CCArray* m_observers;
    int m_scriptHandler;
};

}  // namespace basalt
