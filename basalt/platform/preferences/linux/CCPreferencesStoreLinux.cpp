#include "basalt/platform/preferences/linux/CCPreferencesStoreLinux.h"

#include <malloc.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "basalt/base/CCCommon.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/files/linux/CCFileUtilsLinux.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/platform/files/linux/CCPropertyListWriteLinux.h"

namespace basalt {

namespace {

// Set once the program has said that the home folder cannot be written.
bool s_homeUnwritableSaid = false;

bool pathExists(const std::string& path)
{
    return ccPathExists(path);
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

// Calls visit(key, value) for each of the dictionary's entries, in order,
// until visit returns false.
template <typename Visit> void forEachEntry(plist_t dict, Visit visit)
{
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    bool more = true;
    while (it && more) {
        plist_t value = nullptr;
        char* key = nullptr;
        plist_dict_next_item(dict, it, &key, &value);
        if (!value) {
            break;
        }
        if (key) {
            more = visit(static_cast<const char*>(key), value);
        }
        std::free(key);
    }
    std::free(it);
}

// The store's size is what its writer writes: the property-list library's
// XML writer (plist_to_xml), the store's one writer, measured, never
// modelled. A model drifted from it (a 64-bit integer past the signed range
// counted as 2 characters where the writer prints 20) and a store past its
// bound was kept whole, every setting then refused.
//
// Measuring a value asks the writer for its text, and a binary file's
// shared objects can expand a value of a kilobyte read to megabytes
// written. leastWrittenSize guards each measurement: it counts only bytes
// the writer is sure to write (every line's indentation and line break,
// the tags, the keys and strings with their escapes, base64 without its
// line breaks, one character a number), stopping once past limit, so a
// value is handed to the writer only when its text is at most a few times
// the bound; any larger value is past the bound, measured no further.
// The whole store is measured whole; entry by entry only to choose what
// goes, the store left then measured whole again.
// UserDefaultTest.TheStoreKeepsToTheSizeItsWriterWrites holds stores of
// every kind of value to the lines the writer's output crosses.

// Text as the writer escapes at least: '&' as "&amp;", '<' and '>' as
// "&lt;" and "&gt;". Past limit, some count past it.
size_t escapedLength(const char* text, size_t length, size_t limit)
{
    if (length > limit) {
        return length;
    }
    size_t escaped = length;
    for (size_t i = 0; i < length; ++i) {
        escaped += text[i] == '&' ? 4 : (text[i] == '<' || text[i] == '>' ? 3 : 0);
    }
    return escaped;
}

size_t leastWrittenSize(plist_t node, size_t depth, size_t limit);

// A dictionary entry's key line and value, depth levels in.
size_t leastEntrySize(const char* key, plist_t value, size_t depth, size_t limit)
{
    const size_t keyLine = depth + 1 + std::strlen("<key></key>") + escapedLength(key, std::strlen(key), limit);
    return keyLine > limit ? keyLine : keyLine + leastWrittenSize(value, depth, limit - keyLine);
}

size_t leastWrittenSize(plist_t node, size_t depth, size_t limit)
{
    // Each line's indentation and line break.
    const size_t line = depth + 1;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: return line + std::strlen(boolOf(node) ? "<true/>" : "<false/>");
    case PLIST_UINT: return line + std::strlen("<integer>0</integer>");
    case PLIST_REAL: return line + std::strlen("<real>0</real>");
    case PLIST_DATE: return line + std::strlen("<date></date>");
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return line + std::strlen("<string></string>") +
               escapedLength(text, static_cast<size_t>(std::min<uint64_t>(length, limit + 1)), limit);
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        plist_get_data_ptr(node, &length);
        return 2 * line + std::strlen("<data></data>") +
               static_cast<size_t>(std::min<uint64_t>(length, limit) + 2) / 3 * 4;
    }
    case PLIST_ARRAY:
    case PLIST_DICT: {
        const bool array = plist_get_node_type(node) == PLIST_ARRAY;
        const uint32_t count = array ? plist_array_get_size(node) : plist_dict_get_size(node);
        if (count == 0) {
            return line + std::strlen(array ? "<array/>" : "<dict/>");
        }
        size_t total = 2 * line + std::strlen(array ? "<array></array>" : "<dict></dict>");
        for (uint32_t i = 0; array && i < count && total <= limit; ++i) {
            total += leastWrittenSize(plist_array_get_item(node, i), depth + 1, limit - total);
        }
        if (!array && total <= limit) {
            forEachEntry(node, [&](const char* key, plist_t value) {
                total += leastEntrySize(key, value, depth + 1, limit - total);
                return total <= limit;
            });
        }
        return total;
    }
    // A UID, or a type the writer may add: at least a line.
    default: return line;
    }
}

// The length of the writer's text of a property list.
size_t xmlLength(plist_t node)
{
    return ccPropertyListToXml(node).size();
}

// The same, or, when the least the writer could write passes limit, that
// least (past limit, measured no further).
size_t writtenLength(plist_t node, size_t limit)
{
    const size_t least = leastWrittenSize(node, 0, limit);
    return least > limit ? least : xmlLength(node);
}

// The bytes around a dictionary's entries (the XML declaration, the
// document type, the <plist> and <dict> lines), measured once: a
// dictionary of one entry, less that entry, which a second entry of the
// same size shows.
size_t bytesAroundEntries()
{
    static const size_t around = [] {
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "a", plist_new_bool(1));
        const size_t one = xmlLength(dict);
        plist_dict_set_item(dict, "b", plist_new_bool(1));
        const size_t two = xmlLength(dict);
        plist_free(dict);
        return one - (two - one);
    }();
    return around;
}

