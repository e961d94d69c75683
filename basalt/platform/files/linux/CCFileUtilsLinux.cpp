/*
 * Works out where a program's resources and saved data live, and reads and writes property lists
 * as dictionaries and arrays. The resource root is worked out in the constructor and relative
 * lookups are joined to it, whereas the home folder is worked out anew at each call, with Caches
 * and Documents made beneath it. Both depend on the program's name, so that must be set before the
 * object is constructed. A property list read from a file lives as a tree within one call, which
 * converts it and then frees it.
 */
#include "basalt/platform/files/linux/CCFileUtilsLinux.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/platform/files/CCProgramName.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/platform/files/linux/CCPropertyListWriteLinux.h"

namespace basalt {

namespace {

// An unset variable and an empty one both come back as "", so callers treat an empty setting as
// unset.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withoutTrailingSlashes(std::string path)
{
    // The size test keeps the root folder: "/data//" becomes "/data", but "//" becomes "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string executablePath()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) {
        return "";
    }
    buffer[n] = '\0';
    return std::string(buffer);
}

}  // namespace

CCFileUtilsLinux::CCFileUtilsLinux()
{
    m_strResourceRoot = resourceRootPath(&m_strResourceOrigin);
}

std::string CCFileUtilsLinux::resourceRootPath()
{
    return resourceRootPath(nullptr);
}

std::string CCFileUtilsLinux::resourceRootPath(std::string* origin)
{
    std::string setting = ccProgramSetting("RESOURCES");
    std::string fromEnvironment = environment(setting.c_str());
    std::string root;
    std::string why;
    // The setting wins without a check that the folder exists; the origin text then names the
    // setting and the path, which shows where a mistyped one came from.
    if (!fromEnvironment.empty()) {
        root = withoutTrailingSlashes(fromEnvironment);
        why = setting;
    } else {
        std::string executable = executablePath();
        root = resourceRootBeside(executable, ccProgramName());
        if (root.empty()) {
            // A relative root, so what it refers to follows the process's working folder.
            root = "resources";
            why = "the working folder's resources/, as none is beside the executable and " + setting + " is unset";
        } else if (root == executable.substr(0, executable.find_last_of('/')) + "/resources") {
            // resourceRootBeside returns exactly this text for the neighbouring folder and a
            // resolved path for the installed one, so comparing the strings tells which of them
            // was found.
            why = "the resources/ beside the executable, as " + setting + " is unset";
        } else {
            why = "PREFIX/share/" + ccProgramName() + " of the installed program, as " + setting + " is unset";
        }
    }
    if (origin) {
        *origin = why + " (" + root + ")";
    }
    return root;
}

std::string CCFileUtilsLinux::describeResourceFolder()
{
    return m_strResourceOrigin;
}

std::string CCFileUtilsLinux::resourceRootBeside(const std::string& executable, const std::string& program)
{
    size_t slash = executable.find_last_of('/');
    if (slash == std::string::npos) {
        return "";
    }
    std::string folder = executable.substr(0, slash);
    // The neighbouring folder is tried first, so a program run from its build folder uses its own
    // resources even when a copy is installed.
    if (isDirectory(folder + "/resources")) {
        return folder + "/resources";
    }
    // An installed game: PREFIX/bin/ holds the program, PREFIX/share/NAME its
    // resources.
    std::string installed = folder + "/../share/" + program;
    char resolved[PATH_MAX];
    // For "/usr/bin/hello" and "hello", realpath turns "/usr/bin/../share/hello" into
    // "/usr/share/hello". An empty program name is kept out because it would match the whole share
    // folder, and a path ending in '/' because it names no executable.
    if (!program.empty() && executable.size() > slash + 1 && isDirectory(installed) &&
        realpath(installed.c_str(), resolved)) {
        return resolved;
    }
    return "";
}

// Creates the missing parents first by calling itself: for "/a/b/c" with only "/a" present, the
// inner call makes "/a/b" and this one "c". The inner result can be ignored, since a missing
// parent makes the mkdir here fail as well.
bool CCFileUtilsLinux::makeDirectories(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    if (isDirectory(path)) {
        return true;
    }
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        makeDirectories(path.substr(0, slash));
    }
    // EEXIST is let through because another process may have made the folder since the check
    // above. The last isDirectory then tells a folder from a file of the same name.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        return false;
    }
    return isDirectory(path);
}

std::string CCFileUtilsLinux::homePath()
{
    // This setting is the home folder itself, with no program name added, unlike the folder
    // derived from XDG_DATA_HOME or HOME below.
    std::string home = environment(ccProgramSetting("HOME").c_str());
    if (home.empty()) {
        // The XDG rules: a relative path in XDG_DATA_HOME is invalid and ignored.
        std::string data = environment("XDG_DATA_HOME");
        if (data.empty() || data[0] != '/') {
            std::string user = environment("HOME");
            if (user.empty()) {
                // Without HOME, the user database gives the home folder; /tmp is the last resort
                // when that has none either.
                if (const passwd* entry = getpwuid(getuid())) {
                    user = entry->pw_dir ? entry->pw_dir : "";
                }
            }
            if (user.empty()) {
                user = "/tmp";
            }
            data = withoutTrailingSlashes(user) + "/.local/share";
        }
        // With HOME "/home/me/", no XDG_DATA_HOME and the name "hello", this gives
        // "/home/me/.local/share/hello".
        home = withoutTrailingSlashes(data) + "/" + ccProgramName();
    }
    home = withoutTrailingSlashes(home);
    // The result is not checked: the path is returned even if the folder could not be made, and a
    // later write there is what fails.
    makeDirectories(home);
    return home;
}

