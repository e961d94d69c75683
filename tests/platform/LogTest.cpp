/*
 * Checks the exact bytes that CCLog writes to standard error. Each message is logged while the
 * process's stderr descriptor points at a temporary file, which is then read back and compared.
 * The redirection is process-wide, so the descriptor has to be restored before the next capture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "basalt/platform/CCCommon.h"

using namespace basalt;

namespace {

// Runs fn with standard error going to a file and returns what it wrote.
template <typename Fn> std::string captureStderr(Fn fn)
{
    std::string path = ::testing::TempDir() + "log-" + std::to_string(getpid()) + ".txt";
    // Text still buffered from earlier must leave before the switch, or it would land in the file.
    fflush(stderr);
    int saved = dup(fileno(stderr));
    FILE* f = fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr);
    dup2(fileno(f), fileno(stderr));
    fn();
    // Flushing comes before the descriptor is restored, otherwise buffered output of fn would miss
    // the file.
    fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    fclose(f);
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    unlink(path.c_str());
    return ss.str();
}

TEST(Log, OneLinePerMessageWithThePrefixCutAt16383Characters)
{
    const std::string longText(20000, 'x');
    const std::string exact(16383, 'y');
    struct Case
    {
        std::string message;
        // The limit leaves out the prefix and newline: the longest line is 8 + 16383 + 1 = 16392
        // characters.
        std::string expected;
    } cases[] = {
        {"hello 42", "Basalt: hello 42\n"},
        {"", "Basalt: \n"},
        {exact, "Basalt: " + exact + "\n"},
        {exact + "z", "Basalt: " + exact + "\n"},
        {longText, "Basalt: " + std::string(16383, 'x') + "\n"},
    };
    for (const Case& c : cases) {
        std::string out = captureStderr([&] { CCLog("%s", c.message.c_str()); });
        EXPECT_EQ(out.size(), c.expected.size());
        EXPECT_TRUE(out == c.expected) << out.substr(0, 40);
    }
    EXPECT_EQ(captureStderr([] { CCLog("%d-%s-%.2f", 7, "a", 1.5); }), "Basalt: 7-a-1.50\n");
    // A percent sign in the argument is text, not a format.
    EXPECT_EQ(captureStderr([] { CCLog("%s", "100%d"); }), "Basalt: 100%d\n");
}

}  // namespace
