#include "support/BlankPng.h"

#include <zlib.h>

#include <string>

#include "support/TestFiles.h"

namespace basalt {
namespace test {

std::vector<unsigned char> blankPng(uint32_t width, uint32_t height)
{
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto be32 = [&png](uint32_t v) {
        png.insert(png.end(), {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                               static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
    };
    auto chunk = [&](const char* type, const std::vector<unsigned char>& body) {
        be32(static_cast<uint32_t>(body.size()));
        const size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), body.begin(), body.end());
        be32(static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
    };
    std::vector<unsigned char> header;
    for (uint32_t v : {width, height}) {
        header.insert(header.end(), {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                     static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
    }
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, not interlaced
    chunk("IHDR", header);

    // Every row is its filter byte and its pixels, all zero: the image data
    // is one run of zeros, deflated once per chunk and the chunk repeated.
    const std::vector<unsigned char> data = deflatedZeros((static_cast<size_t>(width) + 1) * height, 15);
    chunk("IDAT", data);
    chunk("IEND", {});
    return png;
}

}  // namespace test
}  // namespace basalt
