// The harness's start-up: a BASALT_TEST_RESOURCES that is not a resource
// folder stops a test program at once with one line, before any test could
// fail for the folder. The line is checked for each reason in this process,
// and the stop once in a run of the program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "support/TestFiles.h"

namespace {

// Runs this program again with BASALT_TEST_RESOURCES set to the folder;
// returns its exit code and, in *said, its standard error.
int runWithTestResources(const std::string& folder, std::string* said)
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = '\0';
    std::string command = "BASALT_TEST_RESOURCES='" + folder + "' '" + self + "' --gtest_list_tests 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) said->append(chunk, got);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TestFilesTest, AFolderThatIsNotAResourceFolderStopsTheProgramInOneLine)
{
    basalt::test::TempDir dir;
    ASSERT_TRUE(basalt::test::writeText(dir.file("a-file"), "not a folder"));
    struct Case
    {
        std::string folder;
        std::string why;
    };
    const Case cases[] = {
        {dir.file("missing"), "it cannot be read (No such file or directory)"},
        {dir.file("a-file"), "it is not a folder"},
        {dir.path(), "it lacks localstr.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string line = "BASALT_TEST_RESOURCES (" + c.folder + ") is not a resource folder: " + c.why +
                                 "; no test was run\n";
        EXPECT_EQ(basalt::test::notAResourceFolder(c.folder.c_str()), line);
        // The program's start stops on the line: each reason takes the same
        // way out, so one run of the program (the first reason) shows it.
        if (&c != &cases[0]) continue;
        std::string said;
        EXPECT_EQ(runWithTestResources(c.folder, &said), 1);
        EXPECT_EQ(said, line);
    }
    // The source tree's folder is one.
    EXPECT_EQ(basalt::test::notAResourceFolder(basalt::test::sourceResources()), "");
}

}  // namespace
