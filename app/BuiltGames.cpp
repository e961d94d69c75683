/*
 * Ties game ids to the functions that build their scenes. Every factory handed to
 * registerGameScene is called with two ints, while most games here build a scene from the id
 * alone, so small adapters drop the second argument and pass the id on. registerBuiltGames must
 * have run before a game is looked up by its id.
 */
#include "app/GameRegistry.h"

#include "app/games/car/HelloWorld9.h"
#include "app/games/cat/HelloWorld_ShenJingMao.h"
#include "app/games/keypadsum/HelloWorld_YouStupid.h"
#include "app/games/matchcolour/HelloWorld_MatchColor.h"
#include "app/games/onepixel/HelloWorld_OnePixel.h"
#include "app/games/pins/HelloWorld_AA.h"
#include "app/games/quicksum/HelloWorld_123.h"
#include "app/phototests/HelloWorld_NoGirlfriend.h"
#include "app/phototests/HelloWorld_Tovasilken.h"
#include "app/phototests/PictureTests.h"

namespace {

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

// One adapter for all the photo tests: each Test named at registration makes its own function, so
// a new test needs only a static scene(int) and a line below.
template <class Test>
basalt::CCScene* photoScene(int gameId, int)
{
    return Test::scene(gameId);
}

}  // namespace

// The games of this build register their scene factories here, one line per
// game id (registerGameScene(id, &Game::scene)). Ids left out report that
// their game is not built.
void registerBuiltGames()
{
    // Three ids share one factory; the id passed through to HelloWorld9 is what tells them apart.
    registerGameScene(1, carScene);
    registerGameScene(2, carScene);
    registerGameScene(3, carScene);
    registerGameScene(15, matchColourScene);
    // Registered without an adapter, so this scene function receives the second argument too.
    registerGameScene(18, HelloWorld_AA::scene);
    registerGameScene(19, quickSumScene);
    registerGameScene(20, keypadSumScene);
    registerGameScene(22, trapTheCatScene);
    registerGameScene(24, onePixelScene);
    registerGameScene(29, photoScene<HelloWorld_NoGirlfriend>);
    registerGameScene(30, photoScene<HelloWorld_Tovasilken>);
    registerGameScene(31, photoScene<HelloWorld_YouOld>);
    registerGameScene(32, photoScene<HelloWorld_YouChild>);
    registerGameScene(33, photoScene<HelloWorld_YouAncestor>);
    registerGameScene(34, photoScene<HelloWorld_Kelmor>);
    registerGameScene(35, photoScene<HelloWorld_OurChild>);
}
