// Arbitrary bytes as a UI layout file, read through the GUI reader the way
// an application reads one: the first byte chooses the encoding (JSON or
// ".csb"), the rest is the file. Whatever tree comes back is drawn once and
// its UI actions are played for a few frames, so that every widget and
// frame the reader made is used.
//
// Needs a GL context for the widgets' images: a hidden offscreen window of
// the platform view, made once. Seeds: layouts written by seeds.py.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "basalt/scheduler/CCScheduler.h"
#include "extensions/GUI/Widget.h"
#include "extensions/studio/CCActionManagerEx.h"
#include "extensions/studio/CCSGUIReader.h"

using namespace basalt;
using namespace basalt::extension;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpOrStop("fuzz_layout", [] { return fuzz::makeOffscreenContext("fuzz_layout"); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int encoding = fuzz::takeChoice(data, size, 2);
    if (encoding < 0) return 0;
    const std::string name = encoding == 0 ? "layout.json" : "layout.csb";
    std::string path = fuzz::writeScratchFile(name, data, size);
    if (path.empty()) return 0;

    GUIReader* reader = GUIReader::shareReader();
    ui::Widget* root = encoding == 0 ? reader->widgetFromJsonFile(path.c_str())
                                     : reader->widgetFromBinaryFile(path.c_str());
    if (root) {
        root->retain();
        root->onEnter();
        root->visit();
        for (int frame = 0; frame < 5; ++frame) CCDirector::sharedDirector()->getScheduler()->update(1.0f / 30);
        root->onExit();
        root->cleanup();  // the actions of the whole tree
        root->release();
    }
    ActionManager::shareManager()->releaseActions();
    CCPoolManager::sharedPoolManager()->pop();
    fuzz::finishDrawing();
    fuzz::removeScratchFiles(name);
    return 0;
}
