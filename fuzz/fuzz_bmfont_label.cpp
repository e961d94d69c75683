// libFuzzer entry for a bitmap-font label built from a parsed font: the
// bytes are a ".fnt" file whose page is a small image beside it. The label
// is made with a text of plain, missing and wide characters, laid out in a
// width, changed and drawn.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "textures/TextureTestSupport.h"

using namespace basalt;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpOrStop("fuzz_bmfont_label", [] {
        return fuzz::makeOffscreenContext("fuzz_bmfont_label") &&
               test::writePNG(fuzz::scratchFolder() + "/page.png", 16, 16, test::solid(16, 16, 255, 255, 255, 255));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz::writeScratchFile("font.fnt", data, size);
    if (path.empty()) return 0;
    CCPoolManager::sharedPoolManager()->push();
    CCLabelBMFont* label = CCLabelBMFont::create("Ab c\n\xe4\xb8\x96 AV\t!", path.c_str(), 40, kCCTextAlignmentCenter,
                                                 CCPointZero);
    if (label) {
        label->visit();
        label->setString("AVA AVA AVA AVA");
        label->setWidth(8);
        label->setLineBreakWithoutSpace(true);
        label->visit();
        label->setString("");
        label->visit();
    }
    CCPoolManager::sharedPoolManager()->pop();
    CCLabelBMFont::purgeCachedData();
    fuzz::finishDrawing();
    fuzz::removeScratchFiles("font.fnt");
    return 0;
}
