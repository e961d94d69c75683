/*
 * Declares ease wrappers that derive from CCActionEase and differ in the curve their update
 * applies. The Bezier class is written out by hand because it carries state of its own: four
 * control values, which create does not take and setControlValues supplies. The other classes add
 * no state, so a single macro stamps out their declarations and is undefined at the end to keep it
 * from leaking into including files.
 */
#pragma once
// Ease actions for the curves the engine's own eases lack: a cubic Bezier
// curve of four control values, and the quadratic, cubic, quartic, quintic
// and circular curves. Each hands its inner action the eased fraction.

#include "basalt/actions/CCActionEase.h"

namespace basalt {
namespace extension {

// Declares five members per class, and each needs a definition elsewhere. A new curve therefore
// takes one line in the list below plus those definitions. The macro adds no fields, so a copy has
// nothing beyond the base class state to carry over.
#define BASALT_DECLARE_EXTRA_EASE(_CLASS_)                                                                             \
    class _CLASS_ : public CCActionEase                                                                                \
    {                                                                                                                  \
    public:                                                                                                            \
        ~_CLASS_() override;                                                                                           \
        static _CLASS_* create(CCActionInterval* action);                                                              \
        CCObject* copyWithZone(CCZone* zone) override;                                                                 \
        void update(float time) override;                                                                              \
        CCActionInterval* reverse() override;                                                                          \
    };

// (1-t)^3 p0 + 3t(1-t)^2 p1 + 3t^2(1-t) p2 + t^3 p3, with t the parameter.
class CCEaseBezierAction : public CCActionEase
{
public:
    CCEaseBezierAction();
    ~CCEaseBezierAction() override;
    static CCEaseBezierAction* create(CCActionInterval* action);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
    // By the formula above the curve starts at p0 and ends at p3, so 0 and 1 there let the inner
    // action run from its start to its end. With 0, 0, 1, 1 the result is 0.15625 at t = 0.25 and
    // 0.5 at t = 0.5.
    virtual void setControlValues(float p0, float p1, float p2, float p3);

    float getP0() const { return m_p0; }
    float getP1() const { return m_p1; }
    float getP2() const { return m_p2; }
    float getP3() const { return m_p3; }

private:
    float m_p0;
    float m_p1;
    float m_p2;
    float m_p3;
};

BASALT_DECLARE_EXTRA_EASE(CCEaseQuadraticActionIn)
BASALT_DECLARE_EXTRA_EASE(CCEaseQuadraticActionOut)
BASALT_DECLARE_EXTRA_EASE(CCEaseQuadraticActionInOut)
BASALT_DECLARE_EXTRA_EASE(CCEaseQuarticActionIn)
BASALT_DECLARE_EXTRA_EASE(CCEaseQuarticActionInOut)
BASALT_DECLARE_EXTRA_EASE(CCEaseQuinticActionIn)
BASALT_DECLARE_EXTRA_EASE(CCEaseQuinticActionOut)
BASALT_DECLARE_EXTRA_EASE(CCEaseQuinticActionInOut)
BASALT_DECLARE_EXTRA_EASE(CCEaseCircleActionIn)
BASALT_DECLARE_EXTRA_EASE(CCEaseCircleActionOut)
BASALT_DECLARE_EXTRA_EASE(CCEaseCircleActionInOut)
BASALT_DECLARE_EXTRA_EASE(CCEaseCubicActionIn)
BASALT_DECLARE_EXTRA_EASE(CCEaseCubicActionOut)
BASALT_DECLARE_EXTRA_EASE(CCEaseCubicActionInOut)

#undef BASALT_DECLARE_EXTRA_EASE

}  // namespace extension
}  // namespace basalt
