/*
 * Takes a display number by binding its abstract socket name, then rejects the number if files for
 * it exist. The constructor walks the numbers upward with a new socket for each try, and keeps the
 * first one that passes both checks; the destructor closes it, which frees the name.
 */
#include "support/HeldDisplay.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace basalt {
namespace test {

namespace {

// Whether anything is at the path, a dangling link or a stale file too.
bool present(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

}  // namespace

HeldDisplay::HeldDisplay(const std::string& files)
{
    std::string last = "every abstract name was bound already";
    for (int number = kFirst; number < kFirst + kTried && m_number < 0; ++number) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            last = std::string("no socket: ") + std::strerror(errno);
            break;
        }
        socklen_t length = 0;
        const sockaddr_un named = address(number, &length);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&named), length) != 0) {
            // A name in use is the expected case and leaves `last` alone, so the final message
            // keeps any rarer reason met on the way.
            if (errno != EADDRINUSE) last = std::string("binding: ") + std::strerror(errno);
            close(fd);
            continue;
        }
        const std::string n = std::to_string(number);
        if (present(files + "/.X11-unix/X" + n) || present(files + "/.X" + n + "-lock")) {
            last = "the files of :" + n + " are there";
            close(fd);
            continue;
        }
        m_fd = fd;
        m_number = number;
    }
    if (m_number < 0) {
        fprintf(stderr, "HeldDisplay: no display from :%d to :%d could be taken (%s)\n", kFirst, kFirst + kTried - 1,
                last.c_str());
    }
}

HeldDisplay::~HeldDisplay()
{
    if (m_fd >= 0) close(m_fd);
}

sockaddr_un HeldDisplay::address(int number, socklen_t* length)
{
    sockaddr_un named{};
    named.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    // sun_path[0] stays zero, which marks the name as abstract. No terminator is counted: for 4000
    // the path has 20 characters, so the length is the offset of sun_path plus 21.
    std::memcpy(named.sun_path + 1, path.data(), path.size());
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    return named;
}

}  // namespace test
}  // namespace basalt
