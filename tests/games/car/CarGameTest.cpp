// The car game: catches, misses and bomb hits at their edges in every
// mode, caught packets never counted as missed, the lane switch and its
// timing, the touch zones, the speed rule, the spawn heights, and whole
// seeded runs from the menu to the result panel, retry and back (its
// first-play hint is a row of the games' hint table, HintTest.cpp).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/play/GameOverLayer.h"
#include "app/games/car/HelloWorld9.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/sprites/CCSprite.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

std::string hintKey(int id)
{
    return std::string("twocars_") + std::to_string(id) + "intro11hintTimes105";
}

class CarTest : public GameTest
{
protected:
    // The game of the id with its hint already seen hintTimes times.
    HelloWorld9* startCar(int id, int hintTimes = 5)
    {
        setIntPreference(hintKey(id).c_str(), hintTimes);
        HelloWorld9* game = start<HelloWorld9>(id);
        EXPECT_NE(nullptr, game);
        return game;
    }
    // No falling items and no more spawns: only what the test places.
    void quiet(HelloWorld9* game)
    {
        for (auto& items : game->fallingItems) {
            for (CCSprite* item : items) item->removeFromParentAndCleanup(true);
            items.clear();
        }
        game->distanceSinceSpawn = -1e9f;
    }
    // An item of the kind in a lane (0 left, 1 right) of the car's pair.
    CCSprite* place(HelloWorld9* game, int car, int kind, int lane, float y)
    {
        CCSprite* item = CCSprite::create(kind == HelloWorld9::kBomb ? "bomb108.png" : "vorkesh108.png");
        item->setTag(kind);
        item->setScale(game->carCount == 1 ? 1.0f : 0.6f);
        item->setPosition(CCPoint(game->laneX(car, lane), y));
        game->addChild(item);
        game->fallingItems[car].push_back(item);
        return item;
    }
    // A point in the touch zone of the car.
    CCPoint zone(HelloWorld9* game, int car) { return CCPoint(game->pairCenterX[car], 200); }
    int lane(HelloWorld9* game, int car) { return game->cars[car]->getTag(); }
    // A packet right on the car, caught in the next frame.
    void catchOne(HelloWorld9* game)
    {
        place(game, 0, HelloWorld9::kPacket, lane(game, 0), game->cars[0]->getPositionY());
        step();
    }
};

