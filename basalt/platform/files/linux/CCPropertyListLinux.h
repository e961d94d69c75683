#pragma once
// Property lists, XML or binary: the binary form read and both forms
// written by libplist, the XML form read by tinyxml2; parsing from memory
// within limits that keep hostile files away from the parsers' recursion,
// string values read with their length, and the mapping between property
// lists and engine containers used by the file utilities and the
// preferences store.

#include <plist/plist.h>

#include <cstddef>
#include <string>
#include <vector>

#include "basalt/platform/files/linux/CCPropertyListXmlLinux.h"
#include "basalt/xml/XmlLimits.h"

namespace basalt {

class CCArray;
class CCDictionary;

// Deepest nesting of arrays and dictionaries a property list may have, and
// the most values it may hold once shared objects of the binary form are
// copied out: far beyond any real file, far below what exhausts the stack or
// the memory.
constexpr int kMaxPropertyListDepth = 256;
constexpr unsigned long long kMaxPropertyListValues = 1ULL << 22;
// The most memory a binary property list may expand to, shared objects
// counted once per reference: each value's node in the parser's tree (about
// kPropertyListNodeBytes) and the bytes of its strings and data, keys
// included. The largest real property lists (sprite sheets, a particle
// file's embedded texture) take well under a megabyte, and an honest binary
// file expands to at most one and a half times its own size plus its nodes.
constexpr unsigned long long kMaxPropertyListBytes = 64ULL << 20;
constexpr unsigned long long kPropertyListNodeBytes = 128;

// Parses a property list, XML or binary, from memory. NULL when it does not
// parse or goes beyond the limits above, with the reason in *reason when
// given. The binary form is checked before libplist parses it, as parsing
// (and freeing what a failed parse built) can already exhaust the stack or
// the memory; the XML form is read by tinyxml2 within the XML bounds
// (basalt/xml/XmlLimits.h) and refused nested deeper than tinyxml2 reads,
// 100 elements with <plist> (CCPropertyListXmlLinux.h). A binary string
// holding a zero character is read whole, in either form (the 8-bit form as
// Latin-1 text).
//
// With keepRootKey, a root dictionary holds only the entries whose key it
// keeps, and the others are never made into values: in the binary form
// they are not counted against the limits either (a file whose other values
// expand past them still gives the kept ones), nor checked beyond their
// keys, and a key that is no text (a zero character, a lone UTF-16
// surrogate) is not kept; a key named more than once keeps its last entry,
// as in the XML form; each binary key object is read and asked about once,
// however many entries name it. In the XML form they are cut from the text
// before tinyxml2 reads it, so that a large file read for a few of its keys
// costs one scan of its text and the tree of those keys' entries, and the
// others' nesting, elements and damage refuse nothing. Any other root is
// returned whole.
//
// A value of the XML form that cannot be mapped (an element that is no
// value, a number, date or data that does not read as its kind, a key
// without a value) is left out alone and the rest read; with drops, they
// are counted there and the first drops->keep of them noted with their
// line, place and reason (ccPropertyListDropsText words a log line of
// them). Only a text that is no XML document, or passes a bound, is
// refused whole.
plist_t ccPropertyListFromMemory(const char* data, size_t length, std::string* reason = nullptr,
                                 bool (*keepRootKey)(const char* key) = nullptr, CCPropertyListDrops* drops = nullptr);

// Reads and parses a whole file; NULL, after one log line with the path and
// the reason, when it cannot be read or parsed. Values left out of a file
// read are told in one line with the path, the first of them named.
plist_t ccPropertyListFromFile(const std::string& path);

// The text of a string node, zero characters included; empty for any other
// node.
std::string ccPropertyListString(plist_t node);

// The engine value of a dictionary root: a new dictionary the caller owns,
// or NULL when the root is not a dictionary. Strings and numbers become
// strings, arrays and dictionaries containers; dates, data and anything
// else are left out.
CCDictionary* ccDictionaryFromPropertyList(plist_t root);
// Appends the items of an array root, mapped as above; nothing for any
// other root.
void ccAppendPropertyListItems(plist_t root, CCArray* array);

// A new property-list dictionary of the strings, arrays and dictionaries in
// dict; other values are left out. With zeroHolders, so is an entry holding
// a string with a zero character (at any depth), its key added there:
// without, such a string is written up to that character.
plist_t ccPropertyListFromDictionary(CCDictionary* dict, std::vector<std::string>* zeroHolders = nullptr);

}  // namespace basalt
