#pragma once
// The reference-counted root of every engine and game object, and its copy
// protocol.

#include "basalt/base/CCPlatformMacros.h"

namespace basalt {

class CCZone;
class CCObject;
class CCDataVisitor;

// Classes whose instances can be copied override copyWithZone; the base
// answers NULL (no copy).
class CCCopying
{
public:
    virtual ~CCCopying() {}
    virtual CCObject* copyWithZone(CCZone* pZone);
};

// Passed to copyWithZone: the object to copy into, or NULL to make a new one.
class CCZone
{
public:
    CCZone(CCObject* pObject = nullptr);

public:
    CCObject* m_pCopyObject;
};

class CCObject : public CCCopying
{
public:
    // Unique per object: the process-wide counter after incrementing it.
    unsigned int m_uID;
    // Script-engine reference id; 0 when the object has none.
    int m_nScriptID;

protected:
    unsigned int m_uReference;
    // Number of pool entries currently holding this object.
    unsigned int m_uAutoReleaseCount;

public:
    CCObject();
    virtual ~CCObject();

    // Gives up one reference; the last one destroys the object.
    void release();
    void retain();
    // Hands the caller's reference to the current autorelease pool.
    CCObject* autorelease();
    // A copy owned by the caller, or NULL when the class cannot be copied.
    CCObject* copy();
    unsigned int retainCount() const;

    virtual bool isEqual(const CCObject* pObject);
    virtual void acceptVisitor(CCDataVisitor& visitor);
    virtual void update(float dt);

    // Assignment copies all four fields, id and reference count included
    // (the implicitly generated member-wise operator=).

    friend class CCAutoreleasePool;
    friend class CCPoolManager;
};

}  // namespace basalt

// The callback member-pointer types that go with every object.
#include "basalt/base/CCSelectors.h"