// The bytes one entry of the store's dictionary takes written out, as the
// writer writes it: a dictionary of it alone, less what stands around the
// entries. Past limit, some count past it.
size_t writtenEntrySize(const char* key, plist_t value, size_t limit)
{
    const size_t least = leastEntrySize(key, value, 1, limit);
    if (least > limit) {
        return least;
    }
    plist_t alone = plist_new_dict();
    plist_dict_set_item(alone, key, plist_copy(value));
    const size_t size = xmlLength(alone) - bytesAroundEntries();
    plist_free(alone);
    return size;
}

// writtenEntrySize of each of the dictionary's entries, in order, from
// few writes: the entries go to the writer in batches of at most limit
// bytes at least, and each one's text is cut out of its batch's. The
// writer writes an entry the same wherever it stands, each key on a line
// of its own one tab in (a '<' in any text is written escaped, so no value
// holds such a line), and what stands around the entries once. A store of
// thousands of small values was measured with a write of each, every
// write paying for a buffer of its own.
std::vector<size_t> writtenEntrySizes(plist_t dict, size_t limit)
{
    static const char kKeyLine[] = "\n\t<key>";
    std::vector<size_t> sizes;
    std::vector<std::pair<const char*, plist_t>> batch;
    size_t batchLeast = 0;
    const auto measure = [&] {
        if (batch.empty()) {
            return;
        }
        plist_t together = plist_new_dict();
        for (const auto& entry : batch) {
            plist_dict_set_item(together, entry.first, plist_copy(entry.second));
        }
        std::vector<size_t> starts;
        const std::string text = ccPropertyListToXml(together);
        plist_free(together);
        for (size_t at = text.find(kKeyLine); at != std::string::npos; at = text.find(kKeyLine, at + 1)) {
            starts.push_back(at + 1);
        }
        if (starts.size() == batch.size() && bytesAroundEntries() >= starts.front() &&
            text.size() >= bytesAroundEntries() - starts.front() + starts.back()) {
            starts.push_back(text.size() - (bytesAroundEntries() - starts.front()));
            for (size_t n = 0; n + 1 < starts.size(); ++n) {
                sizes.push_back(starts[n + 1] - starts[n]);
            }
        } else {
            // Not the lines expected: each entry written alone.
            for (const auto& entry : batch) {
                sizes.push_back(writtenEntrySize(entry.first, entry.second, limit));
            }
        }
        batch.clear();
        batchLeast = 0;
    };
    std::vector<std::string> keys;
    forEachEntry(dict, [&](const char* key, plist_t) {
        keys.push_back(key);
        return true;
    });
    size_t n = 0;
    forEachEntry(dict, [&](const char*, plist_t value) {
        const char* key = keys[n++].c_str();
        const size_t least = leastEntrySize(key, value, 1, limit);
        if (least > limit) {
            measure();
            sizes.push_back(least);
            return true;
        }
        if (batchLeast + least > limit) {
            measure();
        }
        batch.emplace_back(key, value);
        batchLeast += least;
        return true;
    });
    measure();
    return sizes;
}

