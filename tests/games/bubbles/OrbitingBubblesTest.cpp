// Orbiting bubbles: which held finger steers (the last one down, a lifted
// or cancelled one handing back), the waiting state and the first touch,
// the blocks' fall and spin by tag, the speed and size steps over the
// seconds, the patterns' spacing and phases, no middle block twice in a
// row, the panel that always gets id 16, and a whole seeded run steered
// with two fingers to the panel, retry and back.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/base/AppUtils.h"
#include "app/play/GameOverLayer.h"
#include "app/games/bubbles/HelloWorld_Duet.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/sprites/CCSprite.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

const int kId = 16;
const char kBubblesHintKey[] = "duethintTimes105";

class OrbitingBubblesTest : public GameTest
{
protected:
    HelloWorld_Duet* startBubbles(int hintTimes = 2)
    {
        setIntPreference(kBubblesHintKey, hintTimes);
        HelloWorld_Duet* game = start<HelloWorld_Duet>(kId);
        EXPECT_NE(nullptr, game);
        return game;
    }
    // No blocks, and none to come until the test says.
    void quiet(HelloWorld_Duet* game)
    {
        for (CCSprite* block : game->blocks) block->removeFromParentAndCleanup(true);
        game->blocks.clear();
        game->fallenSinceSpawn = -1e9f;
    }
    // The orbit far below the screen, where no block reaches it; its x,
    // which some patterns follow, stays.
    void hideOrbit(HelloWorld_Duet* game) { game->orbit->setPositionY(-1000); }
    CCSprite* placeBlock(HelloWorld_Duet* game, const char* image, int tag, const CCPoint& at, float scale = 0.4f)
    {
        CCSprite* block = CCSprite::create(image);
        if (tag != kCCNodeTagInvalid) block->setTag(tag);
        block->setScale(scale);
        block->setPosition(at);
        game->addChild(block);
        game->blocks.push_back(block);
        return block;
    }
    CCPoint left() { return CCPoint(100, 500); }
    CCPoint right() { return CCPoint(540, 500); }
};

TEST_F(OrbitingBubblesTest, WaitsForTheFirstTouchWhichStartsAndAlreadySteers)
{
    HelloWorld_Duet* game = startBubbles();
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(nullptr, game->hintLayer);
    ASSERT_NE(nullptr, game->tapToStart);
    EXPECT_TRUE(game->tapToStart->isVisible());
    EXPECT_EQ(400, game->fallSpeed);
    EXPECT_EQ(2.0f, game->speedFactor);
    EXPECT_EQ(0.5f, game->sizeFactor);
    // Bubble 0 straight below the orbit's centre, the others 120 apart.
    const CCPoint centre(game->screenCenter.x, 300);
    EXPECT_EQ(centre.x, game->orbit->getPositionX());
    EXPECT_EQ(centre.y, game->orbit->getPositionY());
    const CCPoint expected[3] = {centre + CCPoint(0, -120), centre + CCPoint(103.923f, 60),
                                 centre + CCPoint(-103.923f, 60)};
    for (int i = 0; i < 3; ++i) {
        CCPoint at = game->bubbleWorldPosition(i);
        EXPECT_NEAR(expected[i].x, at.x, 0.01f) << i;
        EXPECT_NEAR(expected[i].y, at.y, 0.01f) << i;
    }
    stepSeconds(2);
    EXPECT_FALSE(game->started);
    EXPECT_EQ(0, game->score);
    EXPECT_TRUE(game->blocks.empty());

    touchBegin(right(), 1);
    EXPECT_TRUE(game->started);
    EXPECT_FALSE(game->tapToStart->isVisible());
    step(6);
    EXPECT_NEAR(30, game->orbit->getRotation(), 1e-3f);
    // Turned clockwise by 30: bubble 0 went left and up.
    EXPECT_LT(game->bubbleWorldPosition(0).x, centre.x);
    touchEnd(right(), 1);
}

