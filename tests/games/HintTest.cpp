// The first-play hint of the games that dim the screen for it: it shows on
// the first runs only (its counter counts each of them and stays still once
// they are over), dark at 200 over the game at z 20, and the tap that takes
// it away removes it (or hides it, kept under the game) and does what the
// game says: nothing else, or already plays. One row per game; each row
// gives its game's own steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/base/AppUtils.h"
#include "app/base/RemoteSwitches.h"
#include "app/games/bubbles/HelloWorld_Duet.h"
#include "app/games/car/HelloWorld9.h"
#include "app/games/chop/HelloWorld_Timberman.h"
#include "app/games/climber/HelloWorld.h"
#include "app/games/colourdial/HelloWorld3.h"
#include "app/games/heptagon/HelloWorld_CrazyBounce.h"
#include "app/games/hexagon/HelloWorld_HexFRVR.h"
#include "app/games/inchworm/HelloWorld_Inchy.h"
#include "app/games/inchworm/Player2.h"
#include "app/games/matchcolour/HelloWorld_MatchColor.h"
#include "app/games/ninja/HelloWorld_FourNinja.h"
#include "app/games/pins/HelloWorld_AA.h"
#include "app/games/pong/HelloWorld8.h"
#include "app/games/swing/HelloWorld_SwingCopter.h"
#include "basalt/base/CCArray.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/sprites/CCSprite.h"
#include "games/pins/PinsGameFixture.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {
namespace first_play_hint {

// What the hint's tap does to its layer.
enum class Taken {
    Removed,  // off the game, the game's pointer cleared
    Hidden    // kept under the game, invisible
};

// A game's own steps in a run, on the running game.
template <class Game> struct Steps
{
    // While the hint shows: how it looks, and that nothing plays under it.
    std::function<void(GameHarness&, Game*)> underHint;
    // The tap that takes the hint away, and what else that tap did.
    std::function<void(GameHarness&, Game*)> hintTap;
    // The run from there on, or from its start when no hint showed.
    std::function<void(GameHarness&, Game*, bool hintShown)> play;
};

// A game with its hint: the counter's key, how many runs show the hint,
// the counts the runs start from.
struct HintedGame
{
    std::string name;
    int gameId;
    std::string counterKey;
    int showings;
    std::vector<int> counts;
    Taken taken;
    std::function<CCNode*(GameHarness&)> start;
    std::function<CCLayerColor*(CCNode*)> hintOf;
    Steps<CCNode> steps;
};

// A failing row is named, not dumped.
void PrintTo(const HintedGame& game, std::ostream* out)
{
    *out << game.name;
}

// A step on the game as the table holds it, on the game's node.
template <class Game, class... More>
std::function<void(GameHarness&, CCNode*, More...)> onGame(const std::function<void(GameHarness&, Game*, More...)>& f)
{
    if (!f) return nullptr;
    return [f](GameHarness& h, CCNode* game, More... more) { f(h, static_cast<Game*>(game), more...); };
}

// How a row finds its game's hint layer: a member or a getter. (The game's
// class is taken from the row's steps, not from this.)
template <class Game> using HintOf = std::function<CCLayerColor*(typename std::common_type<Game>::type*)>;

// The row of a game started through the registry, as the menu starts it,
// its hint layer the member given.
template <class Game>
HintedGame hinted(const char* name, int gameId, const std::string& counterKey, int showings, std::vector<int> counts,
                  Taken taken, const Steps<Game>& steps, HintOf<Game> hint = &Game::hintLayer)
{
    return {name,
            gameId,
            counterKey,
            showings,
            std::move(counts),
            taken,
            [gameId](GameHarness& h) -> CCNode* { return h.start<Game>(gameId); },
            [hint](CCNode* game) { return hint(static_cast<Game*>(game)); },
            {onGame(steps.underHint), onGame(steps.hintTap), onGame(steps.play)}};
}

// The first child of the hint, as drawn across.
float firstLineWidth(CCLayerColor* hint)
{
    CCNode* line = static_cast<CCNode*>(hint->getChildren()->objectAtIndex(0));
    return line->getContentSize().width * line->getScale();
}

void expectNearPoint(const CCPoint& expected, const CCPoint& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 0.01f);
    EXPECT_NEAR(expected.y, actual.y, 0.01f);
}