// Visits every string of a value and every key of its dictionaries, each
// with its length, in no set order, until visit returns false.
template <typename Visit> void forEachText(plist_t value, Visit visit)
{
    std::vector<plist_t> pending{value};
    while (!pending.empty()) {
        plist_t node = pending.back();
        pending.pop_back();
        switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            if (text && !visit(text, static_cast<size_t>(length))) return;
            break;
        }
        case PLIST_ARRAY:
            for (uint32_t n = 0; n < plist_array_get_size(node); ++n) {
                pending.push_back(plist_array_get_item(node, n));
            }
            break;
        case PLIST_DICT: {
            bool more = true;
            forEachEntry(node, [&](const char* entry, plist_t item) {
                more = visit(entry, std::strlen(entry));
                pending.push_back(item);
                return more;
            });
            if (!more) return;
            break;
        }
        default: break;
        }
    }
}

// Whether a value holds a string with a zero character (U+0000) anywhere
// in it. The store's one form on disk is XML, which has no way to write that
// character, not even as a reference; and the property-list library copies
// such a string up to the zero while keeping its length, so that measuring
// or writing the copy read past its end (a binary file's UTF-16 string, or a
// raw zero byte in XML text). The string itself is read within its length.
bool holdsAZero(plist_t value)
{
    bool zero = false;
    forEachText(value, [&](const char* text, size_t length) {
        zero = strnlen(text, length) < length;
        return !zero;
    });
    return zero;
}

// What a store read keeps of the dictionary its file holds. A file may name
// a key twice (the binary form keeps both entries, the XML reader the last):
// the store holds one value a key, the last the file names, so that it is
// the value written and read at every launch after. A key whose value holds
// a zero character is refused (its name in zeroKeys); with onlyThese, every
// key it does not accept is given up. Takes dict; gives back what stays.
// Linear in the entries: a look-up in a dictionary the binary reader made
// walks its whole list, and a look-up of every key (then an insertion of
// each into a new dictionary) took 20 s for 60,000 keys. Only keys that may
// stay are counted: a file past the bound holds hundreds of thousands of
// others. A few entries are taken out where they stand, a walk each; more,
// the dictionary is made again in one pass (every value copied then holds
// no zero character, which the library's copy would cut).
bool noKey(const char*)
{
    return false;
}

plist_t keptEntries(plist_t dict, CCOwnKeyTest onlyThese, std::vector<std::string>& zeroKeys)
{
    const size_t kFewRemovals = 16;
    std::unordered_map<std::string, uint32_t> named;
    forEachEntry(dict, [&](const char* key, plist_t) {
        if (!onlyThese || onlyThese(key)) {
            ++named[key];
        }
        return true;
    });
    // Entry by entry, whether it stays; for the few taken out where they
    // stand, how many of each key's first entries go.
    std::vector<bool> stays;
    std::unordered_map<std::string, uint32_t> firstToGo;
    size_t going = 0;
    forEachEntry(dict, [&](const char* key, plist_t value) {
        const auto counted = named.find(key);
        bool stay = counted != named.end() && --counted->second == 0;
        if (stay && holdsAZero(value)) {
            stay = false;
            zeroKeys.push_back(key);
        }
        stays.push_back(stay);
        if (!stay) {
            // A key's entries that go are its first ones (every one but
            // the last, or all): taking the key out takes its first.
            if (++going <= kFewRemovals) {
                ++firstToGo[key];
            }
        }
        return true;
    });
    if (going <= kFewRemovals) {
        for (const auto& key : firstToGo) {
            for (uint32_t n = 0; n < key.second; ++n) {
                plist_dict_remove_item(dict, key.first.c_str());
            }
        }
        return dict;
    }
    plist_t once = plist_new_dict();
    size_t n = 0;
    forEachEntry(dict, [&](const char* key, plist_t value) {
        if (stays[n++]) {
            plist_dict_set_item(once, key, plist_copy(value));
        }
        return true;
    });
    plist_free(dict);
    return once;
}

// The order in which entries go: the others' costliest first, then the
// app's own, costliest first (entries: each with own and a cost).
template <typename Entries, typename Cost> std::vector<size_t> ownLastOrder(const Entries& entries, Cost cost)
{
    std::vector<size_t> order(entries.size());
    for (size_t n = 0; n < entries.size(); ++n) {
        order[n] = n;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return entries[a].own != entries[b].own ? !entries[a].own : cost(entries[a]) > cost(entries[b]);
    });
    return order;
}

