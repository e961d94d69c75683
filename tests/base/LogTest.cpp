// The engine log line and the assertions that stop the process.

#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"

#include <gtest/gtest.h>

#include <string>

using namespace basalt;

namespace {

TEST(LogTest, WritesPrefixedLineToStandardError)
{
    struct Case
    {
        std::string message;
        std::string expected;
    };
    const std::string longText(20000, 'x');
    const Case cases[] = {
        {"", "Basalt: \n"},
        {"hello 42", "Basalt: hello 42\n"},
        // Longer messages are cut at 16383 characters.
        {longText, "Basalt: " + std::string(16383, 'x') + "\n"},
        {std::string(16383, 'y'), "Basalt: " + std::string(16383, 'y') + "\n"},
        {std::string(16383, 'y') + "z", "Basalt: " + std::string(16383, 'y') + "\n"},
        // A percent sign in the argument is text, not a format.
        {"100%d", "Basalt: 100%d\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        CCLog("%s", c.message.c_str());
        EXPECT_EQ(c.expected, ::testing::internal::GetCapturedStderr()) << "message length " << c.message.size();
    }

    ::testing::internal::CaptureStderr();
    CCLog("%d-%s-%.1f", 7, "ab", 2.5);
    EXPECT_EQ("Basalt: 7-ab-2.5\n", ::testing::internal::GetCapturedStderr());
}

TEST(LogDeathTest, FailedAssertionStopsTheProcessWithItsMessage)
{
    int value = 1;
    CCAssert(value == 1, "never fires");
    EXPECT_DEATH(CCAssert(value == 2, "value must be two"), "value must be two");
}

}  // namespace
