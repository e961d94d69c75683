// The game harness on a probe game: the id's design resolution, fixed
// frame steps, touches arriving at the design points given, one event for
// several touches, the fixed seed, the result panel read back and its back
// button, and the frame's pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/play/GameOverLayer.h"
#include "app/base/GameRandom.h"
#include "app/base/GameRegistry.h"
#include "basalt/base/CCSet.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "support/GameHarness.h"
#include "support/Retained.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

const int kProbeId = 11;  // a 432 x 768 design

// A red multi-touch game: the first touch event with three touches or more
// ends the run with a failed 2.5.
class ProbeGame : public CCLayerColor
{
public:
    static CCScene* scene(int id, int)
    {
        CCScene* s = CCScene::create();
        ProbeGame* layer = new ProbeGame();
        layer->autorelease();
        layer->initWithColor(ccc4(255, 0, 0, 255));
        layer->gameId = id;
        seedGameRandom();
        layer->firstDraw = static_cast<int>(gameRandom());
        layer->setTouchEnabled(true);
        layer->scheduleUpdate();
        s->addChild(layer);
        return s;
    }
    void registerWithTouchDispatcher() override
    {
        CCDirector::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, 0);
    }
    void ccTouchesBegan(CCSet* touches, CCEvent*) override
    {
        std::vector<CCPoint> event;
        for (CCSetIterator it = touches->begin(); it != touches->end(); ++it) {
            CCTouch* t = static_cast<CCTouch*>(*it);
            event.push_back(CCDirector::sharedDirector()->convertToGL(t->getLocationInView()));
        }
        began.push_back(event);
        if (event.size() >= 3) {
            GameOverLayer* panel = new GameOverLayer();
            panel->autorelease();
            panel->initWithResult(gameId, true, 2.5f);
            getParent()->addChild(panel, 100);
        }
    }
    void update(float dt) override { elapsed += dt; }

    int gameId = 0;
    int firstDraw = 0;
    float elapsed = 0;
    std::vector<std::vector<CCPoint>> began;
};

class GameHarnessTest : public GameTest
{
protected:
    GameHarnessTest() { registerGameScene(kProbeId, ProbeGame::scene); }
    ~GameHarnessTest() override { registerGameScene(kProbeId, nullptr); }
};

TEST_F(GameHarnessTest, StartsUnderTheIdsDesignAndStepsTheClock)
{
    ProbeGame* game = start<ProbeGame>(kProbeId);
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(kProbeId, game->gameId);
    CCSize design = view()->getDesignResolutionSize();
    EXPECT_EQ(432, design.width);
    EXPECT_EQ(768, design.height);

    float before = game->elapsed;
    double t0 = seconds();
    step(30);
    EXPECT_NEAR(0.5, seconds() - t0, 1e-4);  // the clock keeps microseconds
    EXPECT_NEAR(0.5, game->elapsed - before, 1e-3);
    stepSeconds(1.0);
    EXPECT_NEAR(1.5, game->elapsed - before, 1e-3);
    EXPECT_EQ(nullptr, start<ProbeGame>(31));  // no game under that id
}

TEST_F(GameHarnessTest, TouchesArriveAtTheDesignPointsAndOneCallIsOneEvent)
{
    ProbeGame* game = start<ProbeGame>(kProbeId);
    ASSERT_NE(nullptr, game);
    tap(CCPoint(100, 200));
    touchesBegin({{1, CCPoint(10, 700)}, {2, CCPoint(400, 30)}});
    touchesEnd({{1, CCPoint(10, 700)}, {2, CCPoint(400, 30)}});
    ASSERT_EQ(2u, game->began.size());
    ASSERT_EQ(1u, game->began[0].size());
    EXPECT_NEAR(100, game->began[0][0].x, 1);
    EXPECT_NEAR(200, game->began[0][0].y, 1);
    ASSERT_EQ(2u, game->began[1].size());
    float xs = game->began[1][0].x + game->began[1][1].x;
    EXPECT_NEAR(410, xs, 2);
    EXPECT_FALSE(result().shown);
}

TEST_F(GameHarnessTest, TheSeedRepeatsAcrossStarts)
{
    // Kept, so that the second game cannot take the first one's memory.
    test::Retained<ProbeGame> first(start<ProbeGame>(kProbeId));
    ASSERT_NE(nullptr, first.get());
    int draw = first->firstDraw;
    leave();
    ProbeGame* second = start<ProbeGame>(kProbeId);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first.get(), second);
    EXPECT_EQ(draw, second->firstDraw);
    fixSeed(7);
    leave();
    ProbeGame* third = start<ProbeGame>(kProbeId);
    ASSERT_NE(nullptr, third);
    EXPECT_NE(draw, third->firstDraw);
}

