#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/base/CCTypeInfo.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <typeinfo>
#include <utility>
#include <unordered_map>

#include "basalt/base/CCBaseHooks.h"
#include "basalt/base/CCCommon.h"
#include "basalt/base/CCInstalledDriver.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/base/CCTally.h"

namespace basalt {

CCFileUtils* CCFileUtils::s_sharedFileUtils = nullptr;

namespace {

bool s_popupNotify = true;

// zlib never expands data by more than about 1032 to 1.
constexpr unsigned long long kMaxInflateRatio = 1032;
// A zip member is held whole in memory: it takes the bound of every
// inflation in memory for a caller that names none (64 MiB, as
// ZipUtils::kDefaultMaxInflatedLength, which stands above this code: a tile
// layer at the map reader's cell limit; packed game data stays far below).
constexpr unsigned long long kMaxMemberBytes = 64ull << 20;

}  // namespace

void ccInstallFilesDriver(const CCFilesDriver& driver)
{
    CCInstalledDriver<CCFilesDriver>::install(driver);
    // The base classes stand below the file utilities and read through them.
    ccBaseHooks().readFile = [](const char* path, unsigned long* size) -> unsigned char* {
        CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
        return fileUtils ? fileUtils->getFileData(path, "rb", size) : nullptr;
    };
    ccBaseHooks().readDictionary = [](const char* path) -> CCDictionary* {
        CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
        return fileUtils ? fileUtils->createCCDictionaryWithContentsOfFile(path) : nullptr;
    };
}

CCFileUtils* CCFileUtils::sharedFileUtils()
{
    if (!s_sharedFileUtils) {
        if (!ccFilesDriver().createFileUtils) {
            ccMissingBackend("the file utilities");
            return nullptr;
        }
        s_sharedFileUtils = ccFilesDriver().createFileUtils();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

void CCFileUtils::purgeFileUtils()
{
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

CCFileUtils::CCFileUtils()
    : m_pFilenameLookupDict(nullptr)
{
}

CCFileUtils::~CCFileUtils()
{
    if (m_pFilenameLookupDict) {
        m_pFilenameLookupDict->release();
        m_pFilenameLookupDict = nullptr;
    }
}

long CCFileUtils::getClassTypeInfo()
{
    static const long id = getHashCodeByString(typeid(CCFileUtils).name());
    return id;
}

// Every change of the lookup's state is made here, under its lock; with
// forget, the cache is emptied in the same hold and the generation moves on,
// so that a lookup begun before leaves nothing found under the old state in
// the cache. The forgotten entries are freed after the lock is given back.
template <typename Change> void CCFileUtils::changeLookup(bool forget, Change&& change)
{
    std::map<std::string, std::string> forgotten;
    std::lock_guard<std::mutex> hold(m_lookupLock);
    if (forget) {
        forgotten.swap(m_fullPathCache);
        ++m_lookupGeneration;
    }
    change();
}

bool CCFileUtils::init()
{
    changeLookup(false, [this] {
        m_searchPathArray.assign(1, m_strDefaultResRootPath);
        m_searchResolutionsOrderArray.assign(1, std::string());
    });
    return true;
}

void CCFileUtils::purgeCachedEntries()
{
    forgetFoundPaths();
}

unsigned char* CCFileUtils::getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize)
{
    if (pSize) {
        *pSize = 0;
    }
    if (!pszFileName || !pszMode) {
        return nullptr;
    }
    return getFileDataAtFullPath(fullPathForFilename(pszFileName), pSize);
}

unsigned char* CCFileUtils::getFileDataAtFullPath(const std::string& fullPath, unsigned long* pSize)
{
    return getFileDataAtFullPath(fullPath, pSize, static_cast<unsigned long long>(LONG_MAX));
}

unsigned char* CCFileUtils::getFileDataAtFullPath(const std::string& fullPath, unsigned long* pSize,
                                                  unsigned long long limit)
{
    if (pSize) {
        *pSize = 0;
    }
    // Only a regular file has a length to learn and is read: a folder opens
    // but cannot be read, and a FIFO would block until a writer came.
    std::string why;
    int fd = ccOpenRegularFile(fullPath, &why);
    if (fd < 0) {
        // A folder stays the caller's to report, as a missing file is.
        if (errno == EINVAL) {
            CCLog("cannot read %s: %s", fullPath.c_str(), why.c_str());
        }
        return nullptr;
    }
    // The size and the bytes come through the file calls too: no stream is
    // made of the descriptor.
    unsigned long long length = 0;
    if (!ccOpenFileSize(fd, &length) || length > static_cast<unsigned long long>(LONG_MAX)) {
        ccCloseFile(fd);
        return nullptr;
    }
    if (length > limit) {
        ccCloseFile(fd);
        errno = EFBIG;
        return nullptr;
    }
    unsigned char* buffer = new (std::nothrow) unsigned char[length > 0 ? length : 1];
    if (!buffer) {
        ccCloseFile(fd);
        return nullptr;
    }
    // A file cut short meanwhile is not read as a shorter one.
    bool read = length == 0 || ccReadFileAt(fd, buffer, static_cast<size_t>(length), 0);
    ccCloseFile(fd);
    if (!read) {
        delete[] buffer;
        return nullptr;
    }
    if (pSize) {
        *pSize = static_cast<unsigned long>(length);
    }
    return buffer;
}

unsigned char* CCFileUtils::getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                               unsigned long* pSize)
{
    if (pSize) {
        *pSize = 0;
    }
    if (!pszZipFilePath || !pszFileName || pszZipFilePath[0] == '\0') {
        return nullptr;
    }
    unsigned long long zipSize = 0;
    if (!ccRegularFileSize(pszZipFilePath, &zipSize)) {
        return nullptr;
    }
    unzFile zip = unzOpen(pszZipFilePath);
    if (!zip) {
        return nullptr;
    }

    unsigned char* buffer = nullptr;
    bool opened = false;
    bool ok = false;
    do {
        if (unzLocateFile(zip, pszFileName, 1) != UNZ_OK) {
            break;
        }
        char name[260];
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) {
            break;
        }
        // The directory's sizes are claims of the archive, checked before
        // the buffer is allocated: past the bound, and then sizes that no
        // member of this file could have, are refused.
        unsigned long long compressed = info.compressed_size;
        unsigned long long size = info.uncompressed_size;
        if (size > kMaxMemberBytes) {
            CCLog("zip member %s of %s refused: it states %llu bytes, past the %llu bytes a member may hold",
                  pszFileName, pszZipFilePath, size, kMaxMemberBytes);
            break;
        }
        if (compressed > zipSize || size > (compressed + 1) * kMaxInflateRatio) {
            break;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            break;
        }
        opened = true;
        buffer = new (std::nothrow) unsigned char[size > 0 ? size : 1];
        if (!buffer) {
            break;
        }
        // Read everything the member holds: exactly the promised size, then
        // nothing more.
        unsigned long long got = 0;
        bool readFailed = false;
        while (got < size) {
            unsigned long long want = size - got;
            unsigned int step = want > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(want);
            int n = unzReadCurrentFile(zip, buffer + got, step);
            if (n <= 0) {
                readFailed = true;
                break;
            }
            got += static_cast<unsigned int>(n);
        }
        if (readFailed || got != size) {
            break;
        }
        unsigned char probe;
        if (unzReadCurrentFile(zip, &probe, 1) != 0) {
            break;
        }
        unsigned long crc = crc32(0L, Z_NULL, 0);
        unsigned long long done = 0;
        while (done < size) {
            unsigned long long left = size - done;
            uInt step = left > (1u << 30) ? (1u << 30) : static_cast<uInt>(left);
            crc = crc32(crc, buffer + done, step);
            done += step;
        }
        if (crc != info.crc) {
            break;
        }
        opened = false;
        if (unzCloseCurrentFile(zip) != UNZ_OK) {
            break;
        }
        ok = true;
        if (pSize) {
            *pSize = static_cast<unsigned long>(size);
        }
    } while (false);

    if (opened) {
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    if (!ok) {
        delete[] buffer;
        return nullptr;
    }
    return buffer;
}

std::string CCFileUtils::getNewFilename(const char* pszFileName)
{
    std::string name = pszFileName ? pszFileName : "";
    // The dictionary is only read here, and replaced under the lock.
    std::lock_guard<std::mutex> hold(m_lookupLock);
    if (m_pFilenameLookupDict) {
        CCString* mapped = dynamic_cast<CCString*>(m_pFilenameLookupDict->objectForKey(name));
        if (mapped && mapped->length() > 0) {
            return mapped->getCString();
        }
    }
    return name;
}

std::string CCFileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                            const std::string& searchPath)
{
    std::string file = filename;
    std::string filePath;
    size_t slash = filename.find_last_of('/');
    if (slash != std::string::npos) {
        filePath = filename.substr(0, slash + 1);
        file = filename.substr(slash + 1);
    }
    // The resolution directory goes after the name's own folders.
    std::string directory = searchPath + filePath + resolutionDirectory;
    return getFullPathForDirectoryAndFilename(directory, file);
}

std::string CCFileUtils::fullPathForFilename(const char* pszFileName)
{
    if (!pszFileName) {
        return "";
    }
    std::string requested = pszFileName;
    if (isAbsolutePath(requested)) {
        return requested;
    }
    // The lists are copied under the lock and searched without it: the
    // search calls the platform's hooks, which may look names up again.
    std::vector<std::string> searchPaths;
    std::vector<std::string> resolutions;
    unsigned long long generation = 0;
    {
        std::lock_guard<std::mutex> hold(m_lookupLock);
        auto cached = m_fullPathCache.find(requested);
        if (cached != m_fullPathCache.end()) {
            return cached->second;
        }
        searchPaths = m_searchPathArray;
        resolutions = m_searchResolutionsOrderArray;
        generation = m_lookupGeneration;
    }
    // After the copy: a dictionary set since moves the generation on too.
    std::string newName = getNewFilename(pszFileName);
    for (const std::string& searchPath : searchPaths) {
        for (const std::string& resolution : resolutions) {
            std::string candidate = getPathForFilename(newName, resolution, searchPath);
            if (!candidate.empty()) {
                // Kept only when neither the lists nor the dictionary were
                // replaced since the copy: else it is the answer of its
                // moment, not one to keep.
                std::lock_guard<std::mutex> hold(m_lookupLock);
                if (generation == m_lookupGeneration) {
                    m_fullPathCache[requested] = candidate;
                }
                return candidate;
            }
        }
    }
    return requested;
}

void CCFileUtils::forgetFoundPaths()
{
    changeLookup(true, [] {});
}

std::string CCFileUtils::resolvedPath(const std::string&)
{
    return std::string();
}

namespace {

// The names of the read in progress: the open scopes, each distinct name's
// key ("" for a name refused), and the refusals to tell when it ends.
struct ReadNames
{
    unsigned int depth = 0;
    std::string contentFile;
    std::unordered_map<std::string, std::string> keys;
    // One kind: each refusal's words, the first one's said in full.
    CCTally<std::string> refused;
};

const char* const kNamesRefused = "file names refused";

ReadNames& readNames()
{
    static ReadNames names;
    return names;
}

// Why a path is past the bounds of a name, or "" when it is within them.
std::string pastNameBounds(const std::string& path)
{
    char why[128] = "";
    if (path.size() >= CCFileUtils::kMaxNameBytes) {
        std::snprintf(why, sizeof(why), "%zu bytes, past the %u a file name may have", path.size(),
                      CCFileUtils::kMaxNameBytes - 1);
        return why;
    }
    size_t components = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '/' && (i == 0 || path[i - 1] == '/')) ++components;
    }
    if (components > CCFileUtils::kMaxNameComponents) {
        std::snprintf(why, sizeof(why), "%zu components, past the %u a file name may have", components,
                      CCFileUtils::kMaxNameComponents);
    }
    return why;
}

