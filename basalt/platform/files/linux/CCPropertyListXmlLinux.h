#pragma once
// A property list's XML form read by tinyxml2 and mapped into the same
// libplist values the binary form gives (used by ccPropertyListFromMemory).

#include <plist/plist.h>

#include <cstddef>
#include <string>
#include <vector>

namespace basalt {

// A value the reader could not map, left out alone: where it stood and why.
struct CCPropertyListDrop
{
    int line = 0;  // the line of the text its element starts on
    // Its place in the list: the root dictionary's key, then ".key" for a
    // dictionary's entry and "[n]" for an array's n-th element (each key
    // cut at kPropertyListPathKeyBytes bytes, "..." after it); "[n]" alone
    // under a root array, and empty for what stands beside the root value.
    std::string path;
    std::string reason;
};
constexpr size_t kPropertyListPathKeyBytes = 64;

// What a read left out of a list it read: how many values, and the first
// `keep` of them in full (a file of a million odd values costs its reader
// one note, not a million).
struct CCPropertyListDrops
{
    size_t count = 0;
    size_t keep = 1;
    std::vector<CCPropertyListDrop> first;
    // Text left out where values go (between a container's values, beside
    // the root value): no value of the list, so counted apart, the first
    // in full.
    size_t texts = 0;
    CCPropertyListDrop firstText;
};

// One log line's words for what was left out: "1 value dropped: line 4,
// \"score\": <integer> holding \"1.5\" is no whole number", or the count
// and the first one. A line end, carriage return or tab of a key or text
// shows as "\n", "\r" or "\t", any other control character as '?'.
std::string ccPropertyListDropsText(const CCPropertyListDrops& drops);

// Parses the XML form of a property list: <plist> around one value, or the
// value alone. A value that cannot be mapped (an element that is none, a
// number, date or data that does not read as one, a key without its value,
// text holding a reference to U+0000, an entry of the root dictionary
// opening elements deeper than tinyxml2 reads: 98 levels, <plist>
// included) is left out alone, noted in *drops when given, as is text
// where values go; the rest is read. NULL, with the reason in *reason,
// when the text passes the XML bounds (basalt/xml/XmlLimits.h), holds a
// zero byte before the zeros and whitespace that may end it, does not
// parse as XML (the reason in this system's words, with the line), nests
// deeper than tinyxml2 reads elsewhere, or its root value is one that
// cannot be mapped. When keepRootKey is given and the root is a
// dictionary, only the entries whose key it accepts are mapped; the others
// never become values, nor are they noted, and are cut from the text
// before tinyxml2 reads it (ccXmlShapeCuttingRootEntries): only what is
// left is held to the bounds and to tinyxml2's depth.
plist_t ccPropertyListFromXml(const char* data, size_t length, std::string& reason,
                              bool (*keepRootKey)(const char* key), CCPropertyListDrops* drops = nullptr);

}  // namespace basalt
