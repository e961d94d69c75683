#pragma once
// The engine's persistent key-value store for small settings (booleans and
// integers). Values live in the platform preferences store; an older XML
// file, "UserDefault.xml" in the caches folder, may still hold values of
// earlier versions: every read or write of a key first moves that key out of
// the file into the store, and the emptied file is deleted. The file is read
// once per object, at its first lookup, and written back whenever a key
// leaves it. Main thread only.

#include <functional>
#include <string>

#include "basalt/platform/preferences/CCPreferencesStore.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace basalt {

class CCPreferencesStore;

class CCUserDefault
{
public:
    ~CCUserDefault();

    bool getBoolForKey(const char* pKey);
    bool getBoolForKey(const char* pKey, bool defaultValue);
    int getIntegerForKey(const char* pKey);
    int getIntegerForKey(const char* pKey, int defaultValue);

    // A value set is on disk when the call returns: it survives a crash.
    void setBoolForKey(const char* pKey, bool value);
    void setIntegerForKey(const char* pKey, int value);

    // Writes anything not yet on disk.
    void flush();

    static CCUserDefault* sharedUserDefault();
    // Forgets the object; the next sharedUserDefault makes a new one, which
    // reads the store from disk again.
    static void purgeSharedUserDefault();

    // Declares the app's own keys (isOwnKey is true for each): the store
    // keeps their values over every other, trimmed last and never refused
    // for want of room while any other value can go. bound is the most the
    // store's file may take, read or written: the program's is
    // kMaxPreferencesFileBytes; tests give a smaller one, so that a store
    // past it is a small fixture. Made once at start-up, before the first
    // use; a store already read is read again, with them, at the next
    // sharedUserDefault.
    static void declareOwnKeys(CCOwnKeyTest isOwnKey, size_t bound = kMaxPreferencesFileBytes);

    // The legacy file: the caches folder + "/UserDefault.xml", fixed at the
    // first use in the process.
    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();

private:
    CCUserDefault();
    CCUserDefault(const CCUserDefault&) = delete;
    CCUserDefault& operator=(const CCUserDefault&) = delete;

    static void initXMLFilePath();
    // The legacy document, read and parsed at the first call; NULL when
    // there is no legacy file, it was refused, or it has been deleted.
    tinyxml2::XMLDocument* legacyDocument();
    // The legacy element for the key; NULL when there is none. Deletes the
    // file once it holds no key.
    tinyxml2::XMLElement* getXMLNodeForKey(const char* pKey);
    // Removes the node and every later entry of its key, and saves the
    // legacy file.
    void deleteNode(tinyxml2::XMLElement* node);
    // Drops the key from the legacy file, if the file holds it.
    void removeXMLKey(const char* pKey);
    // If the legacy file holds a value for the key, hands its text to store
    // (which parses it and sets it in the store), removes the key from the
    // file and returns true. An entry without a value is removed, and false.
    bool moveXMLValueToStore(const char* pKey, const std::function<void(const char*)>& store);

    CCPreferencesStore* m_pStore;
    tinyxml2::XMLDocument* m_pLegacy;
    bool m_bLegacyRead;

    static CCUserDefault* m_spUserDefault;
    static CCOwnKeyTest m_sIsOwnKey;
    static size_t m_sStoreBound;
    static std::string m_sFilePath;
    static bool m_sbIsFilePathInitialized;
};

}  // namespace basalt
