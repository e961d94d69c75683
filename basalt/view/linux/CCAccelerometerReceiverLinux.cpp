/*
 * Hands each UDP datagram received on the loopback address to a handler, on a thread of its own.
 * The driver's function pointer leads to openReceiver, which builds a receiver and has it opened;
 * the caller gets an owned pointer, or null on failure. From then on the thread alone uses the
 * buffer, and the destructor stops it through a pipe before closing the descriptors both rely on.
 */
#include "basalt/view/linux/CCAccelerometerReceiverLinux.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "basalt/base/CCCommon.h"

namespace basalt {

namespace {

class ReceiverLinux : public CCAccelerometerReceiver
{
public:
    ReceiverLinux(size_t maxBytes, CCDatagramHandler handler)
        : m_handler(std::move(handler))
        , m_buffer(maxBytes + 1)
    {
    }

    ~ReceiverLinux() override
    {
        // Not joinable when open failed, as the thread is its last step; only descriptors are left
        // to close then.
        if (m_thread.joinable()) {
            char byte = 1;
            ssize_t w;
            do {
                w = write(m_aWakePipe[1], &byte, 1);
            } while (w < 0 && errno == EINTR);
            m_thread.join();
        }
        // Closed only after the join, since the thread polls these descriptors; -1 marks one that
        // was never opened.
        for (int fd : {m_nSocket, m_aWakePipe[0], m_aWakePipe[1]}) {
            if (fd >= 0) close(fd);
        }
    }

    int getBoundPort() const override { return m_nBoundPort; }

    // Binds the socket and starts the thread; false, logged, when it cannot.
    bool open(int port)
    {
        m_nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (m_nSocket < 0) {
            CCLog("accelerometer simulation: cannot open a UDP socket: %s", std::strerror(errno));
            return false;
        }
        sockaddr_in addr;
        std::memset(&addr, 0, sizeof(addr));
        addr.sin_family = AF_INET;
        addr.sin_port = htons((uint16_t)port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_nSocket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            CCLog("accelerometer simulation: cannot bind 127.0.0.1 port %d: %s", port, std::strerror(errno));
            return false;
        }
        socklen_t addrLen = sizeof(addr);
        // Reads the port back because port 0 lets the kernel choose one; if this fails,
        // getBoundPort stays at -1.
        if (getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&addr), &addrLen) == 0) {
            m_nBoundPort = ntohs(addr.sin_port);
        }
        if (pipe2(m_aWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            CCLog("accelerometer simulation: cannot make a wake pipe: %s", std::strerror(errno));
            m_aWakePipe[0] = m_aWakePipe[1] = -1;
            return false;
        }
        m_thread = std::thread(&ReceiverLinux::threadLoop, this);
        return true;
    }

private:
    void threadLoop()
    {
        // The last byte is kept for the terminator: with maxBytes 64 the buffer has 65, and a full
        // datagram puts its NUL at index 64.
        const size_t maxBytes = m_buffer.size() - 1;
        for (;;) {
            pollfd fds[2];
            fds[0].fd = m_nSocket;
            fds[0].events = POLLIN;
            fds[0].revents = 0;
            fds[1].fd = m_aWakePipe[0];
            fds[1].events = POLLIN;
            fds[1].revents = 0;
            int ready = poll(fds, 2, -1);
            if (ready < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Tested before the socket, so waiting datagrams cannot delay the destructor's join.
            // The byte is never read, as the loop ends here.
            if (fds[1].revents != 0) {
                return;
            }
            if (!(fds[0].revents & POLLIN)) {
                if (fds[0].revents & (POLLERR | POLLNVAL)) return;
                continue;
            }
            // A longer datagram is cut to the buffer; the rest is discarded.
            ssize_t n = recv(m_nSocket, m_buffer.data(), maxBytes, MSG_DONTWAIT);
            // An empty datagram gives 0 and a failed read -1; neither reaches the handler.
            if (n < 1) {
                continue;
            }
            m_buffer[(size_t)n] = '\0';
            // Runs on the receiver's thread, so a slow handler holds up the destructor. The next
            // datagram overwrites these bytes.
            m_handler(m_buffer.data(), (size_t)n);
        }
    }

    CCDatagramHandler m_handler;
    std::vector<char> m_buffer;
    int m_nSocket = -1;
    int m_aWakePipe[2] = {-1, -1};
    int m_nBoundPort = -1;
    std::thread m_thread;
};

CCAccelerometerReceiver* openReceiver(int port, size_t maxBytes, CCDatagramHandler handler)
{
    ReceiverLinux* receiver = new ReceiverLinux(maxBytes, std::move(handler));
    if (!receiver->open(port)) {
        delete receiver;
        return nullptr;
    }
    return receiver;
}

}  // namespace

CCAccelerometerDriver ccLinuxAccelerometerDriver()
{
    CCAccelerometerDriver driver;
    driver.openReceiver = &openReceiver;
    return driver;
}

}  // namespace basalt
