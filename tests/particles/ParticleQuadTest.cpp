// The quad renderer: corners of rotated particles, texture coordinates,
// growing and shrinking the total, blend rules and pixels on screen.

#include "ParticleTestSupport.h"
#include "basalt/director/CCDirector.h"
#include "basalt/support/CCPointExtension.h"

using namespace basalt;
using namespace particles_test;
using basalt::test::Pixel;
using basalt::test::toString;

// A quarter turn clockwise takes (x, y) to (y, -x). The unrotated bottom-left corner (-5, -5)
// therefore lands at (-5, 5), while the corner keeps its name in the quad.
TEST_F(ParticleTest, RotatedParticleTurnsItsCornersClockwise)
{
    CCParticleSystemQuad* system = makeSystem(1, 1000, 10);
    // Equal start and end spin keep the rotation at 90 degrees for the whole life, so the expected
    // corners don't depend on the length of the step.
    system->setStartSpin(90);
    system->setEndSpin(90);
    step(system, 0.25f);
    const ccV3F_C4B_T2F_Quad& q = system->getQuads()[0];
    const struct
    {
        const ccV3F_C4B_T2F& corner;
        float x, y;
        const char* what;
    } expected[] = {
        {q.bl, -5, 5, "bottom-left"},
        {q.br, -5, -5, "bottom-right"},
        {q.tr, 5, -5, "top-right"},
        {q.tl, 5, 5, "top-left"},
    };
    for (const auto& e : expected) {
        // The sine and cosine of a quarter turn aren't exact in floating point, hence a tolerance
        // instead of equality.
        EXPECT_NEAR(e.corner.vertices.x, e.x, 1e-4) << e.what;
        EXPECT_NEAR(e.corner.vertices.y, e.y, 1e-4) << e.what;
    }
}

TEST_F(ParticleTest, TextureCoordinatesCoverTheRectangleTopRowFirst)
{
    // The rate is 0 and no step is run, so no particle exists. The coordinates checked below must
    // come from setting the texture, not from a simulation pass.
    CCParticleSystemQuad* system = makeSystem(3, 0, 1);
    system->setTexture(solidTexture(64, 32, 255, 255, 255, 255));
    for (unsigned int i = 0; i < 3; ++i) {
        const ccV3F_C4B_T2F_Quad& q = system->getQuads()[i];
        EXPECT_FLOAT_EQ(q.bl.texCoords.u, 0);
        EXPECT_FLOAT_EQ(q.bl.texCoords.v, 1);
        EXPECT_FLOAT_EQ(q.tr.texCoords.u, 1);
        EXPECT_FLOAT_EQ(q.tr.texCoords.v, 0);
    }
    // A part of the texture: its left half's lower half.
    system->setTextureWithRect(system->getTexture(), CCRectMake(0, 16, 32, 16));
    // In a texture of 64 x 32, the rectangle gives u from 0 to 32/64 = 0.5 and v from 16/32 = 0.5
    // to 32/32 = 1. The top row has the smaller v. Slot 2 is the last one, so an update that
    // stopped after the first quad would show here.
    const ccV3F_C4B_T2F_Quad& q = system->getQuads()[2];
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 1);

    // Taking the texture away keeps the coordinates and draws nothing.
    system->setTexture(nullptr);
    EXPECT_EQ(system->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(system->getQuads()[2].tl.texCoords.v, 0.5f);
}

