#include "basalt/platform/linux/CCPreferencesStoreLinux.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "basalt/platform/CCCommon.h"
#include "basalt/platform/CCFileUtils.h"
#include "basalt/platform/linux/CCFileUtilsLinux.h"

namespace basalt {

namespace {

bool pathExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

int clampToInt(long long value)
{
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace

CCPreferencesStoreLinux::CCPreferencesStoreLinux(const std::string& path)
    : m_path(path.empty() ? defaultPath() : path), m_root(nullptr), m_dirty(false)
{
    load();
}

CCPreferencesStoreLinux::~CCPreferencesStoreLinux()
{
    synchronize();
    plist_free(m_root);
}

std::string CCPreferencesStoreLinux::defaultPath()
{
    return CCFileUtilsLinux::homePath() + "/preferences.plist";
}

void CCPreferencesStoreLinux::load()
{
    m_root = nullptr;
    std::ifstream in(m_path, std::ios::binary);
    if (in) {
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        plist_t parsed = nullptr;
        if (!bytes.empty() && bytes.size() <= UINT32_MAX) {
            plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
        }
        if (parsed && plist_get_node_type(parsed) == PLIST_DICT) {
            m_root = parsed;
        } else {
            plist_free(parsed);
            setAside();
        }
    } else if (pathExists(m_path)) {
        // There but not readable: never let the next write replace it.
        setAside();
    }
    if (!m_root) {
        m_root = plist_new_dict();
    }
}

void CCPreferencesStoreLinux::setAside()
{
    // Keep what we could not read for whoever wants to look at it; never
    // overwrite an earlier damaged copy.
    std::string target = m_path + ".damaged";
    for (int n = 1; pathExists(target) && n < 1000; ++n) {
        target = m_path + ".damaged." + std::to_string(n);
    }
    if (std::rename(m_path.c_str(), target.c_str()) != 0) {
        CCLog("preferences: cannot set aside the unreadable %s (%s)", m_path.c_str(),
              std::strerror(errno));
    } else {
        CCLog("preferences: %s could not be read; kept as %s, starting empty", m_path.c_str(),
              target.c_str());
    }
}

bool CCPreferencesStoreLinux::hasKey(const char* key) const
{
    return key && plist_dict_get_item(m_root, key) != nullptr;
}

bool CCPreferencesStoreLinux::boolForKey(const char* key, bool defaultValue) const
{
    if (!key) {
        return defaultValue;
    }
    plist_t node = plist_dict_get_item(m_root, key);
    if (!node) {
        return defaultValue;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return value != 0;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value != 0;
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        bool value = text && (std::atoi(text) != 0 || strcasecmp(text, "yes") == 0 ||
                              strcasecmp(text, "true") == 0);
        std::free(text);
        return value;
    }
    default:
        return defaultValue;
    }
}

int CCPreferencesStoreLinux::integerForKey(const char* key, int defaultValue) const
{
    if (!key) {
        return defaultValue;
    }
    plist_t node = plist_dict_get_item(m_root, key);
    if (!node) {
        return defaultValue;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value ? 1 : 0;
    }
    case PLIST_UINT: {
        // 64 bits, negative numbers in two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return clampToInt(static_cast<long long>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        if (std::isnan(value)) {
            return 0;
        }
        return clampToInt(static_cast<long long>(std::fmax(std::fmin(value, 9e18), -9e18)));
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        int value = text ? std::atoi(text) : 0;
        std::free(text);
        return value;
    }
    default:
        return defaultValue;
    }
}

bool CCPreferencesStoreLinux::setBool(const char* key, bool value)
{
    if (!key) {
        return false;
    }
    plist_dict_set_item(m_root, key, plist_new_bool(value ? 1 : 0));
    m_dirty = true;
    return write();
}

bool CCPreferencesStoreLinux::setInteger(const char* key, int value)
{
    if (!key) {
        return false;
    }
    plist_dict_set_item(m_root, key,
                        plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value))));
    m_dirty = true;
    return write();
}

bool CCPreferencesStoreLinux::removeKey(const char* key)
{
    if (!hasKey(key)) {
        return true;
    }
    plist_dict_remove_item(m_root, key);
    m_dirty = true;
    return write();
}

bool CCPreferencesStoreLinux::synchronize()
{
    return m_dirty ? write() : true;
}

bool CCPreferencesStoreLinux::write()
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(m_root, &xml, &length);
    if (!xml) {
        return false;
    }
    bool written = ccWriteFileAtomically(m_path, xml, length);
    plist_to_xml_free(xml);
    if (written) {
        m_dirty = false;
    } else {
        CCLog("preferences: cannot write %s", m_path.c_str());
    }
    return written;
}

}  // namespace basalt
