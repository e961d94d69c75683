// The colour dial game: the sector test at every border of both dials and
// for rotations outside 0 to 360, the pointer images, the speed steps, the
// start colour that keeps the pointer out of its own sector, harmless
// passes through other sectors, the two ways a run ends and the late panel,
// the hint whose tap only starts the turn, the next colour after a point,
// the dials drawn in their pointers' colours, and whole seeded runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/launch/AppDelegate.h"
#include "app/base/GameRegistry.h"
#include "app/games/colourdial/HelloWorld3.h"
#include "basalt/base/ccAngles.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/sprites/CCSprite.h"
#include "support/GameHarness.h"
#include "support/RecordedSounds.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

typedef Recorded<HelloWorld3> DialGame;

const float kMid[] = {0, 0, 90, 180, 270};  // four-sector middles by colour

TEST(ColourDialRules, FourSectorsSplitAtTheDiagonals)
{
    struct Case
    {
        float rotation;
        int colour;
    };
    const Case cases[] = {{0, 1},      {44, 1},    {44.99f, 1}, {45, 2},      {134, 2},    {134.9f, 2},  {135, 3},
                          {224.5f, 3}, {225, 4},   {314, 4},    {314.99f, 4}, {315, 1},    {359.99f, 1}, {360, 1},
                          {405, 2},    {-0.5f, 1}, {-1, 1},     {-45, 1},     {-45.9f, 1}, {-46, 4},     {-135, 4},
                          {-136, 3},   {-314, 2},  {-315, 2},   {-359.5f, 1}, {-360, 1},   {-405, 1},    {-406, 4},
                          {1000, 4},   {-1000, 2}, {7245, 2}};
    for (const Case& c : cases) {
        for (int colour = 0; colour <= 5; ++colour) {
            EXPECT_EQ(colour == c.colour, HelloWorld3::sectorHolds(4, colour, c.rotation))
                << "rotation " << c.rotation << " colour " << colour;
        }
    }
    // Every whole degree lies in exactly one sector, and the sectors are 90
    // degrees wide.
    int widths[5] = {0, 0, 0, 0, 0};
    for (int a = 0; a < 360; ++a) {
        int owners = 0;
        for (int colour = 1; colour <= 4; ++colour) {
            if (HelloWorld3::sectorHolds(4, colour, static_cast<float>(a))) {
                owners += 1;
                widths[colour] += 1;
            }
        }
        EXPECT_EQ(1, owners) << a;
    }
    for (int colour = 1; colour <= 4; ++colour) EXPECT_EQ(90, widths[colour]) << colour;
}

TEST(ColourDialRules, EightSectorsShareTheirBorderDegrees)
{
    for (int a = 0; a < 360; ++a) {
        for (int colour = 1; colour <= 8; ++colour) {
            bool inside = 45 * (colour - 1) <= a && a <= 45 * colour;
            EXPECT_EQ(inside, HelloWorld3::sectorHolds(8, colour, static_cast<float>(a))) << a << " " << colour;
            // A fraction above the degree counts as the degree; a negative
            // rotation counts as itself plus 360.
            EXPECT_EQ(inside, HelloWorld3::sectorHolds(8, colour, a + 0.75f)) << a << " " << colour;
            if (a > 0) {
                EXPECT_EQ(inside, HelloWorld3::sectorHolds(8, colour, static_cast<float>(a - 360)))
                    << a - 360 << " " << colour;
            }
        }
    }
    struct Case
    {
        float rotation;
        std::vector<int> colours;
    };
    const Case cases[] = {{45, {1, 2}}, {44.9f, {1}}, {-315, {1, 2}}, {90, {2, 3}},  {315, {7, 8}}, {359.9f, {8}},
                          {0, {1}},     {-0.9f, {1}}, {-1, {8}},      {-45, {7, 8}}, {720, {1}},    {405.5f, {1, 2}}};
    for (const Case& c : cases) {
        for (int colour = 0; colour <= 9; ++colour) {
            bool expected = false;
            for (int k : c.colours) expected = expected || k == colour;
            EXPECT_EQ(expected, HelloWorld3::sectorHolds(8, colour, c.rotation)) << c.rotation << " " << colour;
        }
    }
    // A rotation that is not a number lies in no sector.
    EXPECT_FALSE(HelloWorld3::sectorHolds(8, 1, std::nanf("")));
    EXPECT_FALSE(HelloWorld3::sectorHolds(4, 1, INFINITY));
}

