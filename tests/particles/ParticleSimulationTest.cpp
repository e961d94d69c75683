// The emitter's simulation: emission, duration, ageing, movement in both
// modes, colours and sizes over a life, position types, stopping,
// resetting and removing itself, all at fixed time steps.

#include <cmath>
#include <cstring>

#include "ParticleTestSupport.h"
#include "basalt/base/ccAngles.h"
#include "basalt/support/CCPointExtension.h"

using namespace basalt;
using namespace particles_test;

// The counter grows by each step, and a birth takes one interval of 1 / rate off it, as long as
// the counter exceeds the interval and there is room.
TEST_F(ParticleTest, EmissionFollowsTheRateStopsAtTheTotalAndKeepsTheRemainder)
{
    // One particle every half second, counted on quarter-second steps: a
    // particle is born when the counter passes the interval, not on it.
    CCParticleSystemQuad* system = makeSystem(5, 2, 100);
    // With an interval of 0.5 the counter runs 0.25, 0.5, 0.75. The third step passes the
    // interval, gives one birth and leaves 0.25, after which the pattern repeats every two steps.
    const unsigned int expected[] = {0, 0, 1, 1, 2, 2, 3};
    for (unsigned int want : expected) {
        step(system, 0.25f);
        EXPECT_EQ(system->getParticleCount(), want) << "after " << system->getElapsed() << " s";
    }
    // Exact comparison is sound here because quarters and halves have exact binary
    // representations.
    EXPECT_EQ(system->getEmitCounter(), 0.25f);

    // A long frame emits several at once, up to the total; the rest of the
    // time stays in the counter.
    step(system, 2.0f);
    // The counter reaches 0.25 + 2 = 2.25. Two births fill the last two of five slots and take off
    // 2 x 0.5, which leaves 1.25.
    EXPECT_EQ(system->getParticleCount(), 5u);
    EXPECT_EQ(system->getEmitCounter(), 1.25f);

    // A full system does not save up emission time.
    step(system, 1.0f);
    // If time kept adding up while the system was full, the first free slots would be followed by
    // a burst of overdue particles.
    EXPECT_EQ(system->getEmitCounter(), 1.25f);
    EXPECT_EQ(system->getParticleIdx(), 5u) << "after a pass the index is the live count";
}

TEST_F(ParticleTest, RateZeroEmitsNothingAndNeverEnds)
{
    CCParticleSystemQuad* system = makeSystem(5, 0, 1);
    system->setDuration(0.5f);
    // Eight steps make 2 s, four times the duration, so a running clock would have ended the
    // system long before.
    step(system, 0.25f, 8);
    EXPECT_EQ(system->getParticleCount(), 0u);
    // Elapsed time advances together with emission. At rate 0 both stand still, which is why the
    // duration is never reached.
    EXPECT_EQ(system->getElapsed(), 0.0f);
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleTest, DurationStopsEmissionInTheFirstStepPastIt)
{
    const float dt = 1.0f / 60;
    int steps = 0;
    // Adding 1/60 as a float gathers rounding error, so the number of steps needed to exceed 2 s
    // can't be taken as 120. The loop repeats the same additions and the same strict comparison to
    // find it.
    for (float elapsed = 0; !(2.0f < elapsed); ++steps) elapsed += dt;

    CCParticleSystemQuad* system = makeSystem(100, 10, 100);
    system->setDuration(2);
    // One step short of that number the system must still be active, which fixes the stop to a
    // single step.
    step(system, dt, steps - 1);
    EXPECT_TRUE(system->isActive());
    step(system, dt);
    EXPECT_FALSE(system->isActive());
    // Stopping sets elapsed to the duration itself, so the overshoot of the last step doesn't
    // remain.
    EXPECT_EQ(system->getElapsed(), 2.0f);
    EXPECT_EQ(system->getEmitCounter(), 0.0f);
    const unsigned int count = system->getParticleCount();
    EXPECT_EQ(count, 20u) << "ten a second for two seconds";
    // Half a second more would bring about five particles at this rate. The life of 100 s rules
    // out deaths that could hide them.
    step(system, dt, 30);
    EXPECT_EQ(system->getParticleCount(), count) << "nothing is emitted once stopped";

    // Duration -1 goes on.
    CCParticleSystemQuad* forever = makeSystem(1000, 10, 100);
    // Fifty seconds at ten a second make about 500 births, well within the total of 1000.
    step(forever, 1, 50);
    EXPECT_TRUE(forever->isActive());
}

