// Particle plists through CCParticleSystemQuad::create, the way the games
// load their effects: the file read from a path, its keys applied, its
// texture named or embedded (base64 of gzip or zlib of an image), then a
// second of simulation and a draw. Loading may fail; whatever loads must
// stay within its particle count and draw without reading out of bounds.
//
// Needs a GL context for the textures: a hidden offscreen window of the
// platform view, made once. Seeds: the particle plists in resources/.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/textures/CCTextureCache.h"

using namespace basalt;

namespace {

const std::string& inputPath()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = tmp && *tmp ? tmp : "/tmp";
        return folder + "/particle_fuzzer_" + std::to_string((long)getpid()) + ".plist";
    }();
    return path;
}

bool prepare()
{
    if (!fuzz::makeOffscreenContext("particle_fuzzer")) return false;
    std::atexit([] { std::remove(inputPath().c_str()); });
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = prepare();
    if (!ready) return 0;

    FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) return 0;

    CCParticleSystemQuad* system = CCParticleSystemQuad::create(inputPath().c_str());
    if (system) {
        for (int frame = 0; frame < 60; ++frame) {
            system->update(1.0f / 60);
            if (system->getParticleCount() > system->getTotalParticles()) __builtin_trap();
        }
        system->visit();
        system->stopSystem();
        system->resetSystem();
        system->update(1.0f / 60);
    }
    CCPoolManager::sharedPoolManager()->pop();
    CCTextureCache::sharedTextureCache()->removeAllTextures();
    return 0;
}
