// Decoding images from bytes and files, raw pixels, saving, and bad input:
// every damaged file fails cleanly and leaves the image empty.

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "support/LoggedLines.h"
#include "support/TestFiles.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/image/linux/CCImageCodecsLinux.h"

using namespace basalt;
using basalt::test::TempDir;

namespace {

// A 4 x 3 picture: opaque red, half-transparent green, clear blue, and a
// grey gradient; straight alpha.
std::vector<unsigned char> samplePixels(int width, int height, bool withAlpha)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<unsigned char>(x * 60);
            p[1] = static_cast<unsigned char>(200 - y * 50);
            p[2] = static_cast<unsigned char>((x + y) * 30);
            p[3] = withAlpha ? static_cast<unsigned char>(255 - (x * 3 + y) * 20) : 255;
        }
    }
    return pixels;
}

std::vector<unsigned char> pngBytes(const std::vector<unsigned char>& rgba, int width, int height, png_uint_32 format)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // Convert the RGBA sample to the requested layout first.
    std::vector<unsigned char> source;
    int channels = PNG_IMAGE_PIXEL_CHANNELS(format);
    for (size_t i = 0; i < rgba.size() / 4; ++i) {
        if (channels == 1) {
            source.push_back(rgba[i * 4 + 1]);
        } else if (channels == 2) {
            source.push_back(rgba[i * 4 + 1]);
            source.push_back(rgba[i * 4 + 3]);
        } else {
            for (int c = 0; c < channels; ++c) {
                source.push_back(rgba[i * 4 + c]);
            }
        }
    }
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr));
    std::vector<unsigned char> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, source.data(), 0, nullptr));
    out.resize(size);
    return out;
}

std::vector<unsigned char> jpegBytes(const std::vector<unsigned char>& rgba, int width, int height)
{
    std::vector<unsigned char> rgb;
    for (size_t i = 0; i < rgba.size() / 4; ++i) {
        rgb.insert(rgb.end(), {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]});
    }
    std::vector<unsigned char> out;
    EXPECT_TRUE(ccEncodeJpeg(rgb.data(), width, height, 100, out));
    return out;
}

// A progressive JPEG of a grey (1 component) or colour (3) pattern, with
// the given scan script, or libjpeg's standard progression when it is empty.
std::vector<unsigned char> progressiveJpegBytes(int width, int height, int components,
                                                const std::vector<jpeg_scan_info>& script)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * components);
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i) {
            row[i] = static_cast<unsigned char>(i * 7 + info.next_scanline * 3);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// A grey scan script of `scans` scans (64 or more): the DC coefficient,
// refined in as many steps as it takes, then each AC coefficient alone.
std::vector<jpeg_scan_info> oneCoefficientPerScan(int scans)
{
    std::vector<jpeg_scan_info> script;
    const int dcSteps = scans - 63;
    for (int step = 0; step < dcSteps; ++step) {
        const int al = dcSteps - 1 - step;
        script.push_back({1, {0}, 0, 0, step == 0 ? 0 : al + 1, al});
    }
    for (int k = 1; k <= 63; ++k) {
        script.push_back({1, {0}, k, k, 0, 0});
    }
    return script;
}

// A grey progressive JPEG made only of AC refinement scans, each a few
// bytes that cover every block of the picture: damaged (nothing came before
// the refinements) and costly, as a decoder walks the whole picture per scan.
std::vector<unsigned char> refinementOnlyJpeg(int width, int height, int scans)
{
    auto segment = [](std::vector<unsigned char>& out, unsigned char marker, std::vector<unsigned char> body) {
        out.insert(out.end(), {0xFF, marker, static_cast<unsigned char>((body.size() + 2) >> 8),
                               static_cast<unsigned char>(body.size() + 2)});
        out.insert(out.end(), body.begin(), body.end());
    };
    std::vector<unsigned char> out = {0xFF, 0xD8};
    std::vector<unsigned char> quant(65, 1);
    quant[0] = 0;
    segment(out, 0xDB, quant);
    segment(out, 0xC2,
            {8, static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height),
             static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width), 1, 1, 0x11, 0});
    // AC table 0: one code, "0", for a run of 2^14 blocks and more.
    std::vector<unsigned char> table = {0x10, 1};
    table.resize(17, 0);
    table.push_back(0xE0);
    segment(out, 0xC4, table);
    for (int scan = 0; scan < scans; ++scan) {
        // Refines coefficients 1 to 63 from bit 1 to bit 0.
        segment(out, 0xDA, {1, 1, 0x00, 1, 63, 0x10});
        // The run code and 14 one bits: 32767 blocks (0xFF is stuffed).
        const int blocks = ((width + 7) / 8) * ((height + 7) / 8);
        for (int covered = 0; covered < blocks; covered += 32767) {
            out.insert(out.end(), {0x7F, 0xFF, 0x00});
        }
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

std::vector<unsigned char> tiffBytes(const std::vector<unsigned char>& rgba, int width, int height, bool withAlpha,
                                     const std::string& scratch, uint16_t compression = COMPRESSION_NONE,
                                     uint16_t orientation = ORIENTATION_TOPLEFT)
{
    TIFF* tiff = TIFFOpen(scratch.c_str(), "w");
    EXPECT_NE(nullptr, tiff);
    int channels = withAlpha ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // A JPEG strip holds whole blocks: one strip of every row.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, compression == COMPRESSION_NONE ? 1 : height);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    if (withAlpha) {
        uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::vector<unsigned char> row(static_cast<size_t>(width) * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                row[x * channels + c] = rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
            }
        }
        EXPECT_EQ(1, TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0));
    }
    TIFFClose(tiff);
    return basalt::test::readBytes(scratch);
}

