#include "basalt/platform/image/linux/CCImageCodecsLinux.h"

#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

static_assert(basalt::kMaxJpegSide == JPEG_MAX_DIMENSION, "the face's JPEG side bound is libjpeg's");

namespace basalt {

namespace {

bool sizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

unsigned char* allocatePixels(int width, int height)
{
    return new (std::nothrow) unsigned char[static_cast<size_t>(width) * height * 4];
}

// Gives the decoded pixels to the caller's bitmap, which then owns them.
bool handOver(CCDecodedBitmap& out, unsigned char* pixels, int width, int height)
{
    out.width = width;
    out.height = height;
    out.premultiplied = false;
    out.pixels.reset(pixels);
    return true;
}

// What a format's decoder gives about alpha: none (every alpha byte is
// 255), straight, or already multiplied into the colours (libtiff's raster).
enum class SourceAlpha {
    None,
    Straight,
    Multiplied
};

void premultiply(unsigned char* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        unsigned char* p = pixels + i * 4;
        unsigned int a = p[3];
        if (a == 255) {
            continue;
        }
        p[0] = static_cast<unsigned char>((p[0] * a + 127) / 255);
        p[1] = static_cast<unsigned char>((p[1] * a + 127) / 255);
        p[2] = static_cast<unsigned char>((p[2] * a + 127) / 255);
    }
}

// ---- PNG ------------------------------------------------------------------

struct PngSource
{
    const unsigned char* data;
    size_t length;
    size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t count)
{
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->length - source->offset) {
        png_error(png, "truncated");
    }
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

void pngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngQuiet(png_structp, png_const_charp) {}

struct PngWriteSink
{
    std::vector<unsigned char>* out;
};

void pngWrite(png_structp png, png_bytep data, png_size_t count)
{
    PngWriteSink* sink = static_cast<PngWriteSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + count);
}

void pngFlush(png_structp) {}

// ---- JPEG -----------------------------------------------------------------

// The decoder's own memory: at most the coefficients of four full-resolution
// components (2 bytes each, as a progressive CMYK picture without
// subsampling keeps them) plus room for its tables and row buffers.
constexpr long long kJpegBytesPerPixel = 8;
constexpr long long kJpegWorkingSlack = 16LL << 20;

struct JpegError
{
    jpeg_error_mgr manager;
    jmp_buf jump;
    // The encoder's output, kept here so that it survives a longjmp.
    unsigned char* memBuffer;
    unsigned long memSize;
    // The decoding was ended at a scan past kMaxJpegScans (read after the
    // longjmp, hence volatile).
    volatile bool tooManyScans;
    // Asked between the decoder's steps whether to give the decoding up;
    // null: never. Set when it was given up.
    const std::function<bool()>* stopRequested;
    volatile bool stopped;
};

void jpegFail(j_common_ptr info)
{
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    longjmp(error->jump, 1);
}

void jpegMessage(j_common_ptr info, int level)
{
    // Level -1 is a warning about damaged data (a premature end included):
    // such a picture is not what the file meant to hold, and decoding the
    // rest would only cost time.
    if (level < 0) {
        jpegFail(info);
    }
}

// Called as the decoder reads (once a row of blocks of every scan, and once
// a row of output): a scan past the limit, or a stop asked for, ends the
// decoding.
void jpegProgress(j_common_ptr info)
{
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans) {
        error->tooManyScans = true;
        jpegFail(info);
    }
    if (error->stopRequested && (*error->stopRequested)()) {
        error->stopped = true;
        jpegFail(info);
    }
}

// Resets error and returns its manager: errors and warnings jump to
// error.jump.
jpeg_error_mgr* watchJpegErrors(JpegError& error)
{
    jpeg_error_mgr* manager = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegMessage;
    error.memBuffer = nullptr;
    error.memSize = 0;
    error.tooManyScans = false;
    error.stopRequested = nullptr;
    error.stopped = false;
    return manager;
}

// ---- TIFF -----------------------------------------------------------------

struct TiffSource
{
    const unsigned char* data;
    toff_t length;
    toff_t offset;
};

