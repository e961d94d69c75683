// Arbitrary bytes as the armature file that a scene's render component
// names: the first byte chooses the encoding (".csb" or JSON), the rest is
// the file. The component reads the file's armature name itself, has the
// data manager load the file and makes the armature, which then plays its
// selected movement for a few frames and is drawn once. Nothing may crash
// or read outside the input; a file it refuses gives false.
//
// Needs a GL context for the armature's shader and atlases: a hidden
// offscreen window of the platform view, made once. Seeds: armature files
// of the armature reader's corpus, behind their choice byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "FuzzSupport.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/components/CCComBase.h"
#include "extensions/studio/components/CCComRender.h"

using namespace basalt;
using namespace basalt::extension;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpOrStop("fuzz_com_render", [] { return fuzz::makeOffscreenContext("fuzz_com_render"); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int encoding = fuzz::takeChoice(data, size, 2);
    if (encoding < 0) return 0;
    const std::string name = encoding == 0 ? "armature.csb" : "armature.ExportJson";
    std::string path = fuzz::writeScratchFile(name, data, size);
    if (path.empty()) return 0;

    // Paths in the scratch folder hold no characters that JSON escapes.
    std::string record = R"({"classname":"CCArmature","selectedactionname":"walk","fileData":{"path":")" + path +
                         R"(","resourceType":0}})";
    rapidjson::Document doc;
    doc.Parse<0>(record.c_str());
    ComponentSerializeData serializeData{&doc, nullptr, nullptr};
    CCComRender* com = CCComRender::create();
    if (com->serialize(&serializeData)) {
        if (CCArmature* armature = dynamic_cast<CCArmature*>(com->getNode())) {
            for (int frame = 0; frame < 5; ++frame) armature->update(1.0f / 30);
            armature->visit();
        }
    }
    CCPoolManager::sharedPoolManager()->pop();
    CCArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(path.c_str());
    fuzz::finishDrawing();
    fuzz::removeScratchFiles(name);
    return 0;
}