TEST(ColourDialRules, PointerImagesAndSpeedSteps)
{
    const int fourSectorImages[] = {6, 1, 3, 4, 6, 6, 6};  // colours 0 to 6
    for (int colour = 0; colour <= 6; ++colour) {
        EXPECT_EQ(fourSectorImages[colour], HelloWorld3::imageIndexForColor(1, colour)) << colour;
    }
    for (int colour = 1; colour <= 8; ++colour) EXPECT_EQ(colour, HelloWorld3::imageIndexForColor(2, colour));

    // The speed after each point of a four-sector run.
    float speed = 240;
    for (int score = 1; score <= 45; ++score) {
        speed = HelloWorld3::speedAfterPoint(score, speed);
        float expected = score < 5 ? 240 : score < 10 ? 270 : score < 20 ? 300 : 330;
        EXPECT_EQ(expected, speed) << "score " << score;
    }
}

class ColourDialTest : public GameTest
{
protected:
    static std::string hintKey(int id)
    {
        return std::string(id == 12 ? "dial1intro11" : "dail2intro11") + "hintTimes105";
    }
    // The game of the id through the registry, its hint seen hintTimes times.
    HelloWorld3* startDial(int id, int hintTimes = 2)
    {
        setIntPreference(hintKey(id).c_str(), hintTimes);
        HelloWorld3* game = start<HelloWorld3>(id);
        EXPECT_NE(nullptr, game);
        return game;
    }
    // The same game with its sounds recorded.
    DialGame* startRecorded(int id, int hintTimes = 2)
    {
        setIntPreference(hintKey(id).c_str(), hintTimes);
        applyGameDesign(id);
        DialGame* game = new DialGame();
        game->autorelease();
        game->init(id);
        pushLayer(id, game);
        return game;
    }
    float rotation(HelloWorld3* game) { return game->pointer->getRotation(); }
    void tapDial() { tap(CCPoint(320, 480)); }
    // Frames until the pointer lies in its own sector (with one more frame
    // of margin to spare), at most a full turn's worth.
    bool turnIntoOwnSector(HelloWorld3* game)
    {
        return stepUntil(
            [&] {
                float ahead = game->turnSpeed / 60 * 2 * (game->turnDirection == HelloWorld3::kClockwise ? 1 : -1);
                return game->isInOwnSector() &&
                       HelloWorld3::sectorHolds(game->sectorCount, game->pointerColour(), rotation(game) + ahead);
            },
            200);
    }
};

TEST_F(ColourDialTest, ThePointerStartsUpInAColourThatIsNotItsSector)
{
    struct Case
    {
        int id;
        int mode;
        int sectors;
        float speed;
        int lastColour;
    };
    const Case cases[] = {{12, 1, 4, 240, 4}, {13, 2, 8, 150, 7}};
    for (const Case& c : cases) {
        std::vector<int> seen(9, 0);
        auto allSeen = [&] {
            for (int colour = 2; colour <= c.lastColour; ++colour) {
                if (seen[colour] == 0) return false;
            }
            return true;
        };
        // Seeds until every start colour has come up.
        for (unsigned int seed = 1; seed <= 40 && !allSeen(); ++seed) {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " seed " << seed);
            fixSeed(seed);
            HelloWorld3* game = startDial(c.id);
            ASSERT_NE(nullptr, game);
            EXPECT_EQ(c.mode, game->mode);
            EXPECT_EQ(c.sectors, game->sectorCount);
            EXPECT_EQ(c.speed, game->turnSpeed);
            EXPECT_EQ(HelloWorld3::kClockwise, game->turnDirection);
            EXPECT_LE(rotation(game), game->turnSpeed / 60);  // at most one frame turned
            int colour = game->pointerColour();
            ASSERT_GE(colour, 2);
            ASSERT_LE(colour, c.lastColour);
            seen[colour] += 1;
            EXPECT_FALSE(game->isInOwnSector());
            EXPECT_EQ(bTextures[HelloWorld3::imageIndexForColor(c.mode, colour) - 1], game->pointer->getTexture());
            EXPECT_TRUE(CCPoint(0.5f, 0).equals(game->pointer->getAnchorPoint()));
            EXPECT_TRUE(game->screenCenter.equals(game->dialNode->getPosition()));
            EXPECT_STREQ("0", game->scoreLabel->getString());
            leave();
        }
        EXPECT_TRUE(allSeen());
    }
}

