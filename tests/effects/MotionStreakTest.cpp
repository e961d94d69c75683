// The motion streak: when the head becomes a point, how points fade and
// leave, the strip's colours and texture coordinates, and its pixels.

#include <gtest/gtest.h>

#include "basalt/director/CCDirector.h"
#include "basalt/effects/CCMotionStreak.h"
#include "basalt/support/CCPointExtension.h"
#include "layers/LayerTestSupport.h"
#include "sprites/SpriteTestSupport.h"

using namespace basalt;
using basalt::test::Pixel;
using basalt::test::toString;

namespace {

// Builds streaks over a plain white texture, so the pixels and colour bytes the cases read come
// from the streak's own colour. The cases steer a streak by setPosition, which only sets the head,
// and then update, which ages the points and may append the head as a new one.
class MotionStreakTest : public layers_test::DirectorTest
{
protected:
    // Two by two pixels of four bytes make the 16 bytes, so alpha is 255 too.
    CCTexture2D* white() { return basalt::test::rawTexture(2, 2, std::vector<uint8_t>(16, 255)); }
    // A streak of a white texture; null when it cannot be made.
    CCMotionStreak* streak(float fade, float minSeg, float stroke, const ccColor3B& color)
    {
        // Built by hand because create takes an image's file name, while this needs a texture made
        // in memory. The object joins the autorelease pool only once init has succeeded, so a
        // failed one is deleted here.
        CCMotionStreak* s = new CCMotionStreak();
        if (!s->initWithFade(fade, minSeg, stroke, color, white())) {
            delete s;
            return nullptr;
        }
        s->autorelease();
        return s;
    }
    static bool nearRGB(const Pixel& a, const Pixel& b, int tolerance = 3)
    {
        // Both alphas are set to 0 so that only the colours count.
        return basalt::test::near(Pixel{a.r, a.g, a.b, 0}, Pixel{b.r, b.g, b.b, 0}, tolerance);
    }
};

}  // namespace

