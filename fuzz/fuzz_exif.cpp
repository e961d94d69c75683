// libFuzzer entry for a photo's Exif orientation: any bytes are read as a
// JPEG header, and the orientation found turns a small picture upright,
// shrinking it by a factor the input picks. The same header gives the
// picture's size (ccReadJpegSize), which a picked JPEG is checked by first.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/photos/PhotoReaders.h"
#include "basalt/platform/image/CCJpegSegments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int orientation = exifOrientation(data, size);
    if (orientation < 1 || orientation > 8) abort();
    int jpegWidth = 0, jpegHeight = 0;
    if (basalt::ccReadJpegSize(data, size, jpegWidth, jpegHeight) &&
        (jpegWidth < 1 || jpegWidth > 65535 || jpegHeight < 1 || jpegHeight > 65535)) {
        abort();
    }
    // The last two bytes give the picture's size (1 to 16 each way) and a
    // shrink factor that fits it; a plain picture stays plain whatever the
    // orientation and the averaging.
    const int w = size >= 1 ? 1 + data[size - 1] % 16 : 3;
    const int h = size >= 1 ? 1 + data[size - 1] / 16 : 2;
    const int most = w < h ? w : h;
    const int shrink = size >= 2 ? 1 + data[size - 2] % most : 1;
    std::vector<unsigned char> rgba(size_t(w) * h * 4, 7);
    std::vector<unsigned char> out;
    int ow = 0, oh = 0;
    if (!turnUpright(rgba.data(), w, h, orientation, out, ow, oh, shrink)) abort();
    const int sw = w / shrink, sh = h / shrink;
    if (size_t(ow) * size_t(oh) * 4 != out.size() || ow * oh != sw * sh) abort();
    if (orientation >= 5 ? (ow != sh || oh != sw) : (ow != sw || oh != sh)) abort();
    for (unsigned char c : out) {
        if (c != 7) abort();
    }
    return 0;
}
