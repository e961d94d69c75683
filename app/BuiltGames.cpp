#include "app/GameRegistry.h"
#include "app/games/car/HelloWorld9.h"

namespace {

basalt::CCScene* carScene(int gameId, int)
{
    return HelloWorld9::scene(gameId);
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
}
