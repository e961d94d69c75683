#pragma once
// A picked photo is read off the main thread: the file is read, decoded at
// the size it is shown at, turned upright in one copy, stored as
// Documents/test.png and, for the age test, encoded as the JPEG the face
// service takes. The main thread gets the small upright picture through the
// scheduler's hand-off and only makes its texture: the scene goes on being
// drawn meanwhile. One photo is read at a time.
//
// What one photo may cost:
// - the file: at most kMaxPhotoBytes (64 MiB), a regular file;
// - a JPEG of any size the engine decodes (2^27 pixels, and libjpeg's
//   65500 a side) is decoded at the smallest of libjpeg's scales (1/8 to
//   8/8) at which it still fills the photo frame: a 12-megapixel camera
//   picture at 1/8; past either bound it is refused from its frame header;
// - a PNG, TIFF or WebP has no scaled decoding: at most kMaxPhotoPixels
//   (2^24, 16.7 million; a 12-megapixel camera picture fits, and so does a
//   6000 x 2500 panorama), refused from its header past that with the
//   album's alert, decoded whole, then shrunk by a whole factor to the
//   frame in the upright copy.
// Each refusal says the rule that refused the picture and its bound.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/photos/PhotoReaders.h"

namespace basalt {
class CCScheduler;
}

constexpr long kMaxPhotoBytes = 64L << 20;
// The pixels a PNG, TIFF or WebP photo may have (a 4096 x 4096 square).
constexpr long long kMaxPhotoPixels = 1LL << 24;

struct LoadedPhoto
{
    // Why there is no photo; the main thread words it in the app's
    // language (the picture's own refusals with pictureRefusalWords).
    using Refusal = PhotoRefusal;
    Refusal refusal = Refusal::NotRefused;
    std::string why;
    // The bound that refused the picture: its pixels, pixels a side or
    // scans.
    long long limit = 0;
    std::vector<unsigned char> rgba;  // upright, width x height x 4
    int width = 0;
    int height = 0;
    std::vector<unsigned char> faceJpeg;  // when asked for; empty when it could not be made
    // The read was given up on a stop request: nothing else holds.
    bool abandoned = false;
};

// Any thread. The upright photo is written as PNG to storedPath (when not
// empty; a failure is logged and the photo kept), and encoded as JPEG into
// faceJpeg when forFaces. stop, when given, is asked between the read's
// steps and the decoder's rows (whatever the format); once it says true the
// read is given up there: nothing is stored and the photo comes back
// abandoned.
LoadedPhoto loadPhoto(const std::string& path, const std::string& storedPath, bool forFaces,
                      const std::function<bool()>& stop = {});

class PhotoLoading
{
public:
    static PhotoLoading& shared();

    // Main thread: reads the photo on a new thread; done runs with it on
    // the main thread, through the scheduler. False, said in one line,
    // while the last photo picked is still being read.
    bool start(const std::string& path, const std::string& storedPath, bool forFaces, basalt::CCScheduler* scheduler,
               std::function<void(LoadedPhoto)> done);
    // Waits for the reading thread to end (its outcome is queued).
    void wait();
    // Gives the read up (it stops at its next step: the decoder's next row,
    // or a TIFF's next strip) and waits for its thread, queueing nothing more: called when
    // the app quits.
    void stop();
    bool isRunning() const { return m_running.load(); }

private:
    PhotoLoading() = default;

    std::mutex m_mutex;
    std::thread m_thread;  // under m_mutex
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_quit{false};
};
