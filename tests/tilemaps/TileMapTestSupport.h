#pragma once
// TMX fixtures the tile-map tests write: tileset images of solid-coloured
// tiles, layer data in every encoding, and map documents around them.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "basalt/tilemaps/CCTMXTiledMap.h"
#include "basalt/textures/CCTextureCache.h"
#include "support/TestFiles.h"
#include "textures/TextureTestSupport.h"

namespace tilemaps_test {

using basalt::test::base64Encode;
using basalt::test::Pixel;

inline const std::vector<Pixel>& palette()
{
    static const std::vector<Pixel> colours = {
        {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},   {255, 255, 255, 255},
        {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}, {128, 64, 0, 255},
    };
    return colours;
}

// A tileset image of columns x rows solid tiles of tw x th pixels; tile i
// (row by row) has palette colour (first + i).
inline bool writeSolidTileset(const std::string& path, int columns, int rows, int tw, int th, int first = 0)
{
    int w = columns * tw, h = rows * th;
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int tile = (y / th) * columns + x / tw;
            const Pixel& c = palette()[(size_t)(first + tile) % palette().size()];
            uint8_t* p = &px[((size_t)y * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return basalt::test::writePNG(path, w, h, px);
}

// Little-endian, four bytes a GID. Sized once: a layer at the cell bound
// is millions of bytes, which a byte-by-byte append makes slow to build. A
// little-endian machine holds the GIDs in memory as the file does: one copy.
inline std::vector<unsigned char> gidBytes(const std::vector<uint32_t>& gids)
{
    std::vector<unsigned char> out(gids.size() * 4);
    const uint32_t probe = 1;
    if (!out.empty() && *reinterpret_cast<const unsigned char*>(&probe) == 1) {
        std::memcpy(out.data(), gids.data(), out.size());
        return out;
    }
    unsigned char* b = out.data();
    for (uint32_t g : gids) {
        b[0] = (unsigned char)g;
        b[1] = (unsigned char)(g >> 8);
        b[2] = (unsigned char)(g >> 16);
        b[3] = (unsigned char)(g >> 24);
        b += 4;
    }
    return out;
}

// windowBits 15: zlib stream, 31: gzip stream.
inline std::vector<unsigned char> deflateBytes(const unsigned char* in, size_t size, int windowBits)
{
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    s.next_in = const_cast<unsigned char*>(in);
    s.avail_in = (uInt)size;
    // Taken out a piece at a time: a layer of millions of empty cells packs
    // into a few kilobytes, and a buffer of the worst case would be as large
    // as the cells, zeroed for nothing.
    std::vector<unsigned char> out;
    unsigned char piece[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        s.next_out = piece;
        s.avail_out = sizeof(piece);
        rc = deflate(&s, Z_FINISH);
        out.insert(out.end(), piece, piece + (sizeof(piece) - s.avail_out));
    }
    deflateEnd(&s);
    return out;
}

enum class Encoding {
    Base64,
    Zlib,
    Gzip
};

// A <data> element holding the GIDs in the given encoding.
inline std::string dataElement(const std::vector<uint32_t>& gids, Encoding enc)
{
    if (enc == Encoding::Base64) return "<data encoding=\"base64\">\n   " + base64Encode(gidBytes(gids)) + "\n</data>";
    // Packed straight from the GIDs where the machine holds them as the file
    // does (little-endian), without a copy of millions of bytes first.
    const uint32_t probe = 1;
    std::vector<unsigned char> copy;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(gids.data());
    if (*reinterpret_cast<const unsigned char*>(&probe) != 1) {
        copy = gidBytes(gids);
        bytes = copy.data();
    }
    const bool zlib = enc == Encoding::Zlib;
    return std::string("<data encoding=\"base64\" compression=\"") + (zlib ? "zlib" : "gzip") + "\">" +
           base64Encode(deflateBytes(bytes, gids.size() * 4, zlib ? 15 : 31)) + "</data>";
}

inline std::string layerElement(const std::string& name, int w, int h, const std::vector<uint32_t>& gids,
                                Encoding enc = Encoding::Base64, const std::string& extra = "")
{
    std::ostringstream o;
    o << "<layer name=\"" << name << "\" width=\"" << w << "\" height=\"" << h << "\"" << extra << ">"
      << dataElement(gids, enc) << "</layer>\n";
    return o.str();
}

inline std::string mapDocument(const std::string& orientation, int w, int h, int tw, int th, const std::string& body)
{
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" << orientation
      << "\" width=\"" << w << "\" height=\"" << h << "\" tilewidth=\"" << tw << "\" tileheight=\"" << th << "\">\n"
      << body << "</map>\n";
    return o.str();
}

inline std::string tilesetElement(const std::string& name, int firstgid, int tw, int th, const std::string& image)
{
    std::ostringstream o;
    o << "<tileset name=\"" << name << "\" firstgid=\"" << firstgid << "\" tilewidth=\"" << tw << "\" tileheight=\""
      << th << "\"><image source=\"" << image << "\"/></tileset>\n";
    return o.str();
}

// Clears to black, draws the node once and leaves the pixels to read.
inline void drawNode(basalt::CCNode* node)
{
    basalt::test::prepareGL();
    node->visit();
    glFinish();
}

}  // namespace tilemaps_test