HintedGame swingCopter()
{
    const CCPoint anywhere(216, 500);
    Steps<HelloWorld_SwingCopter> s;
    s.underHint = [](GameHarness&, HelloWorld_SwingCopter* game) {
        // Its one red line keeps its size however far it runs (the screen
        // was laid out around it at full size): its font's size, unscaled,
        // whatever the face's widths.
        auto* line = dynamic_cast<CCLabelTTF*>(game->hintLayer->getChildren()->objectAtIndex(0));
        ASSERT_NE(nullptr, line);
        EXPECT_EQ(255, line->getColor().r);
        EXPECT_STREQ(localizedString("swingcoptershint1"), line->getString());
        EXPECT_EQ(35, line->getFontSize());
        EXPECT_EQ(1, line->getScale());
    };
    s.hintTap = [=](GameHarness& h, HelloWorld_SwingCopter* game) {
        h.tap(anywhere);
        EXPECT_FALSE(game->started);
        EXPECT_FALSE(game->movingRight);
        EXPECT_EQ(0, h.timesPlayed("flapSFX.mp3"));
        h.step(30);
        EXPECT_EQ(216, game->player->getPositionX());
    };
    s.play = [=](GameHarness& h, HelloWorld_SwingCopter* game, bool) {
        h.tap(anywhere);
        EXPECT_TRUE(game->started);
        EXPECT_TRUE(game->movingRight);
        EXPECT_EQ(1, h.timesPlayed("flapSFX.mp3"));
    };
    return hinted("SwingCopter", 11, "swing_hintTimes105", 2, {0, 1, 2, 7}, Taken::Removed, s);
}

HintedGame circlePong()
{
    const CCPoint screen(320, 300);
    Steps<HelloWorld8> s;
    s.underHint = [](GameHarness&, HelloWorld8* game) {
        CCArray* children = game->hintLayer->getChildren();
        ASSERT_NE(nullptr, children);
        ASSERT_EQ(2u, children->count());
        auto* red = dynamic_cast<CCLabelTTF*>(children->objectAtIndex(0));
        auto* green = dynamic_cast<CCLabelTTF*>(children->objectAtIndex(1));
        ASSERT_NE(nullptr, red);
        ASSERT_NE(nullptr, green);
        EXPECT_EQ(255, red->getColor().r);
        EXPECT_EQ(255, green->getColor().g);
        EXPECT_STREQ(localizedString("circleponghint1"), red->getString());
        EXPECT_EQ(game->visibleOrigin.y + 700, red->getPositionY());
        // Nothing runs off the screen's edges.
        for (CCLabelTTF* label : {red, green}) {
            EXPECT_LE(label->getContentSize().width * label->getScale(), game->visibleSize.width - 20 + 0.01f);
        }
    };
    s.hintTap = [=](GameHarness& h, HelloWorld8* game) {
        h.tap(screen);
        EXPECT_FALSE(game->started);
        EXPECT_EQ(1, game->direction);
        h.step(10);
        EXPECT_EQ(game->screenCenter.y, game->ball->getPositionY());
    };
    s.play = [=](GameHarness& h, HelloWorld8* game, bool) {
        h.tap(screen);
        EXPECT_TRUE(game->started);
        EXPECT_EQ(0, game->direction);
    };
    return hinted("CirclePong", 23, "circlepong_hintTimes105", 3, {0, 1, 2, 3, 8}, Taken::Removed, s);
}

