/*
 * Fills the registry that turns a game id into a scene: registerBuiltGames hands registerGameScene
 * one factory for each id from 1 to 36, with no id twice. Most factories are small adapters that
 * take the id and a second int, drop the second and pass the id to their game's static scene. A
 * game that serves several ids is registered with the same adapter for each and has to tell them
 * apart by the id it receives. No scene is made during registration; that happens when a factory
 * is called.
 */
#include "app/catalogue/BuiltGames.h"

#include "app/base/GameRegistry.h"

#include "app/games/bubbles/HelloWorld_Duet.h"
#include "app/games/car/HelloWorld9.h"
#include "app/games/chop/HelloWorld_Timberman.h"
#include "app/games/cat/HelloWorld_ShenJingMao.h"
#include "app/games/climber/HelloWorld.h"
#include "app/games/keypadsum/HelloWorld_YouStupid.h"
#include "app/games/lanes/HelloWorld2.h"
#include "app/games/matchcolour/HelloWorld_MatchColor.h"
#include "app/games/ninja/HelloWorld_FourNinja.h"
#include "app/games/onepixel/HelloWorld_OnePixel.h"
#include "app/games/pins/HelloWorld_AA.h"
#include "app/games/pong/HelloWorld8.h"
#include "app/games/quicksum/HelloWorld_123.h"
#include "app/games/swing/HelloWorld_SwingCopter.h"
#include "app/games/hexagon/HelloWorld_HexFRVR.h"
#include "app/games/walljump/HelloWorld_NinjaSquirrel.h"
#include "app/games/inchworm/HelloWorld_Inchy.h"
#include "app/games/heptagon/HelloWorld_CrazyBounce.h"
#include "app/games/colourdial/HelloWorld3.h"
#include "app/games/flappycircle/HelloWorld6.h"
#include "app/phototests/HelloWorld_NoGirlfriend.h"
#include "app/phototests/HelloWorld_Howold.h"
#include "app/phototests/HelloWorld_Tovasilken.h"
#include "app/phototests/PictureTests.h"

namespace {

// Shared by ids 1, 2 and 3. HelloWorld9 derives its number of cars from the id, so passing a fixed
// number here would turn the three entries into one game.
basalt::CCScene* carScene(int gameId, int)
{
    return HelloWorld9::scene(gameId);
}

basalt::CCScene* quickSumScene(int gameId, int)
{
    return HelloWorld_123::scene(gameId);
}

basalt::CCScene* keypadSumScene(int gameId, int)
{
    return HelloWorld_YouStupid::scene(gameId);
}

basalt::CCScene* matchColourScene(int gameId, int)
{
    return HelloWorld_MatchColor::scene(gameId);
}

basalt::CCScene* onePixelScene(int gameId, int)
{
    return HelloWorld_OnePixel::scene(gameId);
}

basalt::CCScene* trapTheCatScene(int gameId, int)
{
    return HelloWorld_ShenJingMao::scene(gameId);
}

// Shared by six ids: 4 to 7, 27 and 28. The id passed on is all that tells the game which of them
// was asked for.
basalt::CCScene* barClimberScene(int gameId, int)
{
    return HelloWorld::scene(gameId);
}

basalt::CCScene* swingCopterScene(int gameId, int)
{
    return HelloWorld_SwingCopter::scene(gameId);
}

basalt::CCScene* fourNinjaScene(int gameId, int)
{
    return HelloWorld_FourNinja::scene(gameId);
}

basalt::CCScene* chopScene(int gameId, int)
{
    return HelloWorld_Timberman::scene(gameId);
}

basalt::CCScene* wallJumpScene(int gameId, int)
{
    return HelloWorld_NinjaSquirrel::scene(gameId);
}

basalt::CCScene* inchwormScene(int gameId, int)
{
    return HelloWorld_Inchy::scene(gameId);
}

basalt::CCScene* heptagonScene(int gameId, int)
{
    return HelloWorld_CrazyBounce::scene(gameId);
}

basalt::CCScene* circlePongScene(int gameId, int)
{
    return HelloWorld8::scene(gameId);
}

basalt::CCScene* laneCirclesScene(int gameId, int)
{
    return HelloWorld2::scene(gameId);
}

basalt::CCScene* orbitingBubblesScene(int gameId, int)
{
    return HelloWorld_Duet::scene(gameId);
}

basalt::CCScene* colourDialScene(int gameId, int)
{
    return HelloWorld3::scene(gameId);
}

basalt::CCScene* flappyCircleScene(int gameId, int)
{
    return HelloWorld6::scene(gameId);
}

// One adapter for all the photo tests. The class is the template argument and must offer a static
// scene that accepts an int, or the line registering it does not compile. A new test needs its
// include and one line below, not another adapter.
template <class Test> basalt::CCScene* photoScene(int gameId, int)
{
    return Test::scene(gameId);
}

}  // namespace

// The games of this build register their scene factories here, one line per
// game id (registerGameScene(id, &Game::scene)). Ids left out report that
// their game is not built.
void registerBuiltGames()
{
    registerGameScene(1, carScene);
    registerGameScene(2, carScene);
    registerGameScene(3, carScene);
    registerGameScene(15, matchColourScene);
    // Registered without an adapter, as is id 36, so the scene functions of these two classes must
    // themselves keep a signature that fits the factory type.
    registerGameScene(18, HelloWorld_AA::scene);
    registerGameScene(19, quickSumScene);
    registerGameScene(20, keypadSumScene);
    registerGameScene(22, trapTheCatScene);
    registerGameScene(24, onePixelScene);
    // The lines follow no id order and need none, as no id is repeated. Before adding one, look
    // through the whole list for its number.
    registerGameScene(4, barClimberScene);
    registerGameScene(5, barClimberScene);
    registerGameScene(6, barClimberScene);
    registerGameScene(7, barClimberScene);
    registerGameScene(27, barClimberScene);
    registerGameScene(28, barClimberScene);
    registerGameScene(11, swingCopterScene);
    registerGameScene(10, fourNinjaScene);
    registerGameScene(36, HelloWorld_HexFRVR::scene);
    registerGameScene(8, chopScene);
    registerGameScene(26, wallJumpScene);
    registerGameScene(21, inchwormScene);
    registerGameScene(14, heptagonScene);
    registerGameScene(23, circlePongScene);
    registerGameScene(9, laneCirclesScene);
    registerGameScene(16, orbitingBubblesScene);
    registerGameScene(12, colourDialScene);
    registerGameScene(13, colourDialScene);
    registerGameScene(17, flappyCircleScene);
    registerGameScene(29, photoScene<HelloWorld_NoGirlfriend>);
    registerGameScene(30, photoScene<HelloWorld_Tovasilken>);
    registerGameScene(31, photoScene<HelloWorld_YouOld>);
    registerGameScene(32, photoScene<HelloWorld_YouChild>);
    registerGameScene(33, photoScene<HelloWorld_YouAncestor>);
    registerGameScene(34, photoScene<HelloWorld_Kelmor>);
    registerGameScene(35, photoScene<HelloWorld_OurChild>);
    registerGameScene(25, photoScene<HelloWorld_Howold>);
}
