#pragma once
// The property-list reading both property-list targets drive.

#include <cstddef>
#include <cstdint>

namespace basalt {
namespace fuzz {

// Parses the bytes as the engine does and, when they parse, maps them to
// engine containers, writes the dictionary back as XML and reads that again.
void readPropertyList(const uint8_t* data, size_t size);

// Traps when the parser builds, from an XML text, a tree deeper than the
// element nesting the engine counts before parsing: the count must never
// fall short, or deep text would reach the parser's recursion.
void checkXmlDepth(const uint8_t* data, size_t size);

}  // namespace fuzz
}  // namespace basalt
