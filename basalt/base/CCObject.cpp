#include "basalt/base/CCObject.h"

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCDataVisitor.h"
#include "basalt/base/CCBaseHooks.h"

namespace basalt {

// Main thread only, like every reference count; never reused.
static unsigned int s_uObjectCount = 0;

CCObject* CCCopying::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    return nullptr;
}

CCZone::CCZone(CCObject* pObject)
    : m_pCopyObject(pObject)
{
}

CCObject::CCObject()
    : m_uID(++s_uObjectCount)
    , m_nScriptID(0)
    , m_uReference(1)
    , m_uAutoReleaseCount(0)
{
}

CCObject::~CCObject()
{
    // Deleted directly while pools still hold it: drop those entries so that
    // draining never touches freed memory.
    if (m_uAutoReleaseCount > 0) {
        CCPoolManager::sharedPoolManager()->removeObject(this);
    }

    if (ccBaseHooks().objectDeleted) {
        ccBaseHooks().objectDeleted(this);
    }
}

void CCObject::release()
{
    --m_uReference;
    if (m_uReference == 0) {
        delete this;
    }
}

void CCObject::retain()
{
    ++m_uReference;
}

CCObject* CCObject::autorelease()
{
    CCPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

CCObject* CCObject::copy()
{
    return copyWithZone(nullptr);
}

unsigned int CCObject::retainCount() const
{
    return m_uReference;
}

bool CCObject::isEqual(const CCObject* pObject)
{
    return this == pObject;
}

void CCObject::acceptVisitor(CCDataVisitor& visitor)
{
    visitor.visitObject(this);
}

void CCObject::update(float dt)
{
    CC_UNUSED_PARAM(dt);
}

}  // namespace basalt