tmsize_t tiffRead(thandle_t handle, void* buffer, tmsize_t size)
{
    TiffSource* source = static_cast<TiffSource*>(handle);
    if (size <= 0 || source->offset >= source->length) {
        return 0;
    }
    toff_t left = source->length - source->offset;
    toff_t count = static_cast<toff_t>(size) < left ? static_cast<toff_t>(size) : left;
    std::memcpy(buffer, source->data + source->offset, static_cast<size_t>(count));
    source->offset += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    TiffSource* source = static_cast<TiffSource*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) {
        base = source->offset;
    } else if (whence == SEEK_END) {
        base = source->length;
    }
    // Offsets past the end are allowed (reads there return nothing).
    source->offset = base + offset;
    return source->offset;
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return static_cast<TiffSource*>(handle)->length;
}

int tiffMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void tiffUnmap(thandle_t, void*, toff_t) {}

int tiffQuiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;  // handled: nothing reaches standard error
}

// libtiff on the bytes, quiet, never allocating more at once than a whole
// picture at the pixel limit, with the width and height its first directory
// states; null when they are no TIFF it can open.
TIFF* openTiff(TiffSource& source, uint32_t& width, uint32_t& height)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        return nullptr;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxImagePixels) * 4);
    TIFF* tiff = TIFFClientOpenExt("memory", "rm", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                                   tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    width = 0;
    height = 0;
    if (tiff) {
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    }
    return tiff;
}

}  // namespace

namespace {

// Whether the caller asked to give the decoding up.
bool stopAsked(const CCImageDecodeOptions& options)
{
    return options.stopRequested && options.stopRequested();
}

bool decodePng(const unsigned char* data, size_t length, const CCImageDecodeOptions& options, CCDecodedBitmap& out,
               SourceAlpha& alpha)
{
    if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }

    PngSource source{data, length, 0};
    // Written between setjmp and a possible longjmp, hence volatile.
    unsigned char* volatile pixels = nullptr;
    volatile bool hasAlpha = false;
    volatile int width = 0;
    volatile int height = 0;
    volatile bool stopped = false;

    if (setjmp(png_jmpbuf(png))) {
        delete[] pixels;
        png_destroy_read_struct(&png, &info, nullptr);
        if (stopped) out.refusal = CCImageRefusal::Stopped;
        return false;
    }

    png_set_read_fn(png, &source, pngRead);
    png_read_info(png, info);

    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (!sizeAllowed(w, h)) {
        png_error(png, "size");
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);

    int colorType = png_get_color_type(png, info);
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;

    // Everything becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (!hasAlpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        png_error(png, "layout");
    }

    pixels = allocatePixels(width, height);
    if (!pixels) {
        png_error(png, "memory");
    }
    // Row by row, as png_read_image would, every row of every pass of an
    // interlaced picture: the stop is asked about before each.
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            if (stopAsked(options)) {
                stopped = true;
                png_error(png, "stopped");
            }
            png_read_row(png, pixels + static_cast<size_t>(y) * width * 4, nullptr);
        }
    }
    // The rest of the file must be there and intact too.
    png_read_end(png, nullptr);

    png_destroy_read_struct(&png, &info, nullptr);

    alpha = hasAlpha ? SourceAlpha::Straight : SourceAlpha::None;
    return handOver(out, pixels, width, height);
}

}  // namespace