TEST_F(ParticleTest, TotalShrinksInPlaceGrowsItsBuffersAndIsBounded)
{
    // At 1000 a second, a step of 0.25 s has 250 births due, so the total is what limits the count
    // throughout this test.
    CCParticleSystemQuad* system = makeSystem(10, 1000, 10);
    system->setTexture(solidTexture(8, 8, 255, 255, 255, 255));
    step(system, 0.25f);
    ASSERT_EQ(system->getParticleCount(), 10u);

    system->setTotalParticles(4);
    // Total and allocation are separate numbers: shrinking lowers the limit on live particles but
    // keeps the buffers for ten.
    EXPECT_EQ(system->getTotalParticles(), 4u);
    EXPECT_EQ(system->getAllocatedParticles(), 10u);
    // Emission runs before the pass that removes the dead. The ten old particles still exceed the
    // new limit of four, so nothing is born in this step, and the pass then empties the system.
    step(system, 0.25f);
    EXPECT_EQ(system->getParticleCount(), 0u) << "reset: a full system's old particles die before new ones fit";
    step(system, 0.25f);
    EXPECT_EQ(system->getParticleCount(), 4u);

    system->setTotalParticles(40);
    EXPECT_EQ(system->getTotalParticles(), 40u);
    EXPECT_EQ(system->getAllocatedParticles(), 40u);
    step(system, 0.25f);
    EXPECT_EQ(system->getParticleCount(), 40u);
    // Slot 39 is the last of the grown buffer, well past the ten slots that got their texture
    // coordinates earlier.
    EXPECT_FLOAT_EQ(system->getQuads()[39].tr.texCoords.u, 1) << "grown quads show the texture";
    EXPECT_EQ(system->getQuads()[39].tr.vertices.x, 5);

    // One above the limit is refused outright rather than clamped, so the earlier total of 40
    // stays in force.
    system->setTotalParticles(kCCParticleMaxTotal + 1);
    EXPECT_EQ(system->getTotalParticles(), 40u) << "more slots than 16-bit indices reach are refused";

    // A failed init reports false and leaves the object with its caller, which is why the test
    // deletes it itself.
    CCParticleSystemQuad* tooBig = new CCParticleSystemQuad();
    EXPECT_FALSE(tooBig->initWithTotalParticles(1000000));
    delete tooBig;
}

TEST_F(ParticleTest, BlendRulesFollowTheTexturesAlpha)
{
    // Until a texture is set, the system holds the premultiplied pair: one and one minus source
    // alpha.
    CCParticleSystemQuad* system = makeSystem(1, 0, 1);
    EXPECT_EQ(system->getBlendFunc().src, (GLenum)GL_ONE);
    EXPECT_EQ(system->getBlendFunc().dst, (GLenum)GL_ONE_MINUS_SRC_ALPHA);
    // A straight-alpha texture turns the standard pair into source alpha.
    CCTexture2D* straight = solidTexture(8, 8, 255, 255, 255, 255);
    ASSERT_FALSE(straight->hasPremultipliedAlpha());
    system->setTexture(straight);
    EXPECT_EQ(system->getBlendFunc().src, (GLenum)GL_SRC_ALPHA);
    EXPECT_EQ(system->getBlendFunc().dst, (GLenum)GL_ONE_MINUS_SRC_ALPHA);
    // With straight alpha the blend function does the multiplying by alpha. Scaling the colours by
    // opacity as well would apply it twice.
    EXPECT_FALSE(system->getOpacityModifyRGB());

    system->setBlendAdditive(true);
    EXPECT_TRUE(system->isBlendAdditive());
    EXPECT_EQ(system->getBlendFunc().dst, (GLenum)GL_ONE);
    // Switching additive off picks the pair again from the texture, so the source factor is source
    // alpha and not the initial GL_ONE.
    system->setBlendAdditive(false);
    EXPECT_EQ(system->getBlendFunc().src, (GLenum)GL_SRC_ALPHA);
    EXPECT_EQ(system->getBlendFunc().dst, (GLenum)GL_ONE_MINUS_SRC_ALPHA);

    // Any other pair is left alone.
    ccBlendFunc additive = {GL_ONE, GL_ONE};
    // The source factor stays GL_ONE although the texture has straight alpha: the conversion
    // applies to the standard pair, not to a pair chosen by the caller.
    system->setBlendFunc(additive);
    EXPECT_EQ(system->getBlendFunc().src, (GLenum)GL_ONE);
    EXPECT_EQ(system->getBlendFunc().dst, (GLenum)GL_ONE);
}