// A copy of the dictionary without the entries that go (goes, in order),
// copied into a new one: taking an entry out walks the dictionary's list,
// and taking out thousands took seconds. The key of entry `first` in
// *firstKey when it goes.
plist_t withoutEntries(plist_t dict, const std::vector<bool>& goes, size_t first, std::string& firstKey)
{
    plist_t kept = plist_new_dict();
    size_t n = 0;
    forEachEntry(dict, [&](const char* key, plist_t value) {
        if (!goes[n]) {
            plist_dict_set_item(kept, key, plist_copy(value));
        } else if (n == first) {
            firstKey = key;
        }
        ++n;
        return true;
    });
    return kept;
}

}  // namespace

CCPreferencesStoreLinux::CCPreferencesStoreLinux(const std::string& path, size_t bound, CCOwnKeyTest isOwnKey)
    : m_path(path.empty() ? defaultPath() : path)
    , m_bound(bound)
    , m_isOwnKey(isOwnKey)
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
    const size_t readBound = m_bound * kPreferencesOversizeFactor;
    if (ccReadRegularFile(m_path, readBound, bytes, &reason)) {
        // Every store is read by the one bounded parse, past the bound too:
        // a scan of its own for those once disagreed with it (values lost
        // that the parse reads) and took minutes on shapes the parse reads
        // in milliseconds. Past the bound only the app's own values can
        // stay, and only they are built: the whole tree of a file of 4 MB
        // took the first game's start past the app's memory budget.
        const size_t fileSize = bytes.size();
        const bool past = fileSize > m_bound;
        const CCOwnKeyTest own = m_isOwnKey ? m_isOwnKey : &noKey;
        CCPropertyListDrops drops;
        plist_t parsed = ccPropertyListFromMemory(bytes.data(), bytes.size(), &reason, past ? own : nullptr, &drops);
        // A file refused whole, in either form, is read again for the app's
        // own values alone, which the parse then reads without the rest:
        // the score is kept from a binary file whose other keys share one
        // string a hundred thousand times or are damaged, and from an XML
        // one whose other values nest past tinyxml2's depth or are not
        // well-formed. Holding none of them, it is set aside whole as
        // before.
        std::string ownAloneWhy;
        if (!parsed && !past && m_isOwnKey) {
            std::string again;
            // What the refused read noted is no value of the store's.
            drops = CCPropertyListDrops();
            parsed = ccPropertyListFromMemory(bytes.data(), bytes.size(), &again, own, &drops);
            if (parsed && plist_get_node_type(parsed) == PLIST_DICT && plist_dict_get_size(parsed) > 0) {
                ownAloneWhy = reason;
            } else {
                plist_free(parsed);
                parsed = nullptr;
            }
        }
        // The file's bytes go before the store is made of what was read.
        std::string().swap(bytes);
        if (parsed && plist_get_node_type(parsed) == PLIST_DICT) {
            if (drops.count > 0) {
                valuesDropped(drops, past);
            } else if (drops.texts > 0) {
                // Text between the values is none of the store's: nothing
                // of it is lost, nothing kept aside.
                CCLog("preferences: %s: %s; every value kept", m_path.c_str(), ccPropertyListDropsText(drops).c_str());
            }
            keepEntriesOf(parsed, fileSize, ownAloneWhy);
        } else {
            plist_free(parsed);
            setAside(parsed ? "not a dictionary" : reason);
        }
        // What the read of a large file took and gave back stays with the
        // allocator, megabytes on top of all the launch takes next: the
        // first game's peak rose by 11 MiB after a 4 MB binary store, by 18
        // after a 3.9 MB XML one. Handed back to the system, it is not.
        if (past || !ownAloneWhy.empty()) {
            malloc_trim(0);
        }
    } else if (errno == EFBIG) {
        setAside("larger than " + std::to_string(readBound) + " bytes, far beyond any store");
    } else if (pathExists(m_path)) {
        // There but not readable, or not a regular file: never let the next
        // write replace it.
        setAside(reason);
    }
    if (!m_root) {
        m_root = plist_new_dict();
    }
}

void CCPreferencesStoreLinux::valuesDropped(const CCPropertyListDrops& drops, bool past)
{
    // Values the reader could not map went alone: the store is written
    // without them, and the file as read kept beside it (a file past the
    // bound is kept so by the read of the app's own values).
    std::string kept = "kept as " + m_keptAside;
    if (m_keptAside.empty() && !past) {
        keepAside(Aside::Refused, kept);
    }
    CCLog("preferences: %s: %s; the rest kept, and the file as read %s", m_path.c_str(),
          ccPropertyListDropsText(drops).c_str(), past ? "kept beside it" : kept.c_str());
    m_dirty = true;
}

