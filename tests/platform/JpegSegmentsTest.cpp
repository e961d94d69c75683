// The walk over a JPEG's header segments that the frame size and the Exif
// orientation are both read through: what it shows a reader, where it
// stops, and that damage ends it without a byte read past the data.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "basalt/platform/image/CCJpegSegments.h"

using namespace basalt;

namespace {

using Bytes = std::vector<unsigned char>;

// A segment with a body of n bytes, each the marker's own value.
Bytes segment(unsigned char marker, size_t n)
{
    // The length field is big-endian and counts its own two bytes, so a body of 10 is written as
    // 0x00 0x0C. With 16 bits to hold it, n can be at most 65533.
    Bytes s = {0xFF, marker, static_cast<unsigned char>((n + 2) >> 8), static_cast<unsigned char>((n + 2) & 0xFF)};
    // Filling the body with the marker's value lets the tests notice a body pointer that is off by
    // even one byte, since the length bytes would then show up in it.
    s.insert(s.end(), n, marker);
    return s;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

TEST(JpegHeaderSegments, EachSegmentIsShownInOrderUntilTheHeaderEnds)
{
    const Bytes soi = {0xFF, 0xD8};
    // The length of 2 means an empty body, and 0x11 0x22 follow it as scan data. The walk ends at
    // this marker without showing it, so no case expects 0xDA.
    const Bytes sos = {0xFF, 0xDA, 0x00, 0x02, 0x11, 0x22};
    const Bytes eoi = {0xFF, 0xD9, 0x00, 0x00};
    using Seen = std::vector<std::pair<unsigned, size_t>>;
    struct Case
    {
        const char* what;
        Bytes bytes;
        Seen seen;
    };
    Bytes cut = join({soi, segment(0xE1, 6), segment(0xDB, 10)});
    // The 0xDB segment claims 12 bytes counted from its length field, but only 11 are left, so it
    // must not be shown even in part.
    cut.resize(cut.size() - 1);
    Bytes tooLong = join({soi, segment(0xE0, 3), segment(0xE1, 8), sos});
    // SOI takes 2 bytes and the first segment 7, which puts the second marker at index 9 and its
    // length at 11. Only 16 bytes remain from there.
    tooLong[11] = 0x00;  // the APP1 segment claims 0x00FF bytes
    tooLong[12] = 0xFF;
    const Case cases[] = {
        {"segments up to the scan",
         join({soi, segment(0xE0, 3), segment(0xE1, 0), segment(0xC0, 15), sos}),
         {{0xE0, 3}, {0xE1, 0}, {0xC0, 15}}},
        {"fill bytes and stand-alone markers are stepped over",
         join({soi, {0xFF, 0xFF, 0xFF}, segment(0xE0, 2), {0xFF, 0x01, 0xFF, 0xD3}, segment(0xC2, 6), sos}),
         {{0xE0, 2}, {0xC2, 6}}},
        {"nothing after the end of image", join({soi, segment(0xE0, 1), eoi, segment(0xC0, 6)}), {{0xE0, 1}}},
        {"a segment reaching past the data ends the walk", tooLong, {{0xE0, 3}}},
        {"the last segment cut short", cut, {{0xE1, 6}}},
        {"a length under its own two bytes", join({soi, {0xFF, 0xE0, 0x00, 0x01}, segment(0xC0, 6)}), {}},
        {"a byte where a marker belongs", join({soi, segment(0xE0, 1), {0x00}, segment(0xC0, 6)}), {{0xE0, 1}}},
        {"no start of image", join({{0xFF, 0xD9}, segment(0xE0, 4)}), {}},
        {"too short to hold a segment", {0xFF, 0xD8, 0xFF}, {}},
    };
    for (const Case& c : cases) {
        Seen seen;
        const unsigned char* begin = c.bytes.data();
        const unsigned char* end = begin + c.bytes.size();
        // The callback never asks to stop, so the result is false for a clean end and for damage
        // alike; only the list in seen tells the cases apart.
        EXPECT_FALSE(ccForEachJpegHeaderSegment(
            begin, c.bytes.size(),
            [&](unsigned marker, const unsigned char* body, size_t bodyLength) {
                EXPECT_TRUE(body >= begin && body <= end && bodyLength <= size_t(end - body)) << c.what;
                EXPECT_EQ(Bytes(bodyLength, static_cast<unsigned char>(marker)), Bytes(body, body + bodyLength))
                    << c.what;
                seen.emplace_back(marker, bodyLength);
                return true;
            }))
            << c.what;
        EXPECT_EQ(c.seen, seen) << c.what;
    }
}

TEST(JpegHeaderSegments, TheReaderStopsTheWalkOnceItHasWhatItWants)
{
    const Bytes jpeg = join({{0xFF, 0xD8}, segment(0xE0, 2), segment(0xE1, 4), segment(0xC0, 6), {0xFF, 0xD9}});
    std::vector<unsigned> seen;
    EXPECT_TRUE(
        ccForEachJpegHeaderSegment(jpeg.data(), jpeg.size(), [&](unsigned marker, const unsigned char*, size_t) {
            seen.push_back(marker);
            // The marker is recorded before false is returned, so 0xE1 is in the list and the 0xC0
            // after it must not be.
            return marker != 0xE1;
        }));
    EXPECT_EQ((std::vector<unsigned>{0xE0, 0xE1}), seen);
    // Null data gives false even with a nonzero length.
    EXPECT_FALSE(ccForEachJpegHeaderSegment(nullptr, 10, [](unsigned, const unsigned char*, size_t) { return true; }));
}
