/*
 * Declares an interval action that keeps start scale, end scale and delta apart for x and y.
 */
#pragma once
// Scaling over time to a given scale on each axis.

#include "basalt/actions/CCActionInterval.h"

namespace basalt {

class CCScaleTo : public CCActionInterval
{
public:
    CCScaleTo();
    ~CCScaleTo() override;

    static CCScaleTo* create(float duration, float s);
    static CCScaleTo* create(float duration, float sx, float sy);
    using CCActionInterval::initWithDuration;
    // This overload would hide the base's initWithDuration by name; the using line above keeps
    // that one callable here.
    bool initWithDuration(float duration, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fStartScaleX;
    float m_fStartScaleY;
    float m_fEndScaleX;
    float m_fEndScaleY;
    float m_fDeltaX;
    float m_fDeltaY;
};

}  // namespace basalt