bool ccDecodeJpeg(const unsigned char* data, size_t length, CCDecodedBitmap& out, int boxWidth, int boxHeight,
                  const std::function<bool()>& stopRequested)
{
    if (!data || length < 3) {
        return false;
    }
    jpeg_decompress_struct info;
    JpegError error;
    info.err = watchJpegErrors(error);
    if (stopRequested) error.stopRequested = &stopRequested;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = jpegProgress;

    unsigned char* volatile pixels = nullptr;

    if (setjmp(error.jump)) {
        delete[] pixels;
        jpeg_destroy_decompress(&info);
        if (error.tooManyScans) out.refusal = CCImageRefusal::TooManyScans;
        if (error.stopped) out.refusal = CCImageRefusal::Stopped;
        return false;
    }

    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    if (!sizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Past this the decoder would need a backing store, which it has not:
    // it stops with an error instead.
    info.mem->max_memory_to_use = static_cast<long>(
        static_cast<long long>(info.image_width) * info.image_height * kJpegBytesPerPixel + kJpegWorkingSlack);
    if (boxWidth > 0 && boxHeight > 0) {
        // The output is the size rounded up: ceil(side * n / 8).
        auto scaled = [](long long side, int n) { return (side * n + 7) / 8; };
        int n = 1;
        while (n < 8 && scaled(info.image_width, n) < boxWidth && scaled(info.image_height, n) < boxHeight) {
            ++n;
        }
        info.scale_num = static_cast<unsigned int>(n);
        info.scale_denom = 8;
    }
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    if (!sizeAllowed(width, height) || info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return false;
    }

    pixels = allocatePixels(width, height);
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + static_cast<size_t>(info.output_scanline) * width * 4;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            break;
        }
        if (cmyk) {
            // Inverted CMYK, as the usual writers store it.
            for (int x = 0; x < width; ++x) {
                unsigned char* p = row + x * 4;
                unsigned int k = p[3];
                p[0] = static_cast<unsigned char>(p[0] * k / 255);
                p[1] = static_cast<unsigned char>(p[1] * k / 255);
                p[2] = static_cast<unsigned char>(p[2] * k / 255);
                p[3] = 0xFF;
            }
        }
    }
    bool complete = info.output_scanline == info.output_height;
    if (complete) {
        // The rest of the file must be intact too.
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    if (!complete) {
        delete[] pixels;
        return false;
    }
    return handOver(out, pixels, width, height);
}

namespace {

// Whether libtiff's raster, asked for top to bottom, fills a picture stored
// in this orientation from the bottom up.
bool flippedVertically(uint16_t orientation)
{
    return orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
           orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
}

bool decodeTiff(const unsigned char* data, size_t length, const CCImageDecodeOptions& options, CCDecodedBitmap& out,
                SourceAlpha& alpha)
{
    if (!data || length < 8) {
        return false;
    }
    TiffSource source{data, static_cast<toff_t>(length), 0};
    uint32_t width = 0;
    uint32_t height = 0;
    TIFF* tiff = openTiff(source, width, height);
    if (!tiff) {
        return false;
    }

    uint16_t extraSamples = 0;
    uint16_t* sampleInfo = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraSamples, &sampleInfo);
    if (!sizeAllowed(width, height)) {
        TIFFClose(tiff);
        return false;
    }

    // libtiff decodes JPEG-compressed strips with its own JPEG codec, which
    // allows 99 progressive scans a strip and keeps damaged-data warnings
    // quiet: none of the JPEG bounds above can be set on it, and a 2.4 KB
    // file of such strips at the pixel limit cost 12 s and 550 MB. Cameras
    // and scanners hand out JPEG as JPEG, so such a TIFF is refused.
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG) {
        TIFFClose(tiff);
        out.refusal = CCImageRefusal::TiffOfJpeg;
        return false;
    }

    char message[1024];
    TIFFRGBAImage image;
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 1, message)) {
        TIFFClose(tiff);
        return false;
    }
    unsigned char* pixels = allocatePixels(static_cast<int>(width), static_cast<int>(height));
    if (!pixels) {
        TIFFRGBAImageEnd(&image);
        TIFFClose(tiff);
        return false;
    }
    // libtiff's RGBA raster has alpha associated (premultiplied) already.
    uint32_t* raster = reinterpret_cast<uint32_t*>(pixels);
    // Read a strip (or a row of tiles) at a time, the stop asked about
    // before each: libtiff decodes a strip only from its start, so a
    // smaller step would decode the strip's first rows again at every one.
    // A picture of one strip is read in one step.
    uint32_t step = 0;
    if (TIFFIsTiled(tiff)) {
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &step);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &step);
    }
    if (step == 0 || step > height) {
        step = height;
    }
    image.req_orientation = ORIENTATION_TOPLEFT;
    const bool flipped = flippedVertically(image.orientation);
    bool ok = true;
    bool stopped = false;
    for (uint32_t row = 0; ok && row < height; row += step) {
        if (stopAsked(options)) {
            stopped = true;
            break;
        }
        const uint32_t rows = step < height - row ? step : height - row;
        // The strip's rows land where they stand in the upright picture:
        // from the bottom for a picture stored bottom up.
        const uint32_t top = flipped ? height - row - rows : row;
        image.row_offset = static_cast<int>(row);
        image.col_offset = 0;
        ok = TIFFRGBAImageGet(&image, raster + static_cast<size_t>(top) * width, width, rows) != 0;
    }
    TIFFRGBAImageEnd(&image);
    TIFFClose(tiff);
    if (!ok || stopped) {
        delete[] pixels;
        if (stopped) out.refusal = CCImageRefusal::Stopped;
        return false;
    }
    size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) {
        uint32_t px = raster[i];
        unsigned char* p = pixels + i * 4;
        p[0] = static_cast<unsigned char>(TIFFGetR(px));
        p[1] = static_cast<unsigned char>(TIFFGetG(px));
        p[2] = static_cast<unsigned char>(TIFFGetB(px));
        p[3] = static_cast<unsigned char>(TIFFGetA(px));
    }
    alpha = extraSamples > 0 ? SourceAlpha::Multiplied : SourceAlpha::None;
    return handOver(out, pixels, static_cast<int>(width), static_cast<int>(height));
}

