#pragma once
// Plays a frame animation on a sprite: each frame is shown from the moment
// its share of the loop begins, for as many loops as the animation asks.

#include <vector>

#include "basalt/actions/CCActionInterval.h"

namespace basalt {

class CCAnimation;
class CCSpriteFrame;

class CCAnimate : public CCActionInterval
{
public:
    CCAnimate();
    ~CCAnimate() override;

    // The animation must not be NULL.
    static CCAnimate* create(CCAnimation* pAnimation);
    bool initWithAnimation(CCAnimation* pAnimation);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    // The frames in reverse order, with the same timing and loops.
    CCActionInterval* reverse() override;

    virtual CCAnimation* getAnimation();
    virtual void setAnimation(CCAnimation* pAnimation);

protected:
    CCAnimation* m_pAnimation;
    // Per frame, the fraction of one loop at which it starts.
    std::vector<float>* m_pSplitTimes;
    int m_nNextFrame;
    CCSpriteFrame* m_pOrigFrame;
    unsigned int m_uExecutedLoops;
};

}  // namespace basalt
