// The swing-copter game: the flyer's, platforms' and turned hammer heads'
// boxes at their edges, the pairs and their gaps, the side margins, one
// point per pair however long it stays, the hint tap, the death with its
// frozen hammers, fall and panel, and a whole seeded run played by taps to
// the result panel and the running total.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/launch/AppDelegate.h"
#include "app/base/GameData.h"
#include "app/play/GameOverLayer.h"
#include "app/games/swing/HelloWorld_SwingCopter.h"
#include "basalt/base/CCArray.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureCache.h"
#include "support/GameHarness.h"
#include "support/HeadlessGL.h"
#include "support/LoggedLines.h"
#include "support/RecordedSounds.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

typedef Recorded<HelloWorld_SwingCopter> SwingGame;

const char kSwingHintKey[] = "swing_hintTimes105";

// Under the harness's 640 x 960 window the 432 x 768 design shows 432 x
// 648 units from y 60.
const float kBottom = 60;
const float kTop = 708;
const float kRight = 432;

// ---- Rules as plain functions ----

TEST(SwingCopterRules, FlyerAgainstPlatformBoxesTouchingEdgesCount)
{
    // Crane pictures are 440 x 36. A left platform ends at x 200, a right
    // one starts at x 360, both centred on y 1000 (box 982 to 1018).
    const CCSize crane(440, 36);
    struct Case
    {
        int tag;
        CCPoint flyer;  // bottom centre
        bool hits;
    };
    const Case cases[] = {
        {HelloWorld_SwingCopter::kLeftPlatform, {215, 950}, true},  // left edge on the end
        {HelloWorld_SwingCopter::kLeftPlatform, {216, 950}, false},
        {HelloWorld_SwingCopter::kLeftPlatform, {100, 910}, true},  // top on the underside
        {HelloWorld_SwingCopter::kLeftPlatform, {100, 909}, false},
        {HelloWorld_SwingCopter::kLeftPlatform, {100, 1018}, true},  // bottom on the top side
        {HelloWorld_SwingCopter::kLeftPlatform, {100, 1019}, false},
        {HelloWorld_SwingCopter::kLeftPlatform, {-255, 950}, true},  // far end at x -240
        {HelloWorld_SwingCopter::kLeftPlatform, {-256, 950}, false},
        {HelloWorld_SwingCopter::kRightPlatform, {345, 950}, true},  // right edge on the end
        {HelloWorld_SwingCopter::kRightPlatform, {344, 950}, false},
        {HelloWorld_SwingCopter::kRightPlatform, {500, 910}, true},
        {HelloWorld_SwingCopter::kRightPlatform, {500, 1019}, false},
    };
    for (const Case& c : cases) {
        CCPoint end = c.tag == HelloWorld_SwingCopter::kLeftPlatform ? CCPoint(200, 1000) : CCPoint(360, 1000);
        CCRect box = HelloWorld_SwingCopter::platformBox(c.tag, end, crane);
        EXPECT_EQ(c.hits, box.intersectsRect(HelloWorld_SwingCopter::flyerBox(c.flyer)))
            << "tag " << c.tag << " flyer " << c.flyer.x << ", " << c.flyer.y;
    }
    CCRect flyer = HelloWorld_SwingCopter::flyerBox(CCPoint(100, 210));
    EXPECT_EQ(85, flyer.getMinX());
    EXPECT_EQ(115, flyer.getMaxX());
    EXPECT_EQ(210, flyer.getMinY());
    EXPECT_EQ(282, flyer.getMaxY());
}

