// The preferences: the store file read at start (and set aside when
// damaged), read and written through; and the legacy "UserDefault.xml"
// whose keys move into the store one by one.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/platform/preferences/linux/CCPreferencesStoreLinux.h"

using namespace basalt;

namespace {

// The keys the seeds use, and one no file holds.
const char* const kKeys[] = {"level", "sound", "score", "name", "absent"};

// The app's own keys, for the store read with a small bound.
bool ownKey(const char* key)
{
    return std::strcmp(key, "score") == 0 || std::strcmp(key, "level") == 0;
}

// A bound small enough that a file of a few kilobytes passes it, and one
// past it keeps the app's keys alone.
const size_t kSmallBound = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the file: the store, the legacy XML, or the store
    // read with a small bound and the app's own keys.
    const int choice = fuzz::takeChoice(data, size, 3);
    if (choice < 0) {
        return -1;
    }
    const bool legacy = choice == 1;
    const bool small = choice == 2;
    if (!legacy) {
        std::string path = fuzz::writeScratchFile("preferences.plist", data, size);
        const size_t bound = small ? kSmallBound : kMaxPreferencesFileBytes;
        {
            CCPreferencesStoreLinux store(path, bound, small ? ownKey : nullptr);
            for (const char* key : kKeys) {
                store.hasKey(key);
                store.boolForKey(key, false);
                store.integerForKey(key, 0);
            }
            // Refused only when the store written out would pass the
            // bound: then the value read is the one before.
            const int before = store.integerForKey("score", 0);
            const bool set = store.setInteger("score", 5);
            const int after = store.integerForKey("score", 0);
            if (after != 5 && (set || after != before)) {
                __builtin_trap();
            }
            // The app's own value is saved whatever the file held.
            if (small && !set) {
                __builtin_trap();
            }
            store.removeKey("level");
        }
        // The store never writes a file its reader would refuse.
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && static_cast<size_t>(st.st_size) > bound) {
            __builtin_trap();
        }
        fuzz::removeScratchFiles("preferences.plist");
        return 0;
    }

    // The scratch folder is the home folder before the legacy file's path,
    // fixed at its first use, is taken; the store starts empty every run.
    fuzz::scratchFolder();
    CCUserDefault::getXMLFilePath();
    CCUserDefault::purgeSharedUserDefault();
    fuzz::removeScratchFiles("preferences.plist");
    if (fuzz::writeScratchFile("Caches/UserDefault.xml", data, size).empty()) {
        return 0;
    }
    CCUserDefault* prefs = CCUserDefault::sharedUserDefault();
    for (const char* key : kKeys) {
        prefs->getIntegerForKey(key, 0);
        prefs->getBoolForKey(key, false);
    }
    // A value set is the value read, whatever the file still held.
    prefs->setIntegerForKey("score", 7);
    if (prefs->getIntegerForKey("score", 0) != 7) {
        __builtin_trap();
    }
    CCUserDefault::purgeSharedUserDefault();
    return 0;
}
