#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "basalt/scheduler/CCScheduler.h"
#include "extensions/network/CCHttpClient.h"
#include "extensions/network/CCHttpRequest.h"
#include "extensions/network/CCHttpResponse.h"
#include "support/LoopbackServer.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::extension;
using basalt::test::LoopbackServer;

namespace {

// What one callback saw, copied while the response was alive.
struct Delivery
{
    std::string tag;
    bool succeed = false;
    int code = 0;
    std::string body;
    std::string header;
    std::string error;
    int frame = -1;
};

// A callback target that writes what it receives into the test's log and
// says when it goes away.
class Receiver : public CCObject
{
public:
    Receiver(std::vector<Delivery>* log, const int* frame, bool* gone = nullptr)
        : m_log(log)
        , m_frame(frame)
        , m_gone(gone)
    {
    }
    ~Receiver() override
    {
        if (m_gone) {
            *m_gone = true;
        }
    }
    void onResponse(CCHttpClient*, CCHttpResponse* response)
    {
        Delivery d;
        d.tag = response->getHttpRequest()->getTag();
        d.succeed = response->isSucceed();
        d.code = response->getResponseCode();
        d.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
        d.header.assign(response->getResponseHeader()->begin(), response->getResponseHeader()->end());
        d.error = response->getErrorBuffer();
        d.frame = *m_frame;
        m_log->push_back(d);
        if (then) {
            then();
        }
    }
    std::function<void()> then;

private:
    std::vector<Delivery>* m_log;
    const int* m_frame;
    bool* m_gone;
};

// A request that says when it goes away.
class TrackedRequest : public CCHttpRequest
{
public:
    explicit TrackedRequest(bool* gone)
        : m_gone(gone)
    {
    }
    ~TrackedRequest() override { *m_gone = true; }

private:
    bool* m_gone;
};

// Bytes with zeros in them, as binary bodies are.
std::string binaryBytes(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(static_cast<char>(i % 7 == 0 ? 0 : (i * 37) & 0xff));
    }
    return s;
}

class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCPoolManager::sharedPoolManager()->push();
        receiver = new Receiver(&log, &frame);
        client = CCHttpClient::getInstance();
    }

    void TearDown() override
    {
        CCHttpClient::destroyInstance();
        receiver->release();
        CCPoolManager::sharedPoolManager()->pop();
    }

    // One frame of the director's scheduler.
    void tick()
    {
        ++frame;
        CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    }

    // Ticks frames until done() holds. The worker's real network round
    // trips set the pace, so the only bound is a generous deadline. A frame
    // that delivered nothing waits for the worker's next hand-off instead of
    // spinning through empty frames (a read time-out would spin for its
    // whole second); the wait is short, so that progress the log does not
    // show (a request let go without a callback) is seen soon.
    bool tickUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            const size_t delivered = log.size();
            tick();
            if (log.size() == delivered && !done()) {
                CCDirector::sharedDirector()->getScheduler()->waitForFunctionsInMainThread(20);
            }
        }
        return true;
    }

    // Sends a GET that says when it goes away, answered on target (if any).
    void sendTracked(const std::string& url, bool* gone, CCObject* target)
    {
        CCHttpRequest* request = new TrackedRequest(gone);
        request->setRequestType(kHttpGet);
        request->setUrl(url.c_str());
        if (target) {
            request->setResponseCallback(target, httpresponse_selector(Receiver::onResponse));
        }
        client->send(request);
        request->release();
    }

    bool deliveredCount(size_t n)
    {
        return tickUntil([&] { return log.size() >= n; });
    }

    // Sends a request answered on receiver, giving up the caller's reference.
    void send(HttpRequestType type, const std::string& url, const std::string& tag, const std::string& body = "",
              const std::vector<std::string>& headers = {})
    {
        CCHttpRequest* request = new CCHttpRequest();
        request->setRequestType(type);
        request->setUrl(url.c_str());
        request->setTag(tag.c_str());
        request->setRequestData(body.data(), body.size());
        request->setHeaders(headers);
        request->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
        client->send(request);
        request->release();
    }

    CCHttpClient* client = nullptr;
    Receiver* receiver = nullptr;
    std::vector<Delivery> log;
    int frame = 0;
};

