#pragma once
// The property-list reading both property-list targets drive.

#include <cstddef>
#include <cstdint>

namespace basalt {
namespace fuzz {

// Parses the bytes as the engine does and, when they parse, maps them to
// engine containers, writes the dictionary back as XML and reads that again.
void readPropertyList(const uint8_t* data, size_t size);

// Traps when an XML text the engine reads gives a tree deeper than tinyxml2
// reads, when the binary form written of it reads as other values (its
// strings and keys UTF-8), when the XML written of it reads as other values
// than tinyxml2's reading of text gives (whitespace alone empty, line ends
// "\n"), or when a read keeping some of a dictionary root's keys is not the
// whole read without the others (or, on a list refused whole, holds others).
// The cut behind that read: what it keeps is shorter, keeps every line
// break, counts as the cut counted, and cut again loses nothing more.
void checkXmlReading(const uint8_t* data, size_t size);

}  // namespace fuzz
}  // namespace basalt
