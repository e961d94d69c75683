// The bar-climber game in its six modes: the jump a tap gives, the batches
// that speed up and close in, the faster sign, the race to 16 and the
// countdown with what they report, the platform's two ways of ending a run,
// a win and a hit in one frame, the first-play hints, the stealth and dark
// fades, and a whole seeded run of every mode that plays the same twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/play/GameOverLayer.h"
#include "app/base/GameRandom.h"
#include "app/games/climber/Dungeon.h"
#include "app/games/climber/HelloWorld.h"
#include "basalt/base/CCArray.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "games/climber/ClimberAutopilot.h"
#include "support/GameHarness.h"
#include "support/RecordedSounds.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

class BarClimberTest : public GameTest
{
protected:
    void TearDown() override { climbTuning = kClimbTuningAtStart; }
    std::string firstDealOfALaunch();

    static void setHints(GameHarness& h, int times)
    {
        h.setIntPreference("mode5hintTimes105", times);
        h.setIntPreference("mode6hintTimes105", times);
    }
    // The game of the id as the menu starts it, its hints already seen.
    HelloWorld* startClimber(int id)
    {
        setHints(*this, 2);
        HelloWorld* game = start<HelloWorld>(id);
        EXPECT_NE(nullptr, game);
        return game;
    }
    // The same with its sounds recorded.
    Recorded<HelloWorld>* pushClimber(int id)
    {
        setHints(*this, 2);
        auto* game = new Recorded<HelloWorld>();
        game->autorelease();
        game->init(id);
        pushLayer(id, game);
        return game;
    }
    // The game takes a touch anywhere.
    void tapScreen() { tap(CCPoint(320, 300)); }

    // The groups stay, without their bars.
    static void clearBars(HelloWorld* game)
    {
        for (Dungeon* group : game->groups) {
            for (DungeonPipe* pipe : group->pipes) pipe->removeFromParentAndCleanup(true);
            group->pipes.clear();
        }
    }
    // One point: the bird at rest just above the next group for a frame.
    void scorePoint(HelloWorld* game)
    {
        clearBars(game);
        game->bird->setPositionY(game->groups[static_cast<size_t>(game->score)]->getPositionY() + 1);
        game->birdSpeed = 0;
        step();
    }
    // Frames in which the bird stays where it is.
    void hover(HelloWorld* game, int frames, double dt = kFrameTime)
    {
        for (int i = 0; i < frames; ++i) {
            const float y = game->bird->getPositionY();
            step(1, dt);
            game->bird->setPositionY(y);
            game->birdSpeed = 0;
        }
    }
    int panelCount(HelloWorld* game) const
    {
        int n = 0;
        CCArray* children = game->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            n += dynamic_cast<GameOverLayer*>(children->objectAtIndex(i)) != nullptr;
        }
        return n;
    }
    // The panel opens one second after the run ends.
    void expectPanelASecondLater(HelloWorld* game)
    {
        step(58);
        EXPECT_FALSE(result().shown);
        step(4);
        ASSERT_TRUE(result().shown);
        EXPECT_EQ(1, panelCount(game));
    }
};

TEST_F(BarClimberTest, ATapSetsTheSpeedTo800AndNeverAddsToIt)
{
    Recorded<HelloWorld>* game = pushClimber(4);
    EXPECT_EQ(1600.0f, birdGravity);
    EXPECT_EQ(800.0f, birdLaunchSpeed);
    const float bottom = game->visibleOrigin.y;
    // The bird hangs 350 up (its width, still 0 then, left out) until the
    // first tap; the score hides behind the ready sprites.
    step(30);
    EXPECT_EQ(bottom + 350, game->bird->getPositionY());
    EXPECT_EQ(1.6f, game->bird->getScale());
    EXPECT_FALSE(game->started);
    EXPECT_TRUE(game->readyTip->isVisible());
    EXPECT_FALSE(game->scoreLabel->isVisible());
    // Its frames are 40 wide: a hit radius of 32, well inside the opening.
    EXPECT_EQ(40, game->bird->getContentSize().width);

    tapScreen();
    EXPECT_TRUE(game->started);
    EXPECT_EQ(800, game->birdSpeed);
    EXPECT_FALSE(game->readyTip->isVisible());
    EXPECT_TRUE(game->scoreLabel->isVisible());
    EXPECT_EQ(1, game->count("tap_1.mp3"));
    step(6);
    EXPECT_NEAR(800 - 6 * 1600 * kFrameTime, game->birdSpeed, 0.5);
    EXPECT_GT(game->bird->getPositionY(), bottom + 350 + 60);
    tapScreen();
    EXPECT_EQ(800, game->birdSpeed);
    tapScreen();
    EXPECT_EQ(800, game->birdSpeed);
    EXPECT_EQ(3, game->count("tap_1.mp3"));
    // The title leaves upwards in half a second.
    stepSeconds(0.55);
    EXPECT_EQ(1200, game->readyTitle->getPositionY());
}