std::vector<unsigned char> webpBytes(const std::vector<unsigned char>& rgba, int width, int height)
{
    uint8_t* output = nullptr;
    size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    std::vector<unsigned char> out(output, output + size);
    WebPFree(output);
    return out;
}

struct Decoded
{
    bool ok = false;
    int width = 0, height = 0;
    bool hasAlpha = false, premultiplied = false;
    std::vector<unsigned char> pixels;
};

Decoded decode(const std::vector<unsigned char>& bytes, CCImage::EImageFormat format)
{
    CCImage* image = new CCImage();
    Decoded d;
    d.ok = image->initWithImageData(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()), format);
    d.width = image->getWidth();
    d.height = image->getHeight();
    d.hasAlpha = image->hasAlpha();
    d.premultiplied = image->isPremultipliedAlpha();
    if (image->getData()) {
        d.pixels.assign(image->getData(), image->getData() + image->getDataLen());
    }
    image->release();
    return d;
}

unsigned char premultiplied(unsigned char c, unsigned char a)
{
    return static_cast<unsigned char>((c * a + 127) / 255);
}

}  // namespace

TEST(ImageDecoding, EachFormatGivesRgbaWithTheRightAlphaRules)
{
    TempDir dir;
    const int w = 4, h = 3;
    std::vector<unsigned char> straight = samplePixels(w, h, true);
    std::vector<unsigned char> opaque = samplePixels(w, h, false);

    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        CCImage::EImageFormat format;
        const std::vector<unsigned char>* expected;
        bool premultiplied;
        int tolerance;  // lossy formats
    };
    const Case cases[] = {
        {"png rgba", pngBytes(straight, w, h, PNG_FORMAT_RGBA), CCImage::kFmtPng, &straight, true, 0},
        {"png rgb", pngBytes(opaque, w, h, PNG_FORMAT_RGB), CCImage::kFmtPng, &opaque, false, 0},
        {"png passed as unknown", pngBytes(straight, w, h, PNG_FORMAT_RGBA), CCImage::kFmtUnknown, &straight, true, 0},
        {"png passed as jpeg", pngBytes(opaque, w, h, PNG_FORMAT_RGB), CCImage::kFmtJpg, &opaque, false, 0},
        {"jpeg", jpegBytes(opaque, w, h), CCImage::kFmtJpg, &opaque, false, 5},
        {"tiff rgba", tiffBytes(straight, w, h, true, dir.file("a.tif")), CCImage::kFmtTiff, &straight, true, 1},
        {"tiff rgb", tiffBytes(opaque, w, h, false, dir.file("b.tif")), CCImage::kFmtTiff, &opaque, false, 0},
        {"webp rgba", webpBytes(straight, w, h), CCImage::kFmtWebp, &straight, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded d = decode(c.bytes, c.format);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(w, d.width);
        EXPECT_EQ(h, d.height);
        EXPECT_TRUE(d.hasAlpha);
        EXPECT_EQ(c.premultiplied, d.premultiplied);
        ASSERT_EQ(static_cast<size_t>(w * h * 4), d.pixels.size());
        for (size_t i = 0; i < d.pixels.size(); i += 4) {
            const unsigned char* want = &(*c.expected)[i];
            unsigned char a = want[3];
            for (int k = 0; k < 3; ++k) {
                int expected = c.premultiplied ? premultiplied(want[k], a) : want[k];
                EXPECT_NEAR(expected, d.pixels[i + k], c.tolerance) << "pixel " << i / 4 << " channel " << k;
            }
            EXPECT_EQ(a, d.pixels[i + 3]) << "pixel " << i / 4;
        }
    }
}

TEST(ImageDecoding, GreyAndPalettePngsExpandToRgba)
{
    const int w = 4, h = 3;
    std::vector<unsigned char> straight = samplePixels(w, h, true);
    Decoded grey = decode(pngBytes(straight, w, h, PNG_FORMAT_GRAY), CCImage::kFmtPng);
    ASSERT_TRUE(grey.ok);
    EXPECT_FALSE(grey.premultiplied);
    EXPECT_EQ(straight[1], grey.pixels[0]);
    EXPECT_EQ(straight[1], grey.pixels[2]);
    EXPECT_EQ(255, grey.pixels[3]);

    Decoded greyAlpha = decode(pngBytes(straight, w, h, PNG_FORMAT_GA), CCImage::kFmtPng);
    ASSERT_TRUE(greyAlpha.ok);
    EXPECT_TRUE(greyAlpha.premultiplied);
    EXPECT_EQ(straight[7], greyAlpha.pixels[7]);
    EXPECT_EQ(premultiplied(straight[5], straight[7]), greyAlpha.pixels[4]);
}

