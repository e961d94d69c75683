/*
 * Wraps an interval action so that its progress follows a curve: each update turns the linear time
 * t into an eased value and passes it to the inner action. The templates hold the creation and
 * copying that the classes share, and a macro stamps out the members of each fixed curve. The
 * Bezier ease is written by hand because it carries four control values, which are set after
 * creation.
 */
#include "extensions/studio/armature/CCEaseExtraActions.h"

#include <cmath>

#include "basalt/actions/ccEaseCurves.h"
#include "basalt/base/CCCommon.h"

namespace basalt {
namespace extension {

namespace {

// Returns an autoreleased ease, or null if the inner action is null or initWithAction fails. On
// that failure the object is released directly, as it has not yet been handed to the autorelease
// pool.
template <class T> T* extraEaseCreate(CCActionInterval* action, const char* what)
{
    if (!action) {
        CCLog("%s::create refused: the inner action is null", what);
        return nullptr;
    }
    T* ease = new T();
    if (!ease->initWithAction(action)) {
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

template <class T> CCObject* extraEaseCopy(CCZone* zone, CCActionInterval* inner)
{
    CCZoneCopy<T> copy(zone);
    if (inner) {
        // The autorelease balances the reference that copy() returns, leaving the new ease to hold
        // the inner action. Without an inner action the copy is returned with none set.
        copy.object()->initWithAction(static_cast<CCActionInterval*>(inner->copy()->autorelease()));
    }
    return copy.object();
}

// An ease that has no inner action ignores updates instead of dereferencing null.
void hand(CCActionInterval* inner, float time)
{
    if (inner) inner->update(time);
}

CCActionInterval* innerReverse(CCActionInterval* inner)
{
    // Null is passed on, so reversing an ease without an inner action ends in the create()
    // refusal, with its log line and a null result.
    return inner ? inner->reverse() : nullptr;
}

// The power curve t^n at double speed for the first half, turned around for
// the second: 1 - (2 - 2t)^n / 2.
float powInOut(float t, float n)
{
    // With n = 3, t = 0.25 gives 0.5 * 0.125 = 0.0625 and t = 0.75 gives 1 - 0.0625 = 0.9375. At t
    // = 0.5 the second branch yields 0.5, where the halves meet.
    float u = t * 2;
    if (u < 1) return 0.5f * powf(u, n);
    return 1 - 0.5f * powf(2 - u, n);
}

}  // namespace

// Defines the destructor, create, copyWithZone, reverse and update of one ease class. The curve
// argument is pasted into update, so it must be an expression in t; curves that need several
// statements are lambdas called on the spot. A comma in such a lambda has to sit inside
// parentheses, or the preprocessor splits the argument there. reverse() keeps the class and its
// curve and reverses the inner action alone.
#define BASALT_EXTRA_EASE(_CLASS_, _CURVE_)                                                                            \
    _CLASS_::~_CLASS_() {}                                                                                             \
    _CLASS_* _CLASS_::create(CCActionInterval* action)                                                                 \
    {                                                                                                                  \
        return extraEaseCreate<_CLASS_>(action, #_CLASS_);                                                             \
    }                                                                                                                  \
    CCObject* _CLASS_::copyWithZone(CCZone* zone)                                                                      \
    {                                                                                                                  \
        return extraEaseCopy<_CLASS_>(zone, m_pInner);                                                                 \
    }                                                                                                                  \
    CCActionInterval* _CLASS_::reverse()                                                                               \
    {                                                                                                                  \
        return _CLASS_::create(innerReverse(m_pInner));                                                                \
    }                                                                                                                  \
    void _CLASS_::update(float t)                                                                                      \
    {                                                                                                                  \
        hand(m_pInner, _CURVE_);                                                                                       \
    }

// The UI action frames' curves. Where a shared curve gives the very same
// floats it is used; the others evaluate through powf and double-precision
// roots, which round differently in the last bits from the bone tweens' forms
// of the same curves, and keep the values these actions have always handed on.
BASALT_EXTRA_EASE(CCEaseQuadraticActionIn, powf(t, 2))
BASALT_EXTRA_EASE(CCEaseQuadraticActionOut, ccEaseQuadOut(t))
BASALT_EXTRA_EASE(CCEaseQuadraticActionInOut, [t] {
    // For t = 0.75, u is 1.5 and then 0.5, so the result is -0.5 * (0.5 * -1.5 - 1) = 0.875.
    float u = t * 2;
    if (u < 1) return 0.5f * powf(u, 2);
    u -= 1;
    return -0.5f * (u * (u - 2) - 1);
}())
BASALT_EXTRA_EASE(CCEaseQuarticActionIn, powf(t, 4))
BASALT_EXTRA_EASE(CCEaseQuarticActionInOut, powInOut(t, 4))
BASALT_EXTRA_EASE(CCEaseQuinticActionIn, powf(t, 5))
BASALT_EXTRA_EASE(CCEaseQuinticActionOut, 1 + powf(t - 1, 5))
BASALT_EXTRA_EASE(CCEaseQuinticActionInOut, powInOut(t, 5))
BASALT_EXTRA_EASE(CCEaseCircleActionIn, (float)(1 - std::sqrt(1 - (double)(t * t))))
BASALT_EXTRA_EASE(CCEaseCircleActionOut, (float)std::sqrt(1 - (double)((t - 1) * (t - 1))))
BASALT_EXTRA_EASE(CCEaseCircleActionInOut, [t] {
    // For t from 0 to 1, u stays between -1 and 1 in both branches, so the root never gets a
    // negative argument. t = 0.25 gives about 0.067 and t = 0.75 about 0.933.
    float u = t * 2;
    if (u < 1) return (float)((1 - std::sqrt(1 - (double)(u * u))) * 0.5);
    u -= 2;
    return (float)((std::sqrt(1 - (double)(u * u)) + 1) * 0.5);
}())
BASALT_EXTRA_EASE(CCEaseCubicActionIn, powf(t, 3))
BASALT_EXTRA_EASE(CCEaseCubicActionOut, 1 + powf(t - 1, 3))
BASALT_EXTRA_EASE(CCEaseCubicActionInOut, powInOut(t, 3))

#undef BASALT_EXTRA_EASE

// ------------------------------------------------------------------ Bezier

CCEaseBezierAction::CCEaseBezierAction()
    : m_p0(0)
    , m_p1(0)
    , m_p2(0)
    , m_p3(0)
{
}

CCEaseBezierAction::~CCEaseBezierAction() {}

CCEaseBezierAction* CCEaseBezierAction::create(CCActionInterval* action)
{
    return extraEaseCreate<CCEaseBezierAction>(action, "CCEaseBezierAction");
}

CCObject* CCEaseBezierAction::copyWithZone(CCZone* zone)
{
    return extraEaseCopy<CCEaseBezierAction>(zone, m_pInner);
}

// Has to be called after create(), which takes no control values: the constructor leaves all four
// at 0, and the curve would then pass 0 to the inner action at every t.
void CCEaseBezierAction::setControlValues(float p0, float p1, float p2, float p3)
{
    m_p0 = p0;
    m_p1 = p1;
    m_p2 = p2;
    m_p3 = p3;
}

void CCEaseBezierAction::update(float t)
{
    float s = 1 - t;
    // This is the cubic Bernstein sum, which starts at p0 for t = 0 and ends at p3 for t = 1. The
    // weights add up to 1: values 0, 0, 1, 1 at t = 0.5 give 0.375 + 0.125 = 0.5. The result is
    // not clamped, so control values outside 0 to 1 can push the inner action past its ends.
    hand(m_pInner, powf(s, 3) * m_p0 + 3 * t * powf(s, 2) * m_p1 + 3 * powf(t, 2) * s * m_p2 + powf(t, 3) * m_p3);
}

CCActionInterval* CCEaseBezierAction::reverse()
{
    CCEaseBezierAction* reversed = CCEaseBezierAction::create(innerReverse(m_pInner));
    if (reversed) reversed->setControlValues(m_p3, m_p2, m_p1, m_p0);
    return reversed;
}

}  // namespace extension
}  // namespace basalt
