#pragma once
// The preferences service: the store behind the user defaults
// (CCUserDefault.h), its bound, and the driver a backend installs to make
// the store. Until a backend installs its driver there is no store: the user
// defaults log one line and refuse.

#include <cstddef>

#include "basalt/base/CCInstalledDriver.h"

namespace basalt {

// The largest preferences file read, the store's or the legacy one: the app
// keeps a few dozen flags and counters, a few kilobytes; a megabyte holds
// tens of thousands of keys.
constexpr size_t kMaxPreferencesFileBytes = size_t(1) << 20;

// A store file past that bound (grown so elsewhere: synced, restored,
// written by another program) is still read up to this many times it: the
// app's own values are kept, every other given up, so that the player's
// score, flags and levels outlive it. Such a file is read by the same
// bounded parse as every store, only the app's own values built (a scan of
// its own once disagreed with the parse, losing values it reads, and took
// minutes on shapes the parse reads at once; the whole tree of a 4 MB file
// took the launch past the app's memory budget). A binary file within the
// bound that the parse refuses whole (other values sharing one object past
// what the parse expands, or damaged) keeps the app's own values the same
// way. Set aside whole are only a larger file, one that does not parse even
// for the app's own values or holds none of them, and one holding no
// dictionary.
constexpr size_t kPreferencesOversizeFactor = 4;

// Tells the app's own preference keys from any other: those the store keeps
// over every other value (CCUserDefault::declareOwnKeys).
typedef bool (*CCOwnKeyTest)(const char* key);

// The store behind the user defaults.
class CCPreferencesStore
{
public:
    virtual ~CCPreferencesStore() {}
    virtual bool boolForKey(const char* key, bool defaultValue) const = 0;
    virtual int integerForKey(const char* key, int defaultValue) const = 0;
    virtual bool setBool(const char* key, bool value) = 0;
    virtual bool setInteger(const char* key, int value) = 0;
    virtual bool synchronize() = 0;
};

struct CCPreferencesDriver
{
    // The store, reading its file. bound is the most the file may take, read
    // or written (the program's: kMaxPreferencesFileBytes).
    CCPreferencesStore* (*createPreferencesStore)(CCOwnKeyTest isOwnKey, size_t bound) = nullptr;
};

// The driver installed (empty until a backend installs one).
inline const CCPreferencesDriver& ccPreferencesDriver()
{
    return CCInstalledDriver<CCPreferencesDriver>::get();
}
// Replaces the driver; the backend's install calls it.
inline void ccInstallPreferencesDriver(const CCPreferencesDriver& driver)
{
    CCInstalledDriver<CCPreferencesDriver>::install(driver);
}

}  // namespace basalt
