// The pick of a photo from the album: the time the main thread spends on it
// and the process's peak memory while it is read, for a 522 KB PNG of
// 8192 x 16384 pixels (at the engine's pixel limit) and a 12-megapixel
// camera JPEG. The reference, in the same run, is the pick as it was made
// before photos were read off the main thread: the whole picture decoded,
// copied upright, copied into an image, stored as PNG and made a texture,
// all at full size on the main thread. The ratios table gives reference /
// pick for both figures.
//
// Peak memory is the resident peak (VmHWM), reset before each pick through
// /proc/self/clear_refs; what is given is its rise over the resident size
// before the pick.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "proj.linux/controller/AppController.h"
#include "BenchTiming.h"
#include "proj.linux/services/PhotoLoading.h"
#include "RatioTable.h"
#include "app/base/GameRegistry.h"
#include "app/photos/PhotoReaders.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/image/linux/CCImageCodecsLinux.h"
#include "basalt/scheduler/CCScheduler.h"
#include "basalt/textures/CCTexture2D.h"
#include "support/BlankPng.h"
#include "support/TestFiles.h"

using namespace basalt;

namespace {

long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) return std::atol(line.c_str() + prefix.size());
    }
    return 0;
}

// Resets the resident peak to the present size; false when the kernel
// does not allow it (the peak figures are then left out).
bool resetPeak()
{
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

struct Measured
{
    double mainSeconds = 0;
    double peakMegabytes = -1;
};

template <typename Pick> Measured measure(Pick pick)
{
    Measured m;
    const bool peak = resetPeak();
    const long before = statusKilobytes("VmRSS");
    m.mainSeconds = pick();
    if (peak) m.peakMegabytes = (statusKilobytes("VmHWM") - before) / 1024.0;
    return m;
}

const std::string& folder()
{
    static basalt::test::TempDir* dir = new basalt::test::TempDir();
    return dir->path();
}

// The picked files, made once.
const std::string& photoFile(int which)
{
    static std::string png, jpeg;
    if (which == 0) {
        if (png.empty()) {
            png = folder() + "/limit.png";
            basalt::test::writeBytes(png, basalt::test::blankPng(8192, 16384));
        }
        return png;
    }
    if (jpeg.empty()) {
        // A camera's 4000 x 3000 picture: smooth shading with fine noise,
        // at the quality and subsampling cameras use.
        const int w = 4000, h = 3000;
        std::vector<unsigned char> rgb(size_t(w) * h * 3);
        unsigned noise = 12345;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                noise = noise * 1103515245u + 12345u;
                unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
                p[0] = static_cast<unsigned char>(128 + 100 * std::sin(x / 300.0) + (noise >> 28));
                p[1] = static_cast<unsigned char>(128 + 100 * std::cos(y / 200.0) + (noise >> 27 & 15));
                p[2] = static_cast<unsigned char>((x + y) / 30 + (noise >> 26 & 15));
            }
        }
        std::vector<unsigned char> bytes;
        ccEncodeJpeg(rgb.data(), w, h, 85, bytes);
        jpeg = folder() + "/camera.jpg";
        basalt::test::writeBytes(jpeg, bytes);
    }
    return jpeg;
}

const char* kCaseNames[] = {"PNG 8192 x 16384 (522 KB)", "JPEG 4000 x 3000"};

// The pick before: everything at full size on the main thread.
double pickAsBefore(const std::string& path)
{
    auto start = bench::Clock::now();
    std::vector<unsigned char> bytes = basalt::test::readBytes(path);
    CCImage* decoded = new CCImage();
    bool readable = decoded->initWithImageData(bytes.data(), static_cast<int>(bytes.size()));
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    bool turned = readable && turnUpright(decoded->getData(), decoded->getWidth(), decoded->getHeight(),
                                          exifOrientation(bytes.data(), bytes.size()), pixels, width, height);
    decoded->release();
    if (turned) {
        CCImage* upright = new CCImage();
        if (upright->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), CCImage::kFmtRawData, width,
                                       height, 8)) {
            upright->saveToFile((CCFileUtils::sharedFileUtils()->getWritablePath() + "test.png").c_str());
            CCTexture2D* texture = new CCTexture2D();
            texture->initWithImage(upright);
            texture->release();
        }
        upright->release();
    }
    return std::chrono::duration<double>(bench::Clock::now() - start).count();
}

// The pick now: the main thread starts the reading, then, at a later
// frame, takes the photo (the scheduler's hand-off: texture, hand-over).
double pickNow(const std::string& path)
{
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    auto start = bench::Clock::now();
    AppController::sharedController()->didPickPhotoFile(path);
    double main = std::chrono::duration<double>(bench::Clock::now() - start).count();
    PhotoLoading::shared().wait();
    start = bench::Clock::now();
    scheduler->update(0);
    main += std::chrono::duration<double>(bench::Clock::now() - start).count();
    return main;
}

void report(benchmark::State& state, const Measured& m)
{
    state.SetIterationTime(m.mainSeconds);
    state.counters["main_ms"] = m.mainSeconds * 1000;
    if (m.peakMegabytes >= 0) state.counters["peak_MB"] = m.peakMegabytes;
}

void BM_PhotoPick(benchmark::State& state)
{
    bench::setUpDrawing();
    currentGameId = 29;  // a photo test: nothing on screen takes the photo
    const int which = static_cast<int>(state.range(0));
    const std::string& path = photoFile(which);
    Measured reference, now;
    for (auto _ : state) {
        // The pick first: memory the reference's allocator keeps would
        // otherwise be reused by it without showing in its peak.
        now = measure([&] { return pickNow(path); });
        reference = measure([&] { return pickAsBefore(path); });
        report(state, now);
    }
    state.counters["reference_main_ms"] = reference.mainSeconds * 1000;
    if (reference.peakMegabytes >= 0) state.counters["reference_peak_MB"] = reference.peakMegabytes;
    state.SetLabel(kCaseNames[which]);
    bench::RatioTable::shared().add(kCaseNames[which], "main thread, before / now",
                                    reference.mainSeconds / now.mainSeconds, state.iterations());
    if (now.peakMegabytes > 0 && reference.peakMegabytes >= 0) {
        bench::RatioTable::shared().add(kCaseNames[which], "peak memory, before / now",
                                        reference.peakMegabytes / now.peakMegabytes, state.iterations());
    }
}
BENCHMARK(BM_PhotoPick)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