// The refusal of a name, its text cut to a readable length.
std::string nameRefusal(const std::string& name, const std::string& why)
{
    constexpr size_t kShown = 96;
    std::string shown = name.size() > kShown ? name.substr(0, kShown) + "..." : name;
    return "file name " + shown + " refused: " + why;
}

// The key of a name, asking the file system now; "" (said, or left for the
// scope to say) for a name past the bounds.
std::string resolveName(CCFileUtils* files, const std::string& name)
{
    std::string why = pastNameBounds(name);
    std::string full;
    if (why.empty()) {
        full = files->fullPathForFilename(name.c_str());
        if (full.empty()) return full;
        why = pastNameBounds(full);
    }
    if (!why.empty()) {
        ReadNames& names = readNames();
        if (names.depth == 0) {
            CCLog("%s", nameRefusal(name, why).c_str());
        } else {
            names.refused.add(kNamesRefused, nameRefusal(name, why));
        }
        return std::string();
    }
    std::string real = files->resolvedPath(full);
    return real.empty() ? full : real;
}

}  // namespace

CCFileUtils::ReadScope::ReadScope(const std::string& contentFile)
{
    ReadNames& names = readNames();
    if (names.depth++ == 0) names.contentFile = contentFile;
}

CCFileUtils::ReadScope::~ReadScope()
{
    ReadNames& names = readNames();
    if (--names.depth != 0) return;
    names.refused.tell([&names](const std::string& what, unsigned long long count, const std::string& first) {
        if (count == 1) {
            CCLog("%s: %s", names.contentFile.c_str(), first.c_str());
        } else {
            CCLog("%s: %llu %s, the first: %s", names.contentFile.c_str(), count, what.c_str(), first.c_str());
        }
    });
    names = ReadNames();
}

