// Sound sources, interrupt groups, interpolation curves and the property
// modifiers that fade, pan and bend with a fixed time step.

#include <gtest/gtest.h>

#include "audio/AudioFixtures.h"
#include "audio/music/CDLongAudioSource.h"
#include "audio/modifiers/CDPropertyModifier.h"
#include "audio/effects/CDSoundSource.h"

namespace basalt {
namespace test {
namespace {

// Checks each curve at chosen points within 1e-6, so the ends have to be exact, not merely close.
TEST(FloatInterpolator, CurvesBetweenTheirEnds)
{
    struct Case
    {
        // Held as a plain int so that the table can also carry 7, a value that names no curve
        // here.
        int type;
        float start, end, t, expected;
    };
    // The S-curve values fit 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. The rising
    // exponential fits 2^(10(t-1)) - 0.001, which is 0.03025 at 0.5 but would give 0.999 at 1, so
    // the expected 1.0 needs the end handled apart. The falling one has no such offset. A t of 1.5
    // is held at the end value, 4. Type 7 gives 0 midway yet still 4 at t = 1, so reaching the end
    // counts before the type does.
    const Case cases[] = {
        {kIT_Linear, 0, 1, 0.5f, 0.5f},
        {kIT_SCurve, 0, 1, 0.5f, 0.5f},
        {kIT_SCurve, 0, 1, 0.25f, 0.15625f},
        {kIT_Exponential, 0, 1, 0.0f, 0.0f},
        {kIT_Exponential, 0, 1, 1.0f, 1.0f},
        {kIT_Exponential, 0, 1, 0.5f, 0.03125f - 0.001f},
        {kIT_Exponential, 1, 0, 0.0f, 1.0f},
        {kIT_Exponential, 1, 0, 0.5f, 0.03125f},
        {kIT_Linear, 2, 4, 1.5f, 4.0f},
        {7, 2, 4, 0.5f, 0.0f},
        {7, 2, 4, 1.0f, 4.0f},
    };
    for (const Case& c : cases) {
        CDFloatInterpolator* curve = new CDFloatInterpolator(c.type, c.start, c.end);
        EXPECT_NEAR(curve->interpolate(c.t), c.expected, 1e-6f)
            << "type " << c.type << " from " << c.start << " to " << c.end << " at " << c.t;
        curve->release();
    }
}

// A target with one float property, counting stops.
struct Dial : CCObject
{
    // Starts outside the 0 to 1 range the tests use, so a value never written can be told from one
    // that was.
    float value = -1;
    int stops = 0;
};

// Supplies the three hooks through which a modifier reaches its target. The casts hold because the
// constructor accepts nothing but a Dial.
class DialModifier : public CDPropertyModifier
{
public:
    DialModifier(Dial* dial, int type, float from, float to)
        : CDPropertyModifier(dial, type, from, to)
    {
    }

protected:
    void setTargetProperty(float v) override { static_cast<Dial*>(m_target)->value = v; }
    float getTargetProperty() override { return static_cast<Dial*>(m_target)->value; }
    void stopTarget() override { ++static_cast<Dial*>(m_target)->stops; }
};

TEST(PropertyModifier, LandsOnTheEndValueAndStopsWhenAsked)
{
    Dial* dial = new Dial();
    // The modifier retains its target: one reference from new and one from the modifier make the
    // count of 2 checked next.
    DialModifier* modifier = new DialModifier(dial, kIT_Linear, 0.0f, 1.0f);
    EXPECT_EQ(dial->retainCount(), 2u);
    EXPECT_FALSE(modifier->stopTargetWhenComplete());
    modifier->modify(0.25f);
    EXPECT_FLOAT_EQ(dial->value, 0.25f);
    // Past the end, the value is held at 1.0 rather than running on to 1.2. The stop count stays 0
    // because stopping was not asked for.
    modifier->modify(1.2f);
    EXPECT_FLOAT_EQ(dial->value, 1.0f);
    EXPECT_EQ(dial->stops, 0);

    modifier->setEndValue(0.3f);
    EXPECT_FLOAT_EQ(modifier->endValue(), 0.3f);
    modifier->setStartValue(0.1f);
    // Both ends were changed after construction and take effect at once: 0.1 + (0.3 - 0.1) * 0.5 =
    // 0.2.
    modifier->modify(0.5f);
    EXPECT_FLOAT_EQ(dial->value, 0.2f);
    modifier->setInterpolationType(kIT_SCurve);
    EXPECT_EQ(modifier->interpolationType(), kIT_SCurve);
    modifier->setStopTargetWhenComplete(true);
    // With the flag now on, reaching 1 writes the end value and also stops the target, once.
    modifier->modify(1.0f);
    EXPECT_FLOAT_EQ(dial->value, 0.3f);
    EXPECT_EQ(dial->stops, 1);

    // Releasing the modifier gives back its reference, leaving only the test's own.
    modifier->release();
    EXPECT_EQ(dial->retainCount(), 1u);
    dial->release();
}

// A plain modifier sets nothing.
TEST(PropertyModifier, BaseTouchesNothing)
{
    Dial* dial = new Dial();
    CDPropertyModifier* modifier = new CDPropertyModifier(dial, kIT_Linear, 0, 1);
    // The flag is on and the end is reached, yet the dial keeps its initial -1 and no stop is
    // counted: the base class's hooks do nothing.
    modifier->setStopTargetWhenComplete(true);
    modifier->modify(0.5f);
    modifier->modify(1.0f);
    EXPECT_FLOAT_EQ(dial->value, -1.0f);
    EXPECT_EQ(dial->stops, 0);
    modifier->release();
    dial->release();
}

using SoundSources = EffectEngineTest;

TEST_F(SoundSources, PropertiesReachTheSource)
{
    CDSoundSource* source = engine->soundSourceForSound(1, 0);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->soundId(), 1);
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(source->gain(), 1.0f);
    EXPECT_FLOAT_EQ(source->pan(), 0.0f);
    EXPECT_FALSE(source->looping());
    source->setPitch(0.5f);
    source->setPan(0.75f);
    source->setGain(0.4f);
    source->setLooping(true);
    EXPECT_FLOAT_EQ(source->pitch(), 0.5f);
    EXPECT_FLOAT_EQ(source->pan(), 0.75f);
    EXPECT_FLOAT_EQ(source->gain(), 0.4f);
    EXPECT_TRUE(source->looping());
    EXPECT_NEAR(source->durationInSeconds(), 20.0f, 1e-3f);

    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->pause());
    EXPECT_EQ(sourceState(source->sourceId()), AL_PAUSED);
    // Rewinding a paused source puts it back to AL_INITIAL, not AL_STOPPED, and it can be played
    // again from there.
    EXPECT_TRUE(source->rewind());
    EXPECT_EQ(sourceState(source->sourceId()), AL_INITIAL);
    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->stop());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->lastError(), AL_NO_ERROR);

    // Binding another sound changes the duration reported, here to a tenth of a second.
    source->setSoundId(0);
    EXPECT_EQ(source->soundId(), 0);
    EXPECT_NEAR(source->durationInSeconds(), 0.1f, 1e-4f);
    source->setSoundId(42);  // not loaded: stays bound to 0
    EXPECT_EQ(source->soundId(), 0);
}

