// The remote configuration: which switches each reply sets, for each
// version relation, language and time of day, and that unsound replies
// (not JSON, hostile, wrong types, unusable ids and names) change nothing.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/base/AppConfig.h"
#include "app/base/RemoteSwitches.h"

namespace {

// The settings and switches are globals shared by the whole test program, so they are reset on
// both sides of each test; otherwise a reply applied in one test would decide the starting values
// of the next.
class RemoteConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppSettings();
        resetRemoteSwitches();
    }
    void TearDown() override
    {
        resetAppSettings();
        resetRemoteSwitches();
    }
    static bool apply(const std::string& json, int language = 0)
    {
        // The length is passed along with the pointer, so a NUL byte inside a reply does not cut
        // it short on the way to the parser.
        return applyRemoteConfig(json.data(), json.size(), language);
    }
};

// A reply with every member; maxver and the daytime members are filled in.
std::string fullReply(int maxver, int worktimeopen = 0)
{
    // The "max" members hold the opposite of the plain ones (unlock 0 against maxunlock 1,
    // recommendmode 1 against maxrecommendmode 0), so the resulting values show whether the "max"
    // group was used.
    return R"({"rate":1,"unlock":0,"hintshare":0,"recommendmode":1,"adtimes":3,"admob":0,"cb":1,)"
           R"("maxver":)" +
           std::to_string(maxver) +
           R"(,"maxunlock":1,"maxunlock_zh":0,"maxhintshare":1,"maxhintshare_zh":0,)"
           R"("maxrecommendmode":0,"maxrecommendmode_zh":1,)"
           R"("recommendappid":"123456789","recommendappname":"Dot Up","recommendappname_z":"点点",)"
           R"("recommendappid2":"987654321","recommendappname2":"Hex","recommendappname_z2":"六角",)"
           R"("hidepromote":1,"worktimeopen":)" +
           std::to_string(worktimeopen) + R"(,"forreview":0})";
}

// The four switches whose expected value varies from case to case; the others are checked against
// fixed values or the case's own inputs.
struct Expect
{
    int unlock, hintShare, recommendMode, forReview;
};

