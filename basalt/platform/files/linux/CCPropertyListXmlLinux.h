#pragma once
// A property list's XML form read by tinyxml2 and mapped into the same
// libplist values the binary form gives (used by ccPropertyListFromMemory).

#include <plist/plist.h>

#include <cstddef>
#include <string>

namespace basalt {

// Parses the XML form of a property list: <plist> around one value, or the
// value alone. NULL, with the reason in *reason, when the text passes the
// XML bounds (basalt/xml/XmlLimits.h), holds a zero byte or a character
// reference to U+0000, nests deeper than tinyxml2 reads (100 elements,
// <plist> included), or holds anything but property-list values. When
// keepRootKey is given and the root is a dictionary, only the entries whose
// key it accepts are mapped; the others never become values, and are cut
// from the text before tinyxml2 reads it (ccXmlShapeCuttingRootEntries):
// only what is left is held to the bounds and to tinyxml2's depth.
plist_t ccPropertyListFromXml(const char* data, size_t length, std::string& reason,
                              bool (*keepRootKey)(const char* key));

}  // namespace basalt
