/*
 * Keeps objects in one uthash table whose head is m_pElements, hashing either the bytes of a
 * string or those of an integer. The first accepted insertion fixes the key kind, and each lookup
 * checks it before touching the table. Lookups, replacement and removal by key all go through
 * findElement. The dictionary retains a value when it links its element and releases it after the
 * element is unlinked and deleted, so a destructor that calls back finds a consistent table.
 */
#include "basalt/base/CCDictionary.h"

#include "basalt/base/CCCommon.h"

#include "basalt/base/CCArray.h"
#include "basalt/base/CCBaseHooks.h"
#include "basalt/base/CCDataVisitor.h"
#include "basalt/base/CCString.h"

#include <cstring>

namespace basalt {

// Takes no reference of its own: the dictionary retains and releases around the element's life. A
// NULL key becomes empty text.
CCDictElement::CCDictElement(const char* pszKey, CCObject* pObject)
    : m_szKey(pszKey ? pszKey : "")
    , m_iKey(0)
    , m_pObject(pObject)
{
    memset(&hh, 0, sizeof(hh));
}

CCDictElement::CCDictElement(intptr_t iKey, CCObject* pObject)
    : m_iKey(iKey)
    , m_pObject(pObject)
{
    memset(&hh, 0, sizeof(hh));
}

CCDictElement::~CCDictElement() {}

const char* CCDictElement::getStrKey() const
{
    return m_szKey.c_str();
}

intptr_t CCDictElement::getIntKey() const
{
    return m_iKey;
}

CCObject* CCDictElement::getObject() const
{
    return m_pObject;
}

CCDictionary::CCDictionary()
    : m_pElements(nullptr)
    , m_eDictType(kCCDictUnknown)
{
}

CCDictionary::~CCDictionary()
{
    removeAllObjects();
}

CCDictionary* CCDictionary::create()
{
    CCDictionary* pRet = new CCDictionary();
    pRet->autorelease();
    return pRet;
}

CCDictionary* CCDictionary::createWithDictionary(CCDictionary* srcDict)
{
    if (srcDict == nullptr) {
        return nullptr;
    }
    CCObject* pCopy = srcDict->copy();
    pCopy->autorelease();
    return static_cast<CCDictionary*>(pCopy);
}

CCDictionary* CCDictionary::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    if (pFileName == nullptr) {
        CCLog("CCDictionary::createWithContentsOfFile refused: the path is NULL");
        return nullptr;
    }
    if (!ccBaseHooks().readDictionary) {
        ccMissingBackend("the file utilities");
        return nullptr;
    }
    // The file utilities report an unreadable file, once, with the reason.
    return ccBaseHooks().readDictionary(pFileName);
}

CCDictionary* CCDictionary::createWithContentsOfFile(const char* pFileName)
{
    CCDictionary* pRet = createWithContentsOfFileThreadSafe(pFileName);
    if (pRet != nullptr) {
        pRet->autorelease();
    }
    return pRet;
}

unsigned int CCDictionary::count() const
{
    return m_pElements ? HASH_COUNT(m_pElements) : 0;
}

CCDictElement* CCDictionary::findElement(const char* pszKey, size_t len)
{
    CCDictElement* pElement = nullptr;
    // The kind check matters because the table compares raw bytes: without it, a string as long as
    // an intptr_t could match an integer key with the same bytes.
    if (m_eDictType == kCCDictStr && m_pElements != nullptr) {
        HASH_FIND(hh, m_pElements, pszKey, static_cast<unsigned>(len), pElement);
    }
    return pElement;
}

CCDictElement* CCDictionary::findElement(intptr_t key)
{
    CCDictElement* pElement = nullptr;
    if (m_eDictType == kCCDictInt && m_pElements != nullptr) {
        HASH_FIND(hh, m_pElements, &key, static_cast<unsigned>(sizeof(key)), pElement);
    }
    return pElement;
}

CCObject* CCDictionary::objectForKey(const std::string& key)
{
    // Measuring with strlen cuts the key at an embedded NUL, just as setObject and the element's
    // constructor do, so the same key text finds its entry.
    const char* pszKey = key.c_str();
    CCDictElement* pElement = findElement(pszKey, strlen(pszKey));
    return pElement ? pElement->m_pObject : nullptr;
}

CCObject* CCDictionary::objectForKey(intptr_t key)
{
    CCDictElement* pElement = findElement(key);
    return pElement ? pElement->m_pObject : nullptr;
}

const CCString* CCDictionary::valueForKey(const std::string& key)
{
    CCString* pStr = dynamic_cast<CCString*>(objectForKey(key));
    return pStr ? pStr : CCString::create("");
}

const CCString* CCDictionary::valueForKey(intptr_t key)
{
    CCString* pStr = dynamic_cast<CCString*>(objectForKey(key));
    return pStr ? pStr : CCString::create("");
}

void CCDictionary::setObjectUnSafe(CCObject* pObject, const std::string& key)
{
    pObject->retain();
    CCDictElement* pElement = new CCDictElement(key.c_str(), pObject);
    // uthash stores the key's address, not a copy, so it must point into the element itself; the
    // caller's string may be gone by the next lookup. The key must be absent, since nothing here
    // looks for a duplicate.
    HASH_ADD_KEYPTR(hh, m_pElements, pElement->m_szKey.c_str(), static_cast<unsigned>(pElement->m_szKey.length()),
                    pElement);
}