TEST_F(ColourDialTest, OnlyLeavingItsOwnSectorUntappedEndsTheRun)
{
    for (int id : {12, 13}) {
        SCOPED_TRACE(id);
        DialGame* game = startRecorded(id);
        ASSERT_NE(nullptr, game);
        // On its way the pointer passes the sectors of other colours.
        int colour = game->pointerColour();
        int passed = 0;
        int last = -1;
        while (!game->isInOwnSector()) {
            int now = -1;
            for (int k = 1; k <= game->sectorCount; ++k) {
                if (HelloWorld3::sectorHolds(game->sectorCount, k, rotation(game))) now = k;
            }
            if (now != last) passed += 1;
            last = now;
            step();
            ASSERT_FALSE(game->dead);
            ASSERT_LT(rotation(game), 360);
        }
        EXPECT_GE(passed, colour - 1);
        // Untapped, it dies in the frame that takes it out.
        ASSERT_TRUE(stepUntil([&] { return game->dead; }, 120));
        EXPECT_FALSE(game->isInOwnSector());
        EXPECT_TRUE(HelloWorld3::sectorHolds(game->sectorCount, colour, rotation(game) - game->turnSpeed / 60));
        EXPECT_EQ(std::vector<std::string>{"die1.mp3"}, game->sounds);
        // The pointer stops; touches fall through now.
        float stopped = rotation(game);
        EXPECT_FALSE(game->ccTouchBegan(nullptr, nullptr));
        step(17);
        EXPECT_EQ(stopped, rotation(game));
        EXPECT_FALSE(result().shown);
        step(2);
        ASSERT_TRUE(result().shown);
        EXPECT_EQ(id, result().gameId);
        EXPECT_FALSE(result().failed);
        EXPECT_EQ(0, result().score);
        leave();
    }
}

TEST_F(ColourDialTest, ARightTapScoresRecoloursAndReversesAWrongOneEnds)
{
    for (int id : {12, 13}) {
        SCOPED_TRACE(id);
        DialGame* game = startRecorded(id);
        ASSERT_NE(nullptr, game);
        ASSERT_TRUE(turnIntoOwnSector(game));
        int before = game->pointerColour();
        tapDial();
        EXPECT_EQ(1, game->score);
        EXPECT_STREQ("1", game->scoreLabel->getString());
        EXPECT_EQ(HelloWorld3::kAnticlockwise, game->turnDirection);
        EXPECT_EQ((std::vector<std::string>{"point.mp3", "tap_1.mp3"}), game->sounds);
        int after = game->pointerColour();
        EXPECT_GE(after, 1);
        EXPECT_LE(after, game->sectorCount);
        EXPECT_EQ(bTextures[HelloWorld3::imageIndexForColor(game->mode, after) - 1], game->pointer->getTexture());
        // The turn goes the other way now.
        float at = rotation(game);
        step();
        EXPECT_NEAR(at - game->turnSpeed / 60, rotation(game), 1e-3);

        // A tap outside the (new) sector ends the run at once.
        game->pointer->setRotation(kMid[1] + (after == 1 ? 180 : 0) + (game->sectorCount == 8 ? 22 : 0));
        game->sounds.clear();
        ASSERT_FALSE(game->isInOwnSector()) << before << " -> " << after;
        tapDial();
        EXPECT_TRUE(game->dead);
        EXPECT_EQ(1, game->score);
        EXPECT_EQ((std::vector<std::string>{"die1.mp3", "tap_1.mp3"}), game->sounds);
        step(17);
        EXPECT_FALSE(result().shown);
        step(2);
        ASSERT_TRUE(result().shown);
        EXPECT_EQ(id, result().gameId);
        EXPECT_FALSE(result().failed);
        EXPECT_EQ(1, result().score);
        leave();
    }
}

