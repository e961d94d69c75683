#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "basalt/director/CCDirector.h"
#include "basalt/platform/CCConfiguration.h"
#include "basalt/application/CCEGLView.h"
#include "support/TestFiles.h"

namespace basalt {
namespace fuzz {

const std::string& scratchFolder()
{
    // The test harness's private home folder: made before main, removed at
    // exit, and already $KELMOR_HOME.
    return test::testHome();
}

int takeChoice(const uint8_t*& data, size_t& size, int choices)
{
    if (size == 0) {
        return -1;
    }
    int choice = data[0] % choices;
    data += 1;
    size -= 1;
    return choice;
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    std::string path = scratchFolder() + "/" + name;
    return test::writeBytes(path, std::vector<unsigned char>(data, data + size)) ? path : "";
}

void removeScratchFiles(const std::string& name)
{
    for (const std::string& path : test::filesIn(scratchFolder())) {
        if (path.compare(scratchFolder().size() + 1, name.size(), name) == 0) {
            test::removeTree(path);
        }
    }
}

bool makeOffscreenContext(const char* title)
{
    // Once per process: the replay program runs every target in one, and a
    // second window would delete the context that the shaders, the director
    // and the first target's GL objects were made in.
    static const bool made = [title] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        if (!view->createWindow(title, 64, 64, true)) {
            std::fprintf(stderr, "fuzz: no GL context: no window could be made with SDL_VIDEODRIVER=%s\n",
                         std::getenv("SDL_VIDEODRIVER"));
            return false;
        }
        view->makeCurrent();
        CCConfiguration::sharedConfiguration()->gatherGPUInfo();
        CCDirector::sharedDirector()->setOpenGLView(view);
        return true;
    }();
    return made;
}

void setUpOrStop(const char* target, bool (*setUp)())
{
    if (setUp()) return;
    std::fprintf(stderr, "%s: did not run: its set-up failed, so its reader cannot run\n", target);
    std::fflush(stderr);
    std::exit(1);
}

}  // namespace fuzz
}  // namespace basalt
