/*
 * Runs each easing action over an inner action that records what it is handed, so the tests see
 * the curve through the wrapper's output. One shared table pairs a factory for each curve with
 * five expected values, and the three tests walk it to check the update values, the reverse and
 * the copy. The recording vectors are locals whose addresses the inner actions keep, so an action
 * may be updated only while its vector is in scope. Each test ends by popping the autorelease
 * pool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "actions/ActionTestSupport.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "extensions/studio/armature/CCEaseExtraActions.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// An inner action that writes down every time it is handed; its reverse is
// named "inner'" and its copy "inner+".
Probe* recorder(float duration, std::vector<float>* times, Log* log)
{
    Probe* p = Probe::create(duration, "inner", log);
    // The lambda keeps the bare pointer and appends on each update, so the vector has to outlive
    // the last update of this action. In the table tests that means the same loop pass.
    p->onUpdate = [times](float t) { times->push_back(t); };
    return p;
}

struct Curve
{
    const char* name;
    // Takes the inner action and returns the finished ease under the base type, so that the tests
    // can treat every row alike.
    std::function<CCActionEase*(CCActionInterval*)> make;
    // f at t = 0, 0.25, 0.5, 0.75, 1
    float values[5];
};

// Quarters are exact in binary, so the power curves have short exact results: 0.25 to the fifth is
// 0.0009765625.
const float kTimes[] = {0, 0.25f, 0.5f, 0.75f, 1};

// Values from the curves' definitions.
const std::vector<Curve>& curves()
{
    // Built on the first call and then shared by the tests. The out rows mirror the in rows:
    // QuadraticOut at 0.25 is 1 - 0.75 * 0.75 = 0.4375. The in-out rows squeeze the in curve into
    // the first half: CubicInOut at 0.25 is 4 * 0.015625 = 0.0625.
    static const std::vector<Curve> table = {
        {"QuadraticIn",
         [](CCActionInterval* a) { return CCEaseQuadraticActionIn::create(a); },
         {0, 0.0625f, 0.25f, 0.5625f, 1}},
        {"QuadraticOut",
         [](CCActionInterval* a) { return CCEaseQuadraticActionOut::create(a); },
         {0, 0.4375f, 0.75f, 0.9375f, 1}},
        {"QuadraticInOut",
         [](CCActionInterval* a) { return CCEaseQuadraticActionInOut::create(a); },
         {0, 0.125f, 0.5f, 0.875f, 1}},
        {"QuarticIn",
         [](CCActionInterval* a) { return CCEaseQuarticActionIn::create(a); },
         {0, 0.00390625f, 0.0625f, 0.31640625f, 1}},
        {"QuarticInOut",
         [](CCActionInterval* a) { return CCEaseQuarticActionInOut::create(a); },
         {0, 0.03125f, 0.5f, 0.96875f, 1}},
        {"QuinticIn",
         [](CCActionInterval* a) { return CCEaseQuinticActionIn::create(a); },
         {0, 0.0009765625f, 0.03125f, 0.2373046875f, 1}},
        {"QuinticOut",
         [](CCActionInterval* a) { return CCEaseQuinticActionOut::create(a); },
         {0, 0.7626953125f, 0.96875f, 0.9990234375f, 1}},
        {"QuinticInOut",
         [](CCActionInterval* a) { return CCEaseQuinticActionInOut::create(a); },
         {0, 0.015625f, 0.5f, 0.984375f, 1}},
        {"CircleIn",
         [](CCActionInterval* a) { return CCEaseCircleActionIn::create(a); },
         {0, 0.0317541634f, 0.1339745962f, 0.3385621722f, 1}},
        {"CircleOut",
         [](CCActionInterval* a) { return CCEaseCircleActionOut::create(a); },
         {0, 0.6614378278f, 0.8660254038f, 0.9682458366f, 1}},
        {"CircleInOut",
         [](CCActionInterval* a) { return CCEaseCircleActionInOut::create(a); },
         {0, 0.0669872981f, 0.5f, 0.9330127019f, 1}},
        {"CubicIn",
         [](CCActionInterval* a) { return CCEaseCubicActionIn::create(a); },
         {0, 0.015625f, 0.125f, 0.421875f, 1}},
        {"CubicOut",
         [](CCActionInterval* a) { return CCEaseCubicActionOut::create(a); },
         {0, 0.578125f, 0.875f, 0.984375f, 1}},
        {"CubicInOut",
         [](CCActionInterval* a) { return CCEaseCubicActionInOut::create(a); },
         {0, 0.0625f, 0.5f, 0.9375f, 1}},
        {"Bezier(0,0,1,1)",
         [](CCActionInterval* a) {
             // create() takes only the inner action, so the control values are set here, before
             // the row hands the ease out.
             CCEaseBezierAction* e = CCEaseBezierAction::create(a);
             // At t = 0.25 the last two control values give 3 * 0.75 * 0.0625 + 0.015625 =
             // 0.15625.
             e->setControlValues(0, 0, 1, 1);
             return e;
         },
         {0, 0.15625f, 0.5f, 0.84375f, 1}},
        {"Bezier(0.2,0.4,0.6,0.8)",
         [](CCActionInterval* a) {
             CCEaseBezierAction* e = CCEaseBezierAction::create(a);
             // Evenly spaced control values make the cubic a straight line, 0.2 + 0.6t, so 0.25
             // gives 0.35. The ends stay at 0.2 and 0.8, which shows that the ease does not force
             // them to 0 and 1.
             e->setControlValues(0.2f, 0.4f, 0.6f, 0.8f);
             return e;
         },
         {0.2f, 0.35f, 0.5f, 0.65f, 0.8f}},
    };
    return table;
}

}  // namespace

TEST(EaseExtraActionsTest, EveryCurveAsATable)
{
    for (const Curve& c : curves()) {
        std::vector<float> times;
        CCActionEase* ease = c.make(recorder(2, &times, nullptr));
        ASSERT_NE(ease, nullptr) << c.name;
        // The ease takes its length from the inner action, here 2.
        EXPECT_FLOAT_EQ(ease->getDuration(), 2) << c.name;
        // The ease is driven by hand with the fraction of its time, without a target or an action
        // manager. Each call must reach the inner action exactly once.
        for (float t : kTimes) ease->update(t);
        // Fatal on purpose: the loop below indexes the vector by the position of the time, and a
        // missing entry would be read past its end.
        ASSERT_EQ(times.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(times[(size_t)i], c.values[i], 2e-6) << c.name << " at t=" << kTimes[i];
        }
    }
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(EaseExtraActionsTest, ReverseKeepsTheClassAroundTheReversedInner)
{
    for (const Curve& c : curves()) {
        std::vector<float> times;
        CCActionEase* ease = c.make(recorder(1, &times, nullptr));
        // No update follows, so the recorder only serves here as a named inner action. The cast is
        // needed because the tests read getInnerAction() through the ease type.
        CCActionEase* reversed = static_cast<CCActionEase*>(ease->reverse());
        ASSERT_NE(reversed, nullptr) << c.name;
        // Both pointers are dereferenced so that typeid gives the dynamic classes. An in curve
        // must reverse to the same in curve, not to its out partner.
        EXPECT_EQ(typeid(*reversed), typeid(*ease)) << c.name;
        EXPECT_EQ(static_cast<Probe*>(reversed->getInnerAction())->name, "inner'") << c.name;
    }
    std::vector<float> times;
    CCEaseBezierAction* bezier = CCEaseBezierAction::create(recorder(1, &times, nullptr));
    // Four different values, so that any wrong pairing in the reversed order shows up.
    bezier->setControlValues(0, 0.2f, 0.7f, 1);
    CCEaseBezierAction* back = static_cast<CCEaseBezierAction*>(bezier->reverse());
    // The control values come back last to first. They are moved and not computed, so exact
    // comparison is right.
    EXPECT_EQ(back->getP0(), 1);
    EXPECT_EQ(back->getP1(), 0.7f);
    EXPECT_EQ(back->getP2(), 0.2f);
    EXPECT_EQ(back->getP3(), 0);
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(EaseExtraActionsTest, CopyWrapsACopyOfTheInnerAction)
{
    for (const Curve& c : curves()) {
        std::vector<float> times;
        CCActionEase* ease = c.make(recorder(3, &times, nullptr));
        // The copy belongs to the caller and is released at the end of the pass, unlike the
        // reversed action above, which is left to the pool.
        CCActionEase* copy = static_cast<CCActionEase*>(ease->copy());
        EXPECT_EQ(typeid(*copy), typeid(*ease)) << c.name;
        // The "+" shows that the inner action was copied too; sharing the original would leave the
        // name "inner".
        EXPECT_EQ(static_cast<Probe*>(copy->getInnerAction())->name, "inner+") << c.name;
        EXPECT_FLOAT_EQ(copy->getDuration(), 3) << c.name;
        copy->release();
    }
    // Without an inner action create() returns null instead of a wrapper around nothing.
    EXPECT_EQ(CCEaseCubicActionIn::create(nullptr), nullptr);
    EXPECT_EQ(CCEaseBezierAction::create(nullptr), nullptr);
    CCPoolManager::sharedPoolManager()->pop();
}