TEST(SwingCopterRules, HammerHeadsHitWhereverTheTurnedHeadMeetsTheFlyer)
{
    // Pivot (200, 1000). At rest the head spans x 174 to 227 and y 879 to
    // 924. Turned 30 degrees clockwise its corners lie at (-60.517, -52.818),
    // (-14.617, -79.318), (-37.117, -118.289) and (-83.017, -91.789) from the
    // pivot; turned -30 at (15.483, -78.818), (61.383, -52.318),
    // (83.883, -91.289) and (37.983, -117.789).
    const CCPoint p(200, 1000);
    struct Case
    {
        float rotation;
        CCPoint offset;  // the flyer's bottom centre from the pivot
        bool hits;
        const char* what;
    };
    const Case cases[] = {
        {0, {0, -193}, true, "top touching the head's bottom"},
        {0, {0, -194}, false, "one below the head"},
        {0, {0, -76}, true, "bottom touching the head's top"},
        {0, {0, -75}, false, "one above the head"},
        {0, {42, -100}, true, "left edge touching the head's right end"},
        {0, {43, -100}, false, "one right of the head"},
        {0, {-41, -100}, true, "right edge touching the head's left end"},
        {0, {-42, -100}, false, "one left of the head"},
        // The head crosses the flyer with none of its corners inside it.
        {0, {0, -130}, true, "head right through the flyer"},
        {30, {-97.017f, -120}, true, "one into the leftmost corner"},
        {30, {-99.017f, -120}, false, "one left of the leftmost corner"},
        {30, {-37.117f, -189.289f}, true, "one into the lowest corner"},
        {30, {-37.117f, -191.289f}, false, "one below the lowest corner"},
        {30, {20, -110}, false, "where the head hangs at rest"},
        {-30, {97.883f, -120}, true, "one into the rightmost corner"},
        {-30, {99.883f, -120}, false, "one right of the rightmost corner"},
        {-30, {37.983f, -188.789f}, true, "one into the lowest corner"},
        {-30, {37.983f, -190.789f}, false, "one below the lowest corner"},
        {-30, {20, -110}, true, "swung into the flyer"},
    };
    for (const Case& c : cases) {
        CCRect flyer = HelloWorld_SwingCopter::flyerBox(p + c.offset);
        EXPECT_EQ(c.hits, HelloWorld_SwingCopter::hammerHits(p, c.rotation, flyer))
            << c.rotation << " degrees: " << c.what;
    }

    CCPoint corners[4];
    HelloWorld_SwingCopter::hammerHeadCorners(p, 30, corners);
    const CCPoint turned[4] = {{-60.517f, -52.818f}, {-14.617f, -79.318f}, {-37.117f, -118.289f}, {-83.017f, -91.789f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p.x + turned[i].x, corners[i].x, 0.001) << i;
        EXPECT_NEAR(p.y + turned[i].y, corners[i].y, 0.001) << i;
    }
}

// ---- The game under the harness ----

class SwingCopterTest : public GameTest
{
protected:
    SwingGame* startSwing(int hintTimes = 2)
    {
        setIntPreference(kSwingHintKey, hintTimes);
        return startLayer<SwingGame>(11);
    }
    // No pairs and no spawner (once started): only what the test makes.
    void quiet(HelloWorld_SwingCopter* game)
    {
        game->unschedule(schedule_selector(HelloWorld_SwingCopter::spawnNextPair));
        for (CCSprite* sprite : game->platforms) sprite->removeFromParentAndCleanup(true);
        game->platforms.clear();
    }
    // Hammers of the game still, hanging straight down.
    void stillHammers(HelloWorld_SwingCopter* game)
    {
        for (CCSprite* sprite : game->platforms) {
            sprite->stopAllActions();
            sprite->setRotation(0);
        }
    }
    // Frames with the flyer held at x (the tests' own steering).
    void holdAt(HelloWorld_SwingCopter* game, float x, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            game->player->setPositionX(x);
            step();
        }
    }
    static CCSprite* part(HelloWorld_SwingCopter* game, size_t pair, int tag)
    {
        for (size_t i = pair * 4; i < pair * 4 + 4 && i < game->platforms.size(); ++i) {
            if (game->platforms[i]->getTag() == tag) return game->platforms[i];
        }
        return nullptr;
    }
    static bool showsAtlas(CCSprite* sprite, const char* name)
    {
        const ResInfo* r = resInfos.at(name);
        return sprite->getTextureRect().equals(CCRect(r->x, r->y, r->width, r->height));
    }
    CCPoint anywhere() { return CCPoint(216, 500); }
};

