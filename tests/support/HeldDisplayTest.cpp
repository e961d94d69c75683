#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "support/HeldDisplay.h"
#include "support/TestFiles.h"

namespace {

using basalt::test::HeldDisplay;

// Connects to display `number`'s abstract name; the error (0: connected).
int connectTo(int number)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = 0;
    const sockaddr_un address = HeldDisplay::address(number, &length);
    const int error = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 ? 0 : errno;
    close(fd);
    return error;
}

// A display another run of the suite, or an X server, holds in either of its
// namespaces is never the one taken: whatever holds the number a display
// would be taken at (planted there), the display taken is another. The
// files are looked for in the test's own folder, as the abstract names are
// the machine's.
TEST(HeldDisplay, ADisplayHeldInEitherNamespaceIsNeverTaken)
{
    basalt::test::TempDir dir;
    ASSERT_EQ(0, mkdir(dir.file(".X11-unix").c_str(), 0700));
    struct Case
    {
        const char* what;
        // Plants the holder of display n; what it holds (null: nothing).
        std::unique_ptr<HeldDisplay> (*plant)(const std::string& files, int n);
    } cases[] = {
        {"a holder binding the abstract name",
         [](const std::string& files, int) { return std::unique_ptr<HeldDisplay>(new HeldDisplay(files)); }},
        {"a server listening on the abstract name alone",
         [](const std::string& files, int) {
             std::unique_ptr<HeldDisplay> server(new HeldDisplay(files));
             EXPECT_EQ(0, listen(server->socket(), 1));
             return server;
         }},
        {"the server's lock file",
         [](const std::string& files, int n) {
             EXPECT_TRUE(basalt::test::writeText(files + "/.X" + std::to_string(n) + "-lock", "     12345\n"));
             return std::unique_ptr<HeldDisplay>();
         }},
        {"the server's socket file",
         [](const std::string& files, int n) {
             EXPECT_TRUE(basalt::test::writeText(files + "/.X11-unix/X" + std::to_string(n), ""));
             return std::unique_ptr<HeldDisplay>();
         }},
        {"a lock left as a link to nothing",
         [](const std::string& files, int n) {
             EXPECT_EQ(0, symlink("gone", (files + "/.X" + std::to_string(n) + "-lock").c_str()));
             return std::unique_ptr<HeldDisplay>();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The number a display is taken at now; let go, then held by the plant.
        int first = -1;
        {
            const HeldDisplay probe(dir.path());
            first = probe.number();
        }
        ASSERT_GE(first, HeldDisplay::kFirst);
        const std::unique_ptr<HeldDisplay> holder = c.plant(dir.path(), first);
        if (holder) {
            ASSERT_EQ(first, holder->number());
        }
        const HeldDisplay taken(dir.path());
        ASSERT_GE(taken.number(), HeldDisplay::kFirst);
        EXPECT_NE(first, taken.number());
        EXPECT_EQ(":" + std::to_string(taken.number()), taken.name());
        // Taken, it is held: no one binds its name, no one is answered on
        // it, and it has no files.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un address = HeldDisplay::address(taken.number(), &length);
        EXPECT_NE(0, bind(fd, reinterpret_cast<const sockaddr*>(&address), length));
        EXPECT_EQ(EADDRINUSE, errno);
        close(fd);
        EXPECT_EQ(ECONNREFUSED, connectTo(taken.number()));
        const std::string n = std::to_string(taken.number());
        EXPECT_FALSE(basalt::test::fileExists(dir.file(".X11-unix/X" + n)));
        EXPECT_FALSE(basalt::test::fileExists(dir.file(".X" + n + "-lock")));
        // The plant goes, files and all, for the next case.
        remove(dir.file(".X" + std::to_string(first) + "-lock").c_str());
        remove(dir.file(".X11-unix/X" + std::to_string(first)).c_str());
    }
}

}  // namespace
