// Costs of the platform image paths: system-font text in us per label (the
// label re-renders on every text change) and PNG decoding in ms per
// megapixel.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/image/linux/CCImageCodecsLinux.h"

#include "PerUnit.h"

using namespace basalt;

namespace {

void BM_TextLabelPerLabel(benchmark::State& state)
{
    const bool chinese = state.range(0) != 0;
    const char* text = chinese ? "\xE5\xBE\x97\xE5\x88\x86 12345 \xE6\x9C\x80\xE9\xAB\x98" : "Score 12345  Best 67890";
    auto render = [&] {
        CCImage* image = new CCImage();
        bool ok = image->initWithString(text, 0, 0, CCImage::kAlignCenter, "Arial", 32);
        benchmark::DoNotOptimize(ok);
        image->release();
    };
    // The first label loads fontconfig's configuration and the faces.
    render();
    bench::runPerUnit(state, "label", 1, bench::TimeUnit::kMicroseconds, render);
    state.SetLabel(chinese ? "labels, with fallback glyphs" : "labels");
}
BENCHMARK(BM_TextLabelPerLabel)->Arg(0)->Arg(1);

void BM_PngDecodePerMegapixel(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>((i * 7) ^ (i >> 9));
    }
    std::vector<unsigned char> png;
    ccEncodePng(pixels.data(), side, side, 4, png);
    auto decode = [&] {
        CCImage* image = new CCImage();
        bool ok = image->initWithImageData(png.data(), static_cast<int>(png.size()), CCImage::kFmtPng);
        benchmark::DoNotOptimize(ok);
        image->release();
    };
    decode();  // the first decode sets up libpng and faults in the buffers
    const double megapixels = static_cast<double>(side) * side / 1e6;
    bench::runPerUnit(state, "megapixel", megapixels, bench::TimeUnit::kMilliseconds, decode);
}
BENCHMARK(BM_PngDecodePerMegapixel)->Arg(256)->Arg(1024);

}  // namespace
