/*
 * Holds one reference to each distinct member, taken when an insert really adds it and given up on
 * removal. Iteration follows the order of the addresses, not of insertion. The underlying
 * container lives as long as the set object.
 */
#include "basalt/base/CCSet.h"

#include "basalt/base/CCDataVisitor.h"

namespace basalt {

CCSet::CCSet()
    : m_pSet(new std::set<CCObject*>)
{
}

// Shares the members but starts with its own id and a reference count of 1, through CCObject().
CCSet::CCSet(const CCSet& rSetObject)
    : CCObject()
    , m_pSet(new std::set<CCObject*>(*rSetObject.m_pSet))
{
    for (CCSetIterator it = m_pSet->begin(); it != m_pSet->end(); ++it) {
        (*it)->retain();
    }
}

CCSet::~CCSet()
{
    removeAllObjects();
    delete m_pSet;
}

CCSet* CCSet::copy()
{
    return new CCSet(*this);
}

CCSet* CCSet::mutableCopy()
{
    return copy();
}

int CCSet::count() const
{
    return static_cast<int>(m_pSet->size());
}

void CCSet::addObject(CCObject* pObject)
{
    // A duplicate makes second false, so adding an object twice still retains it once.
    if (pObject != nullptr && m_pSet->insert(pObject).second) {
        pObject->retain();
    }
}

void CCSet::removeObject(CCObject* pObject)
{
    if (m_pSet->erase(pObject) > 0) {
        pObject->release();
    }
}

void CCSet::removeAllObjects()
{
    // Emptied before releasing: a member's destructor may look at this set.
    std::set<CCObject*> members;
    members.swap(*m_pSet);
    for (CCSetIterator it = members.begin(); it != members.end(); ++it) {
        (*it)->release();
    }
}

bool CCSet::containsObject(CCObject* pObject) const
{
    return m_pSet->find(pObject) != m_pSet->end();
}

CCSetIterator CCSet::begin() const
{
    return m_pSet->begin();
}

CCSetIterator CCSet::end() const
{
    return m_pSet->end();
}

void CCSet::acceptVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

}  // namespace basalt
