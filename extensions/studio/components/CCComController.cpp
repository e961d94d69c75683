/*
 * Supplies neutral defaults for a logic component: init succeeds, update does nothing and the
 * enabled state is left to CCComponent. The one active step is onEnter, which needs an owner.
 */
#include "extensions/studio/components/CCComController.h"

#include "basalt/nodes/CCNode.h"

namespace basalt {
namespace extension {

CCComController::CCComController()
{
    m_strName = "CCComController";
}

CCComController::~CCComController() {}

CCComController* CCComController::create()
{
    CCComController* com = new CCComController();
    if (com->init()) {
        com->autorelease();
        return com;
    }
    delete com;
    return nullptr;
}

CCObject* CCComController::createInstance()
{
    return create();
}

void CCComController::update(float delta)
{
    (void)delta;
}

bool CCComController::init()
{
    return true;
}

void CCComController::onEnter()
{
    // Without an owner nothing is scheduled. The onExit here does not undo the scheduling.
    if (m_pOwner) m_pOwner->scheduleUpdate();
}

void CCComController::onExit() {}

bool CCComController::isEnabled() const
{
    return CCComponent::isEnabled();
}

void CCComController::setEnabled(bool b)
{
    CCComponent::setEnabled(b);
}

}  // namespace extension
}  // namespace basalt