// ---- The atlas texture ----

// The launch keeps only the atlas rows that hold pictures (and an empty row
// under them, to a power of two): every named rectangle draws the same
// pixels as from a texture of the whole image, scaled and turned so that
// filtering reads the texels around each rectangle.
TEST_F(SwingCopterTest, AtlasPicturesDrawAsFromTheWholeImage)
{
    ASSERT_NE(nullptr, atlasTexture);
    ASSERT_FALSE(resInfos.empty());
    CCImage* image = new CCImage();
    ASSERT_TRUE(image->initWithImageFile("atlas.png"));
    CCTexture2D* whole = new CCTexture2D();
    bool uploaded = whole->initWithImage(image);
    image->release();
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(whole->getPixelsWide(), atlasTexture->getPixelsWide());
    EXPECT_LT(atlasTexture->getPixelsHigh() * 2, whole->getPixelsHigh());
    EXPECT_EQ(whole->hasPremultipliedAlpha(), atlasTexture->hasPremultipliedAlpha());

    // Every rectangle in its own cell of a 5-column grid, shrunk to fit it
    // by an uneven factor and turned a little.
    CCLayer* layer = CCLayer::create();
    pushLayer(layer);
    auto frameOf = [&](CCTexture2D* texture) {
        layer->removeAllChildren();
        int cell = 0;
        for (const auto& named : resInfos) {
            const ResInfo& r = *named.second;
            CCSprite* sprite = CCSprite::createWithTexture(texture, CCRect(r.x, r.y, r.width, r.height));
            sprite->setPosition(CCPoint(64 + 128 * (cell % 5), 80 + 150 * (cell / 5)));
            sprite->setScale(std::min(1.6f, 120.0f / std::max(r.width, r.height)) * 0.93f);
            sprite->setRotation(7);
            layer->addChild(sprite);
            ++cell;
        }
        pixelAt(CCPointZero);  // draws the scene as it stands
        return basalt::test::HeadlessGL::instance().readAll();
    };
    EXPECT_TRUE(frameOf(atlasTexture) == frameOf(whole));
    whole->release();
}

// How many rows the atlas texture keeps of a 4 x 64 image whose last row
// holding a pixel is the given one.
TEST_F(SwingCopterTest, AtlasTextureKeepsItsRowsInUseAndAnEmptyOneToAPowerOfTwo)
{
    const struct
    {
        int lastRow;  // -1: no pixel at all
        unsigned int kept;
    } cases[] = {{-1, 1}, {0, 2}, {9, 16}, {14, 16}, {15, 32}, {62, 64}, {63, 64}};
    basalt::test::TempDir dir;
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastRow);
        std::vector<unsigned char> pixels(4 * 64 * 4, 0);
        if (c.lastRow >= 0) {
            unsigned char* p = &pixels[(size_t)(c.lastRow * 4 + 1) * 4];
            p[0] = 200;
            p[3] = 128;
        }
        CCImage* image = new CCImage();
        ASSERT_TRUE(image->initWithImageData(pixels.data(), (int)pixels.size(), CCImage::kFmtRawData, 4, 64));
        std::string path = dir.file("atlas" + std::to_string(c.lastRow) + ".png");
        bool saved = image->saveToFile(path.c_str(), false);
        image->release();
        ASSERT_TRUE(saved);

        CCTexture2D* texture = loadAtlasTexture(path.c_str());
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(4u, texture->getPixelsWide());
        EXPECT_EQ(c.kept, texture->getPixelsHigh());
        EXPECT_TRUE(texture->hasPremultipliedAlpha());
        EXPECT_EQ(texture, loadAtlasTexture(path.c_str()));  // cached under its name
        cache->removeTextureForKey(path.c_str());
    }
    std::vector<std::string> lines;
    lines = basalt::test::loggedLines([&] { EXPECT_EQ(nullptr, loadAtlasTexture(dir.file("none.png").c_str())); });
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::string::npos, lines.back().find("none.png")) << lines.back();
}

