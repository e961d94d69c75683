#include "basalt/base/CCAutoreleasePool.h"

#include "basalt/base/CCArray.h"

namespace basalt {

static CCPoolManager* s_pPoolManager = nullptr;

CCAutoreleasePool::CCAutoreleasePool()
{
    m_pManagedObjectArray = new CCArray();
    m_pManagedObjectArray->initWithCapacity(1);
}

CCAutoreleasePool::~CCAutoreleasePool()
{
    // Anything still held is released without touching autorelease counts.
    CC_SAFE_DELETE(m_pManagedObjectArray);
}

void CCAutoreleasePool::addObject(CCObject* pObject)
{
    m_pManagedObjectArray->addObject(pObject);
    ++(pObject->m_uAutoReleaseCount);
    pObject->release();
}

void CCAutoreleasePool::removeObject(CCObject* pObject)
{
    removeEntries(pObject, pObject->m_uAutoReleaseCount);
}

unsigned int CCAutoreleasePool::removeEntries(CCObject* pObject, unsigned int uMaxEntries)
{
    unsigned int uRemoved = 0;
    while (uRemoved < uMaxEntries) {
        unsigned int uIndex = m_pManagedObjectArray->indexOfObject(pObject);
        if (uIndex == CC_INVALID_INDEX) {
            break;
        }
        m_pManagedObjectArray->removeObjectAtIndex(uIndex, false);
        ++uRemoved;
    }
    return uRemoved;
}

void CCAutoreleasePool::clear()
{
    if (m_pManagedObjectArray->count() > 0) {
        // Counts first: objects destroyed by the release below must not look
        // for entries that are about to vanish.
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH_REVERSE(m_pManagedObjectArray, pObj)
        {
            --(pObj->m_uAutoReleaseCount);
        }

        m_pManagedObjectArray->removeAllObjects();
    }
}

unsigned int CCAutoreleasePool::count() const
{
    return m_pManagedObjectArray->count();
}

CCPoolManager* CCPoolManager::sharedPoolManager()
{
    if (s_pPoolManager == nullptr) {
        s_pPoolManager = new CCPoolManager();
    }
    return s_pPoolManager;
}

void CCPoolManager::purgePoolManager()
{
    // The pointer stays valid while the manager drains: objects destroyed
    // then may still ask for it.
    delete s_pPoolManager;
    s_pPoolManager = nullptr;
}

CCPoolManager::CCPoolManager()
{
    m_pReleasePoolStack = new CCArray();
    m_pReleasePoolStack->initWithCapacity(1);
    m_pCurReleasePool = nullptr;
}

CCPoolManager::~CCPoolManager()
{
    finalize();

    m_pCurReleasePool = nullptr;
    if (m_pReleasePoolStack->count() > 0) {
        m_pReleasePoolStack->removeObjectAtIndex(0);
    }

    CC_SAFE_DELETE(m_pReleasePoolStack);
}

void CCPoolManager::finalize()
{
    if (m_pReleasePoolStack->count() > 0) {
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH(m_pReleasePoolStack, pObj)
        {
            static_cast<CCAutoreleasePool*>(pObj)->clear();
        }
    }
}

void CCPoolManager::push()
{
    CCAutoreleasePool* pPool = new CCAutoreleasePool();
    m_pCurReleasePool = pPool;

    m_pReleasePoolStack->addObject(pPool);
    // The stack is now the pool's only owner.
    pPool->release();
}

void CCPoolManager::pop()
{
    if (!m_pCurReleasePool) {
        return;
    }

    unsigned int nCount = m_pReleasePoolStack->count();

    m_pCurReleasePool->clear();

    // The bottom pool is never popped, only drained.
    if (nCount > 1) {
        m_pReleasePoolStack->removeObjectAtIndex(nCount - 1);
        m_pCurReleasePool = static_cast<CCAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(nCount - 2));
    }
}

void CCPoolManager::removeObject(CCObject* pObject)
{
    // The object's entries usually sit in the current pool, but an object
    // autoreleased before a push also has entries in lower pools; all of
    // them must go or a later drain would release freed memory. Its
    // autorelease count tells how many entries exist altogether.
    unsigned int uRemaining = pObject->m_uAutoReleaseCount;
    for (unsigned int i = m_pReleasePoolStack->count(); i > 0 && uRemaining > 0; --i) {
        CCAutoreleasePool* pPool = static_cast<CCAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(i - 1));
        uRemaining -= pPool->removeEntries(pObject, uRemaining);
    }
}

void CCPoolManager::addObject(CCObject* pObject)
{
    getCurReleasePool()->addObject(pObject);
}

CCAutoreleasePool* CCPoolManager::getCurReleasePool()
{
    if (!m_pCurReleasePool) {
        push();
    }
    return m_pCurReleasePool;
}

unsigned int CCPoolManager::getPoolCount() const
{
    return m_pReleasePoolStack->count();
}

}  // namespace basalt