// "TAP TO START" reads over the first-play hint's dimming: its brightest
// drawn pixel against the backdrop beside it, as drawn.
TEST_F(OrbitingBubblesTest, TapToStartReadsOverTheFirstPlayHint)
{
    for (int hintTimes : {0, 2}) {
        SCOPED_TRACE(hintTimes);
        HelloWorld_Duet* game = startBubbles(hintTimes);
        ASSERT_NE(nullptr, game);
        ASSERT_EQ(hintTimes == 0, game->hintLayer != nullptr);
        step(1);
        const CCRect box = worldBox(game->tapToStart);
        const basalt::test::Pixel background = pixelAt(
            CCPoint(box.getMinX() - 10, (box.getMinY() + box.getMaxY()) / 2));
        const std::vector<uint8_t> frame = basalt::test::HeadlessGL::instance().readAll();
        const int width = basalt::test::HeadlessGL::instance().width();
        const CCPoint low = toFramePixel(box.origin), high = toFramePixel(CCPoint(box.getMaxX(), box.getMaxY()));
        basalt::test::Pixel ink = background;
        for (int y = static_cast<int>(low.y) + 1; y < static_cast<int>(high.y); ++y) {
            for (int x = static_cast<int>(low.x) + 1; x < static_cast<int>(high.x); ++x) {
                const uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
                if (p[0] + p[1] + p[2] > ink.r + ink.g + ink.b) ink = basalt::test::Pixel{p[0], p[1], p[2], 255};
            }
        }
        EXPECT_GE(contrastRatio(background, ink), 4.5)
            << basalt::test::toString(ink) << " on " << basalt::test::toString(background);
        leave();
    }
}

TEST_F(OrbitingBubblesTest, TheFingerDownLastSteersAndALiftedOrCancelledOneHandsBack)
{
    HelloWorld_Duet* game = startBubbles();
    ASSERT_NE(nullptr, game);
    quiet(game);
    enum Action {
        kBegin,
        kEnd,
        kCancel
    };
    struct Case
    {
        Action action;
        int id;
        bool rightSide;
        float turnAfter;  // degrees the orbit turns in the next 6 frames
    };
    const Case cases[] = {
        {kBegin, 1, true, 30},                            // the first finger starts and steers
        {kBegin, 2, false, -30},                          // the last finger down steers
        {kBegin, 3, true, 30},   {kEnd, 3, true, -30},    // lifted: back to finger 2
        {kEnd, 1, true, -30},                             // an older finger lifted changes nothing
        {kEnd, 2, false, 0},                              // nothing held: it stands
        {kBegin, 4, false, -30}, {kCancel, 4, false, 0},  // a cancelled finger is let go as well
        {kBegin, 5, true, 30},   {kBegin, 6, false, -30}, {kCancel, 6, false, 30},  // and hands back like a lifted one
        {kCancel, 5, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " finger " << c.id);
        CCPoint at = c.rightSide ? right() : left();
        if (c.action == kBegin) touchBegin(at, c.id);
        if (c.action == kEnd) touchEnd(at, c.id);
        if (c.action == kCancel) touchCancel(at, c.id);
        float before = game->orbit->getRotation();
        step(6);
        EXPECT_NEAR(c.turnAfter, game->orbit->getRotation() - before, 1e-3f);
    }
    EXPECT_TRUE(game->heldTouches.empty());
    EXPECT_TRUE(game->heldDirections.empty());
    EXPECT_EQ(HelloWorld_Duet::kNoDirection, game->heldDirection());

    // Two fingers in one event, then both lifted in one.
    touchesBegin({{7, left()}, {8, right()}});
    EXPECT_EQ(2u, game->heldTouches.size());
    EXPECT_NE(HelloWorld_Duet::kNoDirection, game->heldDirection());
    touchesEnd({{7, left()}, {8, right()}});
    EXPECT_TRUE(game->heldTouches.empty());
    // The half is judged by x against the centre: x = 320 turns clockwise.
    touchBegin(CCPoint(game->screenCenter.x, 100), 9);
    EXPECT_EQ(HelloWorld_Duet::kClockwise, game->heldDirection());
    touchEnd(CCPoint(game->screenCenter.x, 100), 9);
}

