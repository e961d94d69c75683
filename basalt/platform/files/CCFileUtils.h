#pragma once
// Finds resource files by short name (through an optional lookup dictionary,
// search paths and resolution directories, caching every hit) and reads
// whole files into memory. One object per process, of the platform subclass.
//
// Threads: the name lookup may be called from any thread, several at once
// (the file inflaters look names up on the thread that calls them):
// fullPathForFilename, getNewFilename, getPathForFilename,
// getFullPathForDirectoryAndFilename, isFileExist, isAbsolutePath,
// purgeCachedEntries, and the whole-file reads (getFileData, which resolves
// through it, getFileDataAtFullPath, getFileDataFromZip); a platform
// subclass's overrides of these keep that. Its state (the full-path cache,
// the search paths, the resolution order, the lookup dictionary) takes one
// lock, never held while the platform's hooks run. A lookup running while
// the lists change answers under the old or the new lists, and keeps in the
// cache only what the lists of the moment find.
// Everything else is main thread: making and purging the object (made on
// the main thread before any worker looks a name up; purgeFileUtils only
// once no worker is inside it), changing the lists and the dictionary
// (the getters hand out the lists themselves, which only the thread that
// changes them may read), the dictionary handed over (not changed once
// set), keyForFile and its reads, fullPathFromRelativeFile (autoreleased)
// and the property lists.

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "basalt/base/CCInstalledDriver.h"

namespace basalt {

class CCArray;
class CCDictionary;

class CCFileUtils
{
public:
    // The one object, created (platform subclass, then init) on first use.
    static CCFileUtils* sharedFileUtils();
    // Destroys it; the next sharedFileUtils builds a fresh one.
    static void purgeFileUtils();

    // A hash of the class's type name, computed once.
    virtual long getClassTypeInfo();
    virtual ~CCFileUtils();

    // Forgets every cached lookup. Any thread.
    virtual void purgeCachedEntries();

