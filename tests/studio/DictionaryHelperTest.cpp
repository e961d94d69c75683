/*
 * Checks that the JSON getters read a value where its type suits the request and otherwise hand
 * back the caller's default. Each test parses a literal with parse(), keeps the document in a
 * local and reads it through dic(). A reference from getSubDictionary serves as the root of
 * further lookups while its document is alive, so a missing step early in a chain must still end
 * in a default and not in a crash.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

#include "extensions/studio/DictionaryHelper.h"

using namespace basalt::extension;

namespace {

// A syntax error is recorded as a failure but the document is still returned: the fatal ASSERT
// macros cannot be used in a function that returns a value.
rapidjson::Document parse(const char* text)
{
    rapidjson::Document d;
    d.Parse(text);
    EXPECT_FALSE(d.HasParseError()) << text;
    return d;
}

DictionaryHelper* dic()
{
    return DictionaryHelper::sharedHelper();
}

}  // namespace

TEST(DictionaryHelperTest, AbsentAndNullMembersGiveTheDefault)
{
    rapidjson::Document withNull = parse(R"({"n": null})");
    rapidjson::Document without = parse(R"({})");
    EXPECT_EQ(dic()->getIntValue(withNull, "n", 7), 7);
    EXPECT_EQ(dic()->getIntValue(without, "n", 7), 7);
    // A null member counts as present here, although getIntValue above treats it like an absent
    // one.
    EXPECT_TRUE(dic()->checkMemberExist(withNull, "n"));
    EXPECT_FALSE(dic()->checkMemberExist(without, "n"));
    EXPECT_EQ(dic()->getStringValue(without, "n"), nullptr);
}

TEST(DictionaryHelperTest, GettersThroughAnAbsentSubObjectGiveTheirDefaults)
{
    rapidjson::Document d = parse(R"({"a": 1})");
    const rapidjson::Value& sub = dic()->getSubDictionary(d, "missing");
    EXPECT_FALSE(dic()->checkObjectExist(sub));
    // The parent does hold "a" with the value 1; getting 3 shows that the lookup stays within the
    // missing sub-object.
    EXPECT_EQ(dic()->getIntValue(sub, "a", 3), 3);
    EXPECT_FLOAT_EQ(dic()->getFloatValue(sub, "a", 2.5f), 2.5f);
    EXPECT_TRUE(dic()->getBooleanValue(sub, "a", true));
    EXPECT_STREQ(dic()->getStringValue(sub, "a", "def"), "def");
    EXPECT_EQ(dic()->getArrayCount(sub, "a", 4), 4);
    EXPECT_FLOAT_EQ(dic()->getFloatValueFromArray(sub, "a", 0, 9), 9);
    EXPECT_FALSE(dic()->checkObjectExist(dic()->getSubDictionary(sub, "deeper")));
}

TEST(DictionaryHelperTest, ValuesOfTheAskedTypeAreRead)
{
    rapidjson::Document d = parse(
        R"({"i": 3, "f": 0.1, "b": true, "s": "", "arr": [1, null, "x"], "big": 3000000000})");
    EXPECT_EQ(dic()->getIntValue(d, "i"), 3);
    EXPECT_FLOAT_EQ(dic()->getFloatValue(d, "i"), 3.0f);
    // Compared exactly: the result has to be the very float the literal 0.1f gives, not one merely
    // close to it.
    EXPECT_EQ(dic()->getFloatValue(d, "f"), 0.1f);
    EXPECT_TRUE(dic()->getBooleanValue(d, "b"));
    // An empty string that is present is a value, so "def" is not used.
    EXPECT_STREQ(dic()->getStringValue(d, "s", "def"), "");
    EXPECT_EQ(dic()->getArrayCount(d, "arr"), 3);
    EXPECT_FLOAT_EQ(dic()->getFloatValueFromArray(d, "arr", 0, 5), 1.0f);
    // Element 1 exists but is null, which gives the default just as an absent member does.
    EXPECT_FLOAT_EQ(dic()->getFloatValueFromArray(d, "arr", 1, 5), 5.0f);
    EXPECT_STREQ(dic()->getStringValueFromArray(d, "arr", 2), "x");
    EXPECT_EQ(dic()->getIntValue(d, "big", -1), -1);  // does not fit an int
}

// A document from outside may hold anything where a reader expects a type:
// each getter then gives its default, and the address getters the null
// value, never a crash.
TEST(DictionaryHelperTest, WrongTypesGiveDefaults)
{
    rapidjson::Document d = parse(R"({"f": 1.5, "n": 1, "s": "text", "o": {"k": 1}, "a": [1, 2]})");
    // Expected result per key. The getters are called with -1, false and "def" as defaults, so
    // those entries mean the type did not fit. The int 1 reads as the float 1.0, but 1.5 is not
    // cut down to an int, and 1 is not taken as true.
    struct Case
    {
        const char* key;
        int asInt;
        float asFloat;
        bool asBool;
        const char* asString;
        int count;
    } cases[] = {
        {"f", -1, 1.5f, false, "def", -1},  {"n", 1, 1.0f, false, "def", -1},  {"s", -1, -1.0f, false, "text", -1},
        {"o", -1, -1.0f, false, "def", -1}, {"a", -1, -1.0f, false, "def", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dic()->getIntValue(d, c.key, -1), c.asInt) << c.key;
        EXPECT_FLOAT_EQ(dic()->getFloatValue(d, c.key, -1), c.asFloat) << c.key;
        EXPECT_EQ(dic()->getBooleanValue(d, c.key, false), c.asBool) << c.key;
        EXPECT_STREQ(dic()->getStringValue(d, c.key, "def"), c.asString) << c.key;
        EXPECT_EQ(dic()->getArrayCount(d, c.key, -1), c.count) << c.key;
        EXPECT_FLOAT_EQ(dic()->getFloatValueFromArray(d, c.key, 0, -1), std::string(c.key) == "a" ? 1.0f : -1.0f);
        // Null even for "a": its element 0 is a number, and no default is passed.
        EXPECT_EQ(dic()->getStringValueFromArray(d, c.key, 0), nullptr);
    }
    // Keyed getters on roots that are no objects.
    const rapidjson::Value& array = dic()->getSubDictionary(d, "a");
    EXPECT_EQ(dic()->getIntValue(array, "k", 4), 4);
    EXPECT_FALSE(dic()->checkMemberExist(array, "k"));
    EXPECT_TRUE(dic()->getSubDictionary(array, "k").IsNull());
    // Address getters out of range or on the wrong type.
    EXPECT_TRUE(dic()->getArrayElement(d, "a", 2).IsNull());
    EXPECT_TRUE(dic()->getArrayElement(d, "a", -1).IsNull());
    EXPECT_TRUE(dic()->getDictionaryFromArray(d, "o", 0).IsNull());
    // The root is an object, so index 0 finds nothing although the object has members.
    EXPECT_TRUE(dic()->getElement(d, 0).IsNull());
    EXPECT_EQ(dic()->getElement(array, 1).GetInt(), 2);
}

TEST(DictionaryHelperTest, CheckIndexExistIsSignedAndArraysOnly)
{
    rapidjson::Document d = parse(R"({"a": [1, 2], "o": {"x": 1}})");
    const rapidjson::Value& a = dic()->getSubDictionary(d, "a");
    const rapidjson::Value& o = dic()->getSubDictionary(d, "o");
    struct Case
    {
        int index;
        bool inArray;
    } cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(dic()->checkIndexExist(a, c.index), c.inArray) << c.index;
        // The object has one member, so index 0 would pass if members were counted like elements.
        EXPECT_FALSE(dic()->checkIndexExist(o, c.index)) << c.index;
    }
}