void CCPreferencesStoreLinux::keepEntriesOf(plist_t parsed, size_t fileSize, const std::string& ownAloneWhy)
{
    const bool past = fileSize > m_bound;
    const bool ownAlone = past || !ownAloneWhy.empty();
    const CCOwnKeyTest onlyOwn = m_isOwnKey ? m_isOwnKey : &noKey;
    std::vector<std::string> zeroKeys;
    m_root = keptEntries(parsed, ownAlone ? onlyOwn : nullptr, zeroKeys);
    if (ownAlone || !zeroKeys.empty()) {
        // The file as read stays beside the store, which is written at once
        // without what it gave up: once, though values went as it was read.
        std::string kept = "kept as " + m_keptAside;
        if (m_keptAside.empty()) {
            keepAside(Aside::Refused, kept);
        }
        if (past) {
            CCLog("preferences: %s takes %zu bytes, past the %zu bytes the store reads: the values not the app's "
                  "given up, the app's own %u kept, and the file as read %s",
                  m_path.c_str(), fileSize, m_bound, plist_dict_get_size(m_root), kept.c_str());
        } else if (ownAlone) {
            CCLog("preferences: %s could not be read whole (%s): the values not the app's given up, the app's own %u "
                  "kept, and the file as read %s",
                  m_path.c_str(), ownAloneWhy.c_str(), plist_dict_get_size(m_root), kept.c_str());
        }
        if (!zeroKeys.empty()) {
            const std::string& first = zeroKeys.front();
            CCLog("preferences: %s \"%.64s\"%s%s in %s refused: %s a zero character (U+0000), which the store's "
                  "file cannot hold; the other values are kept, and the file as read %s",
                  zeroKeys.size() == 1 ? "value" : (std::to_string(zeroKeys.size()) + " values, the first").c_str(),
                  first.c_str(), first.size() > 64 ? "..." : "", "", m_path.c_str(),
                  zeroKeys.size() == 1 ? "it holds" : "each holds", kept.c_str());
        }
        m_dirty = true;
    }
    // The values kept may still take most of the bound: trimmed then as any
    // store read (no second copy).
    refuseValuesPastTheBound();
    // Within the bound, what is kept is what the next launch reads.
    refuseValuesNotReadBack();
    synchronize();
}

void CCPreferencesStoreLinux::refuseValuesNotReadBack()
{
    // The store's values are written as XML and read again at the next
    // launch by another reader than the one a binary file went through,
    // which reads less: nesting to tinyxml2's depth, dates of years 0 to
    // 9999 in whole seconds. A value it would read otherwise or refuse
    // (refusing the whole file with it, the player's score lost at the next
    // launch) is refused now, alone. Measured by the writer and the reader
    // themselves, on the whole store (once; a part again only when the
    // whole does not read back the same), so that the rule cannot drift
    // from either.
    const std::vector<CCEntryNotReadBack> going = ccEntriesNotReadBack(m_root);
    if (going.empty()) {
        return;
    }
    plist_t kept = ccPropertyListWithout(m_root, going);
    plist_free(m_root);
    m_root = kept;
    std::string copy;
    if (m_keptAside.empty()) {
        keepAside(Aside::Refused, copy);
    } else {
        copy = "kept as " + m_keptAside;
    }
    const CCEntryNotReadBack& first = going.front();
    CCLog("preferences: %s \"%.64s\"%s in %s refused: written as the store writes its file, %s would not read back "
          "the same (%s%s); the other values are kept, and the file as read %s",
          going.size() == 1 ? "value" : (std::to_string(going.size()) + " values, the first").c_str(),
          first.key.c_str(), first.key.size() > 64 ? "..." : "", m_path.c_str(), going.size() == 1 ? "it" : "each",
          first.why.substr(0, 120).c_str(), first.why.size() > 120 ? "..." : "", copy.c_str());
    m_dirty = true;
}

std::string CCPreferencesStoreLinux::asideName(const std::string& path, Aside kind, int n)
{
    const std::string first = path + (kind == Aside::Damaged ? ".damaged" : ".refused");
    return n == 0 ? first : first + "." + std::to_string(n);
}