std::string CCFileUtilsLinux::cachesPath()
{
    std::string caches = homePath() + "/Caches";
    makeDirectories(caches);
    return caches;
}

std::string CCFileUtilsLinux::getWritablePath()
{
    std::string documents = homePath() + "/Documents";
    makeDirectories(documents);
    // Ends in '/' so that a file name can be appended directly; cachesPath returns its folder
    // without one.
    return documents + "/";
}

bool CCFileUtilsLinux::isAbsolutePath(const std::string& strPath)
{
    return !strPath.empty() && (strPath[0] == '/' || strPath[0] == '~');
}

bool CCFileUtilsLinux::isFileExist(const std::string& strFilePath)
{
    if (strFilePath.empty()) {
        return false;
    }
    std::string path = strFilePath[0] == '/' ? strFilePath : m_strResourceRoot + "/" + strFilePath;
    struct stat st;
    // Any kind of entry counts, a folder included.
    return stat(path.c_str(), &st) == 0;
}

std::string CCFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                                 const std::string& strFilename)
{
    std::string path;
    if (!strDirectory.empty() && strDirectory[0] == '/') {
        // Joined as they stand, so an absolute directory must bring its own final '/'.
        path = strDirectory + strFilename;
    } else {
        // The bundle: the named resource in that sub-folder of the resources.
        if (strFilename.empty()) {
            return "";
        }
        path = m_strResourceRoot + "/" + strDirectory;
        // An empty directory leaves the path ending in '/' already, while "images" still needs one
        // before the file name.
        if (path.back() != '/') {
            path += '/';
        }
        path += strFilename;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? path : "";
}

static_assert(CCFileUtils::kMaxNameBytes == PATH_MAX, "a name's bound is the longest path the system opens");

std::string CCFileUtilsLinux::resolvedPath(const std::string& path)
{
    char real[PATH_MAX];
    // realpath resolves links and fails if any part of the path is missing, so "" also means that
    // the file does not exist.
    return !path.empty() && realpath(path.c_str(), real) ? std::string(real) : std::string();
}

CCDictionary* CCFileUtilsLinux::createCCDictionaryWithContentsOfFile(const std::string& filename)
{
    const std::string path = fullPathForFilename(filename.c_str());
    plist_t root = ccPropertyListFromFile(path);
    CCDictionary* dict = ccDictionaryFromPropertyList(root);
    // Only a file that gave a tree without a dictionary at its top is logged here; a null root
    // passes without a line from this method.
    if (root && !dict) {
        CCLog("property list %s refused: it does not hold a dictionary", path.c_str());
    }
    plist_free(root);
    return dict;
}

CCArray* CCFileUtilsLinux::createCCArrayWithContentsOfFile(const std::string& filename)
{
    // Made before the file is read, so the caller gets an array even when there is nothing to put
    // in it, where the dictionary reader can return null.
    CCArray* array = new CCArray();
    array->init();
    plist_t root = ccPropertyListFromFile(fullPathForFilename(filename.c_str()));
    ccAppendPropertyListItems(root, array);
    plist_free(root);
    return array;
}

bool CCFileUtilsLinux::writeToFile(CCDictionary* dict, const std::string& fullPath)
{
    if (!dict || fullPath.empty()) {
        return false;
    }
    // Written only as it reads back: a value the XML form cannot carry is
    // left out and named, never written cut (a string up to its zero) nor
    // so that the reader refuses the whole file (nesting past its depth).
    // The file is still replaced with the rest, and the call reports that:
    // like a value of a kind a property list does not hold (a CCInteger),
    // the value left out is the caller's to see, here in the line.
    std::vector<CCEntryNotReadBack> refused;
    std::string why;
    const std::string xml = ccPropertyListXmlOfDictionary(dict, refused, &why);
    // Checked before the file is touched, so a failed conversion leaves the earlier file as it
    // was.
    if (xml.empty()) {
        CCLog("property list %s not written: %s", fullPath.c_str(),
              why.empty() ? "the writer wrote nothing" : why.c_str());
        return false;
    }
    if (!refused.empty()) {
        const std::string& key = refused.front().key;
        // With three values refused this reads "3 values, the first" and then that one's key, cut
        // to 64 characters. The temporary string behind c_str() lives until the whole call ends,
        // so the pointer holds for the log.
        CCLog("property list %s: %s \"%.64s\"%s not written: %s; the other values are written", fullPath.c_str(),
              refused.size() == 1 ? "value" : (std::to_string(refused.size()) + " values, the first").c_str(),
              key.c_str(), key.size() > 64 ? "..." : "", refused.front().why.c_str());
    }
    return ccWriteFileAtomically(fullPath, xml.data(), xml.size());
}

}  // namespace basalt