TEST_F(OrbitingBubblesTest, BlocksFallAtTheSpeedOfTheMomentAndSpinByTheirTag)
{
    HelloWorld_Duet* game = startBubbles();
    ASSERT_NE(nullptr, game);
    tap(left());
    quiet(game);
    hideOrbit(game);
    struct Case
    {
        int tag;
        float fallPerSecond;
        float turnPerSecond;
    };
    const Case cases[] = {{0, 400, 0},
                          {kCCNodeTagInvalid, 400, 0},
                          {HelloWorld_Duet::kSpinClockwise, 400, 90},
                          {HelloWorld_Duet::kSpinCounterClockwise, 400, -90},
                          {HelloWorld_Duet::kStanding, 0, 0}};
    std::vector<CCSprite*> placed;
    for (const Case& c : cases) placed.push_back(placeBlock(game, "duet_block.png", c.tag, CCPoint(320, 900)));
    step(60);
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(cases[i].tag);
        EXPECT_NEAR(900 - cases[i].fallPerSecond, placed[i]->getPositionY(), 0.05f);
        EXPECT_NEAR(cases[i].turnPerSecond, placed[i]->getRotation(), 0.01f);
    }
    // A faster speed moves every block from the next frame on.
    game->fallSpeed = 600;
    step(6);
    EXPECT_NEAR(500 - 60, placed[0]->getPositionY(), 0.05f);
    EXPECT_NEAR(900, placed[4]->getPositionY(), 0.05f);
    // Below 0 a block is taken away.
    placed[0]->retain();
    step(45);
    EXPECT_EQ(nullptr, placed[0]->getParent());
    ASSERT_EQ(1u, game->blocks.size());  // the standing one
    EXPECT_EQ(placed[4], game->blocks[0]);
    placed[0]->release();
}

TEST_F(OrbitingBubblesTest, SpeedRisesEveryTenSecondsAndSizeAtTheFivesBetween)
{
    HelloWorld_Duet* game = startBubbles();
    ASSERT_NE(nullptr, game);
    tap(left());
    quiet(game);
    hideOrbit(game);
    struct Step
    {
        int score;
        float speedFactor;
        float sizeFactor;
    };
    const Step steps[] = {{4, 2.0f, 0.5f},  {5, 2.0f, 0.6f},  {10, 2.2f, 0.6f}, {15, 2.2f, 0.7f}, {20, 2.4f, 0.7f},
                          {25, 2.4f, 0.8f}, {30, 2.6f, 0.8f}, {35, 2.6f, 0.9f}, {40, 2.8f, 0.9f}, {45, 2.8f, 1.0f},
                          {50, 3.0f, 1.0f}, {55, 3.0f, 1.0f}, {60, 3.0f, 1.0f}, {65, 3.0f, 1.0f}};
    const double startedAt = seconds();
    std::map<int, std::pair<float, float>> seen;
    // Frames of a tenth of a second: a minute goes by quickly.
    const double dt = 0.1;
    for (int frame = 0; frame < 700 && game->score < 65; ++frame) {
        seen[game->score] = {game->speedFactor, game->sizeFactor};
        step(1, dt);
    }
    seen[game->score] = {game->speedFactor, game->sizeFactor};
    // Whole seconds of play, no more: 65 seconds to the frame.
    EXPECT_NEAR(65.0, seconds() - startedAt, 1.5 * dt);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.score);
        ASSERT_TRUE(seen.count(s.score));
        EXPECT_NEAR(s.speedFactor, seen[s.score].first, 1e-5f);
        EXPECT_NEAR(s.sizeFactor, seen[s.score].second, 1e-5f);
    }
    EXPECT_EQ(3.0f, game->speedFactor);
    EXPECT_EQ(600.0f, game->fallSpeed);
    EXPECT_EQ(1.0f, game->sizeFactor);
    EXPECT_EQ("65", std::string(game->scoreLabel->getString()));
}