    // The whole file (name resolved through fullPathForFilename), opened with
    // the given stdio mode: a new buffer (delete[]) that is not terminated,
    // or NULL. *pSize gets the byte count, 0 on failure.
    virtual unsigned char* getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize);
    // The same for a path resolved already: opened as it is, not looked up
    // again.
    unsigned char* getFileDataAtFullPath(const std::string& fullPath, unsigned long* pSize);
    // The same for a file of at most limit bytes, the bound of its reader: a
    // larger file is refused by its size before anything is allocated or
    // read (NULL, errno EFBIG, nothing said: the reader's line says it), so
    // a content file past its reader's bound never costs its size.
    unsigned char* getFileDataAtFullPath(const std::string& fullPath, unsigned long* pSize, unsigned long long limit);
    // One member of a zip archive, the same way. The member's size and CRC
    // are checked; a member that does not read back whole gives NULL.
    virtual unsigned char* getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                              unsigned long* pSize);

    // The full path of a resource, or the name unchanged when none is found.
    // Any thread.
    virtual std::string fullPathForFilename(const char* pszFileName);
    // The key of the file this name names now, wherever files are
    // remembered (the textures, the sound effects, the sprite sheets and
    // the armature files loaded), so that one file is one entry however its
    // path is spelled: the name resolved through fullPathForFilename, then
    // the file's real path (resolvedPath) when it exists, else that full
    // path unchanged (a "link/.." in it is the file system's to resolve, not
    // the text's). The file system is asked at each load, never
    // remembered past it: a link switched, a file put in a link's place, a
    // linked folder re-pointed or another working folder makes the same
    // name another file at the next load. While a content file is read
    // (a ReadScope open) each distinct name is resolved once for the whole
    // read. "" for NULL, without a platform backend, and for a name past
    // the bounds below (refused in one line: the caller loads nothing).
    static std::string keyForFile(const char* name);

    // What resolving a name may cost: the file system is asked once per
    // component, so a name (as given, and as the full path it is looked up
    // at) of more components than this (the parts between slashes, "." and
    // ".." included, empty ones not) or of kMaxNameBytes bytes or more is
    // refused unresolved. A real resource name has a few components, a
    // deep absolute path a few dozen.
    static constexpr unsigned int kMaxNameComponents = 256;
    // The longest path the system opens is one byte shorter (Linux's
    // PATH_MAX counts the terminating NUL).
    static constexpr unsigned int kMaxNameBytes = 4096;

    // One content file's read (a layout, a map and its tileset files, a
    // sheet, an armature file): the reader holds one on its stack from the
    // file's first byte to the last object it builds of it. While one is
    // open each distinct name keyForFile is asked is resolved once and its
    // key kept; the names refused are counted and told in one line, naming
    // the content file, when the outermost scope closes. Scopes nest (a
    // layout's armature file): the inner ones share the outermost's names.
    // Outside every scope nothing is kept. Main thread only.
    class ReadScope
    {
    public:
        explicit ReadScope(const std::string& contentFile);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;
    };
    // The path the file system resolves path to now: absolute, with no ".",
    // "..", repeated '/' or symbolic link left; "" when no file is there.
    // The platform's file side answers; the base class knows no file system
    // and says "".
    virtual std::string resolvedPath(const std::string& path);

    // Loads a lookup property list (metadata/version 1, filenames) and uses
    // its "filenames" dictionary as the lookup dictionary.
    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);
    virtual void setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict);

    // The folder of pszRelativeFile followed by the (looked-up) file name, as
    // the text of an autoreleased string.
    virtual const char* fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile);

    // The lists are changed on the main thread; each getter returns the
    // list itself, to be read on the main thread only (a change made
    // meanwhile on another thread would move it under the reader).
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();

    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual void addSearchPath(const char* path);
    virtual void removeSearchPath(const char* path);
    virtual const std::vector<std::string>& getSearchPaths();

    // The per-user writable (documents) folder, ending in '/'.
    virtual std::string getWritablePath();
    virtual bool isFileExist(const std::string& strFilePath);
    virtual bool isAbsolutePath(const std::string& strPath);
    // The folder relative names are looked up in and what chose it, for a
    // line about a file not found there ("HELLO_RESOURCES (/path)"); empty
    // when the platform does not say.
    virtual std::string describeResourceFolder();

    // A flag kept for callers; nothing here acts on it.
    virtual void setPopupNotify(bool bNotify);
    virtual bool isPopupNotify();

    virtual bool init();

    // The lookup dictionary's non-empty string for the name, else the name.
    virtual std::string getNewFilename(const char* pszFileName);
    // searchPath + the name's own folders + resolutionDirectory + file name,
    // when that exists; else "".
    virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename);

    // Property lists. The dictionary and array are owned by the caller
    // (count 1); the array is never NULL. writeToFile replaces the file only
    // with a complete new one and reports whether that happened.
    virtual CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename);
    virtual bool writeToFile(CCDictionary* dict, const std::string& fullPath);
    virtual CCArray* createCCArrayWithContentsOfFile(const std::string& filename);

protected:
    CCFileUtils();

    // The lookup's state: read and changed under m_lookupLock only.
    // Requested name to the name on disk; retained, may be NULL.
    CCDictionary* m_pFilenameLookupDict;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    // Requested name to the full path found for it.
    std::map<std::string, std::string> m_fullPathCache;
    // Moves on whenever the cache is emptied, so that a lookup that copied
    // the lists before does not fill it with what they found.
    unsigned long long m_lookupGeneration = 0;
    std::mutex m_lookupLock;
    // Prefix of relative search paths; empty on this platform. Set only
    // while the object is made.
    std::string m_strDefaultResRootPath;
    // Forgets it: the names may now lead to other files.
    void forgetFoundPaths();

    static CCFileUtils* s_sharedFileUtils;

private:
    CCFileUtils(const CCFileUtils&) = delete;
    CCFileUtils& operator=(const CCFileUtils&) = delete;

    std::string normalizeSearchPath(const char* path) const;
    template <typename Change> void changeLookup(bool forget, Change&& change);
};

