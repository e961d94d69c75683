#pragma once
// An ordered set of retained objects, compared by address (the touch path
// hands touches around in these).

#include "basalt/base/CCObject.h"

#include <set>

namespace basalt {

typedef std::set<CCObject*>::iterator CCSetIterator;

class CCSet : public CCObject
{
public:
    CCSet();
    // The same members, each retained once more.
    CCSet(const CCSet& rSetObject);
    ~CCSet() override;

    // New sets owned by the caller (not autoreleased).
    CCSet* copy();
    CCSet* mutableCopy();

    int count() const;
    // Inserts and retains pObject; a member or NULL changes nothing.
    void addObject(CCObject* pObject);
    // Erases and releases pObject when it is a member.
    void removeObject(CCObject* pObject);
    // Releases every member and empties the set.
    void removeAllObjects();
    bool containsObject(CCObject* pObject) const;

    // Members in ascending address order.
    CCSetIterator begin() const;
    CCSetIterator end() const;

    void acceptVisitor(CCDataVisitor& visitor) override;

private:
    CCSet& operator=(const CCSet&) = delete;

    std::set<CCObject*>* m_pSet;
};

}  // namespace basalt