TEST_F(BarClimberTest, BatchesSpeedUpAndCloseInAndEachStartsHigher)
{
    struct Case
    {
        int id;
        std::vector<float> factors;
        std::vector<float> spacings;
    };
    const Case cases[] = {
        {4, {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.0f}, {700, 650, 600, 550, 500, 500, 500}},
        {5, {0.9f, 1.0f, 1.0f}, {550, 500, 500}},
        {6, {0.9f, 1.0f, 1.0f}, {550, 500, 500}},
        {7, {0.9f, 1.0f, 1.0f}, {550, 500, 500}},
        {27, {0.9f, 1.0f, 1.0f}, {550, 500, 500}},
        {28, {0.9f, 1.0f, 1.0f}, {550, 500, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // What the last run left is set again before the first group.
        climbTuning.speedFactor = 0.123f;
        climbTuning.groupSpacing = 1234;
        HelloWorld* game = startClimber(c.id);
        ASSERT_NE(nullptr, game);
        for (size_t batch = 0; batch < c.factors.size(); ++batch) {
            if (batch > 0) game->spawnDungeon();
            EXPECT_FLOAT_EQ(c.factors[batch], climbTuning.speedFactor) << "batch " << batch;
            EXPECT_EQ(c.spacings[batch], climbTuning.groupSpacing) << "batch " << batch;
            ASSERT_EQ(8 * (batch + 1), game->groups.size());
        }
        float y = game->visibleOrigin.y + 800;
        for (size_t i = 0; i < game->groups.size(); ++i) {
            if (i > 0) y += c.spacings[i / 8] + (i % 8 == 0 ? 300 : 0);
            EXPECT_EQ(y, game->groups[i]->getPositionY()) << "group " << i;
            EXPECT_EQ(game->screenCenter.x, game->groups[i]->getPositionX());
            EXPECT_EQ(game->obstacleLayer, game->groups[i]->getParent());
        }
        // Every batch holds each of the eight types once, told by their bars.
        for (size_t batch = 0; batch < c.factors.size(); ++batch) {
            std::vector<size_t> bars;
            for (size_t i = 0; i < 8; ++i) bars.push_back(game->groups[batch * 8 + i]->pipes.size());
            std::vector<size_t> sorted = bars;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ((std::vector<size_t>{2, 4, 4, 6, 6, 6, 8, 8}), sorted) << "batch " << batch;
        }
        leave();
        // The words keep their last values after the run.
        EXPECT_EQ(1.0f, climbTuning.speedFactor);
        EXPECT_EQ(500, climbTuning.groupSpacing);
    }
}

TEST_F(BarClimberTest, TheFasterSignShowsAt8To40InClassicAt8InHardAndNeverElsewhere)
{
    struct Case
    {
        int id;
        int points;
        std::vector<int> signAt;
    };
    const Case cases[] = {
        {4, 48, {8, 16, 24, 32, 40}}, {5, 24, {8}}, {6, 16, {}}, {7, 16, {}}, {27, 15, {}}, {28, 16, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HelloWorld* game = startClimber(c.id);
        ASSERT_NE(nullptr, game);
        tapScreen();
        std::vector<int> shown;
        for (int point = 1; point <= c.points; ++point) {
            scorePoint(game);
            ASSERT_EQ(point, game->score);
            EXPECT_EQ(static_cast<size_t>(8 * (1 + point / 8)), game->groups.size());
            if (!game->fasterSign->isVisible()) continue;
            shown.push_back(point);
            // It grows from nothing 400 above the bird, within half a second.
            EXPECT_EQ(0, game->fasterSign->getScale());
            EXPECT_EQ(game->bird->getPositionX(), game->fasterSign->getPositionX());
            EXPECT_NEAR(game->groups[static_cast<size_t>(point - 1)]->getPositionY() + 401,
                        game->fasterSign->getPositionY(), 0.01f);
            stepSeconds(0.52);
            EXPECT_EQ(1, game->fasterSign->getScale());
            game->fasterSign->setVisible(false);
        }
        EXPECT_EQ(c.signAt, shown);
        EXPECT_STREQ(std::to_string(c.points).c_str(), game->scoreLabel->getString());
        leave();
    }
}

TEST_F(BarClimberTest, TheRaceEndsAtSixteenPointsWithTheSecondsAndKeepsTheLowestTime)
{
    struct Case
    {
        int storedTotal;
        int points;  // 16 wins; fewer, then a fall
        bool failed;
        bool totalIsTheTime;
    };
    const Case cases[] = {{0, 16, false, true}, {100, 16, false, true}, {2, 16, false, false}, {7, 15, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedTotal << " then " << c.points);
        setIntPreference("vorkeshkey", c.storedTotal);
        Recorded<HelloWorld>* game = pushClimber(27);
        EXPECT_STREQ("0", game->timeLabel->getString());
        tapScreen();
        hover(game, 15, 0.25);
        for (int i = 0; i < c.points; ++i) scorePoint(game);
        if (c.points < 16) {
            EXPECT_FALSE(game->dead);
            game->bird->setPositionY(game->basePlatform->getPositionY() - 500);
            step();
        }
        ASSERT_TRUE(game->dead);
        const int seconds = game->seconds;
        EXPECT_GE(seconds, 3);
        EXPECT_STREQ(std::to_string(seconds).c_str(), game->timeLabel->getString());
        EXPECT_EQ(c.failed ? 0 : 1, game->count("NewHigh.mp3"));
        EXPECT_EQ(c.failed ? 1 : 0, game->count("die1.mp3"));
        EXPECT_EQ(c.points, game->count("point.mp3"));
        expectPanelASecondLater(game);
        EXPECT_EQ(27, result().gameId);
        EXPECT_EQ(c.failed, result().failed);
        EXPECT_EQ(static_cast<float>(seconds), result().reportedScore);
        // The clock stopped with the run.
        EXPECT_EQ(seconds, game->seconds);
        EXPECT_EQ(c.totalIsTheTime ? seconds : c.storedTotal, intPreference("vorkeshkey"));
        leave();
    }
}

TEST_F(BarClimberTest, TheCountdownShowsFifteenToZeroAndEndsInTheFrameShowingZero)
{
    setIntPreference("vorkeshkey", 10);
    HelloWorld* game = startClimber(28);
    ASSERT_NE(nullptr, game);
    EXPECT_STREQ("15", game->timeLabel->getString());
    tapScreen();
    for (int i = 0; i < 3; ++i) scorePoint(game);
    // Three frames of a sixtieth, then quarters: a second is counted only
    // when the time exceeds it, and what exceeds it is dropped, so each
    // second from the first takes five quarters.
    hover(game, 3, 0.25);
    EXPECT_STREQ("15", game->timeLabel->getString());
    hover(game, 1, 0.25);
    EXPECT_STREQ("14", game->timeLabel->getString());
    EXPECT_EQ(0, game->secondAccumulator);
    for (int shown = 13; shown >= 1; --shown) {
        hover(game, 4, 0.25);
        EXPECT_STREQ(std::to_string(shown + 1).c_str(), game->timeLabel->getString());
        hover(game, 1, 0.25);
        EXPECT_STREQ(std::to_string(shown).c_str(), game->timeLabel->getString());
        EXPECT_FALSE(game->dead);
    }
    hover(game, 4, 0.25);
    EXPECT_FALSE(game->dead);
    hover(game, 1, 0.25);
    EXPECT_STREQ("0", game->timeLabel->getString());
    EXPECT_TRUE(game->dead);
    EXPECT_EQ(15, game->seconds);
    expectPanelASecondLater(game);
    EXPECT_EQ(28, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(3, result().score);
    EXPECT_EQ(13, intPreference("vorkeshkey"));
}

TEST_F(BarClimberTest, BelowThePlatformEndsWithoutTheBurstAndItsBoxEndsWithIt)
{
    HelloWorld* game = startClimber(4);
    ASSERT_NE(nullptr, game);
    // The box: 560 x 200 about the platform, 5 in on every side.
    const CCRect box = game->basePlatformRect();
    const CCPoint p = game->basePlatform->getPosition();
    EXPECT_EQ(p.x - 275, box.origin.x);
    EXPECT_EQ(p.y - 95, box.origin.y);
    EXPECT_EQ(550, box.size.width);
    EXPECT_EQ(190, box.size.height);

    // One jump and no more: the bird comes down on the box, its centre
    // still above the platform's.
    tapScreen();
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 120));
    const float y = game->bird->getPositionY();
    EXPECT_GT(y, p.y);
    EXPECT_LT(y - 32, box.getMaxY());
    EXPECT_GT(y - 32, box.getMaxY() - 800 * kFrameTime);
    EXPECT_TRUE(game->explosion->isActive());
    EXPECT_FLOAT_EQ(y, game->explosion->getPositionY());
    expectPanelASecondLater(game);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(0, result().score);
    leave();

    // A centre below the platform's ends the run first, without the burst,
    // though the bird is inside the box.
    game = startClimber(5);
    ASSERT_NE(nullptr, game);
    tapScreen();
    game->bird->setPositionY(game->basePlatform->getPositionY() - 1);
    step();
    EXPECT_TRUE(game->dead);
    EXPECT_FALSE(game->explosion->isActive());
    expectPanelASecondLater(game);
    EXPECT_EQ(5, result().gameId);
}

TEST_F(BarClimberTest, TheSixteenthPointAndAHitInOneFrameOpenOnePanel)
{
    Recorded<HelloWorld>* game = pushClimber(27);
    tapScreen();
    hover(game, 5, 0.25);
    for (int i = 0; i < 15; ++i) scorePoint(game);
    // A bar right where the bird will be above the sixteenth group.
    Dungeon* group = game->groups[15];
    DungeonPipe* bar = HelloWorld::createBar(DungeonPipe::kFixed, 1, 0);
    group->addChild(bar);
    group->pipes.push_back(bar);
    game->bird->setPositionY(group->getPositionY() + 1);
    game->birdSpeed = 0;
    step();
    EXPECT_EQ(16, game->score);
    EXPECT_TRUE(game->dead);
    EXPECT_FALSE(game->explosion->isActive());
    EXPECT_EQ(0, game->count("die1.mp3"));
    EXPECT_EQ(1, game->count("NewHigh.mp3"));
    expectPanelASecondLater(game);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(1.0f, result().reportedScore);
    stepSeconds(2);
    EXPECT_EQ(1, panelCount(game));
}

TEST_F(BarClimberTest, StealthFadesTheBirdAndDarknessFollowsTheFirstPointUntilAHit)
{
    // Stealth: out in a second, hidden 1.5 s, back in a second, again.
    HelloWorld* game = startClimber(6);
    ASSERT_NE(nullptr, game);
    const struct
    {
        double at;
        int opacity;
    } bird[] = {{0.5, 128}, {1.0, 0}, {2.4, 0}, {3.0, 128}, {3.5, 255}, {4.0, 128}};
    // Frames of a thirtieth: the fades are timed, not counted in frames.
    const double frame = 1.0 / 30;
    double t = 0;
    for (const auto& b : bird) {
        step(static_cast<int>((b.at - t) / frame + 0.5), frame);
        t = b.at;
        EXPECT_NEAR(b.opacity, game->bird->getOpacity(), 12) << b.at;
    }
    leave();

    game = startClimber(7);
    ASSERT_NE(nullptr, game);
    ASSERT_NE(nullptr, game->darkOverlay);
    EXPECT_FALSE(game->darkOverlay->isVisible());
    EXPECT_EQ(100, game->darkOverlay->getZOrder());
    tapScreen();
    hover(game, 10, frame);
    EXPECT_FALSE(game->darkOverlay->isVisible());
    scorePoint(game);
    EXPECT_TRUE(game->darkOverlay->isVisible());
    // In for a second, shown half a second, out for a second, a second of
    // light, then in again.
    const struct
    {
        double at;
        int opacity;
    } dark[] = {{0.5, 128}, {1.0, 255}, {1.45, 255}, {2.0, 128}, {2.6, 0}, {3.4, 0}, {4.0, 128}, {4.55, 255}};
    t = 0;
    for (const auto& d : dark) {
        hover(game, static_cast<int>((d.at - t) / kFrameTime + 0.5));
        t = d.at;
        EXPECT_NEAR(d.opacity, game->darkOverlay->getOpacity(), 8) << d.at;
    }
    // A hit lifts the darkness from where it is, at the fade's pace.
    game->bird->setPositionY(game->basePlatform->getPositionY() + 50);
    step();
    ASSERT_TRUE(game->dead);
    EXPECT_GT(game->darkOverlay->getOpacity(), 240);
    stepSeconds(0.5);
    EXPECT_NEAR(128, game->darkOverlay->getOpacity(), 10);
    stepSeconds(0.55);
    EXPECT_EQ(0, game->darkOverlay->getOpacity());
    // And it stays lifted.
    step(60, frame);
    EXPECT_EQ(0, game->darkOverlay->getOpacity());
}

// One run of a mode under the autopilot: it stops tapping at the points
// given, so that the bird falls back to its end.
struct RunRecord
{
    int score = 0;
    int framesToEnd = 0;
    int seconds = 0;
    int taps = 0;
    PanelResult panel;
    int total = 0;
};

RunRecord playRun(GameTest& t, int id, int stopAt, int totalBefore)
{
    RunRecord record;
    t.setIntPreference("vorkeshkey", totalBefore);
    t.setIntPreference("mode5hintTimes105", 2);
    t.setIntPreference("mode6hintTimes105", 2);
    HelloWorld* game = t.start<HelloWorld>(id);
    EXPECT_NE(nullptr, game);
    if (!game) return record;
    ClimberAutopilot pilot(game);
    const float low = game->visibleOrigin.y + 100, high = game->screenCenter.y + 50;
    int frame = 0;
    for (; frame < 60 * 60 && !game->dead; ++frame) {
        if (game->score < stopAt && pilot.wantsTap(static_cast<float>(GameHarness::kFrameTime))) {
            t.tap(CCPoint(320, 300));
            record.taps += 1;
        }
        t.step();
        // The camera keeps the bird between its two lines.
        const float onScreen = game->bird->getPositionY() + game->worldLayer->getPositionY();
        EXPECT_GE(onScreen, low - 0.01f) << frame;
        EXPECT_LE(onScreen, high + 0.01f) << frame;
    }
    record.framesToEnd = frame;
    record.score = game->score;
    record.seconds = game->seconds;
    t.step(58);
    EXPECT_FALSE(t.result().shown);
    t.step(4);
    record.panel = t.result();
    record.total = t.intPreference("vorkeshkey");
    t.leave();
    return record;
}

// What a seeded run of each mode gives, tap for tap: the batches' order,
// the background and the bird all come from the engine the seed fixes.
TEST_F(BarClimberTest, AWholeSeededRunOfEveryModeReplaysToThePanelAndTheTotal)
{
    struct Case
    {
        int id;
        int stopAt;
        unsigned int seed;
        // What the run gave when it was written down.
        int score, framesToEnd, seconds, taps;
        bool failed;
        int total;  // from 10 before the run
    };
    const Case cases[] = {
        {4, 2, 3, 2, 258, 0, 6, false, 12}, {5, 2, 5, 2, 279, 0, 6, false, 12},  {6, 2, 6, 2, 270, 0, 6, false, 12},
        {7, 2, 7, 2, 279, 0, 6, false, 12}, {27, 3, 27, 3, 308, 5, 9, true, 10}, {28, 2, 28, 2, 310, 5, 7, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fixSeed(c.seed);
        const RunRecord run = playRun(*this, c.id, c.stopAt, 10);
        ASSERT_TRUE(run.panel.shown);
        EXPECT_EQ(c.id, run.panel.gameId);
        EXPECT_EQ(c.stopAt, run.score);
        EXPECT_EQ(c.score, run.score);
        EXPECT_EQ(c.framesToEnd, run.framesToEnd);
        EXPECT_EQ(c.seconds, run.seconds);
        EXPECT_EQ(c.taps, run.taps);
        EXPECT_EQ(c.failed, run.panel.failed);
        EXPECT_EQ(static_cast<float>(c.id == 27 ? run.seconds : run.score), run.panel.reportedScore);
        // A failed race leaves the total; the others add their points.
        EXPECT_EQ(c.id == 27 ? 10 : 10 + run.score, run.total);
        EXPECT_EQ(c.total, run.total);
    }
}

// The group types of a run, bottom to top, told by their bars.
std::vector<int> groupTypes(HelloWorld* game)
{
    std::vector<int> types;
    for (Dungeon* group : game->groups) {
        const std::vector<DungeonPipe*>& p = group->pipes;
        int type = 0;
        if (p.size() == 2) {
            type = 1;
        } else if (p.size() == 4) {
            type = p[1]->kind == DungeonPipe::kTurnClockwise ? 2 : 3;
        } else if (p.size() == 6) {
            type = p[2]->kind == DungeonPipe::kTurnClockwise       ? 4
                   : p[1]->kind == DungeonPipe::kTurnAnticlockwise ? 5
                                                                   : 6;
        } else if (p.size() == 8) {
            type = p[1]->kind == DungeonPipe::kBladeClockwise ? 7 : 8;
        }
        types.push_back(type);
    }
    return types;
}

// One engine deals the batches, the background and the bird: a fixed seed
// gives the same deal at every start of the game; without one, each start
// runs on from where the last left the engine.
TEST_F(BarClimberTest, TheSeedFixesTheDealAtEveryStartAndWithoutOneStartsRunOn)
{
    struct Draws
    {
        std::vector<int> types;
        CCTexture2D* background;
        CCTexture2D* bird;
    };
    auto draws = [&](unsigned int seed, bool fix) {
        if (fix) fixSeed(seed);
        HelloWorld* game = startClimber(4);
        game->spawnDungeon();
        step(2);
        Draws d{groupTypes(game), nullptr, game->bird->getTexture()};
        CCArray* children = game->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            auto* node = static_cast<CCNode*>(children->objectAtIndex(i));
            if (node->getZOrder() == 0 && dynamic_cast<CCSprite*>(node))
                d.background = static_cast<CCSprite*>(node)->getTexture();
        }
        leave();
        return d;
    };
    const Draws first = draws(9, true);
    ASSERT_EQ(16u, first.types.size());
    for (int batch = 0; batch < 2; ++batch) {
        std::vector<int> sorted(first.types.begin() + batch * 8, first.types.begin() + batch * 8 + 8);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}), sorted);
    }
    // The game's own start goes back to the fixed seed.
    const Draws restarted = draws(9, false);
    EXPECT_EQ(first.types, restarted.types);
    EXPECT_EQ(first.background, restarted.background);
    EXPECT_EQ(first.bird, restarted.bird);
    // Without a fixed seed, each start deals anew.
    unfixGameSeed();
    const Draws unfixed = draws(0, false);
    EXPECT_NE(first.types, unfixed.types);
    EXPECT_NE(unfixed.types, draws(0, false).types);
    // Fixing the seed again replays all three.
    const Draws again = draws(9, true);
    EXPECT_EQ(first.types, again.types);
    EXPECT_EQ(first.background, again.background);
    EXPECT_EQ(first.bird, again.bird);
}

