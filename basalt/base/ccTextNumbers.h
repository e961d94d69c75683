#pragma once
// Integers read from text: from a file, a setting, a stored string. atoi's
// result is undefined outside the int range (glibc wraps: "-99999999999"
// reads as -1215752191, "4294967296" as 0), so a hostile or damaged file
// could turn a counter into any number; every such read clamps instead.

namespace basalt {

// The value held within the int range: INT_MAX above it, INT_MIN below.
int ccClampToInt(long long value);

// The leading decimal integer of the text as atoi reads it (leading white
// space, an optional sign, digits; anything after them ignored), clamped
// to the int range; 0 when there is none or text is null.
int ccIntFromText(const char* text);

}  // namespace basalt
