#pragma once
// Image decoding and encoding on Linux: libpng, libjpeg-turbo, libtiff and
// libwebp behind one small interface. Every decoder takes a byte range and
// never reads outside it; damaged or truncated data fails.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "basalt/platform/image/CCImage.h"

namespace basalt {

// The backend's one image decoder: PNG, JPEG, TIFF and WebP, told apart by
// their leading bytes, never by a file name. Every picture comes out in one
// form: RGBA with colours multiplied by alpha, flagged premultiplied, when
// the source has alpha; an opaque alpha byte and no flag otherwise. A TIFF
// whose data is JPEG-compressed is refused, and so is a progressive JPEG of
// more than kMaxJpegScans scans; the bitmap's refusal says which. The
// options' box and stop check are honoured as CCImageDecodeOptions says.
bool ccDecodePlatformImage(const unsigned char* data, size_t length, const CCImageDecodeOptions& options,
                           CCDecodedBitmap& out);

// A JPEG alone (opaque, so in that same form). With a box (both sides
// positive), the picture is decoded at the smallest of libjpeg's scales
// (1/8 to 8/8) at which it still reaches the box's width or its height:
// shown fitted in the box it is never enlarged, and a large photo costs the
// decoder an eighth of its size in each direction. stopRequested, when
// given, is asked between the decoder's steps (each row of blocks of every
// scan, each row put out): once it says true the decoding is given up
// there, false is returned and the bitmap's refusal is Stopped.
bool ccDecodeJpeg(const unsigned char* data, size_t length, CCDecodedBitmap& out, int boxWidth = 0, int boxHeight = 0,
                  const std::function<bool()>& stopRequested = {});

// The size a PNG, TIFF or WebP file's header gives, without decoding it;
// false when the header cannot be read or the bytes are none of these (a
// JPEG is decoded at a scale instead: see ccDecodeJpeg).
bool ccReadPlatformImageSize(const unsigned char* data, size_t length, int& width, int& height);

// Encoders into memory. channels is 3 (RGB) or 4 (RGBA, straight alpha).
bool ccEncodePng(const unsigned char* pixels, int width, int height, int channels, std::vector<unsigned char>& out);
bool ccEncodeJpeg(const unsigned char* rgb, int width, int height, int quality, std::vector<unsigned char>& out);

}  // namespace basalt
