#pragma once
// The asynchronous HTTP client. send() returns at once; one worker thread
// performs the requests one after another with libcurl and hands each
// finished transfer to the main thread through the scheduler's hand-off
// queue; a dispatcher scheduled on the director's scheduler then gives at
// most one finished response per frame to its request's callback, in the
// order the requests were sent.
//
// The worker shares nothing with the main thread but the request queue,
// behind its lock, and the scheduler's hand-off: send() copies what the
// transfer needs out of the request, so the worker never touches an engine
// object (their reference counts are not thread-safe), and the response
// object is made on the main thread when its callback is due.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "basalt/base/CCObject.h"
#include "extensions/network/CCHttpRequest.h"
#include "extensions/network/CCHttpResponse.h"

namespace basalt {

class CCScheduler;

namespace extension {

struct HttpTask;

class CCHttpClient : public CCObject
{
public:
    // The client, created on first use.
    static CCHttpClient* getInstance();
    // Stops the worker and drops the client. Requests not yet answered are
    // released without a callback; a transfer under way is abandoned.
    static void destroyInstance();

    // Queues the request (retained until its callback has run) and returns.
    // A null request is refused.
    void send(CCHttpRequest* request);

    // Seconds allowed to connect and for the whole transfer (0: no limit).
    // They apply to requests sent afterwards; a negative value is refused.
    int getTimeoutForConnect() const { return m_nTimeoutForConnect; }
    void setTimeoutForConnect(int seconds);
    int getTimeoutForRead() const { return m_nTimeoutForRead; }
    void setTimeoutForRead(int seconds);

    // The largest body (and, separately, header block) accepted, in bytes;
    // a larger answer fails instead of exhausting memory. Applies to
    // requests sent afterwards.
    size_t getMaxResponseSize() const { return m_uMaxResponseSize; }
    void setMaxResponseSize(size_t bytes) { m_uMaxResponseSize = bytes; }

    // Scheduled every frame while requests are outstanding: delivers one
    // finished response.
    void dispatchResponseCallbacks(float delta);

private:
    CCHttpClient();
    ~CCHttpClient() override;
    CCHttpClient(const CCHttpClient&) = delete;
    CCHttpClient& operator=(const CCHttpClient&) = delete;

    // Starts the worker on the first send.
    bool lazyInitThreadSemaphore();
    void networkThread(std::weak_ptr<CCHttpClient*> client);
    // Sets the quit flag, wakes the worker, interrupts its transfer and waits
    // for it to end. Safe to call more than once.
    void stopWorker();
    // Releases the requests of tasks that will never be delivered.
    void dropPendingTasks();

    friend struct HttpClientExitGuard;

    CCScheduler* m_pScheduler;
    int m_nTimeoutForConnect;
    int m_nTimeoutForRead;
    size_t m_uMaxResponseSize;
    // Sent and not yet delivered; main thread only.
    int m_nOutstanding;

    std::deque<std::shared_ptr<HttpTask>> m_requestQueue;  // under m_requestMutex
    std::mutex m_requestMutex;
    // Every task sent and not yet delivered, in the order sent, and those
    // of them the worker has handed over; main thread only.
    std::deque<std::shared_ptr<HttpTask>> m_sent;
    std::deque<std::shared_ptr<HttpTask>> m_finished;
    // Lives as long as the client: a hand-off that runs after the client is
    // gone finds it expired and drops its transfer.
    std::shared_ptr<CCHttpClient*> m_self;
    // Signalled, under m_requestMutex, when a request arrives or on quit.
    std::condition_variable m_sleepCondition;
    std::thread m_worker;
    std::atomic<bool> m_bQuit;
    // libcurl's multi handle the worker waits in; woken from the main thread
    // to abandon a transfer.
    void* m_pMulti;
};

}  // namespace extension
}  // namespace basalt
