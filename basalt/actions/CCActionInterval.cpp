/*
 * Turns frame time into progress and passes it down a tree of actions. step() adds up the delta
 * time, scales it to 0..1 and calls update(); a sequence or spawn then drives its two children
 * with update() alone, while the repeat calls its child's step() and reads the child's elapsed
 * time. Parents retain their children and copy them when copied, so no running state is shared.
 * startWithTarget() has to come before the first update, since it resets the clock and, in a
 * sequence, works out the split. A missing reverse travels up as NULL, which the create functions
 * refuse.
 */
#include "basalt/actions/CCActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"

namespace basalt {

namespace {

// Pairs a list of actions through T's createWithTwoActions, neighbours
// first and then the pairs, level by level: (a, b, c, d, e) becomes
// (((a, b), (c, d)), e), in order, and a list of n actions nests about
// log2(n) deep, so that freeing, copying, reversing or playing a chain of
// thousands of steps never recurses once per step. Lists of up to three
// come out as pairing to the left would make them. A single action is
// paired with an ExtraAction. next() hands out the actions after the first,
// then NULL.
template <class T, class Next> T* ccChainActions(CCFiniteTimeAction* pFirst, Next next)
{
    if (!pFirst) {
        return nullptr;
    }
    std::vector<CCFiniteTimeAction*> level(1, pFirst);
    while (CCFiniteTimeAction* pNow = next()) {
        level.push_back(pNow);
    }
    if (level.size() == 1) {
        return T::createWithTwoActions(pFirst, ExtraAction::create());
    }
    while (level.size() > 1) {
        // paired never runs ahead of i, so pairs are written over slots already read. Five actions
        // shrink to three entries, then two, then one.
        size_t paired = 0;
        for (size_t i = 0; i + 1 < level.size(); i += 2) {
            level[paired++] = T::createWithTwoActions(level[i], level[i + 1]);
        }
        if (level.size() % 2 != 0) {
            level[paired++] = level.back();
        }
        level.resize(paired);
    }
    return static_cast<T*>(level[0]);
}

template <class T> T* ccChainVariableList(CCFiniteTimeAction* pFirst, va_list args)
{
    va_list rest;
    // Reading goes through a copy, so the caller's args stays where it was and is still the
    // caller's to end.
    va_copy(rest, args);
    T* pChain = ccChainActions<T>(pFirst, [&rest] { return va_arg(rest, CCFiniteTimeAction*); });
    va_end(rest);
    return pChain;
}

template <class T> T* ccChainArray(CCArray* actions)
{
    if (!actions || actions->count() == 0) {
        return nullptr;
    }
    // Index 0 goes in as the first action, so i starts at 1; running past the count gives the NULL
    // that ends the list.
    unsigned int i = 1;
    return ccChainActions<T>(static_cast<CCFiniteTimeAction*>(actions->objectAtIndex(0)), [actions, &i] {
        return i < actions->count() ? static_cast<CCFiniteTimeAction*>(actions->objectAtIndex(i++)) : nullptr;
    });
}

// Both actions are required; one line names the caller when either is
// missing.
bool ccBothActions(const char* what, CCFiniteTimeAction* pOne, CCFiniteTimeAction* pTwo)
{
    if (pOne && pTwo) {
        return true;
    }
    CCLog("%s refused: an action is NULL (or has no reverse)", what);
    return false;
}

}  // namespace

// ---------------------------------------------------------------- interval

CCActionInterval::CCActionInterval()
    : m_elapsed(0)
    , m_bFirstTick(true)
{
}

CCActionInterval::~CCActionInterval() {}

bool CCActionInterval::initWithDuration(float d)
{
    m_fDuration = d;
    if (m_fDuration == 0) {
        m_fDuration = FLT_EPSILON;
    }
    m_elapsed = 0;
    m_bFirstTick = true;
    return true;
}

CCObject* CCActionInterval::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCActionInterval> copy(pZone);
    CCFiniteTimeAction::copyWithZone(copy.zone());
    // Going through initWithDuration() resets the clock, so a copy of an action that is halfway
    // through starts from the beginning.
    copy.object()->initWithDuration(m_fDuration);
    return copy.object();
}