TEST_F(ParticleTest, ParticlesDrawAsColouredTexturedSquaresInOneCall)
{
    CCNode* root = CCNode::create();
    // With rate 0 the two particles come from the addParticle calls alone, which lets each have
    // its own colour and place.
    CCParticleSystemQuad* system = makeSystem(2, 0, 10);
    system->setTexture(solidTexture(8, 8, 255, 255, 255, 255));
    system->setStartSize(20);
    system->setStartColor(ccc4f(1, 0, 0, 1));
    system->setEndColor(ccc4f(1, 0, 0, 1));
    system->setPosition(ccp(200, 300));
    root->addChild(system);
    system->addParticle();
    // A particle takes its colours at birth, so changing the emitter now leaves the red one as it
    // was. Matching start and end colours keep each particle constant over its life.
    system->setStartColor(ccc4f(0, 0, 1, 0.5f));
    system->setEndColor(ccc4f(0, 0, 1, 0.5f));
    // The source position is an offset from the emitter: the second particle is born at 200 + 100
    // = 300, and the first stays at 200.
    system->setSourcePosition(ccp(100, 0));
    system->addParticle();
    step(system, 0.01f);

    // The draw counter is global and keeps running, so the test compares a difference and not an
    // absolute count.
    const unsigned int draws = g_uNumberOfDraws;
    drawFrame(root, 1, 1, 1);
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    // A size of 20 reaches 10 points from the centre: 208 and 308 are 8 away and inside, 213 is 13
    // away and outside. Blue at half opacity over white gives 0.5 x 255, about 127, in red and
    // green, and 255 in blue.
    const struct
    {
        int x, y;
        Pixel expected;
        const char* what;
    } probes[] = {
        {200, 300, Pixel{255, 0, 0, 255}, "red particle's centre"},
        {208, 308, Pixel{255, 0, 0, 255}, "inside its 20-point square"},
        {213, 300, Pixel{255, 255, 255, 255}, "outside it"},
        {300, 300, Pixel{127, 127, 255, 255}, "half-transparent blue over white"},
    };
    for (const auto& p : probes) {
        Pixel got = pixel(p.x, p.y);
        EXPECT_TRUE(nearRGB(got, p.expected)) << p.what << ": " << toString(got);
    }

    // No texture: nothing drawn, no call.
    system->setTexture(nullptr);
    const unsigned int before = g_uNumberOfDraws;
    drawFrame(root, 1, 1, 1);
    EXPECT_EQ(g_uNumberOfDraws, before);
    EXPECT_TRUE(nearRGB(pixel(200, 300), Pixel{255, 255, 255, 255}));
}

// Together with the textureless case above, this pins down what decides the draw call: a texture
// is needed, a live particle is not.
TEST_F(ParticleTest, SystemWithoutLiveParticlesStillIssuesItsDraw)
{
    CCNode* root = CCNode::create();
    CCParticleSystemQuad* system = makeSystem(4, 0, 1);
    system->setTexture(solidTexture(8, 8, 255, 255, 255, 255));
    root->addChild(system);
    step(system, 0.1f);
    const unsigned int draws = g_uNumberOfDraws;
    drawFrame(root);
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    // The call covers no visible quad, so the background keeps its black.
    EXPECT_TRUE(nearRGB(pixel(0, 0), Pixel{0, 0, 0, 255}));
}

// Under the director the system updates itself every frame while running.
TEST_F(ParticleTest, RunningSystemIsSteppedByTheScheduler)
{
    CCParticleSystemQuad* system = makeSystem(10, 1000, 10);
    CCScheduler* scheduler = system->getScheduler();
    // The same 0.25 s is passed before and after onEnter, so the running state alone explains the
    // different counts.
    scheduler->update(0.25f);
    EXPECT_EQ(system->getParticleCount(), 0u) << "paused while not running";
    system->onEnter();
    scheduler->update(0.25f);
    EXPECT_EQ(system->getParticleCount(), 10u);
    // Leaving and cleaning up takes the system off the scheduler, so that later updates of it
    // don't step a system this test has finished with.
    system->onExit();
    system->cleanup();
}