TEST(ImageDecoding, TruncatedAndDamagedFilesFailAndLeaveTheImageEmpty)
{
    TempDir dir;
    const int w = 24, h = 16;
    std::vector<unsigned char> straight = samplePixels(w, h, true);
    for (size_t i = 0; i < straight.size(); ++i) {
        straight[i] = static_cast<unsigned char>(straight[i] ^ (i * 37));  // less compressible
    }
    std::vector<unsigned char> opaque = samplePixels(w, h, false);

    struct Format
    {
        const char* what;
        std::vector<unsigned char> bytes;
        CCImage::EImageFormat format;
        std::vector<size_t> damage;  // offsets whose byte is inverted
    };
    std::vector<unsigned char> png = pngBytes(straight, w, h, PNG_FORMAT_RGBA);
    std::vector<unsigned char> jpeg = jpegBytes(opaque, w, h);
    std::vector<unsigned char> tiff = tiffBytes(straight, w, h, true, dir.file("t.tif"));
    std::vector<unsigned char> webp = webpBytes(straight, w, h);
    const Format formats[] = {
        // Signature, IHDR size, IDAT body (caught by the chunk CRC).
        {"png", png, CCImage::kFmtPng, {0, 17, png.size() / 2}},
        // Start marker, frame header marker.
        {"jpeg", jpeg, CCImage::kFmtJpg, {1, 3}},
        // Byte order, magic, first directory offset.
        {"tiff", tiff, CCImage::kFmtTiff, {0, 2, 4, 5}},
        // RIFF tag, WEBP tag, chunk tag.
        {"webp", webp, CCImage::kFmtWebp, {0, 8, 12}},
    };
    for (const Format& f : formats) {
        for (size_t cut : basalt::test::truncationPoints(f.bytes.size())) {
            SCOPED_TRACE(testing::Message() << f.what << " cut to " << cut);
            // A copy of exactly that many bytes: the sanitizers see any read past it.
            Decoded d = decode(std::vector<unsigned char>(f.bytes.begin(), f.bytes.begin() + cut), f.format);
            EXPECT_FALSE(d.ok);
            EXPECT_TRUE(d.pixels.empty());
            EXPECT_EQ(0, d.width);
        }
        for (size_t at : f.damage) {
            SCOPED_TRACE(testing::Message() << f.what << " damaged at " << at);
            std::vector<unsigned char> bytes = f.bytes;
            bytes[at] = static_cast<unsigned char>(~bytes[at]);
            Decoded d = decode(bytes, f.format);
            EXPECT_FALSE(d.ok);
            EXPECT_TRUE(d.pixels.empty());
        }
    }
    // Not an image at all, in every format slot.
    std::vector<unsigned char> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'};
    for (CCImage::EImageFormat format :
         {CCImage::kFmtJpg, CCImage::kFmtPng, CCImage::kFmtTiff, CCImage::kFmtWebp, CCImage::kFmtUnknown}) {
        EXPECT_FALSE(decode(text, format).ok) << format;
    }
}

TEST(ImageDecoding, AHostileSizeIsRefusedBeforeAllocating)
{
    // A PNG header claiming 60000 x 60000 pixels followed by nothing useful.
    std::vector<unsigned char> png = pngBytes(samplePixels(2, 2, true), 2, 2, PNG_FORMAT_RGBA);
    auto put32 = [&](size_t at, unsigned int v) {
        for (int i = 0; i < 4; ++i) {
            png[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
        }
    };
    put32(16, 60000);
    put32(20, 60000);
    unsigned long crc = crc32(0, &png[12], 17);
    put32(29, static_cast<unsigned int>(crc));
    EXPECT_FALSE(decode(png, CCImage::kFmtPng).ok);
}

// Progressive pictures as encoders write them load; a file of more scans
// than any encoder writes, or one whose scans are damaged, is refused with
// the one line of a failed load, before its scans are decoded; the first
// says it is refused for its scans.
TEST(ImageDecoding, ProgressiveJpegsLoadWithinTheScanLimit)
{
    TempDir dir;
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        bool loads;
        const char* reason;  // of a refusal
    };
    const char* const damaged = ": the file is not an image this build can decode, or is damaged";
    const Case cases[] = {
        {"colour, standard progression", progressiveJpegBytes(40, 24, 3, {}), true, nullptr},
        {"grey, standard progression", progressiveJpegBytes(40, 24, 1, {}), true, nullptr},
        {"64 scans", progressiveJpegBytes(40, 24, 1, oneCoefficientPerScan(64)), true, nullptr},
        {"65 scans", progressiveJpegBytes(40, 24, 1, oneCoefficientPerScan(65)), false,
         ": the file is a progressive JPEG of more than 64 scans, which is refused"},
        {"refinements only", refinementOnlyJpeg(1024, 1024, 300), false, damaged},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file of its own per case: a failed file is reported once per
        // process.
        const std::string path = dir.file("progressive-" + std::to_string(index++) + ".jpg");
        ASSERT_TRUE(basalt::test::writeBytes(path, c.bytes));
        CCImage image;
        bool loaded = false;
        std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { loaded = image.initWithImageFile(path.c_str()); });
        EXPECT_EQ(loaded, c.loads);
        if (c.loads) {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(image.getWidth(), 40);
            EXPECT_EQ(image.getHeight(), 24);
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("cannot load image " + path), std::string::npos) << lines[0];
            EXPECT_EQ(lines[0].size() - std::strlen(c.reason), lines[0].rfind(c.reason)) << lines[0];
            EXPECT_EQ(image.getData(), nullptr);
        }
    }
}

// libtiff's own JPEG codec allows 99 progressive scans a strip and keeps
// damaged-data warnings quiet, so the JPEG bounds cannot hold inside a TIFF:
// a TIFF of JPEG-compressed data is refused in one line, whatever its
// strips hold; the same picture stored otherwise loads.
TEST(ImageDecoding, ATiffOfJpegCompressedDataIsRefusedInOneLine)
{
    TempDir dir;
    const int w = 16, h = 8;
    std::vector<unsigned char> opaque = samplePixels(w, h, false);
    struct Case
    {
        const char* what;
        uint16_t compression;
        bool loads;
    } cases[] = {{"JPEG", COMPRESSION_JPEG, false},
                 {"deflate", COMPRESSION_ADOBE_DEFLATE, true},
                 {"none", COMPRESSION_NONE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(std::string(c.what) + ".tif");
        std::vector<unsigned char> bytes = tiffBytes(opaque, w, h, false, dir.file("scratch.tif"), c.compression);
        ASSERT_TRUE(basalt::test::writeBytes(path, bytes));
        CCImage image;
        bool loaded = false;
        std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { loaded = image.initWithImageFile(path.c_str()); });
        EXPECT_EQ(c.loads, loaded);
        if (c.loads) {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(w, image.getWidth());
        } else {
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ("Basalt: cannot load image " + path +
                          ": the file is a TIFF of JPEG-compressed data, which is refused",
                      lines[0]);
            EXPECT_EQ(nullptr, image.getData());
        }
    }
}

