#pragma once
// Ordered container of retained objects.

#include "basalt/base/CCObject.h"
#include "basalt/base/ccCArray.h"

// Visits the elements first to last, within the count taken when the walk
// starts, stopping at the first NULL element. Nothing for a NULL or empty
// array; elements added during the walk are not visited. The counters are
// named after the line, so walks nest without one hiding the other's.
#define CC_ARRAY_JOIN2_(a, b) a##b
#define CC_ARRAY_JOIN_(a, b) CC_ARRAY_JOIN2_(a, b)
#define CC_ARRAY_I_ CC_ARRAY_JOIN_(cc_foreach_i_, __LINE__)
#define CC_ARRAY_N_ CC_ARRAY_JOIN_(cc_foreach_n_, __LINE__)
#define CCARRAY_FOREACH(__array__, __object__)                                                                         \
    if ((__array__) && (__array__)->data->num > 0)                                                                     \
        for (unsigned int CC_ARRAY_I_ = 0, CC_ARRAY_N_ = (__array__)->data->num;                                       \
             CC_ARRAY_I_ < CC_ARRAY_N_ && (((__object__) = (__array__)->data->arr[CC_ARRAY_I_]) != nullptr);           \
             ++CC_ARRAY_I_)

// The same walk from the last element to the first.
#define CCARRAY_FOREACH_REVERSE(__array__, __object__)                                                                 \
    if ((__array__) && (__array__)->data->num > 0)                                                                     \
        for (unsigned int CC_ARRAY_I_ = (__array__)->data->num;                                                        \
             CC_ARRAY_I_ > 0 && (((__object__) = (__array__)->data->arr[CC_ARRAY_I_ - 1]) != nullptr); --CC_ARRAY_I_)

namespace basalt {

class CCArray : public CCObject
{
public:
    CCArray();
    ~CCArray() override;

    // An empty autoreleased array of capacity 1.
    static CCArray* create();
    // An autoreleased array of the NULL-terminated arguments in order; NULL
    // when the first argument is NULL.
    static CCArray* create(CCObject* pObject, ...);
    // An autoreleased deep copy of otherArray.
    static CCArray* createWithArray(CCArray* otherArray);
    static CCArray* createWithCapacity(unsigned int capacity);

    bool init();
    // Releases everything held and starts over empty with the given capacity.
    bool initWithCapacity(unsigned int capacity);

    unsigned int count() const;
    unsigned int capacity() const;
    unsigned int indexOfObject(CCObject* object) const;
    CCObject* objectAtIndex(unsigned int index);
    CCObject* lastObject();
    bool containsObject(CCObject* object) const;

    void addObject(CCObject* object);
    void addObjectsFromArray(CCArray* otherArray);
    void insertObject(CCObject* object, unsigned int index);

    void removeLastObject(bool bReleaseObj = true);
    // Removes the first occurrence only; an absent object is ignored.
    void removeObject(CCObject* object, bool bReleaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true);
    void removeAllObjects();

    // Stores object at index and releases the element it replaces. Inserting
    // before removing keeps a self-replacement alive.
    void replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject);

    // Deep copy: every element is copied; the copy owns its elements.
    CCObject* copyWithZone(CCZone* pZone) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

public:
    ccArray* data;
};

}  // namespace basalt
