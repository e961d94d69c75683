// Particle plists through CCParticleSystemQuad::create, the way the games
// load their effects: the file read from a path, its keys applied, its
// texture named or embedded (base64 of gzip or zlib of an image), then a
// second of simulation and a draw. Loading may fail; whatever loads must
// stay within its particle count and draw without reading out of bounds.
//
// Needs a GL context for the textures: a hidden offscreen window of the
// platform view, made once. Seeds: the particle plists in resources/.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/particles/CCParticleSystemQuad.h"

using namespace basalt;

namespace {

bool prepare()
{
    return fuzz::makeOffscreenContext("fuzz_particles");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpOrStop("fuzz_particles", prepare);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In the run's private folder, which goes at exit.
    const std::string path = fuzz::writeScratchFile("particles.plist", data, size);
    if (path.empty()) return 0;

    CCParticleSystemQuad* system = CCParticleSystemQuad::create(path.c_str());
    if (system) {
        for (int frame = 0; frame < 60; ++frame) {
            system->update(1.0f / 60);
            if (system->getParticleCount() > system->getTotalParticles()) __builtin_trap();
        }
        system->visit();
        system->stopSystem();
        system->resetSystem();
        system->update(1.0f / 60);
        // As taking it off a scene would: the scheduler lets it go.
        system->cleanup();
    }
    CCPoolManager::sharedPoolManager()->pop();
    fuzz::finishDrawing();
    return 0;
}
