/*
 * Holds the one settings object the app reads, fills its deployment fields from the environment,
 * and answers which preference keys are the app's own. On loading, each environment value goes
 * through a check of its form, and only one that passes replaces its field; a refused one leaves
 * the field as it was and writes one log line. The key names are built from the same settings
 * object and the game registry, then frozen at the first question asked of isAppPreferenceKey. So
 * names and registry must be settled before that first call.
 */
#include "app/base/AppConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "app/base/GameRegistry.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/preferences/CCUserDefault.h"

using namespace basalt;

AppSettings AppConfig;

namespace {

std::string fromEnv(const char* name)
{
    // An unset variable gives null, from which a std::string cannot be built. It comes back as an
    // empty text, just like a variable set to nothing.
    const char* value = getenv(name);
    return value ? std::string(value) : std::string();
}

// The length must match exactly and the letters must be lower case: for a length of 2, "a9" passes
// while "A9" and "a9f" do not.
bool isHex(const std::string& text, size_t length)
{
    if (text.size() != length) return false;
    for (char c : text) {
        // Without the cast, a byte above 0x7f could reach isdigit as a negative number, for which
        // its result is undefined.
        if (!isdigit(static_cast<unsigned char>(c)) && !(c >= 'a' && c <= 'f')) return false;
    }
    return true;
}

// Printable ASCII without spaces or quotes: safe in a link and in a log.
bool isPlainToken(const std::string& text, size_t maxLength)
{
    if (text.empty() || text.size() > maxLength) return false;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
    }
    return true;
}

bool isHttpUrl(const std::string& text)
{
    // rfind from position 0 can match only at the very start, so this tests the prefix without
    // searching the rest. The scheme must be in lower case.
    return isPlainToken(text, 2048) && (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0);
}

// A refused value as the log shows it: printable, and cut short when long.
std::string shown(const std::string& value)
{
    const size_t kMost = 64;
    std::string text;
    // Works byte by byte: a line break turns into '?', so a value cannot add lines to the log, and
    // a value of 70 bytes shows its first 64 and then three dots.
    for (size_t i = 0; i < value.size() && i < kMost; ++i) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        text += c >= 0x20 && c < 0x7f ? value[i] : '?';
    }
    if (value.size() > kMost) text += "...";
    return text;
}

// One line naming the setting, its value (a secret's is never shown) and
// the form expected of it.
void refuse(const char* variable, const std::string& value, const char* expected, bool secret)
{
    if (secret)
        CCLog("%s refused (the value is not shown): expected %s", variable, expected);
    else
        CCLog("%s=%s refused: expected %s", variable, shown(value).c_str(), expected);
}

struct Setting
{
    const char* variable;
    // A plain function pointer, so a lambda fits here only while it captures nothing.
    bool (*valid)(const std::string&);
    const char* expected;
    bool secret;
};

// Takes the variable when it has its form, else drops it with one line.
void take(std::string& field, const Setting& setting)
{
    std::string value = fromEnv(setting.variable);
    // A variable left unset is no error and logs nothing. The field keeps what it had, so a second
    // load does not clear a value taken by the first; resetAppSettings does.
    if (value.empty()) return;
    if (!setting.valid(value)) {
        refuse(setting.variable, value, setting.expected, setting.secret);
        return;
    }
    field = value;
}

const char kPlainForm[] = "1 to 128 printable characters without spaces or quotes";

}  // namespace

