// Property lists in XML form: parsing within the limits, the mapping to
// engine containers, and writing those back.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PlistFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Anything with the binary magic is the other target's.
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0) {
        return -1;
    }
    basalt::fuzz::readPropertyList(data, size);
    basalt::fuzz::checkXmlDepth(data, size);
    return 0;
}
