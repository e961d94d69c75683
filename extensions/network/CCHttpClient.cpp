#include "extensions/network/CCHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "basalt/base/CCSelectors.h"
#include "basalt/director/CCDirector.h"
#include "basalt/base/CCCommon.h"
#include "basalt/scheduler/CCScheduler.h"

namespace basalt {
namespace extension {

namespace {

const int kDefaultTimeoutForConnect = 30;
const int kDefaultTimeoutForRead = 60;
// Far above anything the app fetches (a configuration file, an analysis
// result), far below what would exhaust memory.
const size_t kDefaultMaxResponseSize = 16u * 1024u * 1024u;
// Redirects one GET or DELETE may follow: a moved page takes one or two, a
// loop would otherwise run until libcurl's own header cap, over a minute.
const int kMaxRedirects = 5;

CCHttpClient* s_pHttpClient = nullptr;

const char* methodName(HttpRequestType type)
{
    switch (type) {
    case kHttpGet: return "GET";
    case kHttpPost: return "POST";
    case kHttpPut: return "PUT";
    case kHttpDelete: return "DELETE";
    default: return "request of no type";
    }
}

}  // namespace

// What one transfer needs, copied from the request on the main thread, and
// what it produced, filled by the worker. The request pointer travels with
// the task so that the main thread can release it; the worker never uses it.
struct HttpTask
{
    CCHttpRequest* request = nullptr;

    HttpRequestType type = kHttpUnknown;
    std::string url;
    std::vector<char> body;
    std::vector<std::string> headers;
    int timeoutForConnect = kDefaultTimeoutForConnect;
    int timeoutForRead = kDefaultTimeoutForRead;
    size_t maxResponseSize = kDefaultMaxResponseSize;

    bool succeed = false;
    int responseCode = -1;
    std::vector<char> responseData;
    std::vector<char> responseHeader;
    std::string error;
};

namespace {

// Collects body or header bytes up to a limit.
struct ByteSink
{
    std::vector<char>* bytes;
    size_t limit;
    bool refused;
};

// Appends what libcurl received. Returning less than it gave aborts the
// transfer: that is how an answer too large to keep is refused.
size_t writeBytes(char* ptr, size_t size, size_t nmemb, void* userdata)
{
    ByteSink* sink = static_cast<ByteSink*>(userdata);
    const size_t count = size * nmemb;
    if (count > sink->limit - sink->bytes->size()) {
        sink->refused = true;
        return 0;
    }
    try {
        sink->bytes->insert(sink->bytes->end(), ptr, ptr + count);
    } catch (const std::bad_alloc&) {
        sink->refused = true;
        return 0;
    }
    return count;
}

size_t writeData(char* ptr, size_t size, size_t nmemb, void* userdata)
{
    return writeBytes(ptr, size, nmemb, userdata);
}

size_t writeHeaderData(char* ptr, size_t size, size_t nmemb, void* userdata)
{
    return writeBytes(ptr, size, nmemb, userdata);
}

typedef size_t (*WriteCallback)(char*, size_t, size_t, void*);

// One libcurl easy handle and its header list, freed together.
class CURLRaii
{
public:
    CURLRaii()
        : m_curl(curl_easy_init())
        , m_headers(nullptr)
    {
        m_errorBuffer[0] = '\0';
    }
    ~CURLRaii()
    {
        if (m_headers) {
            curl_slist_free_all(m_headers);
        }
        if (m_curl) {
            curl_easy_cleanup(m_curl);
        }
    }
    CURLRaii(const CURLRaii&) = delete;
    CURLRaii& operator=(const CURLRaii&) = delete;

    bool setOption(CURLoption option, bool value) { return ok(curl_easy_setopt(m_curl, option, value ? 1L : 0L)); }
    bool setOption(CURLoption option, int value)
    {
        return ok(curl_easy_setopt(m_curl, option, static_cast<long>(value)));
    }
    bool setOption(CURLoption option, curl_off_t value) { return ok(curl_easy_setopt(m_curl, option, value)); }
    bool setOption(CURLoption option, const char* value) { return ok(curl_easy_setopt(m_curl, option, value)); }
    bool setOption(CURLoption option, void* value) { return ok(curl_easy_setopt(m_curl, option, value)); }
    bool setOption(CURLoption option, WriteCallback value) { return ok(curl_easy_setopt(m_curl, option, value)); }
    bool setOption(CURLoption option, curl_slist* value) { return ok(curl_easy_setopt(m_curl, option, value)); }

