#pragma once
// What a node asks of the manager that runs its actions. The manager steps
// the actions and stands above the nodes, with them (basalt/actions/); a node
// holds and drives it through this face alone, and the director, which
// stands above both, hands each new node its manager (CCStage).

#include "basalt/base/CCObject.h"

namespace basalt {

class CCAction;
class CCNode;

class CCActionManagerProtocol : public CCObject
{
public:
    // Starts the action on the target. A target seen for the first time gets
    // its entry with the given paused state; an existing entry keeps its own.
    virtual void addAction(CCAction* pAction, CCNode* pTarget, bool paused) = 0;
    virtual void removeAllActionsFromTarget(CCObject* pTarget) = 0;
    // Removes a running action (looked up by its original target).
    virtual void removeAction(CCAction* pAction) = 0;
    // Removes the first action of the target with the tag.
    virtual void removeActionByTag(int tag, CCObject* pTarget) = 0;
    // The first action of the target with the tag, or NULL.
    virtual CCAction* getActionByTag(int tag, CCObject* pTarget) = 0;
    virtual unsigned int numberOfRunningActionsInTarget(CCObject* pTarget) = 0;
    virtual void pauseTarget(CCObject* pTarget) = 0;
    virtual void resumeTarget(CCObject* pTarget) = 0;
};

}  // namespace basalt
