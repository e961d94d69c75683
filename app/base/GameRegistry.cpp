/*
 * Maps a game id to its design resolution, keys and scene factory, and starts games through the
 * director. The constant table supplies the fixed data, while factories arrive at run time through
 * registerGameScene. Menu starts and retries both end in one start routine, which checks the id
 * and its factory, applies the design when asked, creates the scene and hands it over. Register a
 * game before starting it, and load the pin-circle levels before asking for the menu's level.
 */
#include "app/base/GameRegistry.h"

#include "app/base/GameData.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/base/CCCommon.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/platform/preferences/CCUserDefault.h"

using namespace basalt;

int currentGameId = 0;
const char* maxLevelKeys[kGameIdCount];
const char* leaderboardIds[kGameIdCount];

namespace {

struct GameEntry
{
    GameDesign design;
    const char* levelKey;
    const char* leaderboardId;
};

const ResolutionPolicy NB = kResolutionNoBorder;
const ResolutionPolicy FH = kResolutionFixedHeight;
const ResolutionPolicy FW = kResolutionFixedWidth;

// A row's position is its game id, so inserting or moving a row shifts every later id, including
// those written as numbers below. Row 0 is no game: it holds the design used for ids outside the
// table.
const GameEntry kGames[kGameIdCount] = {
    {{640, 960, NB}, nullptr, nullptr},
    {{640, 960, NB}, "onecar_maxlevel", "Kelmor2_OneCar_Score"},
    {{640, 960, NB}, "TwoCar_maxlevel", "Kelmor2_TwoCar_Score"},
    {{640, 960, NB}, "three_maxlevel", "Kelmor2_ThreeCar_Score"},
    {{640, 960, NB}, "classic_maxlevel", "Kelmor2_DotDashUp_ClassicScore"},
    {{640, 960, NB}, "hard_maxlevel", "Kelmor2_DotDashUp_HardScore"},
    {{640, 960, NB}, "stealth_maxlevel", "Kelmor2_DotDashUp_StealthScore"},
    {{640, 960, NB}, "dark_maxlevel", "Kelmor2_DotDashUp_DarkScore"},
    {{800, 1280, NB}, "timberman_maxlevel", "Kelmor2_timberman_Score"},
    {{640, 960, FH}, "MakeThemRotate_maxlevel", "Kelmor2_MakeThemRotate_Score"},
    {{640, 960, NB}, "fourninja_maxlevel", "Kelmor2_fourninja_Score"},
    {{432, 768, NB}, "swingcopters_maxlevel", "Kelmor2_swingcopters_Score"},
    {{640, 960, NB}, "Dial_maxlevel", "Kelmor2_Dial_Score"},
    {{640, 960, NB}, "DialPlus_maxlevel", "Kelmor2_DialPlus_Score"},
    {{640, 960, FW}, "crazybounce_maxlevel", "Kelmor2_crazybounce_Score"},
    {{640, 960, FW}, "matchcolor_maxlevel", "Kelmor2_matchcolor_Score"},
    {{640, 960, NB}, "duettrio_maxlevel", "Kelmor2_duettrio_Score"},
    {{640, 960, NB}, "FlappyCircle_maxlevel", "Kelmor2_FlappyCircle_Score"},
    {{750, 1334, NB}, "aa_maxlevel", "Kelmor2_aa_Score5"},
    {{640, 960, FW}, "math123_maxlevel", "Kelmor2_math123_Score"},
    {{640, 960, FW}, "youstupid_maxlevel", "Kelmor2_youstupid_Score"},
    {{640, 960, FW}, "inchy_maxlevel", "Kelmor2_inchy_Score"},
    {{640, 1136, NB}, "shenjingmao_maxlevel", "Kelmor2_shenjingmao_Score"},
    {{640, 960, FW}, "CirclePong_maxlevel", "Kelmor2_CirclePong_Score"},
    {{640, 960, NB}, "OnePixelTime_maxlevel", "Kelmor2_OnePixelTime_Score"},
    {{640, 960, NB}, "howold_maxlevel", "Kelmor2_HowOld_Score"},
    {{640, 960, NB}, "ninjasquirrel_maxlevel", "Kelmor2_ninjasquirrel_Score"},
    {{640, 960, NB}, "24_maxlevel", "Kelmor2_DotDashUp_24Score"},
    {{640, 960, NB}, "time_maxlevel", "Kelmor2_DotDashUp_TimeScore"},
    {{640, 960, NB}, "nogirlfriend_maxlevel", "Kelmor2_nogirlfriend_Score"},
    {{640, 960, NB}, "tovasilken_maxlevel", "Kelmor2_tovasilken_Score"},
    {{640, 960, NB}, nullptr, nullptr},
    {{640, 960, NB}, nullptr, nullptr},
    {{640, 960, NB}, nullptr, nullptr},
    {{640, 960, NB}, nullptr, nullptr},
    {{640, 960, NB}, nullptr, nullptr},
    {{750, 1334, FW}, "hexfrvr_maxlevel", "Kelmor2_hexfrvr_Score5"},
};

// Null until a game registers, which is what "not built" means here.
GameSceneFactory s_factories[kGameIdCount];

// These ids must match their rows in kGames: 4 to 7, 27 and 28 are the ones whose design retryGame
// leaves alone.
bool isBarClimber(int id)
{
    return (id >= 4 && id <= 7) || id == 27 || id == 28;
}

// Starts the id's scene by push or replace; the level is the pin-circle's.
GameStartResult start(int gameId, int level, bool push, bool setDesign)
{
    // Both checks come before the design is touched, so an unknown or unregistered id leaves the
    // view as it was.
    if (!isGameId(gameId)) return kGameNotAnId;
    if (!s_factories[gameId]) return kGameNotBuilt;
    // Applied before the factory runs, so a scene that lays itself out from the design size sees
    // its own game's.
    if (setDesign) applyGameDesign(gameId);
    CCScene* scene = createGameScene(gameId, level);
    if (!scene) return kGameNotBuilt;
    CCDirector* director = CCDirector::sharedDirector();
    if (push) {
        director->pushScene(scene);
    } else {
        director->replaceScene(scene);
    }
    return kGameStarted;
}

}  // namespace

