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

bool ccReadJpegSize(const unsigned char* data, size_t length, int& width, int& height)
{
    bool found = false;
    ccForEachJpegHeaderSegment(data, length, [&](unsigned marker, const unsigned char* body, size_t bodyLength) {
        // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC): precision,
        // height, width. Anything else before it is passed over.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame) {
            return true;
        }
        if (bodyLength >= 5) {
            height = (body[1] << 8) | body[2];
            width = (body[3] << 8) | body[4];
            found = width > 0 && height > 0;
        }
        return false;
    });
    return found;
}

}  // namespace basalt
