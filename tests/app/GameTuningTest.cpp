// The shared tuning table as sixteen words, and the jump rule with the
// heights and rise times the jumping games pass it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "app/base/GameTuning.h"

namespace {

// The table read back as the raw words that other games address by number.
struct Words
{
    uint32_t raw[16];
    explicit Words(const GameTuning& t) { std::memcpy(raw, &t, sizeof raw); }
    float f(int i) const
    {
        float v;
        std::memcpy(&v, &raw[i], sizeof v);
        return v;
    }
    int32_t i(int i) const
    {
        int32_t v;
        std::memcpy(&v, &raw[i], sizeof v);
        return v;
    }
};

TEST(GameTuningTest, WordsHoldTheirStartValuesInOrder)
{
    const Words w(gameTuning);
    const struct
    {
        int word;
        float value;
    } floats[] = {{0, 15.0f}, {3, 0.35f},  {4, 600.0f}, {5, 2000.0f}, {6, 0.7f},  {7, 180.0f}, {8, 27.0f},
                  {9, 15.0f}, {10, 42.0f}, {11, 1.0f},  {12, 2.0f},   {13, 1.5f}, {14, 250.0f}};
    for (const auto& c : floats) EXPECT_EQ(c.value, w.f(c.word)) << "word " << c.word;
    EXPECT_EQ(20, w.i(1));
    EXPECT_EQ(1, w.i(2));
    EXPECT_EQ(0u, w.raw[15]);
    // The table in use starts as the constant start table.
    EXPECT_EQ(0, std::memcmp(&gameTuning, &kGameTuningAtStart, sizeof gameTuning));
}

TEST(GameTuningTest, JumpRuleGivesEachGamesGravityAndSpeed)
{
    const struct
    {
        const char* game;
        float height, riseTime, gravity, speed;
    } cases[] = {
        {"flappy circle", 91.0f, 0.35f, 1485.714f, 520.0f}, {"bar climber", 200.0f, 0.5f, 1600.0f, 800.0f},
        {"lane circles", 80.0f, 0.3f, 1777.778f, 533.333f}, {"heptagon bounce", 250.0f, 0.6f, 1388.889f, 833.333f},
        {"four ninjas", 200.0f, 0.5f, 1600.0f, 800.0f},
    };
    for (const auto& c : cases) {
        JumpPhysics jump(c.height, c.riseTime);
        EXPECT_EQ(0.0f, jump.gravity);
        EXPECT_EQ(0.0f, jump.launchSpeed);
        jump.init();
        EXPECT_NEAR(c.gravity, jump.gravity, 1e-3f) << c.game;
        EXPECT_NEAR(c.speed, jump.launchSpeed, 1e-3f) << c.game;
        // The speed comes from the stored single-precision gravity.
        EXPECT_EQ(jump.gravity * c.riseTime, jump.launchSpeed) << c.game;
        // A body launched at that speed stops rising after the rise time,
        // at the height.
        const double peak = double(jump.launchSpeed) * jump.launchSpeed / (2.0 * jump.gravity);
        EXPECT_NEAR(c.height, peak, 1e-3) << c.game;
        EXPECT_NEAR(c.riseTime, jump.launchSpeed / jump.gravity, 1e-6) << c.game;
        // A new run computes the same values again.
        const float g = jump.gravity, v = jump.launchSpeed;
        jump.init();
        EXPECT_EQ(g, jump.gravity);
        EXPECT_EQ(v, jump.launchSpeed);
    }
}

TEST(GameTuningTest, FlappyInitReplacesRingGravityAndSpeedOnce)
{
    GameTuning t = kGameTuningAtStart;
    const float jumpHeight = 130.0f * t.ringScale;
    EXPECT_NEAR(91.0f, jumpHeight, 1e-4f);
    initJumpPhysics(jumpHeight, t.ringRiseTime, t.ringGravity, t.ringLaunchSpeed);
    EXPECT_NEAR(1485.714f, t.ringGravity, 1e-2f);
    EXPECT_NEAR(520.0f, t.ringLaunchSpeed, 1e-3f);
    const GameTuning afterFirst = t;
    initJumpPhysics(jumpHeight, t.ringRiseTime, t.ringGravity, t.ringLaunchSpeed);
    EXPECT_EQ(0, std::memcmp(&afterFirst, &t, sizeof t));
}

TEST(GameTuningTest, RiseTimeNotAboveZeroIsRefused)
{
    for (float t : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        float g = 600.0f, v = 2000.0f;
        ::testing::internal::CaptureStderr();
        initJumpPhysics(200.0f, t, g, v);
        const std::string out = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(600.0f, g);
        EXPECT_EQ(2000.0f, v);
        EXPECT_NE(std::string::npos, out.find("Basalt: initJumpPhysics refused")) << out;
    }
}

}  // namespace
