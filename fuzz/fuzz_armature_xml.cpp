// libFuzzer entry for an armature built from an XML armature file: the
// bytes are the file, loaded through the data manager as the app loads it.
// The first and the last armature it describes are made, play their first
// movement for a few frames and are drawn; then the file is unloaded. Only
// those two: a file may describe thousands of armatures, each making the
// next as its display, and making every one would fuzz the clock instead of
// the reader (each creation stays within CCDisplayFactory's bounds).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCDictionary.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCArmatureAnimation.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"

using namespace basalt;
using namespace basalt::extension;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpOrStop("fuzz_armature_xml", [] { return fuzz::makeOffscreenContext("fuzz_armature_xml"); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz::writeScratchFile("armature.xml", data, size);
    if (path.empty()) return 0;
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    CCPoolManager::sharedPoolManager()->push();
    manager->addArmatureFileInfo(path.c_str());
    std::vector<std::string> names;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(manager->getArmatureDatas(), element)
    {
        if (names.size() == 2) names.pop_back();
        names.push_back(element->getStrKey());
    }
    for (const std::string& name : names) {
        CCArmature* armature = CCArmature::create(name.c_str());
        if (!armature) continue;
        armature->getAnimation()->playWithIndex(0);
        for (int frame = 0; frame < 5; ++frame) armature->update(1.0f / 30);
        armature->visit();
    }
    CCPoolManager::sharedPoolManager()->pop();
    manager->removeArmatureFileInfo(path.c_str());
    fuzz::finishDrawing();
    fuzz::removeScratchFiles("armature.xml");
    return 0;
}