TEST_F(ParticleTest, ParticlesAgeFromBirthAndDieWhenTheirTimeReachesZero)
{
    CCParticleSystemQuad* system = makeSystem(1, 1000, 0.5f);
    step(system, 0.25f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    EXPECT_EQ(system->getParticles()[0].timeToLive, 0.25f) << "born and aged in the same step";
    // With emission off the count can only fall, so the next check sees the death and no
    // replacement.
    system->setEmissionRate(0);
    step(system, 0.25f);
    EXPECT_EQ(system->getParticleCount(), 0u) << "a time to live of exactly 0 is dead";
    EXPECT_EQ(system->getParticleIdx(), 0u);
}

// Removal copies the last live particle over the dead one and shortens the count, so the order of
// slots isn't stable. The pass must then handle the same slot again, or the copied particle would
// miss a step.
TEST_F(ParticleTest, DeadParticleInTheMiddleIsReplacedByTheLastAndMovedInTheSamePass)
{
    CCParticleSystemQuad* system = makeSystem(3, 0, 10);
    system->setSpeed(40);
    // Three particles with lives 1, 10, 10: the first dies first.
    system->setLife(1);
    // Life and angle are read at birth, so each particle keeps the values that were set just
    // before its addParticle call.
    system->addParticle();
    system->setLife(10);
    system->setAngle(90);
    system->addParticle();
    system->setAngle(180);
    system->addParticle();
    step(system, 1.0f);
    ASSERT_EQ(system->getParticleCount(), 2u);
    EXPECT_EQ(system->getParticleIdx(), 2u);
    // The particle flying left now sits in slot 0, moved this step.
    const tCCParticle& moved = system->getParticles()[0];
    // One step of 1 s at speed 40 gives -40. A skipped particle would still be at 0, and one moved
    // twice at -80.
    EXPECT_NEAR(moved.pos.x, -40, 1e-3);
    EXPECT_NEAR(moved.pos.y, 0, 1e-3);
    const ccV3F_C4B_T2F_Quad& quad = system->getQuads()[0];
    // The centre at -40 minus half the size of 10 gives -45.
    EXPECT_NEAR(quad.bl.vertices.x, -45, 1e-3) << "its quad is written in its new slot";
}

// Velocity is updated before position, so the new velocity already acts in the step that changed
// it. The expected numbers depend on that order.
TEST_F(ParticleTest, GravityModeIntegratesVelocityAndAccelerations)
{
    CCParticleSystemQuad* system = makeSystem(1, 1000, 10);
    system->setSpeed(100);
    system->setAngle(0);
    system->setGravity(ccp(0, -40));
    step(system, 0.25f);
    // The reference stays on the same particle across both steps, since the system holds one
    // particle and its life is 10 s.
    const tCCParticle& p = system->getParticles()[0];
    EXPECT_FLOAT_EQ(p.modeA.dir.x, 100);
    // Gravity adds -40 x 0.25 = -10 to the velocity, and the position then moves by -10 x 0.25 =
    // -2.5. Moving first would have left y at 0.
    EXPECT_FLOAT_EQ(p.modeA.dir.y, -10);
    EXPECT_FLOAT_EQ(p.pos.x, 25);
    EXPECT_FLOAT_EQ(p.pos.y, -2.5f);
    step(system, 0.25f);
    EXPECT_FLOAT_EQ(p.pos.x, 50);
    // The second step brings the velocity to -20, which moves y by a further -5 to -7.5.
    EXPECT_FLOAT_EQ(p.pos.y, -7.5f);
    const ccV3F_C4B_T2F_Quad& q = system->getQuads()[0];
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 45);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, -12.5f);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 55);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, -2.5f);

    // Radial acceleration pushes away from the origin, tangential at right
    // angles to it (counter-clockwise).
    CCParticleSystemQuad* radial = makeSystem(1, 1000, 10);
    radial->setPosVar(ccp(0, 0));
    // Born at (10, 0), the particle has its outward direction along +x and its counter-clockwise
    // tangent along +y, so each acceleration shows up in one axis.
    radial->setSourcePosition(ccp(10, 0));
    radial->setRadialAccel(8);
    radial->setTangentialAccel(4);
    step(radial, 0.5f);
    const tCCParticle& r = radial->getParticles()[0];
    // Over 0.5 s the velocity becomes (8 x 0.5, 4 x 0.5) = (4, 2). The position moves by half of
    // that, from (10, 0) to (12, 1).
    EXPECT_FLOAT_EQ(r.modeA.dir.x, 4);
    EXPECT_FLOAT_EQ(r.modeA.dir.y, 2);
    EXPECT_FLOAT_EQ(r.pos.x, 12);
    EXPECT_FLOAT_EQ(r.pos.y, 1);
}

