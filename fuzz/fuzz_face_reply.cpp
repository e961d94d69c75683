// libFuzzer entry for the face service's reply: any bytes are read as a
// reply; what is taken is whole and keeps its ranges.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/photos/PhotoReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<MyFaceResult> faces;
    std::string why;
    FaceReply read = parseFaceReply(reinterpret_cast<const char*>(data), size, faces, &why);
    if (read != FaceReply::Faces && !faces.empty()) abort();
    if (read == FaceReply::Faces && faces.empty()) abort();
    if (read == FaceReply::Malformed && why.empty()) abort();
    for (const MyFaceResult& f : faces) {
        for (float v : {f.width, f.height, f.centerX, f.centerY}) {
            if (!(v >= 0 && v <= 100)) abort();
        }
        if (f.age < 0 || f.age > 200 || (f.gender != 0 && f.gender != 1)) abort();
    }
    return 0;
}
