#pragma once
// Holds every running action, grouped per target node, and steps them once
// per frame (registered with the scheduler ahead of every other update).

#include "basalt/base/CCObject.h"

namespace basalt {

class CCAction;
class CCNode;
struct _hashElement;

class CCActionManager : public CCObject
{
public:
    CCActionManager();
    ~CCActionManager() override;

    // Starts the action on the target. A target seen for the first time gets
    // its entry with the given paused state; an existing entry keeps its own.
    void addAction(CCAction* pAction, CCNode* pTarget, bool paused);

    // Removes every action of every target, without stopping them.
    void removeAllActions();
    void removeAllActionsFromTarget(CCObject* pTarget);
    // Removes a running action (looked up by its original target).
    void removeAction(CCAction* pAction);
    // Removes the first action of the target with the tag.
    void removeActionByTag(int tag, CCObject* pTarget);

    // The first action of the target with the tag, or NULL.
    CCAction* getActionByTag(int tag, CCObject* pTarget);
    unsigned int numberOfRunningActionsInTarget(CCObject* pTarget);

    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);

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