TEST_F(SwingCopterTest, FivePairsAboveAFlyerReadyAtTheBottom)
{
    for (unsigned int seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        fixSeed(seed);
        SwingGame* game = startSwing();
        EXPECT_EQ(432, view()->getDesignResolutionSize().width);
        EXPECT_FLOAT_EQ(kBottom, game->visibleOrigin.y);
        EXPECT_EQ(216, game->player->getPositionX());
        EXPECT_FLOAT_EQ(kBottom + 210, game->player->getPositionY());
        EXPECT_EQ(0, game->score);
        EXPECT_EQ(0u, game->scoreNode->getChildrenCount());
        ASSERT_NE(nullptr, game->readyTip);
        ASSERT_NE(nullptr, game->readyTitle);
        EXPECT_FALSE(game->started);

        ASSERT_EQ(20u, game->platforms.size());
        for (size_t pair = 0; pair < 5; ++pair) {
            SCOPED_TRACE(pair);
            const int order[4] = {0, 10, 1, 11};
            for (int i = 0; i < 4; ++i) EXPECT_EQ(order[i], game->platforms[pair * 4 + i]->getTag());
            CCSprite* left = part(game, pair, 0);
            CCSprite* right = part(game, pair, 1);
            float y = 700 + 350.0f * pair;
            EXPECT_EQ(y, left->getPositionY());
            EXPECT_EQ(y, right->getPositionY());
            float gap = right->getPositionX() - left->getPositionX();
            float centre = (right->getPositionX() + left->getPositionX()) / 2;
            if (pair == 0) {
                EXPECT_FLOAT_EQ(200, gap);
                EXPECT_FLOAT_EQ(216, centre);
            } else {
                EXPECT_FLOAT_EQ(160, gap);
                EXPECT_GE(centre, 100);
                EXPECT_LE(centre, 350);
            }
            EXPECT_FLOAT_EQ(left->getPositionX() - 25, part(game, pair, 10)->getPositionX());
            EXPECT_FLOAT_EQ(right->getPositionX() + 25, part(game, pair, 11)->getPositionX());
            EXPECT_EQ(1, left->getAnchorPoint().x);
            EXPECT_EQ(0, right->getAnchorPoint().x);
            EXPECT_EQ(1, part(game, pair, 10)->getAnchorPoint().y);
            EXPECT_TRUE(showsAtlas(left, "crane"));
            EXPECT_TRUE(showsAtlas(part(game, pair, 11), "hammer"));
        }
        // Before the first tap only the hammers move.
        step(12);
        EXPECT_EQ(700, part(game, 0, 0)->getPositionY());
        EXPECT_EQ(216, game->player->getPositionX());
        EXPECT_GT(part(game, 0, 10)->getRotation(), 0);
        EXPECT_EQ(part(game, 0, 10)->getRotation(), part(game, 0, 11)->getRotation());
        leave();
    }
}

TEST_F(SwingCopterTest, TapsTurnTheFlyerAndAPairComesEvery1_4SecondsAt2100)
{
    SwingGame* game = startSwing();
    tap(anywhere());
    EXPECT_TRUE(game->started);
    EXPECT_TRUE(game->movingRight);
    EXPECT_EQ(nullptr, game->readyTip);
    EXPECT_EQ(nullptr, game->readyTitle);
    EXPECT_EQ(1, game->count("flapSFX.mp3"));
    step(6);
    EXPECT_NEAR(216 + 320 * 6 / 60.0f, game->player->getPositionX(), 0.01);
    tap(anywhere());
    EXPECT_FALSE(game->movingRight);
    step(6);
    EXPECT_NEAR(216, game->player->getPositionX(), 0.01);
    EXPECT_NEAR(700 - 250 * 12 / 60.0f, part(game, 0, 0)->getPositionY(), 0.01);

    holdAt(game, 216, 70);  // 82 frames, 1.367 s since the first tap
    ASSERT_EQ(20u, game->platforms.size());
    holdAt(game, 216, 3);  // 1.417 s
    ASSERT_EQ(24u, game->platforms.size());
    CCSprite* newest = part(game, 5, 0);
    CCSprite* before = part(game, 4, 0);
    EXPECT_LE(newest->getPositionY(), 2100);
    EXPECT_GT(newest->getPositionY(), 2100 - 250 * 2 / 60.0f);
    // Pairs keep their spacing: the one made at 2100 at the start has
    // dropped by 350 since.
    EXPECT_NEAR(350, newest->getPositionY() - before->getPositionY(), 250 / 60.0f + 0.01);
    EXPECT_FLOAT_EQ(160, part(game, 5, 1)->getPositionX() - newest->getPositionX());
    EXPECT_FALSE(game->dead);
}

