#pragma once
// Strict UTF-8 validation and conversion to UTF-16 and UTF-32. Overlong
// forms, surrogate code points, code points above U+10FFFF, lead bytes above
// 0xF4 and truncated sequences are errors.

#include <cstdint>
#include <string>

namespace basalt {

typedef uint32_t UTF32;
typedef uint16_t UTF16;
typedef uint8_t UTF8;

enum ConversionResult {
    conversionOK,     // everything converted
    sourceExhausted,  // a sequence was cut off by the end of the input
    targetExhausted,  // the output did not fit
    sourceIllegal     // a byte sequence that is not UTF-8
};

// Converts the UTF-8 text to code units of the given width (1: validated
// copy, 2: UTF-16 with surrogate pairs, 4: UTF-32). The result buffer must
// hold Source.size() units of that width. On success ResultPtr is advanced
// past the output and true returned; on an error ErrorPtr points at the
// first bad sequence and false is returned. A width other than 1, 2 or 4
// stops the process.
bool ConvertUTF8toWide(unsigned WideCharWidth, const std::string& Source, char*& ResultPtr, const UTF8*& ErrorPtr);

// Length in bytes of the UTF-8 sequence starting with this lead byte; 0 for
// a byte that cannot start one.
int getUTF8SequenceLength(UTF8 lead);

// Decodes one strict UTF-8 sequence at *source (not past sourceEnd) and
// advances *source past it. Returns conversionOK, sourceExhausted or
// sourceIllegal; *source is left unchanged on an error.
ConversionResult decodeUTF8Sequence(const UTF8** source, const UTF8* sourceEnd, UTF32* codePoint);

}  // namespace basalt
