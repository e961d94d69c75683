// Property lists in binary form: the checks before parsing, the parser, the
// mapping to engine containers, and writing those back.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PlistFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every input is read as a binary file: the magic is put in front when
    // missing, so no run is spent on the XML parser.
    std::vector<uint8_t> bytes(data, data + size);
    if (size < 8 || std::memcmp(data, "bplist00", 8) != 0) {
        bytes.insert(bytes.begin(), {'b', 'p', 'l', 'i', 's', 't', '0', '0'});
    }
    basalt::fuzz::readPropertyList(bytes.data(), bytes.size());
    return 0;
}
