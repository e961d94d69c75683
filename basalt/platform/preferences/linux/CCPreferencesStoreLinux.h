#pragma once
// The preferences store behind the user defaults: one property-list file in
// the program's home folder (preferences.plist there). Every change is written
// through at once (temporary file, fsync, rename), so that a value set
// before a crash is still there afterwards. A damaged or empty file is kept
// aside (asideName) and the store starts empty. A file past the bound, up
// to kPreferencesOversizeFactor times it, keeps the app's own values and
// gives up every other, the file as read kept aside; so does a binary file
// within it that the parse refuses whole; only a larger one, or one whose
// own values do not parse either (or that holds none), is set aside whole,
// and so is an XML file holding a zero byte or a reference to U+0000.
// Every file is read by the one bounded parse (ccPropertyListFromMemory),
// past the bound too, which then builds only the app's own values. A key
// the file names twice is the last value named. A value holding a zero
// character (U+0000) in a binary file (its 8-bit or UTF-16 string, at any
// depth), which the store's XML cannot hold, is refused alone as it is
// read, in one line naming the key and the file, the file as read kept
// aside; so is a value that its XML would not carry (read back otherwise
// by the next launch, or refused there with the whole file: nesting past
// the XML reader's depth, a date outside years 0 to 9999, NaN, infinite or
// with a fraction of a second), found by writing the store and reading it
// back. The store never writes a file its own reader would refuse:
// written out it stays within its bound
// (kMaxPreferencesFileBytes), its size measured as its writer writes it. A
// value that would take it past that (a binary file's shared string,
// written once per reference; a key megabytes long) is refused where it
// comes in, when the file is read or the value set, in one line naming the
// file and the bound, and everything else is kept. A store read taking more
// than three quarters of the bound is trimmed to half, which leaves room
// for the settings made later. The app's own keys (isOwnKey) are trimmed
// last, and a setting of one that would pass the bound drops other values
// to make room: none of them is lost or refused while any
// other value can go. Main thread only.

#include <plist/plist.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "basalt/platform/preferences/CCPreferencesStore.h"

namespace basalt {

struct CCPropertyListDrops;

class CCPreferencesStoreLinux : public CCPreferencesStore
{
public:
    // Loads the store from path (the default file when empty). bound is the
    // most the file may take, read or written: the program's stores keep
    // kMaxPreferencesFileBytes; tests set it lower, so that a store past it
    // is a small fixture. isOwnKey tells the app's own keys (none when null).
    explicit CCPreferencesStoreLinux(const std::string& path = std::string(), size_t bound = kMaxPreferencesFileBytes,
                                     CCOwnKeyTest isOwnKey = nullptr);
    ~CCPreferencesStoreLinux() override;

    // The default file: preferences.plist in CCFileUtilsLinux::homePath().
    static std::string defaultPath();

    const std::string& path() const { return m_path; }

    // The copies of its file the store keeps beside it: one it could not
    // read (Damaged), one it read but had to refuse values of (Refused).
    enum class Aside {
        Damaged,
        Refused
    };
    // A copy is the file itself under a new name (a hard link, or a
    // rename), never its bytes written again: setting a store aside takes
    // no room, and on a nearly full disk the store goes on saving. It takes
    // the first free name of kMaxAsideCopies, path + ".damaged" or
    // ".refused", then that + ".1", ".2" and so on; asideName gives the n-th
    // (from 0). The copies are the files at those names: anything else
    // standing at one (a folder, a link, a FIFO) is left where it is, and
    // the copies take the other names. With every name taken the oldest
    // copy goes and the others move down a name, the new one taking the
    // last: the copies stay bounded. Only when no name holds a copy nor is
    // free is none made, said in the store's line, and the store goes on
    // without it (written over a file it could not read). A refused copy is
    // made only when values are given up, at most once a launch: the copies
    // of both kinds take at most 2 * kMaxAsideCopies names.
    static constexpr int kMaxAsideCopies = 8;
    static std::string asideName(const std::string& path, Aside kind, int n = 0);
    // Whatever stands at the copies' names beside the file at path (the
    // copies, and anything else there), of both kinds, each kind's in the
    // order of the names.
    static std::vector<std::string> asideCopies(const std::string& path);

