/*
 * Reads what a photo file says about its orientation, turns decoded pixels to match, parses a
 * face-detection reply, and words the reasons for refusing a picture. exifOrientation yields a
 * number from 1 to 8, the same numbering turnUpright takes. turnUpright and parseFaceReply build
 * their results in local storage and hand them over only on success, so a failed call leaves the
 * caller's output as it was. Input that is damaged or out of range ends in orientation 1, false or
 * Malformed.
 */
#include "app/photos/PhotoReaders.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/base/AppStrings.h"
#include "app/base/SafeText.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/platform/image/CCJpegSegments.h"
#include "basalt/support/JsonDocument.h"

namespace {

// Reads a TIFF block (the Exif payload) for tag 0x0112 of its first IFD.
int orientationInTiff(const unsigned char* t, size_t size)
{
    // The TIFF header takes 8 bytes: the byte order, the number 42 and the offset of the first
    // directory. Any failure in this function gives 1, which means no turn.
    if (size < 8) return 1;
    bool little;
    if (t[0] == 'I' && t[1] == 'I') {
        little = true;
    } else if (t[0] == 'M' && t[1] == 'M') {
        little = false;
    } else {
        return 1;
    }
    // Neither this reader nor u32 checks bounds, so the size must be tested before each use.
    auto u16 = [&](size_t at) -> unsigned { return little ? (t[at] | (t[at + 1] << 8)) : ((t[at] << 8) | t[at + 1]); };
    auto u32 = [&](size_t at) -> uint32_t {
        return little ? (uint32_t(t[at]) | (uint32_t(t[at + 1]) << 8) | (uint32_t(t[at + 2]) << 16) |
                         (uint32_t(t[at + 3]) << 24))
                      : ((uint32_t(t[at]) << 24) | (uint32_t(t[at + 1]) << 16) | (uint32_t(t[at + 2]) << 8) |
                         uint32_t(t[at + 3]));
    };
    if (u16(2) != 42) return 1;
    uint32_t ifd = u32(4);
    // Compares by subtraction, after making sure ifd is within size: ifd + 2 could wrap round
    // where size_t has 32 bits.
    if (ifd > size || size - ifd < 2) return 1;
    unsigned count = u16(ifd);
    size_t entries = size_t(ifd) + 2;
    for (unsigned i = 0; i < count; ++i) {
        size_t at = entries + size_t(i) * 12;
        // The count comes from the file and may promise more entries than there are bytes; each
        // entry of 12 bytes is checked before it is read.
        if (at > size || size - at < 12) return 1;
        if (u16(at) != 0x0112) continue;
        // SHORT, one value, held in the entry itself.
        if (u16(at + 2) != 3 || u32(at + 4) != 1) return 1;
        // A SHORT fills the first two bytes of the four-byte value field in either byte order, so
        // big-endian 00 06 00 00 reads as 6.
        unsigned value = u16(at + 8);
        return (value >= 1 && value <= 8) ? static_cast<int>(value) : 1;
    }
    return 1;
}

}  // namespace

int exifOrientation(const unsigned char* data, size_t size)
{
    int orientation = 1;
    basalt::ccForEachJpegHeaderSegment(data, size, [&](unsigned marker, const unsigned char* body, size_t bodySize) {
        static const unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
        // APP1 segments also carry other data, such as XMP, so the signature is compared too. The
        // first Exif segment settles the answer, even if its block turns out unreadable.
        if (marker == 0xE1 && bodySize >= 6 && std::equal(kExif, kExif + 6, body)) {
            orientation = orientationInTiff(body + 6, bodySize - 6);
            return false;
        }
        return true;
    });
    return orientation;
}

