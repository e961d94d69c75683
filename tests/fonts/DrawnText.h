#pragma once
// A text's picture as a label's texture holds it, for the font tests to
// compare and weigh.

#include <cstddef>
#include <vector>

#include "basalt/platform/image/CCImage.h"

namespace font_test {

struct Drawn
{
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    bool operator==(const Drawn& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
    // The pixels its ink covers at least half.
    int lit() const
    {
        int n = 0;
        for (size_t i = 3; i < pixels.size(); i += 4) n += pixels[i] >= 128;
        return n;
    }
};

// The text in the font at the size, centred in its own box; empty when it
// is not drawn.
inline Drawn draw(const char* text, const char* font, int size)
{
    basalt::CCImage image;
    Drawn out;
    if (!image.initWithString(text, 0, 0, basalt::CCImage::kAlignCenter, font, size)) return out;
    out.width = image.getWidth();
    out.height = image.getHeight();
    out.pixels.assign(image.getData(), image.getData() + image.getDataLen());
    return out;
}

}  // namespace font_test