// The timed modes of the bar climber (27, 28) show a hint each; the others
// (4) show none.
Steps<HelloWorld> barClimberSteps()
{
    const CCPoint screen(320, 300);
    Steps<HelloWorld> s;
    s.hintTap = [=](GameHarness& h, HelloWorld* game) {
        const float y = game->bird->getPositionY();
        h.tap(screen);
        EXPECT_FALSE(game->started);
        EXPECT_EQ(0, game->birdSpeed);
        h.step(10);
        EXPECT_EQ(y, game->bird->getPositionY());
        EXPECT_TRUE(game->readyTip->isVisible());
    };
    s.play = [=](GameHarness& h, HelloWorld* game, bool) {
        h.tap(screen);
        EXPECT_TRUE(game->started);
        EXPECT_EQ(800, game->birdSpeed);
    };
    return s;
}

HintedGame inchworm()
{
    const CCPoint screen(320, 480);
    Steps<HelloWorld_Inchy> s;
    s.underHint = [](GameHarness&, HelloWorld_Inchy* game) {
        // Its line fits across the screen.
        EXPECT_LE(firstLineWidth(game->hintLayer), 620.5f);
    };
    s.hintTap = [=](GameHarness& h, HelloWorld_Inchy* game) {
        h.clearPlayedEffects();
        h.tap(screen);
        EXPECT_FALSE(game->started);
        EXPECT_TRUE(h.playedEffects().empty());
    };
    s.play = [=](GameHarness& h, HelloWorld_Inchy* game, bool) {
        auto head = [game] { return game->worm->getPosition() + game->worm->mouth->getPosition(); };
        CCPoint before = head();
        h.tap(screen);
        EXPECT_TRUE(game->started);
        EXPECT_FALSE(game->readyTip->isVisible());
        EXPECT_TRUE(game->scoreLabel->isVisible());
        EXPECT_EQ(0, game->score);
        EXPECT_FALSE(game->dead);
        h.step(5);
        EXPECT_FALSE(before.equals(head()));
    };
    return hinted("Inchworm", 21, "inchy2hintTimes105", 2, {0, 1, 2, 7}, Taken::Hidden, s);
}

HintedGame heptagonBounce()
{
    Steps<HelloWorld_CrazyBounce> s;
    s.underHint = [](GameHarness& h, HelloWorld_CrazyBounce* game) {
        EXPECT_FALSE(game->started);
        // Its line fits across the screen.
        EXPECT_LE(firstLineWidth(game->hintLayer), 620.5f);
        // The ball hangs at the centre.
        h.stepSeconds(1);
        EXPECT_TRUE(game->screenCenter.equals(game->ball->getPosition()));
    };
    s.hintTap = [](GameHarness& h, HelloWorld_CrazyBounce* game) {
        h.clearPlayedEffects();
        h.tap(CCPoint(320, 480));
        EXPECT_EQ(nullptr, h.find<CCLayerColor>());
        EXPECT_TRUE(game->started);
        EXPECT_TRUE(h.playedEffects().empty());
        h.step(5);
        EXPECT_EQ(0, game->bottomSide);
        EXPECT_EQ(0, game->heptagon->getRotation());
    };
    s.play = [](GameHarness& h, HelloWorld_CrazyBounce* game, bool hintShown) {
        if (!hintShown) {
            EXPECT_TRUE(game->started);
        }
        h.step(5);
        EXPECT_LT(game->ball->getPositionY(), game->screenCenter.y);
    };
    return hinted("HeptagonBounce", 14, "crazybouncehinthintTimes105", 2, {0, 1, 2}, Taken::Removed, s);
}

