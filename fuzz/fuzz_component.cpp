// Arbitrary bytes as one scene component record, read the way a scene
// reader hands it over: the first byte chooses the encoding (a JSON object,
// or a ".csb" record read by child position), the second the component
// (render, audio, attribute, controller). A component that accepts the
// record joins an owner node, which is drawn once and left again, so that
// whatever the record made is used.
//
// Needs a GL context for the nodes a render component makes: a hidden
// offscreen window of the platform view, made once.

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "audio/facade/SimpleAudioEngine.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/support/JsonDocument.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/components/CCComAttribute.h"
#include "extensions/studio/components/CCComAudio.h"
#include "extensions/studio/components/CCComBase.h"
#include "extensions/studio/components/CCComController.h"
#include "extensions/studio/components/CCComRender.h"

using namespace basalt;
using namespace basalt::extension;

namespace {

bool prepare()
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    fuzz::scratchFolder();  // the process's home folder, before anything reads it
    return fuzz::makeOffscreenContext("fuzz_component");
}

CCComponent* makeComponent(int kind)
{
    switch (kind) {
    case 0: return CCComRender::create();
    case 1: return CCComAudio::create();
    case 2: return CCComAttribute::create();
    default: return CCComController::create();
    }
}

void use(CCComponent* component, ComponentSerializeData& record)
{
    if (!component->serialize(&record)) return;
    CCNode* owner = CCNode::create();
    owner->addComponent(component);
    owner->onEnter();
    owner->visit();
    owner->onExit();
    owner->removeAllComponents();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpOrStop("fuzz_component", prepare);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int encoding = fuzz::takeChoice(data, size, 2);
    int kind = fuzz::takeChoice(data, size, 4);
    if (encoding < 0 || kind < 0) return 0;

    CCComponent* component = makeComponent(kind);
    if (encoding == 0) {
        // A record reaches the component from a scene file parsed the way
        // every JSON reader parses.
        rapidjson::Document doc;
        if (ccParseJson(doc, reinterpret_cast<const char*>(data), size) && doc.IsObject()) {
            ComponentSerializeData record{&doc, nullptr, nullptr};
            use(component, record);
        }
    } else {
        // The loader keeps pointers into the buffer it reads.
        std::vector<char> bytes(data, data + size);
        CsbLoader loader;
        if (loader.ReadCsbBinBuff(bytes.data(), bytes.size())) {
            CsbNode* root = loader.GetRootCsbNode();
            if (root) {
                ComponentSerializeData record{nullptr, root->GetChildArray(&loader), &loader, root->GetChildNum()};
                use(component, record);
            }
        }
    }
    BasaltAudio::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic(true);
    BasaltAudio::SimpleAudioEngine::sharedEngine()->stopAllEffects();
    CCPoolManager::sharedPoolManager()->pop();
    fuzz::finishDrawing();
    return 0;
}
