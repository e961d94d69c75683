// libFuzzer entry for the app's game tables read from the bundle: the
// first byte picks the atlas list ("atlas.txt": name, size and place per
// line) or the pin-circle level list (a property list); the rest is the
// file. Whatever is read is freed again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/base/GameData.h"
#include "basalt/base/CCAutoreleasePool.h"

using namespace basalt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int which = fuzz::takeChoice(data, size, 2);
    if (which < 0) return 0;
    const std::string name = which == 0 ? "atlas.txt" : "aalevels.plist";
    std::string path = fuzz::writeScratchFile(name, data, size);
    if (path.empty()) return 0;
    CCPoolManager::sharedPoolManager()->push();
    if (which == 0) {
        loadAtlasInfo(path.c_str());
    } else {
        loadAALevels(path.c_str());
    }
    CCPoolManager::sharedPoolManager()->pop();
    clearGameData();
    fuzz::removeScratchFiles(name);
    return 0;
}
