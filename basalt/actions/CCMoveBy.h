#pragma once
// Movement over time, by a delta (CCMoveBy) or to a position (CCMoveTo).
// Moves stack: a change of the position made by someone else during the
// action is kept, and the action's own progress is added on top.

#include "basalt/actions/CCActionInterval.h"
#include "basalt/base/CCGeometry.h"

namespace basalt {

class CCMoveBy : public CCActionInterval
{
public:
    CCMoveBy();
    ~CCMoveBy() override;

    static CCMoveBy* create(float duration, const CCPoint& deltaPosition);
    using CCActionInterval::initWithDuration;
    bool initWithDuration(float duration, const CCPoint& deltaPosition);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    // A move by minus the delta (for a CCMoveTo, the delta of its last
    // start; nothing before it has run).
    CCActionInterval* reverse() override;

protected:
    CCPoint m_positionDelta;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

class CCMoveTo : public CCMoveBy
{
public:
    CCMoveTo();
    ~CCMoveTo() override;

    static CCMoveTo* create(float duration, const CCPoint& position);
    using CCActionInterval::initWithDuration;
    bool initWithDuration(float duration, const CCPoint& position);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

protected:
    CCPoint m_endPosition;
};

}  // namespace basalt
