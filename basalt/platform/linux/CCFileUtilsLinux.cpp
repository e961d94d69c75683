/*
 * Finds the resource, home, documents and caches folders, and converts property lists between
 * libplist trees and engine containers. Reading goes from file bytes through
 * ccPropertyListFromMemory(), which checks a binary file's object graph before parsing and the
 * resulting tree after it, and then to fillDictionary() or fillArray(). Those converters recurse
 * once per level, so they depend on the depth limit having been enforced first. Writing builds a
 * tree from a dictionary, turns it into XML and replaces the file atomically. Parsed trees belong
 * to whoever asked for them and are freed once converted.
 */
#include "basalt/platform/linux/CCFileUtilsLinux.h"

#include <plist/plist.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"

namespace basalt {

namespace {

// An unset variable and an empty one both come back as empty text, so callers need only test
// empty() before falling back.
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
    // "/data//" becomes "/data", while a lone "/" is kept, since removing it would turn the root
    // into an empty path.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string executableFolder()
{
    char buffer[PATH_MAX];
    // readlink() does not terminate the text, so one byte is held back for the '\0' added below.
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
        // A stored value with all 64 bits set is therefore written as "-1".
        std::snprintf(text, sizeof(text), "%" PRId64, static_cast<int64_t>(value));
        return text;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        // Tries 15, 16, then 17 significant digits, and 17 are enough for any finite double. 0.1
        // passes at once as "0.1"; one third fails with 15 digits and passes with 16.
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
    // libplist hands out a copy of the string that the caller must free; free() accepts the null
    // left for a node without one.
    std::free(value);
    return text;
}

CCObject* newCCObjectFromPlist(plist_t node);

void fillArray(plist_t node, CCArray* array)
{
    uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count; ++i) {
        // Items without an engine value are skipped and leave no gap: a string, a date and a
        // string give an array of two.
        if (CCObject* item = newCCObjectFromPlist(plist_array_get_item(node, i))) {
            array->addObject(item);
            // The container holds its own reference by now, so the one from creation is given up;
            // otherwise the item would leak.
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
        // A null value marks the end of the dictionary, not an empty entry.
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
    // The iterator is a plain allocation owned by the caller, separate from the tree.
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
    // The buffer comes from new[] and is needed only while parsing, because the tree holds its own
    // copies. The caller frees the returned tree with plist_free().
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    if (!data) {
        return nullptr;
    }
    plist_t root = ccPropertyListFromMemory(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return root;
}

// ---- limits on what a property list may hold ------------------------------

uint64_t readBigEndian(const unsigned char* p, unsigned int size)
{
    // The bytes 01 2C give 0x012C, which is 300. Sizes up to 8 fit in the result.
    uint64_t value = 0;
    for (unsigned int i = 0; i < size; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// Walks the object graph of a binary property list without building it. The
// parser copies an object once for every reference to it, so a few shared
// arrays referring to each other expand exponentially; and it recurses once
// per level. True when every reference leads to an object before the offset
// table, there is no cycle, and the expanded tree keeps within the limits.
bool binaryPlistWithinLimits(const unsigned char* data, size_t length)
{
    const uint64_t kHeader = 8;
    const uint64_t kTrailer = 32;
    if (length < kHeader + kTrailer) {
        return false;
    }
    // The trailer's last 26 bytes hold the width of a table offset, the width of an object
    // reference, and three 64-bit numbers: how many objects there are, which one is the root, and
    // where the offset table starts.
    const unsigned char* trailer = data + length - kTrailer;
    const unsigned int offsetSize = trailer[6];
    const unsigned int refSize = trailer[7];
    const uint64_t count = readBigEndian(trailer + 8, 8);
    const uint64_t top = readBigEndian(trailer + 16, 8);
    const uint64_t table = readBigEndian(trailer + 24, 8);
    const uint64_t tableEnd = length - kTrailer;
    // The count is compared with a quotient because count * offsetSize could wrap. A table from
    // 100 to 150 with 2-byte offsets has room for 25 objects. This also ties the vectors allocated
    // below to the file's real size.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 ||
        top >= count || table < kHeader || table > tableEnd ||
        count > (tableEnd - table) / offsetSize) {
        return false;
    }

    struct Frame
    {
        uint64_t index;
        uint64_t refs;    // offset of the first reference
        uint64_t number;  // references to follow
        uint64_t next;
        uint64_t values;  // this object and what its children expand to
        uint64_t height;  // levels below this object
    };
    // The references an object holds: arrays and sets their items,
    // dictionaries their keys and values; other objects none.
    auto open = [&](uint64_t index, Frame& frame) {
        // An object counts as one value before its children are added. The index must already be
        // known to be below count, or the offset read next would leave the table.
        frame = Frame{index, 0, 0, 0, 1, 0};
        uint64_t offset = readBigEndian(data + table + index * offsetSize, offsetSize);
        if (offset < kHeader || offset >= table) {
            return false;
        }
        // The high four bits of an object's first byte give its type, the low four its length.
        unsigned int type = data[offset] >> 4;
        if (type != 0xA && type != 0xC && type != 0xD) {
            return true;
        }
        uint64_t number = data[offset] & 0x0F;
        uint64_t at = offset + 1;
        // A length of 15 means that the real one follows as an integer object, whose low bits give
        // its width as a power of two. AF 11 01 2C is an array of 300: the width is 2 bytes, and
        // the references start 4 bytes after the object's start.
        if (number == 0x0F) {
            if (at >= table || (data[at] >> 4) != 0x1 || (data[at] & 0x0F) > 3) {
                return false;
            }
            unsigned int bytes = 1u << (data[at] & 0x0F);
            if (bytes > table - at - 1) {
                return false;
            }
            number = readBigEndian(data + at + 1, bytes);
            at += 1 + bytes;
        }
        if (type == 0xD) {
            // Checked before doubling, since a wrapped product could look like a small count. Keys
            // are objects too, so here they count towards the value limit, while
            // treeWithinLimits() counts only the values.
            if (number > UINT64_MAX / 2) {
                return false;
            }
            number *= 2;
        }
        // Again a quotient, to avoid overflow. The checks above keep 'at' from passing the table,
        // so the subtraction cannot wrap.
        if (number > (table - at) / refSize) {
            return false;
        }
        frame.refs = at;
        frame.number = number;
        return true;
    };

    // Meeting an object that is still on the path means a cycle. A finished object has its totals
    // stored, so it is opened once however many references lead to it, yet counted for each of
    // them.
    enum : unsigned char { kUnseen, kOnPath, kDone };
    std::vector<unsigned char> state(count, kUnseen);
    std::vector<uint64_t> values(count, 0);
    std::vector<uint64_t> heights(count, 0);
    std::vector<Frame> path;
    // The path cannot grow beyond this depth, so the frames are not moved by a reallocation.
    path.reserve(kMaxPropertyListDepth);
    Frame frame;
    if (!open(top, frame)) {
        return false;
    }
    state[top] = kOnPath;
    path.push_back(frame);
    while (!path.empty()) {
        Frame& current = path.back();
        if (current.next < current.number) {
            uint64_t child = readBigEndian(data + current.refs + current.next * refSize, refSize);
            // Advanced before going down, so that the walk resumes with the following reference
            // when it returns to this frame.
            ++current.next;
            if (child >= count || state[child] == kOnPath) {
                return false;  // no such object, or a cycle
            }
            // Adding the stored total keeps the walk short while still measuring the expansion. If
            // each array names the next one twice, the totals run 1, 3, 7 and so on; the 22nd
            // array above the innermost object would reach 8388607, over the limit of 4194304.
            if (state[child] == kDone) {
                current.values += values[child];
                // The path's size is the current object's depth, so the child's deepest descendant
                // lies at that size + 1 + its height. At depth 250 a child of height 5 just
                // reaches 256 and passes; one of height 6 is refused.
                current.height = std::max(current.height, heights[child] + 1);
                if (current.values > kMaxPropertyListValues ||
                    path.size() + heights[child] >= static_cast<uint64_t>(kMaxPropertyListDepth)) {
                    return false;
                }
                continue;
            }
            // The child would sit one level below the current path, so a path already at the limit
            // cannot take it.
            if (path.size() >= static_cast<size_t>(kMaxPropertyListDepth) || !open(child, frame)) {
                return false;
            }
            state[child] = kOnPath;
            path.push_back(frame);
            continue;
        }
        // Copied because pop_back() destroys the frame that 'current' refers to.
        Frame finished = current;
        path.pop_back();
        state[finished.index] = kDone;
        values[finished.index] = finished.values;
        heights[finished.index] = finished.height;
        if (!path.empty()) {
            Frame& parent = path.back();
            // The parent could not add this child's total when it went down, as it was not known
            // until now.
            parent.values += finished.values;
            parent.height = std::max(parent.height, finished.height + 1);
            if (parent.values > kMaxPropertyListValues) {
                return false;
            }
        }
    }
    return true;
}

// The same limits over a parsed tree, walked without recursion.
bool treeWithinLimits(plist_t root)
{
    struct Item
    {
        plist_t node;
        int depth;
    };
    // The root has depth 1. An explicit stack keeps deep nesting from using up the call stack
    // during the check itself.
    std::vector<Item> pending{{root, 1}};
    unsigned long long seen = 0;
    while (!pending.empty()) {
        Item item = pending.back();
        pending.pop_back();
        // Limits are tested as an item is taken off, so scalars and containers count alike, and
        // exactly kMaxPropertyListValues items still pass.
        if (item.depth > kMaxPropertyListDepth || ++seen > kMaxPropertyListValues) {
            return false;
        }
        plist_type type = plist_get_node_type(item.node);
        if (type == PLIST_ARRAY) {
            plist_array_iter it = nullptr;
            plist_array_new_iter(item.node, &it);
            if (!it) {
                continue;
            }
            for (;;) {
                plist_t child = nullptr;
                plist_array_next_item(item.node, it, &child);
                if (!child) {
                    break;
                }
                pending.push_back({child, item.depth + 1});
            }
            std::free(it);
        } else if (type == PLIST_DICT) {
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(item.node, &it);
            if (!it) {
                continue;
            }
            for (;;) {
                char* key = nullptr;
                plist_t child = nullptr;
                plist_dict_next_item(item.node, it, &key, &child);
                // Only the value matters here, but each step hands out a fresh copy of the key,
                // which would leak if kept until the end.
                std::free(key);
                if (!child) {
                    break;
                }
                pending.push_back({child, item.depth + 1});
            }
            std::free(it);
        }
    }
    return true;
}

// ---- engine containers to property lists ----------------------------------

plist_t plistFromCCObject(CCObject* object);

plist_t plistFromCCDictionary(CCDictionary* dict)
{
    plist_t node = plist_new_dict();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(dict, element)
    {
        // Integer keys become decimal text, as a property list has only string keys: 7 is written
        // as "7". Reading the file back gives a dictionary keyed by strings.
        std::string key = dict->m_eDictType == CCDictionary::kCCDictInt ? std::to_string(element->getIntKey())
                                                                         : std::string(element->getStrKey());
        // The dictionary node takes over the value, so it must not be freed here. Entries without
        // a property-list form are left out.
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
    // Numbers were turned into strings when read, so a number that is loaded and saved again is
    // written as a string.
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

plist_t ccPropertyListFromMemory(const char* data, size_t length)
{
    // The parser takes a 32-bit length, so a larger one would be cut off by the cast below.
    if (!data || length == 0 || length > UINT32_MAX) {
        return nullptr;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    // The parser takes the binary form by this magic, everything else as XML.
    if (length >= 8 && std::memcmp(data, "bplist00", 8) == 0 &&
        !binaryPlistWithinLimits(bytes, length)) {
        return nullptr;
    }
    plist_t root = nullptr;
    plist_from_memory(data, static_cast<uint32_t>(length), &root);
    // Covers both forms. XML gets its only limit check here, before the recursive converters see
    // the tree.
    if (root && !treeWithinLimits(root)) {
        plist_free(root);
        root = nullptr;
    }
    return root;
}

CCFileUtilsLinux::CCFileUtilsLinux()
    : m_strResourceRoot(resourceRootPath())
{
}

std::string CCFileUtilsLinux::resourceRootPath()
{
    // A path given by the environment wins without a check that it exists, unlike the folder
    // beside the executable.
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
        // Climbs until a folder exists, then creates downwards: for "/a/b/c" with only "/a"
        // present, "/a/b" is made first. The result is ignored because the mkdir() below fails
        // anyway when the parent is missing.
        makeDirectories(path.substr(0, slash));
    }
    // EEXIST is accepted, since another process may have made the folder meanwhile or a trailing
    // '/' may name one just created. The final check still rejects a plain file of that name.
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
                // With HOME unset the user database is asked, and /tmp serves when that has no
                // folder either.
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
    // The path is returned whether or not the folder could be created, so a failure shows only
    // when something is written there.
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
    // Ends in '/', unlike homePath() and cachesPath(), so a file name can be appended directly.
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
    // Relative names are looked up in the resource folder, not the working directory. stat()
    // succeeds for folders as well, so these count as existing.
    std::string path = strFilePath[0] == '/' ? strFilePath : m_strResourceRoot + "/" + strFilePath;
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string CCFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                                 const std::string& strFilename)
{
    std::string path;
    // An absolute directory is joined to the name as it stands and must bring its own trailing
    // '/'.
    if (!strDirectory.empty() && strDirectory[0] == '/') {
        path = strDirectory + strFilename;
    } else {
        // The bundle: the named resource in that sub-folder of the resources.
        if (strFilename.empty()) {
            return "";
        }
        path = m_strResourceRoot + "/" + strDirectory;
        // An empty directory leaves the path ending in the '/' just added, while "img" still needs
        // one before the file name.
        if (path.back() != '/') {
            path += '/';
        }
        path += strFilename;
    }
    struct stat st;
    // Empty text tells the caller that nothing exists there, which lets a search go on to another
    // folder.
    return stat(path.c_str(), &st) == 0 ? path : "";
}

CCDictionary* CCFileUtilsLinux::createCCDictionaryWithContentsOfFile(const std::string& filename)
{
    std::string fullPath = fullPathForFilename(filename.c_str());
    plist_t root = readPlistFile(fullPath);
    if (!root) {
        return nullptr;
    }
    // A list whose root is not a dictionary is refused like an unreadable one. On success the
    // caller owns the new dictionary.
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
    // Made before the file is read because the result is an array in every case: a missing file or
    // a root of another type gives an empty one, where the dictionary version gives NULL.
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
    // The XML text is a separate buffer, so the tree can go before the result is checked, which
    // covers the failure path too.
    plist_free(root);
    if (!xml) {
        return false;
    }
    bool written = ccWriteFileAtomically(fullPath, xml, length);
    // The text was allocated by libplist and goes back through its own function, after the write
    // has used it.
    plist_to_xml_free(xml);
    return written;
}

}  // namespace basalt