TEST_F(ParticleTest, RotationFollowsTheFlightDirectionWhenAsked)
{
    CCParticleSystemQuad* system = makeSystem(1, 1000, 10);
    system->setSpeed(10);
    system->setAngle(90);
    // The spin of 33 must not appear in the result: the flight direction replaces it at birth.
    system->setStartSpin(33);
    system->setEndSpin(33);
    system->setRotationIsDir(true);
    system->addParticle();
    // Rotation counts clockwise while the emitter's angle counts counter-clockwise, hence the
    // opposite sign. No step is needed, as the value is set at birth.
    EXPECT_NEAR(system->getParticles()[0].rotation, -90, 1e-3) << "flying up is a quarter turn anticlockwise";
}

TEST_F(ParticleTest, RadiusModeCirclesTheOriginAtItsAngularSpeed)
{
    struct Case
    {
        float endRadius;
        float radiusAfterOneSecond;
    };
    // The special end radius keeps the radius at 50. An end radius of 0 shrinks it by 50 / 2 = 25
    // a second over the life of 2 s, which leaves 25 after one second.
    for (const Case c : {Case{kCCParticleStartRadiusEqualToEndRadius, 50}, Case{0, 25}}) {
        CCParticleSystemQuad* system = makeSystem(1, 1000, 2);
        system->setEmitterMode(kCCParticleModeRadius);
        system->setStartRadius(50);
        system->setEndRadius(c.endRadius);
        system->setRotatePerSecond(90);
        system->setSourcePosition(ccp(300, 300));  // plays no part after birth
        // The particle is born and aged in the first step, so four steps of 0.25 s give it a full
        // second: 90 degrees of turn.
        step(system, 0.25f, 4);
        const tCCParticle& p = system->getParticles()[0];
        EXPECT_NEAR(p.modeB.angle, kCCPi / 2, 1e-5) << c.endRadius;
        EXPECT_NEAR(p.modeB.radius, c.radiusAfterOneSecond, 1e-4) << c.endRadius;
        EXPECT_NEAR(p.pos.x, 0, 1e-4) << c.endRadius;
        // A particle at angle a sits at minus the radius times (cos a, sin a), so a quarter turn
        // puts it straight below the origin.
        EXPECT_NEAR(p.pos.y, -c.radiusAfterOneSecond, 1e-4) << c.endRadius;
    }
}