// What a picked photo is read with: the size from a header, without
// decoding, and a JPEG decoded at the smallest of libjpeg's eighths that
// still reaches a box's width or height.
TEST(ImageDecoding, HeadersGiveTheSizeAndJpegsDecodeAtTheScaleThatReachesABox)
{
    TempDir dir;
    const int w = 100, h = 80;
    std::vector<unsigned char> pixels = samplePixels(w, h, true);
    const std::vector<unsigned char> png = pngBytes(pixels, w, h, PNG_FORMAT_RGBA);
    struct SizeCase
    {
        const char* what;
        std::vector<unsigned char> bytes;
        bool read;
    } sizes[] = {
        {"png", png, true},
        {"tiff", tiffBytes(pixels, w, h, true, dir.file("s.tif")), true},
        {"webp", webpBytes(pixels, w, h), true},
        {"jpeg", jpegBytes(pixels, w, h), false},
        {"png cut in its header", std::vector<unsigned char>(png.begin(), png.begin() + 20), false},
    };
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE(c.what);
        int width = -1, height = -1;
        EXPECT_EQ(c.read, ccReadImageSize(c.bytes.data(), c.bytes.size(), width, height));
        if (c.read) {
            EXPECT_EQ(w, width);
            EXPECT_EQ(h, height);
        }
    }

    const std::vector<unsigned char> jpeg = jpegBytes(pixels, w, h);
    struct BoxCase
    {
        int boxWidth, boxHeight;
        int width, height;
    } boxes[] = {
        {30, 200, 38, 30},    // 3/8: 38 reaches 30 (2/8 gives 25)
        {200, 30, 38, 30},    // 3/8: 30 reaches 30
        {13, 10, 13, 10},     // 1/8
        {500, 500, 100, 80},  // never larger than the picture
        {0, 0, 100, 80},      // no box
    };
    for (const BoxCase& c : boxes) {
        SCOPED_TRACE(std::to_string(c.boxWidth) + " x " + std::to_string(c.boxHeight));
        CCDecodedBitmap bitmap;
        ASSERT_TRUE(ccDecodeJpeg(jpeg.data(), jpeg.size(), bitmap, c.boxWidth, c.boxHeight));
        EXPECT_EQ(c.width, bitmap.width);
        EXPECT_EQ(c.height, bitmap.height);
    }
}

// A decoding its caller gives up ends at the next step the decoder asks
// about (a row of blocks of a scan, a row put out), wherever in the picture
// that is: it asks nothing more, hands back no picture and says it was
// stopped. Progressive or sequential, scaled to a box or not, asked to stop
// at its first step or halfway through.
TEST(ImageDecoding, AJpegDecodingGivenUpEndsAtTheNextRowOrScan)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(160) * 120 * 4, 0x80);
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        int box;
    } cases[] = {
        {"progressive colour", progressiveJpegBytes(160, 120, 3, {}), 0},
        {"progressive colour, at 1/8 of its size", progressiveJpegBytes(160, 120, 3, {}), 20},
        {"progressive grey, 64 scans", progressiveJpegBytes(160, 120, 1, oneCoefficientPerScan(64)), 0},
        {"sequential", jpegBytes(pixels, 160, 120), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The steps of a whole decoding: many, and asked about every one.
        int whole = 0;
        CCDecodedBitmap full;
        ASSERT_TRUE(ccDecodeJpeg(c.bytes.data(), c.bytes.size(), full, c.box, c.box, [&whole] {
            ++whole;
            return false;
        }));
        EXPECT_EQ(CCImageRefusal::None, full.refusal);
        ASSERT_GT(whole, 10);
        for (int stopAt : {1, whole / 2}) {
            SCOPED_TRACE(stopAt);
            int asked = 0;
            CCDecodedBitmap bitmap;
            EXPECT_FALSE(ccDecodeJpeg(c.bytes.data(), c.bytes.size(), bitmap, c.box, c.box,
                                      [&asked, stopAt] { return ++asked >= stopAt; }));
            EXPECT_EQ(stopAt, asked);
            EXPECT_EQ(CCImageRefusal::Stopped, bitmap.refusal);
            EXPECT_EQ(nullptr, bitmap.pixels);
        }
    }
}

// Noise: every row differs and compresses badly, so even a small picture
// is many rows of data.
std::vector<unsigned char> noisePixels(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    unsigned int state = 12345;
    for (unsigned char& byte : pixels) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    return pixels;
}

std::vector<unsigned char> rowsUpsideDown(const std::vector<unsigned char>& rgba, int width, int height)
{
    std::vector<unsigned char> out(rgba.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(&out[(height - 1 - y) * row], &rgba[y * row], row);
    }
    return out;
}

