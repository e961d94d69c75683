// Base64 decoding and UTF-8 to UTF-16 conversion with its helpers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basalt/base/ConvertUTF.h"
#include "basalt/support/base64.h"
#include "basalt/support/ccUTF8.h"

using namespace basalt;

namespace {

// Copies by iterator range, so a zero byte inside the text is kept: the five-byte "TW\0Fu" reaches
// the decoder whole.
std::vector<unsigned char> bytesOf(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

}  // namespace

// Each row goes through the allocating form. Success must give a non-null array and its length;
// failure must give length 0 and a null array, even for "TWFuT===", whose first four characters
// decode well.
TEST(Base64, DecodesSkipsAndStopsAsSpecified)
{
    struct Case
    {
        std::string in;
        bool ok;
        std::string out;
    };
    // Four characters carry 24 bits. In "TWE=", T, W and E stand for 19, 22 and 4: 19 and the top
    // two bits of 22 make 77 ('M'), the low four bits of 22 and the top four of 4 make 97 ('a').
    const Case cases[] = {
        {"TWE=", true, "Ma"},
        {"TWFu", true, "Man"},
        {"TQ==", true, "M"},
        {"aGVsbG8gd29ybGQ=", true, "hello world"},
        // Line breaks, spaces, a zero byte and other foreign bytes are skipped.
        {"aGVs\nbG8g\r\nd29y bGQ=", true, "hello world"},
        {std::string("TW\0Fu", 5), true, "Man"},
        {"T*W?F!u", true, "Man"},
        // Decoding stops at the first '='.
        {"TWE=TWFu", true, "Ma"},
        // Pending characters without padding are dropped.
        {"TQ", false, ""},
        {"TWFuTQ", true, "Man"},
        {"TWFuTWE", true, "Man"},
        // One character before the padding is an error.
        {"T=", false, ""},
        {"TWFuT===", false, ""},
        {"", false, ""},
        {"====", false, ""},
        {"+/+/", true, "\xFB\xFF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "input \"" << c.in << "\"");
        std::vector<unsigned char> in = bytesOf(c.in);
        // Starts at an address that is neither null nor usable, so the null check on failure
        // passes only if the decoder itself stored the null.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int length = base64Decode(in.data(), static_cast<unsigned int>(in.size()), &out);
        if (c.ok) {
            ASSERT_NE(nullptr, out);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), c.out);
            // The array belongs to the caller, who releases it with delete[]; a failed decode
            // leaves nothing to release.
            delete[] out;
        } else {
            EXPECT_EQ(0, length);
            EXPECT_EQ(nullptr, out);
        }
    }
}

// This form writes into a buffer the caller provides and returns 0 for success or 1 for an error,
// with the byte count handed back through the pointer.
TEST(Base64, CallerBufferFormReportsErrorsAndLength)
{
    unsigned char buffer[16];
    // A count neither call produces, so a length left unwritten would show.
    unsigned int length = 99;
    std::vector<unsigned char> ok = bytesOf("TWE=");
    EXPECT_EQ(0, _base64Decode(ok.data(), 4, buffer, &length));
    EXPECT_EQ(2u, length);
    EXPECT_EQ(0x4D, buffer[0]);
    EXPECT_EQ(0x61, buffer[1]);

    // "TWFu" decodes to three bytes before the lone T in front of the padding is met. The call
    // reports the error, yet the length still counts those three bytes.
    std::vector<unsigned char> bad = bytesOf("TWFuT=");
    EXPECT_EQ(1, _base64Decode(bad.data(), static_cast<unsigned int>(bad.size()), buffer, &length));
    EXPECT_EQ(3u, length);
}

