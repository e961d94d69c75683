#include "basalt/platform/linux/CCFileUtilsLinux.h"

#include <plist/plist.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"

namespace basalt {

namespace {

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
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string executableFolder()
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) {
        return "";
    }
    buffer[n] = '\0';
    std::string path(buffer);
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// ---- property lists to engine containers ----------------------------------

// The decimal text of a number the way the platform writes it: integers as
// their digits, reals as the shortest text that reads back the same value.
std::string numberText(plist_t node)
{
    char text[64];
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value ? "1" : "0";
    }
    case PLIST_UINT: {
        // Stored as 64 bits; negative integers arrive in two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        std::snprintf(text, sizeof(text), "%" PRId64, static_cast<int64_t>(value));
        return text;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        for (int precision = 15; precision <= 17; ++precision) {
            std::snprintf(text, sizeof(text), "%.*g", precision, value);
            if (std::strtod(text, nullptr) == value) {
                break;
            }
        }
        return text;
    }
    default:
        return "";
    }
}

bool isNumber(plist_t node)
{
    plist_type type = plist_get_node_type(node);
    return type == PLIST_BOOLEAN || type == PLIST_UINT || type == PLIST_REAL;
}

std::string stringValue(plist_t node)
{
    char* value = nullptr;
    plist_get_string_val(node, &value);
    std::string text = value ? value : "";
    std::free(value);
    return text;
}

CCObject* newCCObjectFromPlist(plist_t node);

void fillArray(plist_t node, CCArray* array)
{
    uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count; ++i) {
        if (CCObject* item = newCCObjectFromPlist(plist_array_get_item(node, i))) {
            array->addObject(item);
            item->release();
        }
    }
}

void fillDictionary(plist_t node, CCDictionary* dict)
{
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    if (!it) {
        return;
    }
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, it, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        if (key) {
            if (CCObject* object = newCCObjectFromPlist(value)) {
                dict->setObject(object, key);
                object->release();
            }
        }
        std::free(key);
    }
    std::free(it);
}

// The engine value of a node, which the caller owns: strings and numbers as
// strings, dictionaries and arrays as containers. Dates, data and anything
// else have no engine value: NULL.
CCObject* newCCObjectFromPlist(plist_t node)
{
    if (!node) {
        return nullptr;
    }
    plist_type type = plist_get_node_type(node);
    if (type == PLIST_STRING) {
        return new CCString(stringValue(node));
    }
    if (isNumber(node)) {
        return new CCString(numberText(node));
    }
    if (type == PLIST_DICT) {
        CCDictionary* inner = new CCDictionary();
        fillDictionary(node, inner);
        return inner;
    }
    if (type == PLIST_ARRAY) {
        CCArray* inner = new CCArray();
        inner->init();
        fillArray(node, inner);
        return inner;
    }
    return nullptr;
}

// Reads a whole property-list file, XML or binary; NULL when it is missing or
// does not parse.
plist_t readPlistFile(const std::string& path)
{
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    if (!data) {
        return nullptr;
    }
    plist_t root = nullptr;
    if (size > 0 && size <= UINT32_MAX) {
        plist_from_memory(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), &root);
    }
    delete[] data;
    return root;
}

// ---- engine containers to property lists ----------------------------------

plist_t plistFromCCObject(CCObject* object);

plist_t plistFromCCDictionary(CCDictionary* dict)
{
    plist_t node = plist_new_dict();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(dict, element)
    {
        std::string key = dict->m_eDictType == CCDictionary::kCCDictInt ? std::to_string(element->getIntKey())
                                                                         : std::string(element->getStrKey());
        if (plist_t value = plistFromCCObject(element->getObject())) {
            plist_dict_set_item(node, key.c_str(), value);
        }
    }
    return node;
}

