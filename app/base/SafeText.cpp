#include "app/base/SafeText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "basalt/base/ConvertUTF.h"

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

// Where each character of a UTF-8 text starts, and the text's end. A byte
// that starts no character is taken as one.
std::vector<size_t> characterStarts(const std::string& text)
{
    std::vector<size_t> starts;
    const basalt::UTF8* begin = reinterpret_cast<const basalt::UTF8*>(text.data());
    const basalt::UTF8* end = begin + text.size();
    for (const basalt::UTF8* at = begin; at < end;) {
        starts.push_back(static_cast<size_t>(at - begin));
        basalt::UTF32 codePoint = 0;
        if (basalt::decodeUTF8Sequence(&at, end, &codePoint) != basalt::conversionOK) ++at;
    }
    starts.push_back(text.size());
    return starts;
}

}  // namespace

std::string shortenedFileName(const std::string& name, float room, const TextWidth& widthOf)
{
    if (widthOf(name) <= room) return name;
    static const char kEllipsis[] = "\xE2\x80\xA6";
    // starts[i] is where character i begins; starts.back() is the end.
    const std::vector<size_t> starts = characterStarts(name);
    const size_t characters = starts.size() - 1;
    // The end: the extension when it is short, and four characters before
    // it.
    const size_t dot = name.find_last_of('.');
    size_t tail = characters;
    if (dot != std::string::npos && dot > 0 && widthOf(name.substr(dot)) <= room / 3) {
        tail = static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), dot) - starts.begin());
    }
    tail -= std::min<size_t>(tail, 4);
    const std::string end = kEllipsis + name.substr(starts[tail]);
    if (widthOf(end) > room) return name;
    // The most characters of the start that fit before it: the width grows
    // with each one taken.
    size_t fits = 0, over = tail + 1;
    while (over - fits > 1) {
        const size_t mid = fits + (over - fits) / 2;
        if (widthOf(name.substr(0, starts[mid]) + end) <= room) {
            fits = mid;
        } else {
            over = mid;
        }
    }
    return name.substr(0, starts[fits]) + end;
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