    bool hasKey(const char* key) const;
    // The values the store holds (a dictionary, the store's own: neither to
    // be changed nor freed), each of which its file, written out, reads back
    // as.
    plist_t values() const { return m_root; }
    // Stored numbers convert as the phone's store converts them: an integer
    // read as bool is true when non-zero, a bool read as integer is 0 or 1.
    bool boolForKey(const char* key, bool defaultValue) const override;
    int integerForKey(const char* key, int defaultValue) const override;

    // Store the value and write the file; false when it could not be written
    // (the value is kept in memory and written again by the next change or
    // synchronize), or when the store written out would pass the bound (the
    // store and the file are then left as they were, and that is said in
    // one line: for a value larger than half the bound each time, for one
    // refused because the store is full once per key a launch). One of the
    // app's own keys is refused for want of room only when the app's own
    // values fill the store: others go first, largest first, until it takes
    // half the bound, the file as it was kept beside it under a new name.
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
    // Keeps what the store reads of the dictionary its file holds (taken):
    // one value a key, none holding a zero character, and the app's own
    // values alone from a file past the bound (fileSize, up to
    // kPreferencesOversizeFactor times it) or from one read so because the
    // whole could not be (ownAloneWhy: why not); the file as read kept
    // aside when anything is given up.
    void keepEntriesOf(plist_t parsed, size_t fileSize, const std::string& ownAloneWhy);
    // Says in one line the values the read left out (the first named), and
    // keeps the file as read aside (a file past the bound: by the read of
    // the app's own values); the store is written without them.
    void valuesDropped(const CCPropertyListDrops& drops, bool past);
    void setAside(const std::string& reason);
    // The name for a new copy of that kind: the first free one, or, with
    // every one taken, the last once the oldest copy is dropped (its name in
    // dropped). Empty, the reason in why, when no name can be freed.
    std::string asidePath(Aside kind, std::string& dropped, std::string& why) const;
    // Gives the file at the store's path a copy's name of that kind, without
    // taking room: a hard link for a store read (Refused), a rename for one
    // that cannot be (Damaged, or where links fail). The log's words for it
    // in said ("kept as ..." or why not).
    enum class Kept {
        Yes,
        NoName,  // every name held by what is no copy of the store
        Failed,  // the file could be neither linked nor renamed
    };
    Kept keepAside(Aside kind, std::string& said);
    // When the store written out would take more than three quarters of the
    // bound, refuses values read until it takes half (the rest is room for
    // the settings the app makes later), the file as read kept beside it.
    void refuseValuesPastTheBound();
    // Refuses the values read that, written out, would not read back the
    // same (ccEntriesNotReadBack), the file as read kept beside it.
    void refuseValuesNotReadBack();
    // Drops values until the store written out takes at most half the
    // bound: the other keys' largest first, then, when ownToo, the app's
    // own, largest first. The file as it was is first kept aside, once a
    // launch (kept: the log's words for it). False, nothing dropped, when no
    // value may go. dropped counts the values gone, largest names the
    // largest of them.
    bool dropValues(bool ownToo, std::string& kept, size_t& dropped, std::string& largest);
    bool isOwn(const char* key) const { return m_isOwnKey && m_isOwnKey(key); }
    // Puts node under key (null: removes the key), keeping the store within
    // the bound; false, with the store as it was, when it would not be.
    bool setNode(const char* key, plist_t node);
    // The app's own key, just set (previous: a copy of its value before,
    // null for none), would take the store past the bound: other values go
    // to make room, once the store as it was is kept aside. False, the store
    // as it was before the setting, when that copy cannot be made.
    bool makeRoomFor(const char* key, plist_t previous, bool wasDirty);
    // The stored node for the key; NULL for no key or none stored.
    plist_t nodeForKey(const char* key) const;
    enum class Written {
        Yes,
        No,         // the file could not be written
        PastBound,  // written out the store would pass the bound: not tried
    };
    Written write();

    std::string m_path;
    size_t m_bound;
    CCOwnKeyTest m_isOwnKey;
    plist_t m_root;
    bool m_dirty;
    bool m_writeFailureSaid;  // since the last write that went through
    // The file could not be read nor set aside: the store never writes
    // over it.
    bool m_unreadFileStays = false;
    // The copy of the store as it was before this launch's first drop;
    // empty while nothing has been dropped.
    std::string m_keptAside;
    // The keys whose setting was refused for want of room this launch.
    std::set<std::string> m_refusedSaid;
};

}  // namespace basalt
