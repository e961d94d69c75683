// A local X display (:N) that no X server of this machine has and that no
// other process can take while the object lives. A test that needs a display
// nobody answers on, or one to put a stand-in server on, takes it here,
// never by a fixed number: another run of the suite, or anything else on
// the machine, may hold that one.
//
// A local display lives in two namespaces every process of the machine
// shares: the files (the server's socket /tmp/.X11-unix/XN and its lock
// /tmp/.XN-lock) and the abstract socket "\0/tmp/.X11-unix/XN", which clients
// try first. The abstract name is taken by binding it: no other process can
// bind it until the socket closes, which the process's end does too, so a
// test that crashes holds nothing. The files are looked at once the name is
// bound; an X server starting later takes its lock and then finds the
// abstract name bound. Numbers are tried from 4000 up.
//
// The socket is bound, not listening: a client's connection to the abstract
// name is refused, and the socket file is missing, so the display answers
// as one with no server. A stand-in server listens on the socket instead.
// Shared with the fake_x_server program, which links nothing else of the
// harness.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace basalt {
namespace test {

class HeldDisplay
{
public:
    // files: the folder the display's files are looked for in (/tmp; a test
    // of this class plants files in a folder of its own).
    explicit HeldDisplay(const std::string& files = "/tmp");
    ~HeldDisplay();
    HeldDisplay(const HeldDisplay&) = delete;
    HeldDisplay& operator=(const HeldDisplay&) = delete;

    // The display's number; -1 when none could be taken (said on stderr).
    int number() const { return m_number; }
    // DISPLAY's value for it: ":N".
    std::string name() const { return ":" + std::to_string(m_number); }
    // The socket bound to the abstract name (-1 when none was taken).
    int socket() const { return m_fd; }

    // The abstract address of display `number`, as clients connect to it:
    // the name is as long as the length given says.
    static sockaddr_un address(int number, socklen_t* length);

    static constexpr int kFirst = 4000;
    static constexpr int kTried = 1000;

private:
    int m_number = -1;
    int m_fd = -1;
};

}  // namespace test
}  // namespace basalt