void CCDictionary::setObjectUnSafe(CCObject* pObject, intptr_t key)
{
    pObject->retain();
    CCDictElement* pElement = new CCDictElement(key, pObject);
    HASH_ADD_KEYPTR(hh, m_pElements, &pElement->m_iKey, static_cast<unsigned>(sizeof(pElement->m_iKey)), pElement);
}

void CCDictionary::setObject(CCObject* pObject, const std::string& key)
{
    const char* pszKey = key.c_str();
    size_t len = strlen(pszKey);
    if (pObject == nullptr || len == 0) {
        return;
    }
    if (m_eDictType == kCCDictUnknown) {
        m_eDictType = kCCDictStr;
    }
    if (m_eDictType != kCCDictStr) {
        return;
    }

    // Storing the object already held under the key changes nothing: no extra retain, and the
    // entry keeps its place. A different object gets a new element at the end, so replacing a in
    // a, b, c leaves the order b, c, a.
    CCDictElement* pElement = findElement(pszKey, len);
    if (pElement == nullptr) {
        setObjectUnSafe(pObject, key);
    } else if (pElement->m_pObject != pObject) {
        // The old value stays alive until the table is consistent again, so
        // its destructor may safely look at (or even release) this dictionary.
        CCObject* pOld = pElement->m_pObject;
        pOld->retain();
        removeObjectForElement(pElement);
        setObjectUnSafe(pObject, key);
        pOld->release();
    }
}

void CCDictionary::setObject(CCObject* pObject, intptr_t key)
{
    if (pObject == nullptr) {
        return;
    }
    if (m_eDictType == kCCDictUnknown) {
        m_eDictType = kCCDictInt;
    }
    if (m_eDictType != kCCDictInt) {
        return;
    }

    CCDictElement* pElement = findElement(key);
    if (pElement == nullptr) {
        setObjectUnSafe(pObject, key);
    } else if (pElement->m_pObject != pObject) {
        CCObject* pOld = pElement->m_pObject;
        // This reference also covers a new object that only the old one keeps alive:
        // setObjectUnSafe retains it before the old one is released.
        pOld->retain();
        removeObjectForElement(pElement);
        setObjectUnSafe(pObject, key);
        pOld->release();
    }
}

void CCDictionary::removeObjectForKey(const std::string& key)
{
    const char* pszKey = key.c_str();
    removeObjectForElement(findElement(pszKey, strlen(pszKey)));
}

void CCDictionary::removeObjectForKey(intptr_t key)
{
    removeObjectForElement(findElement(key));
}

void CCDictionary::removeObjectsForKeys(CCArray* pKeyArray)
{
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(pKeyArray, pObj)
    {
        CCString* pStr = dynamic_cast<CCString*>(pObj);
        // Elements of other classes are skipped; in an integer-keyed dictionary the string lookup
        // finds nothing and no entry goes.
        if (pStr != nullptr) {
            removeObjectForKey(pStr->m_sString);
        }
    }
}

void CCDictionary::removeObjectForElement(CCDictElement* pElement)
{
    if (pElement == nullptr) {
        return;
    }
    // Only an element found in this table may be unlinked from it.
    CCDictElement* pFound = m_eDictType == kCCDictStr
                                ? findElement(pElement->m_szKey.c_str(), pElement->m_szKey.length())
                                : findElement(pElement->m_iKey);
    // An equal key in another dictionary belongs to a different element, so the addresses are
    // compared. pElement must still be alive, since its key was read for the lookup.
    if (pFound != pElement) {
        return;
    }
    // Unlinking comes before the delete because the table's links and key pointer live inside the
    // element; the release comes last because it may run a destructor that calls back here.
    HASH_DEL(m_pElements, pElement);
    CCObject* pObject = pElement->m_pObject;
    delete pElement;
    pObject->release();
}

void CCDictionary::removeAllObjects()
{
    // Always the current head: a releasing value may itself remove entries.
    while (m_pElements != nullptr) {
        CCDictElement* pElement = m_pElements;
        HASH_DEL(m_pElements, pElement);
        CCObject* pObject = pElement->m_pObject;
        delete pElement;
        pObject->release();
    }
}

CCObject* CCDictionary::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);

    CCDictionary* pNewDict = new CCDictionary();
    CCDictElement* pElement = nullptr;
    // Through a plain pointer: the walk's NULL check on `this` is noise.
    CCDictionary* self = this;
    CCDICT_FOREACH(self, pElement)
    {
        CCObject* pCopy = pElement->m_pObject->copy();
        // A value that cannot be copied is left out rather than stored as NULL.
        if (pCopy == nullptr) {
            continue;
        }
        if (m_eDictType == kCCDictStr) {
            pNewDict->setObject(pCopy, std::string(pElement->m_szKey));
        } else {
            pNewDict->setObject(pCopy, pElement->m_iKey);
        }
        // setObject took its own reference, so the one from copy is given back; otherwise the
        // copied value would outlive the new dictionary.
        pCopy->release();
    }
    // Set outright because the loop may have stored nothing: a dictionary emptied after using
    // string keys still yields a copy that accepts only string keys.
    pNewDict->m_eDictType = m_eDictType;
    return pNewDict;
}

void CCDictionary::acceptVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

}  // namespace basalt
