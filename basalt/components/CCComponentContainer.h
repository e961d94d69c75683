#pragma once
// The components of one node, by name, in the order they were added. Owned
// and deleted by its node, which updates them from its own per-frame update.
// The container stands below the node: it keeps the owner only to hand it
// to the components.

#include "basalt/base/CCPlatformMacros.h"

namespace basalt {

class CCComponent;
class CCDictionary;
class CCNode;

class CCComponentContainer
{
public:
    explicit CCComponentContainer(CCNode* pNode);
    virtual ~CCComponentContainer();

    // The component stored under the name, or NULL.
    virtual CCComponent* get(const char* pName) const;
    // Attaches the component and calls its onEnter. False, changing nothing,
    // when a component of that name is already attached.
    virtual bool add(CCComponent* pCom);
    // Detaches by name; false when nothing is stored under it.
    virtual bool remove(const char* pName);
    // Detaches that component; false when it is not attached here.
    virtual bool remove(CCComponent* pCom);
    // Detaches everything. True when the container has held components: the
    // owner's per-frame update ran them, and the owner then ends it.
    virtual bool removeAll();
    // Updates every component in the order they were added.
    virtual void visit(float fDelta);

    bool isEmpty() const;

private:
    CCComponentContainer(const CCComponentContainer&) = delete;
    CCComponentContainer& operator=(const CCComponentContainer&) = delete;
    void alloc();
    void detach(CCComponent* pCom);

    CCDictionary* m_pComponents;
    CCNode* m_pOwner;
};

}  // namespace basalt
