#pragma once
// A PNG of black grey pixels, any size the format takes, made in time that
// does not grow with its size: the file stays small (about 170 KB for
// 8192 x 16384 pixels) while the picture it holds is as large as a test of
// a size bound needs.

#include <cstdint>
#include <vector>

namespace basalt {
namespace test {

std::vector<unsigned char> blankPng(uint32_t width, uint32_t height);

}  // namespace test
}  // namespace basalt
