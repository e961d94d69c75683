#pragma once
// Actions that last a given time, and the ones that compose them: one after
// another (CCSequence), side by side (CCSpawn), over and over
// (CCRepeatForever), and waiting (CCDelayTime).

#include <cstdarg>

#include "basalt/actions/CCAction.h"

namespace basalt {

class CCArray;

// Turns each frame's delta time into a normalised progress t in 0..1 and
// hands it to update(t). The first step after a start is update(0),
// whatever the frame's delta time.
class CCActionInterval : public CCFiniteTimeAction
{
public:
    CCActionInterval();
    ~CCActionInterval() override;

    float getElapsed() { return m_elapsed; }

    // A duration of exactly 0 becomes FLT_EPSILON, so that t never divides
    // by zero and a zero-length action still takes two frames.
    bool initWithDuration(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override;
    void startWithTarget(CCNode* pTarget) override;
    void step(float dt) override;
    CCActionInterval* reverse() override;

protected:
    float m_elapsed;
    bool m_bFirstTick;
};

// Pads a sequence or spawn made of a single action; does nothing, at once.
class ExtraAction : public CCFiniteTimeAction
{
public:
    static ExtraAction* create();
    ~ExtraAction() override;

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    void step(float dt) override;
    ExtraAction* reverse() override;
};

// Two actions one after the other; longer lists pair neighbours, then the
// pairs, so (a, b, c) is ((a, b), c) and (a, b, c, d) is ((a, b), (c, d)):
// a list of n actions nests about log2(n) deep, however long it is. The
// inner actions are driven only through update(): their own elapsed time
// is not used.
class CCSequence : public CCActionInterval
{
public:
    CCSequence();
    ~CCSequence() override;

    // A NULL-terminated list; NULL when the first action is NULL.
    static CCSequence* create(CCFiniteTimeAction* pAction1, ...) __attribute__((sentinel));
    static CCSequence* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    // NULL for an empty array.
    static CCSequence* create(CCArray* arrayOfActions);
    static CCSequence* createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

    bool initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    // The second action reversed, then the first; NULL when either has no
    // reverse.
    CCActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pActions[2];
    // The normalised time at which the second action takes over.
    float m_split;
    // Index of the inner action updated last; -1 for none.
    int m_last;
};

// Two actions at the same time; the shorter one is padded with a delay, so
// both last as long as the longer one. Longer lists pair as a sequence's
// do.
class CCSpawn : public CCActionInterval
{
public:
    CCSpawn();
    ~CCSpawn() override;

    static CCSpawn* create(CCFiniteTimeAction* pAction1, ...) __attribute__((sentinel));
    static CCSpawn* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    static CCSpawn* create(CCArray* arrayOfActions);
    static CCSpawn* createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

    bool initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    // NULL when either inner action has no reverse.
    CCActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pOne;
    CCFiniteTimeAction* m_pTwo;
};

// Runs its inner action again each time it ends, carrying the overshoot of
// the frame into the next period; never done. Its own duration stays 0 and
// its own elapsed time never advances.
class CCRepeatForever : public CCActionInterval
{
public:
    CCRepeatForever();
    ~CCRepeatForever() override;

    static CCRepeatForever* create(CCActionInterval* pAction);
    bool initWithAction(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void step(float dt) override;
    bool isDone() override;
    // NULL when the inner action has no reverse.
    CCActionInterval* reverse() override;

protected:
    CCActionInterval* m_pInnerAction;
};

// Waits for its duration and changes nothing.
class CCDelayTime : public CCActionInterval
{
public:
    static CCDelayTime* create(float d);
    ~CCDelayTime() override;

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// A new T initialised with initWithDuration(args...), autoreleased: the
// body of the interval actions' create functions.
template <class T, class... Args> T* ccIntervalCreate(Args... args)
{
    T* pRet = new T();
    pRet->initWithDuration(args...);
    pRet->autorelease();
    return pRet;
}

}  // namespace basalt