// Every method reaches the server with its header lines and its body, zero
// bytes included, and the answer's body comes back byte for byte.
TEST_F(HttpClientTest, MethodsCarryHeadersAndBinaryBodiesBothWays)
{
    LoopbackServer server;
    const std::string answer = binaryBytes(3000);
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        server.on(method, "/echo", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(answer, "application/octet-stream");
        });
    }
    ASSERT_TRUE(server.start());

    struct Case
    {
        HttpRequestType type;
        const char* method;
        bool sendsBody;
    };
    const Case cases[] = {
        {kHttpGet, "GET", false},
        {kHttpPost, "POST", true},
        {kHttpPut, "PUT", true},
        {kHttpDelete, "DELETE", false},
    };
    const std::string body = binaryBytes(1500);
    for (const Case& c : cases) {
        send(c.type, server.url("/echo"), c.method, c.sendsBody ? body : "",
             {"X-Kelmor-Probe: one", "Accept: application/octet-stream"});
    }
    ASSERT_TRUE(deliveredCount(4));

    const auto seen = server.received();
    ASSERT_EQ(4u, seen.size());
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].method);
        EXPECT_EQ(cases[i].method, seen[i].method);
        EXPECT_EQ("/echo", seen[i].path);
        EXPECT_EQ("one", seen[i].headers.find("X-Kelmor-Probe")->second);
        EXPECT_EQ("application/octet-stream", seen[i].headers.find("Accept")->second);
        if (cases[i].sendsBody) {
            EXPECT_EQ(body, seen[i].body);
        }
        EXPECT_EQ(cases[i].method, log[i].tag);
        EXPECT_TRUE(log[i].succeed);
        EXPECT_EQ(200, log[i].code);
        EXPECT_EQ(answer, log[i].body);
        EXPECT_EQ(0u, log[i].header.find("HTTP/1.1 200"));
        EXPECT_EQ("", log[i].error);
    }
}

// A POST with an empty body sends an empty body rather than waiting for one.
TEST_F(HttpClientTest, EmptyPostBodyIsSentEmpty)
{
    LoopbackServer server;
    server.answer("POST", "/p", "ok");
    ASSERT_TRUE(server.start());
    send(kHttpPost, server.url("/p"), "empty");
    ASSERT_TRUE(deliveredCount(1));
    EXPECT_TRUE(log[0].succeed);
    ASSERT_EQ(1u, server.received().size());
    EXPECT_EQ("", server.received()[0].body);
}

// Only 200 is a success; other statuses keep their code and their body.
TEST_F(HttpClientTest, StatusOtherThan200FailsWithCodeAndBody)
{
    LoopbackServer server;
    for (int status : {201, 204, 404, 500}) {
        server.on("GET", "/status/" + std::to_string(status),
                  [status](const httplib::Request&, httplib::Response& res) {
                      res.status = status;
                      if (status != 204) {
                          res.set_content("status " + std::to_string(status), "text/plain");
                      }
                  });
    }
    ASSERT_TRUE(server.start());
    const int statuses[] = {201, 204, 404, 500};
    for (int status : statuses) {
        send(kHttpGet, server.url("/status/" + std::to_string(status)), std::to_string(status));
    }
    ASSERT_TRUE(deliveredCount(4));
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(statuses[i]);
        EXPECT_FALSE(log[i].succeed);
        EXPECT_EQ(statuses[i], log[i].code);
        EXPECT_EQ(statuses[i] == 204 ? "" : "status " + std::to_string(statuses[i]), log[i].body);
    }
}

// GET and DELETE follow a redirect to the page it names; POST and PUT stop
// at the redirect and fail with its status.
TEST_F(HttpClientTest, RedirectsFollowedForGetAndDeleteOnly)
{
    LoopbackServer server;
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        server.on(method, "/old", [&server](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.url("/new"), 302);
        });
        server.on(method, "/new", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("new " + req.method, "text/plain");
        });
    }
    ASSERT_TRUE(server.start());

    send(kHttpGet, server.url("/old"), "get");
    send(kHttpDelete, server.url("/old"), "delete");
    send(kHttpPost, server.url("/old"), "post", "x=1");
    send(kHttpPut, server.url("/old"), "put", "x=1");
    ASSERT_TRUE(deliveredCount(4));

    EXPECT_TRUE(log[0].succeed);
    EXPECT_EQ(200, log[0].code);
    EXPECT_EQ("new GET", log[0].body);
    EXPECT_TRUE(log[1].succeed);
    EXPECT_EQ(200, log[1].code);
    EXPECT_EQ("new DELETE", log[1].body);
    for (size_t i = 2; i < 4; ++i) {
        SCOPED_TRACE(log[i].tag);
        EXPECT_FALSE(log[i].succeed);
        EXPECT_EQ(302, log[i].code);
    }
}

