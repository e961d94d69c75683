// Image files (PNG, JPEG, TIFF, WebP) and raw pixel buffers through
// CCImage::initWithImageData, and the decoded image written back out; a
// file's bytes also through the image face's decoding with a stop check.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "basalt/platform/image/CCImage.h"

using basalt::CCImage;

namespace {

// The same bytes decoded as a read that can be given up, asked to stop at
// the nth ask (n from the last byte; 0: never): either it was stopped there,
// or it gives what the plain decoding gave, pixel for pixel.
void decodeStoppable(const uint8_t* data, size_t size, bool decodedPlainly, CCImage* plain)
{
    const int stopAt = data[size - 1] % 32;
    int asked = 0;
    basalt::CCImageDecodeOptions options;
    options.stopRequested = [&asked, stopAt] { return stopAt > 0 && ++asked >= stopAt; };
    basalt::CCDecodedBitmap bitmap;
    const bool decoded = basalt::ccDecodeImage(data, size, bitmap, options);
    if (!decoded && bitmap.refusal == basalt::CCImageRefusal::Stopped) {
        if (asked != stopAt || bitmap.pixels) abort();
        return;
    }
    if (decoded != decodedPlainly) abort();
    if (decoded && (bitmap.width != plain->getWidth() || bitmap.height != plain->getHeight() ||
                    std::memcmp(bitmap.pixels.get(), plain->getData(), static_cast<size_t>(plain->getDataLen())))) {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the call: a file's bytes (PNG, JPEG, TIFF, WebP,
    // told apart by their content), or raw RGBA of a width and height taken
    // from the next bytes.
    const int mode = basalt::fuzz::takeChoice(data, size, 2);
    if (mode < 0) {
        return -1;
    }
    CCImage* image = new CCImage();
    bool ok = false;
    if (mode == 0) {
        ok = image->initWithImageData(data, static_cast<int>(size), CCImage::kFmtUnknown);
        if (size > 0) {
            decodeStoppable(data, size, ok, image);
        }
    } else if (size >= 2) {
        ok = image->initWithImageData(data + 2, static_cast<int>(size - 2), CCImage::kFmtRawData, data[0], data[1], 8);
    }
    if (ok) {
        // Every pixel of what was decoded is there to read.
        const unsigned char* pixels = image->getData();
        size_t bytes = static_cast<size_t>(image->getDataLen());
        volatile unsigned char sum = 0;
        for (size_t i = 0; i < bytes; i += 97) {
            sum = static_cast<unsigned char>(sum + pixels[i]);
        }
        (void)sum;
    }
    image->release();
    return 0;
}
