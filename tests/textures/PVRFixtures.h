/*
 * Assembles version 2 and version 3 PVR files byte by byte from a spec, and writes them to disk as
 * they are, gzipped, or after wrapping in the engine's container. The specs keep the sizes claimed
 * in the header apart from the bytes really stored, so a test can build an honest file or one
 * whose header disagrees with its contents. Both builders make a 52-byte header in a zero-filled
 * buffer, so header fields they do not set read as 0. A fill function supplies each payload byte
 * by its index.
 */
#pragma once
// Builds small PVR files in memory (and on disk, plain or wrapped in the
// ".ccz" or gzip containers) for the texture tests.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace basalt {
namespace test {

// Little-endian, overwriting bytes that must already exist: the vector is not grown. 0x03525650 is
// stored as 50 56 52 03.
inline void putU32(std::vector<unsigned char>& v, size_t at, uint32_t x)
{
    v[at] = x & 0xFF;
    v[at + 1] = (x >> 8) & 0xFF;
    v[at + 2] = (x >> 16) & 0xFF;
    v[at + 3] = (x >> 24) & 0xFF;
}

// The low half goes first, which makes all eight bytes little-endian.
inline void putU64(std::vector<unsigned char>& v, size_t at, uint64_t x)
{
    putU32(v, at, (uint32_t)x);
    putU32(v, at + 4, (uint32_t)(x >> 32));
}

// The two lengths are independent and both start at 0, so an honest file needs dataLength and
// payloadBytes set to the same value.
struct PVRv2Spec
{
    uint32_t width = 4, height = 4;
    uint32_t formatCode = 0x12;  // RGBA 8888
    uint32_t dataLength = 0;     // as written in the header
    uint32_t alphaMask = 0xFF000000;
    size_t payloadBytes = 0;  // bytes really following the header
    const char* tag = "PVR!";
};

// Payload bytes are filled by `fill(index)` (default: a repeating ramp).
template <typename Fill> std::vector<unsigned char> makePVRv2(const PVRv2Spec& s, Fill fill)
{
    std::vector<unsigned char> v(52 + s.payloadBytes, 0);
    putU32(v, 0, 52);
    // Height comes before width in both header versions.
    putU32(v, 4, s.height);
    putU32(v, 8, s.width);
    putU32(v, 16, s.formatCode);
    putU32(v, 20, s.dataLength);
    putU32(v, 40, s.alphaMask);
    // Four characters are read whatever the tag, so it must have at least four.
    for (int i = 0; i < 4; ++i) v[44 + i] = (unsigned char)s.tag[i];
    putU32(v, 48, 1);
    for (size_t i = 0; i < s.payloadBytes; ++i) v[52 + i] = fill(i);
    return v;
}

// The ramp runs 1, 8, 15 and so on, wrapping at 256.
inline std::vector<unsigned char> makePVRv2(const PVRv2Spec& s)
{
    return makePVRv2(s, [](size_t i) { return (unsigned char)(i * 7 + 1); });
}

// As in version 2, the claimed metadataLength and the written metadataBytes are set separately.
// The level count is stated in the header and not derived from a data length.
struct PVRv3Spec
{
    uint32_t flags = 0;
    uint64_t pixelFormat = 0x0808080861626772ULL;  // RGBA 8888
    uint32_t width = 4, height = 4;
    uint32_t mipmaps = 1;
    uint32_t metadataLength = 0;
    size_t metadataBytes = 0;  // bytes really written between header and pixels
    size_t payloadBytes = 0;
};

template <typename Fill> std::vector<unsigned char> makePVRv3(const PVRv3Spec& s, Fill fill)
{
    std::vector<unsigned char> v(52 + s.metadataBytes + s.payloadBytes, 0);
    putU32(v, 0, 0x03525650);
    putU32(v, 4, s.flags);
    putU64(v, 8, s.pixelFormat);
    putU32(v, 24, s.height);
    putU32(v, 28, s.width);
    putU32(v, 32, 1);
    putU32(v, 36, 1);
    putU32(v, 40, 1);
    putU32(v, 44, s.mipmaps);
    putU32(v, 48, s.metadataLength);
    // A recognisable filler: pixels read from too early an offset would show 0xEE.
    for (size_t i = 0; i < s.metadataBytes; ++i) v[52 + i] = 0xEE;
    // The pixels follow the metadata really written, whatever length the header claims.
    for (size_t i = 0; i < s.payloadBytes; ++i) v[52 + s.metadataBytes + i] = fill(i);
    return v;
}

inline std::vector<unsigned char> makePVRv3(const PVRv3Spec& s)
{
    return makePVRv3(s, [](size_t i) { return (unsigned char)(i * 7 + 1); });
}

inline bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty vector may have a null data pointer, so fwrite is skipped; the file is still
    // created, empty, and the result is true.
    size_t n = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return n == bytes.size();
}

// The engine's compressed container: "CCZ!", type 0, version 2, reserved,
// big-endian uncompressed length, then one zlib stream.
inline std::vector<unsigned char> wrapCCZ(const std::vector<unsigned char>& body)
{
    uLongf bound = compressBound(body.size());
    std::vector<unsigned char> out(16 + bound, 0);
    out[0] = 'C';
    out[1] = 'C';
    out[2] = 'Z';
    out[3] = '!';
    out[7] = 2;
    // The length is stored highest byte first, unlike the PVR fields: a body of 116 bytes gives 00
    // 00 00 74.
    uint32_t n = (uint32_t)body.size();
    out[12] = n >> 24;
    out[13] = (n >> 16) & 0xFF;
    out[14] = (n >> 8) & 0xFF;
    out[15] = n & 0xFF;
    // The bound goes in as the room available and comes back as the compressed size, so the buffer
    // can be trimmed to it only afterwards.
    compress(out.data() + 16, &bound, body.data(), body.size());
    out.resize(16 + bound);
    return out;
}

// gzwrite returns the number of uncompressed bytes it took, so the result is compared with the
// body and not with the size of the file.
inline bool writeGzipFile(const std::string& path, const std::vector<unsigned char>& body)
{
    gzFile f = gzopen(path.c_str(), "wb");
    if (!f) return false;
    int n = gzwrite(f, body.data(), (unsigned)body.size());
    gzclose(f);
    return n == (int)body.size();
}

}  // namespace test
}  // namespace basalt
