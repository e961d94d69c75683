#pragma once
// The face analysis of a picked photo: one thread per request posts the
// photo as JPEG to the face service (libcurl, with a time limit), reads the
// reply and hands the outcome to the main thread through the scheduler's
// queue. On the main thread the outcome is published (faces and flags), or
// the "Fail" alert is shown and the failure flag set; then the interstitial
// is requested, in every case.
//
// The service address, key and secret are settings (KELMOR_FACE_API_URL,
// KELMOR_FACE_API_KEY, KELMOR_FACE_API_SECRET). The key and the secret go
// only into the request body: they are never logged nor written anywhere.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/photos/PhotoResults.h"

namespace basalt {
class CCScheduler;
}

struct FaceServiceSettings
{
    std::string url;  // the service's address; empty: not configured
    std::string key;
    std::string secret;
    long timeoutMs = 20000;  // the whole exchange, connection included
};

class FaceAnalysis
{
public:
    static FaceAnalysis& shared();

    // The settings read from the environment (the address must be http or
    // https; a refused value is named in the log, never shown).
    static FaceServiceSettings settingsFromEnvironment();

    // Main thread: starts an analysis of the JPEG bytes on a new thread.
    // Its outcome reaches the main thread through the scheduler.
    void start(std::vector<unsigned char> jpeg, const FaceServiceSettings& settings, basalt::CCScheduler* scheduler);

    // Waits for every analysis thread to end (their outcomes are queued).
    void waitAll();
    // Abandons the transfers under way and waits for their threads; no
    // outcome is queued after it returns. Called when the app quits.
    void stopAll();
    bool isRunning();

private:
    FaceAnalysis() = default;
    void run(std::vector<unsigned char> jpeg, FaceServiceSettings settings, basalt::CCScheduler* scheduler);

    std::mutex m_mutex;
    std::vector<std::thread> m_threads;  // under m_mutex
    std::atomic<int> m_running{0};
    std::atomic<bool> m_quit{false};

    friend int faceTransferProgress(void*, long long, long long, long long, long long);
};

// Main thread: the outcome of one analysis as the analysis thread found it.
// ok with faces: published; otherwise the failure path, whose alert says
// why in the player's words (reason: a key of the string table; empty: the
// service found no face) and whose log line adds why as the system said it.
void finishFaceAnalysis(bool ok, std::vector<MyFaceResult> faces, const std::string& reason,
                        const std::string& why = std::string());
