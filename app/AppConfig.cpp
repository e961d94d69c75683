/*
 * Fills the global AppConfig from environment variables. Each scalar setting goes from fromEnv
 * through a form check in take and reaches its field only when it passes; the list of other app
 * ids is parsed apart, under the same rule. An unset, empty or refused variable leaves its field
 * as it was, so a second load keeps earlier values until resetAppSettings puts the defaults back.
 * Refusals are logged by the variable's name, without the value.
 */
#include "app/AppConfig.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "basalt/base/CCCommon.h"

using namespace basalt;

AppSettings AppConfig;

namespace {

std::string fromEnv(const char* name)
{
    const char* value = getenv(name);
    // A std::string must not be built from a null pointer, so an unset variable becomes empty text
    // and looks the same as one set to nothing.
    return value ? std::string(value) : std::string();
}

// Takes lower-case digits only: with length 4, "a1f0" passes while "A1F0" and "a1f" do not.
bool isHex(const std::string& text, size_t length)
{
    if (text.size() != length) return false;
    for (char c : text) {
        // The cast matters because isdigit is undefined for a negative char, which a byte above
        // 0x7f can be.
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
    return isPlainToken(text, 2048) && (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0);
}

// Takes the variable when it has its form, else drops it with one line.
void take(std::string& field, const char* variable, bool (*valid)(const std::string&))
{
    std::string value = fromEnv(variable);
    if (value.empty()) return;
    if (!valid(value)) {
        CCLog("%s refused: the value does not have the form of its use", variable);
        return;
    }
    field = value;
}

}  // namespace

bool isStoreId(const std::string& text)
{
    if (text.empty() || text.size() > 12) return false;
    for (char c : text) {
        if (!isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

void resetAppSettings()
{
    AppConfig = AppSettings();
}

void loadDeploymentSettings()
{
    take(AppConfig.configUrl, "KELMOR_CONFIG_URL", isHttpUrl);
    take(AppConfig.appStoreId, "KELMOR_APP_STORE_ID", isStoreId);
    take(AppConfig.moreGamesUrl, "KELMOR_MORE_GAMES_URL",
         [](const std::string& s) { return isPlainToken(s, 2048) && s.find("://") != std::string::npos; });
    take(AppConfig.storeHost, "KELMOR_STORE_HOST", [](const std::string& s) {
        if (!isPlainToken(s, 253)) return false;
        for (char c : s) {
            if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
        }
        return true;
    });
    take(AppConfig.bannerAdUnitId, "KELMOR_BANNER_AD_UNIT", [](const std::string& s) { return isPlainToken(s, 128); });
    take(AppConfig.interstitialAdUnitId, "KELMOR_INTERSTITIAL_AD_UNIT",
         [](const std::string& s) { return isPlainToken(s, 128); });
    take(AppConfig.secondAdAppId, "KELMOR_SECOND_AD_APP_ID", [](const std::string& s) { return isHex(s, 24); });
    take(AppConfig.secondAdAppSignature, "KELMOR_SECOND_AD_SIGNATURE",
         [](const std::string& s) { return isHex(s, 40); });
    take(AppConfig.shareKey, "KELMOR_SHARE_KEY", [](const std::string& s) { return isPlainToken(s, 128); });

    std::string others = fromEnv("KELMOR_OTHER_APP_IDS");
    if (!others.empty()) {
        std::string ids[3];
        int n = 0;
        size_t start = 0;
        bool ok = true;
        // "11,22,33" stores three ids and leaves at the missing comma with n = 3. "11,22," yields
        // an empty third token, which isStoreId refuses.
        while (ok) {
            size_t comma = others.find(',', start);
            std::string token = others.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // The count is tested first, so a fourth token ends the loop before anything is
            // written past ids[2].
            if (n >= 3 || !isStoreId(token)) {
                ok = false;
                break;
            }
            ids[n++] = token;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (ok && n == 3) {
            // Copied only once the whole list has passed, so a bad list never leaves a mix of old
            // and new ids.
            for (int i = 0; i < 3; ++i) AppConfig.otherAppIds[i] = ids[i];
        } else {
            CCLog("KELMOR_OTHER_APP_IDS refused: three numeric store ids, comma separated, are expected");
        }
    }
}