    bool init(const HttpTask& task, ByteSink* body, ByteSink* header)
    {
        if (!m_curl || !configureCURL(task)) {
            return false;
        }
        if (!task.headers.empty()) {
            for (const std::string& line : task.headers) {
                curl_slist* list = curl_slist_append(m_headers, line.c_str());
                if (!list) {
                    return false;
                }
                m_headers = list;
            }
            if (!setOption(CURLOPT_HTTPHEADER, m_headers)) {
                return false;
            }
        }
        return setOption(CURLOPT_URL, task.url.c_str()) && setOption(CURLOPT_WRITEFUNCTION, &writeData) &&
               setOption(CURLOPT_WRITEDATA, static_cast<void*>(body)) &&
               setOption(CURLOPT_HEADERFUNCTION, &writeHeaderData) &&
               setOption(CURLOPT_HEADERDATA, static_cast<void*>(header));
    }

    // Runs the transfer in the worker's multi handle, so that the main
    // thread can interrupt the wait (curl_multi_wakeup) when the client goes
    // away. True when it completed with status 200; the status is kept in
    // responseCode whenever one was received.
    bool perform(CURLM* multi, const std::atomic<bool>& quit, int* responseCode, CURLcode* result)
    {
        *result = CURLE_FAILED_INIT;
        if (curl_multi_add_handle(multi, m_curl) != CURLM_OK) {
            return false;
        }
        for (;;) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                break;
            }
            int left = 0;
            bool done = false;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_curl) {
                    *result = msg->data.result;
                    done = true;
                }
            }
            if (done || running == 0) {
                break;
            }
            if (quit.load()) {
                *result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        curl_multi_remove_handle(multi, m_curl);

        long code = 0;
        if (curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code != 0) {
            *responseCode = static_cast<int>(code);
        }
        return *result == CURLE_OK && *responseCode == 200;
    }

    const char* errorBuffer() const { return m_errorBuffer; }

private:
    bool ok(CURLcode code) { return code == CURLE_OK; }

    bool configureCURL(const HttpTask& task)
    {
        if (!setOption(CURLOPT_ERRORBUFFER, static_cast<void*>(m_errorBuffer)) ||
            !setOption(CURLOPT_TIMEOUT, task.timeoutForRead) ||
            !setOption(CURLOPT_CONNECTTIMEOUT, task.timeoutForConnect)) {
            return false;
        }
        // Certificates and host names are checked against the system's CA
        // store: the configuration and analysis servers must be who they
        // claim to be.
        return setOption(CURLOPT_SSL_VERIFYPEER, true) && setOption(CURLOPT_SSL_VERIFYHOST, 2) &&
               setOption(CURLOPT_NOSIGNAL, true)
               // One connection per request, closed when it is done, as if
               // each had a libcurl handle of its own: the shared multi
               // handle would otherwise keep idle connections open.
               && setOption(CURLOPT_FORBID_REUSE, true) &&
               setOption(CURLOPT_MAXREDIRS, kMaxRedirects)
               // An announced length above the limit is refused before any
               // byte arrives; writeBytes catches the rest.
               &&
               setOption(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<size_t>(
                                                        task.maxResponseSize, std::numeric_limits<curl_off_t>::max())));
    }

    CURL* m_curl;
    curl_slist* m_headers;
    char m_errorBuffer[CURL_ERROR_SIZE];
};

// Sets the method's options; POST and PUT send the body, zero bytes
// included. An empty body is sent as such (libcurl would otherwise read
// the body from standard input).
bool setMethod(CURLRaii& curl, const HttpTask& task)
{
    const char* body = task.body.empty() ? "" : task.body.data();
    const curl_off_t size = static_cast<curl_off_t>(task.body.size());
    switch (task.type) {
    case kHttpGet: return curl.setOption(CURLOPT_FOLLOWLOCATION, true);
    case kHttpPost:
        return curl.setOption(CURLOPT_POST, true) && curl.setOption(CURLOPT_POSTFIELDSIZE_LARGE, size) &&
               curl.setOption(CURLOPT_POSTFIELDS, body);
    case kHttpPut:
        return curl.setOption(CURLOPT_CUSTOMREQUEST, "PUT") && curl.setOption(CURLOPT_POSTFIELDSIZE_LARGE, size) &&
               curl.setOption(CURLOPT_POSTFIELDS, body);
    case kHttpDelete:
        return curl.setOption(CURLOPT_CUSTOMREQUEST, "DELETE") && curl.setOption(CURLOPT_FOLLOWLOCATION, true);
    default: return false;
    }
}

