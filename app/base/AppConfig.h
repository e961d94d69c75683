#pragma once
// The app's fixed settings. The keys and periods are the app's own; the
// deployment values (store ids, ad ids, addresses) come from the
// environment at launch (loadDeploymentSettings), never from the code, so
// a build carries none of them.

#include <cstddef>
#include <string>
#include <vector>

struct AppSettings
{
    // The preferences' keys (see isAppPreferenceKey).
    const char* totalScoreKey = "vorkeshkey";
    const char* hasRateKey = "hasrate100";
    const char* hintTimesKey = "hintTimes105";
    const char* isSharedKey = "isSharedKey100";
    const char* goRecommendKeys[2] = {"goRecommend_100", "goRecommend2_100"};
    std::string moreGamesUrl;
    std::string configUrl;
    std::string appStoreId;  // decimal digits, or empty when not deployed
    int adTimes = 1;         // replaced by the remote "adtimes"
    int ratePromptPeriod = 7;
    int recommendPeriod = 1;
    int shareHintPeriod = 8;
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string secondAdAppId;
    std::string secondAdAppSignature;
    int admobSwitch = 1;  // replaced by the remote "admob"
    int appVersion = 10;  // compared with the remote "maxver"

    // Deployment values outside the record's own table.
    std::string storeHost;       // host of the store links; none: no link is made
    std::string shareKey;        // the share service's key for this app
    std::string otherAppIds[3];  // store ids behind the menu tags 101 to 103

    // Status lines about deployment values left unset (no remote
    // configuration address, no second ad network): said only when asked
    // for (kelmor --verbose), as a local player's run lacks them all.
    bool verbose = false;
};

extern AppSettings AppConfig;

// Fills the deployment values from the environment:
//   KELMOR_CONFIG_URL           remote configuration address (http or https)
//   KELMOR_APP_STORE_ID         this app's numeric store id
//   KELMOR_MORE_GAMES_URL       the maker's page in the store
//   KELMOR_STORE_HOST           host of the store links
//   KELMOR_OTHER_APP_IDS        three numeric store ids, comma separated
//   KELMOR_BANNER_AD_UNIT, KELMOR_INTERSTITIAL_AD_UNIT,
//   KELMOR_SECOND_AD_APP_ID, KELMOR_SECOND_AD_SIGNATURE
//   KELMOR_SHARE_KEY            the share service's key for this app
// A value that does not have its form is dropped with one log line naming
// the form expected (a secret's value is not shown).
void loadDeploymentSettings();

// Resets every value to the built-in defaults (no deployment values).
void resetAppSettings();

// The hint counters the app keeps, one for each game or mode that shows an
// introduction a few times: each counts its showings under the key
// hintCounterKey gives.
enum class HintCounter {
    TwoCars1,
    TwoCars2,
    TwoCars3,
    ClimberRace,
    ClimberOther,
    Dial1,
    Dial2,
    Dial3,
    Pins,
    CrazyBounce,
    OnePixelZen,
    OnePixelClassic,
    OnePixelArcade,
    MatchColor,
    Timberman,
    NinjaSquirrel,
    Lane1,
    Lane2,
    Lane3,
    Lane4,
    Hexagon,
    Duet,
    SwingCopters,
    Inchy,
    CirclePong,
    FourNinja,
    PhotoYouChild,
    PhotoKelmor,
    PhotoOurChild,
    Count
};
// The counter's preferences key: its name around the shared counter name
// (AppConfig.hintTimesKey), as earlier versions stored it.
std::string hintCounterKey(HintCounter counter);

// The preference keys the app itself reads or writes, each exactly: the
// fixed keys above, every hint counter's, every game's best level (the
// game registry's rows), "num" (the photo tests' face count) and
// "configrate". No key is the app's by its shape: a file's "x_maxlevel" is
// not.
std::vector<std::string> appPreferenceKeys();
// True for a key of appPreferenceKeys. The store keeps these over every
// other value (declareAppPreferenceKeys).
bool isAppPreferenceKey(const char* key);

// Tells the preferences store which keys are the app's own, and the most its
// file may take (storeBound); made once at start-up, before the store is
// first read.
void declareAppPreferenceKeys(size_t storeBound);

// True for a store id the store links may carry: 1 to 12 decimal digits.
bool isStoreId(const std::string& text);
