#pragma once
// A dictionary of retained objects keyed by strings or by integers (one kind
// per dictionary, fixed by the first insertion). Iteration follows insertion
// order.

#include "basalt/base/CCObject.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "basalt/base/ccUthash.h"

namespace basalt {

class CCArray;
class CCString;

// One entry of a dictionary; allocated with new, owned by the dictionary.
class CCDictElement
{
public:
    // Keeps a copy of the whole key text.
    CCDictElement(const char* pszKey, CCObject* pObject);
    CCDictElement(intptr_t iKey, CCObject* pObject);
    ~CCDictElement();

    // The key text; empty for integer keys.
    const char* getStrKey() const;
    // The integer key; 0 for string keys.
    intptr_t getIntKey() const;
    CCObject* getObject() const;

private:
    CCDictElement(const CCDictElement&) = delete;
    CCDictElement& operator=(const CCDictElement&) = delete;

    // The table refers to these bytes, so they never change after creation.
    std::string m_szKey;
    intptr_t m_iKey;
    CCObject* m_pObject;

public:
    UT_hash_handle hh;

    friend class CCDictionary;
};

// Walks the elements of a dictionary (NULL allowed) in insertion order. The
// current element may be removed inside the loop; removing any other element
// of the dictionary during the walk is not allowed.
#define CC_DICT_JOIN2_(a, b) a##b
#define CC_DICT_JOIN_(a, b) CC_DICT_JOIN2_(a, b)
#define CCDICT_FOREACH(__dict__, __el__)                                                                               \
    for (::basalt::CCDictElement *                                                                                     \
             CC_DICT_JOIN_(cc_dict_next_,                                                                              \
                           __LINE__) =                                                                                 \
             ((__el__) = ((__dict__) != nullptr ? (__dict__)->m_pElements : nullptr)) != nullptr                       \
                 ? static_cast<::basalt::CCDictElement*>((__el__)->hh.next)                                            \
                 : nullptr;                                                                                            \
         (__el__) != NULL; (__el__) = CC_DICT_JOIN_(cc_dict_next_, __LINE__),                                          \
                           CC_DICT_JOIN_(cc_dict_next_, __LINE__) =                                                    \
                               (__el__) != NULL ? static_cast<::basalt::CCDictElement*>((__el__)->hh.next) : NULL)

class CCDictionary : public CCObject
{
public:
    CCDictionary();
    ~CCDictionary() override;

    static CCDictionary* create();
    // An autoreleased deep copy of srcDict.
    static CCDictionary* createWithDictionary(CCDictionary* srcDict);
    // The property-list file as a dictionary, autoreleased; NULL when it
    // cannot be read.
    static CCDictionary* createWithContentsOfFile(const char* pFileName);
    // The same, owned by the caller; never touches the autorelease pool.
    // Despite the name, main thread only: it reads through the file
    // utilities, whose caches take no lock. A file that cannot be read is
    // logged once, with its path and the reason.
    static CCDictionary* createWithContentsOfFileThreadSafe(const char* pFileName);

    unsigned int count() const;

    // The object for the key; NULL when absent, when the dictionary is empty
    // or when it holds the other kind of key.
    CCObject* objectForKey(const std::string& key);
    CCObject* objectForKey(intptr_t key);

    // The object when it is a CCString, else a new autoreleased empty string.
    const CCString* valueForKey(const std::string& key);
    const CCString* valueForKey(intptr_t key);

    // Stores and retains pObject under the key, releasing any object it
    // replaces. NULL objects, empty string keys and keys of the other kind
    // than the dictionary holds are ignored.
    void setObject(CCObject* pObject, const std::string& key);
    void setObject(CCObject* pObject, intptr_t key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    // Removes the key of every CCString in pKeyArray (NULL ignored); the walk
    // stops at a NULL element.
    void removeObjectsForKeys(CCArray* pKeyArray);
    // Unlinks, releases and deletes an element of this dictionary; NULL and
    // elements of other dictionaries are ignored.
    void removeObjectForElement(CCDictElement* pElement);
    // Empties the dictionary; its key kind stays as it was.
    void removeAllObjects();

    // A deep copy (count 1) of the same key kind: every object is copied.
    // Objects that cannot be copied are left out.
    CCObject* copyWithZone(CCZone* pZone) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

private:
    CCDictionary(const CCDictionary&) = delete;
    CCDictionary& operator=(const CCDictionary&) = delete;

    // Store a new element for a key known to be absent.
    void setObjectUnSafe(CCObject* pObject, const std::string& key);
    void setObjectUnSafe(CCObject* pObject, intptr_t key);
    CCDictElement* findElement(const char* pszKey, size_t len);
    CCDictElement* findElement(intptr_t key);

public:
    // Head of the element table; NULL when empty.
    CCDictElement* m_pElements;

    enum CCDictType {
        kCCDictUnknown = 0,
        kCCDictStr,
        kCCDictInt
    };

    CCDictType m_eDictType;
};

}  // namespace basalt