// Writes an upright RGBA copy, each output pixel being the average of a shrink x shrink square of
// the source. Expects rgba to hold width * height * 4 bytes without row padding.
bool turnUpright(const unsigned char* rgba, int width, int height, int orientation, std::vector<unsigned char>& out,
                 int& outWidth, int& outHeight, int shrink)
{
    // With shrink no larger than either side, both reduced sizes are at least 1.
    if (!rgba || width <= 0 || height <= 0 || shrink < 1 || shrink > width || shrink > height) return false;
    // Keeps width * height * 4 from overflowing size_t, on which the offsets and the allocation
    // below depend.
    if (size_t(width) > std::numeric_limits<size_t>::max() / 4 / size_t(height)) return false;
    if (orientation < 1 || orientation > 8) orientation = 1;
    // Sizes in squares of shrink x shrink source pixels.
    const size_t n = size_t(shrink);
    // Whole squares only: a width of 4001 with shrink 2 gives 2000, and the last source column is
    // left out.
    const size_t w = size_t(width) / n, h = size_t(height) / n;
    const size_t stride = size_t(width) * 4;
    // Orientations 5 to 8 involve a quarter turn, so width and height change places.
    const bool swaps = orientation >= 5;
    const size_t W = swaps ? h : w, H = swaps ? w : h;
    std::vector<unsigned char> turned(w * h * 4);
    for (size_t y = 0; y < H; ++y) {
        for (size_t x = 0; x < W; ++x) {
            size_t sx = x, sy = y;
            // Maps each output place back to its source square, so every output pixel is written
            // once. For orientation 6 with w = 3 and h = 2 the output is 2 x 3, and its top left
            // (0, 0) reads source (0, 1), the bottom left.
            switch (orientation) {
            case 2: sx = w - 1 - x; break;  // mirrored
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;                      // upside down
            case 4: sy = h - 1 - y; break;  // upside down, mirrored
            case 5:
                sx = y;
                sy = x;
                break;  // turned left, mirrored
            case 6:
                sx = y;
                sy = h - 1 - x;
                break;  // turned right
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;  // turned right, mirrored
            case 8:
                sx = w - 1 - y;
                sy = x;
                break;  // turned left
            default: break;
            }
            unsigned char* to = &turned[(y * W + x) * 4];
            const unsigned char* from = rgba + sy * n * stride + sx * n * 4;
            if (n == 1) {
                std::copy(from, from + 4, to);
                continue;
            }
            uint64_t sum[4] = {0, 0, 0, 0};
            for (size_t j = 0; j < n; ++j) {
                const unsigned char* p = from + j * stride;
                for (size_t i = 0; i < n * 4; i += 4) {
                    sum[0] += p[i];
                    sum[1] += p[i + 1];
                    sum[2] += p[i + 2];
                    sum[3] += p[i + 3];
                }
            }
            const uint64_t area = uint64_t(n) * n;
            // Adding half the area rounds to nearest: four samples with a sum of 10 give (10 + 2)
            // / 4 = 3 for an average of 2.5.
            for (int c = 0; c < 4; ++c) to[c] = static_cast<unsigned char>((sum[c] + area / 2) / area);
        }
    }
    out.swap(turned);
    outWidth = static_cast<int>(W);
    outHeight = static_cast<int>(H);
    return true;
}

namespace {

// Accepts a finite number within low and high, both included, and leaves out untouched otherwise.
// The object test comes first because FindMember may only be called on an object.
bool number(const rapidjson::Value& object, const char* key, double low, double high, double& out)
{
    if (!object.IsObject()) return false;
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsNumber()) return false;
    double v = it->value.GetDouble();
    if (!std::isfinite(v) || v < low || v > high) return false;
    out = v;
    return true;
}

// The pointer leads into the parsed document and is good only while that document lives and stays
// unchanged.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Always returns false, so a caller can record the reason and fail in one statement; why may be
// null.
bool refuse(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return false;
}

// Appends one face only after all its fields have passed; at the first that fails, why gets the
// reason and faces stays as it was.
bool readFace(const rapidjson::Value& face, std::vector<MyFaceResult>& faces, std::string* why)
{
    const rapidjson::Value* position = member(face, "position");
    const rapidjson::Value* attribute = member(face, "attribute");
    if (!position || !attribute) return refuse(why, "a face lacks its position or attributes");
    const rapidjson::Value* center = member(*position, "center");
    double w, h, x, y, age;
    if (!center || !number(*position, "width", 0, 100, w) || !number(*position, "height", 0, 100, h) ||
        !number(*center, "x", 0, 100, x) || !number(*center, "y", 0, 100, y)) {
        return refuse(why, "a face position is missing or out of range");
    }
    const rapidjson::Value* ageBlock = member(*attribute, "age");
    const rapidjson::Value* genderBlock = member(*attribute, "gender");
    if (!ageBlock || !number(*ageBlock, "value", 0, 200, age))
        return refuse(why, "a face age is missing or out of range");
    const rapidjson::Value* gender = genderBlock ? member(*genderBlock, "value") : nullptr;
    if (!gender || !gender->IsString()) return refuse(why, "a face gender is missing");
    // Decided by length alone: "Male" has four characters and gives 1, "Female" has six and gives
    // 0, as does any other length.
    int male = gender->GetStringLength() == 4 ? 1 : 0;
    // The cast drops the fraction, so an age of 31.9 becomes 31.
    faces.emplace_back(float(w), float(h), float(x), float(y), male, static_cast<int>(age));
    return true;
}

}  // namespace