// A GET follows at most five redirects: a chain of five reaches its page,
// a sixth hop and a page that redirects to itself fail at once with the
// bound in the error, instead of running until libcurl's header cap.
TEST_F(HttpClientTest, RedirectsStopAfterFiveHops)
{
    LoopbackServer server;
    server.on("GET", R"(/hop/(\d+))", [&server](const httplib::Request& req, httplib::Response& res) {
        const int left = std::stoi(req.matches[1]);
        if (left == 0) {
            res.set_content("arrived", "text/plain");
        } else {
            res.set_redirect(server.url("/hop/" + std::to_string(left - 1)), 302);
        }
    });
    server.on("DELETE", "/loop", [&server](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(server.url("/loop"), 301);
    });
    ASSERT_TRUE(server.start());

    send(kHttpGet, server.url("/hop/5"), "five");
    send(kHttpGet, server.url("/hop/6"), "six");
    send(kHttpDelete, server.url("/loop"), "loop");
    ASSERT_TRUE(deliveredCount(3));

    EXPECT_TRUE(log[0].succeed);
    EXPECT_EQ("arrived", log[0].body);
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(log[i].tag);
        EXPECT_FALSE(log[i].succeed);
        EXPECT_EQ("more than 5 redirects (a redirect loop?)", log[i].error);
    }
}

TEST_F(HttpClientTest, ConnectionRefusedFailsWithoutCode)
{
    basalt::test::RefusingPort refusing;
    ASSERT_GT(refusing.port(), 0);
    send(kHttpGet, "http://127.0.0.1:" + std::to_string(refusing.port()) + "/", "refused");
    ASSERT_TRUE(deliveredCount(1));
    EXPECT_FALSE(log[0].succeed);
    EXPECT_EQ(-1, log[0].code);
    EXPECT_NE("", log[0].error);
}

// A server that accepts and never answers is given up on after the read
// time-out, and the worker goes on with the next request.
TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut)
{
    EXPECT_EQ(30, client->getTimeoutForConnect());
    EXPECT_EQ(60, client->getTimeoutForRead());
    client->setTimeoutForConnect(-1);
    client->setTimeoutForRead(-1);
    EXPECT_EQ(30, client->getTimeoutForConnect());
    EXPECT_EQ(60, client->getTimeoutForRead());
    LoopbackServer server;
    server.holdForever("GET", "/silent");
    server.answer("GET", "/ok", "ok");
    ASSERT_TRUE(server.start());

    client->setTimeoutForRead(1);
    send(kHttpGet, server.url("/silent"), "silent");
    send(kHttpGet, server.url("/ok"), "ok");
    ASSERT_TRUE(deliveredCount(2));
    EXPECT_EQ("silent", log[0].tag);
    EXPECT_FALSE(log[0].succeed);
    EXPECT_EQ(-1, log[0].code);
    EXPECT_NE(std::string::npos, log[0].error.find("imed out")) << log[0].error;
    EXPECT_EQ("ok", log[1].tag);
    EXPECT_TRUE(log[1].succeed);
}

// Many requests sent in one frame come back in the order sent, one per frame,
// even when all of them are finished before the first frame.
TEST_F(HttpClientTest, ManyRequestsDeliveredInOrderOnePerFrame)
{
    LoopbackServer server;
    server.on("GET", "/n", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("n" + req.get_param_value("i"), "text/plain");
    });
    ASSERT_TRUE(server.start());
    const int count = 25;
    for (int i = 0; i < count; ++i) {
        send(kHttpGet, server.url("/n?i=" + std::to_string(i)), std::to_string(i));
    }
    // The last request reaching the server means every earlier one is queued.
    ASSERT_TRUE(server.waitForRequests(count));
    ASSERT_TRUE(deliveredCount(1));
    EXPECT_EQ(1u, log.size());
    tick();
    EXPECT_EQ(2u, log.size());
    ASSERT_TRUE(deliveredCount(count));
    tick();
    ASSERT_EQ(static_cast<size_t>(count), log.size());
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(std::to_string(i), log[i].tag);
        EXPECT_EQ("n" + std::to_string(i), log[i].body);
        if (i > 0) {
            EXPECT_LT(log[i - 1].frame, log[i].frame);
        }
    }
}