std::string CCFileUtils::keyForFile(const char* name)
{
    CCFileUtils* files = name ? sharedFileUtils() : nullptr;
    if (!files) return std::string();  // no platform backend: said
    // What the name names is only known at the load; a read names its
    // pictures many times over, so it asks once per distinct name.
    ReadNames& names = readNames();
    if (names.depth == 0) return resolveName(files, name);
    auto known = names.keys.find(name);
    if (known != names.keys.end()) return known->second;
    std::string key = resolveName(files, name);
    names.keys.emplace(name, key);
    return key;
}

const char* CCFileUtils::fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile)
{
    std::string relative = pszRelativeFile ? pszRelativeFile : "";
    size_t slash = relative.find_last_of('/');
    std::string result = slash == std::string::npos ? std::string() : relative.substr(0, slash + 1);
    result += getNewFilename(pszFilename);
    return CCString::create(result)->getCString();
}

std::string CCFileUtils::normalizeSearchPath(const char* path) const
{
    std::string entry = path ? path : "";
    if (!const_cast<CCFileUtils*>(this)->isAbsolutePath(entry)) {
        entry = m_strDefaultResRootPath + entry;
    }
    if (!entry.empty() && entry.back() != '/') {
        entry += '/';
    }
    return entry;
}

void CCFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    // Normalised before the lock is taken: it asks the platform's hook.
    std::vector<std::string> entries;
    bool hasDefaultRoot = false;
    for (const std::string& path : searchPaths) {
        std::string entry = normalizeSearchPath(path.c_str());
        if (entry == m_strDefaultResRootPath) {
            hasDefaultRoot = true;
        }
        entries.push_back(entry);
    }
    if (!hasDefaultRoot) {
        entries.push_back(m_strDefaultResRootPath);
    }
    changeLookup(true, [&] { m_searchPathArray.swap(entries); });
}

