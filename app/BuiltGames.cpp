#include "app/GameRegistry.h"

// The games of this build register their scene factories here, one line per
// game id (registerGameScene(id, &Game::scene)). Ids left out report that
// their game is not built.
void registerBuiltGames()
{
}
