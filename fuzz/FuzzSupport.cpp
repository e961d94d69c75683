#include "FuzzSupport.h"

#include <fcntl.h>
#include <GLES2/gl2.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "basalt/director/CCDirector.h"
#include "basalt/platform/gl/CCConfiguration.h"
#include "basalt/platform/preferences/linux/CCPreferencesStoreLinux.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/textures/CCTextureCache.h"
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
    // Straight to the descriptor: a stream's buffer is a fresh allocation
    // per input, and under the address sanitizer each fresh block costs its
    // page faults and fill, a large share of what a small input costs.
    std::string path = scratchFolder() + "/" + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return "";
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return close(fd) == 0 && done == size ? path : "";
}

void removeScratchFiles(const std::string& name)
{
    // The copies are found by name, as the store names them: listing the
    // folder after every input allocated a directory buffer each time.
    const std::string path = scratchFolder() + "/" + name;
    unlink(path.c_str());
    for (const std::string& copy : CCPreferencesStoreLinux::asideCopies(path)) {
        unlink(copy.c_str());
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

void finishDrawing()
{
    CCTextureCache::sharedTextureCache()->removeAllTextures();
    glFinish();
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