void CCFileUtils::addSearchPath(const char* path)
{
    std::string entry = normalizeSearchPath(path);
    changeLookup(false, [&] { m_searchPathArray.push_back(std::move(entry)); });
}

void CCFileUtils::removeSearchPath(const char* path)
{
    std::string entry = normalizeSearchPath(path);
    changeLookup(false, [&] {
        auto it = std::find(m_searchPathArray.begin(), m_searchPathArray.end(), entry);
        if (it != m_searchPathArray.end()) {
            m_searchPathArray.erase(it);
        }
    });
}

const std::vector<std::string>& CCFileUtils::getSearchPaths()
{
    return m_searchPathArray;
}

void CCFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    std::vector<std::string> entries;
    bool hasEmpty = false;
    for (const std::string& directory : searchResolutionsOrder) {
        std::string entry = directory;
        if (entry.empty()) {
            hasEmpty = true;
        } else if (entry.back() != '/') {
            entry += '/';
        }
        entries.push_back(entry);
    }
    // The plain directory is always tried last.
    if (!hasEmpty) {
        entries.push_back("");
    }
    changeLookup(true, [&] { m_searchResolutionsOrderArray.swap(entries); });
}

void CCFileUtils::addSearchResolutionsOrder(const char* order)
{
    std::string entry = order ? order : "";
    changeLookup(false, [&] { m_searchResolutionsOrderArray.push_back(std::move(entry)); });
}

const std::vector<std::string>& CCFileUtils::getSearchResolutionsOrder()
{
    return m_searchResolutionsOrderArray;
}

