/*
 * Keeps a node's components in a dictionary that is made on the first add, and runs them through
 * attach, update and detach. Adding sets the owner, stores the component under its name and calls
 * onEnter; the removal paths call onExit and then clear the owner. That cleared owner is also how
 * an update pass notices that a component left while the pass was running.
 */
#include "basalt/components/CCComponentContainer.h"

#include <vector>

#include "basalt/base/CCDictionary.h"
#include "basalt/components/CCComponent.h"

namespace basalt {

CCComponentContainer::CCComponentContainer(CCNode* pNode)
    : m_pComponents(nullptr)
    , m_pOwner(pNode)
{
}

CCComponentContainer::~CCComponentContainer()
{
    CC_SAFE_RELEASE(m_pComponents);
}

void CCComponentContainer::alloc()
{
    m_pComponents = CCDictionary::create();
    // This is the reference the destructor gives back.
    m_pComponents->retain();
}

CCComponent* CCComponentContainer::get(const char* pName) const
{
    if (!pName || !m_pComponents) {
        return nullptr;
    }
    return dynamic_cast<CCComponent*>(m_pComponents->objectForKey(std::string(pName)));
}

bool CCComponentContainer::add(CCComponent* pCom)
{
    if (!pCom) {
        return false;
    }
    if (!m_pComponents) {
        alloc();
    }
    if (m_pComponents->objectForKey(std::string(pCom->getName()))) {
        return false;
    }
    pCom->setOwner(m_pOwner);
    // The key is the name at this moment; a later setName does not move the entry. Owner and entry
    // are both in place before onEnter, so that hook can reach the node and look itself up.
    m_pComponents->setObject(pCom, std::string(pCom->getName()));
    pCom->onEnter();
    return true;
}

// Tells the component it is leaving and drops the dictionary's reference;
// the caller keeps the component alive across the call.
void CCComponentContainer::detach(CCComponent* pCom)
{
    pCom->onExit();
    pCom->setOwner(nullptr);
}

bool CCComponentContainer::remove(const char* pName)
{
    if (!pName || !m_pComponents) {
        return false;
    }
    CCComponent* pCom = dynamic_cast<CCComponent*>(m_pComponents->objectForKey(std::string(pName)));
    if (!pCom) {
        return false;
    }
    // Detached before the entry goes, so that the dictionary's reference keeps the component alive
    // through onExit.
    detach(pCom);
    m_pComponents->removeObjectForKey(std::string(pName));
    return true;
}

bool CCComponentContainer::remove(CCComponent* pCom)
{
    if (!m_pComponents || !pCom) {
        return false;
    }
    CCDictElement* pElement = nullptr;
    CCDICT_FOREACH(m_pComponents, pElement)
    {
        // Compared by pointer, so a component renamed since it was added is still found.
        if (pElement->getObject() == pCom) {
            detach(pCom);
            m_pComponents->removeObjectForElement(pElement);
            return true;
        }
    }
    // Not attached here: report it rather than claim a removal.
    return false;
}

bool CCComponentContainer::removeAll()
{
    if (!m_pComponents) {
        return false;
    }
    CCDictElement* pElement = nullptr;
    CCDICT_FOREACH(m_pComponents, pElement)
    {
        CCComponent* pCom = static_cast<CCComponent*>(pElement->getObject());
        // Here the entry goes first and onExit runs afterwards, so this extra reference carries
        // the component across the gap.
        pCom->retain();
        m_pComponents->removeObjectForElement(pElement);
        detach(pCom);
        pCom->release();
    }
    return true;
}

void CCComponentContainer::visit(float fDelta)
{
    if (!m_pComponents || m_pComponents->count() == 0) {
        return;
    }
    // A component's update may add or remove components: walk a retained
    // snapshot and skip those that were removed meanwhile.
    std::vector<CCComponent*> snapshot;
    snapshot.reserve(m_pComponents->count());
    CCDictElement* pElement = nullptr;
    CCDICT_FOREACH(m_pComponents, pElement)
    {
        CCComponent* pCom = static_cast<CCComponent*>(pElement->getObject());
        pCom->retain();
        snapshot.push_back(pCom);
    }
    for (CCComponent* pCom : snapshot) {
        // A removed component has no owner, and one moved to another node has a different owner;
        // both are skipped. Components added during the pass are not in the snapshot and wait for
        // the next visit.
        if (m_pComponents && pCom->getOwner() == m_pOwner) {
            pCom->update(fDelta);
        }
    }
    for (CCComponent* pCom : snapshot) {
        pCom->release();
    }
}

bool CCComponentContainer::isEmpty() const
{
    return !m_pComponents || m_pComponents->count() == 0;
}

}  // namespace basalt