namespace {

// What stands at a path, the path itself when it is a link: none, one of
// the store's copies (a regular file), or anything else.
enum class Standing {
    Nothing,
    File,
    Other
};

Standing standingAt(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? Standing::Nothing : Standing::Other;
    }
    return S_ISREG(info.st_mode) ? Standing::File : Standing::Other;
}

}  // namespace

std::vector<std::string> CCPreferencesStoreLinux::asideCopies(const std::string& path)
{
    std::vector<std::string> copies;
    for (Aside kind : {Aside::Damaged, Aside::Refused}) {
        for (int n = 0; n < kMaxAsideCopies; ++n) {
            if (standingAt(asideName(path, kind, n)) != Standing::Nothing) {
                copies.push_back(asideName(path, kind, n));
            }
        }
    }
    return copies;
}

std::string CCPreferencesStoreLinux::asidePath(Aside kind, std::string& dropped, std::string& why) const
{
    // The copies are the files at the names. Anything else standing at one
    // (a folder, a link, a FIFO) is not the store's: it is never moved nor
    // removed, and the copies take the other names. Moved down with them, a
    // folder once reached the first name, and every copy of its kind
    // stopped for good.
    std::vector<int> copies;
    for (int n = 0; n < kMaxAsideCopies; ++n) {
        switch (standingAt(asideName(m_path, kind, n))) {
        case Standing::Nothing: return asideName(m_path, kind, n);
        case Standing::File: copies.push_back(n); break;
        case Standing::Other: break;
        }
    }
    if (copies.empty()) {
        why = "its " + std::to_string(kMaxAsideCopies) + " names, to " + asideName(m_path, kind, kMaxAsideCopies - 1) +
              ", are all taken by what is no copy of it";
        return std::string();
    }
    // Every name taken: the oldest copy goes and the others move down a
    // name, so that the newest takes the last. Refusing the copy instead
    // kept the store from saving anything, the player's score included, at
    // every launch after the names ran out.
    const std::string oldest = asideName(m_path, kind, copies.front());
    if (unlink(oldest.c_str()) != 0) {
        why = "its " + std::to_string(kMaxAsideCopies) + " names, to " + asideName(m_path, kind, kMaxAsideCopies - 1) +
              ", are all taken and the oldest copy, " + oldest + ", cannot be removed (" + std::strerror(errno) + ")";
        return std::string();
    }
    dropped = oldest;
    for (size_t n = 1; n < copies.size(); ++n) {
        if (std::rename(asideName(m_path, kind, copies[n]).c_str(), asideName(m_path, kind, copies[n - 1]).c_str()) !=
            0) {
            // The name just freed takes the copy; the order of the rest
            // holds.
            return asideName(m_path, kind, copies[n - 1]);
        }
    }
    return asideName(m_path, kind, copies.back());
}

CCPreferencesStoreLinux::Kept CCPreferencesStoreLinux::keepAside(Aside kind, std::string& said)
{
    // The file as it stands takes a name beside the store: a copy of its
    // bytes took room, and on a nearly full disk the last of it, so that the
    // store itself could no longer be written. A store read (and rewritten
    // at once) keeps its file under a second name, a hard link; a damaged
    // one, or one on a file system without links, is renamed. Neither takes
    // any room.
    std::string dropped;
    std::string why;
    const std::string target = asidePath(kind, dropped, why);
    if (target.empty()) {
        said = "not kept aside: " + why;
        return Kept::NoName;
    }
    const bool linked = kind == Aside::Refused && link(m_path.c_str(), target.c_str()) == 0;
    if (!linked && std::rename(m_path.c_str(), target.c_str()) != 0) {
        said = "not kept aside as " + target + " (" + std::strerror(errno) + ")";
        return Kept::Failed;
    }
    if (kind == Aside::Refused) {
        m_keptAside = target;
    }
    said = "kept as " + target + (dropped.empty() ? "" : " (the oldest copy, " + dropped + ", dropped)");
    // A store set aside because the player could not read it (mode 000)
    // could not be copied back over the store either: its owner gets the
    // right to read it, and no other right changes.
    struct stat info;
    if (kind == Aside::Damaged && lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        !(info.st_mode & S_IRUSR)) {
        if (chmod(target.c_str(), (info.st_mode & 07777) | S_IRUSR) == 0) {
            said += ", made readable to its owner";
        } else {
            said += std::string(", which its owner may not read (") + std::strerror(errno) + ")";
        }
    }
    return Kept::Yes;
}

