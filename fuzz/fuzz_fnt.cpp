// libFuzzer entry for the bitmap-font reader: the bytes are read as the
// contents of a ".fnt" file; the reader must fail cleanly or give a
// configuration whose every character has a glyph.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/labels/CCBMFontConfiguration.h"

using namespace basalt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCPoolManager::sharedPoolManager()->push();
    CCBMFontConfiguration* conf = CCBMFontConfiguration::createWithData(reinterpret_cast<const char*>(data), size,
                                                                        "fuzz/font.fnt");
    if (conf) {
        for (unsigned int id : *conf->getCharacterSet()) {
            if (!conf->fontDefForChar(id)) abort();
        }
        conf->kerningAmountForKey(0x00410056u);
    }
    CCPoolManager::sharedPoolManager()->pop();
    return 0;
}
