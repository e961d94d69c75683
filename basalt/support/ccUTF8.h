#pragma once
// UTF-8 to UTF-16 conversion and a few helpers over 16-bit strings, for the
// bitmap-font label's line breaking.

#include <vector>

namespace basalt {

// Number of 16-bit units before the terminating 0.
int cc_wcslen(const unsigned short* str);

// A new 0-terminated UTF-16 copy of the UTF-8 text (release with delete[]),
// or NULL for NULL or invalid text. *rUtf16Size (optional) gets its length
// in 16-bit units.
unsigned short* cc_utf16_from_utf8(const char* str_old, int* rUtf16Size = nullptr);

// The units of a 0-terminated UTF-16 string, without the terminator.
std::vector<unsigned short> cc_utf16_vec_from_utf16_str(const unsigned short* str);

// Whether the unit is Unicode white space.
bool isspace_unicode(unsigned short ch);

// Removes the trailing run of white space, if the last unit is white space.
void cc_utf8_trim_ws(std::vector<unsigned short>* str);

// Index of the last unit different from c; -1 when there is none.
int cc_utf8_find_last_not_char(std::vector<unsigned short> str, unsigned short c);

}  // namespace basalt