// A WebP asked to be stoppable is fed to libwebp's incremental decoder in
// about this many pieces (each at least kWebpSmallestPiece bytes), the stop
// asked about before each: the decoder goes as far into the picture's rows
// as the bytes fed reach. Fewer pieces cost less: a lossless picture's
// decoder takes up again from its last checkpoint, some rows back.
constexpr size_t kWebpPieces = 64;
constexpr size_t kWebpSmallestPiece = 4096;

bool decodeWebp(const unsigned char* data, size_t length, const CCImageDecodeOptions& options, CCDecodedBitmap& out,
                SourceAlpha& alpha)
{
    if (!data || length == 0) {
        return false;
    }
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        return false;
    }
    if (WebPGetFeatures(data, length, &config.input) != VP8_STATUS_OK) {
        return false;
    }
    int width = config.input.width;
    int height = config.input.height;
    if (!sizeAllowed(width, height)) {
        return false;
    }
    unsigned char* pixels = allocatePixels(width, height);
    if (!pixels) {
        return false;
    }
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = static_cast<size_t>(width) * height * 4;
    VP8StatusCode status = VP8_STATUS_OK;
    bool stopped = false;
    if (!options.stopRequested) {
        status = WebPDecode(data, length, &config);
    } else {
        // libwebp's demuxer checks the container, whole: a file it takes
        // holds one still picture covering the canvas, every size in it
        // within the file. The incremental decoder is then given the file
        // itself, not the demuxer's frame: it reads the chunks as the
        // one-call decoder does, taking an alpha chunk whatever the
        // extended header's alpha flag says, where the demuxer leaves the
        // alpha out of the frame when the flag is clear. What the demuxer
        // refuses (a size past the file's end, picture data with no chunk
        // header, a chunk between the alpha and the picture's, alpha before
        // lossless data), an animation, or a frame other than the whole
        // canvas, the one-call decoder decides over the file, as a plain
        // decoding does.
        const WebPData file = {data, length};
        WebPDemuxer* demuxer = WebPDemux(&file);
        WebPIterator frame;
        const bool found = demuxer && WebPDemuxGetFrame(demuxer, 1, &frame);
        const bool picture = found && !config.input.has_animation && frame.complete && frame.x_offset == 0 &&
                             frame.y_offset == 0 && frame.width == width && frame.height == height;
        WebPIDecoder* decoder = nullptr;
        if (!picture) {
            status = VP8_STATUS_BITSTREAM_ERROR;
        } else if (!(decoder = WebPINewDecoder(&config.output))) {
            status = VP8_STATUS_OUT_OF_MEMORY;
        } else {
            // The same bytes, a longer run of them each time: the decoder
            // keeps what it decoded and reads on from there.
            const size_t piece = std::max(kWebpSmallestPiece, length / kWebpPieces);
            status = VP8_STATUS_SUSPENDED;
            for (size_t fed = 0; status == VP8_STATUS_SUSPENDED && fed < length;) {
                if (stopAsked(options)) {
                    stopped = true;
                    break;
                }
                fed = std::min(length, fed + piece);
                status = WebPIUpdate(decoder, data, fed);
            }
            WebPIDelete(decoder);
        }
        if (found) {
            WebPDemuxReleaseIterator(&frame);
        }
        WebPDemuxDelete(demuxer);
        // Damaged picture data the incremental decoder gives up on, the
        // one-call decoder may still read (lossy data whose damage each
        // meets at another point): it decides, over the whole file as the
        // plain decoding reads it, unless a stop has come. Only a damaged
        // or unusual file costs this decoding, bounded as the first.
        if (!stopped && status != VP8_STATUS_OK) {
            if (stopAsked(options)) {
                stopped = true;
            } else {
                status = WebPDecode(data, length, &config);
            }
        }
    }
    WebPFreeDecBuffer(&config.output);
    if (stopped || status != VP8_STATUS_OK) {
        delete[] pixels;
        if (stopped) out.refusal = CCImageRefusal::Stopped;
        return false;
    }
    alpha = config.input.has_alpha ? SourceAlpha::Straight : SourceAlpha::None;
    return handOver(out, pixels, width, height);
}

}  // namespace