// Every format the face decodes asks its caller's stop check between its
// rows (a PNG's and a TIFF strip's of one row once a row, a JPEG's each
// row of blocks and row put out, a WebP's each piece of data fed): asked to
// stop at any of them, it asks nothing more, hands back no picture, says it
// was stopped and logs nothing, as its caller asked for it. A stop never
// asked for changes nothing: the pixels are those of the plain decoding.
TEST(ImageDecoding, EveryFormatGivesItsDecodingUpBetweenRowsWhenAsked)
{
    TempDir dir;
    const int w = 160, h = 120;
    const std::vector<unsigned char> noise = noisePixels(w, h);
    std::vector<unsigned char> opaque = noise;
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    uint8_t* lossy = nullptr;
    const size_t lossySize = WebPEncodeRGBA(opaque.data(), w, h, w * 4, 90, &lossy);
    const std::vector<unsigned char> lossyWebp(lossy, lossy + lossySize);
    WebPFree(lossy);
    // Lossy with alpha: the extended header, the alpha chunk, the picture's.
    // Its alpha flag cleared, the one-call decoder still reads the alpha.
    const size_t alphaSize = WebPEncodeRGBA(noise.data(), w, h, w * 4, 90, &lossy);
    std::vector<unsigned char> alphaFlagClear(lossy, lossy + alphaSize);
    WebPFree(lossy);
    ASSERT_EQ(0, std::memcmp(&alphaFlagClear[12], "VP8X", 4));
    alphaFlagClear[20] = static_cast<unsigned char>(alphaFlagClear[20] & ~0x10);
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        int fewestAsks;  // a whole decoding asks at least this often
    } cases[] = {
        {"png", pngBytes(noise, w, h, PNG_FORMAT_RGBA), h},
        {"grey png", pngBytes(noise, w, h, PNG_FORMAT_GRAY), h},
        {"jpeg", jpegBytes(opaque, w, h), h},
        {"progressive jpeg", progressiveJpegBytes(w, h, 3, {}), h},
        {"tiff, a row a strip", tiffBytes(noise, w, h, true, dir.file("t.tif")), h},
        {"tiff stored bottom up",
         tiffBytes(rowsUpsideDown(noise, w, h), w, h, true, dir.file("b.tif"), COMPRESSION_NONE, ORIENTATION_BOTLEFT),
         h},
        {"lossless webp", webpBytes(noise, w, h), 10},
        {"lossy webp", lossyWebp, 4},
        {"lossy webp, its alpha flag clear", alphaFlagClear, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCDecodedBitmap plain;
        ASSERT_TRUE(ccDecodeImage(c.bytes.data(), c.bytes.size(), plain));
        int whole = 0;
        CCImageDecodeOptions never;
        never.stopRequested = [&whole] {
            ++whole;
            return false;
        };
        CCDecodedBitmap full;
        ASSERT_TRUE(ccDecodeImage(c.bytes.data(), c.bytes.size(), full, never));
        EXPECT_GE(whole, c.fewestAsks);
        EXPECT_EQ(CCImageRefusal::None, full.refusal);
        ASSERT_EQ(plain.width, full.width);
        ASSERT_EQ(plain.height, full.height);
        EXPECT_EQ(plain.premultiplied, full.premultiplied);
        EXPECT_EQ(0, std::memcmp(plain.pixels.get(), full.pixels.get(), static_cast<size_t>(w) * h * 4));

        for (int stopAt : {1, whole / 2, whole}) {
            SCOPED_TRACE(stopAt);
            int asked = 0;
            CCImageDecodeOptions options;
            options.stopRequested = [&asked, stopAt] { return ++asked >= stopAt; };
            CCDecodedBitmap bitmap;
            bool decoded = true;
            const std::vector<std::string> lines = basalt::test::loggedLines(
                [&] { decoded = ccDecodeImage(c.bytes.data(), c.bytes.size(), bitmap, options); });
            EXPECT_FALSE(decoded);
            EXPECT_EQ(stopAt, asked);
            EXPECT_EQ(CCImageRefusal::Stopped, bitmap.refusal);
            EXPECT_EQ(nullptr, bitmap.pixels);
            EXPECT_TRUE(lines.empty());
        }
    }

    // The picture stored bottom up comes out upright, as the same picture
    // stored top down does.
    CCDecodedBitmap topDown, bottomUp;
    const std::vector<unsigned char> t = cases[4].bytes, b = cases[5].bytes;
    ASSERT_TRUE(ccDecodeImage(t.data(), t.size(), topDown));
    ASSERT_TRUE(ccDecodeImage(b.data(), b.size(), bottomUp));
    EXPECT_EQ(0, std::memcmp(topDown.pixels.get(), bottomUp.pixels.get(), static_cast<size_t>(w) * h * 4));

    // A WebP whose header promises more bytes than the file has is refused
    // as truncated by a decoding that can be stopped too, though its
    // picture's data is whole.
    std::vector<unsigned char> promising = webpBytes(noise, w, h);
    promising[5] = static_cast<unsigned char>(promising[5] + 1);
    CCDecodedBitmap plainly, stoppably;
    CCImageDecodeOptions never;
    never.stopRequested = [] { return false; };
    EXPECT_FALSE(ccDecodeImage(promising.data(), promising.size(), plainly));
    EXPECT_FALSE(ccDecodeImage(promising.data(), promising.size(), stoppably, never));
}

