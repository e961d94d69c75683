/*
 * Carries one photo from bytes to a result the player sees, crossing threads twice. start() hands
 * the JPEG to a new thread in run(), which posts the form, classifies the reply and queues a
 * lambda on the scheduler; that lambda calls finishFaceAnalysis() back on the main thread. The
 * worker touches no game state itself. m_quit is the shared stop signal, read by curl's progress
 * callback and again just before an outcome is queued, while m_running counts workers that have
 * not finished. stopAll() has to come before the scheduler goes away, because workers hold a bare
 * pointer to it.
 */
#include "proj.linux/services/FaceAnalysis.h"

#include <curl/curl.h>

#include <cstdlib>
#include <utility>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/photos/PhotoReaders.h"
#include "basalt/base/CCCommon.h"
#include "basalt/scheduler/CCScheduler.h"

using namespace basalt;

namespace {

// The largest reply read; a longer one fails the analysis.
const size_t kMaxReplyBytes = 1 << 20;

struct Reply
{
    std::string body;
    bool tooLong = false;
};

// Curl's write callback, called repeatedly as pieces of the body arrive. Returning fewer bytes
// than were offered makes curl end the transfer with an error, which is how the size limit stops a
// long reply early. With 1,048,000 bytes held, a piece of 1,000 would make 1,049,000, above
// 1,048,576, so it is refused and none of it is appended.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    Reply* reply = static_cast<Reply*>(user);
    size_t bytes = size * count;
    if (reply->body.size() + bytes > kMaxReplyBytes) {
        reply->tooLong = true;
        return 0;
    }
    reply->body.append(data, bytes);
    return bytes;
}

std::string fromEnv(const char* name)
{
    const char* v = getenv(name);
    return v ? std::string(v) : std::string();
}

// Accepts bytes 0x21 to 0x7E only. The loop variable is unsigned so that bytes from 0x80 up
// compare as large values and are refused, not taken as negative.
bool isPlain(const std::string& s, size_t most)
{
    if (s.empty() || s.size() > most) return false;
    for (unsigned char c : s) {
        if (c <= ' ' || c >= 0x7F) return false;
    }
    return true;
}

// A credential from the environment: printable, no spaces, bounded. A
// refused one is named, its value never shown.
std::string plainSetting(const char* name)
{
    std::string value = fromEnv(name);
    // An unset variable is returned as empty without a log line; a refused one also ends up empty,
    // but is logged first.
    if (value.empty() || isPlain(value, 256)) return value;
    CCLog("%s refused (the value is not shown): expected 1 to 256 printable characters without spaces", name);
    return std::string();
}

}  // namespace

// A nonzero return makes curl abort the transfer, so a worker waiting on the network notices
// m_quit without waiting for its time limit.
int faceTransferProgress(void* user, long long, long long, long long, long long)
{
    return static_cast<FaceAnalysis*>(user)->m_quit.load() ? 1 : 0;
}

FaceAnalysis& FaceAnalysis::shared()
{
    // Allocated once and never deleted, so no destructor runs at process exit; destroying a
    // std::thread that is still joinable would terminate the program.
    static FaceAnalysis* analysis = new FaceAnalysis();
    return *analysis;
}

FaceServiceSettings FaceAnalysis::settingsFromEnvironment()
{
    FaceServiceSettings settings;
    std::string url = fromEnv("KELMOR_FACE_API_URL");
    if (!url.empty()) {
        if (isPlain(url, 2048) && (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0)) {
            settings.url = url;
        } else {
            CCLog("KELMOR_FACE_API_URL refused: an http or https address is expected");
        }
    }
    settings.key = plainSetting("KELMOR_FACE_API_KEY");
    settings.secret = plainSetting("KELMOR_FACE_API_SECRET");
    return settings;
}

void FaceAnalysis::start(std::vector<unsigned char> jpeg, const FaceServiceSettings& settings, CCScheduler* scheduler)
{
    if (!scheduler) {
        CCLog("face analysis refused: no scheduler to report to");
        return;
    }
    static std::once_flag curlReady;
    // Curl's global setup has to be complete before a worker makes its first handle, and must not
    // run in two threads at once.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::lock_guard<std::mutex> lock(m_mutex);
    // stopAll() leaves the flag set; without this reset the new transfer would be aborted and its
    // outcome dropped.
    m_quit.store(false);
    // Counted before the thread exists, so isRunning() is already true when start() returns.
    m_running.fetch_add(1);
    m_threads.emplace_back(&FaceAnalysis::run, this, std::move(jpeg), settings, scheduler);
}

