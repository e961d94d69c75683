// Compressed data: zlib and gzip streams inflated from memory (with and
// without a size hint), whole gzip files, and the engine's CCZ files.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "basalt/support/ZipUtils.h"

using basalt::ZipUtils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the reader.
    const int mode = basalt::fuzz::takeChoice(data, size, 4);
    if (mode < 0) {
        return -1;
    }
    unsigned char* out = nullptr;
    switch (mode) {
    case 0: {
        unsigned int length = ZipUtils::ccInflateMemory(data, static_cast<unsigned int>(size), &out);
        if (length == 0 && out) {
            std::abort();  // failure leaves no buffer
        }
        delete[] out;
        break;
    }
    case 1: {
        // A hint of 1 makes the output buffer grow through every doubling.
        ZipUtils::ccInflateMemoryWithHint(data, static_cast<unsigned int>(size), &out, 1);
        delete[] out;
        break;
    }
    case 2:
    case 3: {
        std::string path = basalt::fuzz::writeScratchFile(mode == 2 ? "input.gz" : "input.ccz", data, size);
        if (path.empty()) {
            return 0;
        }
        int length = mode == 2 ? ZipUtils::ccInflateGZipFile(path.c_str(), &out)
                               : ZipUtils::ccInflateCCZFile(path.c_str(), &out);
        if (length < 0 && out) {
            std::abort();
        }
        std::free(out);
        break;
    }
    }
    return 0;
}
