// libFuzzer entry for a photo's Exif orientation: any bytes are read as a
// JPEG header, and the orientation found turns a small picture upright.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/PhotoReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int orientation = exifOrientation(data, size);
    if (orientation < 1 || orientation > 8) abort();
    const int w = 3, h = 2;
    std::vector<unsigned char> rgba(w * h * 4, 7);
    std::vector<unsigned char> out;
    int ow = 0, oh = 0;
    if (!turnUpright(rgba.data(), w, h, orientation, out, ow, oh)) abort();
    if (size_t(ow) * size_t(oh) * 4 != out.size() || ow * oh != w * h) abort();
    return 0;
}
