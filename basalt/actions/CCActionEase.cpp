#include "basalt/actions/CCActionEase.h"

#include <cmath>

#include "basalt/platform/CCCommon.h"
#include "basalt/platform/CCPlatformMacros.h"
#include "basalt/base/ccAngles.h"

namespace basalt {

namespace {

// Single-precision constants: every curve computes in float.
const float kHalfPi = kCCPiF / 2;
const float kTwoPi = kCCPiF * 2.0f;
const float kDefaultPeriod = 0.3f;
const float kBackOvershoot = 1.70158f;
const float kBackInOutOvershoot = kBackOvershoot * 1.525f;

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
    T* pRet = new T();
    pRet->initWithAction(pAction, fPeriod);
    pRet->autorelease();
    return pRet;
}

// An autoreleased copy of the inner action, or NULL.
CCActionInterval* ccInnerCopy(CCActionInterval* pInner)
{
    return pInner ? static_cast<CCActionInterval*>(pInner->copy()->autorelease()) : nullptr;
}

// A curve's copy starts from a new object (or the one the zone carries) and
// does not take the tag.
template <class T> CCObject* ccEaseCopy(CCZone* pZone, CCActionInterval* pInner)
{
    CCZoneCopy<T> copy(pZone);
    if (pInner) {
        copy.object()->initWithAction(ccInnerCopy(pInner));
    }
    return copy.object();
}

template <class T> CCObject* ccElasticCopy(CCZone* pZone, CCActionInterval* pInner, float fPeriod)
{
    CCZoneCopy<T> copy(pZone);
    if (pInner) {
        copy.object()->initWithAction(ccInnerCopy(pInner), fPeriod);
    }
    return copy.object();
}

void ccEase(CCActionInterval* pInner, float time)
{
    if (pInner) {
        pInner->update(time);
    }
}

CCActionInterval* ccInnerReverse(CCActionInterval* pInner)
{
    return pInner ? pInner->reverse() : nullptr;
}

// A period of 0 would divide by zero (a NaN for every time inside the
// ends); it stands for the default.
float ccElasticPeriod(float* pPeriod, float fDefault)
{
    if (*pPeriod == 0) {
        *pPeriod = fDefault;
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
        return create(pAction, kDefaultPeriod);                                                                        \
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
    CCActionInterval::initWithDuration(pAction->getDuration());
    pAction->retain();
    CC_SAFE_RELEASE(m_pInner);
    m_pInner = pAction;
    return true;
}

CCObject* CCActionEase::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCActionEase> copy(pZone);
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
        m_pInner->startWithTarget(m_pTarget);
    }
}

void CCActionEase::stop()
{
    if (m_pInner) {
        m_pInner->stop();
    }
    CCActionInterval::stop();
}

void CCActionEase::update(float time)
{
    ccEase(m_pInner, time);
}

CCActionInterval* CCActionEase::reverse()
{
    return CCActionEase::create(ccInnerReverse(m_pInner));
}

CCActionInterval* CCActionEase::getInnerAction()
{
    return m_pInner;
}

// ------------------------------------------------------------- exponential

BASALT_EASE_CURVE(CCEaseExponentialIn)

void CCEaseExponentialIn::update(float time)
{
    ccEase(m_pInner, time == 0 ? 0 : powf(2, 10 * (time - 1)) - 0.001f);
}

CCActionInterval* CCEaseExponentialIn::reverse()
{
    return CCEaseExponentialOut::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseExponentialOut)

void CCEaseExponentialOut::update(float time)
{
    ccEase(m_pInner, time == 1 ? 1 : -powf(2, -10 * time) + 1);
}

CCActionInterval* CCEaseExponentialOut::reverse()
{
    return CCEaseExponentialIn::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseExponentialInOut)

void CCEaseExponentialInOut::update(float time)
{
    float u = time * 2;
    ccEase(m_pInner, u < 1 ? 0.5f * powf(2, 10 * (u - 1)) : 0.5f * (-powf(2, -10 * (u - 1)) + 2));
}

CCActionInterval* CCEaseExponentialInOut::reverse()
{
    return CCEaseExponentialInOut::create(ccInnerReverse(m_pInner));
}

// -------------------------------------------------------------------- sine

BASALT_EASE_CURVE(CCEaseSineIn)

void CCEaseSineIn::update(float time)
{
    ccEase(m_pInner, -1 * cosf(time * kHalfPi) + 1);
}

CCActionInterval* CCEaseSineIn::reverse()
{
    return CCEaseSineOut::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseSineOut)

void CCEaseSineOut::update(float time)
{
    ccEase(m_pInner, sinf(time * kHalfPi));
}

CCActionInterval* CCEaseSineOut::reverse()
{
    return CCEaseSineIn::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseSineInOut)

void CCEaseSineInOut::update(float time)
{
    ccEase(m_pInner, -0.5f * (cosf(kCCPiF * time) - 1));
}

CCActionInterval* CCEaseSineInOut::reverse()
{
    return CCEaseSineInOut::create(ccInnerReverse(m_pInner));
}

// ----------------------------------------------------------------- elastic