TEST_F(OrbitingBubblesTest, FivePlainPatterns350ApartThenFiveSpinning450Apart)
{
    HelloWorld_Duet* game = startBubbles();
    ASSERT_NE(nullptr, game);
    hideOrbit(game);
    tap(left());
    struct Spawn
    {
        bool spinning;
        float fallen;  // since the pattern before
    };
    std::vector<Spawn> spawns;
    float fallen = 0;
    int plain = 0, spinning = 0;
    ASSERT_TRUE(stepUntil(
        [&] {
            if (game->plainPatterns != plain || game->spinningPatterns != spinning) {
                spawns.push_back({game->spinningPatterns != spinning, fallen});
                plain = game->plainPatterns;
                spinning = game->spinningPatterns;
                fallen = 0;
            }
            fallen += game->fallSpeed / 60;
            return spawns.size() >= 15;
        },
        60 * 20));
    for (size_t k = 0; k < spawns.size(); ++k) {
        SCOPED_TRACE(k);
        bool spinningPhase = (k / 5) % 2 == 1;
        EXPECT_EQ(spinningPhase, spawns[k].spinning);
        float spacing = spinningPhase ? 450.0f : 350.0f;
        // Reached within the frame that passes the spacing.
        EXPECT_GE(spawns[k].fallen + 0.01f, spacing);
        EXPECT_LT(spawns[k].fallen, spacing + 440.0f / 60 + 0.01f);
    }
    EXPECT_EQ(10, game->plainPatterns);
    EXPECT_EQ(5, game->spinningPatterns);
}

TEST_F(OrbitingBubblesTest, PatternsPlaceTheirBlocksAndNeverTheMiddleBlockTwiceInARow)
{
    HelloWorld_Duet* game = startBubbles();
    ASSERT_NE(nullptr, game);
    quiet(game);
    const float top = game->visibleOrigin.y + game->visibleSize.height;
    const float cx = game->screenCenter.x;
    game->sizeFactor = 0.7f;
    struct Look
    {
        float width;  // of the image
        int tag;
        float scale;
        float x;
    };
    const std::map<int, Look> plain = {{1, {200, 0, 0.56f, cx - 120}},
                                       {2, {200, 0, 0.56f, cx + 120}},
                                       {3, {40, kCCNodeTagInvalid, 1.4f, cx}},
                                       {4, {40, kCCNodeTagInvalid, 1.4f, cx - 120}},
                                       {5, {40, kCCNodeTagInvalid, 1.4f, cx + 120}},
                                       // Only on a draw of exactly 6: it stays at the top.
                                       {6, {200, HelloWorld_Duet::kStanding, 1, cx}}};
    std::set<int> kinds;
    int previous = 0;
    for (int n = 0; n < 600; ++n) {
        game->spawnPattern();
        int kind = game->lastPlainPattern;
        kinds.insert(kind);
        ASSERT_FALSE(previous == 3 && kind == 3) << "draw " << n;
        previous = kind;
        ASSERT_EQ(1u, game->blocks.size());
        CCSprite* block = game->blocks[0];
        ASSERT_TRUE(plain.count(kind)) << kind;
        const Look& look = plain.at(kind);
        EXPECT_EQ(look.width, block->getContentSize().width);
        EXPECT_EQ(look.tag, block->getTag());
        EXPECT_FLOAT_EQ(look.scale, block->getScale());
        EXPECT_FLOAT_EQ(look.x, block->getPositionX());
        EXPECT_FLOAT_EQ(top, block->getPositionY());
        quiet(game);
    }
    EXPECT_EQ((std::set<int>{1, 2, 3, 4, 5}), kinds);

    std::set<int> spinningXs, tags;
    for (int n = 0; n < 200; ++n) {
        game->spawnRotatingPattern();
        ASSERT_EQ(1u, game->blocks.size());
        CCSprite* block = game->blocks[0];
        EXPECT_EQ(200, block->getContentSize().width);
        EXPECT_FLOAT_EQ(0.56f, block->getScale());
        spinningXs.insert(static_cast<int>(block->getPositionX()));
        tags.insert(block->getTag());
        quiet(game);
    }
    EXPECT_EQ((std::set<int>{200, 320, 440}), spinningXs);
    EXPECT_EQ((std::set<int>{100, 101}), tags);
}