HintedGame chop()
{
    // The first touch chops on its side whether or not the hint showed;
    // the tap pictures go with it.
    auto firstChop = [](GameHarness& h, HelloWorld_Timberman* game) {
        CCSprite* left = game->tapLeftSprite;
        CCSprite* right = game->tapRightSprite;
        ASSERT_NE(nullptr, left);
        ASSERT_NE(nullptr, right);
        left->retain();
        right->retain();
        h.step(30);
        EXPECT_FALSE(game->started);
        EXPECT_EQ(50, game->gauge);
        h.tap(CCPoint(100, 300));
        EXPECT_TRUE(game->started);
        EXPECT_EQ(nullptr, game->hintLayer);
        EXPECT_EQ(nullptr, left->getParent());
        EXPECT_EQ(nullptr, right->getParent());
        EXPECT_EQ(nullptr, game->tapLeftSprite);
        EXPECT_EQ(1, game->score);
        EXPECT_EQ(1, game->playerSide);
        EXPECT_FALSE(game->player->isFlipX());
        h.step(6);
        EXPECT_LT(game->gauge, 51.5f);
        left->release();
        right->release();
    };
    Steps<HelloWorld_Timberman> s;
    s.hintTap = firstChop;
    s.play = [=](GameHarness& h, HelloWorld_Timberman* game, bool hintShown) {
        if (!hintShown) firstChop(h, game);
    };
    return hinted("Chop", 8, "timbermanhintTimes105", 2, {0, 1, 2, 7}, Taken::Removed, s);
}

HintedGame hexagon()
{
    auto slot = [](HelloWorld_HexFRVR* game) { return CCPoint(game->trayX[1], game->trayY); };
    // The first touch lands on a piece and still picks nothing up.
    auto firstTouch = [=](GameHarness& h, HelloWorld_HexFRVR* game) {
        CCNode* piece = game->trayPieces[1];
        CCPoint home = piece->getPosition();
        h.tap(slot(game));
        h.step();
        EXPECT_TRUE(game->started);
        EXPECT_EQ(nullptr, game->hintLayer);
        EXPECT_EQ(nullptr, game->draggedPiece);
        EXPECT_EQ(0, h.timesPlayed("tap_1.mp3"));
        expectNearPoint(home, piece->getPosition());
    };
    Steps<HelloWorld_HexFRVR> s;
    s.underHint = [](GameHarness&, HelloWorld_HexFRVR* game) {
        // It is wrapped to leave room on both sides of the screen, not
        // drawn from edge to edge.
        EXPECT_LE(firstLineWidth(game->hintLayer), game->visibleSize.width - 60);
        CCNode* label = static_cast<CCNode*>(game->hintLayer->getChildren()->objectAtIndex(0));
        EXPECT_NEAR(game->visibleOrigin.y + 700, label->getPositionY(), 0.01f);
    };
    s.hintTap = firstTouch;
    // The second one does.
    s.play = [=](GameHarness& h, HelloWorld_HexFRVR* game, bool hintShown) {
        if (!hintShown) firstTouch(h, game);
        CCNode* piece = game->trayPieces[1];
        CCPoint home = piece->getPosition();
        h.touchBegin(slot(game));
        h.step();
        EXPECT_EQ(piece, game->draggedPiece);
        EXPECT_EQ(1, game->draggedSlot);
        EXPECT_FLOAT_EQ(0.95f, piece->getScale());
        expectNearPoint(home + CCPoint(0, 150), piece->getPosition());
        EXPECT_EQ(1, h.timesPlayed("tap_1.mp3"));
        h.touchEnd(slot(game));
        h.step();
    };
    return hinted("Hexagon", 36, "hexintro11hintTimes105", 2, {0, 1, 2, 7}, Taken::Removed, s);
}

