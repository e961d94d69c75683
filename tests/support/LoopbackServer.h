#pragma once
// A real HTTP (or HTTPS) server on 127.0.0.1, on a port the system picks,
// running on threads of its own for the life of the object. Tests register
// handlers, start it, point a client at url(...) and read back what reached
// it. HTTPS uses a self-signed certificate made for 127.0.0.1 at start-up.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace basalt {
namespace test {

class LoopbackServer
{
public:
    enum class Scheme {
        Http,
        HttpsSelfSigned
    };

    // What one request brought.
    struct Received
    {
        std::string method;
        std::string path;
        std::string body;
        httplib::Headers headers;
    };

    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit LoopbackServer(Scheme scheme = Scheme::Http);
    // Releases held requests, stops the server and waits for its threads.
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Handlers, registered before start(); every request they serve is
    // recorded first. method is "GET", "POST", "PUT" or "DELETE".
    void on(const std::string& method, const std::string& path, Handler handler);
    // A path answered with a fixed text body.
    void answer(const std::string& method, const std::string& path, const std::string& body);
    // A path whose requests get no answer until releaseHeld() (or the
    // server's end).
    void holdForever(const std::string& method, const std::string& path);

    // Binds and starts serving; false (with the reason on stderr) if it
    // could not.
    bool start();

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path (https for the HTTPS server).
    std::string url(const std::string& path) const;

    // Copies of the requests recorded so far, in arrival order.
    std::vector<Received> received();
    // Waits until at least count requests have arrived, or the deadline.
    bool waitForRequests(size_t count, std::chrono::milliseconds deadline = std::chrono::seconds(20));
    void releaseHeld();

    // The certificate the HTTPS server presents, as PEM; empty for HTTP.
    const std::string& certificatePem() const { return m_certificatePem; }

private:
    Handler recorded(Handler handler);

    Scheme m_scheme;
    std::unique_ptr<httplib::Server> m_server;
    std::string m_certificatePem;
    std::thread m_thread;
    int m_port = -1;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Received> m_received;
    bool m_released = false;
};

// A port on 127.0.0.1 that refuses connections: bound, never listening,
// kept for the object's life so nothing else takes it.
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = -1;
};

}  // namespace test
}  // namespace basalt