TEST_F(ParticleTest, ColourAndSizeChangeLinearlyOverTheLifeAndReachTheQuad)
{
    CCParticleSystemQuad* system = makeSystem(1, 1000, 1);
    system->setStartColor(ccc4f(1, 0, 0, 1));
    system->setEndColor(ccc4f(0, 0, 1, 0));
    system->setStartSize(10);
    system->setEndSize(30);
    step(system, 0.25f);
    const tCCParticle& p = system->getParticles()[0];
    // A quarter of the life has passed: red goes from 1 to 0.75, blue from 0 to 0.25, alpha from 1
    // to 0.75, and size is 10 + 20 x 0.25 = 15.
    EXPECT_FLOAT_EQ(p.color.r, 0.75f);
    EXPECT_FLOAT_EQ(p.color.b, 0.25f);
    EXPECT_FLOAT_EQ(p.color.a, 0.75f);
    EXPECT_FLOAT_EQ(p.size, 15);
    const ccColor4B straight = system->getQuads()[0].tl.colors;
    // Bytes are truncated, not rounded: 0.75 x 255 = 191.25 gives 191, and 0.25 x 255 = 63.75
    // gives 63.
    EXPECT_EQ(straight.r, 191);
    EXPECT_EQ(straight.g, 0);
    EXPECT_EQ(straight.b, 63);
    EXPECT_EQ(straight.a, 191);

    // The flag takes effect when the quads are next written. At half the life, red and alpha are
    // both 0.5, and alpha itself is not multiplied.
    system->setOpacityModifyRGB(true);
    step(system, 0.25f);
    const ccColor4B premultiplied = system->getQuads()[0].br.colors;
    EXPECT_EQ(premultiplied.r, 63) << "0.5 x 0.5 x 255, truncated";
    EXPECT_EQ(premultiplied.b, 63);
    EXPECT_EQ(premultiplied.a, 127);
}

TEST_F(ParticleTest, SizeNeverGoesBelowZeroAndColoursAreNotClampedAfterBirth)
{
    CCParticleSystemQuad* system = makeSystem(1, 1000, 1);
    system->setStartSize(10);
    system->setEndSize(0);
    system->setStartColor(ccc4f(0.5f, 0, 0, 1));
    system->setEndColor(ccc4f(1, 0, 0, 1));
    system->addParticle();
    // Half a second is half the life: a step of 1.5 s would reach past it,
    // so the particle's own time is stretched instead.
    tCCParticle* p = const_cast<tCCParticle*>(&system->getParticles()[0]);
    // The rates of change were fixed at birth for a life of 1 s. A longer time to live lets the
    // particle survive the step but doesn't slow those changes.
    p->timeToLive = 100;
    system->setEmissionRate(0);
    step(system, 1.5f);
    // Size changes by -10 a second, so 1.5 s would give 10 - 15 = -5, which is raised to 0.
    EXPECT_EQ(p->size, 0.0f);
    // Red grows by 0.5 a second: 0.5 + 1.5 x 0.5 = 1.25, with no upper limit after birth.
    EXPECT_FLOAT_EQ(p->color.r, 1.25f);
    // 1.25 x 255 = 318.75 is truncated to 318, and its low byte is 318 - 256 = 62.
    EXPECT_EQ(system->getQuads()[0].tl.colors.r, (GLubyte)(318 & 0xff)) << "low 8 bits of 1.25 x 255";
}

TEST_F(ParticleTest, OneSeedGivesOneSimulation)
{
    auto run = [](unsigned int seed) {
        // Seeding comes before the system is made, so each random draw of the run follows from the
        // seed.
        std::srand(seed);
        CCParticleSystemQuad* system = makeSystem(200, 120, 1.5f);
        system->setLifeVar(0.5f);
        system->setPosVar(ccp(20, 5));
        system->setSpeed(80);
        system->setSpeedVar(30);
        system->setAngleVar(180);
        system->setGravity(ccp(0, -100));
        system->setStartColorVar(ccc4f(0.3f, 0.3f, 0.3f, 0));
        system->setStartSizeVar(4);
        system->setEndSize(2);
        system->setEndSizeVar(1);
        system->setStartSpinVar(90);
        step(system, 1.0f / 60, 90);
        // All 200 slots are compared byte by byte, including those no particle has reached, so
        // unused quads must also have the same contents from run to run.
        std::vector<unsigned char> state(reinterpret_cast<const unsigned char*>(system->getQuads()),
                                         reinterpret_cast<const unsigned char*>(system->getQuads() + 200));
        // The count can't exceed the total of 200, so it fits in one byte.
        state.push_back((unsigned char)system->getParticleCount());
        return state;
    };
    const std::vector<unsigned char> first = run(42);
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);
}

