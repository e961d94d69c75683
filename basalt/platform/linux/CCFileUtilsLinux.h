#pragma once
// The Linux half of the file utilities: the resource folder stands in for the
// application bundle, $KELMOR_HOME/Documents/ for the documents folder, and
// libplist reads and writes property lists.

#include <plist/plist.h>

#include <cstddef>
#include <string>

#include "basalt/platform/CCFileUtils.h"

namespace basalt {

class CCFileUtilsLinux : public CCFileUtils
{
public:
    CCFileUtilsLinux();

    std::string getWritablePath() override;
    bool isFileExist(const std::string& strFilePath) override;
    bool isAbsolutePath(const std::string& strPath) override;
    std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename) override;

    CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename) override;
    bool writeToFile(CCDictionary* dict, const std::string& fullPath) override;
    CCArray* createCCArrayWithContentsOfFile(const std::string& filename) override;

    // The resource folder, without a trailing '/': $KELMOR_RESOURCES, else a
    // "resources" folder beside the executable, else the source tree's.
    static std::string resourceRootPath();
    // The per-user home folder, created on first use, without a trailing
    // '/': $KELMOR_HOME, else $XDG_DATA_HOME/kelmor, else
    // ~/.local/share/kelmor.
    static std::string homePath();
    // $KELMOR_HOME/Caches, created on first use, without a trailing '/'.
    static std::string cachesPath();
    // Creates a folder and its parents; true when it exists afterwards.
    static bool makeDirectories(const std::string& path);

private:
    // Taken once per object: the bundle does not move while we run.
    std::string m_strResourceRoot;
};

// Deepest nesting of arrays and dictionaries a property list may have, and
// the most values it may hold once shared objects of the binary form are
// copied out: far beyond any real file, far below what exhausts the stack or
// the memory.
constexpr int kMaxPropertyListDepth = 256;
constexpr unsigned long long kMaxPropertyListValues = 1ULL << 22;

// Parses a property list, XML or binary, from memory. NULL when it does not
// parse or goes beyond the limits above; a binary file is checked before it
// is parsed, as parsing alone can already exhaust the stack or the memory.
plist_t ccPropertyListFromMemory(const char* data, size_t length);

}  // namespace basalt
