// An X server on 127.0.0.1 as far as a client's first words go, around one
// program it starts with DISPLAY naming it: every connection is answered as
// asked (refused with a reason, or closed unanswered as a server that is
// resetting does) until the program ends. Optionally the program is sent
// SIGINT, as Ctrl+C does, once the server has served N connections (the
// program is then waiting on the display). Ends with the program's exit
// status after saying on standard error how many connections it served.
// With "local:" before the answer the server is on a local display's
// abstract socket instead, and "none" names a local display with no server
// at all (nothing said about connections): either display is one no X
// server of the machine has, held while the program runs
// (support/HeldDisplay.h), never a fixed number another process may hold.
//   fake_x_server [local:]refuse:REASON|[local:]close|none N PROGRAM ARGS...   (N 0: no SIGINT)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/HeldDisplay.h"

namespace {

// A refusal (status 0) with its reason, as an X server's setup answer.
std::vector<unsigned char> refusal(const std::string& reason)
{
    std::vector<unsigned char> bytes = {0, static_cast<unsigned char>(reason.size()), 11, 0, 0, 0};
    const size_t words = (reason.size() + 3) / 4;
    bytes.push_back(static_cast<unsigned char>(words));
    bytes.push_back(static_cast<unsigned char>(words >> 8));
    bytes.insert(bytes.end(), reason.begin(), reason.end());
    bytes.resize(8 + words * 4, 0);
    return bytes;
}

bool receive(int fd, unsigned char* out, size_t count)
{
    for (size_t got = 0; got < count;) {
        const ssize_t n = recv(fd, out + got, count - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Reads the client's setup request (its head and authorization), then
// answers it: the bytes given, or none.
void serve(int client, const std::vector<unsigned char>& answer)
{
    timeval timeout{2, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    unsigned char head[12];
    if (receive(client, head, sizeof(head))) {
        const size_t nameLength = head[6] | head[7] << 8, dataLength = head[8] | head[9] << 8;
        std::vector<unsigned char> rest((nameLength + 3) / 4 * 4 + (dataLength + 3) / 4 * 4);
        if (rest.empty() || receive(client, rest.data(), rest.size())) {
            if (!answer.empty()) send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
    }
    close(client);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: fake_x_server [local:]refuse:REASON|[local:]close|none N PROGRAM ARGS...\n");
        return 2;
    }
    std::string how = argv[1];
    const bool local = how.rfind("local:", 0) == 0 || how == "none";
    if (how.rfind("local:", 0) == 0) how = how.substr(6);
    std::vector<unsigned char> answer;
    if (how.rfind("refuse:", 0) == 0) {
        answer = refusal(how.substr(7));
    } else if (how != "close" && how != "none") {
        fprintf(stderr, "fake_x_server: answer [local:]refuse:REASON, [local:]close or none, not '%s'\n", argv[1]);
        return 2;
    }
    const long interruptAfter = std::strtol(argv[2], nullptr, 10);

    std::unique_ptr<basalt::test::HeldDisplay> held;
    int listener = -1;
    std::string display;
    if (local) {
        held.reset(new basalt::test::HeldDisplay);
        if (held->number() < 0) return 2;
        display = held->name();
        if (how != "none") listener = held->socket();
        if (listener >= 0 && listen(listener, 16) != 0) {
            fprintf(stderr, "fake_x_server: cannot listen on %s: %s\n", display.c_str(), strerror(errno));
            return 2;
        }
    } else {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            fprintf(stderr, "fake_x_server: no loopback socket: %s\n", strerror(errno));
            return 2;
        }
        const int port = ntohs(address.sin_port);
        if (port < 6000) {
            fprintf(stderr, "fake_x_server: port %d is below any display's\n", port);
            return 2;
        }
        display = "127.0.0.1:" + std::to_string(port - 6000);
    }
    setenv("DISPLAY", display.c_str(), 1);

    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[3], argv + 3);
        fprintf(stderr, "fake_x_server: cannot start %s: %s\n", argv[3], strerror(errno));
        _exit(127);
    }
    if (child < 0) return 2;

    long served = 0;
    int status = 0;
    for (;;) {
        // With no server, only the program's end is waited for.
        const pid_t ended = waitpid(child, &status, listener < 0 ? 0 : WNOHANG);
        if (ended == child) break;
        if (listener < 0) continue;
        pollfd waiting{listener, POLLIN, 0};
        if (poll(&waiting, 1, 20) <= 0) continue;
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        serve(client, answer);
        if (++served == interruptAfter) kill(child, SIGINT);
    }
    if (listener >= 0) {
        if (!held) close(listener);
        fprintf(stderr, "fake X server: served %ld connection%s\n", served, served == 1 ? "" : "s");
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
