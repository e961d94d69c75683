#include "basalt/platform/linux/CCPreferencesStoreLinux.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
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

// Fewer bytes than the node and everything under it take written out:
// every node at least 8 (its tags and line break), plus its key's and its
// text's or data's own bytes. The walk stops once past limit, so it costs
// little whatever a shared object expanded to.
size_t writtenAtLeast(plist_t root, size_t limit)
{
    size_t total = 0;
    std::vector<plist_t> pending{root};
    while (!pending.empty() && total <= limit) {
        plist_t node = pending.back();
        pending.pop_back();
        total += 8;
        switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            uint64_t length = 0;
            plist_get_string_ptr(node, &length);
            total += static_cast<size_t>(std::min<uint64_t>(length, limit + 1));
            break;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            plist_get_data_ptr(node, &length);
            total += static_cast<size_t>(std::min<uint64_t>(length, limit + 1));
            break;
        }
        case PLIST_ARRAY: {
            for (uint32_t i = 0, n = plist_array_get_size(node); i < n && total <= limit; ++i) {
                pending.push_back(plist_array_get_item(node, i));
            }
            break;
        }
        case PLIST_DICT: {
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            while (it && total <= limit) {
                plist_t value = nullptr;
                char* key = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                if (!value) {
                    break;
                }
                total += 8 + (key ? std::strlen(key) : 0);
                std::free(key);
                pending.push_back(value);
            }
            std::free(it);
            break;
        }
        default: break;
        }
    }
    return total;
}

// The store's bytes written out (0 when it cannot be written at all).
size_t writtenBytes(plist_t root)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    if (!xml) {
        return 0;
    }
    plist_to_xml_free(xml);
    return length;
}

// Calls visit(key, value) for each of the dictionary's entries, in order.
template <typename Visit> void forEachEntry(plist_t dict, Visit visit)
{
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    while (it) {
        plist_t value = nullptr;
        char* key = nullptr;
        plist_dict_next_item(dict, it, &key, &value);
        if (!value) {
            break;
        }
        if (key) {
            visit(static_cast<const char*>(key), value);
        }
        std::free(key);
    }
    std::free(it);
}

