/*
 * Gives a component its default behaviour: hooks that do nothing until a subclass overrides them,
 * next to the name, enabled flag and owner pointer that a container and its node work with.
 */
#include "basalt/components/CCComponent.h"

namespace basalt {

CCComponent::CCComponent()
    : m_pOwner(nullptr)
    , m_bEnabled(true)
{
}

CCComponent::~CCComponent() {}

CCComponent* CCComponent::create()
{
    CCComponent* pRet = new CCComponent();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCComponent::init()
{
    return true;
}

void CCComponent::onEnter() {}

void CCComponent::onExit() {}

void CCComponent::update(float delta)
{
    (void)delta;
}

bool CCComponent::serialize(void* r)
{
    (void)r;
    return true;
}

bool CCComponent::isEnabled() const
{
    return m_bEnabled;
}

void CCComponent::setEnabled(bool b)
{
    m_bEnabled = b;
}

const char* CCComponent::getName() const
{
    return m_strName.c_str();
}

void CCComponent::setName(const char* pName)
{
    // NULL is stored as the empty name, because building a std::string from a null pointer is
    // undefined.
    m_strName = pName ? pName : "";
}

void CCComponent::setOwner(CCNode* pOwner)
{
    // Only the pointer is stored: no reference is taken.
    m_pOwner = pOwner;
}

CCNode* CCComponent::getOwner() const
{
    return m_pOwner;
}

}  // namespace basalt
