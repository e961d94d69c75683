#pragma once
// Texts from outside the code (string tables, the remote configuration)
// used safely: as formats only when they ask for exactly what is passed,
// and only when short, clean UTF-8.

#include <cstddef>
#include <functional>
#include <string>

// Fills a format that comes from a string table with one number. The table
// is data, not code: the format is used only when its one conversion is of
// the expected kind ('d' for an int, 'f' for a floating value, flags, width
// and precision allowed) and everything else is text or "%%". Any other
// format is shown as its text followed by the number. The result is cut to
// maxBytes - 1 bytes on a UTF-8 character boundary.
std::string formatWithInt(const char* format, int value, size_t maxBytes = 1024);
std::string formatWithFloat(const char* format, double value, size_t maxBytes = 1024);
// The same with exactly two floating conversions, filled in order.
std::string formatWithTwoFloats(const char* format, double first, double second, size_t maxBytes = 1024);

// Whether a format from a data file takes exactly one int (one 'd' or 'i'
// conversion with optional flags, width and precision; every other '%' is
// "%%"). A text that does not is not a format and is used as it stands.
bool takesOneInt(const char* format);

// A text of at most maxBytes bytes, valid UTF-8, without control characters.
bool isBoundedText(const std::string& text, size_t maxBytes);

// Cuts a text to at most maxBytes bytes without splitting a UTF-8 character.
std::string cutUtf8(const std::string& text, size_t maxBytes);

// The width a text takes as drawn on one line, in the unit of the room it
// is to fit (the font's own measure, such as an alert's message's).
using TextWidth = std::function<float(const std::string&)>;

// A file name that fits in the room on one line, as widthOf measures it:
// as it stands when it does, else cut in its middle to "start…end", the
// end keeping the extension (the part from the last '.', when it takes at
// most a third of the room) and four characters before it, the start as
// much as then fits, never splitting a UTF-8 character. A room too narrow
// for the ellipsis and that end keeps the name whole. Meant for clean
// UTF-8 (isBoundedText).
std::string shortenedFileName(const std::string& name, float room, const TextWidth& widthOf);

// A no-break space in UTF-8: between a number and its unit, or the parts of
// a size ("6000 x 2500"), it keeps them on one line when a message wraps.
inline constexpr char kNoBreakSpace[] = "\xC2\xA0";
