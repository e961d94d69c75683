// Members of zip archives through CCFileUtils::getFileDataFromZip, which
// takes a path: each input is written to a scratch file first.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "basalt/platform/files/CCFileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = basalt::fuzz::writeScratchFile("input.zip", data, size);
    if (path.empty()) {
        return 0;
    }
    basalt::CCFileUtils* files = basalt::CCFileUtils::sharedFileUtils();
    // The seed archives hold these members.
    for (const char* member : {"a.txt", "dir/b.bin"}) {
        unsigned long length = 0;
        unsigned char* bytes = files->getFileDataFromZip(path.c_str(), member, &length);
        if (!bytes && length != 0) {
            __builtin_trap();  // a failure reports no size
        }
        delete[] bytes;
    }
    return 0;
}