// Each top-level entry's exact bytes in the store written out, in the
// store's order, from one write-out of it: every entry starts a line with
// one tab and its key (text never holds a bare '<', so no line within a
// value starts so). Empty when that is not so (sizes of the wrong count).
std::vector<size_t> writtenEntrySizes(plist_t root)
{
    std::vector<size_t> sizes;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    if (!xml) {
        return sizes;
    }
    const std::string text(xml, length);
    plist_to_xml_free(xml);
    const size_t end = text.rfind("\n</dict>\n");
    size_t at = text.find("\n\t<key>");
    while (at != std::string::npos && end != std::string::npos && at < end) {
        const size_t following = text.find("\n\t<key>", at + 1);
        sizes.push_back((following < end ? following : end) - at);
        at = following;
    }
    if (sizes.size() != plist_dict_get_size(root)) {
        sizes.clear();
    }
    return sizes;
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
            refuseValuesPastTheBound(bytes);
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

std::string CCPreferencesStoreLinux::asidePath(const char* suffix) const
{
    // Never over an earlier copy.
    std::string target = m_path + suffix;
    for (int n = 1; pathExists(target) && n < 1000; ++n) {
        target = m_path + suffix + "." + std::to_string(n);
    }
    return target;
}

void CCPreferencesStoreLinux::refuseValuesPastTheBound(const std::string& read)
{
    const size_t bound = kMaxPreferencesFileBytes;
    // Each top-level value's least written size first: the values that go
    // by it alone cost little to find, however large they are, and what
    // remains is then small enough to write out whole. One write-out of it
    // gives each value's exact size, and the largest go until the rest
    // fits (writing the store again after each value that goes would cost
    // a whole write-out per value).
    std::vector<std::pair<size_t, std::string>> sizes;
    size_t total = 0;
    forEachEntry(m_root, [&](const char* key, plist_t value) {
        const size_t size = 8 + std::strlen(key) + writtenAtLeast(value, bound);
        sizes.emplace_back(size, key);
        total += size;
    });
    const auto largestFirst = [](const auto& a, const auto& b) { return a.first > b.first; };
    std::stable_sort(sizes.begin(), sizes.end(), largestFirst);
    size_t next = 0;
    while (total > bound && next < sizes.size()) {
        total -= sizes[next++].first;
    }
    if (next == 0 && writtenBytes(m_root) <= bound) {
        return;
    }
    // The file as it was stays beside the store, which is then written at
    // once without the refused values, so that the next launch reads it
    // whole. Without that copy nothing is refused: the store would be
    // written without them over the only copy at the next change. Left
    // whole, it writes past the bound, so every change is refused and the
    // file stays as it is.
    const std::string kept = asidePath(".refused");
    errno = 0;
    if (!ccWriteFileAtomically(kept, read.data(), read.size())) {
        CCLog("preferences: %s written out would pass %zu bytes, the most the store reads, and the file as read "
              "cannot be copied aside as %s (%s); it is kept whole, and every change to it is refused",
              m_path.c_str(), bound, kept.c_str(), errno ? std::strerror(errno) : "unknown error");
        return;
    }
    std::vector<std::string> refused;
    for (size_t n = 0; n < next; ++n) {
        refused.push_back(sizes[n].second);
        plist_dict_remove_item(m_root, sizes[n].second.c_str());
    }
    // The rest by exact size, in the store's order as written.
    sizes.clear();
    const std::vector<size_t> exact = writtenEntrySizes(m_root);
    forEachEntry(m_root, [&](const char* key, plist_t value) {
        const size_t n = sizes.size();
        sizes.emplace_back(n < exact.size() ? exact[n] : writtenAtLeast(value, bound), key);
    });
    std::stable_sort(sizes.begin(), sizes.end(), largestFirst);
    // Until the store written out fits: the largest go, as many as it
    // passes the bound by. With exact sizes one round does; should they be
    // wrong, the rounds are few all the same, the last taking all the rest.
    next = 0;
    for (int round = 0; next < sizes.size(); ++round) {
        const size_t written = writtenBytes(m_root);
        if (written <= bound) {
            break;
        }
        size_t excess = round < 3 ? written - bound : SIZE_MAX;
        for (; excess > 0 && next < sizes.size(); ++next) {
            excess -= std::min(excess, std::max<size_t>(sizes[next].first, 1));
            refused.push_back(sizes[next].second);
            plist_dict_remove_item(m_root, sizes[next].second.c_str());
        }
    }
    for (const std::string& key : refused) {
        CCLog("preferences: value \"%s\" in %s refused: written out it would take the file past %zu bytes, the most "
              "the store reads; the other values are kept, and the file as read is kept as %s",
              key.c_str(), m_path.c_str(), bound, kept.c_str());
    }
    m_dirty = true;
    write();
}

void CCPreferencesStoreLinux::setAside(const std::string& reason)
{
    // Keep what we could not read for whoever wants to look at it.
    const std::string target = asidePath(".damaged");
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
    return key && setNode(key, plist_new_bool(value ? 1 : 0));
}

bool CCPreferencesStoreLinux::setInteger(const char* key, int value)
{
    return key && setNode(key, plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value))));
}

bool CCPreferencesStoreLinux::removeKey(const char* key)
{
    if (!hasKey(key)) {
        return true;
    }
    return setNode(key, nullptr);
}

bool CCPreferencesStoreLinux::setNode(const char* key, plist_t node)
{
    plist_t previous = nodeForKey(key);
    previous = previous ? plist_copy(previous) : nullptr;
    if (node) {
        plist_dict_set_item(m_root, key, node);
    } else {
        plist_dict_remove_item(m_root, key);
    }
    const bool wasDirty = m_dirty;
    m_dirty = true;
    const Written written = write();
    if (written != Written::PastBound) {
        plist_free(previous);
        return written == Written::Yes;
    }
    if (previous) {
        plist_dict_set_item(m_root, key, previous);
    } else {
        plist_dict_remove_item(m_root, key);
    }
    m_dirty = wasDirty;
    CCLog("preferences: setting \"%.64s\"%s refused: written out %s would pass %zu bytes, the most the store reads; "
          "the store and the file are kept as they were",
          key, std::strlen(key) > 64 ? "..." : "", m_path.c_str(), kMaxPreferencesFileBytes);
    return false;
}

void CCPreferencesStoreLinux::homeUnwritableSaid()
{
    s_homeUnwritableSaid = true;
}

bool CCPreferencesStoreLinux::synchronize()
{
    return m_dirty ? write() == Written::Yes : true;
}

CCPreferencesStoreLinux::Written CCPreferencesStoreLinux::write()
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(m_root, &xml, &length);
    if (!xml) {
        return Written::No;
    }
    // What the next launch would refuse is never written.
    if (length > kMaxPreferencesFileBytes) {
        plist_to_xml_free(xml);
        return Written::PastBound;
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
    return written ? Written::Yes : Written::No;
}

}  // namespace basalt