bool ccDecodePlatformImage(const unsigned char* data, size_t length, const CCImageDecodeOptions& options,
                           CCDecodedBitmap& out)
{
    SourceAlpha alpha = SourceAlpha::None;
    bool decoded = false;
    switch (ccDetectImageKind(data, length)) {
    case CCImageKind::Png: decoded = decodePng(data, length, options, out, alpha); break;
    case CCImageKind::Jpeg:
        decoded = ccDecodeJpeg(data, length, out, options.boxWidth, options.boxHeight, options.stopRequested);
        break;
    case CCImageKind::Tiff: decoded = decodeTiff(data, length, options, out, alpha); break;
    case CCImageKind::Webp: decoded = decodeWebp(data, length, options, out, alpha); break;
    case CCImageKind::Unknown: break;
    }
    if (!decoded) {
        return false;
    }
    // The one form every picture leaves in, whatever its format: colours
    // multiplied by alpha, and flagged so, when the source has alpha.
    if (alpha == SourceAlpha::Straight) {
        premultiply(out.pixels.get(), static_cast<size_t>(out.width) * out.height);
    }
    out.premultiplied = alpha != SourceAlpha::None;
    return true;
}

bool ccReadPlatformImageSize(const unsigned char* data, size_t length, int& width, int& height)
{
    long long w = 0;
    long long h = 0;
    switch (ccDetectImageKind(data, length)) {
    case CCImageKind::Png: {
        // The signature, then the IHDR chunk's length and type, then its
        // width and height.
        if (length < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) {
            return false;
        }
        auto u32 = [&](size_t at) {
            return (static_cast<long long>(data[at]) << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
        };
        w = u32(16);
        h = u32(20);
        break;
    }
    case CCImageKind::Tiff: {
        TiffSource source{data, static_cast<toff_t>(length), 0};
        uint32_t tw = 0;
        uint32_t th = 0;
        TIFF* tiff = openTiff(source, tw, th);
        if (!tiff) {
            return false;
        }
        TIFFClose(tiff);
        w = tw;
        h = th;
        break;
    }
    case CCImageKind::Webp: {
        int ww = 0;
        int wh = 0;
        if (!WebPGetInfo(data, length, &ww, &wh)) {
            return false;
        }
        w = ww;
        h = wh;
        break;
    }
    default: return false;
    }
    if (w <= 0 || h <= 0 || w > INT_MAX || h > INT_MAX) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool ccEncodePng(const unsigned char* pixels, int width, int height, int channels, std::vector<unsigned char>& out)
{
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngWriteSink sink{&out};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * channels));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool ccEncodeJpeg(const unsigned char* rgb, int width, int height, int quality, std::vector<unsigned char>& out)
{
    if (!rgb || width <= 0 || height <= 0) {
        return false;
    }
    jpeg_compress_struct info;
    JpegError error;
    info.err = watchJpegErrors(error);

    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(error.memBuffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &error.memBuffer, &error.memSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (quality >= 90) {
        // Full-resolution colour: at high quality, subsampling would be the
        // largest loss left.
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out.assign(error.memBuffer, error.memBuffer + error.memSize);
    std::free(error.memBuffer);
    return true;
}

}  // namespace basalt