bool CCActionInterval::isDone()
{
    // m_elapsed advances only in step(), so an interval action of positive duration driven through
    // update() alone stays not done; CCSequence::update() relies on this to tell it from an
    // instant action.
    return m_elapsed >= m_fDuration;
}

void CCActionInterval::startWithTarget(CCNode* pTarget)
{
    CCFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0;
    m_bFirstTick = true;
}

void CCActionInterval::step(float dt)
{
    if (m_bFirstTick) {
        // The frame that starts the action does not count.
        m_bFirstTick = false;
        m_elapsed = 0;
    } else {
        // The sum is not clamped to the duration: CCRepeatForever reads the excess.
        m_elapsed += dt;
    }

    // With a duration of 2 and steps of 0.5, t runs 0, 0.25, 0.5, 0.75, 1. The max() covers a
    // duration changed to 0 after init.
    float t = m_elapsed / std::max(m_fDuration, FLT_EPSILON);
    // Written as a negated test because ordered comparisons with NaN are false, so t >= 1 would
    // let one through.
    if (!(t < 1)) {
        t = 1;  // also a NaN
    } else if (t <= 0) {
        t = 0;
    }
    update(t);
}

CCActionInterval* CCActionInterval::reverse()
{
    return nullptr;
}

// ------------------------------------------------------------------- extra

ExtraAction* ExtraAction::create()
{
    ExtraAction* pRet = new ExtraAction();
    pRet->autorelease();
    return pRet;
}

ExtraAction::~ExtraAction() {}

CCObject* ExtraAction::copyWithZone(CCZone* pZone)
{
    (void)pZone;
    return new ExtraAction();
}

void ExtraAction::update(float time)
{
    (void)time;
}

void ExtraAction::step(float dt)
{
    (void)dt;
}

ExtraAction* ExtraAction::reverse()
{
    return ExtraAction::create();
}

// ---------------------------------------------------------------- sequence

CCSequence::CCSequence()
    : m_pActions{nullptr, nullptr}
    , m_split(0)
    , m_last(-1)
{
}

CCSequence::~CCSequence()
{
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
}

CCSequence* CCSequence::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    CCSequence* pRet = createWithVariableList(pAction1, args);
    va_end(args);
    return pRet;
}

CCSequence* CCSequence::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    return ccChainVariableList<CCSequence>(pAction1, args);
}

CCSequence* CCSequence::create(CCArray* arrayOfActions)
{
    return ccChainArray<CCSequence>(arrayOfActions);
}

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    if (!ccBothActions("CCSequence", pActionOne, pActionTwo)) {
        return nullptr;
    }
    CCSequence* pRet = new CCSequence();
    pRet->initWithTwoActions(pActionOne, pActionTwo);
    pRet->autorelease();
    return pRet;
}

bool CCSequence::initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    if (!ccBothActions("CCSequence", pActionOne, pActionTwo)) {
        return false;
    }
    CCActionInterval::initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());
    // Both are retained before the old pair is released, so initialising again with an action
    // already held cannot free it.
    pActionOne->retain();
    pActionTwo->retain();
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
    m_pActions[0] = pActionOne;
    m_pActions[1] = pActionTwo;
    return true;
}

CCObject* CCSequence::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCSequence> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // Each child is copied too, as two sequences cannot drive one child at different times. The
    // pool gives up the copy's first reference, leaving the one initWithTwoActions() takes.
    copy.object()->initWithTwoActions(static_cast<CCFiniteTimeAction*>(m_pActions[0]->copy()->autorelease()),
                                      static_cast<CCFiniteTimeAction*>(m_pActions[1]->copy()->autorelease()));
    return copy.object();
}

