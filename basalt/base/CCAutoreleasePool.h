#pragma once
// Autorelease pools: each entry holds one reference that is given back when
// the pool is drained, normally once per frame.

#include "basalt/base/CCObject.h"

namespace basalt {

class CCArray;

class CCAutoreleasePool : public CCObject
{
    // One entry per autorelease call not yet drained; each holds a reference.
    CCArray* m_pManagedObjectArray;

public:
    CCAutoreleasePool();
    ~CCAutoreleasePool() override;

    // Takes over the caller's reference to pObject.
    void addObject(CCObject* pObject);
    // Drops pObject's entries without releasing them (at most as many as its
    // autorelease count); used when an object is destroyed directly.
    void removeObject(CCObject* pObject);
    // Drops at most uMaxEntries entries of pObject without releasing them;
    // returns how many were dropped.
    unsigned int removeEntries(CCObject* pObject, unsigned int uMaxEntries);
    // Releases every entry, last to first.
    void clear();

    // Number of entries (an object autoreleased twice counts twice).
    unsigned int count() const;
};

// The process-wide stack of pools; objects are autoreleased into the top one.
class CCPoolManager
{
    CCArray* m_pReleasePoolStack;
    CCAutoreleasePool* m_pCurReleasePool;

public:
    CCPoolManager();
    ~CCPoolManager();

    // Clears every pool from the bottom up.
    void finalize();
    void push();
    // Drains the current pool and removes it, unless it is the bottom pool,
    // which is only drained.
    void pop();

    void removeObject(CCObject* pObject);
    void addObject(CCObject* pObject);

    // The current pool; pushes one first when there is none.
    CCAutoreleasePool* getCurReleasePool();
    // Number of pools on the stack.
    unsigned int getPoolCount() const;

    static CCPoolManager* sharedPoolManager();
    static void purgePoolManager();
};

}  // namespace basalt
