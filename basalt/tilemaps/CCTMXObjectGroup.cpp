/*
 * Keeps one object group's objects and properties by reference count and finds them by name.
 * Either container may be null after a setter is given null, and the lookups then return null.
 */
#include "basalt/tilemaps/CCTMXObjectGroup.h"

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"

#include <cstring>

namespace basalt {

CCTMXObjectGroup::CCTMXObjectGroup()
    : m_tPositionOffset(CCPointZero)
    , m_bVisible(true)
    , m_cOpacity(255)
    , m_tColor(ccc3(255, 255, 255))
    , m_pProperties(new CCDictionary())
    , m_pObjects(CCArray::create())
{
    // The array comes from create and is autoreleased, so it needs a retain to outlive the pool;
    // the dictionary made with new is already owned.
    m_pObjects->retain();
}

CCTMXObjectGroup::~CCTMXObjectGroup()
{
    CC_SAFE_RELEASE(m_pObjects);
    CC_SAFE_RELEASE(m_pProperties);
}

void CCTMXObjectGroup::setProperties(CCDictionary* pProperties)
{
    CC_SAFE_RETAIN(pProperties);
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = pProperties;
}

void CCTMXObjectGroup::setObjects(CCArray* pObjects)
{
    // Retaining first lets the current array be set again without being destroyed in between.
    CC_SAFE_RETAIN(pObjects);
    CC_SAFE_RELEASE(m_pObjects);
    m_pObjects = pObjects;
}

CCString* CCTMXObjectGroup::propertyNamed(const char* propertyName)
{
    if (!propertyName || !m_pProperties) return nullptr;
    return dynamic_cast<CCString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

CCDictionary* CCTMXObjectGroup::objectNamed(const char* objectName)
{
    if (!objectName || !m_pObjects) return nullptr;
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(m_pObjects, pObj)
    {
        CCDictionary* pDict = dynamic_cast<CCDictionary*>(pObj);
        // Entries that are not dictionaries, or have no string under "name", are passed over.
        if (!pDict) continue;
        CCString* name = dynamic_cast<CCString*>(pDict->objectForKey(std::string("name")));
        if (name && std::strcmp(name->getCString(), objectName) == 0) return pDict;
    }
    return nullptr;
}

}  // namespace basalt
