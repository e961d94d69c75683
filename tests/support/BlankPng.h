#pragma once
// A PNG of black grey pixels, any size the format takes, made a row at a
// time: the file stays small (about 500 KB at the engine's pixel limit)
// while the picture it holds is as large as a test of a size bound needs.

#include <cstdint>
#include <vector>

namespace basalt {
namespace test {

std::vector<unsigned char> blankPng(uint32_t width, uint32_t height);

}  // namespace test
}  // namespace basalt
