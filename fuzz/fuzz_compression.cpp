// Compressed data: zlib and gzip streams inflated from memory (with and
// without a size hint), whole gzip files, and the engine's CCZ files; each
// also under a small output bound taken from the input, so that the stop
// past the bound is reached by inputs of any size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "basalt/support/ZipUtils.h"

using basalt::ZipUtils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the reader (0 to 3), and from 4 on, the same
    // reader under a bound of 16 times the second byte.
    const int choice = basalt::fuzz::takeChoice(data, size, 8);
    if (choice < 0) {
        return -1;
    }
    const int mode = choice % 4;
    unsigned int bound = ZipUtils::kDefaultMaxInflatedLength;
    if (choice >= 4) {
        const int second = basalt::fuzz::takeChoice(data, size, 256);
        if (second < 0) {
            return -1;
        }
        bound = 16u * static_cast<unsigned int>(second);
    }
    unsigned char* out = nullptr;
    switch (mode) {
    case 0: {
        unsigned int length = ZipUtils::ccInflateMemory(data, static_cast<unsigned int>(size), &out, bound);
        if ((length == 0 && out) || length > bound) {
            std::abort();  // failure leaves no buffer; success keeps within the bound
        }
        delete[] out;
        break;
    }
    case 1: {
        // A hint of 1 makes every output past one byte go through the
        // measuring pass.
        unsigned int length = ZipUtils::ccInflateMemoryWithHint(data, static_cast<unsigned int>(size), &out, 1, bound);
        if (length > bound) {
            std::abort();
        }
        delete[] out;
        break;
    }
    case 2:
    case 3: {
        std::string path = basalt::fuzz::writeScratchFile(mode == 2 ? "input.gz" : "input.ccz", data, size);
        if (path.empty()) {
            return 0;
        }
        int length = mode == 2 ? ZipUtils::ccInflateGZipFile(path.c_str(), &out, bound)
                               : ZipUtils::ccInflateCCZFile(path.c_str(), &out, bound);
        if ((length < 0 && out) || (length >= 0 && static_cast<unsigned int>(length) > bound)) {
            std::abort();
        }
        std::free(out);
        break;
    }
    }
    return 0;
}