// Largest content file of text or records read whole by a reader whose
// format sets no bound of its own (bitmap-font descriptions, UI layouts,
// armature and component files in JSON or ".csb"): 16 MiB, as an XML
// content file; real ones take well under 1 MiB.
constexpr unsigned long long kMaxDataFileBytes = 16ULL << 20;
// Why a read of such a file just gave nothing, for its reader's line (from
// errno, so asked at once): "it holds more than the 16777216 bytes a data
// file may" past the bound, else "it cannot be read".
const char* ccDataFileRefusal();

// The file calls every reader and store makes, each answered by the
// installed driver (the system's calls stand behind it); without a backend
// each logs the missing backend once and fails (errno ENOSYS).

// Whether anything (a file, a folder, anything else) stands at the path;
// one whose status cannot be read counts as absent.
bool ccPathExists(const std::string& path);

// Whether a regular file stands at the path (looked at, never opened: a
// FIFO in its place is not waited on), with its size in *size.
bool ccRegularFileSize(const std::string& path, unsigned long long* size);

// Writes data to path through a temporary file in the same folder, flushed
// to disk before it replaces the old file, so that the path holds either the
// old or the complete new content. Returns whether the new content is there;
// when not, errno says why (0 for an empty path or no data).
bool ccWriteFileAtomically(const std::string& path, const void* data, size_t length);

// Opens a file the engine or the app is to read, without ever waiting: a
// FIFO in the file's place does not block until a writer comes, and only a
// regular file is let through. Returns the descriptor (close-on-exec,
// blocking) or -1 with why set: the system's reason (errno kept), or "not a
// regular file but a FIFO" (a device, a socket) for anything else in the
// path (errno EINVAL; a folder gives EISDIR and its usual text). The one
// rule every file reader opens by; the descriptor is closed with
// ccCloseFile (or by the library it is handed to).
int ccOpenRegularFile(const std::string& path, std::string* why);
void ccCloseFile(int fd);
// The size of the file open at fd.
bool ccOpenFileSize(int fd, unsigned long long* size);
// Reads length bytes at offset of the file open at fd, leaving its
// position; false unless all of them were read.
bool ccReadFileAt(int fd, void* out, size_t length, unsigned long long offset);

// Reads a regular file, opened as above, into out. False with why set (and
// errno, as above) when it cannot be opened or read, and with errno EFBIG
// when it holds more than limit bytes: its size past the limit is refused
// before any byte is read, and one growing past it meanwhile as soon as it
// does, so a file past the limit is never read whole.
bool ccReadRegularFile(const std::string& path, size_t limit, std::string& out, std::string* why);

// The file service's driver: what a backend hands the file utilities.
struct CCFilesDriver
{
    // Makes the one object, of the backend's subclass.
    CCFileUtils* (*createFileUtils)() = nullptr;
    // The folder for the program's own files (user defaults, caches).
    std::string (*cachesPath)() = nullptr;
    // The system's side of the file calls above, one each, as they say.
    bool (*pathExists)(const std::string& path) = nullptr;
    bool (*regularFileSize)(const std::string& path, unsigned long long* size) = nullptr;
    bool (*writeFileAtomically)(const std::string& path, const void* data, size_t length) = nullptr;
    int (*openRegularFile)(const std::string& path, std::string* why) = nullptr;
    void (*closeFile)(int fd) = nullptr;
    bool (*openFileSize)(int fd, unsigned long long* size) = nullptr;
    bool (*readFileAt)(int fd, void* out, size_t length, unsigned long long offset) = nullptr;
    bool (*readRegularFile)(const std::string& path, size_t limit, std::string& out, std::string* why) = nullptr;
};

// The driver installed (empty until a backend installs one: the file
// utilities then log one line and refuse).
inline const CCFilesDriver& ccFilesDriver()
{
    return CCInstalledDriver<CCFilesDriver>::get();
}
// Replaces the driver, and lets the base classes read files through the file
// utilities it makes; the backend's install calls it.
void ccInstallFilesDriver(const CCFilesDriver& driver);

}  // namespace basalt