// The worker's part: performs one task and records its outcome in it.
void processTask(HttpTask& task, CURLM* multi, const std::atomic<bool>& quit)
{
    if (task.type != kHttpGet && task.type != kHttpPost && task.type != kHttpPut && task.type != kHttpDelete) {
        // Nothing was sent, so nothing can have succeeded.
        task.error = "the request has no type";
        return;
    }

    ByteSink body = {&task.responseData, task.maxResponseSize, false};
    ByteSink header = {&task.responseHeader, task.maxResponseSize, false};
    CURLRaii curl;
    if (!curl.init(task, &body, &header) || !setMethod(curl, task)) {
        task.error = "libcurl refused the request's settings";
        return;
    }

    CURLcode result = CURLE_OK;
    task.succeed = curl.perform(multi, quit, &task.responseCode, &result);
    if (result == CURLE_OK) {
        return;
    }
    task.succeed = false;
    if (body.refused || header.refused || result == CURLE_FILESIZE_EXCEEDED) {
        task.error = "the answer is larger than " + std::to_string(task.maxResponseSize) + " bytes";
    } else if (result == CURLE_TOO_MANY_REDIRECTS) {
        task.error = "more than " + std::to_string(kMaxRedirects) + " redirects (a redirect loop?)";
    } else if (curl.errorBuffer()[0] != '\0') {
        task.error = curl.errorBuffer();
    } else {
        task.error = curl_easy_strerror(result);
    }
}

}  // namespace

// Ends the worker before the process's static state goes away, whether or
// not anything destroyed the client.
struct HttpClientExitGuard
{
    ~HttpClientExitGuard()
    {
        if (s_pHttpClient) {
            s_pHttpClient->stopWorker();
        }
    }
};

static HttpClientExitGuard s_exitGuard;

CCHttpClient* CCHttpClient::getInstance()
{
    if (!s_pHttpClient) {
        s_pHttpClient = new CCHttpClient();
    }
    return s_pHttpClient;
}

void CCHttpClient::destroyInstance()
{
    CCHttpClient* client = s_pHttpClient;
    if (!client) {
        return;
    }
    s_pHttpClient = nullptr;
    client->stopWorker();
    client->m_pScheduler->unscheduleSelector(schedule_selector(CCHttpClient::dispatchResponseCallbacks), client);
    client->release();
}

CCHttpClient::CCHttpClient()
    : m_pScheduler(CCDirector::sharedDirector()->getScheduler())
    , m_nTimeoutForConnect(kDefaultTimeoutForConnect)
    , m_nTimeoutForRead(kDefaultTimeoutForRead)
    , m_uMaxResponseSize(kDefaultMaxResponseSize)
    , m_nOutstanding(0)
    , m_self(std::make_shared<CCHttpClient*>(this))
    , m_bQuit(false)
    , m_pMulti(nullptr)
{
    m_pScheduler->retain();
    m_pScheduler->scheduleSelector(schedule_selector(CCHttpClient::dispatchResponseCallbacks), this, 0, false);
    m_pScheduler->pauseTarget(this);
}

CCHttpClient::~CCHttpClient()
{
    m_self.reset();
    stopWorker();
    dropPendingTasks();
    if (m_pMulti) {
        curl_multi_cleanup(static_cast<CURLM*>(m_pMulti));
    }
    m_pScheduler->release();
}

void CCHttpClient::setTimeoutForConnect(int seconds)
{
    if (seconds < 0) {
        CCLog("HTTP connect time-out refused: %d seconds is negative", seconds);
        return;
    }
    m_nTimeoutForConnect = seconds;
}

void CCHttpClient::setTimeoutForRead(int seconds)
{
    if (seconds < 0) {
        CCLog("HTTP read time-out refused: %d seconds is negative", seconds);
        return;
    }
    m_nTimeoutForRead = seconds;
}

bool CCHttpClient::lazyInitThreadSemaphore()
{
    if (m_worker.joinable()) {
        return true;
    }
    if (m_bQuit.load()) {
        return false;
    }
    // Not thread-safe in libcurl: done here, on the main thread, before the
    // worker exists.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        CCLog("HTTP client refused: libcurl failed to initialise");
        return false;
    }
    if (!m_pMulti) {
        m_pMulti = curl_multi_init();
        if (!m_pMulti) {
            CCLog("HTTP client refused: libcurl failed to create a transfer handle");
            return false;
        }
    }
    try {
        m_worker = std::thread(&CCHttpClient::networkThread, this, std::weak_ptr<CCHttpClient*>(m_self));
    } catch (const std::system_error& e) {
        CCLog("HTTP client refused: the network thread did not start: %s", e.what());
        return false;
    }
    return true;
}

