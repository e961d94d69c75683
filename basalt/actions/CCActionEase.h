#pragma once
// Ease actions wrap another interval action and reshape its time: on each
// update the inner action gets f(t) instead of t, so that a move or a fade
// starts slowly, ends slowly, overshoots, bounces or springs. The wrapper
// counts its own time against its own duration (the inner action's at the
// moment it was wrapped); the inner action is driven only through update().

#include "basalt/actions/CCActionInterval.h"

namespace basalt {

// The plain wrapper, f(t) = t, and the base of the curves.
class CCActionEase : public CCActionInterval
{
public:
    CCActionEase();
    ~CCActionEase() override;

    // NULL when the action is NULL.
    static CCActionEase* create(CCActionInterval* pAction);
    bool initWithAction(CCActionInterval* pAction);

    // Copies the tag, unlike the curves' copies.
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    // NULL when the inner action has no reverse.
    CCActionInterval* reverse() override;

    virtual CCActionInterval* getInnerAction();

protected:
    CCActionInterval* m_pInner;
};

// 2^(10 (t - 1)) - 0.001, and 0 at t = 0: it never quite reaches the end.
class CCEaseExponentialIn : public CCActionEase
{
public:
    ~CCEaseExponentialIn() override;

    static CCEaseExponentialIn* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// 1 - 2^(-10 t), and 1 at t = 1.
class CCEaseExponentialOut : public CCActionEase
{
public:
    ~CCEaseExponentialOut() override;

    static CCEaseExponentialOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// The exponential in over the first half, out over the second.
class CCEaseExponentialInOut : public CCActionEase
{
public:
    ~CCEaseExponentialInOut() override;

    static CCEaseExponentialInOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// 1 - cos(t pi/2).
class CCEaseSineIn : public CCActionEase
{
public:
    ~CCEaseSineIn() override;

    static CCEaseSineIn* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// sin(t pi/2).
class CCEaseSineOut : public CCActionEase
{
public:
    ~CCEaseSineOut() override;

    static CCEaseSineOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// (1 - cos(pi t)) / 2.
class CCEaseSineInOut : public CCActionEase
{
public:
    ~CCEaseSineInOut() override;

    static CCEaseSineInOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// The elastic curves, with their period (0.3 unless given).
class CCEaseElastic : public CCActionEase
{
public:
    CCEaseElastic();
    ~CCEaseElastic() override;

    using CCActionEase::initWithAction;
    bool initWithAction(CCActionInterval* pAction, float fPeriod);

protected:
    float m_fPeriod;
};

// A spring winding up: swings below 0 before it leaves.
class CCEaseElasticIn : public CCEaseElastic
{
public:
    ~CCEaseElasticIn() override;

    static CCEaseElasticIn* create(CCActionInterval* pAction);
    static CCEaseElasticIn* create(CCActionInterval* pAction, float fPeriod);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// A spring letting go: overshoots 1 and settles.
class CCEaseElasticOut : public CCEaseElastic
{
public:
    ~CCEaseElasticOut() override;

    static CCEaseElasticOut* create(CCActionInterval* pAction);
    static CCEaseElasticOut* create(CCActionInterval* pAction, float fPeriod);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Wind-up in the first half, settling in the second.
class CCEaseElasticInOut : public CCEaseElastic
{
public:
    ~CCEaseElasticInOut() override;

    static CCEaseElasticInOut* create(CCActionInterval* pAction);
    static CCEaseElasticInOut* create(CCActionInterval* pAction, float fPeriod);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// The bouncing curves.
class CCEaseBounce : public CCActionEase
{
public:
    ~CCEaseBounce() override;

    // Falls from 0 to 1 as a ball does, then bounces three times.
    float bounceTime(float time);
};

// Bounces at the start, mirrored from the bounce out.
class CCEaseBounceIn : public CCEaseBounce
{
public:
    ~CCEaseBounceIn() override;

    static CCEaseBounceIn* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Falls to 1 and bounces three times, lower each time.
class CCEaseBounceOut : public CCEaseBounce
{
public:
    ~CCEaseBounceOut() override;

    static CCEaseBounceOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Bounce in over the first half, bounce out over the second.
class CCEaseBounceInOut : public CCEaseBounce
{
public:
    ~CCEaseBounceInOut() override;

    static CCEaseBounceInOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Backs off below 0 (to about -0.1) before it moves.
class CCEaseBackIn : public CCActionEase
{
public:
    ~CCEaseBackIn() override;

    static CCEaseBackIn* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Overshoots 1 (by about 0.1) and comes back.
class CCEaseBackOut : public CCActionEase
{
public:
    ~CCEaseBackOut() override;

    static CCEaseBackOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Backs off at the start and overshoots at the end.
class CCEaseBackInOut : public CCActionEase
{
public:
    ~CCEaseBackInOut() override;

    static CCEaseBackInOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

}  // namespace basalt
