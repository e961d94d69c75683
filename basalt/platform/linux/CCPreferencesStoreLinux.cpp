#include "basalt/platform/linux/CCPreferencesStoreLinux.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "basalt/base/CCCommon.h"
#include "basalt/platform/CCFileUtils.h"
#include "basalt/platform/linux/CCFileUtilsLinux.h"
#include "basalt/platform/linux/CCPropertyListLinux.h"

namespace basalt {

namespace {

// Set once the program has said that the home folder cannot be written.
bool s_homeUnwritableSaid = false;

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

// The scalar a node holds; each expects the node to be of its type.
bool boolOf(plist_t node)
{
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value != 0;
}

uint64_t uintOf(plist_t node)
{
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return value;
}

double realOf(plist_t node)
{
    double value = 0;
    plist_get_real_val(node, &value);
    return value;
}

// With its length: a stored string may hold zero characters.
std::string textOf(plist_t node)
{
    return ccPropertyListString(node);
}

}  // namespace

CCPreferencesStoreLinux::CCPreferencesStoreLinux(const std::string& path)
    : m_path(path.empty() ? defaultPath() : path)
    , m_root(nullptr)
    , m_dirty(false)
    , m_writeFailureSaid(false)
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
    std::string reason;
    // A file too large for any store (or growing meanwhile) is never read
    // whole.
    std::string bytes;
    if (ccReadRegularFile(m_path, kMaxPreferencesFileBytes, bytes, &reason)) {
        plist_t parsed = ccPropertyListFromMemory(bytes.data(), bytes.size(), &reason);
        if (parsed && plist_get_node_type(parsed) == PLIST_DICT) {
            m_root = parsed;
        } else {
            plist_free(parsed);
            setAside(parsed ? "not a dictionary" : reason);
        }
    } else if (errno == EFBIG) {
        setAside("larger than " + std::to_string(kMaxPreferencesFileBytes >> 20) + " MiB, far beyond any store");
    } else if (pathExists(m_path)) {
        // There but not readable, or not a regular file: never let the next
        // write replace it.
        setAside(reason);
    }
    if (!m_root) {
        m_root = plist_new_dict();
    }
}

void CCPreferencesStoreLinux::setAside(const std::string& reason)
{
    // Keep what we could not read for whoever wants to look at it; never
    // overwrite an earlier damaged copy.
    std::string target = m_path + ".damaged";
    for (int n = 1; pathExists(target) && n < 1000; ++n) {
        target = m_path + ".damaged." + std::to_string(n);
    }
    if (std::rename(m_path.c_str(), target.c_str()) != 0) {
        CCLog("preferences: cannot set aside the unreadable %s (%s)", m_path.c_str(), std::strerror(errno));
    } else {
        CCLog("preferences: %s could not be read (%s); kept as %s, starting empty", m_path.c_str(), reason.c_str(),
              target.c_str());
    }
}

bool CCPreferencesStoreLinux::hasKey(const char* key) const
{
    return nodeForKey(key) != nullptr;
}

plist_t CCPreferencesStoreLinux::nodeForKey(const char* key) const
{
    return key ? plist_dict_get_item(m_root, key) : nullptr;
}

bool CCPreferencesStoreLinux::boolForKey(const char* key, bool defaultValue) const
{
    plist_t node = nodeForKey(key);
    if (!node) {
        return defaultValue;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: return boolOf(node);
    case PLIST_UINT: return uintOf(node) != 0;
    case PLIST_REAL: return realOf(node) != 0;
    case PLIST_STRING: {
        std::string text = textOf(node);
        return std::atoi(text.c_str()) != 0 || strcasecmp(text.c_str(), "yes") == 0 ||
               strcasecmp(text.c_str(), "true") == 0;
    }
    default: return defaultValue;
    }
}

int CCPreferencesStoreLinux::integerForKey(const char* key, int defaultValue) const
{
    plist_t node = nodeForKey(key);
    if (!node) {
        return defaultValue;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: return boolOf(node) ? 1 : 0;
    case PLIST_UINT:
        // 64 bits, negative numbers in two's complement.
        return clampToInt(static_cast<long long>(uintOf(node)));
    case PLIST_REAL: {
        double value = realOf(node);
        if (std::isnan(value)) {
            return 0;
        }
        return clampToInt(static_cast<long long>(std::fmax(std::fmin(value, 9e18), -9e18)));
    }
    case PLIST_STRING: return std::atoi(textOf(node).c_str());
    default: return defaultValue;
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
    plist_dict_set_item(m_root, key, plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value))));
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

void CCPreferencesStoreLinux::homeUnwritableSaid()
{
    s_homeUnwritableSaid = true;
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
    errno = 0;
    bool written = ccWriteFileAtomically(m_path, xml, length);
    plist_to_xml_free(xml);
    // Every change writes again: a file that cannot be written is said
    // once, and again only after a write has gone through in between.
    if (written) {
        m_dirty = false;
        m_writeFailureSaid = false;
    } else if (!m_writeFailureSaid && !s_homeUnwritableSaid) {
        m_writeFailureSaid = true;
        CCLog("preferences: cannot write %s (%s); changes are kept in memory only", m_path.c_str(),
              errno ? strerror(errno) : "unknown error");
    }
    return written;
}

}  // namespace basalt
