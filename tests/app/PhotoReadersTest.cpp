// The photo's outside data: the Exif orientation and the upright redraw,
// the face service's reply, and the scale a picked photo is handed over with.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/photos/PhotoReaders.h"
#include "app/photos/PhotoResults.h"

namespace {

// A 3 x 2 picture whose pixels are A B C / D E F (in their red byte).
std::vector<unsigned char> letters()
{
    std::vector<unsigned char> rgba;
    // Each letter takes four bytes with opaque alpha, so pixel i starts at byte 4 * i: E, at x 1
    // and y 1, is pixel 4 and starts at byte 16.
    for (char c : std::string("ABCDEF")) rgba.insert(rgba.end(), {static_cast<unsigned char>(c), 0, 0, 255});
    return rgba;
}

// Turns a picture back into text by its red bytes, so a result can be compared with a literal such
// as "DA/EB/FC". The buffer must hold at least w * h * 4 bytes; nothing here checks it.
std::string rows(const std::vector<unsigned char>& rgba, int w, int h)
{
    std::string out;
    for (int y = 0; y < h; ++y) {
        if (y) out += '/';
        for (int x = 0; x < w; ++x) out += static_cast<char>(rgba[size_t(y * w + x) * 4]);
    }
    return out;
}

// A JPEG header with an Exif block holding the orientation entry (or the
// given raw TIFF body), then the start of a scan.
std::vector<unsigned char> jpegWithExif(const std::vector<unsigned char>& tiff)
{
    // The first segment gives its length as 4, which counts the two length bytes and 'J', 'F'. The
    // reader has to step over it by that length to reach the Exif segment.
    std::vector<unsigned char> out = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J', 'F'};
    // The length covers its own two bytes, the six of "Exif" with its two zeros, and the body. The
    // 38 bytes from tiffWithOrientation give 46, written as 0x00 0x2E: high byte first, whatever
    // byte order the body uses.
    size_t length = tiff.size() + 8;
    out.insert(out.end(), {0xFF, 0xE1, static_cast<unsigned char>(length >> 8),
                           static_cast<unsigned char>(length & 0xFF), 'E', 'x', 'i', 'f', 0, 0});
    out.insert(out.end(), tiff.begin(), tiff.end());
    out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
    return out;
}

// Builds a 38-byte body: 8 of header, 2 of entry count, two entries of 12 and 4 of closing offset.
// Type 3 is a 16-bit value, the one an orientation is stored as; another type makes an entry that
// must not be believed.
std::vector<unsigned char> tiffWithOrientation(bool little, unsigned value, unsigned type = 3)
{
    auto u16 = [&](unsigned v) {
        return little ? std::vector<unsigned char>{static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)}
                      : std::vector<unsigned char>{static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    };
    std::vector<unsigned char> t;
    auto add = [&](const std::vector<unsigned char>& b) { t.insert(t.end(), b.begin(), b.end()); };
    t.push_back(little ? 'I' : 'M');
    t.push_back(little ? 'I' : 'M');
    add(u16(42));
    // The directory's offset, counted from the body's first byte. At 8 it follows the header
    // directly.
    add(little ? std::vector<unsigned char>{8, 0, 0, 0} : std::vector<unsigned char>{0, 0, 0, 8});
    add(u16(2));  // two entries: an unrelated one first
    add(u16(0x010F));
    add(u16(2));
    // Four characters just fit the entry's four-byte value field, so the text stands in the entry
    // itself and not at an offset.
    add(little ? std::vector<unsigned char>{4, 0, 0, 0} : std::vector<unsigned char>{0, 0, 0, 4});
    add({'a', 'b', 'c', 0});
    add(u16(0x0112));
    add(u16(type));
    add(little ? std::vector<unsigned char>{1, 0, 0, 0} : std::vector<unsigned char>{0, 0, 0, 1});
    add(u16(value));
    // A 16-bit value fills the first two bytes of the four-byte field in either byte order, so the
    // padding comes after it both times.
    add({0, 0});
    // A next-directory offset of zero ends the chain.
    add({0, 0, 0, 0});
    return t;
}

}  // namespace

