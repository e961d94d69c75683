#pragma once
// Every game and photo test is addressed by its game id (1 to 36): the tag
// of its menu button, the argument of its scene factory and the index of
// the per-game key tables. The id table fixes each id's design resolution,
// level key and leaderboard id; games register their scene factory under
// their ids as they are built, and an id without one reports "not built".

#include "basalt/view/CCEGLViewProtocol.h"

namespace basalt {
class CCScene;
}

const int kGameIdCount = 37;  // ids 0 to 36

// Set by the menu's button listener to the pressed tag.
extern int currentGameId;

// Indexed by game id; null where an id has none (0, 31 to 35). Filled at
// launch by buildGameKeyTables.
extern const char* maxLevelKeys[kGameIdCount];
extern const char* leaderboardIds[kGameIdCount];
void buildGameKeyTables();
// The id's best-level preferences key, from its row of the table; null for
// an id without one or outside the table.
const char* gameLevelKey(int id);

struct GameDesign
{
    float width;
    float height;
    basalt::ResolutionPolicy policy;
};

// True for ids 1 to 36.
bool isGameId(int id);
// The design resolution of an id of the table (640 x 960 no-border else).
GameDesign gameDesignFor(int id);
// Sets the id's design resolution on the shared GL view.
void applyGameDesign(int id);

// A game's scene factory: the id and, for the level games, the level.
typedef basalt::CCScene* (*GameSceneFactory)(int gameId, int level);
// Registers (or with null removes) the factory of an id; ids outside the
// table are refused.
void registerGameScene(int gameId, GameSceneFactory factory);
bool isGameBuilt(int gameId);
// A new scene of the id, or null when the id has no factory.
basalt::CCScene* createGameScene(int gameId, int level);

enum GameStartResult {
    kGameStarted,
    kGameNotBuilt,  // an id of the table whose game is not in this build
    kGameNotAnId,   // not an id of the table: nothing to start
};

// The level the menu starts the pin-circle game at: the stored
// "aa_maxlevel" + 1, at least 1 and at most the number of levels.
int menuPinCircleLevel();

// The menu's switch: design resolution, then the game's scene pushed over
// the menu.
GameStartResult startGameFromMenu(int gameId);
// The result panel's retry: design resolution (not for the bar-climber
// ids, whose panel has set it), then the running scene replaced. The photo
// tests do not retry.
GameStartResult retryGame(int gameId, int level);