TEST_F(SwingCopterTest, SideMarginsOfTwentyKill)
{
    struct Case
    {
        float x;
        bool dies;
    };
    // Alive first, then the killing place, in one run per side.
    const std::vector<Case> sides[2] = {{{21, false}, {20, true}}, {{kRight - 21, false}, {kRight - 20, true}}};
    for (const std::vector<Case>& side : sides) {
        SwingGame* game = startSwing();
        tap(anywhere());
        quiet(game);
        for (const Case& c : side) {
            SCOPED_TRACE(c.x);
            game->player->setPositionX(c.x);
            step();
            EXPECT_EQ(c.dies, game->dead);
        }
        leave();
    }
}

TEST_F(SwingCopterTest, APlatformOrAHammerHeadThroughTheFlyerKills)
{
    for (int what : {HelloWorld_SwingCopter::kRightPlatform, HelloWorld_SwingCopter::kLeftHammer}) {
        SCOPED_TRACE(what);
        SwingGame* game = startSwing();
        tap(anywhere());
        quiet(game);
        game->spawnPlatformPair(900);  // centred, 200 wide: 116 to 316
        stillHammers(game);
        holdAt(game, 216, 3);
        ASSERT_FALSE(game->dead);
        CCSprite* sprite = part(game, 0, what);
        float y = game->player->getPositionY();
        if (what == HelloWorld_SwingCopter::kRightPlatform) {
            // Its underside on the flyer's top, its end on the flyer's middle.
            sprite->setPosition(CCPoint(216, y + 72 + 18));
        } else {
            // The head straddles the flyer: no corner of it inside the box.
            sprite->setPosition(CCPoint(216, y + 100));
        }
        game->player->setPositionX(216);
        step();
        EXPECT_TRUE(game->dead);
        EXPECT_EQ(1, game->count("die1.mp3"));
        leave();
    }
}

TEST_F(SwingCopterTest, EachPairScoresOnceWhenItsLeftPlatformDropsBelow300)
{
    SwingGame* game = startSwing();
    tap(anywhere());
    quiet(game);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // An empty list makes the next pair a centred one, 200 wide.
        game->spawnPlatformPair(305);
        stillHammers(game);
        CraneSprite* crane = dynamic_cast<CraneSprite*>(part(game, 0, 0));
        ASSERT_NE(nullptr, crane);
        EXPECT_FALSE(crane->scored);
        holdAt(game, 216, 1);  // 300.83
        EXPECT_EQ(round - 1, game->score);
        holdAt(game, 216, 1);  // 296.67
        EXPECT_EQ(round, game->score);
        EXPECT_TRUE(crane->scored);
        EXPECT_EQ(round, game->count("point.mp3"));
        // Down past the flyer and off the bottom (taken away below y -140).
        holdAt(game, 216, 110);
        EXPECT_EQ(round, game->score);
        ASSERT_TRUE(game->platforms.empty());
        EXPECT_FALSE(game->dead);
    }
    // A run starts at 0: the first point shows a lone 1, the second a 2.
    ASSERT_EQ(1u, game->scoreNode->getChildrenCount());
    EXPECT_TRUE(
        showsAtlas(static_cast<CCSprite*>(game->scoreNode->getChildren()->objectAtIndex(0)), "number_score_02"));

    game->score = 105;
    game->updateScoreDisplay();
    CCArray* digits = game->scoreNode->getChildren();
    ASSERT_EQ(3u, digits->count());
    const char* names[3] = {"number_score_05", "number_score_00", "number_score_01"};
    for (unsigned int k = 0; k < 3; ++k) {
        CCSprite* digit = static_cast<CCSprite*>(digits->objectAtIndex(k));
        EXPECT_TRUE(showsAtlas(digit, names[k])) << k;
        EXPECT_EQ(-35.0f * k, digit->getPositionX()) << k;
    }
}