TEST(PhotoOrientationTest, EachOrientationIsRedrawnUpright)
{
    struct Case
    {
        int orientation;
        int width, height;
        // The rows after the redraw. Orientations 5 to 8 swap the sides; 6 is a quarter turn
        // clockwise, so the left column A, D read from the bottom becomes the top row DA. Values
        // outside 1 to 8 leave the picture as it is.
        const char* expected;
    } cases[] = {
        {1, 3, 2, "ABC/DEF"},  {2, 3, 2, "CBA/FED"},  {3, 3, 2, "FED/CBA"},  {4, 3, 2, "DEF/ABC"},
        {5, 2, 3, "AD/BE/CF"}, {6, 2, 3, "DA/EB/FC"}, {7, 2, 3, "FC/EB/DA"}, {8, 2, 3, "CF/BE/AD"},
        {0, 3, 2, "ABC/DEF"},  {9, 3, 2, "ABC/DEF"},
    };
    const std::vector<unsigned char> source = letters();
    // The same picture three times larger each way, with a part row and
    // column (of zeros) past the last whole squares, and the letters'
    // squares varied around their letter so that only their average is it.
    const int n = 3, bigW = 3 * n + 1, bigH = 2 * n + 2;
    // The picture is 10 x 8, of which squares of 3 cover 9 x 6. The zeros left over would pull an
    // average down if they were counted.
    std::vector<unsigned char> big(size_t(bigW * bigH) * 4, 0);
    for (int y = 0; y < 2 * n; ++y) {
        for (int x = 0; x < 3 * n; ++x) {
            unsigned char* p = &big[size_t(y * bigW + x) * 4];
            const int offset = (x % n) - (y % n);  // sums to 0 over a square
            // Dividing by n finds the letter: x 4, y 3 lies in the square of pixel 4, E. The
            // square of A (65) holds 65 66 67, 64 65 66, 63 64 65, which sum to 585, and a ninth
            // of that is 65 again.
            p[0] = static_cast<unsigned char>(source[size_t((y / n) * 3 + x / n) * 4] + offset);
            p[3] = 255;
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        std::vector<unsigned char> out;
        int w = 0, h = 0;
        // An assertion that ends the test, since rows would otherwise index a buffer that was
        // never filled.
        ASSERT_TRUE(turnUpright(source.data(), 3, 2, c.orientation, out, w, h));
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
        EXPECT_EQ(c.expected, rows(out, w, h));
        // The last argument is the side of the square that becomes one pixel: 10 / 3 by 8 / 3
        // gives 3 x 2 again, so the small picture's expectations hold here too.
        ASSERT_TRUE(turnUpright(big.data(), bigW, bigH, c.orientation, out, w, h, n));
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
        EXPECT_EQ(c.expected, rows(out, w, h));
        EXPECT_EQ(255, out[3]);
    }
    // Recognisable starting values, so that a refused call that still wrote its results would show
    // below.
    std::vector<unsigned char> out = {1};
    int w = 7, h = 7;
    EXPECT_FALSE(turnUpright(source.data(), 0, 2, 6, out, w, h));
    EXPECT_FALSE(turnUpright(nullptr, 3, 2, 6, out, w, h));
    // A square of 3 fits the width of 3 but not the height of 2, so there is no whole square to
    // average.
    EXPECT_FALSE(turnUpright(source.data(), 3, 2, 1, out, w, h, 3));  // larger than a side
    EXPECT_FALSE(turnUpright(source.data(), 3, 2, 1, out, w, h, 0));
    EXPECT_EQ(1u, out.size());
    EXPECT_EQ(7, w);
}

TEST(PhotoOrientationTest, ExifOrientationIsReadInBothByteOrders)
{
    for (bool little : {true, false}) {
        // An orientation of 1 is also the answer for an unreadable header, so it is 2 to 8 that
        // prove the entry was found and read.
        for (unsigned v = 1; v <= 8; ++v) {
            std::vector<unsigned char> jpeg = jpegWithExif(tiffWithOrientation(little, v));
            EXPECT_EQ(int(v), exifOrientation(jpeg.data(), jpeg.size())) << little << " " << v;
        }
    }
}

TEST(PhotoOrientationTest, DamagedOrForeignHeadersCountAsUpright)
{
    std::vector<unsigned char> good = jpegWithExif(tiffWithOrientation(true, 6));
    // Shows that the builders make a readable header, so a 1 in the cases below comes from what
    // each one changes.
    ASSERT_EQ(6, exifOrientation(good.data(), good.size()));
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty", {}},
        {"not a JPEG", {0x89, 'P', 'N', 'G', 0, 0, 0, 0}},
        {"value out of range", jpegWithExif(tiffWithOrientation(true, 9))},
        {"value zero", jpegWithExif(tiffWithOrientation(false, 0))},
        {"wrong type", jpegWithExif(tiffWithOrientation(true, 6, 4))},
        {"bad byte order", jpegWithExif({'X', 'X', 42, 0, 8, 0, 0, 0})},
        {"IFD beyond the block", jpegWithExif({'I', 'I', 42, 0, 0xF0, 0xFF, 0xFF, 0xFF})},
        {"entry count beyond the block", jpegWithExif({'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0x12, 0x01})},
        {"segment longer than the file", {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x'}},
        {"segment length below two", {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01, 'E', 'x'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(1, exifOrientation(c.bytes.data(), c.bytes.size())) << c.what;
    }
    // Every cut of a good header reads without reading past it.
    for (size_t n = 0; n < good.size(); ++n) {
        // The cut is a copy of just n bytes, so what lies past its end is not the rest of the good
        // header.
        std::vector<unsigned char> cut(good.begin(), good.begin() + long(n));
        int o = exifOrientation(cut.data(), cut.size());
        // Both answers are right: 1 while the cut leaves the orientation out of reach, 6 once
        // enough of the header is there.
        EXPECT_TRUE(o == 1 || o == 6) << n;
    }
}

namespace {

const char* kTwoFaces = R"({"face":[
 {"position":{"width":20,"height":30,"center":{"x":25,"y":40}},"attribute":{"age":{"value":31},"gender":{"value":"Male"}}},
 {"position":{"width":10.5,"height":12,"center":{"x":75,"y":50}},"attribute":{"age":{"value":24},"gender":{"value":"Female"}}}]})";

// Wraps the two parts as a reply with one face. They are pasted in as raw JSON without escaping,
// so a case can damage one part and keep the other valid.
std::string face(const std::string& position, const std::string& attribute)
{
    return R"({"face":[{"position":)" + position + R"(,"attribute":)" + attribute + "}]}";
}

const std::string kPosition = R"({"width":20,"height":30,"center":{"x":25,"y":40}})";
const std::string kAttribute = R"({"age":{"value":31},"gender":{"value":"Male"}})";

}  // namespace

TEST(FaceReplyTest, FacesAreReadInTheServicesOrder)
{
    std::vector<MyFaceResult> faces;
    // The count is asserted before any face is indexed.
    ASSERT_EQ(FaceReply::Faces, parseFaceReply(kTwoFaces, strlen(kTwoFaces), faces));
    ASSERT_EQ(2u, faces.size());
    EXPECT_FLOAT_EQ(20, faces[0].width);
    EXPECT_FLOAT_EQ(30, faces[0].height);
    EXPECT_FLOAT_EQ(25, faces[0].centerX);
    EXPECT_FLOAT_EQ(40, faces[0].centerY);
    // "Male" is stored as 1 and "Female" as 0.
    EXPECT_EQ(1, faces[0].gender);
    EXPECT_EQ(31, faces[0].age);
    EXPECT_FLOAT_EQ(10.5f, faces[1].width);
    EXPECT_EQ(0, faces[1].gender);
    EXPECT_EQ(24, faces[1].age);
}

TEST(FaceReplyTest, RepliesThatAreNotWellFormedAreRefusedWhole)
{
    struct Case
    {
        const char* what;
        std::string reply;
        FaceReply expected;
    } cases[] = {
        {"no face", R"({"face":[]})", FaceReply::NoFace},
        {"not JSON", "{\"face\":[", FaceReply::Malformed},
        {"an error object", R"({"error":"INVALID_KEY"})", FaceReply::Malformed},
        {"face not a list", R"({"face":{}})", FaceReply::Malformed},
        {"top level a list", "[1]", FaceReply::Malformed},
        {"no position", R"({"face":[{"attribute":{}}]})", FaceReply::Malformed},
        {"width a text", face(R"({"width":"20","height":30,"center":{"x":25,"y":40}})", kAttribute),
         FaceReply::Malformed},
        {"centre beyond 100", face(R"({"width":20,"height":30,"center":{"x":250,"y":40}})", kAttribute),
         FaceReply::Malformed},
        {"negative height", face(R"({"width":20,"height":-3,"center":{"x":25,"y":40}})", kAttribute),
         FaceReply::Malformed},
        {"age too large for an int", face(kPosition, R"({"age":{"value":1e300},"gender":{"value":"Male"}})"),
         FaceReply::Malformed},
        {"gender a number", face(kPosition, R"({"age":{"value":3},"gender":{"value":1}})"), FaceReply::Malformed},
        {"six-letter gender", face(kPosition, R"({"age":{"value":3},"gender":{"value":"Female"}})"), FaceReply::Faces},
        {"trailing text", std::string(kTwoFaces) + "x", FaceReply::Malformed},
        // Nesting far under the reply's size cap: refused, not walked down
        // the stack; nesting within reason beside the faces is no matter.
        {"nested 300,000 deep", R"({"face":)" + std::string(300000, '[') + std::string(300000, ']') + "}",
         FaceReply::Malformed},
        {"nested 100 deep beside the faces",
         face(kPosition, kAttribute).insert(1, R"("extra":)" + std::string(100, '[') + std::string(100, ']') + ","),
         FaceReply::Faces},
    };
    for (const Case& c : cases) {
        // A new list for each case, so no faces from an earlier reply can be mistaken for this
        // one's.
        std::vector<MyFaceResult> faces;
        std::string why;
        EXPECT_EQ(c.expected, parseFaceReply(c.reply.data(), c.reply.size(), faces, &why)) << c.what;
        if (c.expected != FaceReply::Faces) {
            EXPECT_TRUE(faces.empty()) << c.what;
        }
        // A reason is demanded just for malformed replies; a well-formed reply without faces need
        // not give one.
        if (c.expected == FaceReply::Malformed) {
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
    // A second face that is damaged keeps the first from being taken.
    std::string half = std::string(kTwoFaces);
    // The eight characters are the word and its quotes, found only in the second face. With null
    // in their place the text is still valid JSON, so the refusal comes from the value's type and
    // not from the syntax.
    half.replace(half.find("\"Female\""), 8, "null");
    std::vector<MyFaceResult> faces;
    EXPECT_EQ(FaceReply::Malformed, parseFaceReply(half.data(), half.size(), faces));
    EXPECT_TRUE(faces.empty());
}

TEST(PickedPhotoScaleTest, FitsTheFrameByGameId)
{
    struct Case
    {
        int gameId;
        // The picture's size and the scale expected for it. The rows agree with a frame of 388.8 x
        // 405 where the tighter side decides: 400 x 2000 gives the smaller of 0.972 and 0.2025.
        // Games 30, 31 and 35 take half of that and 29 takes 0.8 of it, while a width of 0 gives
        // 0.
        float width, height, scale;
    } cases[] = {
        {25, 1000, 1000, 0.3888f}, {31, 1000, 1000, 0.1944f}, {29, 1000, 1000, 0.31104f}, {25, 400, 2000, 0.2025f},
        {35, 400, 2000, 0.10125f}, {30, 2000, 400, 0.0972f},  {7, 1000, 1000, 0.3888f},   {25, 0, 100, 0.0f},
    };
    for (const Case& c : cases) {
        // Compared within a tolerance, because the scales are float results of division and the
        // literals are rounded.
        EXPECT_NEAR(c.scale, pickedPhotoScale(c.gameId, c.width, c.height), 1e-6) << c.gameId << " " << c.width;
    }
}
