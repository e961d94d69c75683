/*
 * Delivers named notifications synchronously through an array of reference-counted observer
 * objects. addObserver() wraps the target, selector, name and filter object in one observer and
 * leaves it to the array to keep alive; postNotification() walks a copy of that array, so
 * callbacks may add or remove observers. The remove methods detach an observer before dropping it,
 * which is how a walk already under way learns of the removal. The shared center is made on first
 * use and lasts until it is purged.
 */
#include "basalt/support/CCNotificationCenter.h"

#include <cstring>

#include "basalt/base/CCArray.h"
#include "basalt/script/CCScriptSupport.h"

namespace basalt {

namespace {
CCNotificationCenter* s_sharedNotifCenter = nullptr;
}

// ---- observer ---------------------------------------------------------------

CCNotificationObserver::CCNotificationObserver(CCObject* target, SEL_CallFuncO selector, const char* name,
                                               CCObject* obj)
    : m_target(target)
    , m_selector(selector)
    , m_name(nullptr)
    , m_object(obj)
    , m_nHandler(0)
{
    // A null name is stored as an empty string, so getName() can go straight to strcmp. The copy
    // of length + 1 bytes takes the terminator along.
    const char* text = name ? name : "";
    size_t length = std::strlen(text);
    m_name = new char[length + 1];
    std::memcpy(m_name, text, length + 1);
}

CCNotificationObserver::~CCNotificationObserver()
{
    delete[] m_name;
}

void CCNotificationObserver::performSelector(CCObject* obj)
{
    // After detach() both are null, which turns a call from a running post's snapshot into a
    // no-op.
    if (!m_target || !m_selector) {
        return;
    }
    (m_target->*m_selector)(obj ? obj : m_object);
}

void CCNotificationObserver::detach()
{
    // The name is left in place because a post still walking its snapshot compares it.
    m_target = nullptr;
    m_selector = nullptr;
}

CCObject* CCNotificationObserver::getTarget()
{
    return m_target;
}
SEL_CallFuncO CCNotificationObserver::getSelector()
{
    return m_selector;
}
const char* CCNotificationObserver::getName()
{
    return m_name;
}
CCObject* CCNotificationObserver::getObject()
{
    return m_object;
}
int CCNotificationObserver::getHandler()
{
    return m_nHandler;
}
void CCNotificationObserver::setHandler(int handler)
{
    // A nonzero handler sends this observer's notifications to the script engine instead of its
    // selector.
    m_nHandler = handler;
}

// ---- center -------------------------------------------------------------------

CCNotificationCenter::CCNotificationCenter()
    : m_observers(nullptr)
    , m_scriptHandler(0)
{
    // The reference from new belongs to the center and is given back in the destructor.
    m_observers = new CCArray();
    m_observers->initWithCapacity(3);
}

CCNotificationCenter::~CCNotificationCenter()
{
    m_observers->release();
}

CCNotificationCenter* CCNotificationCenter::sharedNotificationCenter()
{
    if (!s_sharedNotifCenter) {
        s_sharedNotifCenter = new CCNotificationCenter();
    }
    return s_sharedNotifCenter;
}

void CCNotificationCenter::purgeNotificationCenter()
{
    if (s_sharedNotifCenter) {
        s_sharedNotifCenter->release();
        // Clearing the pointer lets the next sharedNotificationCenter() call build a new center,
        // which starts with no observers.
        s_sharedNotifCenter = nullptr;
    }
}

bool CCNotificationCenter::observerExisted(CCObject* target, const char* name)
{
    if (!name) {
        return false;
    }
    CCObject* item = nullptr;
    CCARRAY_FOREACH(m_observers, item)
    {
        CCNotificationObserver* observer = static_cast<CCNotificationObserver*>(item);
        // Identity is the target pointer plus the text of the name; the filter object plays no
        // part.
        if (observer->getTarget() == target && std::strcmp(observer->getName(), name) == 0) {
            return true;
        }
    }
    return false;
}

void CCNotificationCenter::addObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj)
{
    if (!name || observerExisted(target, name)) {
        return;
    }
    CCNotificationObserver* observer = new CCNotificationObserver(target, selector, name, obj);
    // Gives up the creation reference to the autorelease pool; from then on the array's own
    // reference keeps the observer alive.
    observer->autorelease();
    m_observers->addObject(observer);
}

bool CCNotificationCenter::removeObserver(CCObject* target, const char* name)
{
    if (!name) {
        return false;
    }
    for (unsigned int i = 0; i < m_observers->count(); ++i) {
        CCNotificationObserver* observer = static_cast<CCNotificationObserver*>(m_observers->objectAtIndex(i));
        if (observer->getTarget() == target && std::strcmp(observer->getName(), name) == 0) {
            // Must come before the removal, which may drop the last reference and destroy the
            // observer.
            observer->detach();
            m_observers->removeObjectAtIndex(i);
            return true;
        }
    }
    return false;
}

int CCNotificationCenter::removeAllObservers(CCObject* target)
{
    int removed = 0;
    // The index advances only when nothing was removed, because a removal shifts later entries
    // down. With the target at 0 and 1 and another at 2, slot 0 is removed twice, the other moves
    // to 0 and stays, and the result is 2.
    for (unsigned int i = 0; i < m_observers->count();) {
        CCNotificationObserver* observer = static_cast<CCNotificationObserver*>(m_observers->objectAtIndex(i));
        if (observer->getTarget() == target) {
            observer->detach();
            m_observers->removeObjectAtIndex(i);
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}

void CCNotificationCenter::postNotification(const char* name, CCObject* object)
{
    if (!name) {
        return;
    }
    // A snapshot: observers added by a callback wait for the next post, and
    // the snapshot keeps removed observers alive until the walk is done.
    CCArray* snapshot = CCArray::createWithCapacity(m_observers->count());
    snapshot->addObjectsFromArray(m_observers);

    CCObject* item = nullptr;
    CCARRAY_FOREACH(snapshot, item)
    {
        CCNotificationObserver* observer = static_cast<CCNotificationObserver*>(item);
        if (std::strcmp(observer->getName(), name) != 0) {
            continue;
        }
        // Skips only when both objects are set and differ. An observer filtering on X misses a
        // post carrying Y, but receives a post carrying null, and performSelector() then passes X.
        if (observer->getObject() != object && observer->getObject() && object) {
            continue;
        }
        if (observer->getHandler() != 0) {
            // Without a script engine the notification is silently dropped for this observer.
            if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
                engine->executeNotificationEvent(this, name);
            }
        } else {
            observer->performSelector(object);
        }
    }
}

}  // namespace basalt