TEST_F(ParticleTest, VariancesStayWithinTheirRanges)
{
    CCParticleSystemQuad* system = makeSystem(500, 0, 2);
    system->setLifeVar(1);
    system->setPosVar(ccp(10, 20));
    system->setStartColor(ccc4f(0.9f, 0.5f, 0.1f, 1));
    system->setStartColorVar(ccc4f(0.2f, 0.1f, 0.2f, 0));
    system->setStartSizeVar(5);
    // No step follows, so the loop below sees the values as they were at birth.
    for (int i = 0; i < 500; ++i) system->addParticle();
    for (unsigned int i = 0; i < system->getParticleCount(); ++i) {
        const tCCParticle& p = system->getParticles()[i];
        // A life of 2 with a variance of 1 gives values from 1 up to, but not including, 3.
        EXPECT_GE(p.timeToLive, 1);
        EXPECT_LT(p.timeToLive, 3);
        EXPECT_LE(std::fabs(p.pos.x), 10);
        EXPECT_LE(std::fabs(p.pos.y), 20);
        // Red could reach 0.9 + 0.2 = 1.1 and blue could fall to 0.1 - 0.2 = -0.1 without the
        // clamp.
        EXPECT_LE(p.color.r, 1.0f) << "colours are clamped at birth";
        EXPECT_GE(p.color.b, 0.0f);
        EXPECT_GE(p.size, 5);
        EXPECT_LE(p.size, 15);
    }
}

TEST_F(ParticleTest, StopLetsParticlesRunOutAndResetStartsAfresh)
{
    CCParticleSystemQuad* system = makeSystem(10, 8, 2);
    system->setDuration(5);
    step(system, 0.25f, 3);
    const unsigned int live = system->getParticleCount();
    ASSERT_GT(live, 0u);

    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // Stopping moves elapsed straight to the duration of 5, although just 0.75 s have been
    // simulated.
    EXPECT_EQ(system->getElapsed(), 5.0f);
    step(system, 0.25f);
    EXPECT_EQ(system->getParticleCount(), live) << "stopping kills nothing";

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getElapsed(), 0.0f);
    // Births come before removal, so new particles need free slots beside the old ones. With a
    // total of 10 there is room for both, unlike in a full system.
    step(system, 0.25f);
    // Every old particle died; the new ones were born in the same step.
    ASSERT_GT(system->getParticleCount(), 0u);
    // A life of 2 less one step of 0.25 leaves 1.75. A survivor from before the reset would have
    // less, having aged over more steps.
    for (unsigned int i = 0; i < system->getParticleCount(); ++i)
        EXPECT_EQ(system->getParticles()[i].timeToLive, 1.75f) << i;
}

