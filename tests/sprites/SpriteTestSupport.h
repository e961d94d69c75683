#pragma once
// Sprite tests draw with the texture tests' GL set-up; this adds textures
// built from raw pixels and the sheet plists the tests write.

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/textures/CCTextureCache.h"
#include "textures/TextureTestSupport.h"

namespace basalt {
namespace test {

// A texture of straight (not premultiplied) alpha from RGBA pixels, rows
// top first.
inline CCTexture2D* rawTexture(int w, int h, const std::vector<uint8_t>& rgba)
{
    CCImage image;
    EXPECT_TRUE(image.initWithImageData(rgba.data(), (int)rgba.size(), CCImage::kFmtRawData, w, h, 8));
    CCTexture2D* texture = new CCTexture2D();
    EXPECT_TRUE(texture->initWithImage(&image));
    texture->setAliasTexParameters();
    texture->autorelease();
    return texture;
}

// Four 2x2 cells in a 4x4 texture, read in the texture's own rows (row 0 at
// the top): red top-left, green top-right, blue bottom-left, white
// bottom-right.
inline std::vector<uint8_t> quadrants()
{
    std::vector<uint8_t> px(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &px[(size_t)(y * 4 + x) * 4];
            bool right = x >= 2, bottom = y >= 2;
            p[0] = (!bottom && !right) || (bottom && right) ? 255 : 0;
            p[1] = (!bottom && right) || (bottom && right) ? 255 : 0;
            p[2] = bottom ? 255 : 0;
            p[3] = 255;
        }
    return px;
}

}  // namespace test
}  // namespace basalt