void CCSequence::startWithTarget(CCNode* pTarget)
{
    // The children are not started here: update() starts each when its part begins, so the second
    // starts from what the first left behind.
    CCActionInterval::startWithTarget(pTarget);
    // A duration set to 0 afterwards must not divide by zero; the split
    // stays within the sequence.
    m_split = std::min(m_pActions[0]->getDuration() / std::max(m_fDuration, FLT_EPSILON), 1.0f);
    m_last = -1;
}

void CCSequence::stop()
{
    // Only the action updated last is still started; update() has already stopped the other on
    // crossing the split.
    if (m_last != -1) {
        m_pActions[m_last]->stop();
    }
    CCActionInterval::stop();
}

void CCSequence::update(float t)
{
    // With durations 1 and 3 the split is 0.25: t = 0.125 gives the first action 0.5, and t = 0.5
    // gives the second (0.5 - 0.25) / 0.75, about 0.33.
    int found = 0;
    float new_t = 0;

    if (t < m_split) {
        found = 0;
        // The split is 0 when the first action takes no time; a t below 0, as some easing gives,
        // then counts as its end.
        new_t = m_split != 0 ? t / m_split : 1;
        if (m_last == 1) {
            // Time went back across the split (an eased time can): the
            // second action goes back to its start. An instant action has
            // no start to go back to, and updating a call-back would call
            // it again.
            if (!m_pActions[1]->isDone()) {
                m_pActions[1]->update(0);
            }
            m_pActions[1]->stop();
        }
    } else {
        found = 1;
        // A split of 1 means the second action takes no time, so it goes directly to its end and a
        // division by 0 is avoided.
        new_t = m_split == 1 ? 1 : (t - m_split) / (1 - m_split);
        if (m_last == -1) {
            // The first action was skipped entirely: it still runs once,
            // to its end.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1);
            m_pActions[0]->stop();
        } else if (m_last == 0) {
            // The last update before the split may fall short of the first action's end, so it is
            // brought there before it is stopped.
            m_pActions[0]->update(1);
            m_pActions[0]->stop();
        }
    }

    // An instant action already run is not run again.
    if (found == m_last && m_pActions[found]->isDone()) {
        return;
    }
    // An action is started before its first update, and the first action is started again when
    // time has gone back across the split.
    if (found != m_last) {
        m_pActions[found]->startWithTarget(m_pTarget);
    }
    m_pActions[found]->update(new_t);
    m_last = found;
}

CCActionInterval* CCSequence::reverse()
{
    CCFiniteTimeAction* pSecond = m_pActions[1]->reverse();
    CCFiniteTimeAction* pFirst = m_pActions[0]->reverse();
    return createWithTwoActions(pSecond, pFirst);
}

// ------------------------------------------------------------------- spawn

CCSpawn::CCSpawn()
    : m_pOne(nullptr)
    , m_pTwo(nullptr)
{
}

CCSpawn::~CCSpawn()
{
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    CCSpawn* pRet = createWithVariableList(pAction1, args);
    va_end(args);
    return pRet;
}

CCSpawn* CCSpawn::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    return ccChainVariableList<CCSpawn>(pAction1, args);
}

CCSpawn* CCSpawn::create(CCArray* arrayOfActions)
{
    return ccChainArray<CCSpawn>(arrayOfActions);
}

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    if (!ccBothActions("CCSpawn", pAction1, pAction2)) {
        return nullptr;
    }
    CCSpawn* pRet = new CCSpawn();
    pRet->initWithTwoActions(pAction1, pAction2);
    pRet->autorelease();
    return pRet;
}

bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    if (!ccBothActions("CCSpawn", pAction1, pAction2)) {
        return false;
    }
    float d1 = pAction1->getDuration();
    float d2 = pAction2->getDuration();
    CCActionInterval::initWithDuration(std::max(d1, d2));

    CCFiniteTimeAction* pOne = pAction1;
    CCFiniteTimeAction* pTwo = pAction2;
    // update() hands both children the same t, so they must be equally long. With durations 1 and
    // 3 the first becomes a sequence of itself and a delay of 2, and the spawn lasts 3.
    if (d1 > d2) {
        pTwo = CCSequence::createWithTwoActions(pAction2, CCDelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        pOne = CCSequence::createWithTwoActions(pAction1, CCDelayTime::create(d2 - d1));
    }
    pOne->retain();
    pTwo->retain();
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
    m_pOne = pOne;
    m_pTwo = pTwo;
    return true;
}