TEST_F(ParticleTest, PositionTypesDecideWhetherParticlesFollowTheEmitter)
{
    struct Case
    {
        tCCPositionType type;
        float drawnX;  // particle's quad centre in node space after the move
    };
    const Case cases[] = {
        {kCCPositionTypeFree, -50},
        {kCCPositionTypeRelative, -50},
        {kCCPositionTypeGrouped, 0},
    };
    for (const Case& c : cases) {
        CCNode* parent = CCNode::create();
        CCParticleSystemQuad* system = makeSystem(1, 1000, 10);
        parent->addChild(system);
        system->setPositionType(c.type);
        system->setPosition(ccp(100, 100));
        // The particle is born while the emitter is at x = 100, and the move to 150 comes
        // afterwards. A particle that stays behind is then at -50 as seen from the node.
        step(system, 0.25f);
        system->setPosition(ccp(150, 100));
        step(system, 0.25f);
        const ccV3F_C4B_T2F_Quad& q = system->getQuads()[0];
        // The mean of the two bottom corners gives the centre's x, whatever the size, as the quad
        // isn't rotated.
        EXPECT_FLOAT_EQ((q.bl.vertices.x + q.br.vertices.x) / 2, c.drawnX) << c.type;
    }

    // Moving the parent: free particles stay in the world, relative ones
    // follow the parent.
    for (const Case& c : {Case{kCCPositionTypeFree, -30}, Case{kCCPositionTypeRelative, 0}}) {
        CCNode* parent = CCNode::create();
        CCParticleSystemQuad* system = makeSystem(1, 1000, 10);
        parent->addChild(system);
        system->setPositionType(c.type);
        step(system, 0.25f);
        parent->setPosition(ccp(30, 0));
        step(system, 0.25f);
        const ccV3F_C4B_T2F_Quad& q = system->getQuads()[0];
        EXPECT_FLOAT_EQ((q.bl.vertices.x + q.br.vertices.x) / 2, c.drawnX) << "parent moved, type " << c.type;
    }
}

TEST_F(ParticleTest, AutoRemoveLeavesTheParentWhenTheLastParticleDies)
{
    CCNode* parent = CCNode::create();
    CCParticleSystemQuad* system = makeSystem(4, 1000, 0.5f);
    // Leaving the parent drops the parent's reference. This one keeps the system alive for the
    // checks that follow, and the release below balances it.
    system->retain();
    parent->addChild(system);
    system->setAutoRemoveOnFinish(true);
    system->setDuration(0.1f);
    // The step of 0.25 s is longer than the duration of 0.1 s, but emission comes first: particles
    // are born and the system stops in the same step.
    step(system, 0.25f);
    ASSERT_GT(system->getParticleCount(), 0u);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParent(), parent);
    // The second step uses up the life of 0.5 s, so the last death and the removal from the parent
    // happen in one update.
    step(system, 0.25f);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
    system->release();

    // A system that never had a particle stays.
    CCParticleSystemQuad* idle = makeSystem(4, 0, 0.5f);
    parent->addChild(idle);
    idle->setAutoRemoveOnFinish(true);
    step(idle, 0.25f, 4);
    EXPECT_EQ(idle->getParent(), parent);
}

TEST_F(ParticleTest, InvisibleSystemNeitherAgesNorMovesItsParticles)
{
    CCParticleSystemQuad* system = makeSystem(10, 1000, 1);
    // A moving particle is needed for the position check to mean something: two steps at speed 40
    // would shift it by 20.
    system->setSpeed(40);
    step(system, 0.25f);
    const unsigned int count = system->getParticleCount();
    const float ttl = system->getParticles()[0].timeToLive;
    const CCPoint pos = system->getParticles()[0].pos;
    system->setVisible(false);
    step(system, 0.25f, 2);
    EXPECT_EQ(system->getParticleCount(), count);
    EXPECT_EQ(system->getParticles()[0].timeToLive, ttl);
    EXPECT_TRUE(system->getParticles()[0].pos.equals(pos));
    // The index is set to 0 at the start of an update and counts up during the pass. A hidden
    // system skips the pass, so it stays at 0 although particles are alive.
    EXPECT_EQ(system->getParticleIdx(), 0u);
    system->setVisible(true);
    step(system, 0.25f);
    // One step is taken off, not three: the time spent hidden isn't made up afterwards.
    EXPECT_EQ(system->getParticles()[0].timeToLive, ttl - 0.25f);
}

TEST_F(ParticleTest, ScaleAndRotationMarkTheTransformDirtyUntilTheNextPass)
{
    CCParticleSystemQuad* system = makeSystem(1, 0, 1);
    system->setScale(2);
    EXPECT_TRUE(system->isTransformSystemDirty());
    // The pass clears the flag even with no live particle, as the rate is 0 here.
    step(system, 0.1f);
    EXPECT_FALSE(system->isTransformSystemDirty());
    system->setRotation(10);
    EXPECT_TRUE(system->isTransformSystemDirty());
}
