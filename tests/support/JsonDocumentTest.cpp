// The shared JSON parse: no recursion, a depth limit that holds exactly,
// trailing text refused or ignored, and the reason of every refusal.

#include <gtest/gtest.h>

#include <string>

#include "basalt/support/JsonDocument.h"

using namespace basalt;

namespace {

// The inner value adds no level: nested(2) is [[0]], so nested(kMaxJsonDepth) sits exactly on the
// limit.
std::string nested(int depth, const std::string& inner = "0")
{
    return std::string((size_t)depth, '[') + inner + std::string((size_t)depth, ']');
}

// depth objects {"a":{"a":...}} around 0.
std::string objects(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "0" + std::string((size_t)depth, '}');
}

// Arrays and objects probe the limit from both sides, and 300,000 open brackets would strain the
// stack of a parser that recursed per level. In the trailing text case the object fills bytes 0 to
// 6 and a space byte 7, so the reason must name byte 8, where the x stands.
TEST(JsonDocument, NestingIsRefusedPastTheLimitAndOnlyThere)
{
    struct Case
    {
        const char* what;
        std::string text;
        JsonTrailing trailing;
        bool parses;
        const char* reason;  // part of the reason when refused
    } cases[] = {
        {"at the limit", nested(kMaxJsonDepth), JsonTrailing::Refuse, true, ""},
        {"objects at the limit", objects(kMaxJsonDepth), JsonTrailing::Refuse, true, ""},
        {"one past the limit", nested(kMaxJsonDepth + 1), JsonTrailing::Refuse, false, "nested deeper than 256"},
        {"objects past the limit", objects(kMaxJsonDepth + 1), JsonTrailing::Refuse, false, "nested"},
        {"300,000 deep and unclosed", std::string(300000, '['), JsonTrailing::Refuse, false, "nested"},
        {"trailing text refused", R"({"a":1} x)", JsonTrailing::Refuse, false, "at byte 8"},
        {"trailing text ignored", R"({"a":1} x)", JsonTrailing::Ignore, true, ""},
        {"not JSON", "nope", JsonTrailing::Refuse, false, "Invalid value"},
        {"empty", "", JsonTrailing::Refuse, false, "empty"},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        // A new Document is already null, so it is made an object first; the IsNull check after a
        // refusal then shows that the parse reset it.
        doc.SetObject();
        std::string why;
        EXPECT_EQ(c.parses, ccParseJson(doc, c.text.data(), c.text.size(), &why, c.trailing)) << c.what;
        if (c.parses) {
            EXPECT_FALSE(doc.IsNull()) << c.what;
        } else {
            EXPECT_TRUE(doc.IsNull()) << c.what;
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        }
    }
    rapidjson::Document doc;
    // The text is 19 bytes long without its terminator. ASSERT stops the test on failure, before
    // the lookups below use members that would not be there.
    ASSERT_TRUE(ccParseJson(doc, R"({"a":[1,{"b":"c"}]})", 19));
    EXPECT_STREQ("c", doc["a"][1]["b"].GetString());
}

}  // namespace
