/*
 * Drives an animation clock by hand and checks when it advances, how far, and which frame it
 * reports. A small subclass counts the advances through the update hook and opens two protected
 * fields to the tests. A clock must have a raw duration and have been played before update() moves
 * it; time is given in seconds and counted at 60 frames each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/studio/armature/CCProcessBase.h"

using namespace basalt::extension;

namespace {

// One update of this length moves an unscaled clock by one frame.
const float kFrame = 1.0f / 60.0f;

// A clock that counts the advances it hears of.
class CountingClock : public CCProcessBase
{
public:
    // Called once for each update that advances, so an unchanged count means the update was
    // skipped.
    void updateHandler() override { ++handled; }
    // This setter and the next write the fields directly, so a test can start from a state without
    // going through play().
    void setLoopState(int s) { m_eLoopType = s; }
    void setDurationTween(int d) { m_iDurationTween = d; }
    int handled = 0;
};

TEST(ProcessBase, FreshClockIsIdleUntilPlay)
{
    CountingClock c;
    EXPECT_TRUE(c.isComplete());
    EXPECT_TRUE(c.isPause());
    EXPECT_FALSE(c.isPlaying());
    EXPECT_EQ(c.getLoop(), kLoopInitial);
    // Gives the clock a length, so that only its idle state can be what holds the update back.
    c.setRawDuration(10);
    c.update(kFrame);
    EXPECT_EQ(c.handled, 0);
    EXPECT_EQ(c.getCurrentPercent(), 0.0f);
}

TEST(ProcessBase, PlayStartsABlendPassOfDurationToFrames)
{
    CountingClock c;
    c.setRawDuration(30);
    // The pass lasts the first argument, 10 frames; the 99 must not show in its length.
    c.play(10, 99, 1, 4);
    EXPECT_FALSE(c.isComplete());
    EXPECT_FALSE(c.isPause());
    EXPECT_TRUE(c.isPlaying());
    EXPECT_EQ(c.getNextFrameIndex(), 10);
    EXPECT_EQ(c.getTweenEasing(), 4);
    for (int i = 0; i < 10; ++i) c.update(kFrame);
    EXPECT_EQ(c.handled, 10);
    EXPECT_NEAR(c.getCurrentPercent(), 1.0f, 1e-4f);
    // Ten float steps add up to just under or just over 10. Past the end the frame wraps to near
    // 0, so both sides of the wrap are accepted.
    float f = c.getCurrentFrame();
    EXPECT_TRUE(f < 1e-3f || f > 10 - 1e-3f) << f;
}

TEST(ProcessBase, UpdateIsSkippedWhenItCannotAdvance)
{
    // Each failing row changes one thing in a setup that otherwise advances. The two long steps
    // bracket the limit: 1.0 s is taken, 1.5 s is dropped whole and not shortened.
    struct Case
    {
        const char* name;
        int rawDuration;
        float dt;
        bool paused;
        bool stopped;
        int expectHandled;
    } cases[] = {
        {"long hitch", 30, 1.5f, false, false, 0}, {"one second is fine", 30, 1.0f, false, false, 1},
        {"no length", 0, kFrame, false, false, 0}, {"paused", 30, kFrame, true, false, 0},
        {"stopped", 30, kFrame, false, true, 0},
    };
    for (const Case& k : cases) {
        CountingClock c;
        c.setRawDuration(k.rawDuration);
        c.play(100, 0, 0, 0);
        if (k.paused) c.pause();
        if (k.stopped) c.stop();
        c.update(k.dt);
        EXPECT_EQ(c.handled, k.expectHandled) << k.name;
    }
    // Resume after pause advances again; one second is 60 frames.
    CountingClock c;
    c.setRawDuration(30);
    c.play(100, 0, 0, 0);
    c.pause();
    EXPECT_FALSE(c.isPlaying());
    c.resume();
    EXPECT_TRUE(c.isPlaying());
    c.update(1.0f);
    EXPECT_NEAR(c.getCurrentFrame(), 60.0f, 1e-3f);
    // 60 frames into a pass of 100.
    EXPECT_NEAR(c.getCurrentPercent(), 0.6f, 1e-6f);
}

TEST(ProcessBase, ZeroLengthPassEndsAtFirstUpdate)
{
    CountingClock c;
    // A nonzero raw duration keeps this apart from the "no length" case: here only the pass is
    // empty. It must report 1 at once instead of dividing by zero.
    c.setRawDuration(5);
    c.play(0, 0, 0, 0);
    c.update(kFrame);
    EXPECT_EQ(c.handled, 1);
    EXPECT_EQ(c.getCurrentPercent(), 1.0f);
    EXPECT_EQ(c.getCurrentFrame(), 0.0f);
}

TEST(ProcessBase, ScaleAndWrap)
{
    CountingClock c;
    c.setRawDuration(30);
    // Each update now counts as three frames.
    c.setProcessScale(3.0f);
    c.play(10, 0, 0, 0);
    for (int i = 0; i < 4; ++i) c.update(kFrame);
    // 12 frames into a 10-frame pass: the percent overshoots, the frame wraps.
    EXPECT_NEAR(c.getCurrentPercent(), 1.2f, 1e-4f);
    EXPECT_NEAR(c.getCurrentFrame(), 2.0f, 1e-3f);
}

TEST(ProcessBase, GotoFrameSkipsTheBlendIn)
{
    // The two blend states move on to the state they lead into; the others stay as they are.
    struct
    {
        int from, to;
    } rows[] = {
        {kLoopBlendOnce, kLoopOnce},  {kLoopBlendToLoop, kLoopLooping}, {kLoopSingleFrame, kLoopSingleFrame},
        {kLoopLooping, kLoopLooping}, {kLoopOnce, kLoopOnce},
    };
    for (auto& r : rows) {
        CountingClock c;
        c.setLoopState(r.from);
        c.setDurationTween(24);
        c.gotoFrame(7);
        EXPECT_EQ(c.getLoop(), r.to) << r.from;
        // The next index comes from the tween duration set above, not from the 7 passed to
        // gotoFrame().
        EXPECT_EQ(c.getNextFrameIndex(), 24);
    }
}

TEST(ProcessBase, CurrentFrameIndexTruncates)
{
    // The index is the percent of the last index, cut down: 29 * 0.5 = 14.5 gives 14, and 9 * 0.99
    // = 8.91 gives 8. Only a percent of 1 reaches the last frame, and a single frame stays at 0.
    struct
    {
        int raw;
        float percent;
        int index;
    } rows[] = {{30, 0.5f, 14}, {30, 0.0f, 0}, {30, 1.0f, 29}, {10, 0.99f, 8}, {1, 0.7f, 0}};
    for (auto& r : rows) {
        CountingClock c;
        c.setRawDuration(r.raw);
        c.setCurrentPercent(r.percent);
        EXPECT_EQ(c.getCurrentFrameIndex(), r.index) << r.raw << " " << r.percent;
    }
}

}  // namespace