// A malformed sequence anywhere makes the whole conversion return null, even after good text, as
// in "ab" followed by a cut-off character. An empty text is no failure: it gives an allocated
// array holding just the terminator.
TEST(Utf8ToUtf16, ConvertsValidTextAndRejectsMalformedSequences)
{
    struct Case
    {
        const char* what;
        std::string in;
        std::vector<unsigned short> out;  // empty with ok false: NULL
        bool ok;
    };
    // Code points above U+FFFF become two units. F0 9F 98 80 is U+1F600; less 0x10000 that is
    // 0xF600, whose upper ten bits (0x3D) added to 0xD800 give 0xD83D and lower ten (0x200) added
    // to 0xDC00 give 0xDE00.
    const Case cases[] = {
        {"empty", "", {}, true},
        {"ascii", "abc", {'a', 'b', 'c'}, true},
        {"two-byte", "\xC3\xA9", {0xE9}, true},
        {"three-byte", "\xE4\xB8\xAD\xE6\x96\x87", {0x4E2D, 0x6587}, true},
        {"four-byte as surrogate pair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}, true},
        {"largest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}, true},
        {"overlong NUL", "\xC0\x80", {}, false},
        {"overlong three-byte", "\xE0\x80\xAF", {}, false},
        {"overlong four-byte", "\xF0\x80\x80\xAF", {}, false},
        {"surrogate code point", "\xED\xA0\x80", {}, false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {}, false},
        {"lead byte F5", "\xF5\x80\x80\x80", {}, false},
        {"lone continuation", "a\x80", {}, false},
        {"truncated at the end", "ab\xE4\xB8", {}, false},
        {"truncated before ascii", "\xE4\xB8z", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Not a possible length, so the empty row also proves that 0 was written.
        int length = -1;
        unsigned short* result = cc_utf16_from_utf8(c.in.c_str(), &length);
        if (!c.ok) {
            EXPECT_EQ(nullptr, result);
            continue;
        }
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(static_cast<int>(c.out.size()), length);
        // The helper gets the pointer without the length, so the comparison also depends on the
        // terminator being in the right place.
        EXPECT_EQ(c.out, cc_utf16_vec_from_utf16_str(result));
        EXPECT_EQ(0, result[length]);
        delete[] result;
    }
    EXPECT_EQ(nullptr, cc_utf16_from_utf8(nullptr));
}

// The width is the size in bytes of an output unit: 1 keeps UTF-8, 2 gives UTF-16 and 4 gives
// UTF-32. The same five bytes, "a" and a four-byte character, therefore make three units at width
// 2 and two at width 4.
TEST(Utf8ToUtf16, WideConversionReportsWhereTheTextGoesWrong)
{
    struct Case
    {
        unsigned width;
        std::string in;
        bool ok;
        size_t units;        // output units on success
        size_t errorOffset;  // position of the bad sequence on failure
    };
    const Case cases[] = {
        {1, "a\xC3\xA9", true, 3, 0},   {2, "a\xF0\x9F\x98\x80", true, 3, 0}, {4, "a\xF0\x9F\x98\x80", true, 2, 0},
        {1, "ab\xC0\x80", false, 0, 2}, {2, "abc\xED\xA0\x80", false, 0, 3},  {4, "\xE4\xB8", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " input size " << c.in.size());
        // No input byte yields more than one output unit, so size times width is enough; four
        // bytes are added to spare.
        std::vector<char> buffer(c.in.size() * c.width + 4, 0);
        char* cursor = buffer.data();
        const UTF8* error = nullptr;
        bool ok = ConvertUTF8toWide(c.width, c.in, cursor, error);
        EXPECT_EQ(c.ok, ok);
        if (c.ok) {
            // The cursor is advanced past the output, and its distance is in bytes: two units at
            // width 4 move it by 8.
            EXPECT_EQ(c.units * c.width, static_cast<size_t>(cursor - buffer.data()));
        } else {
            ASSERT_NE(nullptr, error);
            EXPECT_EQ(c.errorOffset, static_cast<size_t>(error - reinterpret_cast<const UTF8*>(c.in.data())));
            // On failure the cursor stays at the start, even where valid text came before the bad
            // sequence.
            EXPECT_EQ(buffer.data(), cursor);
        }
    }
}

TEST(Utf16Helpers, WhitespaceTrimmingAndSearch)
{
    const unsigned short spaces[] = {9,      10,     13,     32,     0x85,   0xA0,   0x1680,
                                     0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (unsigned short c : spaces) {
        EXPECT_TRUE(isspace_unicode(c)) << c;
    }
    // Mostly direct neighbours of the spaces above, such as 8 and 14 around 9 to 13, or 0x200B
    // after 0x200A, to catch a range that is one too wide.
    const unsigned short others[] = {0, 8, 14, 31, 'a', 0x84, 0x200B, 0x3001, 0xFEFF};
    for (unsigned short c : others) {
        EXPECT_FALSE(isspace_unicode(c)) << c;
    }

    struct TrimCase
    {
        std::vector<unsigned short> in, out;
    };
    // Trimming takes whitespace off the end only, Unicode spaces included; a space between letters
    // stays, and a text of nothing but spaces becomes empty.
    const TrimCase trims[] = {
        {{'a', 'b', ' ', ' '}, {'a', 'b'}},
        {{'a', ' ', 'b'}, {'a', ' ', 'b'}},
        {{'a', 0x3000, '\n', 0xA0}, {'a'}},
        {{' ', ' '}, {}},
        {{}, {}},
    };
    for (const TrimCase& t : trims) {
        std::vector<unsigned short> text = t.in;
        cc_utf8_trim_ws(&text);
        EXPECT_EQ(t.out, text);
    }

    // The result is the index of the last unit that differs from the given one, or -1 if there is
    // none. In x, y, x, x that is the y at 1.
    EXPECT_EQ(1, cc_utf8_find_last_not_char({'x', 'y', 'x', 'x'}, 'x'));
    EXPECT_EQ(-1, cc_utf8_find_last_not_char({'x', 'x'}, 'x'));
    EXPECT_EQ(-1, cc_utf8_find_last_not_char({}, 'x'));
    EXPECT_EQ(2, cc_utf8_find_last_not_char({'a', 'b', 'c'}, 'x'));

    // Length counts units up to the zero, not characters: the surrogate pair counts as two, so "a"
    // and one pair make 3.
    const unsigned short text[] = {'a', 0xD83D, 0xDE00, 0};
    EXPECT_EQ(3, cc_wcslen(text));
    EXPECT_EQ(0, cc_wcslen(text + 3));
}