TEST_F(MotionStreakTest, SetUpFromFadeMinimumSegmentAndStroke)
{
    // The local variable hides the helper of the same name, hence this->. A minimum segment of -1
    // asks for one derived from the stroke: 20 / 5 = 4, kept squared as 16.
    CCMotionStreak* streak = this->streak(0.5f, -1, 20, ccc3(255, 0, 0));
    ASSERT_NE(streak, nullptr);
    EXPECT_FLOAT_EQ(streak->getMinSegSquared(), 16) << "a fifth of the stroke, squared";
    EXPECT_EQ(streak->getMaxPoints(), 32u) << "the fade at 60 frames a second, plus two";
    EXPECT_TRUE(streak->isFastMode());
    EXPECT_TRUE(streak->getAnchorPoint().equals(CCPointZero));
    EXPECT_TRUE(streak->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(streak->getBlendFunc().src, (GLenum)GL_SRC_ALPHA);
    EXPECT_EQ(streak->getBlendFunc().dst, (GLenum)GL_ONE_MINUS_SRC_ALPHA);

    // Its opacity is its fading alone.
    streak->setOpacity(7);
    EXPECT_EQ(streak->getOpacity(), 0);
    EXPECT_FALSE(streak->isOpacityModifyRGB());

    // The head moves; the node stays where it is.
    streak->setPosition(ccp(50, 60));
    EXPECT_TRUE(streak->getPosition().equals(CCPointZero));
    EXPECT_TRUE(streak->isStartingPositionInitialized());

    // The helper gives null when init refuses the fade. At 60 points a second, 1e30 would ask for
    // more points than an unsigned int can count.
    EXPECT_EQ(this->streak(0, 1, 10, ccc3(255, 255, 255)), nullptr) << "no fade time";
    EXPECT_EQ(this->streak(-1, 1, 10, ccc3(255, 255, 255)), nullptr);
    EXPECT_EQ(this->streak(1e30f, 1, 10, ccc3(255, 255, 255)), nullptr) << "absurd fade";
}

TEST_F(MotionStreakTest, HeadBecomesAPointOnlyOnceFarEnoughFromTheNewestTwo)
{
    CCMotionStreak* streak = this->streak(10, 10, 4, ccc3(255, 255, 255));
    streak->update(0.01f);
    EXPECT_EQ(streak->getNumberOfPoints(), 0u) << "nothing before the head is set";

    struct Move
    {
        float x;
        unsigned int points;
    };
    streak->setPosition(ccp(0, 0));
    // The minimum segment is 10 and a distance of exactly 10 is enough: from the point at 0, heads
    // at 4 and 8 are passed over and 10 is taken; from 10, 15 is passed over and 20 taken. The 10
    // second fade keeps points from leaving meanwhile.
    const Move moves[] = {{0, 1}, {4, 1}, {8, 1}, {10, 2}, {15, 2}, {20, 3}, {24, 3}, {30, 4}};
    for (const Move& m : moves) {
        streak->setPosition(ccp(m.x, 0));
        streak->update(0.01f);
        EXPECT_EQ(streak->getNumberOfPoints(), m.points) << "head at x = " << m.x;
    }
    // Texture coordinates run from the oldest point to the newest.
    const ccTex2F* tex = streak->getTexCoords();
    // Each point has two vertices, so the fourth point owns entries 6 and 7. Its v is its index
    // over the count, 3 / 4 = 0.75, so the newest point stays short of 1.
    EXPECT_FLOAT_EQ(tex[0].v, 0);
    EXPECT_FLOAT_EQ(tex[6].u, 0);
    EXPECT_FLOAT_EQ(tex[7].u, 1);
    EXPECT_FLOAT_EQ(tex[7].v, 0.75f);
    // The strip is the stroke wide around the points.
    const ccVertex2F* v = streak->getVertices();
    // Vertices 2 and 3 belong to the second point, at x = 10. The path is level, so the whole
    // stroke lies in y.
    EXPECT_NEAR(std::fabs(v[2].y - v[3].y), 4, 1e-4);
    EXPECT_NEAR(v[2].x, 10, 1e-4);
}

TEST_F(MotionStreakTest, PointsFadeOverTheFadeTimeAndLeave)
{
    CCMotionStreak* streak = this->streak(1, 1, 4, ccc3(255, 0, 0));
    streak->setPosition(ccp(0, 0));
    // A step of 0 appends the head without ageing any point.
    streak->update(0);
    streak->setPosition(ccp(10, 0));
    streak->update(0);
    ASSERT_EQ(streak->getNumberOfPoints(), 2u);
    EXPECT_EQ(streak->getColors()[3], 255);
    streak->update(0.5f);
    // Bytes 3 and 7 are the alphas of the first point's two vertices: 0.5 * 255 = 127.5, cut to
    // 127.
    EXPECT_EQ(streak->getColors()[3], 127) << "half the fade time later, truncated";
    EXPECT_EQ(streak->getColors()[7], 127);
    EXPECT_EQ(streak->getColors()[0], 255) << "colours keep their red";
    // This step takes both points to 0 and drops them; the same update then appends the head,
    // still at x = 10, so one point is left rather than none.
    streak->update(0.5f);
    // Standing still, both points fade out; the head alone starts afresh.
    ASSERT_EQ(streak->getNumberOfPoints(), 1u);
    EXPECT_EQ(streak->getPointStates()[0], 1.0f);
    EXPECT_FLOAT_EQ(streak->getPoints()[0].x, 10);

    CCNode* root = CCNode::create();
    root->addChild(streak);
    const unsigned int draws = g_uNumberOfDraws;
    drawFrame(root);
    EXPECT_EQ(g_uNumberOfDraws, draws) << "fewer than two points draw nothing";
}

TEST_F(MotionStreakTest, FullStreakWaitsForOldPointsToFade)
{
    CCMotionStreak* streak = this->streak(0.05f, 1, 4, ccc3(255, 255, 255));
    // 0.05 * 60 + 2 = 5. Steps of 0 let nothing fade, so the heads at 0 to 40 fill the streak and
    // those at 50 to 90 are turned away.
    ASSERT_EQ(streak->getMaxPoints(), 5u);
    for (int i = 0; i < 10; ++i) {
        streak->setPosition(ccp(i * 10.0f, 0));
        streak->update(0);
    }
    EXPECT_EQ(streak->getNumberOfPoints(), 5u);
    EXPECT_FLOAT_EQ(streak->getPoints()[4].x, 40) << "the head was not appended past the capacity";
}

TEST_F(MotionStreakTest, ColourChangesReachOnlyNewPoints)
{
    CCMotionStreak* streak = this->streak(5, 1, 4, ccc3(255, 0, 0));
    streak->setPosition(ccp(0, 0));
    streak->update(0);
    streak->setColor(ccc3(0, 0, 255));
    streak->setPosition(ccp(10, 0));
    streak->update(0);
    // A point takes 8 colour bytes, two vertices of four, so the second point starts at c[8] and
    // its blue is c[10].
    const GLubyte* c = streak->getColors();
    EXPECT_EQ(c[0], 255);
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(c[8], 0);
    EXPECT_EQ(c[10], 255);
}

TEST_F(MotionStreakTest, RibbonDrawsAlongThePath)
{
    CCNode* root = CCNode::create();
    CCMotionStreak* streak = this->streak(10, 2, 20, ccc3(255, 0, 0));
    root->addChild(streak);
    // Sixteen heads 20 apart, each well past the minimum of 2. The updates age the oldest by at
    // most 0.016 of 10 seconds, a loss of alpha that the colour tolerance absorbs.
    for (int x = 100; x <= 400; x += 20) {
        streak->setPosition(ccp((float)x, 300));
        streak->update(0.001f);
    }
    const unsigned int draws = g_uNumberOfDraws;
    drawFrame(root);
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    EXPECT_TRUE(nearRGB(pixel(250, 300), Pixel{255, 0, 0, 255})) << toString(pixel(250, 300));
    // Half the stroke is 10, so the ribbon's edge runs at y = 310, between this probe and the
    // next.
    EXPECT_TRUE(nearRGB(pixel(250, 307), Pixel{255, 0, 0, 255})) << "within half the stroke";
    EXPECT_TRUE(nearRGB(pixel(250, 315), Pixel{0, 0, 0, 255})) << "beyond half the stroke";
    EXPECT_TRUE(nearRGB(pixel(450, 300), Pixel{0, 0, 0, 255})) << "ahead of the head";
}

TEST_F(MotionStreakTest, StreakWithoutATextureDrawsNothing)
{
    // A missing image does not make create fail; it leaves the streak without a texture.
    CCMotionStreak* streak = CCMotionStreak::create(1, 1, 10, ccc3(255, 255, 255), "no-such-streak.png");
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(streak->getTexture(), nullptr);
    CCNode* root = CCNode::create();
    root->addChild(streak);
    // Heads 50 apart with a minimum of 1 give the streak enough points to draw, so the missing
    // texture is what stops it.
    for (int i = 0; i < 4; ++i) {
        streak->setPosition(ccp(100.0f + 50 * i, 100));
        streak->update(0.01f);
    }
    const unsigned int draws = g_uNumberOfDraws;
    drawFrame(root);
    EXPECT_EQ(g_uNumberOfDraws, draws);
}

TEST_F(MotionStreakTest, AppStreakImageLoads)
{
    CCMotionStreak* streak = CCMotionStreak::create(0.3f, 3, 12, ccc3(255, 255, 255), "streak.png");
    ASSERT_NE(streak, nullptr);
    // This is the check that the image loaded, as create returns a streak even without one.
    EXPECT_NE(streak->getTexture(), nullptr);
}