// Faces are added after whatever out already holds. NoFace is a valid reply with an empty list,
// and sets neither out nor why.
FaceReply parseFaceReply(const char* text, size_t size, std::vector<MyFaceResult>& out, std::string* why)
{
    if (!text) {
        refuse(why, "no reply");
        return FaceReply::Malformed;
    }
    rapidjson::Document doc;
    std::string error;
    if (!basalt::ccParseJson(doc, text, size, &error)) {
        refuse(why, "the reply is not JSON (" + error + ")");
        return FaceReply::Malformed;
    }
    const rapidjson::Value* list = member(doc, "face");
    if (!list || !list->IsArray()) {
        refuse(why, "the reply has no face list");
        return FaceReply::Malformed;
    }
    if (list->Empty()) return FaceReply::NoFace;
    std::vector<MyFaceResult> faces;
    for (const rapidjson::Value& face : list->GetArray()) {
        // One bad face rejects the whole reply; the faces read before it are dropped with the
        // local list.
        if (!readFace(face, faces, why)) return FaceReply::Malformed;
    }
    out.insert(out.end(), faces.begin(), faces.end());
    return FaceReply::Faces;
}

namespace {

// A picture's size as a person reads it, "6000 x 2500", in one piece.
std::string pictureSize(long long width, long long height)
{
    return std::to_string(width) + kNoBreakSpace + "x" + kNoBreakSpace + std::to_string(height);
}

// A pixel count in the table's unit (a million, or ten thousand in
// Chinese), rounded down to a tenth so that a bound never reads as more
// than it is (2^24 is "16.7 million pixels"), held together with its unit.
std::string pixelCount(long long pixels)
{
    // The unit comes from the string table; at least 1 is enforced so that an entry reading as
    // zero cannot cause a division by zero.
    const long long unit = std::max(1LL, static_cast<long long>(basalt::ccIntFromText(localizedString("pixelunit"))));
    // Counts in whole tenths with integers: 16777216 pixels give 167 at a unit of a million, shown
    // as 16.7, and 16777 at ten thousand, shown as 1677.7.
    const long long tenths = pixels * 10 / unit;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + kNoBreakSpace +
           localizedString("pixelsinunit");
}

}  // namespace

// What limit counts depends on the reason: pixels in all, pixels along a side, or scans. Width and
// height are used only for the two size reasons.
std::string pictureRefusalWords(PhotoRefusal why, int width, int height, long long limit)
{
    switch (why) {
    case PhotoRefusal::NotAPicture: return localizedString("photonotpicture");
    case PhotoRefusal::TooManyPixels:
        return std::string(localizedString("phototoobig")) + ": " + pictureSize(width, height) + ", " +
               localizedString("atmost") + kNoBreakSpace + pixelCount(limit);
    case PhotoRefusal::SideTooLong:
        return std::string(localizedString("phototoowide")) + ": " + pictureSize(width, height) + ", " +
               formatWithInt(localizedString("pixelsaside"), static_cast<int>(limit));
    case PhotoRefusal::TooManyScans:
        return std::string(localizedString("phototoomanyscans")) + ", " +
               formatWithInt(localizedString("scansatmost"), static_cast<int>(limit));
    case PhotoRefusal::TiffOfJpeg: return localizedString("phototiffjpeg");
    // These reasons have no words here and give an empty string, which the caller must be ready
    // for. Listing them instead of using a default lets a compiler warn when a new reason is
    // added.
    case PhotoRefusal::NotRefused:
    case PhotoRefusal::Missing:
    case PhotoRefusal::NotAFile:
    case PhotoRefusal::Unreadable:
    case PhotoRefusal::FileTooLarge: break;
    }
    return std::string();
}