// Each branch settles ok, reason and why, and all of them meet at the single queueing step at the
// end. The starting values already describe a photo without a face: ok false, reason "noface", why
// empty. The photo and settings are the thread's own, so the caller may discard its copies.
void FaceAnalysis::run(std::vector<unsigned char> jpeg, FaceServiceSettings settings, CCScheduler* scheduler)
{
    bool ok = false;
    std::vector<MyFaceResult> faces;
    // The reason as the player reads it (a key of the string table), and
    // as the log keeps it.
    const char* reason = "noface";
    std::string why;
    if (settings.url.empty()) {
        reason = "reasonnoservice";
        why = "no face service is configured (KELMOR_FACE_API_URL)";
    } else if (jpeg.empty()) {
        reason = "reasonnotsent";
        why = "the photo could not be sent";
    } else {
        CURL* curl = curl_easy_init();
        curl_mime* form = curl ? curl_mime_init(curl) : nullptr;
        if (!curl || !form) {
            reason = "reasonnonetwork";
            why = "could not reach the face service (the HTTP client cannot be made)";
        } else {
            auto field = [&](const char* name, const std::string& value) {
                curl_mimepart* part = curl_mime_addpart(form);
                curl_mime_name(part, name);
                // Curl copies the bytes, and the explicit length means the value is not cut at a
                // zero byte.
                curl_mime_data(part, value.data(), value.size());
            };
            field("api_key", settings.key);
            field("api_secret", settings.secret);
            field("mode", "normal");
            field("attribute", "age,gender");
            curl_mimepart* image = curl_mime_addpart(form);
            curl_mime_name(image, "img");
            curl_mime_filename(image, "photo.jpg");
            curl_mime_type(image, "image/jpeg");
            curl_mime_data(image, reinterpret_cast<const char*>(jpeg.data()), jpeg.size());

            std::string url = settings.url;
            while (!url.empty() && url.back() == '/') url.pop_back();
            // Trailing slashes are stripped first so the join has exactly one: a base ending in
            // "/v2//" becomes "/v2/detection/detect".
            url += "/detection/detect";
            Reply reply;
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
            // Keeps curl from using signals for timeouts, which are unsafe in a process with
            // several threads.
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings.timeoutMs);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings.timeoutMs);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, faceTransferProgress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
            // Curl calls the progress function only when this is 0; left at its default, stopAll()
            // could not interrupt a transfer.
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            CURLcode code = curl_easy_perform(curl);
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            // Tested before the curl code, since a reply cut off by collect() also shows up there
            // as an error and would be reported as a network failure.
            if (reply.tooLong) {
                reason = "reasonbadreply";
                why = "the face service's reply is too long";
            } else if (code != CURLE_OK) {
                reason = "reasonnonetwork";
                why = std::string("could not reach the face service (") + curl_easy_strerror(code) + ")";
            } else if (status != 200) {
                reason = "reasonbadreply";
                why = "the face service answered with status " + std::to_string(status);
            } else {
                std::string unread;
                FaceReply read = parseFaceReply(reply.body.data(), reply.body.size(), faces, &unread);
                if (read == FaceReply::Faces) {
                    ok = true;
                } else if (read != FaceReply::NoFace) {
                    reason = "reasonbadreply";
                    why = "the face service's reply cannot be read (" + unread + ")";
                }
                // No face: why stays empty, and the player is told so.
            }
        }
        curl_mime_free(form);
        if (curl) curl_easy_cleanup(curl);
    }
    // After a stop the outcome is discarded. The lambda can keep reason as a bare pointer because
    // it always points to a string literal.
    if (!m_quit.load()) {
        scheduler->performFunctionInMainThread([ok, faces = std::move(faces), reason, why]() mutable {
            finishFaceAnalysis(ok, std::move(faces), reason, why);
        });
    }
    // Lowered last, so once isRunning() is false, an outcome that was not discarded is already in
    // the queue.
    m_running.fetch_sub(1);
}

void FaceAnalysis::waitAll()
{
    std::vector<std::thread> threads;
    {
        // The lock covers only the swap; joining happens outside it, so a long wait does not hold
        // the mutex. Finished threads also stay in m_threads until they are joined here.
        std::lock_guard<std::mutex> lock(m_mutex);
        threads.swap(m_threads);
    }
    for (std::thread& t : threads) t.join();
}

void FaceAnalysis::stopAll()
{
    m_quit.store(true);
    waitAll();
}

bool FaceAnalysis::isRunning()
{
    return m_running.load() != 0;
}

void finishFaceAnalysis(bool ok, std::vector<MyFaceResult> faces, const std::string& reason, const std::string& why)
{
    if (ok) {
        publishFaceResults(std::move(faces));
    } else {
        // The alert's log line is the failure's one line: the player's words
        // on screen, and what went wrong as the system said it in the log.
        showPlatformAlert(localizedString("failanalysis"), localizedString(reason.empty() ? "noface" : reason),
                          {localizedString("alertok")}, why);
        markFaceAnalysisFailed();
    }
    showInterstitialAd();
}