// The caller may drop the target right after sending: the request keeps it
// alive until its callback has run, and lets it go after.
TEST_F(HttpClientTest, TargetDroppedByCallerLivesUntilItsAnswer)
{
    LoopbackServer server;
    server.answer("GET", "/t", "t");
    ASSERT_TRUE(server.start());

    bool targetGone = false;
    bool requestGone = false;
    Receiver* target = new Receiver(&log, &frame, &targetGone);
    sendTracked(server.url("/t"), &requestGone, target);
    target->release();
    EXPECT_FALSE(targetGone);

    ASSERT_TRUE(deliveredCount(1));
    EXPECT_TRUE(log[0].succeed);
    EXPECT_TRUE(requestGone);
    EXPECT_TRUE(targetGone);
}

// With no target, the answer is dropped and the request released.
TEST_F(HttpClientTest, RequestWithoutTargetIsReleasedWithoutCallback)
{
    LoopbackServer server;
    server.answer("GET", "/t", "t");
    ASSERT_TRUE(server.start());
    bool requestGone = false;
    sendTracked(server.url("/t"), &requestGone, nullptr);
    ASSERT_TRUE(tickUntil([&] { return requestGone; }));
    EXPECT_TRUE(log.empty());
}

// Destroying the client abandons the transfer under way and releases every
// queued request and its target, with no callback; a new client works.
TEST_F(HttpClientTest, DestroyedClientReleasesQueuedRequests)
{
    LoopbackServer server;
    server.holdForever("GET", "/hold");
    server.answer("GET", "/ok", "ok");
    ASSERT_TRUE(server.start());

    bool requestGone[4] = {};
    bool targetGone = false;
    Receiver* target = new Receiver(&log, &frame, &targetGone);
    for (int i = 0; i < 4; ++i) {
        sendTracked(server.url(i == 0 ? "/hold" : "/ok"), &requestGone[i], target);
    }
    target->release();
    ASSERT_TRUE(server.waitForRequests(1));

    CCHttpClient::destroyInstance();
    for (bool gone : requestGone) {
        EXPECT_TRUE(gone);
    }
    EXPECT_TRUE(targetGone);
    for (int i = 0; i < 5; ++i) {
        tick();
    }
    EXPECT_TRUE(log.empty());

    client = CCHttpClient::getInstance();
    send(kHttpGet, server.url("/ok"), "again");
    ASSERT_TRUE(deliveredCount(1));
    EXPECT_TRUE(log[0].succeed);
}

// A callback may destroy the client; the answers not yet delivered are
// released with it.
TEST_F(HttpClientTest, CallbackMayDestroyTheClient)
{
    LoopbackServer server;
    server.answer("GET", "/ok", "ok");
    ASSERT_TRUE(server.start());
    receiver->then = [] { CCHttpClient::destroyInstance(); };
    bool secondGone = false;
    send(kHttpGet, server.url("/ok"), "first");
    sendTracked(server.url("/ok"), &secondGone, receiver);
    ASSERT_TRUE(deliveredCount(1));
    EXPECT_TRUE(secondGone);
    for (int i = 0; i < 5; ++i) {
        tick();
    }
    EXPECT_EQ(1u, log.size());
    receiver->then = nullptr;
    client = CCHttpClient::getInstance();
}

// A request whose type was never set reaches no server and is not a success.
TEST_F(HttpClientTest, RequestWithoutTypeFails)
{
    LoopbackServer server;
    server.answer("GET", "/ok", "ok");
    ASSERT_TRUE(server.start());
    CCHttpRequest* request = new CCHttpRequest();
    request->setUrl(server.url("/ok").c_str());
    request->setTag("untyped");
    request->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
    client->send(request);
    request->release();
    ASSERT_TRUE(deliveredCount(1));
    EXPECT_EQ("untyped", log[0].tag);
    EXPECT_FALSE(log[0].succeed);
    EXPECT_EQ(-1, log[0].code);
    EXPECT_EQ("", log[0].body);
    EXPECT_NE("", log[0].error);
    EXPECT_TRUE(server.received().empty());
}

// A server whose certificate no trusted authority signed is refused; the
// same server is reachable by a client that trusts its certificate, so the
// refusal is the certificate check's.
TEST_F(HttpClientTest, SelfSignedCertificateIsRefused)
{
    LoopbackServer server(LoopbackServer::Scheme::HttpsSelfSigned);
    server.answer("GET", "/secret", "secret");
    ASSERT_TRUE(server.start());

    basalt::test::TempDir dir;
    ASSERT_TRUE(basalt::test::writeText(dir.file("ca.pem"), server.certificatePem()));
    httplib::SSLClient trusting("127.0.0.1", server.port());
    trusting.set_ca_cert_path(dir.file("ca.pem").c_str());
    trusting.enable_server_certificate_verification(true);
    auto direct = trusting.Get("/secret");
    ASSERT_TRUE(direct);
    EXPECT_EQ("secret", direct->body);

    send(kHttpGet, server.url("/secret"), "forged");
    ASSERT_TRUE(deliveredCount(1));
    EXPECT_FALSE(log[0].succeed);
    EXPECT_EQ(-1, log[0].code);
    EXPECT_EQ("", log[0].body);
    EXPECT_NE(std::string::npos, log[0].error.find("certificate")) << log[0].error;
    EXPECT_EQ(1u, server.received().size());
}