void CCPreferencesStoreLinux::refuseValuesPastTheBound()
{
    // Measured whole, as the writer writes it; a value a binary file's
    // shared objects expanded to megabytes is past the bound before the
    // writer is asked.
    const size_t total = writtenLength(m_root, m_bound);
    // Read near its bound and kept whole, the store had no room for the
    // settings the app makes: every one was refused, launch after launch.
    // Trimmed to half, it is not trimmed again until the settings made since
    // take another quarter.
    if (total <= m_bound - m_bound / 4) {
        return;
    }
    // The file as it was stays beside the store (unless that was done as it
    // was read), which is then written at once without the refused values,
    // so that the next launch reads it whole.
    std::string kept;
    size_t refused = 0;
    std::string largest;
    if (!dropValues(true, kept, refused, largest)) {
        return;  // nothing may go: an empty store is within any bound
    }
    const std::string name = "\"" + largest.substr(0, 64) + (largest.size() > 64 ? "...\"" : "\"");
    CCLog("preferences: %s in %s refused%s: written out the store would %s %zu bytes, the most it reads; the "
          "largest values go, the app's own last, until it takes at most %zu, which leaves room for new settings; the "
          "other values are kept, and the file as read is %s",
          (refused == 1 ? "value " + name : std::to_string(refused) + " values").c_str(), m_path.c_str(),
          (refused == 1 ? std::string() : ", " + name + " the largest").c_str(),
          total > m_bound ? "pass" : "take more than three quarters of", m_bound, m_bound / 2, kept.c_str());
}

bool CCPreferencesStoreLinux::dropValues(bool ownToo, std::string& kept, size_t& dropped, std::string& largest)
{
    struct Entry
    {
        size_t size;
        bool own;
    };
    std::vector<Entry> entries;
    size_t total = bytesAroundEntries();
    const std::vector<size_t> sizes = writtenEntrySizes(m_root, m_bound);
    forEachEntry(m_root, [&](const char* key, plist_t) {
        entries.push_back({sizes[entries.size()], isOwn(key)});
        total += entries.back().size;
        return true;
    });
    // The others' largest first, then the app's own: a store of thousands
    // of small values dropped the player's score and flags first when the
    // others were shorter.
    const std::vector<size_t> order = ownLastOrder(entries, [](const Entry& entry) { return entry.size; });
    std::vector<bool> goes(entries.size());
    dropped = 0;
    const auto mayGo = [&] { return dropped < order.size() && (ownToo || !entries[order[dropped]].own); };
    // Goes until excess bytes are gone.
    const auto dropFor = [&](size_t excess) {
        for (size_t gone = 0; gone < excess && mayGo(); ++dropped) {
            gone += entries[order[dropped]].size;
            goes[order[dropped]] = true;
        }
    };
    dropFor(total > m_bound / 2 ? total - m_bound / 2 : 0);
    if (dropped == 0) {
        // A copy is kept only when something goes.
        return false;
    }
    // The file as it was is kept once a launch: a later drop of the same
    // launch takes only what that copy holds or what was set since. Where
    // it cannot be (every name beside the store held by what is no copy of
    // it), the values go all the same: kept whole, the store refused every
    // setting, the player's score with it.
    if (m_keptAside.empty()) {
        keepAside(Aside::Refused, kept);
    } else {
        kept = "kept as " + m_keptAside;
    }
    // The sizes were measured entry by entry; the store left is measured
    // whole, and should it still pass half the bound, more go.
    for (;;) {
        plist_t trimmed = withoutEntries(m_root, goes, order[0], largest);
        const size_t left = writtenLength(trimmed, m_bound);
        if (left <= m_bound / 2 || !mayGo()) {
            plist_free(m_root);
            m_root = trimmed;
            break;
        }
        plist_free(trimmed);
        dropFor(left - m_bound / 2);
    }
    // Written by the caller: a store read is written once what it cannot
    // carry has gone too.
    m_dirty = true;
    return true;
}

