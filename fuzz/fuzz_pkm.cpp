// libFuzzer entry for the ETC1 ".pkm" reader: the bytes are the file. A
// texture is made from a file whose header and data agree, or the load
// fails with one line; either way the texture name is the caller's.

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "basalt/textures/CCTextureETC.h"

using namespace basalt;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpOrStop("fuzz_pkm", [] { return fuzz::makeOffscreenContext("fuzz_pkm"); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz::writeScratchFile("image.pkm", data, size);
    if (path.empty()) return 0;
    CCTextureETC* texture = new CCTextureETC();
    if (texture->initWithFile(path.c_str())) {
        // A texture made holds the whole picture in whole blocks.
        if (texture->getContentWidth() > texture->getWidth() || texture->getContentHeight() > texture->getHeight() ||
            texture->getWidth() % 4 != 0 || texture->getHeight() % 4 != 0)
            abort();
    }
    GLuint name = texture->getName();
    if (name) glDeleteTextures(1, &name);
    texture->release();
    fuzz::finishDrawing();
    fuzz::removeScratchFiles("image.pkm");
    return 0;
}
