/*
 * Decodes strict UTF-8 one sequence at a time and builds the conversion to wider code units on
 * that. getUTF8SequenceLength classifies the lead byte, decodeUTF8Sequence checks the following
 * bytes and assembles the code point, and ConvertUTF8toWide runs the decoder over the text twice.
 * The first pass validates and counts, the second writes, so a bad text leaves the output
 * untouched.
 */
#include "basalt/base/ConvertUTF.h"

#include <cstring>

#include "basalt/base/CCPlatformMacros.h"

namespace basalt {

int getUTF8SequenceLength(UTF8 lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if (lead < 0xC2) {
        return 0;  // continuation bytes and the always-overlong C0, C1
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    if (lead <= 0xF4) {
        return 4;
    }
    return 0;
}

ConversionResult decodeUTF8Sequence(const UTF8** source, const UTF8* sourceEnd, UTF32* codePoint)
{
    const UTF8* p = *source;
    if (p >= sourceEnd) {
        return sourceExhausted;
    }
    UTF8 lead = *p;
    int length = getUTF8SequenceLength(lead);
    if (length == 0) {
        return sourceIllegal;
    }
    if (length == 1) {
        *codePoint = lead;
        *source = p + 1;
        return conversionOK;
    }

    // The allowed range of the second byte depends on the lead byte: this
    // rules out overlong forms, surrogates and values above U+10FFFF.
    UTF8 low = 0x80;
    UTF8 high = 0xBF;
    if (lead == 0xE0) {
        low = 0xA0;
    } else if (lead == 0xED) {
        high = 0x9F;
    } else if (lead == 0xF0) {
        low = 0x90;
    } else if (lead == 0xF4) {
        high = 0x8F;
    }

    // Keeps the payload bits of the lead byte; each later byte adds six more. For E2 82 AC the
    // mask is 0x0F, and the value goes 0x2, 0x82, 0x20AC.
    UTF32 value = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        // Checked byte by byte, so a wrong byte before the end of the text is reported as illegal,
        // not as a cut-off sequence.
        if (p + i >= sourceEnd) {
            // Bytes so far were valid but the text ends inside the sequence.
            return sourceExhausted;
        }
        UTF8 c = p[i];
        UTF8 min = i == 1 ? low : 0x80;
        UTF8 max = i == 1 ? high : 0xBF;
        if (c < min || c > max) {
            return sourceIllegal;
        }
        value = (value << 6) | (c & 0x3F);
    }
    *codePoint = value;
    *source = p + length;
    return conversionOK;
}

bool ConvertUTF8toWide(unsigned WideCharWidth, const std::string& Source, char*& ResultPtr, const UTF8*& ErrorPtr)
{
    CCAssert(WideCharWidth == 1 || WideCharWidth == 2 || WideCharWidth == 4,
             "WideCharWidth == 1 || WideCharWidth == 2 || WideCharWidth == 4");

    const UTF8* begin = reinterpret_cast<const UTF8*>(Source.data());
    const UTF8* end = begin + Source.size();
    ErrorPtr = nullptr;

    // Validate first, so that nothing is written for a bad text.
    size_t units = 0;
    for (const UTF8* p = begin; p < end;) {
        // Remembers where the sequence starts, for the error pointer and for its byte count at
        // width 1.
        const UTF8* at = p;
        UTF32 cp = 0;
        if (decodeUTF8Sequence(&p, end, &cp) != conversionOK) {
            ErrorPtr = at;
            return false;
        }
        units += (WideCharWidth == 2 && cp > 0xFFFF) ? 2 : (WideCharWidth == 1 ? p - at : 1);
    }
    // A sequence never yields more units than it has bytes (four bytes give at most two UTF-16
    // units), which is why Source.size() units are always enough room.
    CCAssert(units <= Source.size(), "ConvertUTF8toUTFXX exhausted target buffer");

    if (WideCharWidth == 1) {
        std::memcpy(ResultPtr, Source.data(), Source.size());
        ResultPtr += Source.size();
        return true;
    }

    for (const UTF8* p = begin; p < end;) {
        UTF32 cp = 0;
        // The result needs no check, since the first pass accepted these same bytes.
        decodeUTF8Sequence(&p, end, &cp);
        if (WideCharWidth == 4) {
            UTF32 unit = cp;
            // ResultPtr is a plain char pointer with no promised alignment, so units are copied in
            // bytewise. No terminator is written after the last one.
            std::memcpy(ResultPtr, &unit, sizeof(unit));
            ResultPtr += sizeof(unit);
        } else if (cp > 0xFFFF) {
            // Splits the remaining 20 bits into two halves of ten. U+1F600 becomes 0xF600, giving
            // the pair D83D DE00.
            cp -= 0x10000;
            UTF16 pair[2] = {static_cast<UTF16>(0xD800 + (cp >> 10)), static_cast<UTF16>(0xDC00 + (cp & 0x3FF))};
            std::memcpy(ResultPtr, pair, sizeof(pair));
            ResultPtr += sizeof(pair);
        } else {
            UTF16 unit = static_cast<UTF16>(cp);
            std::memcpy(ResultPtr, &unit, sizeof(unit));
            ResultPtr += sizeof(unit);
        }
    }
    return true;
}

}  // namespace basalt