TEST_F(OrbitingBubblesTest, AHitEndsTheRunAndThePanelAlwaysGets16ASecondLater)
{
    setIntPreference("vorkeshkey", 4);
    setIntPreference(kBubblesHintKey, 2);
    // Started under another id, as a registry might: the panel still says 16.
    CCScene* scene = HelloWorld_Duet::scene(5);
    director()->pushScene(scene);
    step();
    HelloWorld_Duet* game = find<HelloWorld_Duet>();
    ASSERT_NE(nullptr, game);
    tap(left());
    quiet(game);
    hideOrbit(game);
    stepSeconds(3.7);
    EXPECT_EQ(3, game->score);
    game->orbit->setPositionY(300);
    CCPoint at = game->bubbleWorldPosition(1);
    placeBlock(game, "duet_block2.png", 0, at + CCPoint(0, 30), 1);
    step();
    ASSERT_TRUE(game->dead);
    ASSERT_NE(nullptr, game->explosion);
    EXPECT_TRUE(game->explosion->isActive());
    EXPECT_NEAR(at.x, game->explosion->getPositionX(), 0.01f);

    // Dead: no more turning, falling or touches.
    float y = game->blocks[0]->getPositionY();
    touchBegin(right(), 3);
    EXPECT_TRUE(game->heldTouches.empty());
    step(58);
    EXPECT_EQ(0, game->orbit->getRotation());
    EXPECT_EQ(y, game->blocks[0]->getPositionY());
    EXPECT_FALSE(result().shown);
    step(3);
    expectPanel(16, 3, 7);
    touchEnd(right(), 3);
}

// Two fingers, one on each half. Every frame it looks a second ahead:
// plans of one way of holding (left, right or nothing) for a while and then
// another, played against the blocks as they fall, and takes the first
// that keeps the bubbles clear, keeping its current hold when it can. It
// holds a finger by putting it down again as the latest, and lifts both
// fingers together when nothing should be held.
class Driver
{
public:
    Driver(GameHarness& h, HelloWorld_Duet* game)
        : m_h(h)
        , m_game(game)
    {
    }

    void drive()
    {
        int want = choose();
        if (want == 0) {
            liftAll();
            return;
        }
        if (!m_down.empty() && m_down.back() == want) return;
        if (isDown(want)) lift({want});
        m_h.touchBegin(point(want), want);
        m_down.push_back(want);
        if (m_down.size() > 1) ++m_twoHeld;
    }
    void liftAll()
    {
        if (m_down.empty()) return;
        if (m_down.size() > 1) ++m_twoLifted;
        lift(m_down);
    }
    int twoHeld() const { return m_twoHeld; }
    int twoLifted() const { return m_twoLifted; }

private:
    static const int kLeft = 1;
    static const int kRight = 2;
    struct Block
    {
        CCPoint at;
        CCSize size;
        float rotation;
        float spin;
        bool falls;
    };

