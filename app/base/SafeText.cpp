#include "app/base/SafeText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The number of conversions of the given kind in the format, each with
// only flags, a width and a precision (no '*', no length modifiers, no
// positional arguments), all other '%' being "%%"; -1 when any is not.
int conversionCount(const char* format, char kind)
{
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && strchr("-+ #0", *p)) ++p;
        int digits = 0;
        while (*p >= '0' && *p <= '9' && digits < 3) {
            ++p;
            ++digits;
        }
        if (*p == '.') {
            ++p;
            digits = 0;
            while (*p >= '0' && *p <= '9' && digits < 2) {
                ++p;
                ++digits;
            }
        }
        bool ok = kind == 'd' ? (*p == 'd' || *p == 'i') : (*p == 'f' || *p == 'F' || *p == 'g' || *p == 'e');
        if (!ok) return -1;
        ++conversions;
    }
    return conversions;
}

bool hasOneConversion(const char* format, char kind)
{
    return conversionCount(format, kind) == 1;
}

// Formats a format already checked to take exactly one value of its type.
template <typename T> std::string formatChecked(const char* format, T value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = snprintf(nullptr, 0, format, value);
    if (n < 0) return std::string();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    snprintf(&out[0], out.size(), format, value);
#pragma GCC diagnostic pop
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string fallback(const char* format, const std::string& number, size_t maxBytes)
{
    std::string text = format;
    if (!text.empty() && text.back() != ' ') text += ' ';
    return cutUtf8(text + number, maxBytes ? maxBytes - 1 : 0);
}

}  // namespace

std::string formatWithInt(const char* format, int value, size_t maxBytes)
{
    if (!format) format = "";
    if (maxBytes == 0) return std::string();
    if (!hasOneConversion(format, 'd')) return fallback(format, std::to_string(value), maxBytes);
    return cutUtf8(formatChecked(format, value), maxBytes - 1);
}

std::string formatWithTwoFloats(const char* format, double first, double second, size_t maxBytes)
{
    if (!format) format = "";
    if (maxBytes == 0) return std::string();
    char numbers[128];
    snprintf(numbers, sizeof numbers, "%.1f %.1f", first, second);
    if (conversionCount(format, 'f') != 2) return fallback(format, numbers, maxBytes);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = snprintf(nullptr, 0, format, first, second);
    if (n < 0) return std::string();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    snprintf(&out[0], out.size(), format, first, second);
#pragma GCC diagnostic pop
    out.resize(static_cast<size_t>(n));
    return cutUtf8(out, maxBytes - 1);
}

bool takesOneInt(const char* format)
{
    return format && hasOneConversion(format, 'd');
}

std::string formatWithFloat(const char* format, double value, size_t maxBytes)
{
    if (!format) format = "";
    if (maxBytes == 0) return std::string();
    if (!hasOneConversion(format, 'f')) {
        char number[64];
        snprintf(number, sizeof number, "%.1f", value);
        return fallback(format, number, maxBytes);
    }
    return cutUtf8(formatChecked(format, value), maxBytes - 1);
}

std::string cutUtf8(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    size_t end = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

namespace {

// One character of a UTF-8 text: its bytes and the columns it takes.
struct Glyph
{
    size_t start, size, columns;
};

std::vector<Glyph> glyphsOf(const std::string& text)
{
    std::vector<Glyph> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t size = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        size = std::min(size, text.size() - i);
        // From U+2E80 (CJK, Hangul, the full-width forms) and beyond the
        // basic plane (emoji) a character is drawn about as wide as two
        // Latin ones.
        bool wide = size == 4;
        if (size == 3) {
            const unsigned codePoint = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                                       (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            wide = codePoint >= 0x2E80;
        }
        out.push_back({i, size, wide ? 2u : 1u});
        i += size;
    }
    return out;
}

}  // namespace

std::string shortenedFileName(const std::string& name, size_t maxColumns)
{
    const std::vector<Glyph> glyphs = glyphsOf(name);
    size_t columns = 0;
    for (const Glyph& g : glyphs) columns += g.columns;
    if (columns <= maxColumns || maxColumns < 8) return name;
    static const char kEllipsis[] = "\xE2\x80\xA6";  // one column
    // The end: the extension when it is short, and four columns before it.
    const size_t dot = name.find_last_of('.');
    size_t endColumns = 4;
    if (dot != std::string::npos && dot > 0) {
        size_t extension = 0;
        for (const Glyph& g : glyphs) extension += g.start >= dot ? g.columns : 0;
        if (extension <= maxColumns / 3) endColumns += extension;
    }
    const size_t startColumns = maxColumns - 1 - endColumns;
    size_t head = 0, used = 0;
    while (head < glyphs.size() && used + glyphs[head].columns <= startColumns) used += glyphs[head++].columns;
    size_t tail = glyphs.size();
    used = 0;
    while (tail > head && used + glyphs[tail - 1].columns <= endColumns) used += glyphs[--tail].columns;
    const size_t headBytes = head < glyphs.size() ? glyphs[head].start : name.size();
    const size_t tailBytes = tail < glyphs.size() ? glyphs[tail].start : name.size();
    return name.substr(0, headBytes) + kEllipsis + name.substr(tailBytes);
}

bool isBoundedText(const std::string& text, size_t maxBytes)
{
    if (text.size() > maxBytes) return false;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;
        size_t extra = 0;
        unsigned int cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates, beyond Unicode, C1 controls.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF || (cp >= 0x80 && cp <= 0x9F))
            return false;
        i += extra + 1;
    }
    return true;
}