TEST_F(GameHarnessTest, ResultPanelReadBackAndBackReturnsToTheMenuScene)
{
    start<ProbeGame>(kProbeId);
    EXPECT_FALSE(pressPanelButton(1));
    tap({{0, CCPoint(50, 50)}, {1, CCPoint(60, 60)}, {2, CCPoint(70, 70)}});
    step();
    PanelResult r = result();
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(kProbeId, r.gameId);
    EXPECT_TRUE(r.failed);
    EXPECT_FLOAT_EQ(2.5f, r.reportedScore);
    EXPECT_EQ(2, r.score);
    EXPECT_EQ(0, intPreference("vorkeshkey"));  // a failed run adds nothing

    step();
    EXPECT_TRUE(pressPanelButton(1));
    step(2);
    EXPECT_EQ(menuScene(), runningScene());
}

TEST_F(GameHarnessTest, PixelsOfTheLastFrame)
{
    start<ProbeGame>(kProbeId);
    step();
    test::Pixel p = pixelAt(CCPoint(216, 384));
    EXPECT_TRUE(test::near(test::Pixel{255, 0, 0, 255}, p, 2)) << test::toString(p);
}

TEST_F(GameHarnessTest, OneFrameInAFewIsDrawnAndAReadDrawsTheSceneAsItStands)
{
    ProbeGame* game = start<ProbeGame>(kProbeId);
    ASSERT_NE(nullptr, game);
    const unsigned int before = director()->getTotalFrames();
    float elapsed = game->elapsed;
    step(4 * kDrawnFrameEvery);
    EXPECT_EQ(before + 4, director()->getTotalFrames());
    EXPECT_NEAR(4 * kDrawnFrameEvery * kFrameTime, game->elapsed - elapsed, 1e-3) << "every tick updates";

    game->setColor(ccc3(0, 0, 255));
    step();
    test::Pixel p = pixelAt(CCPoint(216, 384));
    EXPECT_TRUE(test::near(test::Pixel{0, 0, 255, 255}, p, 2)) << test::toString(p);
    const unsigned int read = director()->getTotalFrames();
    pixelAt(CCPoint(10, 10));
    EXPECT_EQ(read, director()->getTotalFrames()) << "a second read of the same frame drew it again";
}

// A case that stops between drawn frames, or on a frame drawn in play
// (which fills one pixel), still has its scene drawn whole, once, as its
// harness goes; one whose last frame was drawn whole to be read is not
// drawn again.
TEST(GameHarnessEnd, TheSceneACaseEndsInIsDrawnOnce)
{
    struct Case
    {
        const char* name;
        int frames;  // stepped after the start
        bool read;   // a pixel read after them
        unsigned int drawnAtTheEnd;
    };
    // The harness's first frame and the start's are its first two.
    const Case cases[] = {
        {"stops between drawn frames", 1, false, 1},
        {"stops on a frame drawn in play", GameHarness::kDrawnFrameEvery - 2, false, 1},
        {"stops on a frame read", 1, true, 0},
    };
    for (const Case& c : cases) {
        unsigned int framesBefore = 0;
        CCPoint pixel;
        {
            GameHarness harness;
            registerGameScene(kProbeId, ProbeGame::scene);
            ProbeGame* game = harness.start<ProbeGame>(kProbeId);
            ASSERT_NE(nullptr, game) << c.name;
            game->setColor(ccc3(0, 255, 0));
            harness.step(c.frames);
            if (c.read) harness.pixelAt(CCPoint(10, 10));
            framesBefore = harness.director()->getTotalFrames();
            pixel = harness.toFramePixel(CCPoint(216, 384));
        }
        EXPECT_EQ(framesBefore + c.drawnAtTheEnd, CCDirector::sharedDirector()->getTotalFrames()) << c.name;
        // The last frame drawn is the game's as the case left it.
        test::Pixel p = test::HeadlessGL::instance().readPixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
        EXPECT_TRUE(test::near(test::Pixel{0, 255, 0, 255}, p, 2)) << c.name << " " << test::toString(p);
    }
}

}  // namespace
