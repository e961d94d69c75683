#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "basalt/actions/CCActionInterval.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "extensions/studio/armature/CCEaseExtraActions.h"

using namespace basalt;
using namespace basalt::extension;

namespace {

// Writes down every time it is handed.
class TimeRecorder : public CCActionInterval
{
public:
    static TimeRecorder* create(float d)
    {
        TimeRecorder* r = new TimeRecorder();
        r->initWithDuration(d);
        r->autorelease();
        return r;
    }
    void update(float t) override { times.push_back(t); }
    CCActionInterval* reverse() override
    {
        TimeRecorder* r = create(m_fDuration);
        r->reversed = true;
        return r;
    }
    CCObject* copyWithZone(CCZone* zone) override
    {
        CCZoneCopy<TimeRecorder> copy(zone);
        CCActionInterval::copyWithZone(copy.zone());
        return copy.object();
    }
    std::vector<float> times;
    bool reversed = false;
};

struct Curve
{
    const char* name;
    std::function<CCActionEase*(CCActionInterval*)> make;
    // f at t = 0, 0.25, 0.5, 0.75, 1
    float values[5];
};

const float kTimes[] = {0, 0.25f, 0.5f, 0.75f, 1};

// Values from the curves' definitions.
const std::vector<Curve>& curves()
{
    static const std::vector<Curve> table = {
        {"QuadraticIn", [](CCActionInterval* a) { return CCEaseQuadraticActionIn::create(a); },
         {0, 0.0625f, 0.25f, 0.5625f, 1}},
        {"QuadraticOut", [](CCActionInterval* a) { return CCEaseQuadraticActionOut::create(a); },
         {0, 0.4375f, 0.75f, 0.9375f, 1}},
        {"QuadraticInOut", [](CCActionInterval* a) { return CCEaseQuadraticActionInOut::create(a); },
         {0, 0.125f, 0.5f, 0.875f, 1}},
        {"QuarticIn", [](CCActionInterval* a) { return CCEaseQuarticActionIn::create(a); },
         {0, 0.00390625f, 0.0625f, 0.31640625f, 1}},
        {"QuarticInOut", [](CCActionInterval* a) { return CCEaseQuarticActionInOut::create(a); },
         {0, 0.03125f, 0.5f, 0.96875f, 1}},
        {"QuinticIn", [](CCActionInterval* a) { return CCEaseQuinticActionIn::create(a); },
         {0, 0.0009765625f, 0.03125f, 0.2373046875f, 1}},
        {"QuinticOut", [](CCActionInterval* a) { return CCEaseQuinticActionOut::create(a); },
         {0, 0.7626953125f, 0.96875f, 0.9990234375f, 1}},
        {"QuinticInOut", [](CCActionInterval* a) { return CCEaseQuinticActionInOut::create(a); },
         {0, 0.015625f, 0.5f, 0.984375f, 1}},
        {"CircleIn", [](CCActionInterval* a) { return CCEaseCircleActionIn::create(a); },
         {0, 0.0317541634f, 0.1339745962f, 0.3385621722f, 1}},
        {"CircleOut", [](CCActionInterval* a) { return CCEaseCircleActionOut::create(a); },
         {0, 0.6614378278f, 0.8660254038f, 0.9682458366f, 1}},
        {"CircleInOut", [](CCActionInterval* a) { return CCEaseCircleActionInOut::create(a); },
         {0, 0.0669872981f, 0.5f, 0.9330127019f, 1}},
        {"CubicIn", [](CCActionInterval* a) { return CCEaseCubicActionIn::create(a); },
         {0, 0.015625f, 0.125f, 0.421875f, 1}},
        {"CubicOut", [](CCActionInterval* a) { return CCEaseCubicActionOut::create(a); },
         {0, 0.578125f, 0.875f, 0.984375f, 1}},
        {"CubicInOut", [](CCActionInterval* a) { return CCEaseCubicActionInOut::create(a); },
         {0, 0.0625f, 0.5f, 0.9375f, 1}},
        {"Bezier(0,0,1,1)",
         [](CCActionInterval* a) {
             CCEaseBezierAction* e = CCEaseBezierAction::create(a);
             e->setControlValues(0, 0, 1, 1);
             return e;
         },
         {0, 0.15625f, 0.5f, 0.84375f, 1}},
        {"Bezier(0.2,0.4,0.6,0.8)",
         [](CCActionInterval* a) {
             CCEaseBezierAction* e = CCEaseBezierAction::create(a);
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
    for (const Curve& c : curves())
    {
        TimeRecorder* inner = TimeRecorder::create(2);
        CCActionEase* ease = c.make(inner);
        ASSERT_NE(ease, nullptr) << c.name;
        EXPECT_FLOAT_EQ(ease->getDuration(), 2) << c.name;
        for (float t : kTimes) ease->update(t);
        ASSERT_EQ(inner->times.size(), 5u);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(inner->times[(size_t)i], c.values[i], 2e-6) << c.name << " at t=" << kTimes[i];
        }
    }
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(EaseExtraActionsTest, ReverseKeepsTheClassAroundTheReversedInner)
{
    for (const Curve& c : curves())
    {
        CCActionEase* ease = c.make(TimeRecorder::create(1));
        CCActionEase* reversed = static_cast<CCActionEase*>(ease->reverse());
        ASSERT_NE(reversed, nullptr) << c.name;
        EXPECT_EQ(typeid(*reversed), typeid(*ease)) << c.name;
        EXPECT_TRUE(static_cast<TimeRecorder*>(reversed->getInnerAction())->reversed) << c.name;
    }
    CCEaseBezierAction* bezier = CCEaseBezierAction::create(TimeRecorder::create(1));
    bezier->setControlValues(0, 0.2f, 0.7f, 1);
    CCEaseBezierAction* back = static_cast<CCEaseBezierAction*>(bezier->reverse());
    EXPECT_EQ(back->getP0(), 1);
    EXPECT_EQ(back->getP1(), 0.7f);
    EXPECT_EQ(back->getP2(), 0.2f);
    EXPECT_EQ(back->getP3(), 0);
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(EaseExtraActionsTest, CopyWrapsACopyOfTheInnerAction)
{
    for (const Curve& c : curves())
    {
        TimeRecorder* inner = TimeRecorder::create(3);
        CCActionEase* ease = c.make(inner);
        CCActionEase* copy = static_cast<CCActionEase*>(ease->copy());
        EXPECT_EQ(typeid(*copy), typeid(*ease)) << c.name;
        EXPECT_NE(copy->getInnerAction(), inner) << c.name;
        EXPECT_FLOAT_EQ(copy->getDuration(), 3) << c.name;
        copy->release();
    }
    EXPECT_EQ(CCEaseCubicActionIn::create(nullptr), nullptr);
    EXPECT_EQ(CCEaseBezierAction::create(nullptr), nullptr);
    CCPoolManager::sharedPoolManager()->pop();
}