TEST_F(SwingCopterTest, DeathFreezesTheHammersTheFlyerFallsThenThePanel)
{
    setIntPreference("vorkeshkey", 3);
    SwingGame* game = startSwing();
    tap(anywhere());
    // Straight into the right margin (x 412) in 0.61 s, no pair near yet.
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 60));
    EXPECT_GE(game->player->getPositionX(), kRight - 20);
    EXPECT_EQ(1, game->count("die1.mp3"));

    std::vector<float> rotations;
    for (CCSprite* sprite : game->platforms) rotations.push_back(sprite->getRotation());
    size_t pairs = game->platforms.size();
    float x = game->player->getPositionX();
    float y = game->player->getPositionY();
    tap(anywhere());  // taps do nothing now
    EXPECT_EQ(1, game->count("flapSFX.mp3"));
    step(17);  // 0.283 s: still where it died
    EXPECT_EQ(y, game->player->getPositionY());
    step(13);  // 0.5 s: 0.2 s of falling at 500 a second
    EXPECT_NEAR(y - 100, game->player->getPositionY(), 2 * 500 / 60.0f + 0.01);
    EXPECT_EQ(x, game->player->getPositionX());
    EXPECT_FALSE(result().shown);
    // It lands on the visible bottom (y 60) 0.42 s after it starts falling,
    // and the panel comes then.
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 30));
    EXPECT_FLOAT_EQ(kBottom, game->player->getPositionY());
    expectPanel(11, 0);
    EXPECT_FALSE(game->scoreNode->isVisible());

    // Nothing moves or comes while the panel shows.
    step(3 * 60);
    ASSERT_EQ(pairs, game->platforms.size());
    for (size_t i = 0; i < pairs; ++i) EXPECT_EQ(rotations[i], game->platforms[i]->getRotation()) << i;
    EXPECT_EQ(3, intPreference("vorkeshkey"));
}

// Taps towards the centre of the gap of the lowest pair the flyer has not
// passed, turning as it crosses.
void steer(GameHarness& h, HelloWorld_SwingCopter* game)
{
    float bottom = game->player->getPositionY();
    CCSprite* left = nullptr;
    CCSprite* right = nullptr;
    for (CCSprite* sprite : game->platforms) {
        if (sprite->getTag() == HelloWorld_SwingCopter::kLeftPlatform && sprite->getPositionY() + 18 >= bottom) {
            left = sprite;
        } else if (left && sprite->getTag() == HelloWorld_SwingCopter::kRightPlatform) {
            right = sprite;
            break;
        }
    }
    if (!left || !right) return;
    float target = (left->getPositionX() + right->getPositionX()) / 2;
    float x = game->player->getPositionX();
    if ((x < target && !game->movingRight) || (x > target && game->movingRight)) h.tap(CCPoint(216, 500));
}

TEST_F(SwingCopterTest, WholeSeededRunToThePanelAndTheRunningTotal)
{
    setIntPreference(kSwingHintKey, 2);
    setIntPreference("vorkeshkey", 4);
    HelloWorld_SwingCopter* game = start<HelloWorld_SwingCopter>(11);
    ASSERT_NE(nullptr, game);
    tap(CCPoint(216, 500));
    ASSERT_TRUE(stepUntil(
        [&] {
            steer(*this, game);
            return game->score >= 2 || game->dead;
        },
        60 * 30));
    EXPECT_EQ(2, game->score);
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 60 * 10));
    int score = game->score;
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 60 * 2));
    expectPanel(11, score, 4 + score);

    step();
    ASSERT_TRUE(pressPanelButton(1));
    step(2);
    EXPECT_EQ(menuScene(), runningScene());
}

}  // namespace