// A new node for a string, array or dictionary; NULL for anything else,
// which a property list written by the engine leaves out.
plist_t plistFromCCObject(CCObject* object)
{
    if (CCString* text = dynamic_cast<CCString*>(object)) {
        return plist_new_string(text->getCString());
    }
    if (CCArray* inner = dynamic_cast<CCArray*>(object)) {
        plist_t node = plist_new_array();
        CCObject* item = nullptr;
        CCARRAY_FOREACH(inner, item)
        {
            if (plist_t value = plistFromCCObject(item)) {
                plist_array_append_item(node, value);
            }
        }
        return node;
    }
    if (CCDictionary* inner = dynamic_cast<CCDictionary*>(object)) {
        return plistFromCCDictionary(inner);
    }
    return nullptr;
}

}  // namespace

CCFileUtilsLinux::CCFileUtilsLinux()
    : m_strResourceRoot(resourceRootPath())
{
}

std::string CCFileUtilsLinux::resourceRootPath()
{
    std::string fromEnvironment = environment("KELMOR_RESOURCES");
    if (!fromEnvironment.empty()) {
        return withoutTrailingSlashes(fromEnvironment);
    }
    std::string besideExecutable = executableFolder();
    if (!besideExecutable.empty() && isDirectory(besideExecutable + "/resources")) {
        return besideExecutable + "/resources";
    }
#ifdef BASALT_SOURCE_RESOURCES
    return withoutTrailingSlashes(BASALT_SOURCE_RESOURCES);
#else
    return "resources";
#endif
}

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
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        return false;
    }
    return isDirectory(path);
}

std::string CCFileUtilsLinux::homePath()
{
    std::string home = environment("KELMOR_HOME");
    if (home.empty()) {
        std::string data = environment("XDG_DATA_HOME");
        if (data.empty()) {
            std::string user = environment("HOME");
            if (user.empty()) {
                if (const passwd* entry = getpwuid(getuid())) {
                    user = entry->pw_dir ? entry->pw_dir : "";
                }
            }
            if (user.empty()) {
                user = "/tmp";
            }
            data = withoutTrailingSlashes(user) + "/.local/share";
        }
        home = withoutTrailingSlashes(data) + "/kelmor";
    }
    home = withoutTrailingSlashes(home);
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
    return stat(path.c_str(), &st) == 0;
}

std::string CCFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                                 const std::string& strFilename)
{
    std::string path;
    if (!strDirectory.empty() && strDirectory[0] == '/') {
        path = strDirectory + strFilename;
    } else {
        // The bundle: the named resource in that sub-folder of the resources.
        if (strFilename.empty()) {
            return "";
        }
        path = m_strResourceRoot + "/" + strDirectory;
        if (path.back() != '/') {
            path += '/';
        }
        path += strFilename;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? path : "";
}

CCDictionary* CCFileUtilsLinux::createCCDictionaryWithContentsOfFile(const std::string& filename)
{
    std::string fullPath = fullPathForFilename(filename.c_str());
    plist_t root = readPlistFile(fullPath);
    if (!root) {
        return nullptr;
    }
    if (plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return nullptr;
    }
    CCDictionary* dict = new CCDictionary();
    fillDictionary(root, dict);
    plist_free(root);
    return dict;
}

CCArray* CCFileUtilsLinux::createCCArrayWithContentsOfFile(const std::string& filename)
{
    CCArray* array = new CCArray();
    array->init();
    std::string fullPath = fullPathForFilename(filename.c_str());
    plist_t root = readPlistFile(fullPath);
    if (!root) {
        return array;
    }
    if (plist_get_node_type(root) == PLIST_ARRAY) {
        fillArray(root, array);
    }
    plist_free(root);
    return array;
}

bool CCFileUtilsLinux::writeToFile(CCDictionary* dict, const std::string& fullPath)
{
    if (!dict || fullPath.empty()) {
        return false;
    }
    plist_t root = plistFromCCDictionary(dict);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    plist_free(root);
    if (!xml) {
        return false;
    }
    bool written = ccWriteFileAtomically(fullPath, xml, length);
    plist_to_xml_free(xml);
    return written;
}

}  // namespace basalt
