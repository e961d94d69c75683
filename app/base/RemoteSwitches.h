#pragma once
// Switches set by the remote configuration at launch. Until a reply is
// handled (or when none comes) the defaults hold: rate gate off, no share
// hints, no recommended app, normal mode.

#include <cstddef>
#include <ctime>
#include <string>

struct RemoteSwitchValues
{
    int rate = 0;
    int unlock = 0;
    int hintShare = 0;
    int recommendMode = 0;
    int cb = 0;
    int daytime = 0;
    int workTimeOpen = 0;
    int hidePromote = 0;
    int forReview = 0;
    std::string recommendAppIds[2];
    std::string recommendAppNames[2];
    std::string recommendAppNamesZh[2];
};

extern RemoteSwitchValues RemoteSwitches;

// Longest recommended-app name taken from a reply, in bytes.
const size_t kMaxRemoteNameBytes = 64;

// Applies one configuration reply (the body of a successful answer) for a
// device of the given language code. The reply is taken whole or not at
// all: a body that is not a JSON object, a member of another type, a store
// id that is not numeric or a name that is too long, not UTF-8 or holds
// control characters leaves every value as it was, with one log line.
// Members that are absent leave their value as it was. Returns whether the
// reply was taken.
bool applyRemoteConfig(const char* body, size_t length, int languageCode);

// The daytime rule of the launch: the hour of the given moment in UTC-8
// lies in 7 to 18.
bool isDaytimeAt(time_t utcSeconds);

// Back to the launch defaults (the daytime flag included), for tests.
void resetRemoteSwitches();