HintedGame orbitingBubbles()
{
    const CCPoint right(540, 500);
    Steps<HelloWorld_Duet> s;
    s.underHint = [](GameHarness&, HelloWorld_Duet* game) { EXPECT_EQ(6u, game->hintLayer->getChildrenCount()); };
    // The touch that takes the hint away already steers.
    s.hintTap = [=](GameHarness& h, HelloWorld_Duet*) { h.touchBegin(right, 1); };
    s.play = [=](GameHarness& h, HelloWorld_Duet* game, bool hintShown) {
        if (!hintShown) h.touchBegin(right, 1);
        h.step(6);
        EXPECT_NEAR(30, game->orbit->getRotation(), 1e-3f);
        h.touchEnd(right, 1);
    };
    return hinted("OrbitingBubbles", 16, "duethintTimes105", 2, {0, 1, 2}, Taken::Hidden, s);
}

HintedGame fourNinja()
{
    auto blockCount = [](HelloWorld_FourNinja* game) {
        size_t n = 0;
        for (auto& blocks : game->quadrantBlocks) n += blocks.size();
        return n;
    };
    Steps<HelloWorld_FourNinja> s;
    s.underHint = [=](GameHarness& h, HelloWorld_FourNinja* game) {
        ASSERT_EQ(4u, game->hintLayer->getChildrenCount());
        const CCPoint hands[4] = {{150, 200}, {490, 200}, {150, 810}, {490, 810}};
        for (unsigned int i = 0; i < 4; ++i) {
            CCNode* hand = static_cast<CCNode*>(game->hintLayer->getChildren()->objectAtIndex(i));
            expectNearPoint(hands[i], hand->getPosition());
        }
        // Nothing moves under the hint.
        h.step(3 * 60);
        EXPECT_EQ(0u, blockCount(game));
        EXPECT_EQ(0, game->score);
    };
    // Its tap, in the top right quarter, starts the run and jumps.
    s.hintTap = [=](GameHarness& h, HelloWorld_FourNinja* game) {
        h.tap(CCPoint(480, 720));
        EXPECT_EQ(1u, blockCount(game));
        EXPECT_EQ(HelloWorld_FourNinja::kJumping, game->ninjas[2]->getTag());
        EXPECT_EQ(1, h.timesPlayed("tap_1.mp3"));
        h.step(62);
        EXPECT_EQ(1, game->score);
    };
    s.play = [=](GameHarness&, HelloWorld_FourNinja* game, bool hintShown) {
        if (!hintShown) {
            EXPECT_EQ(1u, blockCount(game));
        }
    };
    return hinted("FourNinja", 10, "fourninjashintTimes105", 2, {0, 1, 2}, Taken::Hidden, s);
}

// The dial's pointer stands outside its own sector at the start: a judged
// tap ends the run.
Steps<HelloWorld3> colourDialSteps()
{
    const CCPoint dial(320, 480);
    Steps<HelloWorld3> s;
    s.underHint = [](GameHarness& h, HelloWorld3* game) {
        EXPECT_FALSE(game->started);
        h.step(30);
        EXPECT_EQ(0, game->pointer->getRotation());
    };
    // It only starts the turn.
    s.hintTap = [=](GameHarness& h, HelloWorld3* game) {
        h.tap(dial);
        EXPECT_TRUE(game->started);
        EXPECT_FALSE(game->dead);
        EXPECT_EQ(0, game->score);
        EXPECT_TRUE(h.playedEffects().empty());
        h.step();
        EXPECT_NEAR(game->turnSpeed / 60, game->pointer->getRotation(), 1e-3);
    };
    // Without the hint the pointer turns from the scene's entry; the next
    // tap is judged.
    s.play = [=](GameHarness& h, HelloWorld3* game, bool hintShown) {
        if (!hintShown) {
            EXPECT_TRUE(game->started);
            h.step();
            EXPECT_GT(game->pointer->getRotation(), 0);
        }
        h.tap(dial);
        EXPECT_TRUE(game->dead);
        if (!hintShown) {
            EXPECT_EQ(2u, h.playedEffects().size());
        }
    };
    return s;
}