    CCPoint point(int finger) const { return finger == kLeft ? CCPoint(100, 200) : CCPoint(540, 200); }
    bool isDown(int finger) const
    {
        for (int f : m_down) {
            if (f == finger) return true;
        }
        return false;
    }
    void lift(std::vector<int> fingers)
    {
        std::vector<GameHarness::Touch> touches;
        for (int f : fingers) touches.push_back({f, point(f)});
        m_h.touchesEnd(touches);
        for (int f : fingers) {
            for (size_t i = 0; i < m_down.size(); ++i) {
                if (m_down[i] == f) {
                    m_down.erase(m_down.begin() + static_cast<long>(i));
                    break;
                }
            }
        }
    }
    static float turnOf(int hold) { return hold == kRight ? 1.0f : hold == kLeft ? -1.0f : 0.0f; }
    // Whether holding first for the frames, then second, keeps clear for a
    // second, in steps of two frames.
    bool survives(int first, int frames, int second, const std::vector<Block>& start) const
    {
        const float dt = 2.0f / 60;
        const CCPoint centre = m_game->orbit->getPosition();
        float rotation = m_game->orbit->getRotation();
        std::vector<Block> blocks = start;
        for (int f = 0; f < 60; f += 2) {
            for (int i = 0; i < 3; ++i) {
                CCSprite* bubble = m_game->bubbles[i];
                CCPoint at = centre + rotatePointAround(bubble->getPosition(), CCPointZero, -rotation);
                float r = bubble->getContentSize().width / 2 * bubble->getScale() + 5;
                for (const Block& b : blocks) {
                    CCRect box(b.at.x - b.size.width / 2, b.at.y - b.size.height / 2, b.size.width, b.size.height);
                    if (isCircleHitRotatedRect(at, box, r, b.rotation)) return false;
                }
            }
            rotation += turnOf(f < frames ? first : second) * HelloWorld_Duet::kOrbitTurnSpeed * dt;
            for (Block& b : blocks) {
                if (!b.falls) continue;
                b.at.y -= m_game->fallSpeed * dt;
                b.rotation += b.spin * dt;
            }
        }
        return true;
    }
    int choose()
    {
        std::vector<Block> blocks;
        for (CCSprite* block : m_game->blocks) {
            int tag = block->getTag();
            float spin = tag == HelloWorld_Duet::kSpinClockwise          ? 90.0f
                         : tag == HelloWorld_Duet::kSpinCounterClockwise ? -90.0f
                                                                         : 0.0f;
            CCSize size(block->getContentSize().width * block->getScale(),
                        block->getContentSize().height * block->getScale());
            blocks.push_back(
                {block->getPosition(), size, block->getRotation(), spin, tag != HelloWorld_Duet::kStanding});
        }
        int current = m_down.empty() ? 0 : m_down.back();
        const int holds[3] = {current, current == kLeft ? kRight : kLeft, current == 0 ? kRight : 0};
        for (int frames : {60, 30, 16, 8}) {
            for (int first : holds) {
                for (int second : holds) {
                    if (survives(first, frames, second, blocks)) return first;
                }
            }
        }
        return current;
    }

    GameHarness& m_h;
    HelloWorld_Duet* m_game;
    std::vector<int> m_down;
    int m_twoHeld = 0;
    int m_twoLifted = 0;
};

TEST_F(OrbitingBubblesTest, WholeSeededRunSteeredWithTwoFingersToThePanelRetryAndBack)
{
    setIntPreference("vorkeshkey", 20);
    HelloWorld_Duet* game = startBubbles(0);
    ASSERT_NE(nullptr, game);
    ASSERT_NE(nullptr, game->hintLayer);
    tap(left());  // the hint goes and the run starts
    Driver driver(*this, game);
    ASSERT_TRUE(stepUntil(
        [&] {
            if (!game->dead) driver.drive();
            return game->score >= 12 || game->dead;
        },
        60 * 30));
    driver.liftAll();
    ASSERT_FALSE(game->dead) << "after " << game->score << " s";
    EXPECT_TRUE(game->started);
    EXPECT_GT(driver.twoHeld(), 0);
    EXPECT_GT(driver.twoLifted(), 0);
    EXPECT_GT(game->spinningPatterns, 0);
    // Then one finger held on the right until a block meets a bubble.
    touchBegin(right(), 1);
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 60 * 60));
    touchEnd(right(), 1);
    int score = game->score;
    EXPECT_GE(score, 12);
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 61));
    expectPanel(kId, score, 20 + score);

    ASSERT_TRUE(retry());
    HelloWorld_Duet* again = find<HelloWorld_Duet>();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(game, again);
    EXPECT_EQ(0, again->score);
    EXPECT_NE(nullptr, again->hintLayer);  // its second showing
    EXPECT_EQ(2, intPreference(kBubblesHintKey));
    touchBegin(left(), 2);
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 60 * 60));
    touchEnd(left(), 2);
    EXPECT_TRUE(backToMenu());
}

}  // namespace
