// Property lists in XML form: reading within the limits, the mapping to
// engine containers, writing those back, and the values read agreeing with
// their binary form and with a read keeping some keys.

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
    basalt::fuzz::checkXmlReading(data, size);
    return 0;
}