// Answers above the size limit are refused, whether or not they announce
// their length; one at the limit is kept whole.
TEST_F(HttpClientTest, AnswerLargerThanLimitIsRefused)
{
    const size_t limit = 4096;
    LoopbackServer server;
    server.on("GET", "/sized", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.get_param_value("n")), 'a'), "text/plain");
    });
    server.on("GET", "/stream", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            const std::string chunk(1000, 'b');
            for (int i = 0; i < 10; ++i) {
                if (!sink.write(chunk.data(), chunk.size())) {
                    return false;
                }
            }
            sink.done();
            return true;
        });
    });
    ASSERT_TRUE(server.start());
    client->setMaxResponseSize(limit);

    send(kHttpGet, server.url("/sized?n=" + std::to_string(limit)), "at limit");
    send(kHttpGet, server.url("/sized?n=" + std::to_string(limit + 1)), "announced");
    send(kHttpGet, server.url("/stream"), "streamed");
    ASSERT_TRUE(deliveredCount(3));

    EXPECT_TRUE(log[0].succeed);
    EXPECT_EQ(limit, log[0].body.size());
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(log[i].tag);
        EXPECT_FALSE(log[i].succeed);
        EXPECT_LE(log[i].body.size(), limit);
        EXPECT_NE(std::string::npos, log[i].error.find("larger than 4096 bytes")) << log[i].error;
    }
}

TEST(HttpRequestTest, DefaultsAndCallbackTargetOwnership)
{
    CCHttpRequest* request = new CCHttpRequest();
    EXPECT_EQ(kHttpUnknown, request->getRequestType());
    EXPECT_STREQ("", request->getUrl());
    EXPECT_STREQ("", request->getTag());
    EXPECT_EQ(nullptr, request->getTarget());
    EXPECT_EQ(nullptr, request->getRequestData());
    EXPECT_EQ(0u, request->getRequestDataSize());
    EXPECT_TRUE(request->getHeaders().empty());

    std::vector<Delivery> log;
    int frame = 0;
    bool firstGone = false;
    bool secondGone = false;
    Receiver* first = new Receiver(&log, &frame, &firstGone);
    Receiver* second = new Receiver(&log, &frame, &secondGone);
    request->setResponseCallback(first, httpresponse_selector(Receiver::onResponse));
    first->release();
    EXPECT_FALSE(firstGone);
    SEL_HttpResponse selector = request->getSelector();
    EXPECT_TRUE(selector == httpresponse_selector(Receiver::onResponse));

    // Replacing the target lets the old one go; setting the same one again
    // keeps it.
    request->setResponseCallback(second, httpresponse_selector(Receiver::onResponse));
    second->release();
    EXPECT_TRUE(firstGone);
    request->setResponseCallback(second, httpresponse_selector(Receiver::onResponse));
    EXPECT_FALSE(secondGone);
    request->release();
    EXPECT_TRUE(secondGone);
}

TEST_F(HttpClientTest, NullRequestIsRefused)
{
    client->send(nullptr);
    for (int i = 0; i < 3; ++i) {
        tick();
    }
    EXPECT_TRUE(log.empty());
}

}  // namespace

namespace {

// The process may end while a transfer is under way: the worker is stopped
// before the process's static state goes away, and exit neither hangs for
// the time-out nor crashes.
TEST(HttpClientExitTest, ProcessExitsWhileATransferIsUnderWay)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Kept reachable: nothing here is torn down before exit.
            static LoopbackServer* server = new LoopbackServer();
            server->holdForever("GET", "/hold");
            if (!server->start()) {
                std::exit(2);
            }
            CCHttpRequest* request = new CCHttpRequest();
            request->setRequestType(kHttpGet);
            request->setUrl(server->url("/hold").c_str());
            CCHttpClient::getInstance()->send(request);
            request->release();
            if (!server->waitForRequests(1)) {
                std::exit(3);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
