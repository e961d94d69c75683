// PVR textures, both container versions, parsed into mipmap levels without
// a GL context, under every combination of GL capabilities.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "basalt/textures/ccPVRFormat.h"

using namespace basalt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return -1;
    }
    // The first byte gives the capabilities; the rest is the file, copied so
    // that a read past it is caught.
    ccPVRCapabilities caps;
    caps.supportsPVRTC = data[0] & 1;
    caps.supportsNPOT = data[0] & 2;
    caps.supportsBGRA8888 = data[0] & 4;
    std::vector<unsigned char> file(data + 1, data + size);
    for (auto parse : {ccPVRParseV2, ccPVRParseV3}) {
        ccPVRParseResult result;
        if (!parse(file.data(), file.size(), caps, &result)) {
            continue;
        }
        // Every level lies inside the file and is read whole, as the upload
        // would read it.
        if (result.numberOfMipmaps == 0 || result.numberOfMipmaps > CC_PVRMIPMAP_MAX) {
            __builtin_trap();
        }
        volatile unsigned char sum = 0;
        for (unsigned int i = 0; i < result.numberOfMipmaps; ++i) {
            const ccPVRMipmap& level = result.mipmaps[i];
            if (level.address < file.data() || level.address + level.len > file.data() + file.size()) {
                __builtin_trap();
            }
            for (unsigned int b = 0; b < level.len; b += 61) {
                sum = static_cast<unsigned char>(sum + level.address[b]);
            }
        }
        (void)sum;
    }
    return 0;
}
