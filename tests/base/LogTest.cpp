// The engine log line and the assertions that stop the process.

#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"
#include "basalt/math/kmMat4Stack.h"
#include "support/TestFiles.h"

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

// A failed assertion names its file by the path from the source tree's
// root, so that the message opens from there, however the compiler was
// handed the file: an engine library's source, through the compiler cache
// by its path from the build folder (../../basalt/...); the test program's
// own file, included by its absolute path into a batch of files.
TEST(LogDeathTest, FailedAssertionNamesItsFileFromTheSourceRoot)
{
    struct Case
    {
        const char* file;
        void (*fail)();
    };
    const Case cases[] = {
        {"basalt/math/kmMat4Stack.cpp",
         [] {
             km_mat4_stack empty;
             km_mat4_stack_initialize(&empty);
             km_mat4_stack_pop(&empty);
         }},
        {"tests/base/LogTest.cpp", [] { CCAssert(false, "here"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(basalt::test::fileExists(std::string(basalt::test::sourceTree()) + "/" + c.file));
        EXPECT_DEATH(c.fail(), std::string("\\) at ") + c.file + ":[0-9]+");
    }
}

}  // namespace
