/*
 * Turns a JSON reply into the app's remote switches and two AppConfig values, all or nothing.
 * applyRemoteConfig reads each member into copies through readInt and readText, applies the
 * version and daytime rules to those copies, then commits them together. A member missing from the
 * reply keeps its current value, since the copies start from the live ones. The daytime test and
 * the reset stand apart from that path.
 */
#include "app/base/RemoteSwitches.h"

#include <rapidjson/document.h>

#include "app/base/AppConfig.h"
#include "app/base/SafeText.h"
#include "basalt/base/CCCommon.h"
#include "basalt/support/JsonDocument.h"

using namespace basalt;

RemoteSwitchValues RemoteSwitches;

namespace {

const long long kSecondsPerDay = 24 * 60 * 60;

// Reads an optional int member: true when absent (value unchanged) or an
// int; false for any other type.
bool readInt(const rapidjson::Value& doc, const char* name, int* out, bool* present = nullptr)
{
    if (present) *present = false;
    rapidjson::Value::ConstMemberIterator it = doc.FindMember(name);
    if (it == doc.MemberEnd()) return true;
    // A number written as 1.0 or one beyond the 32-bit range is refused too, not rounded or cut.
    if (!it->value.IsInt()) {
        CCLog("remote configuration refused: \"%s\" is not an integer", name);
        return false;
    }
    *out = it->value.GetInt();
    if (present) *present = true;
    return true;
}

// Reads an optional string member that must pass its check.
bool readText(const rapidjson::Value& doc, const char* name, std::string* out, bool storeId)
{
    rapidjson::Value::ConstMemberIterator it = doc.FindMember(name);
    if (it == doc.MemberEnd()) return true;
    if (!it->value.IsString()) {
        CCLog("remote configuration refused: \"%s\" is not a string", name);
        return false;
    }
    // Built with the explicit length so that a zero byte inside the JSON string reaches the check
    // instead of ending the text early.
    std::string text(it->value.GetString(), it->value.GetStringLength());
    if (storeId) {
        // An empty id is accepted and clears the stored one.
        if (!text.empty() && !isStoreId(text)) {
            CCLog("remote configuration refused: \"%s\" is not a numeric store id", name);
            return false;
        }
    } else if (!isBoundedText(text, kMaxRemoteNameBytes)) {
        CCLog("remote configuration refused: \"%s\" is not a short UTF-8 text without control characters", name);
        return false;
    }
    *out = text;
    return true;
}

}  // namespace

bool applyRemoteConfig(const char* body, size_t length, int languageCode)
{
    if (!body) {
        CCLog("remote configuration refused: no body");
        return false;
    }
    rapidjson::Document doc;
    std::string error;
    if (!ccParseJson(doc, body, length, &error, JsonTrailing::Ignore)) {
        CCLog("remote configuration refused: not JSON (%s)", error.c_str());
        return false;
    }
    if (!doc.IsObject()) {
        CCLog("remote configuration refused: the reply is not a JSON object");
        return false;
    }

    // Everything is read into copies and committed only when the whole
    // reply is sound.
    RemoteSwitchValues next = RemoteSwitches;
    int adTimes = AppConfig.adTimes;
    int admob = AppConfig.admobSwitch;
    // The && chain stops at the first bad member, so a refused reply logs one line, and nothing
    // has been committed by then.
    bool ok = readInt(doc, "rate", &next.rate) && readInt(doc, "unlock", &next.unlock) &&
              readInt(doc, "hintshare", &next.hintShare) && readInt(doc, "recommendmode", &next.recommendMode) &&
              readInt(doc, "adtimes", &adTimes) && readInt(doc, "admob", &admob) && readInt(doc, "cb", &next.cb);

    // These start at 0 rather than at the current switches: when maxver matches, an absent
    // "maxunlock" turns unlock off.
    int maxver = 0, mu = 0, mh = 0, mr = 0;
    bool hasMaxver = false;
    ok = ok && readInt(doc, "maxver", &maxver, &hasMaxver) && readInt(doc, "maxunlock", &mu) &&
         readInt(doc, "maxhintshare", &mh) && readInt(doc, "maxrecommendmode", &mr);
    // The Chinese members are checked on every device, taken on Chinese ones.
    int muZh = mu, mhZh = mh, mrZh = mr;
    // Each starts from the general value, so a missing "_zh" member falls back to it.
    ok = ok && readInt(doc, "maxunlock_zh", &muZh) && readInt(doc, "maxhintshare_zh", &mhZh) &&
         readInt(doc, "maxrecommendmode_zh", &mrZh);
    if (languageCode == 1) {
        mu = muZh;
        mh = mhZh;
        mr = mrZh;
    }

    ok = ok && readText(doc, "recommendappid", &next.recommendAppIds[0], true) &&
         readText(doc, "recommendappname", &next.recommendAppNames[0], false) &&
         readText(doc, "recommendappname_z", &next.recommendAppNamesZh[0], false) &&
         readText(doc, "recommendappid2", &next.recommendAppIds[1], true) &&
         readText(doc, "recommendappname2", &next.recommendAppNames[1], false) &&
         readText(doc, "recommendappname_z2", &next.recommendAppNamesZh[1], false);
    ok = ok && readInt(doc, "hidepromote", &next.hidePromote) && readInt(doc, "worktimeopen", &next.workTimeOpen) &&
         readInt(doc, "forreview", &next.forReview);
    if (!ok) return false;

    // For the version named by maxver, the max members replace the plain ones and are reduced to 0
    // or 1: "unlock" 0 with "maxunlock" 5 ends as 1.
    if (hasMaxver && maxver == AppConfig.appVersion) {
        next.unlock = mu != 0 ? 1 : 0;
        next.hintShare = mh != 0 ? 1 : 0;
        next.recommendMode = mr != 0 ? 1 : 0;
    }
    // Overrides whatever "forreview" said. Without the hasMaxver test, an absent maxver would
    // count as 0 and look older than any positive version.
    if (hasMaxver && maxver < AppConfig.appVersion) next.forReview = 1;
    // Comes last so that it wins over the version rule. The daytime value is not read from the
    // reply; it is the one already in RemoteSwitches.
    if (next.daytime != 0 && next.workTimeOpen == 0) {
        next.unlock = 0;
        next.hintShare = 0;
        next.recommendMode = 0;
    }

    RemoteSwitches = next;
    AppConfig.adTimes = adTimes;
    AppConfig.admobSwitch = admob;
    return true;
}

bool isDaytimeAt(time_t utcSeconds)
{
    // The hour of the day in UTC needs no calendar: the clock's seconds
    // count every day as 86400 of them, from a midnight.
    long long secondOfDay = static_cast<long long>(utcSeconds) % kSecondsPerDay;
    // The remainder keeps the sign of its dividend, so times before 1970 need this: -1 becomes
    // 86399, the last second of a day.
    if (secondOfDay < 0) secondOfDay += kSecondsPerDay;
    int h = static_cast<int>(secondOfDay / 3600) - 8;
    if (h < 0) h += 24;
    return h >= 7 && h <= 18;
}

// Restores only the switches; adTimes and admobSwitch in AppConfig keep what the last accepted
// reply gave them.
void resetRemoteSwitches()
{
    RemoteSwitches = RemoteSwitchValues();
}