CCObject* CCSpawn::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCSpawn> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithTwoActions(static_cast<CCFiniteTimeAction*>(m_pOne->copy()->autorelease()),
                                      static_cast<CCFiniteTimeAction*>(m_pTwo->copy()->autorelease()));
    return copy.object();
}

void CCSpawn::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pOne->startWithTarget(pTarget);
    m_pTwo->startWithTarget(pTarget);
}

void CCSpawn::stop()
{
    m_pOne->stop();
    m_pTwo->stop();
    CCActionInterval::stop();
}

void CCSpawn::update(float time)
{
    if (m_pOne) {
        m_pOne->update(time);
    }
    if (m_pTwo) {
        m_pTwo->update(time);
    }
}

CCActionInterval* CCSpawn::reverse()
{
    CCFiniteTimeAction* pOne = m_pOne->reverse();
    CCFiniteTimeAction* pTwo = m_pTwo->reverse();
    return createWithTwoActions(pOne, pTwo);
}

// ---------------------------------------------------------- repeat forever

CCRepeatForever::CCRepeatForever()
    : m_pInnerAction(nullptr)
{
}

CCRepeatForever::~CCRepeatForever()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeatForever* CCRepeatForever::create(CCActionInterval* pAction)
{
    if (!pAction) {
        CCLog("CCRepeatForever refused: the action is NULL (or has no reverse)");
        return nullptr;
    }
    CCRepeatForever* pRet = new CCRepeatForever();
    pRet->initWithAction(pAction);
    pRet->autorelease();
    return pRet;
}

bool CCRepeatForever::initWithAction(CCActionInterval* pAction)
{
    if (!pAction) {
        CCLog("CCRepeatForever refused: the action is NULL");
        return false;
    }
    pAction->retain();
    CC_SAFE_RELEASE(m_pInnerAction);
    m_pInnerAction = pAction;
    return true;
}

CCObject* CCRepeatForever::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCRepeatForever> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithAction(static_cast<CCActionInterval*>(m_pInnerAction->copy()->autorelease()));
    return copy.object();
}

void CCRepeatForever::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeatForever::step(float dt)
{
    // The child keeps its own clock, so it is driven by step() and not update(); its starting
    // frame counts as 0, as for other interval actions.
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone()) {
        // The next period starts this frame, already as far into it as the
        // last one overshot its end.
        float diff = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        // The restart clears the clock that diff was read from. step(0) uses up the first tick,
        // which would otherwise swallow diff. With a duration of 1 and an elapsed time of 1.05,
        // the new period begins at 0.05.
        m_pInnerAction->startWithTarget(m_pTarget);
        m_pInnerAction->step(0);
        m_pInnerAction->step(diff);
    }
}

bool CCRepeatForever::isDone()
{
    return false;
}

CCActionInterval* CCRepeatForever::reverse()
{
    return CCRepeatForever::create(m_pInnerAction->reverse());
}

// ------------------------------------------------------------------- delay

CCDelayTime* CCDelayTime::create(float d)
{
    return ccIntervalCreate<CCDelayTime>(d);
}

CCDelayTime::~CCDelayTime() {}

CCObject* CCDelayTime::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCDelayTime> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    return copy.object();
}

// The waiting is done by the clock in step(), or by the parent's when the delay sits in a
// sequence; nothing is left to do here.
void CCDelayTime::update(float time)
{
    (void)time;
}

CCActionInterval* CCDelayTime::reverse()
{
    // A pause is the same backwards; a new one of equal length keeps the timing of a reversed
    // sequence.
    return CCDelayTime::create(m_fDuration);
}

}  // namespace basalt
