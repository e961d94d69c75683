/*
 * Wraps an interval action and bends the time it is given: each update() sends the normalised time
 * through a curve and hands the result to the inner action, which does the visible work. The
 * wrapper retains the inner action, takes over its duration, and starts and stops it along with
 * itself. Shared templates and two macros build and copy the curve classes, refusing a null
 * action. reverse() wraps the reversed inner action in the mirrored curve, so In and Out swap
 * while InOut stays InOut.
 */
#include "basalt/actions/CCActionEase.h"

#include "basalt/actions/ccEaseCurves.h"
#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"

namespace basalt {

namespace {

// The common guard before wrapping. A null often comes from a reverse() that found no opposite,
// which is why the log names both causes.
bool ccHasAction(CCActionInterval* pAction, const char* what)
{
    if (!pAction) {
        CCLog("%s refused: the action is NULL (or has no reverse)", what);
    }
    return pAction != nullptr;
}

template <class T> T* ccEaseCreate(CCActionInterval* pAction, const char* what)
{
    if (!ccHasAction(pAction, what)) {
        return nullptr;
    }
    // The result of initWithAction can be ignored, since its one failure, a null action, was ruled
    // out above. After autorelease the caller must retain the wrapper to keep it.
    T* pRet = new T();
    pRet->initWithAction(pAction);
    pRet->autorelease();
    return pRet;
}

template <class T> T* ccElasticCreate(CCActionInterval* pAction, float fPeriod, const char* what)
{
    if (!ccHasAction(pAction, what)) {
        return nullptr;
    }
    // Same steps as ccEaseCreate, but the two-argument init also stores the period.
    T* pRet = new T();
    pRet->initWithAction(pAction, fPeriod);
    pRet->autorelease();
    return pRet;
}

// An autoreleased copy of the inner action, or NULL.
CCActionInterval* ccInnerCopy(CCActionInterval* pInner)
{
    // copy() hands over a reference of its own; autoreleasing it leaves the retain in
    // initWithAction as the lasting one.
    return pInner ? static_cast<CCActionInterval*>(pInner->copy()->autorelease()) : nullptr;
}

// A curve's copy starts from a new object (or the one the zone carries) and
// does not take the tag.
template <class T> CCObject* ccEaseCopy(CCZone* pZone, CCActionInterval* pInner)
{
    CCZoneCopy<T> copy(pZone);
    // The base class's copyWithZone is not called, so the copy gets just what initWithAction sets:
    // the duration and a separate inner action. Without an inner action it stays as constructed.
    if (pInner) {
        copy.object()->initWithAction(ccInnerCopy(pInner));
    }
    return copy.object();
}

template <class T> CCObject* ccElasticCopy(CCZone* pZone, CCActionInterval* pInner, float fPeriod)
{
    CCZoneCopy<T> copy(pZone);
    if (pInner) {
        // The period passed is the one held now, including a default that ccKeptPeriod has already
        // written in.
        copy.object()->initWithAction(ccInnerCopy(pInner), fPeriod);
    }
    return copy.object();
}

// Forwards the time unclamped, so a curve value outside 0 to 1 reaches the inner action as it is.
// A wrapper that was never given an action ignores the call.
void ccEase(CCActionInterval* pInner, float time)
{
    if (pInner) {
        pInner->update(time);
    }
}

// A null result is not handled here: the create() it is passed to logs it and returns null, so the
// wrapper's reverse() is null too.
CCActionInterval* ccInnerReverse(CCActionInterval* pInner)
{
    return pInner ? pInner->reverse() : nullptr;
}

// A curve given a period of 0 keeps the default it stands for, from the
// first time inside the ends on: its copies and reverse carry that default.
float ccKeptPeriod(float* pPeriod, float time, float (*periodFor)(float))
{
    // With a period of 0, update(0) leaves the 0 in place and update(0.5) replaces it with
    // periodFor(0). A copy or reverse made before that still carries the 0. Later calls feed the
    // stored result back into periodFor.
    if (time != 0 && time != 1) {
        *pPeriod = periodFor(*pPeriod);
    }
    return *pPeriod;
}

}  // namespace

// Destructor, create and copy of a curve without parameters.
#define BASALT_EASE_CURVE(_CLASS_)                                                                                     \
    _CLASS_::~_CLASS_() {}                                                                                             \
    _CLASS_* _CLASS_::create(CCActionInterval* pAction)                                                                \
    {                                                                                                                  \
        return ccEaseCreate<_CLASS_>(pAction, #_CLASS_);                                                               \
    }                                                                                                                  \
    CCObject* _CLASS_::copyWithZone(CCZone* pZone)                                                                     \
    {                                                                                                                  \
        return ccEaseCopy<_CLASS_>(pZone, m_pInner);                                                                   \
    }

// The same for an elastic curve, which carries its period.
#define BASALT_ELASTIC_CURVE(_CLASS_)                                                                                  \
    _CLASS_::~_CLASS_() {}                                                                                             \
    _CLASS_* _CLASS_::create(CCActionInterval* pAction)                                                                \
    {                                                                                                                  \
        return create(pAction, kCCEaseElasticPeriod);                                                                  \
    }                                                                                                                  \
    _CLASS_* _CLASS_::create(CCActionInterval* pAction, float fPeriod)                                                 \
    {                                                                                                                  \
        return ccElasticCreate<_CLASS_>(pAction, fPeriod, #_CLASS_);                                                   \
    }                                                                                                                  \
    CCObject* _CLASS_::copyWithZone(CCZone* pZone)                                                                     \
    {                                                                                                                  \
        return ccElasticCopy<_CLASS_>(pZone, m_pInner, m_fPeriod);                                                     \
    }

// ------------------------------------------------------------ plain wrapper

CCActionEase::CCActionEase()
    : m_pInner(nullptr)
{
}

CCActionEase::~CCActionEase()
{
    // Gives back the reference taken in initWithAction; the pointer is still null if that never
    // succeeded.
    CC_SAFE_RELEASE(m_pInner);
}

CCActionEase* CCActionEase::create(CCActionInterval* pAction)
{
    return ccEaseCreate<CCActionEase>(pAction, "CCActionEase");
}

bool CCActionEase::initWithAction(CCActionInterval* pAction)
{
    if (!ccHasAction(pAction, "CCActionEase")) {
        return false;
    }
    // Read once: changing the inner action's duration afterwards does not change the wrapper's.
    CCActionInterval::initWithDuration(pAction->getDuration());
    // Retain before release, so that initialising again with the action already held cannot
    // destroy it in between.
    pAction->retain();
    CC_SAFE_RELEASE(m_pInner);
    m_pInner = pAction;
    return true;
}

CCObject* CCActionEase::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCActionEase> copy(pZone);
    // The zone makes the base class fill in this same object instead of creating another.
    // initWithAction then sets the duration again from the inner copy.
    CCActionInterval::copyWithZone(copy.zone());
    if (m_pInner) {
        copy.object()->initWithAction(ccInnerCopy(m_pInner));
    }
    return copy.object();
}

void CCActionEase::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (m_pInner) {
        // Must follow the base call, since m_pTarget is read only after that has set it.
        m_pInner->startWithTarget(m_pTarget);
    }
}

void CCActionEase::stop()
{
    // The inner action stops first, while the wrapper still has its target; the base stop() comes
    // last.
    if (m_pInner) {
        m_pInner->stop();
    }
    CCActionInterval::stop();
}

void CCActionEase::update(float time)
{
    // The plain wrapper applies no curve; the inner action sees the time unchanged.
    ccEase(m_pInner, time);
}

CCActionInterval* CCActionEase::reverse()
{
    return CCActionEase::create(ccInnerReverse(m_pInner));
}

CCActionInterval* CCActionEase::getInnerAction()
{
    // Still owned by the wrapper; retain it to use it beyond the wrapper's life.
    return m_pInner;
}

// ------------------------------------------------------------- exponential

BASALT_EASE_CURVE(CCEaseExponentialIn)

void CCEaseExponentialIn::update(float time)
{
    ccEase(m_pInner, ccEaseExpoIn(time));
}

CCActionInterval* CCEaseExponentialIn::reverse()
{
    // Played backwards, a slow start becomes a slow end, so the partner is the Out curve around
    // the reversed inner action.
    return CCEaseExponentialOut::create(ccInnerReverse(m_pInner));
}

// The macro supplies the destructor, create() and copyWithZone(). update() and reverse() are
// written out because they name the curve and its partner.
BASALT_EASE_CURVE(CCEaseExponentialOut)

void CCEaseExponentialOut::update(float time)
{
    ccEase(m_pInner, ccEaseExpoOut(time));
}

CCActionInterval* CCEaseExponentialOut::reverse()
{
    return CCEaseExponentialIn::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseExponentialInOut)

void CCEaseExponentialInOut::update(float time)
{
    ccEase(m_pInner, ccEaseExpoInOut(time));
}

CCActionInterval* CCEaseExponentialInOut::reverse()
{
    // An InOut curve is its own mirror, so only the inner action is reversed.
    return CCEaseExponentialInOut::create(ccInnerReverse(m_pInner));
}

// -------------------------------------------------------------------- sine

BASALT_EASE_CURVE(CCEaseSineIn)

void CCEaseSineIn::update(float time)
{
    ccEase(m_pInner, ccEaseSineIn(time));
}

CCActionInterval* CCEaseSineIn::reverse()
{
    // With the usual sine curves, In gives about 0.29 at half time and Out about 0.71. As 1 - 0.29
    // = 0.71, the reversed action is halfway through where the forward one was.
    return CCEaseSineOut::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseSineOut)

void CCEaseSineOut::update(float time)
{
    ccEase(m_pInner, ccEaseSineOut(time));
}

CCActionInterval* CCEaseSineOut::reverse()
{
    return CCEaseSineIn::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseSineInOut)

void CCEaseSineInOut::update(float time)
{
    ccEase(m_pInner, ccEaseSineInOut(time));
}

CCActionInterval* CCEaseSineInOut::reverse()
{
    return CCEaseSineInOut::create(ccInnerReverse(m_pInner));
}

// ----------------------------------------------------------------- elastic

CCEaseElastic::CCEaseElastic()
    : m_fPeriod(kCCEaseElasticPeriod)
{
}

CCEaseElastic::~CCEaseElastic() {}

bool CCEaseElastic::initWithAction(CCActionInterval* pAction, float fPeriod)
{
    if (!CCActionEase::initWithAction(pAction)) {
        return false;
    }
    // Set only after the wrapping succeeded, so a refused action leaves the old period alone.
    m_fPeriod = fPeriod;
    return true;
}

BASALT_ELASTIC_CURVE(CCEaseElasticIn)

void CCEaseElasticIn::update(float time)
{
    // ccKeptPeriod writes through the pointer, so this update may change m_fPeriod as well as read
    // it.
    ccEase(m_pInner, ccEaseElasticIn(time, ccKeptPeriod(&m_fPeriod, time, ccEaseElasticPeriod)));
}

CCActionInterval* CCEaseElasticIn::reverse()
{
    // The period must be handed on; the one-argument create() would fall back to
    // kCCEaseElasticPeriod.
    return CCEaseElasticOut::create(ccInnerReverse(m_pInner), m_fPeriod);
}

BASALT_ELASTIC_CURVE(CCEaseElasticOut)

void CCEaseElasticOut::update(float time)
{
    ccEase(m_pInner, ccEaseElasticOut(time, ccKeptPeriod(&m_fPeriod, time, ccEaseElasticPeriod)));
}

CCActionInterval* CCEaseElasticOut::reverse()
{
    return CCEaseElasticIn::create(ccInnerReverse(m_pInner), m_fPeriod);
}

BASALT_ELASTIC_CURVE(CCEaseElasticInOut)

void CCEaseElasticInOut::update(float time)
{
    // InOut resolves its period with a function of its own, not the one In and Out share, so the
    // two must not be swapped.
    ccEase(m_pInner, ccEaseElasticInOut(time, ccKeptPeriod(&m_fPeriod, time, ccEaseElasticInOutPeriod)));
}

CCActionInterval* CCEaseElasticInOut::reverse()
{
    return CCEaseElasticInOut::create(ccInnerReverse(m_pInner), m_fPeriod);
}

// ------------------------------------------------------------------ bounce

CCEaseBounce::~CCEaseBounce() {}

float CCEaseBounce::bounceTime(float time)
{
    // The bounce classes below call the curve functions directly, so overriding this does not
    // alter their updates.
    return ccEaseBounceOut(time);
}

BASALT_EASE_CURVE(CCEaseBounceIn)

void CCEaseBounceIn::update(float time)
{
    ccEase(m_pInner, ccEaseBounceIn(time));
}

CCActionInterval* CCEaseBounceIn::reverse()
{
    // Bounces at the start turn into bounces at the end when the motion runs backwards.
    return CCEaseBounceOut::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseBounceOut)

void CCEaseBounceOut::update(float time)
{
    ccEase(m_pInner, ccEaseBounceOut(time));
}

CCActionInterval* CCEaseBounceOut::reverse()
{
    return CCEaseBounceIn::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseBounceInOut)

void CCEaseBounceInOut::update(float time)
{
    ccEase(m_pInner, ccEaseBounceInOut(time));
}

CCActionInterval* CCEaseBounceInOut::reverse()
{
    return CCEaseBounceInOut::create(ccInnerReverse(m_pInner));
}

// -------------------------------------------------------------------- back

BASALT_EASE_CURVE(CCEaseBackIn)

void CCEaseBackIn::update(float time)
{
    // A back curve pulls below 0 before moving forward, so the inner action has to cope with times
    // outside 0 to 1.
    ccEase(m_pInner, ccEaseBackIn(time));
}

CCActionInterval* CCEaseBackIn::reverse()
{
    return CCEaseBackOut::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseBackOut)

void CCEaseBackOut::update(float time)
{
    ccEase(m_pInner, ccEaseBackOut(time));
}

CCActionInterval* CCEaseBackOut::reverse()
{
    // The overshoot past the end becomes a pull back at the start, which is the In curve.
    return CCEaseBackIn::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseBackInOut)

void CCEaseBackInOut::update(float time)
{
    ccEase(m_pInner, ccEaseBackInOut(time));
}

CCActionInterval* CCEaseBackInOut::reverse()
{
    return CCEaseBackInOut::create(ccInnerReverse(m_pInner));
}

}  // namespace basalt
