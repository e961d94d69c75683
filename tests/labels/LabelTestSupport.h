#pragma once
// Label tests draw in window pixels (one unit, one pixel, origin bottom
// left) and look for ink: the bounds of the pixels a drawing changed.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCGeometry.h"
#include "basalt/director/CCDirector.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/nodes/CCNode.h"
#include "support/HeadlessGL.h"
#include "textures/TextureTestSupport.h"

namespace basalt {
namespace test {

// Window pixels that hold ink, as a box; empty when nothing was drawn.
struct InkBox
{
    int left = 0, bottom = 0, right = -1, top = -1;  // inclusive
    bool empty() const { return right < left || top < bottom; }
    int width() const { return empty() ? 0 : right - left + 1; }
    int height() const { return empty() ? 0 : top - bottom + 1; }
    float centerX() const { return (left + right + 1) * 0.5f; }
    float centerY() const { return (bottom + top + 1) * 0.5f; }
};

inline std::ostream& operator<<(std::ostream& os, const InkBox& b)
{
    if (b.empty()) return os << "(no ink)";
    return os << "x " << b.left << ".." << b.right << ", y " << b.bottom << ".." << b.top;
}

// Bounds of every pixel whose red, green or blue exceeds the threshold,
// after clearing to black.
inline InkBox inkBounds(int threshold = 40)
{
    HeadlessGL& gl = HeadlessGL::instance();
    std::vector<uint8_t> px = gl.readAll();
    // The whole window is scanned: the size and the pixels are read once,
    // not per pixel (which an unoptimised build would call for).
    const int width = gl.width(), height = gl.height();
    const uint8_t* const pixels = px.data();
    InkBox box;
    box.left = width;
    box.bottom = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = pixels + ((size_t)y * width + x) * 4;
            if (p[0] > threshold || p[1] > threshold || p[2] > threshold) {
                if (x < box.left) box.left = x;
                if (x > box.right) box.right = x;
                if (y < box.bottom) box.bottom = y;
                if (y > box.top) box.top = y;
            }
        }
    if (box.right < 0) return InkBox();
    return box;
}

// Clears to black, draws the node as a frame would and returns its ink.
inline InkBox drawAndFindInk(CCNode* node, int threshold = 40)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    kmGLPushMatrix();
    node->visit();
    kmGLPopMatrix();
    return inkBounds(threshold);
}

class LabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        // The director (with its own bottom pool) exists before the test's
        // pool is pushed, so that popping it drains what the test made.
        CCDirector::sharedDirector();
        CCPoolManager::sharedPoolManager()->push();
    }
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }
};

}  // namespace test
}  // namespace basalt
