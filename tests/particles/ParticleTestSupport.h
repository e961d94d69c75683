#pragma once
// Particle tests drive systems with fixed time steps, without a frame loop:
// a system is set up through its setters with no variance (so every value
// is known) unless a test asks for randomness, and stepped with update().

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/textures/CCTexture2D.h"
#include "layers/LayerTestSupport.h"
#include "textures/TextureTestSupport.h"

namespace particles_test {

using namespace basalt;

// A system of `total` particles in gravity mode that emits `rate` particles
// a second for ever, each living `life` seconds, size 10, opaque white, at
// rest.
inline CCParticleSystemQuad* makeSystem(unsigned int total, float rate, float life)
{
    CCParticleSystemQuad* system = new CCParticleSystemQuad();
    EXPECT_TRUE(system->initWithTotalParticles(total));
    system->autorelease();
    system->setDuration(kCCParticleDurationInfinity);
    system->setEmissionRate(rate);
    system->setLife(life);
    system->setStartSize(10);
    system->setEndSize(kCCParticleStartSizeEqualToEndSize);
    system->setStartColor(ccc4f(1, 1, 1, 1));
    system->setEndColor(ccc4f(1, 1, 1, 1));
    return system;
}

inline void step(CCParticleSystem* system, float dt, int times = 1)
{
    for (int i = 0; i < times; ++i) system->update(dt);
}

// A w x h texture of one straight-alpha colour.
inline CCTexture2D* solidTexture(int w, int h, GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    CCTexture2D* texture = new CCTexture2D();
    EXPECT_TRUE(texture->initWithData(basalt::test::solid(w, h, r, g, b, a).data(), kCCTexture2DPixelFormat_RGBA8888,
                                      (unsigned)w, (unsigned)h, CCSizeMake((float)w, (float)h)));
    texture->autorelease();
    return texture;
}

class ParticleTest : public layers_test::DirectorTest
{
protected:
    void SetUp() override
    {
        layers_test::DirectorTest::SetUp();
        std::srand(1);
    }
    static bool nearRGB(const basalt::test::Pixel& a, const basalt::test::Pixel& b, int tolerance = 3)
    {
        return basalt::test::near(basalt::test::Pixel{a.r, a.g, a.b, 0}, basalt::test::Pixel{b.r, b.g, b.b, 0},
                                  tolerance);
    }
};

}  // namespace particles_test
