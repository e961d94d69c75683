/*
 * Checks the easing wrappers by what they hand the action inside them. makeEase turns a class name
 * from a table into a wrapper around a TimeRecorder, the tests feed it times through update, and
 * the recorded list is compared with tabled values or with a second wrapper's list. Tests of
 * timing and release go through run and ticks on the fixture's node instead. kTimes and the value
 * columns of kCurves are matched by index, so a time added or moved must be changed in both.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "basalt/actions/CCActionEase.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/support/CCPointExtension.h"

using namespace basalt;
using namespace basalt::test;

namespace {

class EaseActionTest : public ActionFixture
{
};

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
    // Stores the value unclamped, so overshoots such as 1.25 from an elastic curve reach the
    // comparison as they were handed over.
    void update(float t) override { times.push_back(t); }
    // A new recorder with an empty list, not a backwards one, so the reverse test sees the
    // reversed wrapper's curve alone.
    CCActionInterval* reverse() override { return create(m_fDuration); }
    // Copies the base action's state but not times. The curve test copies after ten updates and
    // expects ten entries again; carrying the list along would give twenty.
    CCObject* copyWithZone(CCZone* zone) override
    {
        CCZoneCopy<TimeRecorder> copy(zone);
        CCActionInterval::copyWithZone(copy.zone());
        return copy.object();
    }
    std::vector<float> times;
};

// Selects the elastic factory without a period. It can't be 0, because 0 is itself a period under
// test.
const float kDefault = -1;  // the curve's own default period

// The maps hold factories, so a lookup creates just the wrapper asked for. Their lambdas capture
// inner and period by reference and must not outlive this call. A period given with a name from
// the plain map is ignored, and an unknown name makes elastic.at throw instead of returning null.
CCActionEase* makeEase(const std::string& name, CCActionInterval* inner, float period)
{
    const std::map<std::string, std::function<CCActionEase*()>> plain = {
        {"CCActionEase", [&] { return CCActionEase::create(inner); }},
        {"CCEaseExponentialIn", [&] { return CCEaseExponentialIn::create(inner); }},
        {"CCEaseExponentialOut", [&] { return CCEaseExponentialOut::create(inner); }},
        {"CCEaseExponentialInOut", [&] { return CCEaseExponentialInOut::create(inner); }},
        {"CCEaseSineIn", [&] { return CCEaseSineIn::create(inner); }},
        {"CCEaseSineOut", [&] { return CCEaseSineOut::create(inner); }},
        {"CCEaseSineInOut", [&] { return CCEaseSineInOut::create(inner); }},
        {"CCEaseBounceIn", [&] { return CCEaseBounceIn::create(inner); }},
        {"CCEaseBounceOut", [&] { return CCEaseBounceOut::create(inner); }},
        {"CCEaseBounceInOut", [&] { return CCEaseBounceInOut::create(inner); }},
        {"CCEaseBackIn", [&] { return CCEaseBackIn::create(inner); }},
        {"CCEaseBackOut", [&] { return CCEaseBackOut::create(inner); }},
        {"CCEaseBackInOut", [&] { return CCEaseBackInOut::create(inner); }},
    };
    const std::map<std::string, std::function<CCActionEase*()>> elastic = {
        {"CCEaseElasticIn",
         [&] { return period == kDefault ? CCEaseElasticIn::create(inner) : CCEaseElasticIn::create(inner, period); }},
        {"CCEaseElasticOut",
         [&] {
             return period == kDefault ? CCEaseElasticOut::create(inner) : CCEaseElasticOut::create(inner, period);
         }},
        {"CCEaseElasticInOut",
         [&] {
             return period == kDefault ? CCEaseElasticInOut::create(inner) : CCEaseElasticInOut::create(inner, period);
         }},
    };
    auto p = plain.find(name);
    if (p != plain.end()) return p->second();
    return elastic.at(name)();
}

// The ends, the middle where in-out curves change halves, and points on both sides. The fourth
// entry, 0.3, is also read by position as times[3] in the zero-period test.
const float kTimes[] = {0, 0.1f, 0.25f, 0.3f, 0.42f, 0.5f, 0.6f, 0.75f, 0.9f, 1};

// What each curve hands its inner action at the times above (computed
// from the curves' definitions with their single-precision constants).
struct CurveRow
{
    const char* name;
    float period;
    float values[10];
};
// Some values can be checked by hand: exponential in at 0.5 is 2^-5 - 0.001 = 0.03025, and bounce
// in at 0.25 is 1 minus bounce out at 0.75, 1 - 0.9726562 = 0.0273438. For elastic in and out the
// 0.0f rows repeat the default rows; for in-out they differ, because zero there becomes
// 0.45000002.
const CurveRow kCurves[] = {
    {"CCActionEase", kDefault, {0, 0.1f, 0.25f, 0.3f, 0.42f, 0.5f, 0.6f, 0.75f, 0.9f, 1}},
    {"CCEaseExponentialIn",
     kDefault,
     {0, 0.000953125, 0.004524272, 0.006812501, 0.01694841, 0.03025, 0.06150001, 0.1757767, 0.4989999, 0.999}},
    {"CCEaseExponentialOut",
     kDefault,
     {0, 0.5, 0.8232233, 0.875, 0.9455906, 0.96875, 0.984375, 0.9944757, 0.9980469, 1}},
    {"CCEaseExponentialInOut",
     kDefault,
     {0.0004882812, 0.001953125, 0.015625, 0.03125001, 0.1649385, 0.5, 0.875, 0.984375, 0.9980469, 0.9995117}},
    {"CCEaseSineIn",
     kDefault,
     {0, 0.01231166, 0.07612047, 0.1089935, 0.209845, 0.2928932, 0.4122148, 0.6173166, 0.8435655, 1}},
    {"CCEaseSineOut",
     kDefault,
     {0, 0.1564345, 0.3826834, 0.4539905, 0.6129071, 0.7071068, 0.809017, 0.9238795, 0.9876883, 1}},
    {"CCEaseSineInOut",
     kDefault,
     {-0, 0.02447174, 0.1464466, 0.2061074, 0.3756551, 0.5, 0.6545086, 0.8535534, 0.9755283, 1}},
    {"CCEaseElasticIn",
     kDefault,
     {0, 0.001953125, -0.005524272, -0.003906248, 0.01639669, -0.015625, -0.03124998, 0.08838834, -0.2500002, 1}},
    {"CCEaseElasticOut", kDefault, {0, 1.25, 0.9116117, 0.875, 1.044018, 1.015625, 0.984375, 1.005524, 0.9980469, 1}},
    {"CCEaseElasticInOut",
     kDefault,
     {0, -0.0009765629, -0.007812501, -0.01562499, -0.1613341, 0.5, 1.0625, 1.007813, 1.000977, 1}},
    {"CCEaseElasticIn",
     0.45f,
     {0, 0.001953125, -0.002762133, -0.007341348, -0.004342125, 0.02393888, 0.04787779, -0.1661157, 0.08682385, 1}},
    {"CCEaseElasticOut",
     0.45f,
     {0, 0.9131759, 1.166116, 1.0625, 0.9502945, 0.9760611, 1.007813, 1.002762, 0.9980469, 1}},
    {"CCEaseElasticInOut",
     0.6f,
     {0, -0.0009765624, 0.0078125, -0.01562501, -0.01724081, 0.5, 1.0625, 0.9921875, 1.000977, 1}},
    {"CCEaseElasticInOut",
     0.0f,
     {0, 0.0003391564, 0.01196944, 0.02393889, -0.1015463, 0.5, 1.117462, 0.9880306, 0.9996608, 1}},
    {"CCEaseElasticIn",
     0.0f,
     {0, 0.001953125, -0.005524272, -0.003906248, 0.01639669, -0.015625, -0.03124998, 0.08838834, -0.2500002, 1}},
    {"CCEaseElasticOut", 0.0f, {0, 1.25, 0.9116117, 0.875, 1.044018, 1.015625, 0.984375, 1.005524, 0.9980469, 1}},
    {"CCEaseBounceIn",
     kDefault,
     {-1.117587e-08, 0.011875, 0.02734376, 0.06937507, 0.240975, 0.234375, 0.08999991, 0.5273438, 0.924375, 1}},
    {"CCEaseBounceOut",
     kDefault,
     {0, 0.075625, 0.4726562, 0.6806251, 0.8690251, 0.765625, 0.7725, 0.9726562, 0.988125, 1}},
    {"CCEaseBounceInOut",
     kDefault,
     {-5.587936e-09, 0.03, 0.1171875, 0.04499996, 0.4032, 0.5, 0.6512501, 0.8828125, 0.97, 1}},
    {"CCEaseBackIn",
     kDefault,
     {-0, -0.01431422, -0.06413656, -0.08019955, -0.1000041, -0.08769751, -0.02902751, 0.1825903, 0.5911719, 1}},
    {"CCEaseBackOut",
     kDefault,
     {0, 0.408828, 0.8174097, 0.9071323, 1.045301, 1.087698, 1.099352, 1.064137, 1.014314, 1}},
    {"CCEaseBackInOut",
     kDefault,
     {-0, -0.03751855, -0.09968184, -0.07883347, 0.1498745, 0.5, 0.9100743, 1.099682, 1.037519, 1}},
};

// Calls update by hand, so no frame timing enters the numbers. The entry count is asserted before
// the loop indexes ten of them, since a wrapper that swallowed an update would otherwise send the
// read past the end.
TEST_F(EaseActionTest, EveryCurveHandsItsInnerActionTheTabledTimes)
{
    for (const CurveRow& row : kCurves) {
        TimeRecorder* inner = TimeRecorder::create(1);
        CCActionEase* ease = makeEase(row.name, inner, row.period);
        ASSERT_NE(ease, nullptr) << row.name;
        ease->startWithTarget(node);
        for (float t : kTimes) ease->update(t);
        ASSERT_EQ(inner->times.size(), 10u) << row.name;
        for (int i = 0; i < 10; ++i) {
            EXPECT_NEAR(inner->times[i], row.values[i], 2e-6)
                << row.name << " period " << row.period << " at t = " << kTimes[i];
        }
        // A copy, and the copy of a copy, follow the same curve.
        CCActionEase* copy = static_cast<CCActionEase*>(ease->copy()->autorelease());
        TimeRecorder* copied = static_cast<TimeRecorder*>(copy->getInnerAction());
        // The copy must own another recorder. With a shared one, the second round would append to
        // the same list and the comparison below would match a list with itself.
        ASSERT_NE(copied, inner) << row.name;
        copy->startWithTarget(node);
        for (float t : kTimes) copy->update(t);
        EXPECT_EQ(copied->times, inner->times) << row.name << " (copy)";
    }
}

// Tighter than the table: EXPECT_FLOAT_EQ allows four units in the last place, so next to nothing
// around 0. Bounce in at 0 could not be listed here, as its tabled -1.117587e-08 would not pass.
TEST_F(EaseActionTest, ExactValuesAtTheEnds)
{
    struct Case
    {
        const char* name;
        float t, expected;
    } cases[] = {
        {"CCEaseExponentialIn", 1, 0.999f},
        {"CCEaseExponentialIn", 0, 0},
        {"CCEaseExponentialOut", 0, 0},
        {"CCEaseExponentialOut", 1, 1},
        {"CCEaseExponentialInOut", 0, 0.00048828125f},
        {"CCEaseExponentialInOut", 0.5f, 0.5f},
        {"CCEaseExponentialInOut", 1, 0.99951171875f},
        {"CCEaseElasticIn", 0, 0},
        {"CCEaseElasticIn", 1, 1},
        {"CCEaseElasticOut", 0, 0},
        {"CCEaseElasticOut", 1, 1},
        {"CCEaseElasticInOut", 0, 0},
        {"CCEaseElasticInOut", 1, 1},
        {"CCEaseBounceOut", 1, 1},
        {"CCEaseSineIn", 1, 1},
        {"CCEaseBackIn", 1, 1},
        {"CCEaseBackOut", 0, 0},
    };
    // Exponential in ends at 1 - 0.001 = 0.999. Exponential in-out starts at 2^-11 = 0.00048828125
    // and ends as far below 1. These are the curves' real ends and must not be rounded to 0 or 1.
    for (const Case& c : cases) {
        TimeRecorder* inner = TimeRecorder::create(1);
        CCActionEase* ease = makeEase(c.name, inner, kDefault);
        ease->update(c.t);
        EXPECT_FLOAT_EQ(inner->times.at(0), c.expected) << c.name << " at t = " << c.t;
    }
    // A move of 100 eased exponentially in stops 0.1 short.
    run(CCEaseExponentialIn::create(CCMoveBy::create(1, ccp(100, 0))));
    // The first tick is update(0) whatever its length, so a one-second action needs five ticks of
    // 0.25 to reach t = 1.
    ticks(5, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 99.9f, 1e-4);
}

// The arcs are parabolas with the factor 2.75 * 2.75 = 7.5625. At 0.2 the first gives 7.5625 *
// 0.04 = 0.3025; at 0.5 the second gives 0.75 + 7.5625 * (0.5 - 1.5/2.75)^2 = 0.765625.
TEST_F(EaseActionTest, TheBounceCurveHasItsFourArcs)
{
    CCEaseBounceOut* b = CCEaseBounceOut::create(TimeRecorder::create(1));
    struct Row
    {
        float t, expected;
    } rows[] = {
        {0, 0},
        {0.2f, 0.3025f},
        {0.5f, 0.765625f},
        {0.8f, 0.94f},
        {0.95f, 0.9845312f},
        {1, 1},
        // The arcs meet at 1/2.75, 2/2.75 and 2.5/2.75.
        {1 / 2.75f, 1},
        {2 / 2.75f, 1},
        {2.5f / 2.75f, 1},
    };
    // At a joint, rounding may place t in either neighbouring arc; both reach 1 there, so the
    // result stays within the tolerance.
    for (const Row& r : rows) {
        EXPECT_NEAR(b->bounceTime(r.t), r.expected, 2e-6) << "t = " << r.t;
    }
}

TEST_F(EaseActionTest, ElasticPeriodsOfZeroStandForTheDefault)
{
    // In-out keeps 0.45000002 from its first update inside the ends; in and
    // out use 0.3 instead of dividing by zero.
    for (const char* name : {"CCEaseElasticIn", "CCEaseElasticOut", "CCEaseElasticInOut"}) {
        TimeRecorder* zero = TimeRecorder::create(1);
        TimeRecorder* plain = TimeRecorder::create(1);
        CCActionEase* withZero = makeEase(name, zero, 0);
        // In-out can't be compared with its own default: at t = 0.1 the table has -0.0009765629
        // for that and 0.0003391564 for a period of zero. The literal is 0.3 * 1.5 in single
        // precision and must stay exact, because the lists are compared without a tolerance.
        CCActionEase* withDefault = makeEase(name, plain,
                                             std::string(name) == "CCEaseElasticInOut" ? 0.45000002f : kDefault);
        for (float t : kTimes) {
            withZero->update(t);
            withDefault->update(t);
        }
        EXPECT_EQ(zero->times, plain->times) << name;
        for (float v : zero->times) EXPECT_FALSE(std::isnan(v)) << name;

        // The period kept carries into a copy and a reverse.
        CCActionEase* copy = static_cast<CCActionEase*>(withZero->copy()->autorelease());
        // The copy is made after the updates, when in-out has already put its replacement period
        // in place. One update at 0.3 is matched with the fourth recorded value.
        copy->update(0.3f);
        EXPECT_EQ(static_cast<TimeRecorder*>(copy->getInnerAction())->times.back(), plain->times[3]) << name;
    }
}

TEST_F(EaseActionTest, TheWrapperRunsOnItsOwnClock)
{
    // The duration is the inner action's when wrapped; the wrapper steps it
    // only through update.
    CCMoveBy* move = CCMoveBy::create(1, ccp(100, 0));
    CCEaseSineInOut* ease = CCEaseSineInOut::create(move);
    // This must not reach the wrapper: over 5 seconds the three ticks below would give t = 0.1,
    // but over 1 second they give 0.5, which sine in-out maps to 0.5, hence 50.
    move->setDuration(5);
    EXPECT_FLOAT_EQ(ease->getDuration(), 1);
    run(ease);
    ticks(3, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-4);
    EXPECT_FLOAT_EQ(move->getElapsed(), 0);
    ticks(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);

    // A zero duration is stored as FLT_EPSILON, which keeps it usable as a divisor, and the
    // wrapper takes that value over. A null inner action gives a null wrapper, not one with
    // nothing to drive.
    EXPECT_FLOAT_EQ(CCActionEase::create(CCDelayTime::create(0))->getDuration(), FLT_EPSILON);
    EXPECT_EQ(CCActionEase::create(nullptr), nullptr);
    EXPECT_EQ(CCEaseBackIn::create(nullptr), nullptr);
    EXPECT_EQ(CCEaseElasticOut::create(nullptr, 1), nullptr);
}

// The log's last two entries fix the order: the probe is stopped through the wrapper before it is
// freed. p must not be used after the ticks, since the log shows it gone by then.
TEST_F(EaseActionTest, StoppingTheWrapperStopsItsInnerAction)
{
    Probe* p = Probe::create(1, "p", &log);
    CCActionEase* ease = CCEaseBounceIn::create(p);
    run(ease);
    ticks(5, 0.25f);
    EXPECT_EQ(log.front(), "p:start");
    EXPECT_EQ(log.back(), "p:freed");
    EXPECT_EQ(log[log.size() - 2], "p:stop");
}

// A plain wrapper's copy has the tag 7, a curve's copy has -1, the value of an action whose tag
// was not set. Code that finds actions by tag has to tag a copied curve again.
TEST_F(EaseActionTest, CurveCopiesDropTheTagAndPlainCopiesKeepIt)
{
    CCActionEase* plain = CCActionEase::create(TimeRecorder::create(1));
    plain->setTag(7);
    EXPECT_EQ(static_cast<CCAction*>(plain->copy()->autorelease())->getTag(), 7);
    for (const CurveRow& row : kCurves) {
        CCActionEase* curve = makeEase(row.name, TimeRecorder::create(1), row.period);
        if (std::string(row.name) == "CCActionEase") continue;
        curve->setTag(7);
        CCActionEase* copy = static_cast<CCActionEase*>(curve->copy()->autorelease());
        EXPECT_EQ(copy->getTag(), -1) << row.name;
        EXPECT_FLOAT_EQ(copy->getDuration(), 1) << row.name;
    }
}

TEST_F(EaseActionTest, EveryCurveReversesToItsCounterpart)
{
    struct Case
    {
        const char* name;
        const char* reversed;
    } cases[] = {
        {"CCEaseExponentialIn", "CCEaseExponentialOut"},
        {"CCEaseExponentialOut", "CCEaseExponentialIn"},
        {"CCEaseExponentialInOut", "CCEaseExponentialInOut"},
        {"CCEaseSineIn", "CCEaseSineOut"},
        {"CCEaseSineOut", "CCEaseSineIn"},
        {"CCEaseSineInOut", "CCEaseSineInOut"},
        {"CCEaseElasticIn", "CCEaseElasticOut"},
        {"CCEaseElasticOut", "CCEaseElasticIn"},
        {"CCEaseElasticInOut", "CCEaseElasticInOut"},
        {"CCEaseBounceIn", "CCEaseBounceOut"},
        {"CCEaseBounceOut", "CCEaseBounceIn"},
        {"CCEaseBounceInOut", "CCEaseBounceInOut"},
        {"CCEaseBackIn", "CCEaseBackOut"},
        {"CCEaseBackOut", "CCEaseBackIn"},
        {"CCEaseBackInOut", "CCEaseBackInOut"},
        {"CCActionEase", "CCActionEase"},
    };
    // The check is by behaviour, not by class. A period of 0.6 differs from the elastic defaults,
    // so a reverse that lost it would record other values; the other curves ignore it.
    for (const Case& c : cases) {
        // Same curve as the counterpart built directly, on a reversed inner.
        CCActionEase* reversed = static_cast<CCActionEase*>(makeEase(c.name, TimeRecorder::create(1), 0.6f)->reverse());
        ASSERT_NE(reversed, nullptr) << c.name;
        CCActionEase* direct = makeEase(c.reversed, TimeRecorder::create(1), 0.6f);
        for (float t : kTimes) {
            reversed->update(t);
            direct->update(t);
        }
        EXPECT_EQ(static_cast<TimeRecorder*>(reversed->getInnerAction())->times,
                  static_cast<TimeRecorder*>(direct->getInnerAction())->times)
            << c.name;
    }
}

}  // namespace
