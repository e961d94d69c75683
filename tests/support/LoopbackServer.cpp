/*
 * Runs an httplib server on its own thread and records each request that reaches a registered
 * handler. on() wraps handlers with recorded(), which stores the request under m_mutex and signals
 * m_changed; waitForRequests() sleeps on that same condition, and so do the handlers of
 * holdForever(). The order is construct, register, start(), then url(), since the port is known
 * only once start() has bound it. For HTTPS the constructor makes a key and certificate in memory
 * and keeps the PEM text for clients. RefusingPort stands apart and only keeps a port bound.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace basalt {
namespace test {

namespace {

// Owns both OpenSSL objects. The free functions accept null, so a half-filled pair is released
// correctly when makeSelfSigned() returns early.
struct KeyAndCertificate
{
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    ~KeyAndCertificate()
    {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

// A P-256 key and a certificate for 127.0.0.1 signed with it, valid for a day.
bool makeSelfSigned(KeyAndCertificate* out)
{
    out->key = EVP_EC_gen("P-256");
    out->certificate = X509_new();
    if (!out->key || !out->certificate) {
        return false;
    }
    X509* cert = out->certificate;
    // Version numbers are stored from zero, so 2 means X.509 v3, the version that allows the
    // extension added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, out->key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Using the subject's own name as issuer, together with signing by its own key, is what makes
    // the certificate self-signed.
    X509_set_issuer_name(cert, name);

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // Clients that check the host match an IP address against an IP entry here, not a DNS one.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    if (!san) {
        return false;
    }
    // X509_add_ext stores a copy, so the original is freed here. Signing comes last because the
    // signature covers all the fields set above.
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
    return X509_sign(cert, out->key, EVP_sha256()) > 0;
}

std::string toPem(X509* certificate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    std::string pem;
    if (bio && PEM_write_bio_X509(bio, certificate)) {
        char* data = nullptr;
        long size = BIO_get_mem_data(bio, &data);
        // The data pointer refers to memory owned by the BIO, so the text is copied out before
        // BIO_free.
        pem.assign(data, static_cast<size_t>(size));
    }
    BIO_free(bio);
    return pem;
}

}  // namespace

LoopbackServer::LoopbackServer(Scheme scheme)
    : m_scheme(scheme)
{
    if (scheme == Scheme::Http) {
        m_server.reset(new httplib::Server());
        return;
    }
    KeyAndCertificate made;
    if (!makeSelfSigned(&made)) {
        fprintf(stderr, "LoopbackServer: could not make a self-signed certificate\n");
        // m_server stays null on this path; on() then does nothing and start() returns false.
        return;
    }
    m_certificatePem = toPem(made.certificate);
    // The server's TLS context takes references of its own.
    m_server.reset(new httplib::SSLServer(made.certificate, made.key));
}

LoopbackServer::~LoopbackServer()
{
    // Held handlers must wake first: a worker still waiting in holdForever() would never finish,
    // and the join below would hang.
    releaseHeld();
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

LoopbackServer::Handler LoopbackServer::recorded(Handler handler)
{
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
        {
            // The lock ends before the handler runs, because the one from holdForever() locks the
            // same non-recursive mutex and would deadlock.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.push_back(Received{req.method, req.path, req.body, req.headers});
        }
        m_changed.notify_all();
        handler(req, res);
    };
}

void LoopbackServer::on(const std::string& method, const std::string& path, Handler handler)
{
    if (!m_server) {
        return;
    }
    Handler h = recorded(std::move(handler));
    if (method == "GET") {
        m_server->Get(path, h);
    } else if (method == "POST") {
        m_server->Post(path, h);
    } else if (method == "PUT") {
        m_server->Put(path, h);
    } else if (method == "DELETE") {
        m_server->Delete(path, h);
    }
}

void LoopbackServer::answer(const std::string& method, const std::string& path, const std::string& body)
{
    on(method, path, [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); });
}

void LoopbackServer::holdForever(const std::string& method, const std::string& path)
{
    on(method, path, [this](const httplib::Request&, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waiting gives up the mutex, so other requests are still recorded meanwhile. m_released
        // is never reset, so a request arriving after the release gets its 503 at once.
        m_changed.wait(lock, [this] { return m_released; });
        res.status = 503;
    });
}

bool LoopbackServer::start()
{
    if (!m_server || !m_server->is_valid()) {
        fprintf(stderr, "LoopbackServer: the server could not be set up\n");
        return false;
    }
    // Binding happens before the thread starts, so m_port is set by the time start() returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        fprintf(stderr, "LoopbackServer: could not bind to 127.0.0.1\n");
        return false;
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only reaches a server that is already running.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m_server->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            fprintf(stderr, "LoopbackServer: the server did not start\n");
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

std::string LoopbackServer::url(const std::string& path) const
{
    const char* scheme = m_scheme == Scheme::Http ? "http" : "https";
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<LoopbackServer::Received> LoopbackServer::received()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

bool LoopbackServer::waitForRequests(size_t count, std::chrono::milliseconds deadline)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The count covers the server's whole life, as m_received is never cleared: with 3 requests
    // recorded, waiting for 2 returns true at once. On a timeout the result is the condition's
    // value at that moment.
    return m_changed.wait_for(lock, deadline, [&] { return m_received.size() >= count; });
}

void LoopbackServer::releaseHeld()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that a handler between testing the flag and going to sleep cannot
        // miss the wake-up.
        m_released = true;
    }
    m_changed.notify_all();
}

RefusingPort::RefusingPort()
{
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0) {
        return;
    }
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, which getsockname then reports. If either call
    // fails, m_port stays -1.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        m_port = ntohs(addr.sin_port);
    }
}

RefusingPort::~RefusingPort()
{
    if (m_fd >= 0) {
        close(m_fd);
    }
}

}  // namespace test
}  // namespace basalt
