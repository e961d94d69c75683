#pragma once
// Blinking: the node is hidden at the start of each of its slices and shown
// for their second half; the visibility from before the blink comes back
// when it stops.

#include "basalt/actions/CCActionInterval.h"

namespace basalt {

class CCBlink : public CCActionInterval
{
public:
    CCBlink();
    ~CCBlink() override;

    static CCBlink* create(float duration, unsigned int uBlinks);
    using CCActionInterval::initWithDuration;
    bool initWithDuration(float duration, unsigned int uBlinks);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    unsigned int m_nTimes;
    bool m_bOriginalState;
};

}  // namespace basalt