// The first batch a game deals, seeded as a launch without --seed seeds
// it: by the clock. Empty when the game does not start.
std::string BarClimberTest::firstDealOfALaunch()
{
    unfixGameSeed();
    HelloWorld* game = startClimber(4);
    if (!game) return std::string();
    std::string deal = "first deal:";
    for (int type : groupTypes(game)) deal += " " + std::to_string(type);
    return deal;
}

// Two launches without a seed deal their batches in different orders (the
// chance of two equal orders of eight is 1 in 40320). Each launch seeds
// from the clock at its own moment. Both start from the engine as the
// harness leaves it (seed 1), so that only the clock can set them apart:
// an engine not seeded again would deal the same order twice.
TEST_F(BarClimberTest, TwoLaunchesWithoutASeedDealDifferentOrders)
{
    const std::string first = firstDealOfALaunch();
    leave();
    fixSeed(1);
    const std::string second = firstDealOfALaunch();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
}

// The time and its caption read on the dark background of the timed modes.
TEST_F(BarClimberTest, TimeReadsOnItsBackground)
{
    for (int id : {27, 28}) {
        SCOPED_TRACE(id);
        HelloWorld* game = startClimber(id);
        ASSERT_NE(nullptr, game);
        step(1);
        for (CCLabelTTF* label : {game->timeCaption, game->timeLabel}) {
            ASSERT_NE(nullptr, label);
            const CCRect box = worldBox(label);
            // Just above the text, under the top edge.
            const basalt::test::Pixel background = pixelAt(
                CCPoint((box.getMinX() + box.getMaxX()) / 2, box.getMaxY() + 3));
            const ccColor3B c = label->getColor();
            EXPECT_GE(contrastRatio(background, basalt::test::Pixel{c.r, c.g, c.b, 255}), 4.5)
                << label->getString() << " on " << basalt::test::toString(background);
        }
        leave();
    }
}

}  // namespace