HintedGame matchColour()
{
    Steps<HelloWorld_MatchColor> s;
    s.underHint = [](GameHarness& h, HelloWorld_MatchColor* game) {
        EXPECT_FALSE(game->isStarted());
        h.stepSeconds(2);
        EXPECT_TRUE(game->pieces.empty());
    };
    s.hintTap = [](GameHarness& h, HelloWorld_MatchColor* game) {
        h.tap(CCPoint(320, 600));
        EXPECT_TRUE(game->isStarted());
        EXPECT_EQ(9, game->endBlock);
        EXPECT_EQ(0, game->rowLayer->numberOfRunningActions());
        h.stepSeconds(0.6);
        EXPECT_EQ(1u, game->pieces.size());
    };
    // Seen twice: no hint, the run starts as the game enters.
    s.play = [](GameHarness&, HelloWorld_MatchColor* game, bool hintShown) {
        if (!hintShown) {
            EXPECT_TRUE(game->isStarted());
        }
    };
    return hinted("MatchColour", 15, "matchcolor1intro11hintTimes105", 2, {1, 2}, Taken::Removed, s,
                  &HelloWorld_MatchColor::introHint);
}

// On a level of two pins, the first tap shoots one, whether or not it also
// takes the hint away.
HintedGame pinCircle()
{
    auto firstTap = [](GameHarness& h, HelloWorld_AA* game) {
        h.tap(CCPoint(320, 300));
        EXPECT_EQ(1u, game->waitingPins().size());
    };
    Steps<HelloWorld_AA> s;
    // Its line stands clear of the wheel (as far as the turning pins reach:
    // the pins, their lines and the level's number lie inside) and of the
    // waiting pins, on the screen.
    s.underHint = [](GameHarness& h, HelloWorld_AA* game) {
        CCNode* line = static_cast<CCNode*>(game->getHintLayer()->getChildren()->objectAtIndex(0));
        const CCRect box = worldBox(line);
        CCNode* wheel = game->getCircleNode();
        const CCPoint centre = wheel->convertToWorldSpace(CCPoint(0, 0));
        const float reach = HelloWorld_AA::kPinDistance + game->getPinRadius();
        const CCPoint nearest(std::max(box.getMinX(), std::min(centre.x, box.getMaxX())),
                              std::max(box.getMinY(), std::min(centre.y, box.getMaxY())));
        EXPECT_GT(std::hypot(nearest.x - centre.x, nearest.y - centre.y), reach);
        for (CCNode* waiting : game->waitingPins()) {
            CCNode* pin = static_cast<CCNode*>(waiting->getChildren()->objectAtIndex(0));
            EXPECT_FALSE(box.intersectsRect(worldBox(pin)));
        }
        const CCSize visible = h.director()->getVisibleSize();
        const CCPoint origin = h.director()->getVisibleOrigin();
        EXPECT_TRUE(CCRect(origin.x, origin.y, visible.width, visible.height).containsPoint(box.origin));
        EXPECT_LE(box.getMaxY(), origin.y + visible.height);
    };
    s.hintTap = firstTap;
    s.play = [=](GameHarness& h, HelloWorld_AA* game, bool hintShown) {
        if (!hintShown) firstTap(h, game);
    };
    HintedGame row = hinted("PinCircle", 18, "aaintro11hintTimes105", 2, {0, 1, 2}, Taken::Removed, s,
                            &HelloWorld_AA::getHintLayer);
    row.start = [](GameHarness& h) -> CCNode* {
        setLevels({{0, 2, 0, 0, 0}});
        return h.start<HelloWorld_AA>(18, 1);
    };
    return row;
}

