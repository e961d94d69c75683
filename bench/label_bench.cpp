// Cost of changing a label's text, per call, against a reference measured
// in the same run:
// - a bitmap-font label of 30 characters (glyph sprites reused, laid out,
//   batched) against the raw glyph layout alone (glyph lookup, kerning and
//   the quad positions written into an array);
// - a system-font label against the texture upload of its text alone (the
//   bitmap rendered beforehand) and against the text rendering alone.
// The counters "x_layout", "x_upload" and "x_render" are the label's time
// per call divided by the reference's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/ccTypes.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCBMFontConfiguration.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/textures/CCTexture2D.h"
#include "BenchTiming.h"

using namespace basalt;

namespace {

using bench::Clock;
using bench::secondsPerCall;

// Two texts of 30 characters, both drawn by the digits font of the app's
// resources; the labels alternate between them so that every call changes
// the text.
const char* const kDigits[2] = {"123456789012345678901234567890", "098765432109876543210987654321"};
const char* const kWords[2] = {"Score 12345  Best 67890", "Score 12346  Best 67890"};
const char* const kFont = "stagelabel.fnt";

// The layout a label needs at the least: each glyph found, kerned and
// written as a quad.
void rawLayout(CCBMFontConfiguration* conf, const char* text, std::vector<ccV3F_C4B_T2F_Quad>* quads)
{
    quads->clear();
    float x = 0;
    unsigned short prev = 0xFFFF;
    const float lineHeight = (float)conf->getCommonHeight();
    for (const char* c = text; *c; ++c) {
        const ccBMFontDef* def = conf->fontDefForChar((unsigned char)*c);
        if (!def) continue;
        const int kerning = conf->kerningAmountForKey(((unsigned int)prev << 16) | (unsigned char)*c);
        ccV3F_C4B_T2F_Quad q = {};
        const float left = x + def->xOffset + kerning, top = lineHeight - def->yOffset;
        q.bl.vertices = vertex3(left, top - def->rect.size.height, 0);
        q.tr.vertices = vertex3(left + def->rect.size.width, top, 0);
        quads->push_back(q);
        x += def->xAdvance + kerning;
        prev = (unsigned char)*c;
    }
}

void BM_BitmapFontSetString(benchmark::State& state)
{
    bench::setUpDrawing();
    CCLabelBMFont* label = CCLabelBMFont::create(kDigits[0], kFont);
    CCBMFontConfiguration* conf = FNTConfigLoadFile(kFont);
    if (!label || !conf) {
        state.SkipWithError("the digits font of the resources cannot be loaded");
        return;
    }
    label->retain();
    for (int i = 0; i < 10; ++i) label->setString(kDigits[i % 2]);

    int n = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        label->setString(kDigits[++n % 2]);
        benchmark::ClobberMemory();
    }
    const double perCall = std::chrono::duration<double>(Clock::now() - start).count() / (double)state.iterations();

    std::vector<ccV3F_C4B_T2F_Quad> quads;
    quads.reserve(32);
    const double reference = secondsPerCall([&](int i) {
        rawLayout(conf, kDigits[i % 2], &quads);
        benchmark::DoNotOptimize(quads.data());
    });
    state.counters["us_per_call"] = perCall * 1e6;
    state.counters["x_layout"] = perCall / reference;
    state.SetItemsProcessed(state.iterations());
    label->release();
}
BENCHMARK(BM_BitmapFontSetString);

void BM_SystemFontSetString(benchmark::State& state)
{
    bench::setUpDrawing();
    CCLabelTTF* label = CCLabelTTF::create(kWords[0], "DejaVu Sans", 24);
    label->retain();
    for (int i = 0; i < 4; ++i) label->setString(kWords[i % 2]);

    int n = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        label->setString(kWords[++n % 2]);
        benchmark::ClobberMemory();
    }
    const double perCall = std::chrono::duration<double>(Clock::now() - start).count() / (double)state.iterations();

    // The same text rendered once; then only its upload, and only its
    // rendering, per call.
    ccFontDefinition definition = label->_prepareTextDefinition(true);
    CCImage* image = new CCImage();
    image->initWithString(kWords[0], 0, 0, CCImage::kAlignTop, definition.m_fontName.c_str(), definition.m_fontSize);
    const double upload = secondsPerCall([&](int) {
        CCTexture2D* texture = new CCTexture2D();
        texture->initWithImage(image);
        texture->release();
    });
    image->release();
    const double render = secondsPerCall([&](int i) {
        CCImage* rendered = new CCImage();
        rendered->initWithString(kWords[i % 2], 0, 0, CCImage::kAlignTop, definition.m_fontName.c_str(),
                                 definition.m_fontSize);
        rendered->release();
    });
    state.counters["us_per_call"] = perCall * 1e6;
    state.counters["x_upload"] = perCall / upload;
    state.counters["x_render"] = perCall / render;
    state.SetItemsProcessed(state.iterations());
    label->release();
}
BENCHMARK(BM_SystemFontSetString);

// The same text again: nothing is laid out or rendered.
void BM_SameTextAgain(benchmark::State& state)
{
    bench::setUpDrawing();
    CCLabelBMFont* bitmap = CCLabelBMFont::create(kDigits[0], kFont);
    CCLabelTTF* system = CCLabelTTF::create(kWords[0], "DejaVu Sans", 24);
    if (!bitmap || !system) {
        state.SkipWithError("labels cannot be made");
        return;
    }
    for (auto _ : state) {
        bitmap->setString(kDigits[0]);
        system->setString(kWords[0]);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SameTextAgain);

}  // namespace
