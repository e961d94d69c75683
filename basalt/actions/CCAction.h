#pragma once
// The root of the action family: a timed change applied to a node.

#include "basalt/base/CCObject.h"

namespace basalt {

class CCNode;

enum {
    // Tag of an action that has none.
    kCCActionTagInvalid = -1,
};

class CCAction : public CCObject
{
public:
    CCAction();
    ~CCAction() override;

    // Copies the tag only; a subclass passes itself in the zone and adds its
    // own fields.
    CCObject* copyWithZone(CCZone* pZone) override;

    // Normalised time: 0 at the start, 1 at the end.
    void update(float time) override;

    virtual bool isDone();
    // Called once, when the action manager starts the action.
    virtual void startWithTarget(CCNode* pTarget);
    // Called by the action manager when the action is done.
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt);

    // An autoreleased action that does nothing.
    static CCAction* create();

    CCNode* getTarget() { return m_pTarget; }
    void setTarget(CCNode* pTarget) { m_pTarget = pTarget; }
    CCNode* getOriginalTarget() { return m_pOriginalTarget; }
    void setOriginalTarget(CCNode* pOriginalTarget) { m_pOriginalTarget = pOriginalTarget; }
    int getTag() { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }

protected:
    // Where the action was last started; kept after stop(). Not retained.
    CCNode* m_pOriginalTarget;
    // Where the action runs; NULL once stopped. Not retained.
    CCNode* m_pTarget;
    int m_nTag;
};

// An action with a duration, which may run backwards.
class CCFiniteTimeAction : public CCAction
{
public:
    CCFiniteTimeAction()
        : m_fDuration(0)
    {
    }
    ~CCFiniteTimeAction() override {}

    float getDuration() { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

    // A new autoreleased action running the opposite way, or NULL.
    virtual CCFiniteTimeAction* reverse();

protected:
    float m_fDuration;
};

// The object a copyWithZone fills in: the one the zone carries when a
// subclass is copying itself, else a new T. zone() hands it on to the base
// class's copy so that each level adds its own fields to the same object.
template <class T> class CCZoneCopy
{
public:
    explicit CCZoneCopy(CCZone* pZone)
        : m_zone(pZone && pZone->m_pCopyObject ? pZone->m_pCopyObject : new T())
    {
    }
    T* object() { return static_cast<T*>(m_zone.m_pCopyObject); }
    CCZone* zone() { return &m_zone; }

private:
    CCZone m_zone;
};

}  // namespace basalt