// The car game's hint shows on the first five runs of each mode: lines
// (the third left out in review mode) and a hand per car. Nothing falls
// under it; its tap hides it and already switches the first car's lane.
// From there the first item falls once the fallen distance first passes
// the spawn distance (0.8 s for one car, 0.5 s for two, a second for
// three).
HintedGame cars(const char* name, int carCount, std::vector<int> counts, bool review)
{
    Steps<HelloWorld9> s;
    s.underHint = [=](GameHarness& h, HelloWorld9* game) {
        int hands = 0, labels = 0;
        CCArray* children = game->hintLayer->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            CCObject* child = children->objectAtIndex(i);
            if (dynamic_cast<CCLabelTTF*>(child))
                ++labels;
            else if (dynamic_cast<CCSprite*>(child))
                ++hands;
        }
        EXPECT_EQ(carCount, hands);
        EXPECT_EQ(review ? 2 : 3, labels);
        h.stepSeconds(3);
        EXPECT_TRUE(game->fallingItems[0].empty());
    };
    s.hintTap = [](GameHarness& h, HelloWorld9* game) {
        int before = game->cars[0]->getTag();
        h.tap(CCPoint(game->pairCenterX[0], 200));
        EXPECT_EQ(1 - before, game->cars[0]->getTag());
    };
    s.play = [=](GameHarness& h, HelloWorld9* game, bool) {
        float seconds = carCount == 1 ? 0.8f : carCount == 2 ? 0.5f : 1.0f;
        int frames = static_cast<int>(seconds * 60);
        h.step(frames - 2);
        EXPECT_TRUE(game->fallingItems[0].empty());
        h.step(3);
        EXPECT_EQ(1u, game->fallingItems[0].size());
    };
    HintedGame row = hinted(name, carCount, "twocars_" + std::to_string(carCount) + "intro11hintTimes105", 5,
                            std::move(counts), Taken::Hidden, s);
    row.start = [=](GameHarness& h) -> CCNode* {
        RemoteSwitches.forReview = review ? 1 : 0;
        return h.start<HelloWorld9>(carCount);
    };
    return row;
}

std::vector<HintedGame> hintedGames()
{
    return {
        swingCopter(),
        circlePong(),
        hinted("BarClimber27", 27, "mode5hintTimes105", 2, {0, 1, 2}, Taken::Removed, barClimberSteps()),
        hinted("BarClimber28", 28, "mode6hintTimes105", 2, {0, 1, 2}, Taken::Removed, barClimberSteps()),
        hinted("BarClimber4", 4, "mode5hintTimes105", 0, {0}, Taken::Removed, barClimberSteps()),
        inchworm(),
        heptagonBounce(),
        chop(),
        hexagon(),
        orbitingBubbles(),
        fourNinja(),
        hinted("ColourDial12", 12, "dial1intro11hintTimes105", 2, {0, 1, 2}, Taken::Removed, colourDialSteps()),
        hinted("ColourDial13", 13, "dail2intro11hintTimes105", 2, {0, 1, 2}, Taken::Removed, colourDialSteps()),
        matchColour(),
        pinCircle(),
        cars("Car1", 1, {0, 5}, false),
        cars("Car2", 2, {4, 9}, false),
        cars("Car3InReview", 3, {2}, true),
    };
}

class FirstPlayHintTest : public ::testing::TestWithParam<HintedGame>, public GameHarness
{
};

TEST_P(FirstPlayHintTest, ShowsOnTheFirstRunsAndItsTapIsTakenAsTheGameSays)
{
    const HintedGame& g = GetParam();
    for (int count : g.counts) {
        SCOPED_TRACE(testing::Message() << g.counterKey << " at " << count);
        setIntPreference(g.counterKey.c_str(), count);
        clearPlayedEffects();
        CCNode* game = g.start(*this);
        ASSERT_NE(nullptr, game);
        const bool shown = count < g.showings;
        EXPECT_EQ(shown ? count + 1 : count, intPreference(g.counterKey.c_str()));
        CCLayerColor* hint = g.hintOf(game);
        ASSERT_EQ(shown, hint != nullptr);
        if (shown) {
            EXPECT_EQ(game, hint->getParent());
            EXPECT_EQ(20, hint->getZOrder());
            EXPECT_EQ(200, hint->getOpacity());
            EXPECT_TRUE(hint->isVisible());
            if (g.steps.underHint) g.steps.underHint(*this, game);
            hint->retain();
            g.steps.hintTap(*this, game);
            if (g.taken == Taken::Hidden) {
                EXPECT_FALSE(hint->isVisible());
                EXPECT_EQ(game, hint->getParent());
            } else {
                EXPECT_EQ(nullptr, g.hintOf(game));
                EXPECT_EQ(nullptr, hint->getParent());
            }
            hint->release();
        }
        g.steps.play(*this, game, shown);
        leave();
    }
}

