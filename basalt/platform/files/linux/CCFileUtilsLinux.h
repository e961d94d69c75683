#pragma once
// The Linux half of the file utilities: the resource folder stands in for the
// application bundle, the home folder's Documents/ for the documents folder;
// property lists go through CCPropertyListLinux. NAME below is the program's
// name (CCProgramName.h) and NAME_ its setting prefix: kelmor reads
// $KELMOR_RESOURCES and $KELMOR_HOME, a game named "hello" $HELLO_RESOURCES
// and $HELLO_HOME.

#include <string>

#include "basalt/platform/files/CCFileUtils.h"

namespace basalt {

class CCFileUtilsLinux : public CCFileUtils
{
public:
    CCFileUtilsLinux();

    std::string getWritablePath() override;
    bool isFileExist(const std::string& strFilePath) override;
    bool isAbsolutePath(const std::string& strPath) override;
    std::string describeResourceFolder() override;
    std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                   const std::string& strFilename) override;
    // realpath(3): a relative path resolves against the working folder of
    // the moment.
    std::string resolvedPath(const std::string& path) override;

    CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename) override;
    bool writeToFile(CCDictionary* dict, const std::string& fullPath) override;
    CCArray* createCCArrayWithContentsOfFile(const std::string& filename) override;

    // The resource folder, without a trailing '/': $NAME_RESOURCES, else
    // the one resourceRootBeside() finds for this executable, else
    // "resources" in the working folder. A build tree links the source
    // tree's resources beside its executable.
    static std::string resourceRootPath();
    // The same, and in *origin what chose it: the setting, the folder
    // beside the executable, the installed program's share folder.
    static std::string resourceRootPath(std::string* origin);
    // The resource folder of the executable at that path for the program
    // of that name: a "resources" folder beside it, else, for a game
    // installed in PREFIX/bin/, PREFIX/share/NAME; empty when neither exists.
    static std::string resourceRootBeside(const std::string& executable, const std::string& program);
    // The per-user home folder, created on first use, without a trailing
    // '/': $NAME_HOME, else $XDG_DATA_HOME/NAME (when that is an absolute
    // path), else ~/.local/share/NAME.
    static std::string homePath();
    // The home folder's Caches, created on first use, without a trailing '/'.
    static std::string cachesPath();
    // Creates a folder and its parents; true when it exists afterwards.
    static bool makeDirectories(const std::string& path);

private:
    // Taken once per object: the bundle does not move while we run.
    std::string m_strResourceRoot;
    std::string m_strResourceOrigin;
};

}  // namespace basalt