TEST_F(RemoteConfigTest, VersionLanguageAndDaytimeDecideTheGatedSwitches)
{
    struct Case
    {
        const char* what;
        int maxver;
        int language;
        int daytime;
        int worktimeopen;
        Expect expect;
    };
    // The rows treat 10 as the app's own version, with 11 and 9 as its neighbours. For example,
    // maxver 10 with language 0 takes maxunlock 1, maxhintshare 1 and maxrecommendmode 0, giving
    // {1, 1, 0, 0}; the same reply in the daytime gives zeros unless worktimeopen is 1.
    const std::vector<Case> cases = {
        // Above the version: the plain members decide, normal mode.
        {"maxver above", 11, 0, 0, 0, {0, 0, 1, 0}},
        // Equal: the "max" members decide.
        {"maxver equal", 10, 0, 0, 0, {1, 1, 0, 0}},
        // Equal on a Chinese device: the "_zh" members replace them.
        {"maxver equal, Chinese", 10, 1, 0, 0, {0, 0, 1, 0}},
        {"maxver above, Chinese", 11, 1, 0, 0, {0, 0, 1, 0}},
        // Below: review mode whatever "forreview" says.
        {"maxver below", 9, 0, 0, 0, {0, 0, 1, 1}},
        // Daytime without "worktimeopen": the three gated switches are off.
        {"daytime", 10, 0, 1, 0, {0, 0, 0, 0}},
        {"daytime, work time open", 10, 0, 1, 1, {1, 1, 0, 0}},
        {"night, work time open", 10, 0, 0, 1, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from the defaults, so a value left by the row before cannot satisfy its
        // checks.
        resetAppSettings();
        resetRemoteSwitches();
        // The daytime flag is an input that the reply does not carry. It has to be set after the
        // reset and before the reply is applied, since the gating reads it then.
        RemoteSwitches.daytime = c.daytime;
        ASSERT_TRUE(apply(fullReply(c.maxver, c.worktimeopen), c.language));
        EXPECT_EQ(c.expect.unlock, RemoteSwitches.unlock);
        EXPECT_EQ(c.expect.hintShare, RemoteSwitches.hintShare);
        EXPECT_EQ(c.expect.recommendMode, RemoteSwitches.recommendMode);
        EXPECT_EQ(c.expect.forReview, RemoteSwitches.forReview);
        // The ungated members are taken as they are.
        EXPECT_EQ(1, RemoteSwitches.rate);
        EXPECT_EQ(1, RemoteSwitches.cb);
        EXPECT_EQ(3, AppConfig.adTimes);
        EXPECT_EQ(0, AppConfig.admobSwitch);
        EXPECT_EQ(1, RemoteSwitches.hidePromote);
        EXPECT_EQ(c.worktimeopen, RemoteSwitches.workTimeOpen);
        // Applying a reply must leave the daytime flag as the test set it.
        EXPECT_EQ(c.daytime, RemoteSwitches.daytime);
        EXPECT_EQ("123456789", RemoteSwitches.recommendAppIds[0]);
        EXPECT_EQ("987654321", RemoteSwitches.recommendAppIds[1]);
        EXPECT_EQ("Dot Up", RemoteSwitches.recommendAppNames[0]);
        EXPECT_EQ("Hex", RemoteSwitches.recommendAppNames[1]);
        EXPECT_EQ("点点", RemoteSwitches.recommendAppNamesZh[0]);
        EXPECT_EQ("六角", RemoteSwitches.recommendAppNamesZh[1]);
    }
}

TEST_F(RemoteConfigTest, MaxverTenWithPlainUnlockOffStillTurnsTheGateOn)
{
    // The two unlock members disagree, so a result of 1 can only come from maxunlock, the one that
    // counts when the versions are equal.
    ASSERT_TRUE(apply(R"({"maxver":10,"unlock":0,"maxunlock":1})"));
    EXPECT_EQ(1, RemoteSwitches.unlock);
    // The reply says forreview 0, yet 9 is below the app's version, and that alone must set review
    // mode.
    ASSERT_TRUE(apply(R"({"maxver":9,"forreview":0})"));
    EXPECT_EQ(1, RemoteSwitches.forReview);
}

TEST_F(RemoteConfigTest, AbsentMembersKeepTheirValues)
{
    // maxver 11 makes the plain members decide, which leaves recommendMode at 1. The next reply
    // names only rate, so the values checked after it must still be those of this one.
    ASSERT_TRUE(apply(fullReply(11)));
    ASSERT_TRUE(apply(R"({"rate":0})"));
    EXPECT_EQ(0, RemoteSwitches.rate);
    EXPECT_EQ(1, RemoteSwitches.recommendMode);
    EXPECT_EQ(3, AppConfig.adTimes);
    EXPECT_EQ("123456789", RemoteSwitches.recommendAppIds[0]);
    // An empty object changes nothing; nor does one without maxver make
    // review mode.
    ASSERT_TRUE(apply("{}"));
    // A missing maxver must not be read as 0: that would be below the app's version and would
    // switch review mode on.
    EXPECT_EQ(0, RemoteSwitches.forReview);
}

// A reply is taken whole or not at all. Most rows put a valid "rate":0 before the faulty member
// while the stored rate is 1, so a parser that stored members as it went would be caught by the
// rate check.
TEST_F(RemoteConfigTest, UnsoundRepliesLeaveEveryEarlierValue)
{
    ASSERT_TRUE(apply(fullReply(10)));
    const RemoteSwitchValues before = RemoteSwitches;
    const int adTimes = AppConfig.adTimes, admob = AppConfig.admobSwitch;

    // A parser that recurses for each bracket would need 100000 nested calls here and could
    // exhaust the stack, so depth has to be bounded.
    std::string deep(100000, '[');
    std::string bigName = R"({"recommendappname":")" + std::string(100000, 'x') + R"("})";
    // The NUL is added as a single char because a string built from a literal ends at the first
    // NUL; this way the bytes after it stay in the reply.
    std::string nul = std::string(R"({"rate":0,"recommendappname":"a)") + '\0' + R"(b"})";
    // The link row uses the raw string delimiter j because its text contains a closing parenthesis
    // followed by a quote, which would end a plain raw string early.
    const std::vector<std::pair<const char*, std::string>> replies = {
        {"empty body", ""},
        {"not JSON", "<html>503</html>"},
        {"truncated", R"({"rate":0,"unlock":)"},
        {"unclosed object", R"({"rate":0)"},
        {"array", R"([{"rate":0}])"},
        {"number", "0"},
        {"string", R"("rate")"},
        {"null", "null"},
        {"deep nesting", deep},
        {"deep nesting inside", "{\"rate\":" + deep},
        {"int as string", R"({"rate":0,"unlock":"1"})"},
        {"int as float", R"({"rate":0,"adtimes":2.5})"},
        {"int as bool", R"({"rate":0,"admob":true})"},
        {"int too large", R"({"rate":0,"adtimes":99999999999})"},
        {"int as object", R"({"rate":0,"cb":{}})"},
        {"maxver as string", R"({"rate":0,"maxver":"10"})"},
        {"zh member as null", R"({"rate":0,"maxunlock_zh":null})"},
        {"string as int", R"({"rate":0,"recommendappid":123456789})"},
        {"store id with a path", R"({"rate":0,"recommendappid":"123/../../evil"})"},
        {"store id with a shell", R"({"rate":0,"recommendappid2":"1234567; rm -rf ~"})"},
        {"store id as a link", R"j({"rate":0,"recommendappid":"javascript:alert(1)"})j"},
        {"store id too long", R"({"rate":0,"recommendappid":"1234567890123456789012"})"},
        {"name too long", bigName},
        {"name with a newline", R"({"rate":0,"recommendappname":"a\nb"})"},
        {"name with an escape", R"({"rate":0,"recommendappname2":"\u001b[31mred"})"},
        {"name with a NUL", nul},
        {"name with an escaped NUL", R"({"rate":0,"recommendappname_z":"a\u0000b"})"},
        {"name not UTF-8", "{\"rate\":0,\"recommendappname\":\"\xff\xfe\"}"},
        {"name with a lone surrogate", R"({"rate":0,"recommendappname":"\ud800"})"},
        {"format in a name is fine text, but too long", "{\"recommendappname\":\"" + std::string(65, '%') + "\"}"},
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.first);
        // There is no reset between rows, so each reply meets the values stored by the first full
        // reply, and a change let through by one row would go on failing in the rows after it.
        EXPECT_FALSE(apply(reply.second, 1));
        EXPECT_EQ(before.rate, RemoteSwitches.rate);
        EXPECT_EQ(before.unlock, RemoteSwitches.unlock);
        EXPECT_EQ(before.hintShare, RemoteSwitches.hintShare);
        EXPECT_EQ(before.cb, RemoteSwitches.cb);
        EXPECT_EQ(before.forReview, RemoteSwitches.forReview);
        EXPECT_EQ(before.recommendAppIds[0], RemoteSwitches.recommendAppIds[0]);
        EXPECT_EQ(before.recommendAppIds[1], RemoteSwitches.recommendAppIds[1]);
        EXPECT_EQ(before.recommendAppNames[0], RemoteSwitches.recommendAppNames[0]);
        EXPECT_EQ(before.recommendAppNames[1], RemoteSwitches.recommendAppNames[1]);
        EXPECT_EQ(before.recommendAppNamesZh[0], RemoteSwitches.recommendAppNamesZh[0]);
        EXPECT_EQ(adTimes, AppConfig.adTimes);
        EXPECT_EQ(admob, AppConfig.admobSwitch);
    }
    // A null pointer with a length of 4 must be refused before any byte is read.
    EXPECT_FALSE(applyRemoteConfig(nullptr, 4, 0));
}

TEST_F(RemoteConfigTest, NamesAtTheirBoundAndEmptyIdsAreTaken)
{
    // The bound is inclusive: a name of exactly kMaxRemoteNameBytes bytes is stored unshortened.
    std::string name(kMaxRemoteNameBytes, 'n');
    ASSERT_TRUE(apply(R"({"recommendappid":"","recommendappname":")" + name + R"("})"));
    EXPECT_EQ("", RemoteSwitches.recommendAppIds[0]);
    EXPECT_EQ(name, RemoteSwitches.recommendAppNames[0]);
    // Extreme integers are stored; their use copes with them.
    ASSERT_TRUE(apply(R"({"adtimes":-2147483648})"));
    // INT_MIN is the lowest value an int holds, so the range check must let it through although
    // 99999999999 is refused above.
    EXPECT_EQ(INT_MIN, AppConfig.adTimes);
}

TEST_F(RemoteConfigTest, DaytimeIsHourSevenToEighteenInUtcMinusEight)
{
    // 2026-12-14 at hh:mm UTC.
    auto at = [](int h, int m) { return static_cast<time_t>(1797206400 + h * 3600 + m * 60); };
    // Eight hours are taken off UTC: 14:59 becomes 06:59 and 15:00 becomes 07:00, where daytime
    // starts. 02:59 becomes 18:59 of the day before and 03:00 becomes 19:00, where it has ended,
    // so the window runs across midnight UTC.
    EXPECT_FALSE(isDaytimeAt(at(14, 59)));
    EXPECT_TRUE(isDaytimeAt(at(15, 0)));
    EXPECT_TRUE(isDaytimeAt(at(2, 59)));
    EXPECT_FALSE(isDaytimeAt(at(3, 0)));
    EXPECT_FALSE(isDaytimeAt(at(5, 0)));
    // The same hours on other days: before the clock's start (its seconds
    // negative) and decades on, the rule reads the hour alone.
    for (long long day : {-1LL, -36525LL, 1LL, 36525LL}) {
        // The day is a long long because 36525 * 86400 is 3155760000, more than a 32-bit int
        // holds. For day -1, 15:00 is -32400 seconds, or -61200 after the shift; the C++ remainder
        // keeps the minus sign, so a day's 86400 must be added to reach 25200, which is 07:00.
        auto on = [day](int h, int m) { return static_cast<time_t>(day * 86400 + h * 3600 + m * 60); };
        EXPECT_FALSE(isDaytimeAt(on(14, 59))) << day;
        EXPECT_TRUE(isDaytimeAt(on(15, 0))) << day;
        EXPECT_TRUE(isDaytimeAt(on(2, 59))) << day;
        EXPECT_FALSE(isDaytimeAt(on(3, 0))) << day;
        EXPECT_TRUE(isDaytimeAt(on(23, 59))) << day;
    }
}

}  // namespace
