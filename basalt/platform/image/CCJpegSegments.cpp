#include "basalt/platform/image/CCJpegSegments.h"

namespace basalt {

bool ccForEachJpegHeaderSegment(const unsigned char* data, size_t length, const CCJpegSegmentVisitor& visit)
{
    if (!data || length < 4 || data[0] != 0xFF || data[1] != 0xD8 || !visit) {
        return false;
    }
    size_t at = 2;
    while (at + 4 <= length) {
        if (data[at] != 0xFF) {
            return false;
        }
        const unsigned marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // Start of scan or end of image: the header is over.
        if (marker == 0xDA || marker == 0xD9) {
            return false;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes and the body, not the marker.
        const size_t segment = (size_t(data[at + 2]) << 8) | data[at + 3];
        if (segment < 2 || segment > length - at - 2) {
            return false;
        }
        if (!visit(marker, data + at + 4, segment - 2)) {
            return true;
        }
        at += 2 + segment;
    }
    return false;
}

}  // namespace basalt