void CCFileUtils::setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict)
{
    if (pFilenameLookupDict) {
        pFilenameLookupDict->retain();
    }
    CCDictionary* old = pFilenameLookupDict;
    changeLookup(true, [&] { std::swap(old, m_pFilenameLookupDict); });
    // Released once no lookup can reach it (its destructor runs no lock).
    if (old) {
        old->release();
    }
}

void CCFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename)
{
    std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) {
        return;
    }
    CCDictionary* dict = createCCDictionaryWithContentsOfFile(fullPath);
    if (!dict) {
        return;
    }
    CCDictionary* metadata = dynamic_cast<CCDictionary*>(dict->objectForKey("metadata"));
    CCString* version = metadata ? dynamic_cast<CCString*>(metadata->objectForKey("version")) : nullptr;
    if (version && version->intValue() == 1) {
        setFilenameLookupDictionary(dynamic_cast<CCDictionary*>(dict->objectForKey("filenames")));
    }
    dict->release();
}

std::string CCFileUtils::describeResourceFolder()
{
    return std::string();
}

std::string CCFileUtils::getWritablePath()
{
    return "";
}

bool CCFileUtils::isFileExist(const std::string& strFilePath)
{
    (void)strFilePath;
    return false;
}

bool CCFileUtils::isAbsolutePath(const std::string& strPath)
{
    return !strPath.empty() && strPath[0] == '/';
}

std::string CCFileUtils::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                            const std::string& strFilename)
{
    std::string path = strDirectory + strFilename;
    return isFileExist(path) ? path : "";
}

void CCFileUtils::setPopupNotify(bool bNotify)
{
    s_popupNotify = bNotify;
}

bool CCFileUtils::isPopupNotify()
{
    return s_popupNotify;
}

CCDictionary* CCFileUtils::createCCDictionaryWithContentsOfFile(const std::string& filename)
{
    (void)filename;
    return nullptr;
}

bool CCFileUtils::writeToFile(CCDictionary* dict, const std::string& fullPath)
{
    (void)dict;
    (void)fullPath;
    return false;
}

CCArray* CCFileUtils::createCCArrayWithContentsOfFile(const std::string& filename)
{
    (void)filename;
    return nullptr;
}

// Each file call is the driver's; without one the call fails as the system
// would fail a call it does not have.
namespace {

template <typename Hook> Hook fileCall(Hook CCFilesDriver::*hook)
{
    Hook call = ccFilesDriver().*hook;
    if (!call) {
        ccMissingBackend("the file calls");
        errno = ENOSYS;
    }
    return call;
}

}  // namespace

bool ccPathExists(const std::string& path)
{
    auto call = fileCall(&CCFilesDriver::pathExists);
    return call && call(path);
}

bool ccRegularFileSize(const std::string& path, unsigned long long* size)
{
    auto call = fileCall(&CCFilesDriver::regularFileSize);
    return call && call(path, size);
}

bool ccWriteFileAtomically(const std::string& path, const void* data, size_t length)
{
    auto call = fileCall(&CCFilesDriver::writeFileAtomically);
    return call && call(path, data, length);
}

int ccOpenRegularFile(const std::string& path, std::string* why)
{
    auto call = fileCall(&CCFilesDriver::openRegularFile);
    if (!call) {
        if (why) {
            *why = std::strerror(ENOSYS);
        }
        return -1;
    }
    return call(path, why);
}

void ccCloseFile(int fd)
{
    auto call = fileCall(&CCFilesDriver::closeFile);
    if (call) {
        call(fd);
    }
}

bool ccOpenFileSize(int fd, unsigned long long* size)
{
    auto call = fileCall(&CCFilesDriver::openFileSize);
    return call && call(fd, size);
}

bool ccReadFileAt(int fd, void* out, size_t length, unsigned long long offset)
{
    auto call = fileCall(&CCFilesDriver::readFileAt);
    return call && call(fd, out, length, offset);
}

const char* ccDataFileRefusal()
{
    static const std::string tooLarge = "it holds more than the " + std::to_string(kMaxDataFileBytes) +
                                        " bytes a data file may";
    return errno == EFBIG ? tooLarge.c_str() : "it cannot be read";
}

bool ccReadRegularFile(const std::string& path, size_t limit, std::string& out, std::string* why)
{
    out.clear();
    auto call = fileCall(&CCFilesDriver::readRegularFile);
    if (!call) {
        if (why) {
            *why = std::strerror(ENOSYS);
        }
        return false;
    }
    return call(path, limit, out, why);
}

}  // namespace basalt
