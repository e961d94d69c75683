#pragma once
// Holds every running action, grouped per target node, and steps them once
// per frame (the director makes it and registers it with the scheduler ahead
// of every other update). It stands here, beside the node that holds and
// drives it: nothing in its declaration needs an action, a node or a table
// entry complete, so the nodes include it without reaching up to the
// actions. Its operations, which step actions, are defined with them
// (basalt/actions/CCActionManager.cpp).

#include "basalt/base/CCObject.h"

namespace basalt {

class CCAction;
class CCNode;
// One target's entry: its actions and where the pass over them stands.
struct _hashElement;
typedef struct _hashElement tHashElement;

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
    void removeActionAtIndex(unsigned int uIndex, tHashElement* pElement);
    void deleteHashElement(tHashElement* pElement);
    void actionAllocWithHashElement(tHashElement* pElement);

protected:
    tHashElement* m_pTargets;
    tHashElement* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
};

}  // namespace basalt