TEST_F(CarTest, ModesLayOutLanesCarsAndSpeeds)
{
    struct Case
    {
        int id;
        float spacing;
        std::vector<float> pairs;
        float carScale;
        float speed;
        float spawnDistance;
    };
    // The three-car run keeps the distance the two-car run before it set.
    const Case cases[] = {
        {1, 200, {320}, 1, 500, 400}, {2, 150, {170, 470}, 1, 600, 300}, {3, 90, {140, 320, 500}, 0.75f, 300, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HelloWorld9* game = startCar(c.id);
        ASSERT_NE(nullptr, game);
        EXPECT_EQ(c.id, game->carCount);
        EXPECT_EQ(c.spacing, game->laneSpacing);
        EXPECT_EQ(c.speed, game->fallSpeed);
        EXPECT_EQ(c.spawnDistance, spawnDistance);
        for (int i = 0; i < game->carCount; ++i) {
            EXPECT_EQ(c.pairs[i], game->pairCenterX[i]);
            CCSprite* car = game->cars[i];
            ASSERT_NE(nullptr, car);
            EXPECT_EQ(300, car->getPositionY());
            EXPECT_EQ(c.carScale, car->getScale());
            EXPECT_EQ(game->laneX(i, car->getTag()), car->getPositionX());
        }
        leave();
    }
    HelloWorld9* one = startCar(1);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(400, spawnDistance);
}

TEST_F(CarTest, CatchesMissesAndBombHitsAtTheirEdges)
{
    enum Outcome {
        kNothing,
        kCaught,
        kEnded
    };
    struct Case
    {
        int id;
        int kind;
        bool ownLane;
        float y;
        Outcome outcome;
    };
    // Car boxes: one and two cars 240 to 360, three cars (scale 0.75)
    // 257.5 to 342.5. Item boxes: 88 high at scale 1, 44.8 at 0.6. A
    // packet is missed once its centre is 10 below the car's bottom edge
    // less half its own height: 166, 187.6 and 205.1.
    const Case cases[] = {
        {1, HelloWorld9::kPacket, true, 404.5f, kNothing},  {1, HelloWorld9::kPacket, true, 403.5f, kCaught},
        {1, HelloWorld9::kPacket, false, 166.5f, kNothing}, {1, HelloWorld9::kPacket, false, 165.5f, kEnded},
        {1, HelloWorld9::kBomb, true, 404.5f, kNothing},    {1, HelloWorld9::kBomb, true, 403.5f, kEnded},
        {1, HelloWorld9::kBomb, true, 195.5f, kNothing},    {1, HelloWorld9::kBomb, false, 300, kNothing},
        {2, HelloWorld9::kPacket, true, 382.9f, kNothing},  {2, HelloWorld9::kPacket, true, 382.0f, kCaught},
        {2, HelloWorld9::kPacket, false, 188.0f, kNothing}, {2, HelloWorld9::kPacket, false, 187.2f, kEnded},
        {2, HelloWorld9::kBomb, true, 382.0f, kEnded},      {2, HelloWorld9::kBomb, false, 300, kNothing},
        {3, HelloWorld9::kPacket, true, 365.3f, kNothing},  {3, HelloWorld9::kPacket, true, 364.5f, kCaught},
        {3, HelloWorld9::kPacket, false, 205.5f, kNothing}, {3, HelloWorld9::kPacket, false, 204.7f, kEnded},
        {3, HelloWorld9::kBomb, true, 364.5f, kEnded},      {3, HelloWorld9::kBomb, false, 300, kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "id " << c.id << " kind " << c.kind << " own lane " << c.ownLane << " y " << c.y);
        HelloWorld9* game = startCar(c.id);
        ASSERT_NE(nullptr, game);
        quiet(game);
        game->fallSpeed = 0;
        int car = game->carCount - 1;
        int carLane = lane(game, car);
        CCSprite* item = place(game, car, c.kind, c.ownLane ? carLane : 1 - carLane, c.y);
        step();
        EXPECT_EQ(c.outcome == kCaught ? 1 : 0, game->score);
        EXPECT_EQ(c.outcome == kEnded, game->stopped);
        if (c.outcome == kCaught) {
            EXPECT_FALSE(item->isVisible());
            EXPECT_EQ(HelloWorld9::kCaughtPacket, item->getTag());
        } else if (c.kind == HelloWorld9::kBomb) {
            EXPECT_EQ(c.outcome != kEnded, item->isVisible());
        }
        leave();
    }
}

TEST_F(CarTest, BombHitFreezesTheRunAndThePanelFollowsASecondLater)
{
    HelloWorld9* game = startCar(2);
    ASSERT_NE(nullptr, game);
    quiet(game);
    catchOne(game);  // car 0
    place(game, 1, HelloWorld9::kPacket, 1 - lane(game, 1), 700);
    CCSprite* bomb = place(game, 1, HelloWorld9::kBomb, lane(game, 1), 380);
    step();
    ASSERT_TRUE(game->stopped);
    EXPECT_EQ(1, timesPlayed("die1.mp3"));
    EXPECT_FALSE(bomb->isVisible());
    ASSERT_NE(nullptr, game->explosion);
    EXPECT_TRUE(game->explosion->isActive());
    EXPECT_EQ(bomb->getPosition().x, game->explosion->getPosition().x);
    EXPECT_EQ(bomb->getPosition().y, game->explosion->getPosition().y);

    // Frozen: nothing falls, touches switch nothing.
    float y = game->fallingItems[1].front()->getPositionY();
    int tag = lane(game, 0);
    tap(zone(game, 0));
    step(30);
    EXPECT_EQ(y, game->fallingItems[1].front()->getPositionY());
    EXPECT_EQ(tag, lane(game, 0));
    EXPECT_FALSE(result().shown);

    step(31);
    expectPanel(2, 1);
    EXPECT_EQ(game->gameOverLayer, panel());
}

TEST_F(CarTest, ACaughtPacketIsNeverMissedAndOtherLaneBombsFallPast)
{
    HelloWorld9* game = startCar(1);
    ASSERT_NE(nullptr, game);
    quiet(game);
    int own = lane(game, 0);
    // The packet reaches the car in the same frames in which it falls
    // past the miss line afterwards: caught first, then no longer tested.
    CCSprite* packet = place(game, 0, HelloWorld9::kPacket, own, 420);
    CCSprite* bomb = place(game, 0, HelloWorld9::kBomb, 1 - own, 420);
    bomb->retain();
    packet->retain();
    ASSERT_TRUE(stepUntil([&] { return game->fallingItems[0].empty() || game->stopped; }, 120));
    EXPECT_FALSE(game->stopped);
    EXPECT_EQ(1, game->score);
    EXPECT_EQ(HelloWorld9::kCaughtPacket, packet->getTag());
    // Both were taken off the layer 200 below the visible bottom.
    EXPECT_EQ(nullptr, packet->getParent());
    EXPECT_EQ(nullptr, bomb->getParent());
    EXPECT_LT(bomb->getPositionY(), -200);
    EXPECT_GE(bomb->getPositionY(), -200 - 500.0f / 60);
    bomb->release();
    packet->release();
}

TEST_F(CarTest, MissedPacketBlinksAndEndsTheRun)
{
    HelloWorld9* game = startCar(3);
    ASSERT_NE(nullptr, game);
    quiet(game);
    CCSprite* packet = place(game, 1, HelloWorld9::kPacket, 1 - lane(game, 1), 260);
    ASSERT_TRUE(stepUntil([&] { return game->stopped; }, 60));
    EXPECT_LT(packet->getPositionY(), 205.1f);
    EXPECT_GT(packet->getPositionY(), 205.1f - 300.0f / 60);
    step(15);
    bool blinked = !packet->isVisible();
    step(10);
    blinked = blinked || !packet->isVisible();
    EXPECT_TRUE(blinked);
    stepSeconds(1);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(0, result().score);
}

TEST_F(CarTest, LaneSwitchTakesAFifthOfASecondUntilTheSpeedPasses1000)
{
    struct Case
    {
        int id;
        float speed;
        int framesBefore;  // still on the way after these frames
        int framesAt;      // there after these
    };
    const Case cases[] = {{1, 500, 11, 14}, {1, 1000, 11, 14}, {1, 1100, 0, 2}, {2, 600, 11, 14}, {3, 300, 11, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "id " << c.id << " speed " << c.speed);
        HelloWorld9* game = startCar(c.id);
        ASSERT_NE(nullptr, game);
        quiet(game);
        game->fallSpeed = c.speed;
        int car = game->carCount - 1;
        int from = lane(game, car);
        tap(zone(game, car));
        EXPECT_EQ(1 - from, lane(game, car));
        float target = game->laneX(car, 1 - from);
        step(c.framesBefore);
        if (c.framesBefore > 0) {
            EXPECT_NE(target, game->cars[car]->getPositionX());
        }
        step(c.framesAt - c.framesBefore);
        EXPECT_FLOAT_EQ(target, game->cars[car]->getPositionX());
        leave();
    }
}

TEST_F(CarTest, TouchZonesAndSeveralTouchesInOneEvent)
{
    HelloWorld9* three = startCar(3);
    ASSERT_NE(nullptr, three);
    struct Zone
    {
        float x;
        int car;
    };
    const Zone zones[] = {{0, 0}, {229.9f, 0}, {230, 1}, {410, 1}, {410.1f, 2}, {640, 2}};
    for (const Zone& z : zones) EXPECT_EQ(z.car, three->carForTouchX(z.x)) << z.x;

    quiet(three);
    int lanes[3] = {lane(three, 0), lane(three, 1), lane(three, 2)};
    float xs[3] = {three->cars[0]->getPositionX(), three->cars[1]->getPositionX(), three->cars[2]->getPositionX()};
    // Two touches on car 0's zone and one on car 2's, in one event.
    tap({{0, CCPoint(100, 100)}, {1, CCPoint(200, 500)}, {2, CCPoint(600, 300)}});
    EXPECT_EQ(lanes[0], lane(three, 0));
    EXPECT_EQ(lanes[1], lane(three, 1));
    EXPECT_EQ(1 - lanes[2], lane(three, 2));
    stepSeconds(0.5);
    EXPECT_FLOAT_EQ(xs[0], three->cars[0]->getPositionX());
    EXPECT_FLOAT_EQ(xs[1], three->cars[1]->getPositionX());
    EXPECT_FLOAT_EQ(three->laneX(2, 1 - lanes[2]), three->cars[2]->getPositionX());

    leave();
    HelloWorld9* two = startCar(2);
    ASSERT_NE(nullptr, two);
    int before[2] = {lane(two, 0), lane(two, 1)};
    tap(CCPoint(319.9f, 900));
    EXPECT_EQ(1 - before[0], lane(two, 0));
    tap(CCPoint(320, 10));
    EXPECT_EQ(1 - before[1], lane(two, 1));
}

TEST_F(CarTest, SpeedRisesBy100OnEvenScoresFromSixInTheOneCarModeOnly)
{
    struct Case
    {
        int id;
        std::vector<float> speedAfter;  // after catches 1, 2, 3...
    };
    std::vector<float> one = {500,  500,  500,  500,  500,  600,  600,  700,  700,  800,  800,  900,  900,
                              1000, 1000, 1100, 1100, 1200, 1200, 1300, 1300, 1400, 1400, 1400, 1400, 1400};
    const Case cases[] = {{1, one}, {2, std::vector<float>(26, 600)}, {3, std::vector<float>(26, 300)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HelloWorld9* game = startCar(c.id);
        ASSERT_NE(nullptr, game);
        quiet(game);
        for (size_t n = 0; n < c.speedAfter.size(); ++n) {
            catchOne(game);
            ASSERT_EQ(static_cast<int>(n + 1), game->score);
            EXPECT_EQ(c.speedAfter[n], game->fallSpeed) << "score " << n + 1;
        }
        ASSERT_NE(nullptr, game->scoreLabel);
        EXPECT_EQ("26", std::string(game->scoreLabel->getString()));
        EXPECT_FALSE(game->stopped);
        leave();
    }
}

TEST_F(CarTest, SpawnsKeepTheirDistanceAboveTheScreen)
{
    for (unsigned int seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        fixSeed(seed);
        HelloWorld9* game = startCar(2);
        ASSERT_NE(nullptr, game);
        quiet(game);
        game->spawnItems();
        game->spawnItems();
        for (int car = 0; car < 2; ++car) {
            ASSERT_EQ(2u, game->fallingItems[car].size());
            CCSprite* first = game->fallingItems[car][0];
            CCSprite* second = game->fallingItems[car][1];
            // Visible top 960: the first lies between 1060 and 1600.
            EXPECT_GE(first->getPositionY(), 1060);
            EXPECT_LE(first->getPositionY(), 1600);
            EXPECT_FLOAT_EQ(first->getPositionY() + 300, second->getPositionY());
            for (CCSprite* item : {first, second}) {
                int kind = item->getTag();
                EXPECT_TRUE(kind == HelloWorld9::kPacket || kind == HelloWorld9::kBomb);
                float x = item->getPositionX();
                EXPECT_TRUE(x == game->laneX(car, 0) || x == game->laneX(car, 1));
                EXPECT_FLOAT_EQ(0.6f, item->getScale());
            }
        }
        leave();
    }
}

// Taps toward the lowest item still coming at each car: under a packet,
// away from a bomb.
void drive(GameHarness& h, HelloWorld9* game)
{
    for (int car = 0; car < game->carCount; ++car) {
        CCSprite* next = nullptr;
        for (CCSprite* item : game->fallingItems[car]) {
            if (item->isVisible() && item->getTag() != HelloWorld9::kCaughtPacket && item->getPositionY() > 230) {
                next = item;
                break;
            }
        }
        if (!next || next->getPositionY() > 700) continue;
        int itemLane = next->getPositionX() < game->pairCenterX[car] ? 0 : 1;
        int want = next->getTag() == HelloWorld9::kPacket ? itemLane : 1 - itemLane;
        if (game->cars[car]->getTag() != want) h.tap(CCPoint(game->pairCenterX[car], 150));
    }
}

TEST_F(CarTest, WholeSeededRunToThePanelRetryAndBack)
{
    setIntPreference("vorkeshkey", 5);
    HelloWorld9* game = startCar(1);
    ASSERT_NE(nullptr, game);
    // Played well until ten packets, then left alone until a miss or a bomb.
    ASSERT_TRUE(stepUntil(
        [&] {
            drive(*this, game);
            return game->score >= 10 || game->stopped;
        },
        60 * 60));
    ASSERT_FALSE(game->stopped);
    EXPECT_EQ(10, game->score);
    EXPECT_EQ(800, game->fallSpeed);
    ASSERT_TRUE(stepUntil([&] { return game->stopped; }, 60 * 10));
    int score = game->score;
    EXPECT_GE(score, 10);
    EXPECT_FALSE(result().shown);
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 61));

    expectPanel(1, score, 5 + score);

    // Retry: a fresh run of the same id in place of this one.
    step();
    ASSERT_TRUE(pressPanelButton(4));
    step(2);
    HelloWorld9* again = find<HelloWorld9>();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(game, again);
    EXPECT_EQ(1, again->gameId);
    EXPECT_EQ(0, again->score);
    EXPECT_FALSE(result().shown);

    // Left alone, the next run ends too; back returns to the menu.
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 60 * 10));
    step();
    ASSERT_TRUE(pressPanelButton(1));
    step(2);
    EXPECT_EQ(menuScene(), runningScene());
}

TEST_F(CarTest, TheSameSeedPlaysTheSameRun)
{
    std::vector<int> scores;
    for (int round = 0; round < 2; ++round) {
        fixSeed(42);
        HelloWorld9* game = startCar(2);
        ASSERT_NE(nullptr, game);
        ASSERT_TRUE(stepUntil(
            [&] {
                drive(*this, game);
                return game->score >= 8 || game->stopped;
            },
            60 * 60));
        ASSERT_TRUE(stepUntil([&] { return game->stopped; }, 60 * 10));
        scores.push_back(game->score);
        float y = 0;
        for (CCSprite* item : game->fallingItems[1]) y += item->getPositionY();
        scores.push_back(static_cast<int>(y * 100));
        leave();
    }
    ASSERT_EQ(4u, scores.size());
    EXPECT_EQ(scores[0], scores[2]);  // the score
    EXPECT_EQ(scores[1], scores[3]);  // where car 1's items stood at the end
    EXPECT_GE(scores[0], 8);
}

}  // namespace
