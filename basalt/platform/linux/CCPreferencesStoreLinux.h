#pragma once
// The preferences store behind the user defaults: one property-list file in
// the program's home folder (preferences.plist there). Every change is written
// through at once (temporary file, fsync, rename), so that a value set
// before a crash is still there afterwards. A damaged or empty file is kept
// aside under a ".damaged" name and the store starts empty. Main thread only.

#include <plist/plist.h>

#include <string>

#include "basalt/platform/CCPlatformBackend.h"

namespace basalt {

class CCPreferencesStoreLinux : public CCPreferencesStore
{
public:
    // Loads the store from path (the default file when empty).
    explicit CCPreferencesStoreLinux(const std::string& path = std::string());
    ~CCPreferencesStoreLinux() override;

    // The default file: preferences.plist in CCFileUtilsLinux::homePath().
    static std::string defaultPath();

    const std::string& path() const { return m_path; }

    bool hasKey(const char* key) const;
    // Stored numbers convert as the phone's store converts them: an integer
    // read as bool is true when non-zero, a bool read as integer is 0 or 1.
    bool boolForKey(const char* key, bool defaultValue) const override;
    int integerForKey(const char* key, int defaultValue) const override;

    // Store the value and write the file; false when it could not be written
    // (the value is kept in memory and written again by the next change or
    // synchronize).
    bool setBool(const char* key, bool value) override;
    bool setInteger(const char* key, int value) override;
    bool removeKey(const char* key);

    // Writes the file if anything is not on disk yet.
    bool synchronize() override;

    // The program has told the person that its home folder cannot be
    // written, and so that nothing will be kept: from then on a write that
    // fails says nothing more.
    static void homeUnwritableSaid();

private:
    CCPreferencesStoreLinux(const CCPreferencesStoreLinux&) = delete;
    CCPreferencesStoreLinux& operator=(const CCPreferencesStoreLinux&) = delete;

    void load();
    void setAside(const std::string& reason);
    // The stored node for the key; NULL for no key or none stored.
    plist_t nodeForKey(const char* key) const;
    bool write();

    std::string m_path;
    plist_t m_root;
    bool m_dirty;
    bool m_writeFailureSaid;  // since the last write that went through
};

}  // namespace basalt