// The WebP container in its several shapes, built from the encoder's own
// files: the bitstream of a simple file, chunks and the RIFF header around
// them.
namespace {
namespace webp_shapes {

void putLe32(std::vector<unsigned char>& out, size_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

size_t le32At(const std::vector<unsigned char>& bytes, size_t at)
{
    return static_cast<size_t>(bytes[at]) | static_cast<size_t>(bytes[at + 1]) << 8 |
           static_cast<size_t>(bytes[at + 2]) << 16 | static_cast<size_t>(bytes[at + 3]) << 24;
}

std::vector<unsigned char> chunk(const char* tag, const std::vector<unsigned char>& data)
{
    std::vector<unsigned char> out(tag, tag + 4);
    putLe32(out, data.size());
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2) out.push_back(0);
    return out;
}

std::vector<unsigned char> riff(const std::vector<unsigned char>& payload)
{
    std::vector<unsigned char> out = {'R', 'I', 'F', 'F'};
    putLe32(out, 4 + payload.size());
    out.insert(out.end(), {'W', 'E', 'B', 'P'});
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// The data of a simple file's one chunk ("VP8 " or "VP8L").
std::vector<unsigned char> bitstream(const std::vector<unsigned char>& simple)
{
    const size_t size = le32At(simple, 16);
    return std::vector<unsigned char>(simple.begin() + 20, simple.begin() + 20 + static_cast<long>(size));
}

// The whole chunk (header, data and padding) of a tag in an encoder's file.
std::vector<unsigned char> chunkIn(const std::vector<unsigned char>& file, const char* tag)
{
    for (size_t at = 12; at + 8 <= file.size();) {
        const size_t onDisk = (8 + le32At(file, at + 4) + 1) & ~size_t(1);
        if (std::memcmp(&file[at], tag, 4) == 0) {
            return std::vector<unsigned char>(file.begin() + static_cast<long>(at),
                                              file.begin() + static_cast<long>(at + onDisk));
        }
        at += onDisk;
    }
    ADD_FAILURE() << "the encoder wrote no " << tag << " chunk";
    return {};
}

std::vector<unsigned char> joined(std::initializer_list<std::vector<unsigned char>> parts)
{
    std::vector<unsigned char> out;
    for (const std::vector<unsigned char>& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The extended header: the flags (0x20 ICC profile, 0x10 alpha, 0x08 Exif)
// and the canvas.
std::vector<unsigned char> vp8x(unsigned char flags, int width, int height)
{
    std::vector<unsigned char> data = {flags, 0, 0, 0};
    for (int side : {width - 1, height - 1}) {
        for (int shift = 0; shift < 24; shift += 8) data.push_back(static_cast<unsigned char>(side >> shift));
    }
    return chunk("VP8X", data);
}

std::vector<unsigned char> lossy(const std::vector<unsigned char>& rgba, int width, int height)
{
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeRGBA(rgba.data(), width, height, width * 4, 90, &output);
    std::vector<unsigned char> out(output, output + size);
    WebPFree(output);
    return out;
}

}  // namespace webp_shapes
}  // namespace

// The image face decodes a WebP one way whether or not its caller can stop
// it: over the container's shapes (simple lossy and lossless, extended with
// or without alpha and with a chunk the decoder skips, the picture's data
// straight after "WEBP" with no chunk header, an alpha chunk with the
// extended header's alpha flag set or clear, beside an ICC profile, Exif or
// an unknown chunk, or before lossless data, a canvas wider than the
// picture and an animation, small and larger than one
// piece fed to the incremental decoder) and each one cut short, its sizes
// promising more or less than there is, a byte of it damaged, or followed
// by more bytes, a
// decoding asked to stop but never stopped reads exactly what the plain
// one reads: the same refusal, or the same size, alpha rule and pixels.
TEST(ImageDecoding, AWebpDecodesAlikeWhetherOrNotItCanBeStopped)
{
    using namespace webp_shapes;
    struct Shape
    {
        std::string what;
        std::vector<unsigned char> bytes;
        bool plainlyRead;  // whole, as made here
    };
    std::vector<Shape> shapes;
    const int small = 4, w = 96, h = 64;
    for (int side : {small, w}) {
        const int sideH = side == small ? small : h;
        const std::vector<unsigned char> noise = noisePixels(side, sideH);
        std::vector<unsigned char> opaque = noise;
        for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
        const std::string size = std::to_string(side) + " x " + std::to_string(sideH);
        const std::vector<unsigned char> lossless = webpBytes(noise, side, sideH);
        const std::vector<unsigned char> lossyOpaque = lossy(opaque, side, sideH);
        const std::vector<unsigned char> lossyAlpha = lossy(noise, side, sideH);
        const std::vector<unsigned char> vp8l = bitstream(lossless), vp8 = bitstream(lossyOpaque);
        std::vector<unsigned char> skipped = vp8x(0x10, side, sideH);
        const std::vector<unsigned char> extra = chunk("XTRA", {1, 2, 3});
        skipped.insert(skipped.end(), extra.begin(), extra.end());
        const std::vector<unsigned char> image = chunk("VP8L", vp8l);
        skipped.insert(skipped.end(), image.begin(), image.end());
        std::vector<unsigned char> extendedLossless = vp8x(0x10, side, sideH);
        extendedLossless.insert(extendedLossless.end(), image.begin(), image.end());
        shapes.push_back({"simple lossy " + size, lossyOpaque, true});
        shapes.push_back({"simple lossless " + size, lossless, true});
        shapes.push_back({"extended lossy with alpha " + size, lossyAlpha, true});
        shapes.push_back({"extended lossless " + size, riff(extendedLossless), true});
        shapes.push_back({"extended, a chunk skipped " + size, riff(skipped), true});
        shapes.push_back({"lossless data after WEBP " + size, riff(vp8l), true});
        shapes.push_back({"lossy data after WEBP " + size, riff(vp8), true});
        // An alpha chunk the one-call decoder reads whatever the extended
        // header's flags say and wherever it lies before the picture's
        // chunk; before lossless data, which has its own alpha, it is read
        // past.
        const std::vector<unsigned char> alph = chunkIn(lossyAlpha, "ALPH"), vp8Chunk = chunkIn(lossyAlpha, "VP8 ");
        const std::vector<unsigned char> iccp = chunk("ICCP", std::vector<unsigned char>(40, 7));
        const std::vector<unsigned char> exif = chunk("EXIF", {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0});
        for (unsigned char alphaFlag : {0x10, 0x00}) {
            const std::string flag = alphaFlag ? ", alpha flag set " : ", alpha flag clear ";
            if (!alphaFlag) {
                // With the flag set, the encoder's own file.
                shapes.push_back(
                    {"alpha chunk" + flag + size, riff(joined({vp8x(alphaFlag, side, sideH), alph, vp8Chunk})), true});
            }
            shapes.push_back({"alpha chunk, ICC profile" + flag + size,
                              riff(joined({vp8x(alphaFlag | 0x20, side, sideH), iccp, alph, vp8Chunk})), true});
            shapes.push_back({"alpha chunk, Exif after the picture" + flag + size,
                              riff(joined({vp8x(alphaFlag | 0x08, side, sideH), alph, vp8Chunk, exif})), true});
            shapes.push_back({"alpha chunk, ICC profile and Exif" + flag + size,
                              riff(joined({vp8x(alphaFlag | 0x28, side, sideH), iccp, alph, vp8Chunk, exif})), true});
            shapes.push_back({"an unknown chunk between alpha and picture" + flag + size,
                              riff(joined({vp8x(alphaFlag, side, sideH), alph, extra, vp8Chunk})), true});
            shapes.push_back({"alpha chunk before lossless data" + flag + size,
                              riff(joined({vp8x(alphaFlag, side, sideH), alph, image})), true});
        }
        // Containers the demuxer takes but a plain decoding refuses: a
        // canvas wider than the picture, and an animation of one frame
        // covering its canvas.
        std::vector<unsigned char> wider = vp8x(0x10, side + 2, sideH);
        wider.insert(wider.end(), image.begin(), image.end());
        shapes.push_back({"extended, the canvas wider " + size, riff(wider), false});
        std::vector<unsigned char> animated = vp8x(0x02, side, sideH);
        const std::vector<unsigned char> anim = chunk("ANIM", {0, 0, 0, 0, 0, 0});
        animated.insert(animated.end(), anim.begin(), anim.end());
        std::vector<unsigned char> frame = {0, 0, 0, 0, 0, 0};  // its offset, halved
        for (int value : {side - 1, sideH - 1, 100}) {
            for (int shift = 0; shift < 24; shift += 8) frame.push_back(static_cast<unsigned char>(value >> shift));
        }
        frame.push_back(0);  // blended, not disposed
        frame.insert(frame.end(), image.begin(), image.end());
        const std::vector<unsigned char> anmf = chunk("ANMF", frame);
        animated.insert(animated.end(), anmf.begin(), anmf.end());
        shapes.push_back({"an animation of one frame " + size, riff(animated), false});
    }
    // Each shape as made, then changed as a damaged or hostile file would be.
    struct Variant
    {
        std::string what;
        std::vector<unsigned char> bytes;
    };
    auto variantsOf = [](const std::vector<unsigned char>& whole) {
        std::vector<Variant> out = {{"whole", whole}};
        for (size_t cut :
             {size_t(12), size_t(16), size_t(20), size_t(24), size_t(30), whole.size() / 2, whole.size() - 1}) {
            if (cut >= whole.size()) continue;
            std::vector<unsigned char> shorter(whole.begin(), whole.begin() + static_cast<long>(cut));
            out.push_back({"cut to " + std::to_string(cut), shorter});
            // The RIFF header saying the length cut to: only what is inside
            // it says more.
            if (cut >= 8) {
                shorter[4] = shorter[5] = shorter[6] = shorter[7] = 0;
                const size_t riffSize = cut - 8;
                for (int i = 0; i < 4; ++i) shorter[4 + i] = static_cast<unsigned char>(riffSize >> (8 * i));
                out.push_back({"cut to " + std::to_string(cut) + ", the RIFF size too", shorter});
            }
        }
        for (int change : {-2, -1, 1, 2}) {
            std::vector<unsigned char> resized = whole;
            const size_t riffSize = le32At(whole, 4) + static_cast<size_t>(change);
            for (int i = 0; i < 4; ++i) resized[4 + i] = static_cast<unsigned char>(riffSize >> (8 * i));
            out.push_back({"RIFF size " + std::to_string(change), resized});
        }
        // A byte of the picture's data changed: damage each decoder may
        // meet at its own point.
        for (size_t at : {size_t(30), size_t(34), size_t(35), whole.size() / 2}) {
            if (at >= whole.size()) continue;
            std::vector<unsigned char> damaged = whole;
            damaged[at] = static_cast<unsigned char>(damaged[at] ^ 0x5a);
            out.push_back({"byte " + std::to_string(at) + " changed", damaged});
        }
        std::vector<unsigned char> longer = whole;
        longer.insert(longer.end(), {0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff});
        out.push_back({"8 bytes past the RIFF size", longer});
        return out;
    };
    for (const Shape& shape : shapes) {
        for (const Variant& v : variantsOf(shape.bytes)) {
            SCOPED_TRACE(shape.what + ", " + v.what);
            CCDecodedBitmap plain;
            const bool plainly = ccDecodeImage(v.bytes.data(), v.bytes.size(), plain);
            if (v.what == "whole") {
                EXPECT_EQ(shape.plainlyRead, plainly);
            }
            CCImageDecodeOptions never;
            never.stopRequested = [] { return false; };
            CCDecodedBitmap stoppable;
            const bool stoppably = ccDecodeImage(v.bytes.data(), v.bytes.size(), stoppable, never);
            EXPECT_EQ(plainly, stoppably);
            if (!plainly || !stoppably) continue;
            ASSERT_EQ(plain.width, stoppable.width);
            ASSERT_EQ(plain.height, stoppable.height);
            EXPECT_EQ(plain.premultiplied, stoppable.premultiplied);
            EXPECT_EQ(0, std::memcmp(plain.pixels.get(), stoppable.pixels.get(),
                                     static_cast<size_t>(plain.width) * plain.height * 4));
        }
    }
}

TEST(ImageRawData, TheGivenLengthMustCoverTheSize)
{
    std::vector<unsigned char> pixels(2 * 3 * 4, 0xAB);
    struct Case
    {
        int length, width, height;
        bool ok;
    };
    const Case cases[] = {
        {24, 2, 3, true},  {100, 2, 3, true},  {23, 2, 3, false},    {24, 0, 3, false},
        {24, 2, 0, false}, {24, -2, 3, false}, {4, 70000, 1, false}, {0, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes for " << c.width << " x " << c.height);
        // Exactly `length` readable bytes behind the pointer.
        std::vector<unsigned char> data(pixels.begin(), pixels.begin() + std::min<size_t>(c.length, pixels.size()));
        data.resize(c.length, 0xAB);
        CCImage* image = new CCImage();
        bool ok = image->initWithImageData(data.empty() ? pixels.data() : data.data(), c.length, CCImage::kFmtRawData,
                                           c.width, c.height, 8);
        EXPECT_EQ(c.ok, ok);
        if (ok) {
            EXPECT_EQ(c.width, image->getWidth());
            EXPECT_EQ(c.height, image->getHeight());
            EXPECT_EQ(8, image->getBitsPerComponent());
            EXPECT_TRUE(image->hasAlpha());
            EXPECT_FALSE(image->isPremultipliedAlpha());
            EXPECT_EQ(0, std::memcmp(image->getData(), pixels.data(), 24));
        } else {
            EXPECT_EQ(nullptr, image->getData());
        }
        image->release();
    }
    CCImage image;
    EXPECT_FALSE(image.initWithImageData(nullptr, 24, CCImage::kFmtRawData, 2, 3, 8));
}

TEST(ImageFiles, ReadsThroughTheFileUtilitiesAndRejectsMissingOrEmptyFiles)
{
    TempDir dir;
    std::string good = dir.file("picture.png");
    ASSERT_TRUE(basalt::test::writeBytes(good, pngBytes(samplePixels(4, 3, true), 4, 3, PNG_FORMAT_RGBA)));
    std::string empty = dir.file("empty.png");
    ASSERT_TRUE(basalt::test::writeBytes(empty, {}));

    CCImage a;
    EXPECT_TRUE(a.initWithImageFile(good.c_str(), CCImage::kFmtPng));
    EXPECT_EQ(4, a.getWidth());
    CCImage b;
    EXPECT_FALSE(b.initWithImageFile(empty.c_str(), CCImage::kFmtPng));
    CCImage c;
    EXPECT_FALSE(c.initWithImageFile(dir.file("missing.png").c_str(), CCImage::kFmtPng));
    EXPECT_FALSE(c.initWithImageFile(dir.path().c_str(), CCImage::kFmtPng));
    EXPECT_EQ(nullptr, c.getData());
}

TEST(ImageSaving, FormatFollowsThePathAndFailuresAreReported)
{
    TempDir dir;
    const int w = 5, h = 4;
    std::vector<unsigned char> straight = samplePixels(w, h, true);
    std::vector<unsigned char> premul = straight;
    for (size_t i = 0; i < premul.size(); i += 4) {
        for (int k = 0; k < 3; ++k) {
            premul[i + k] = premultiplied(straight[i + k], straight[i + 3]);
        }
    }
    // A decoded PNG with transparency: premultiplied.
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(pngBytes(straight, w, h, PNG_FORMAT_RGBA).data(),
                                        static_cast<int>(pngBytes(straight, w, h, PNG_FORMAT_RGBA).size()),
                                        CCImage::kFmtPng));
    ASSERT_TRUE(image.isPremultipliedAlpha());

    struct Case
    {
        const char* name;
        bool toRGB;
        bool png;
    };
    const Case cases[] = {
        {"shot.png", false, true},  {"shot.png", true, true},  {"shot.jpg", false, false},
        {"shot.PNG", false, false}, {"a.png.bak", true, true}, {"shot", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.toRGB ? " rgb" : " rgba"));
        std::string path = dir.file(c.name);
        ASSERT_TRUE(image.saveToFile(path.c_str(), c.toRGB));
        std::vector<unsigned char> bytes = basalt::test::readBytes(path);
        ASSERT_GT(bytes.size(), 3u);
        EXPECT_EQ(c.png ? CCImageKind::Png : CCImageKind::Jpeg, ccDetectImageKind(bytes.data(), bytes.size()));

        Decoded back = decode(bytes, CCImage::kFmtUnknown);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(w, back.width);
        EXPECT_EQ(h, back.height);
        bool keepsAlpha = c.png && !c.toRGB;
        EXPECT_EQ(keepsAlpha, back.premultiplied);
        for (size_t i = 0; i < back.pixels.size(); i += 4) {
            EXPECT_EQ(keepsAlpha ? straight[i + 3] : 255, back.pixels[i + 3]);
            // Without alpha the stored colours are the premultiplied ones.
            int tolerance = c.png ? 1 : 5;
            EXPECT_NEAR(premul[i], back.pixels[i], tolerance) << "pixel " << i / 4;
            EXPECT_NEAR(premul[i + 1], back.pixels[i + 1], tolerance) << "pixel " << i / 4;
        }
    }

    // A folder that does not exist, a path that is a folder, an empty image.
    EXPECT_FALSE(image.saveToFile(dir.file("no/such/folder/shot.png").c_str(), true));
    EXPECT_FALSE(image.saveToFile(dir.path().c_str(), true));
    CCImage blank;
    EXPECT_FALSE(blank.saveToFile(dir.file("blank.png").c_str(), true));
    EXPECT_FALSE(basalt::test::fileExists(dir.file("blank.png")));
}

TEST(ImageSaving, AFailedSaveLeavesTheOldFileWhole)
{
    TempDir dir;
    std::string path = dir.file("keep.png");
    ASSERT_TRUE(basalt::test::writeText(path, "old content"));
    CCImage blank;
    EXPECT_FALSE(blank.saveToFile(path.c_str(), true));
    EXPECT_TRUE(basalt::test::readBytes(path) ==
                std::vector<unsigned char>({'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'}));
}