TEST_F(SoundSources, MuteKeepsTheGainSetMeanwhile)
{
    CDSoundSource* source = engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    source->setGain(0.6f);
    source->setMute(true);
    // Starts at 1 so that the 0 expected below must come from OpenAL. Muting silences the OpenAL
    // source while gain() still reports the 0.6 that was set.
    ALfloat gain = 1;
    alGetSourcef(source->sourceId(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.0f);
    EXPECT_FLOAT_EQ(source->gain(), 0.6f);
    source->setGain(0.2f);
    source->setMute(false);
    EXPECT_FLOAT_EQ(source->gain(), 0.2f);

    source->setEnabled(false);
    EXPECT_FALSE(source->play());
    source->setEnabled(true);
    EXPECT_TRUE(source->play());
    // Disabling does more than refuse later plays: it also stops the sound under way.
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundSources, SourceOfAnUnloadedSoundIsNotHandedOut)
{
    EXPECT_EQ(engine->soundSourceForSound(30, 0), nullptr);
    EXPECT_EQ(engine->soundSourceForSound(0, 4), nullptr);
    // The failed attempt did not keep its source locked.
    std::vector<ALuint> ids;
    // A source left locked could not be given to one of these 32 plays. The ids are sorted first
    // because unique only finds equal neighbours.
    for (int i = 0; i < 32; ++i) ids.push_back(play(0));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

TEST_F(SoundSources, GroupPassesMuteAndEnableOnToItsMembers)
{
    CDSoundSource* a = engine->soundSourceForSound(0, 0);
    CDSoundSource* b = engine->soundSourceForSound(0, 0);
    ASSERT_TRUE(a && b);
    CDAudioInterruptTargetGroup* group = new CDAudioInterruptTargetGroup();
    group->addAudioInterruptTarget(a);
    group->setMute(true);
    // Joins after the group was muted and must take over that state, just as the member already
    // present did.
    group->addAudioInterruptTarget(b);
    EXPECT_TRUE(a->mute());
    EXPECT_TRUE(b->mute());
    group->setMute(false);
    EXPECT_FALSE(b->mute());

    // A group can itself be a member, and so can the whole engine; the disable below has to reach
    // both.
    CDAudioInterruptTargetGroup* inner = new CDAudioInterruptTargetGroup();
    group->addAudioInterruptTarget(inner);
    group->addAudioInterruptTarget(engine);
    group->setEnabled(false);
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(inner->enabled());
    EXPECT_FALSE(engine->enabled());
    // Removed while disabled, it keeps that state: enabling the group afterwards no longer reaches
    // it.
    group->removeAudioInterruptTarget(b);
    group->setEnabled(true);
    EXPECT_TRUE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(engine->enabled());
    // Neither null nor the group itself is a usable member; these calls and the releases after
    // them only have to go through.
    group->addAudioInterruptTarget(nullptr);
    group->addAudioInterruptTarget(group);
    inner->release();
    group->release();
}

// A fade driven with a fixed step of 0.1 over one second: the gain falls
// along the curve, lands on 0 and the source stops.
TEST_F(SoundSources, FadersPannersAndBendersFollowAFixedTimeStep)
{
    CDSoundSource* source = engine->soundSourceForSound(1, 0);
    ASSERT_NE(source, nullptr);
    // Looping keeps the sound from ending by itself, so the stop seen at the end can only come
    // from the fader.
    source->setLooping(true);
    ASSERT_TRUE(source->play());

    CDSoundSourceFader* fader = new CDSoundSourceFader(source, kIT_Linear, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    // Above any gain in the fade, so the first comparison, against 1.0, holds too.
    float previous = 2.0f;
    for (int step = 0; step < 10; ++step) {
        // The argument is the position along the curve, not the time since the last call: step 3
        // passes 0.3 and gives a gain of 0.7.
        fader->modify(step * 0.1f);
        EXPECT_LT(source->gain(), previous) << step;
        EXPECT_NEAR(source->gain(), 1.0f - step * 0.1f, 1e-5f) << step;
        previous = source->gain();
        EXPECT_TRUE(source->isPlaying()) << step;
    }
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(source->gain(), 0.0f);
    EXPECT_FALSE(source->isPlaying());
    fader->release();

    // The S-curve is at one half midway, so the pan there is -1 + 2 * 0.5 = 0. The source is
    // stopped by now, but its properties can still be changed.
    CDSoundSourcePanner* panner = new CDSoundSourcePanner(source, kIT_SCurve, -1.0f, 1.0f);
    panner->modify(0.5f);
    EXPECT_NEAR(source->pan(), 0.0f, 1e-6f);
    panner->modify(1.0f);
    EXPECT_FLOAT_EQ(source->pan(), 1.0f);
    panner->release();

    CDSoundSourcePitchBender* bender = new CDSoundSourcePitchBender(source, kIT_Exponential, 1.0f, 2.0f);
    bender->modify(0.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    bender->modify(1.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 2.0f);
    bender->release();
}

TEST_F(SoundSources, EngineFaderStopsEverySound)
{
    const ALuint id = play(1, true);
    CDSoundEngineFader* fader = new CDSoundEngineFader(engine, kIT_Linear, 1.0f, 0.2f);
    // Halfway from 1.0 to 0.2 is 0.6.
    fader->modify(0.5f);
    EXPECT_NEAR(engine->masterGain(), 0.6f, 1e-6f);
    // Set between two steps and still honoured by the next. The master gain ends at 0.2, not
    // silence, so it is the flag that stops the sound.
    fader->setStopTargetWhenComplete(true);
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.2f);
    EXPECT_EQ(sourceState(id), AL_STOPPED);
    fader->release();
}

}  // namespace
}  // namespace test
}  // namespace basalt