bool isStoreId(const std::string& text)
{
    if (text.empty() || text.size() > 12) return false;
    for (char c : text) {
        if (!isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string hintCounterKey(HintCounter counter)
{
    // The text before and after the shared name; a switch over every
    // counter, so that a counter added without its name does not build.
    const char* before = "";
    const char* after = "";
    // The shared name goes after some texts and before others: with the default settings Lane1
    // gives "1introhintTimes105" and OnePixelZen gives "hintTimes105onepixel_keyzen". These are
    // keys of stored counts, so a changed spelling would no longer find the count already kept.
    switch (counter) {
    case HintCounter::TwoCars1: before = "twocars_1intro11"; break;
    case HintCounter::TwoCars2: before = "twocars_2intro11"; break;
    case HintCounter::TwoCars3: before = "twocars_3intro11"; break;
    case HintCounter::ClimberRace: before = "mode5"; break;
    case HintCounter::ClimberOther: before = "mode6"; break;
    case HintCounter::Dial1: before = "dial1intro11"; break;
    case HintCounter::Dial2: before = "dail2intro11"; break;
    case HintCounter::Dial3: before = "dial3intro11"; break;
    case HintCounter::Pins: before = "aaintro11"; break;
    case HintCounter::CrazyBounce: before = "crazybouncehint"; break;
    case HintCounter::OnePixelZen: after = "onepixel_keyzen"; break;
    case HintCounter::OnePixelClassic: after = "onepixel_keyclassic"; break;
    case HintCounter::OnePixelArcade: after = "onepixel_keyarcade"; break;
    case HintCounter::MatchColor: before = "matchcolor1intro11"; break;
    case HintCounter::Timberman: before = "timberman"; break;
    case HintCounter::NinjaSquirrel: break;
    case HintCounter::Lane1: before = "1intro"; break;
    case HintCounter::Lane2: before = "2intro"; break;
    case HintCounter::Lane3: before = "3intro"; break;
    case HintCounter::Lane4: before = "4intro"; break;
    case HintCounter::Hexagon: before = "hexintro11"; break;
    case HintCounter::Duet: before = "duet"; break;
    case HintCounter::SwingCopters: before = "swing_"; break;
    case HintCounter::Inchy: before = "inchy2"; break;
    case HintCounter::CirclePong: before = "circlepong_"; break;
    case HintCounter::FourNinja: before = "fourninjas"; break;
    case HintCounter::PhotoYouChild: before = "youchild"; break;
    case HintCounter::PhotoKelmor: before = "kelmor"; break;
    case HintCounter::PhotoOurChild: before = "ourchild"; break;
    case HintCounter::Count: break;
    }
    return std::string(before) + AppConfig.hintTimesKey + after;
}

std::vector<std::string> appPreferenceKeys()
{
    const AppSettings& c = AppConfig;
    std::vector<std::string> keys = {c.totalScoreKey,      c.hasRateKey, c.isSharedKey, c.goRecommendKeys[0],
                                     c.goRecommendKeys[1], "num",        "configrate"};
    // Count stands last in the enumeration, so its value is the number of counters; a new counter
    // must go before it to be reached here.
    for (int n = 0; n < static_cast<int>(HintCounter::Count); ++n) {
        keys.push_back(hintCounterKey(static_cast<HintCounter>(n)));
    }
    for (int id = 0; id < kGameIdCount; ++id) {
        // A game id for which the registry gives null adds no key.
        if (const char* level = gameLevelKey(id)) keys.push_back(level);
    }
    return keys;
}

bool isAppPreferenceKey(const char* key)
{
    // Asked once per stored key when a store is trimmed: tens of thousands.
    static const std::unordered_set<std::string> declared = [] {
        // A set also absorbs a key listed twice, for instance if two games share one level key.
        const std::vector<std::string> keys = appPreferenceKeys();
        return std::unordered_set<std::string>(keys.begin(), keys.end());
    }();
    // A stored key may be a megabyte long: it is never copied whole, only
    // as far as the longest declared key.
    static const size_t longest = [] {
        size_t most = 0;
        for (const std::string& declaredKey : declared) most = std::max(most, declaredKey.size());
        return most;
    }();
    if (!key) return false;
    // One character past the longest declared key is enough to recognise a longer one: if the
    // longest has 20 characters, a key of 5000 measures 21 and is refused before a string is made
    // of it.
    const size_t length = strnlen(key, longest + 1);
    return length <= longest && declared.count(std::string(key, length)) != 0;
}

void declareAppPreferenceKeys(size_t storeBound)
{
    // Hands over the test and not a list; the set of keys is built when the test is first called.
    CCUserDefault::declareOwnKeys(&isAppPreferenceKey, storeBound);
}

void resetAppSettings()
{
    // This also undoes values replaced since launch, such as adTimes, and turns verbose off.
    AppConfig = AppSettings();
}

void loadDeploymentSettings()
{
    take(AppConfig.configUrl,
         {"KELMOR_CONFIG_URL", isHttpUrl,
          "an http:// or https:// address without spaces or quotes, at most 2048 characters", false});
    take(AppConfig.appStoreId, {"KELMOR_APP_STORE_ID", isStoreId, "a numeric store id of 1 to 12 digits", false});
    take(AppConfig.moreGamesUrl,
         {"KELMOR_MORE_GAMES_URL",
          [](const std::string& s) { return isPlainToken(s, 2048) && s.find("://") != std::string::npos; },
          "an address with its scheme (scheme://...) without spaces or quotes, at most 2048 characters", false});
    take(AppConfig.storeHost, {"KELMOR_STORE_HOST",
                               [](const std::string& s) {
                                   // Bounds the length first; the loop then narrows the
                                   // characters, which shuts out a port, a path or a scheme.
                                   if (!isPlainToken(s, 253)) return false;
                                   for (char c : s) {
                                       if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
                                           return false;
                                   }
                                   return true;
                               },
                               "a host name of letters, digits, dots and hyphens, at most 253 characters", false});
    auto plainToken = [](const std::string& s) { return isPlainToken(s, 128); };
    take(AppConfig.bannerAdUnitId, {"KELMOR_BANNER_AD_UNIT", plainToken, kPlainForm, false});
    take(AppConfig.interstitialAdUnitId, {"KELMOR_INTERSTITIAL_AD_UNIT", plainToken, kPlainForm, false});
    take(AppConfig.secondAdAppId, {"KELMOR_SECOND_AD_APP_ID", [](const std::string& s) { return isHex(s, 24); },
                                   "24 hexadecimal digits, 0-9 and a-f", false});
    take(AppConfig.secondAdAppSignature,
         {"KELMOR_SECOND_AD_SIGNATURE", [](const std::string& s) { return isHex(s, 40); },
          "40 hexadecimal digits, 0-9 and a-f", true});
    take(AppConfig.shareKey, {"KELMOR_SHARE_KEY", plainToken, kPlainForm, true});

    std::string others = fromEnv("KELMOR_OTHER_APP_IDS");
    // The three ids are taken together or not at all: they gather in a local array, so a bad third
    // id cannot leave two new ones beside an old one.
    if (!others.empty()) {
        std::string ids[3];
        int n = 0;
        size_t start = 0;
        bool ok = true;
        while (ok) {
            size_t comma = others.find(',', start);
            std::string token = others.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // The count is tested before the store below: in "1,2,3,4" the fourth token meets n at
            // 3 and ends the loop, so ids is never written past its end. A trailing comma gives an
            // empty token, which isStoreId refuses.
            if (n >= 3 || !isStoreId(token)) {
                ok = false;
                break;
            }
            ids[n++] = token;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // Too few ids end the loop without an error, so the count decides: "1,2" leaves n at 2 and
        // is refused.
        if (ok && n == 3) {
            for (int i = 0; i < 3; ++i) AppConfig.otherAppIds[i] = ids[i];
        } else {
            refuse("KELMOR_OTHER_APP_IDS", others, "three numeric store ids of 1 to 12 digits, comma separated (1,2,3)",
                   false);
        }
    }
}