CCEaseElastic::CCEaseElastic()
    : m_fPeriod(kDefaultPeriod)
{
}

CCEaseElastic::~CCEaseElastic() {}

bool CCEaseElastic::initWithAction(CCActionInterval* pAction, float fPeriod)
{
    if (!CCActionEase::initWithAction(pAction)) {
        return false;
    }
    m_fPeriod = fPeriod;
    return true;
}

BASALT_ELASTIC_CURVE(CCEaseElasticIn)

void CCEaseElasticIn::update(float time)
{
    float newT = time;
    if (time != 0 && time != 1) {
        float p = ccElasticPeriod(&m_fPeriod, kDefaultPeriod);
        float s = p / 4;
        float u = time - 1;
        newT = -powf(2, 10 * u) * sinf((u - s) * kTwoPi / p);
    }
    ccEase(m_pInner, newT);
}

CCActionInterval* CCEaseElasticIn::reverse()
{
    return CCEaseElasticOut::create(ccInnerReverse(m_pInner), m_fPeriod);
}

BASALT_ELASTIC_CURVE(CCEaseElasticOut)

void CCEaseElasticOut::update(float time)
{
    float newT = time;
    if (time != 0 && time != 1) {
        float p = ccElasticPeriod(&m_fPeriod, kDefaultPeriod);
        float s = p / 4;
        newT = powf(2, -10 * time) * sinf((time - s) * kTwoPi / p) + 1;
    }
    ccEase(m_pInner, newT);
}

CCActionInterval* CCEaseElasticOut::reverse()
{
    return CCEaseElasticIn::create(ccInnerReverse(m_pInner), m_fPeriod);
}

BASALT_ELASTIC_CURVE(CCEaseElasticInOut)

void CCEaseElasticInOut::update(float time)
{
    float newT = time;
    if (time != 0 && time != 1) {
        // Each half is half as long, so the default period is half as long
        // again.
        float p = ccElasticPeriod(&m_fPeriod, kDefaultPeriod * 1.5f);
        float s = p / 4;
        float u = time * 2 - 1;
        if (u < 0) {
            newT = -0.5f * powf(2, 10 * u) * sinf((u - s) * kTwoPi / p);
        } else {
            newT = powf(2, -10 * u) * sinf((u - s) * kTwoPi / p) * 0.5f + 1;
        }
    }
    ccEase(m_pInner, newT);
}

CCActionInterval* CCEaseElasticInOut::reverse()
{
    return CCEaseElasticInOut::create(ccInnerReverse(m_pInner), m_fPeriod);
}

// ------------------------------------------------------------------ bounce

CCEaseBounce::~CCEaseBounce() {}

float CCEaseBounce::bounceTime(float time)
{
    // The thresholds compare in double precision, the offsets are floats.
    if (time < 1 / 2.75) {
        return 7.5625f * time * time;
    }
    if (time < 2 / 2.75) {
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    }
    if (time < 2.5 / 2.75) {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

BASALT_EASE_CURVE(CCEaseBounceIn)

void CCEaseBounceIn::update(float time)
{
    ccEase(m_pInner, 1 - bounceTime(1 - time));
}

CCActionInterval* CCEaseBounceIn::reverse()
{
    return CCEaseBounceOut::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseBounceOut)

void CCEaseBounceOut::update(float time)
{
    ccEase(m_pInner, bounceTime(time));
}

CCActionInterval* CCEaseBounceOut::reverse()
{
    return CCEaseBounceIn::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseBounceInOut)

void CCEaseBounceInOut::update(float time)
{
    float newT = time < 0.5f ? (1 - bounceTime(1 - time * 2)) * 0.5f : bounceTime(time * 2 - 1) * 0.5f + 0.5f;
    ccEase(m_pInner, newT);
}

CCActionInterval* CCEaseBounceInOut::reverse()
{
    return CCEaseBounceInOut::create(ccInnerReverse(m_pInner));
}

// -------------------------------------------------------------------- back

BASALT_EASE_CURVE(CCEaseBackIn)

void CCEaseBackIn::update(float time)
{
    ccEase(m_pInner, time * time * ((kBackOvershoot + 1) * time - kBackOvershoot));
}

CCActionInterval* CCEaseBackIn::reverse()
{
    return CCEaseBackOut::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseBackOut)

void CCEaseBackOut::update(float time)
{
    float u = time - 1;
    ccEase(m_pInner, u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1);
}

CCActionInterval* CCEaseBackOut::reverse()
{
    return CCEaseBackIn::create(ccInnerReverse(m_pInner));
}

BASALT_EASE_CURVE(CCEaseBackInOut)

void CCEaseBackInOut::update(float time)
{
    const float o = kBackInOutOvershoot;
    float u = time * 2;
    float newT;
    if (u < 1) {
        newT = (u * u * ((o + 1) * u - o)) * 0.5f;
    } else {
        float v = u - 2;
        newT = (v * v * ((o + 1) * v + o)) * 0.5f + 1;
    }
    ccEase(m_pInner, newT);
}

CCActionInterval* CCEaseBackInOut::reverse()
{
    return CCEaseBackInOut::create(ccInnerReverse(m_pInner));
}

}  // namespace basalt
