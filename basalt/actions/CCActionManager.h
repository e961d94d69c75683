#pragma once
// Holds every running action, grouped per target node, and steps them once
// per frame (registered with the scheduler ahead of every other update).
// The nodes below know it only by the face they own
// (basalt/nodes/CCActionManagerProtocol.h); the director makes it.

#include "basalt/nodes/CCActionManagerProtocol.h"

namespace basalt {

class CCAction;
class CCNode;
struct _hashElement;

class CCActionManager : public CCActionManagerProtocol
{
public:
    CCActionManager();
    ~CCActionManager() override;

    void addAction(CCAction* pAction, CCNode* pTarget, bool paused) override;

    // Removes every action of every target, without stopping them.
    void removeAllActions();
    void removeAllActionsFromTarget(CCObject* pTarget) override;
    void removeAction(CCAction* pAction) override;
    void removeActionByTag(int tag, CCObject* pTarget) override;

    CCAction* getActionByTag(int tag, CCObject* pTarget) override;
    unsigned int numberOfRunningActionsInTarget(CCObject* pTarget) override;

    void pauseTarget(CCObject* pTarget) override;
    void resumeTarget(CCObject* pTarget) override;

    // One frame: steps every action of every unpaused target.
    void update(float dt) override;

protected:
    void removeActionAtIndex(unsigned int uIndex, struct _hashElement* pElement);
    void deleteHashElement(struct _hashElement* pElement);
    void actionAllocWithHashElement(struct _hashElement* pElement);

protected:
    struct _hashElement* m_pTargets;
    struct _hashElement* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
};

}  // namespace basalt
