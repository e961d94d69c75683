#include "proj.linux/services/PhotoLoading.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <utility>

#include "app/photos/PhotoReaders.h"
#include "app/photos/PhotoResults.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/image/CCJpegSegments.h"
#include "basalt/scheduler/CCScheduler.h"

using namespace basalt;

namespace {

LoadedPhoto refused(LoadedPhoto::Refusal refusal, int width = 0, int height = 0, long long limit = 0)
{
    LoadedPhoto photo;
    photo.refusal = refusal;
    photo.width = width;
    photo.height = height;
    photo.limit = limit;
    return photo;
}

LoadedPhoto abandoned()
{
    LoadedPhoto photo;
    photo.abandoned = true;
    return photo;
}

// The picture the decoder refused, with the rule it gave.
LoadedPhoto refusedByDecoder(CCImageRefusal refusal)
{
    switch (refusal) {
    case CCImageRefusal::TooManyScans: return refused(LoadedPhoto::Refusal::TooManyScans, 0, 0, kMaxJpegScans);
    case CCImageRefusal::TiffOfJpeg: return refused(LoadedPhoto::Refusal::TiffOfJpeg);
    case CCImageRefusal::Stopped: return abandoned();
    case CCImageRefusal::None: break;
    }
    return refused(LoadedPhoto::Refusal::NotAPicture);
}

}  // namespace

LoadedPhoto loadPhoto(const std::string& path, const std::string& storedPath, bool forFaces,
                      const std::function<bool()>& stop)
{
    const auto stopRequested = [&stop] { return stop && stop(); };
    std::string bytes, why;
    if (!ccReadRegularFile(path, static_cast<size_t>(kMaxPhotoBytes), bytes, &why)) {
        const int error = errno;
        if (error == EFBIG) return refused(LoadedPhoto::Refusal::FileTooLarge);
        // The opener gives EISDIR for a folder and EINVAL for anything else
        // that is not a regular file.
        LoadedPhoto photo = refused(error == ENOENT || error == ENOTDIR ? LoadedPhoto::Refusal::Missing
                                    : error == EISDIR || error == EINVAL || error == ENXIO
                                        ? LoadedPhoto::Refusal::NotAFile
                                        : LoadedPhoto::Refusal::Unreadable);
        photo.why = why;
        return photo;
    }
    if (stopRequested()) return abandoned();
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const int orientation = exifOrientation(data, bytes.size());
    // The frame in the picture's own orientation, before it is turned.
    int boxWidth = static_cast<int>(std::ceil(kPhotoFrameWidth));
    int boxHeight = static_cast<int>(std::ceil(kPhotoFrameHeight));
    if (orientation >= 5) std::swap(boxWidth, boxHeight);

    // The picture is decoded through the image face, which asks the stop
    // between its rows whatever the format.
    CCImageDecodeOptions options;
    options.stopRequested = stop;
    const bool jpeg = ccDetectImageKind(data, bytes.size()) == CCImageKind::Jpeg;
    int width = 0, height = 0;
    if (jpeg) {
        // Past the engine's pixel bound, or wider or taller than the JPEG
        // decoder goes (within that bound): said as such, not as no picture.
        if (ccReadJpegSize(data, bytes.size(), width, height)) {
            if (static_cast<long long>(width) * height > kMaxImagePixels) {
                return refused(LoadedPhoto::Refusal::TooManyPixels, width, height, kMaxImagePixels);
            }
            if (width > kMaxJpegSide || height > kMaxJpegSide) {
                return refused(LoadedPhoto::Refusal::SideTooLong, width, height, kMaxJpegSide);
            }
        }
        // Decoded at the scale that still fills the frame.
        options.boxWidth = boxWidth;
        options.boxHeight = boxHeight;
    } else if (ccReadImageSize(data, bytes.size(), width, height)) {
        if (static_cast<long long>(width) * height > kMaxPhotoPixels) {
            return refused(LoadedPhoto::Refusal::TooManyPixels, width, height, kMaxPhotoPixels);
        }
        // Within the count, a line of a picture can still be longer than
        // the engine's images go.
        if (width > kMaxImageSide || height > kMaxImageSide) {
            return refused(LoadedPhoto::Refusal::SideTooLong, width, height, kMaxImageSide);
        }
    }
    CCDecodedBitmap bitmap;
    const bool decoded = ccDecodeImage(data, bytes.size(), bitmap, options);
    // The others come out whole: the largest whole factor that still
    // leaves the frame filled.
    int shrink = 1;
    if (decoded && !jpeg) shrink = std::max(1, std::max(bitmap.width / boxWidth, bitmap.height / boxHeight));
    bytes.clear();
    bytes.shrink_to_fit();
    if (!decoded) return refusedByDecoder(bitmap.refusal);
    if (stopRequested()) return abandoned();

    LoadedPhoto photo;
    if (!turnUpright(bitmap.pixels.get(), bitmap.width, bitmap.height, orientation, photo.rgba, photo.width,
                     photo.height, shrink)) {
        return refused(LoadedPhoto::Refusal::NotAPicture);
    }
    bitmap.pixels.reset();
    if (stopRequested()) return abandoned();

    // Both files are made of the colours alone, as an image saved without
    // alpha is (no engine object is made here: they belong to the main
    // thread).
    const CCImageDriver& images = ccImageDriver();
    std::vector<unsigned char> rgb(static_cast<size_t>(photo.width) * photo.height * 3);
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) std::copy_n(&photo.rgba[i * 4], 3, &rgb[i * 3]);
    if (!storedPath.empty()) {
        // Replaced only by a complete new file; when it cannot be written,
        // the picture in memory is still the one shown.
        std::vector<unsigned char> png;
        if (!images.encodePng || !images.encodePng(rgb.data(), photo.width, photo.height, 3, png) ||
            !ccWriteFileAtomically(storedPath, png.data(), png.size())) {
            CCLog("photo not stored in %s: the file cannot be written", storedPath.c_str());
        }
    }
    // The service takes JPEG.
    if (forFaces &&
        (!images.encodeJpeg || !images.encodeJpeg(rgb.data(), photo.width, photo.height, 100, photo.faceJpeg))) {
        photo.faceJpeg.clear();
    }
    return photo;
}

PhotoLoading& PhotoLoading::shared()
{
    static PhotoLoading* loading = new PhotoLoading();
    return *loading;
}

bool PhotoLoading::start(const std::string& path, const std::string& storedPath, bool forFaces, CCScheduler* scheduler,
                         std::function<void(LoadedPhoto)> done)
{
    if (!scheduler || !done) {
        CCLog("photo %s not read: nothing to hand it to", path.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running.load()) {
        CCLog("photo %s not taken: the photo picked before is still being read", path.c_str());
        return false;
    }
    if (m_thread.joinable()) m_thread.join();  // ended: its outcome is queued
    m_quit.store(false);
    m_running.store(true);
    m_thread = std::thread([this, path, storedPath, forFaces, scheduler, done = std::move(done)]() mutable {
        LoadedPhoto photo = loadPhoto(path, storedPath, forFaces, [this] { return m_quit.load(); });
        if (!m_quit.load()) {
            scheduler->performFunctionInMainThread(
                [done = std::move(done), photo = std::move(photo)]() mutable { done(std::move(photo)); });
        }
        m_running.store(false);
    });
    return true;
}

void PhotoLoading::wait()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        thread.swap(m_thread);
    }
    if (thread.joinable()) thread.join();
}

void PhotoLoading::stop()
{
    m_quit.store(true);
    wait();
}
