#pragma once
// Readers of what comes from outside with a photo: the orientation a
// camera wrote into a JPEG's Exif block, and the face service's reply.
// Both take any bytes: damaged or hostile input gives the default or a
// refusal, never a read outside the input.

#include <cstddef>
#include <string>
#include <vector>

#include "app/photos/PhotoResults.h"

// Why a picked file gives no photo: the rule that refused it.
enum class PhotoRefusal {
    NotRefused,     // a photo
    Missing,        // nothing at the path
    NotAFile,       // a folder, a FIFO, a device
    Unreadable,     // any other failure to read it
    FileTooLarge,   // more bytes than a photo file may have
    NotAPicture,    // not one the decoders take, or damaged
    TooManyPixels,  // more pixels than a picture of its format may have
    SideTooLong,    // a JPEG wider or taller than the decoder goes
    TooManyScans,   // a progressive JPEG of more scans than the decoder reads
    TiffOfJpeg,     // a TIFF whose data is JPEG-compressed
};

// The player's words, in the string table's language, for a picture
// refused for what it holds (NotAPicture to TiffOfJpeg): the rule and its
// bound as the reader applies it, with the picture's width and height
// where they count. limit is the bound that refused it: the pixel count,
// the pixels a side or the scans. Empty for the other refusals, which are
// about the file and worded with its own facts.
std::string pictureRefusalWords(PhotoRefusal why, int width, int height, long long limit);

// The Exif orientation (1 to 8) of a JPEG file's bytes; 1 (upright) when
// the bytes are no JPEG, carry no Exif block, or the value is missing or
// out of range.
int exifOrientation(const unsigned char* data, size_t size);

// Redraws an RGBA picture of width x height stored with the given Exif
// orientation so that it stands upright: orientations 5 to 8 swap width
// and height. An unknown orientation counts as upright. With shrink n > 1
// the redrawing is also n times smaller each way, every pixel the average
// of an n x n square (a last part row or column under n is left out).
// False (out untouched) when the picture has no pixels, the sizes overflow
// or shrink is not below both sides.
bool turnUpright(const unsigned char* rgba, int width, int height, int orientation, std::vector<unsigned char>& out,
                 int& outWidth, int& outHeight, int shrink = 1);

enum class FaceReply {
    Faces,      // one face or more, all well formed
    NoFace,     // a well-formed reply whose "face" array is empty
    Malformed,  // anything else: the reply is not taken
};

// Reads the service's JSON answer: {"face": [{"position": {"width",
// "height", "center": {"x", "y"}}, "attribute": {"age": {"value"},
// "gender": {"value"}}}, ...]}. Numbers must be finite, sizes and centre
// between 0 and 100, ages between 0 and 200; a gender text of exactly 4
// characters is male. Faces are appended to out only when the whole reply
// is well formed. why receives the reason of a refusal.
FaceReply parseFaceReply(const char* text, size_t size, std::vector<MyFaceResult>& out, std::string* why = nullptr);