// Until this has run both arrays hold only nulls; gameLevelKey reads the constant table and works
// without it.
void buildGameKeyTables()
{
    for (int id = 0; id < kGameIdCount; ++id) {
        maxLevelKeys[id] = gameLevelKey(id);
        leaderboardIds[id] = kGames[id].leaderboardId;
    }
}

const char* gameLevelKey(int id)
{
    // Accepts id 0, unlike isGameId, and returns that row's null key.
    return id >= 0 && id < kGameIdCount ? kGames[id].levelKey : nullptr;
}

bool isGameId(int id)
{
    return id >= 1 && id < kGameIdCount;
}

GameDesign gameDesignFor(int id)
{
    return isGameId(id) ? kGames[id].design : kGames[0].design;
}

void applyGameDesign(int id)
{
    GameDesign d = gameDesignFor(id);
    CCEGLView::sharedOpenGLView()->setDesignResolutionSize(d.width, d.height, d.policy);
}

void registerGameScene(int gameId, GameSceneFactory factory)
{
    if (!isGameId(gameId)) {
        CCLog("registerGameScene refused: %d is not a game id", gameId);
        return;
    }
    // A second registration for the same id replaces the first.
    s_factories[gameId] = factory;
}

bool isGameBuilt(int gameId)
{
    return isGameId(gameId) && s_factories[gameId] != nullptr;
}

CCScene* createGameScene(int gameId, int level)
{
    if (!isGameBuilt(gameId)) return nullptr;
    return s_factories[gameId](gameId, level);
}

int menuPinCircleLevel()
{
    int stored = CCUserDefault::sharedUserDefault()->getIntegerForKey("aa_maxlevel");
    // Adding as unsigned avoids signed overflow at the largest stored value. A stored -1 wraps to
    // 0 and is raised to 1; a stored -5 becomes a huge number and is cut to the level count. With
    // 200 levels, a stored 12 gives 13 and a stored 200 stays 200.
    unsigned int level = static_cast<unsigned int>(stored) + 1u;
    if (level == 0) level = 1;
    unsigned int count = static_cast<unsigned int>(aaLevels.size());
    if (level > count) level = count;
    // With no level table at all the game still gets a level to start.
    return level == 0 ? 1 : static_cast<int>(level);
}

GameStartResult startGameFromMenu(int gameId)
{
    // Only id 18, the row keyed "aa_maxlevel", gets a level from the menu; other factories receive
    // 0.
    int level = gameId == 18 ? menuPinCircleLevel() : 0;
    return start(gameId, level, true, true);
}

GameStartResult retryGame(int gameId, int level)
{
    // Refused even when a factory is registered, so these ids can be started from the menu but not
    // retried.
    if (gameId >= 29 && gameId <= 35) return kGameNotAnId;
    return start(gameId, level, false, !isBarClimber(gameId));
}