INSTANTIATE_TEST_SUITE_P(Games, FirstPlayHintTest, ::testing::ValuesIn(hintedGames()),
                         [](const ::testing::TestParamInfo<HintedGame>& row) { return row.param.name; });

}  // namespace first_play_hint

// Every line of every game's first-play hint reads against what is drawn
// behind it: over the dimmed game, or over the game as it stands where the
// hint leaves it undimmed. One row per id with a hint of text (the ninjas'
// hint is hands only); the counter set so that the hint shows. A hint is
// the layer the game adds over itself at z 20, but for the wall-jump's: its
// line rides in the game's world (z 1), scrolling away with the floors.
class HintContrastTest : public GameTest
{
};

TEST_F(HintContrastTest, EveryHintLineReadsAgainstWhatIsDrawnBehindIt)
{
    struct Row
    {
        int id;
        const char* counterKey;
        int z = 20;
    };
    const Row rows[] = {
        {1, "twocars_1intro11hintTimes105"},
        {2, "twocars_2intro11hintTimes105"},
        {3, "twocars_3intro11hintTimes105"},
        {8, "timbermanhintTimes105"},
        {11, "swing_hintTimes105"},
        {12, "dial1intro11hintTimes105"},
        {13, "dail2intro11hintTimes105"},
        {14, "crazybouncehinthintTimes105"},
        {15, "matchcolor1intro11hintTimes105"},
        {16, "duethintTimes105"},
        {18, "aaintro11hintTimes105"},
        {21, "inchy2hintTimes105"},
        {23, "circlepong_hintTimes105"},
        {24, "hintTimes105onepixel_keyzen"},
        {26, "hintTimes105", 1},
        {27, "mode5hintTimes105"},
        {28, "mode6hintTimes105"},
        {32, "youchildhintTimes105"},
        {33, "kelmorhintTimes105"},
        {34, "kelmorhintTimes105"},
        {35, "ourchildhintTimes105"},
        {36, "hexintro11hintTimes105"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // The match-colour game counts its first entry before the hint.
        setIntPreference(row.counterKey, row.id == 15 ? 1 : 0);
        ASSERT_NE(nullptr, start(row.id));
        step();
        CCScene* scene = runningScene();
        CCNode* hint = findNode([scene, &row](CCNode* n) {
            return dynamic_cast<CCLayer*>(n) && n->getZOrder() == row.z && n->getParent() &&
                   n->getParent()->getParent() == scene;
        });
        ASSERT_NE(nullptr, hint);
        std::vector<CCLabelTTF*> lines;
        std::function<void(CCNode*)> collect = [&](CCNode* node) {
            CCArray* children = node->getChildren();
            for (unsigned int i = 0; children && i < children->count(); ++i) {
                CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
                if (!child->isVisible()) continue;
                if (auto* line = dynamic_cast<CCLabelTTF*>(child)) lines.push_back(line);
                collect(child);
            }
        };
        collect(hint);
        ASSERT_FALSE(lines.empty());
        for (CCLabelTTF* line : lines) {
            const ccColor3B c = line->getColor();
            EXPECT_GE(inkContrast(line), 4.5)
                << line->getString() << " in " << int(c.r) << "," << int(c.g) << "," << int(c.b);
        }
        leave();
    }
}

}  // namespace
