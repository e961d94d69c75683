#pragma once
// The property-list reading the property-list targets drive, and the walk
// of a dictionary they share.

#include <plist/plist.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace basalt {
namespace fuzz {

// Calls visit with every key and value of a dictionary, in order.
template <typename Visit> void forEachEntry(plist_t dict, Visit visit)
{
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, it, &key, &value);
        if (!value) {
            break;
        }
        visit(key, value);
        std::free(key);
    }
    std::free(it);
}

// Parses the bytes as the engine does and, when they parse, maps them to
// engine containers, writes the dictionary back as XML and reads that again.
void readPropertyList(const uint8_t* data, size_t size);

// Traps when an XML text the engine reads gives a tree deeper than tinyxml2
// reads, when the binary form written of it reads as other values (its
// strings and keys UTF-8), when the XML written of it reads as other values
// than tinyxml2's reading of text gives (whitespace alone empty, line ends
// "\n"; under its <plist>, what then nests too deep dropped as the engine
// drops it), or when a read keeping some of a dictionary root's keys is not
// the whole read without the others (or, on a list refused whole, holds
// others). The cut behind that read: what it keeps is shorter, keeps every
// line break, counts as the cut counted, and cut again loses nothing more.
// Spliced into a root entry's value, nesting past tinyxml2's depth drops
// that entry alone, with one note at its key, and damage in an entry that
// read cuts changes none of its values.
void checkXmlReading(const uint8_t* data, size_t size);

}  // namespace fuzz
}  // namespace basalt