void CCHttpClient::send(CCHttpRequest* request)
{
    if (!request) {
        CCLog("HTTP send refused: null request");
        return;
    }
    std::shared_ptr<HttpTask> task(new (std::nothrow) HttpTask());
    if (!task || !lazyInitThreadSemaphore()) {
        CCLog("HTTP send refused: the network thread is not running (%s)", request->getUrl());
        return;
    }

    task->request = request;
    task->type = request->getRequestType();
    task->url = request->getUrl();
    if (request->getRequestDataSize() > 0) {
        const char* data = request->getRequestData();
        task->body.assign(data, data + request->getRequestDataSize());
    }
    task->headers = request->getHeaders();
    task->timeoutForConnect = m_nTimeoutForConnect;
    task->timeoutForRead = m_nTimeoutForRead;
    task->maxResponseSize = m_uMaxResponseSize;

    ++m_nOutstanding;
    request->retain();
    m_sent.push_back(task);
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requestQueue.push_back(std::move(task));
    }
    m_sleepCondition.notify_one();
    m_pScheduler->resumeTarget(this);
}

void CCHttpClient::networkThread(std::weak_ptr<CCHttpClient*> client)
{
    CURLM* multi = static_cast<CURLM*>(m_pMulti);
    for (;;) {
        std::shared_ptr<HttpTask> task;
        {
            std::unique_lock<std::mutex> lock(m_requestMutex);
            m_sleepCondition.wait(lock, [this] { return m_bQuit.load() || !m_requestQueue.empty(); });
            if (m_bQuit.load()) {
                return;
            }
            task = std::move(m_requestQueue.front());
            m_requestQueue.pop_front();
        }

        processTask(*task, multi, m_bQuit);

        // The main thread holds the task too (m_sent), so the worker's
        // reference is never the last one.
        m_pScheduler->performFunctionInMainThread([client, finished = std::move(task)] {
            if (std::shared_ptr<CCHttpClient*> alive = client.lock()) {
                (*alive)->m_finished.push_back(finished);
            }
        });
    }
}

void CCHttpClient::stopWorker()
{
    if (!m_worker.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_bQuit.store(true);
    }
    m_sleepCondition.notify_all();
    curl_multi_wakeup(static_cast<CURLM*>(m_pMulti));
    m_worker.join();
}

void CCHttpClient::dropPendingTasks()
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requestQueue.clear();
    }
    // Transfers still on their way through the scheduler's hand-off find
    // the client gone; their requests are released here, now.
    for (const std::shared_ptr<HttpTask>& task : m_sent) {
        CC_SAFE_RELEASE_NULL(task->request);
    }
    m_sent.clear();
    m_finished.clear();
    m_nOutstanding = 0;
}

void CCHttpClient::dispatchResponseCallbacks(float delta)
{
    (void)delta;
    std::shared_ptr<HttpTask> task;
    if (!m_finished.empty()) {
        task = std::move(m_finished.front());
        m_finished.pop_front();
        // One worker answers in the order sent.
        m_sent.pop_front();
    }

    // A callback may destroy the client.
    retain();
    if (task) {
        --m_nOutstanding;
        CCHttpRequest* request = task->request;
        CCHttpResponse* response = new CCHttpResponse(request);
        // The reference send() took passes to the response.
        request->release();
        response->setSucceed(task->succeed);
        response->setResponseCode(task->responseCode);
        response->getResponseData()->swap(task->responseData);
        response->getResponseHeader()->swap(task->responseHeader);
        CCObject* target = request->getTarget();
        SEL_HttpResponse selector = request->getSelector();
        if (!task->error.empty()) {
            response->setErrorBuffer(task->error.c_str());
            // The caller that takes the answer reports the failure in its
            // own words (the response's error buffer): one line per
            // problem. Nobody else would say it.
            if (!target || !selector) {
                CCLog("HTTP %s %s failed: %s", methodName(task->type), task->url.c_str(), task->error.c_str());
            }
        }

        if (target && selector) {
            (target->*selector)(this, response);
        }
        response->release();
    }
    if (m_nOutstanding == 0 && s_pHttpClient == this) {
        m_pScheduler->pauseTarget(this);
    }
    release();
}

}  // namespace extension
}  // namespace basalt
