/*
 * Converts UTF-8 text to 16-bit units and measures, copies, trims and searches such text. Raw
 * strings end at a 0 unit, which cc_wcslen looks for, while the vectors carry their own size and
 * no terminator.
 */
#include "basalt/support/ccUTF8.h"

#include <cstring>
#include <new>
#include <string>

#include "basalt/base/ConvertUTF.h"

namespace basalt {

int cc_wcslen(const unsigned short* str)
{
    if (!str) {
        return 0;
    }
    int length = 0;
    while (str[length] != 0) {
        ++length;
    }
    return length;
}

unsigned short* cc_utf16_from_utf8(const char* str_old, int* rUtf16Size)
{
    if (!str_old) {
        return nullptr;
    }
    std::string text(str_old);
    // One unit per input byte is enough: a three-byte character becomes one unit, a four-byte one
    // a surrogate pair. The extra unit is the terminator.
    unsigned short* result = new (std::nothrow) unsigned short[text.size() + 1];
    if (!result) {
        return nullptr;
    }
    // The zero fill terminates the result wherever the conversion stops, and for empty text too.
    std::memset(result, 0, (text.size() + 1) * sizeof(unsigned short));
    if (!text.empty()) {
        char* cursor = reinterpret_cast<char*>(result);
        const UTF8* error = nullptr;
        if (!ConvertUTF8toWide(2, text, cursor, error)) {
            delete[] result;
            return nullptr;
        }
    }
    // After a null return *rUtf16Size keeps its old value.
    if (rUtf16Size) {
        *rUtf16Size = cc_wcslen(result);
    }
    return result;
}

std::vector<unsigned short> cc_utf16_vec_from_utf16_str(const unsigned short* str)
{
    std::vector<unsigned short> units;
    // A null str counts as length 0 and gives an empty vector.
    int length = cc_wcslen(str);
    units.reserve(length);
    for (int i = 0; i < length; ++i) {
        units.push_back(str[i]);
    }
    return units;
}

bool isspace_unicode(unsigned short ch)
{
    return (ch >= 9 && ch <= 13) || ch == 32 || ch == 0x85 || ch == 0xA0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

void cc_utf8_trim_ws(std::vector<unsigned short>* str)
{
    if (!str || str->empty() || !isspace_unicode(str->back())) {
        return;
    }
    while (!str->empty() && isspace_unicode(str->back())) {
        str->pop_back();
    }
}

int cc_utf8_find_last_not_char(std::vector<unsigned short> str, unsigned short c)
{
    // The cast comes before the subtraction, so an empty vector starts at -1 and skips the loop.
    for (int i = static_cast<int>(str.size()) - 1; i >= 0; --i) {
        if (str[i] != c) {
            return i;
        }
    }
    return -1;
}

}  // namespace basalt
