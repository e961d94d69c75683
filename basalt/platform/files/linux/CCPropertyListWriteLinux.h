#pragma once
// What the engine writes of a property list (the preferences store and
// CCFileUtils::writeToFile, both in XML): libplist's writer, its text made
// so that the engine's own reader (ccPropertyListFromMemory) reads every
// string and key back as it was, and the values that text cannot carry
// found by writing them and reading them back, never by a model of either.

#include <plist/plist.h>

#include <cstddef>
#include <string>
#include <vector>

namespace basalt {

class CCDictionary;

// The XML text of a property list as the engine writes it: libplist's
// writer, the characters tinyxml2 would read as others written as
// character references: a carriage return (read as a line end, "\n"), and
// every character of a string or key of whitespace alone (read as no text).
// Empty when the writer gives nothing.
std::string ccPropertyListToXml(plist_t root);

// Whether two property lists hold the same values: the same kinds in the
// same order and places, scalars the same bit for bit (an integer with its
// width, a real or date with every bit of its number), strings, keys and
// data the same bytes.
bool ccPropertyListsEqual(plist_t a, plist_t b);

// An entry of a dictionary that, written by ccPropertyListToXml and read
// by ccPropertyListFromMemory, does not read back the same: its place among
// the entries, its key, and why (the reader's reason, or the other value it
// reads back as).
struct CCEntryNotReadBack
{
    size_t index;
    std::string key;
    std::string why;
};

// The entries of a dictionary that do not read back the same, in order.
// Measured: the whole dictionary is written and read back once; only when
// it does not read back the same are its entries written again, in parts of
// at most kReadBackPart entries, a part that does not read back halved down
// to single entries. So a store costs one write and one read, and a few
// entries the XML form cannot carry a few small ones; each entry is written
// at most 2 + log2(kReadBackPart) times. When entries go that way, the rest
// is read back whole once more: should it still not read back (the whole
// past a bound of the reader that no part reaches), why in *restWhy. The
// dictionary holds no string with a zero character (the library's copy of
// one reads past its end; the store refuses those first).
constexpr size_t kReadBackPart = 256;
std::vector<CCEntryNotReadBack> ccEntriesNotReadBack(plist_t dict, std::string* restWhy = nullptr);

// A copy of a dictionary without the entries named (in order, as
// ccEntriesNotReadBack gives them).
plist_t ccPropertyListWithout(plist_t dict, const std::vector<CCEntryNotReadBack>& going);

// What CCFileUtils::writeToFile writes of dict: the XML text
// (ccPropertyListToXml) of its values as ccPropertyListFromDictionary maps
// them, less the entries that would not read back the same: a string
// holding a zero character (which XML cannot hold, not even as a
// reference), nesting past what the reader reads. Those are in refused
// (place, key and why). Empty, with why in *wholeWhy, when even the rest
// would not read back.
std::string ccPropertyListXmlOfDictionary(CCDictionary* dict, std::vector<CCEntryNotReadBack>& refused,
                                          std::string* wholeWhy = nullptr);

}  // namespace basalt