TEST_F(ColourDialTest, TheNextColourAfterAPoint)
{
    // Four sectors: one to three sectors on, the same colour only when the
    // draw is at its very top. Eight sectors: half of the time the
    // neighbour the reversed pointer meets first.
    for (int id : {12, 13}) {
        SCOPED_TRACE(id);
        HelloWorld3* game = startDial(id);
        ASSERT_NE(nullptr, game);
        int n = game->sectorCount;
        const int draws = 400;
        int same = 0;
        int neighbour = 0;
        std::vector<int> offsets(n, 0);
        for (int i = 0; i < draws; ++i) {
            int old = game->pointerColour();
            int direction = game->turnDirection;
            game->addPoint();
            int now = game->pointerColour();
            ASSERT_GE(now, 1);
            ASSERT_LE(now, n);
            ASSERT_EQ(1 - direction, game->turnDirection);
            int offset = ((now - old) % n + n) % n;
            offsets[offset] += 1;
            same += now == old;
            int expectedNeighbour = direction == HelloWorld3::kClockwise ? (old + n - 2) % n + 1 : old % n + 1;
            neighbour += now == expectedNeighbour;
        }
        EXPECT_EQ(draws, game->score);
        EXPECT_LE(same, 1);
        for (int k = 1; k < n; ++k) EXPECT_GT(offsets[k], 0) << "offset " << k;
        if (n == 4) {
            EXPECT_EQ(330, game->turnSpeed);
        } else {
            EXPECT_EQ(150, game->turnSpeed);
            // Half of the draws plus a seventh of the other half.
            EXPECT_GT(neighbour, draws * 0.5);
            EXPECT_LT(neighbour, draws * 0.7);
        }
        leave();
    }
}

TEST_F(ColourDialTest, EachSectorIsDrawnInItsPointersColour)
{
    for (int id : {12, 13}) {
        HelloWorld3* game = startDial(id);
        ASSERT_NE(nullptr, game);
        game->unscheduleUpdate();
        for (int colour = 1; colour <= game->sectorCount; ++colour) {
            SCOPED_TRACE(testing::Message() << id << " colour " << colour);
            float middle = game->sectorCount == 4 ? kMid[colour] : 45.0f * colour - 22.5f;
            game->pointer->setRotation(middle);
            game->pointer->setTag(colour);
            game->pointer->setTexture(bTextures[HelloWorld3::imageIndexForColor(game->mode, colour) - 1]);
            step();
            ASSERT_TRUE(game->isInOwnSector());
            // On the pointer's shaft, and on the dial beside its tip.
            float r = middle * kCCPiF / 180;
            CCPoint shaft = game->screenCenter + CCPoint(std::sin(r), std::cos(r)) * 120;
            float beside = (middle + 12) * kCCPiF / 180;
            CCPoint sector = game->screenCenter + CCPoint(std::sin(beside), std::cos(beside)) * 225;
            test::Pixel a = pixelAt(shaft);
            test::Pixel b = pixelAt(sector);
            EXPECT_NEAR(a.r, b.r, 12);
            EXPECT_NEAR(a.g, b.g, 12);
            EXPECT_NEAR(a.b, b.b, 12);
            // Not the white of the background.
            EXPECT_LT(std::min({b.r, b.g, b.b}), 200);
        }
        leave();
    }
}

// Plays by looking at the dial: a tap once the pointer is well inside its
// own sector, until the score is reached; then the pointer is left to run
// out of its sector.
TEST_F(ColourDialTest, WholeSeededRunsToThePanelAndTheTotal)
{
    struct Case
    {
        int id;
        unsigned int seed;
        int points;
        float speed;
    };
    const Case cases[] = {{12, 7, 21, 330}, {13, 3, 12, 150}};
    setIntPreference("vorkeshkey", 4);
    int total = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fixSeed(c.seed);
        HelloWorld3* game = startDial(c.id, 0);
        ASSERT_NE(nullptr, game);
        tapDial();  // takes the hint away
        std::vector<float> speeds;
        while (game->score < c.points) {
            ASSERT_TRUE(turnIntoOwnSector(game)) << "score " << game->score;
            tapDial();
            ASSERT_FALSE(game->dead) << "score " << game->score;
            speeds.push_back(game->turnSpeed);
        }
        EXPECT_EQ(c.speed, game->turnSpeed);
        if (c.id == 12) {
            EXPECT_EQ(270, speeds[4]);
            EXPECT_EQ(300, speeds[9]);
            EXPECT_EQ(330, speeds[19]);
        }
        ASSERT_TRUE(stepUntil([&] { return game->dead; }, 400));
        EXPECT_FALSE(result().shown);
        stepSeconds(0.32);
        ASSERT_TRUE(result().shown);
        EXPECT_EQ(c.id, result().gameId);
        EXPECT_FALSE(result().failed);
        EXPECT_EQ(c.points, result().score);
        total += c.points;
        EXPECT_EQ(total, intPreference("vorkeshkey"));
        leave();
    }
}

}  // namespace
