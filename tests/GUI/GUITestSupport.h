#pragma once
// Widget drawing tests: images written to a private folder, a nine-region
// picture whose regions are told apart by colour, and pixel reads of what a
// node drew in window pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "basalt/sprites/CCSpriteFrame.h"
#include "basalt/textures/CCTextureCache.h"
#include "labels/LabelTestSupport.h"
#include "sprites/SpriteTestSupport.h"

namespace basalt {
namespace test {

// The colour of region (column, row) of a three-by-three picture, row 0 at
// the top.
inline Pixel regionColour(int col, int row)
{
    static const Pixel kColours[3][3] = {
        {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
        {{255, 255, 0, 255}, {255, 255, 255, 255}, {0, 255, 255, 255}},
        {{255, 0, 255, 255}, {128, 0, 0, 255}, {0, 128, 0, 255}},
    };
    return kColours[row][col];
}

// A w x h picture cut into thirds, each third coloured by regionColour;
// rows top first.
inline std::vector<uint8_t> ninePicture(int w, int h)
{
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel c = regionColour(x * 3 / w, y * 3 / h);
            uint8_t* p = &px[((size_t)y * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return px;
}

// Places a picture into a larger black sheet at (x, y), optionally stored
// turned a quarter clockwise as sprite sheets store rotated frames.
inline std::vector<uint8_t> sheetWith(const std::vector<uint8_t>& pic, int w, int h, int sheetW, int sheetH, int x,
                                      int y, bool rotated)
{
    std::vector<uint8_t> sheet((size_t)sheetW * sheetH * 4, 0);
    for (size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // Stored turned: the picture's row py becomes column h - 1 - py.
            int sx = rotated ? x + (h - 1 - py) : x + px;
            int sy = rotated ? y + px : y + py;
            const uint8_t* from = &pic[((size_t)py * w + px) * 4];
            uint8_t* to = &sheet[((size_t)sy * sheetW + sx) * 4];
            for (int c = 0; c < 4; ++c) to[c] = from[c];
        }
    return sheet;
}

// Image files for one test program, in its scratch folder (removed at exit).
class ImageFolder
{
public:
    std::string write(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) const
    {
        std::string path = scratchPath(name);
        EXPECT_TRUE(writePNG(path, w, h, rgba));
        return path;
    }
    std::string solidImage(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b) const
    {
        return write(name, w, h, solid(w, h, r, g, b, 255));
    }
    std::string path(const std::string& name) const { return scratchPath(name); }
};

// Draws a node on black, as a frame would.
inline void drawOnBlack(CCNode* node)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    kmGLPushMatrix();
    node->visit();
    kmGLPopMatrix();
}

// Whether the node's scale is (sx, sy), to within rounding.
inline bool scaleIs(CCNode* n, float sx, float sy)
{
    return std::fabs(n->getScaleX() - sx) < 1e-4f && std::fabs(n->getScaleY() - sy) < 1e-4f;
}

inline Pixel pixelAt(int x, int y)
{
    return HeadlessGL::instance().readPixel(x, y);
}

}  // namespace test
}  // namespace basalt