void CCPreferencesStoreLinux::setAside(const std::string& reason)
{
    // Keep what we could not read for whoever wants to look at it.
    std::string kept;
    switch (keepAside(Aside::Damaged, kept)) {
    case Kept::Yes:
        CCLog("preferences: %s could not be read (%s); %s, starting empty", m_path.c_str(), reason.c_str(),
              kept.c_str());
        break;
    case Kept::NoName:
        // No name beside it is free of what the store did not make: the
        // player's values go on being saved, over the file.
        CCLog("preferences: %s could not be read (%s) and is %s; starting empty, the store written over it",
              m_path.c_str(), reason.c_str(), kept.c_str());
        break;
    case Kept::Failed:
        // It cannot be renamed, and so the store cannot be written there
        // either: never try to replace it.
        m_unreadFileStays = true;
        CCLog("preferences: cannot set aside the unreadable %s (%s): %s; it stays, and changes are kept in memory only",
              m_path.c_str(), reason.c_str(), kept.c_str());
        break;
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
        return ccIntFromText(text.c_str()) != 0 || strcasecmp(text.c_str(), "yes") == 0 ||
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
        return ccClampToInt(static_cast<long long>(uintOf(node)));
    case PLIST_REAL: {
        double value = realOf(node);
        if (std::isnan(value)) {
            return 0;
        }
        return ccClampToInt(static_cast<long long>(std::fmax(std::fmin(value, 9e18), -9e18)));
    }
    case PLIST_STRING: return ccIntFromText(textOf(node).c_str());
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
    const bool tooLarge = node && writtenEntrySize(key, node, m_bound) > m_bound / 2;
    if (node && !tooLarge && isOwn(key)) {
        // The app's own value goes in while any other can make room for it.
        size_t ownTotal = bytesAroundEntries();
        bool others = false;
        forEachEntry(m_root, [&](const char* entry, plist_t value) {
            const bool own = isOwn(entry);
            ownTotal += own ? writtenEntrySize(entry, value, m_bound) : 0;
            others = others || !own;
            return ownTotal <= m_bound;
        });
        if (ownTotal <= m_bound && others) {
            return makeRoomFor(key, previous, wasDirty);
        }
    }
    if (previous) {
        plist_dict_set_item(m_root, key, previous);
    } else {
        plist_dict_remove_item(m_root, key);
    }
    m_dirty = wasDirty;
    // A value larger than the room a trimmed store keeps is refused on its
    // own account, each time. Any other is refused because the store is
    // full: each key is named once a launch, not at each of its settings.
    if (!tooLarge && !m_refusedSaid.insert(key).second) {
        return false;
    }
    CCLog("preferences: setting \"%.64s\"%s refused: written out %s would pass %zu bytes, the most the store reads; "
          "the store and the file are kept as they were%s",
          key, std::strlen(key) > 64 ? "..." : "", m_path.c_str(), m_bound,
          tooLarge ? "" : ". The store is full: this key's settings are refused until the next launch, untold");
    return false;
}

bool CCPreferencesStoreLinux::makeRoomFor(const char* key, plist_t previous, bool wasDirty)
{
    // The file as it was before the setting (the setting was not written)
    // is what is kept aside, once a launch.
    std::string kept;
    size_t dropped = 0;
    std::string largest;
    if (!dropValues(false, kept, dropped, largest)) {
        if (previous) {
            plist_dict_set_item(m_root, key, previous);
        } else {
            plist_dict_remove_item(m_root, key);
        }
        m_dirty = wasDirty;
        CCLog("preferences: setting \"%.64s\"%s refused: written out %s would pass %zu bytes, the most the store "
              "reads, and none of the other values may go to make room; the store and the file are kept as they were",
              key, std::strlen(key) > 64 ? "..." : "", m_path.c_str(), m_bound);
        return false;
    }
    write();
    CCLog("preferences: %zu values in %s refused, \"%.64s\"%s the largest, to make room for the app's own "
          "\"%.64s\": written out the store would pass %zu bytes, the most it reads; the largest of the others go "
          "until it takes at most %zu, and the store as it was is %s",
          dropped, m_path.c_str(), largest.c_str(), largest.size() > 64 ? "..." : "", key, m_bound, m_bound / 2,
          kept.c_str());
    plist_free(previous);
    return !m_dirty;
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
    // Said once, as the store was read.
    if (m_unreadFileStays) {
        return Written::No;
    }
    const std::string xml = ccPropertyListToXml(m_root);
    if (xml.empty()) {
        return Written::No;
    }
    // What the next launch would refuse is never written.
    if (xml.size() > m_bound) {
        return Written::PastBound;
    }
    errno = 0;
    bool written = ccWriteFileAtomically(m_path, xml.data(), xml.size());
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
