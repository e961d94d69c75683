#include "basalt/platform/preferences/linux/CCPreferencesStoreLinux.h"

#include <strings.h>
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
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    plist_to_xml_free(xml);
    return length;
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
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(together, &xml, &length);
        plist_free(together);
        std::vector<size_t> starts;
        const std::string text = xml ? std::string(xml, length) : std::string();
        plist_to_xml_free(xml);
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

// A file may name a key twice (the binary form keeps both entries, the XML
// reader the last): the store holds one value a key, the last the file
// names, so that it is the value written and read at every launch after.
// Takes dict; gives it back without the repeats. Linear in the entries: a
// look-up in a dictionary the binary reader made walks its whole list, and
// a look-up of every key (then an insertion of each into a new dictionary)
// took 20 s for 60,000 keys. A few repeats are taken out where they stand,
// a walk each; more, the dictionary is made again in one pass.
bool noKey(const char*)
{
    return false;
}

plist_t withOneValueAKey(plist_t dict)
{
    const size_t kFewRepeats = 16;
    std::unordered_map<std::string, uint32_t> named;
    std::vector<std::string> repeated;
    forEachEntry(dict, [&](const char* key, plist_t) {
        if (++named[key] == 2) {
            repeated.push_back(key);
        }
        return true;
    });
    if (repeated.empty()) {
        return dict;
    }
    size_t repeats = 0;
    for (const std::string& key : repeated) {
        repeats += named[key] - 1;
    }
    if (repeats <= kFewRepeats) {
        // Taking a key out takes its first entry.
        for (const std::string& key : repeated) {
            for (uint32_t n = named[key]; n > 1; --n) {
                plist_dict_remove_item(dict, key.c_str());
            }
        }
        return dict;
    }
    plist_t once = plist_new_dict();
    forEachEntry(dict, [&](const char* key, plist_t value) {
        if (--named[key] == 0) {
            plist_dict_set_item(once, key, plist_copy(value));
        }
        return true;
    });
    plist_free(dict);
    return once;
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
        if (bytes.size() > m_bound) {
            keepOwnValuesOf(bytes);
        } else {
            plist_t parsed = ccPropertyListFromMemory(bytes.data(), bytes.size(), &reason);
            if (parsed && plist_get_node_type(parsed) == PLIST_DICT) {
                m_root = withOneValueAKey(parsed);
                refuseValuesPastTheBound(bytes);
            } else {
                plist_free(parsed);
                setAside(parsed ? "not a dictionary" : reason);
            }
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

void CCPreferencesStoreLinux::keepOwnValuesOf(const std::string& bytes)
{
    // The app keeps a few dozen keys: more than this many of its own is no
    // store of its making.
    const size_t kMostOwnKeys = 4096;
    size_t left = 0;
    std::string reason;
    plist_t own = ccPropertyListEntriesFromMemory(bytes.data(), bytes.size(), m_isOwnKey ? m_isOwnKey : noKey,
                                                  kMostOwnKeys, &left, &reason);
    if (!own) {
        setAside(reason);
        return;
    }
    // The file as read stays beside the store, which is written at once
    // with the app's values alone; without that copy the file is set aside
    // whole, as one that cannot be read.
    std::string dropped;
    std::string why;
    const std::string kept = asidePath(Aside::Refused, dropped, why);
    errno = 0;
    if (kept.empty() || !ccWriteFileAtomically(kept, bytes.data(), bytes.size())) {
        plist_free(own);
        setAside("past " + std::to_string(m_bound) + " bytes, and no copy of it can be kept (" +
                 (kept.empty() ? why : std::string(errno ? std::strerror(errno) : "unknown error")) + ")");
        return;
    }
    m_keptAside = kept;
    m_root = own;
    CCLog("preferences: %s takes %zu bytes, past the %zu bytes the store reads: %zu values not the app's given up, the "
          "app's own %u kept, and the file as read kept as %s%s",
          m_path.c_str(), bytes.size(), m_bound, left, plist_dict_get_size(m_root), kept.c_str(),
          dropped.empty() ? "" : (" (the oldest copy, " + dropped + ", dropped)").c_str());
    // The app's values alone may still take most of the bound: trimmed
    // then as any store read (no second copy).
    m_dirty = true;
    refuseValuesPastTheBound(bytes);
    synchronize();
}

std::string CCPreferencesStoreLinux::asideName(const std::string& path, Aside kind, int n)
{
    const std::string first = path + (kind == Aside::Damaged ? ".damaged" : ".refused");
    return n == 0 ? first : first + "." + std::to_string(n);
}

std::vector<std::string> CCPreferencesStoreLinux::asideCopies(const std::string& path)
{
    std::vector<std::string> copies;
    for (Aside kind : {Aside::Damaged, Aside::Refused}) {
        for (int n = 0; n < kMaxAsideCopies && pathExists(asideName(path, kind, n)); ++n) {
            copies.push_back(asideName(path, kind, n));
        }
    }
    return copies;
}

std::string CCPreferencesStoreLinux::asidePath(Aside kind, std::string& dropped, std::string& why) const
{
    for (int n = 0; n < kMaxAsideCopies; ++n) {
        if (!pathExists(asideName(m_path, kind, n))) {
            return asideName(m_path, kind, n);
        }
    }
    // Every name taken: the oldest copy goes and the others move down a
    // name, so that the newest takes the last. Refusing the copy instead
    // kept the store from saving anything, the player's score included, at
    // every launch after the names ran out. Only a file goes: whatever else
    // stands at the oldest name (a folder) is left, and no copy is made.
    const std::string oldest = asideName(m_path, kind, 0);
    if (unlink(oldest.c_str()) != 0) {
        why = "its " + std::to_string(kMaxAsideCopies) + " names, to " + asideName(m_path, kind, kMaxAsideCopies - 1) +
              ", are all taken and the oldest, " + oldest + ", cannot be removed (" + std::strerror(errno) + ")";
        return std::string();
    }
    dropped = oldest;
    for (int n = 1; n < kMaxAsideCopies; ++n) {
        if (std::rename(asideName(m_path, kind, n).c_str(), asideName(m_path, kind, n - 1).c_str()) != 0) {
            // The name just freed takes the copy; the order of the rest
            // holds.
            return asideName(m_path, kind, n - 1);
        }
    }
    return asideName(m_path, kind, kMaxAsideCopies - 1);
}

void CCPreferencesStoreLinux::refuseValuesPastTheBound(const std::string& read)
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
    // The file as it was stays beside the store, which is then written at
    // once without the refused values, so that the next launch reads it
    // whole. Without that copy nothing is refused: the store would be
    // written without them over the only copy at the next change. Left
    // whole past the bound, it writes past it, so every change is refused
    // and the file stays as it is.
    std::string kept;
    std::string why;
    size_t refused = 0;
    std::string largest;
    if (!dropValues(read, true, kept, why, refused, largest)) {
        CCLog("preferences: %s written out would %s %zu bytes, the most the store reads, and the file as read cannot "
              "be copied aside as %s (%s); it is kept whole, and %s",
              m_path.c_str(), total > m_bound ? "pass" : "take more than three quarters of", m_bound, kept.c_str(),
              why.c_str(),
              total > m_bound ? "every change to it is refused" : "a change that would pass the bound is refused");
        return;
    }
    const std::string name = "\"" + largest.substr(0, 64) + (largest.size() > 64 ? "...\"" : "\"");
    CCLog("preferences: %s in %s refused%s: written out the store would %s %zu bytes, the most it reads; the "
          "largest values go, the app's own last, until it takes at most %zu, which leaves room for new settings; the "
          "other values are kept, and the file as read is kept as %s",
          (refused == 1 ? "value " + name : std::to_string(refused) + " values").c_str(), m_path.c_str(),
          (refused == 1 ? std::string() : ", " + name + " the largest").c_str(),
          total > m_bound ? "pass" : "take more than three quarters of", m_bound, m_bound / 2, kept.c_str());
}

bool CCPreferencesStoreLinux::dropValues(const std::string& asRead, bool ownToo, std::string& kept, std::string& why,
                                         size_t& dropped, std::string& largest)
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
    std::vector<size_t> order(entries.size());
    for (size_t n = 0; n < entries.size(); ++n) {
        order[n] = n;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return entries[a].own != entries[b].own ? !entries[a].own : entries[a].size > entries[b].size;
    });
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
        why = "none of the values may go";
        return false;
    }
    // The store as it was is kept once a launch: a later drop of the same
    // launch takes only what that copy holds or what was set since.
    if (m_keptAside.empty()) {
        std::string droppedCopy;
        kept = asidePath(Aside::Refused, droppedCopy, why);
        if (kept.empty()) {
            kept = asideName(m_path, Aside::Refused);
            return false;
        }
        errno = 0;
        if (!ccWriteFileAtomically(kept, asRead.data(), asRead.size())) {
            why = errno ? std::strerror(errno) : "unknown error";
            return false;
        }
        m_keptAside = kept;
        if (!droppedCopy.empty()) {
            kept += " (the oldest copy, " + droppedCopy + ", dropped)";
        }
    } else {
        kept = m_keptAside;
    }
    // What stays is copied into a new dictionary: taking an entry out walks
    // the dictionary's list, and taking out thousands took seconds. The
    // sizes were measured entry by entry; the store left is measured whole,
    // and should it still pass half the bound, more go.
    for (;;) {
        plist_t trimmed = plist_new_dict();
        size_t n = 0;
        forEachEntry(m_root, [&](const char* key, plist_t value) {
            if (!goes[n]) {
                plist_dict_set_item(trimmed, key, plist_copy(value));
            } else if (n == order[0]) {
                largest = key;
            }
            ++n;
            return true;
        });
        const size_t left = writtenLength(trimmed, m_bound);
        if (left <= m_bound / 2 || !mayGo()) {
            plist_free(m_root);
            m_root = trimmed;
            break;
        }
        plist_free(trimmed);
        dropFor(left - m_bound / 2);
    }
    m_dirty = true;
    write();
    return true;
}

void CCPreferencesStoreLinux::setAside(const std::string& reason)
{
    // Keep what we could not read for whoever wants to look at it.
    std::string dropped;
    std::string why;
    const std::string target = asidePath(Aside::Damaged, dropped, why);
    if (target.empty()) {
        m_unreadFileStays = true;
        CCLog("preferences: cannot set aside the unreadable %s (%s): %s; it stays, and changes are kept in memory only",
              m_path.c_str(), reason.c_str(), why.c_str());
    } else if (std::rename(m_path.c_str(), target.c_str()) != 0) {
        m_unreadFileStays = true;
        CCLog("preferences: cannot set aside the unreadable %s (%s); it stays, and changes are kept in memory only",
              m_path.c_str(), std::strerror(errno));
    } else {
        CCLog("preferences: %s could not be read (%s); kept as %s%s, starting empty", m_path.c_str(), reason.c_str(),
              target.c_str(), dropped.empty() ? "" : (" (the oldest copy, " + dropped + ", dropped)").c_str());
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
    // The store as it was, before the setting, is what is kept aside, once
    // a launch.
    plist_t wanted = plist_copy(nodeForKey(key));
    plist_t restore = previous ? plist_copy(previous) : nullptr;
    std::string asRead;
    if (m_keptAside.empty()) {
        if (previous) {
            plist_dict_set_item(m_root, key, previous);
        } else {
            plist_dict_remove_item(m_root, key);
        }
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(m_root, &xml, &length);
        asRead = xml ? std::string(xml, length) : std::string();
        plist_to_xml_free(xml);
        plist_dict_set_item(m_root, key, wanted);
    } else {
        plist_free(previous);
        plist_free(wanted);
    }
    std::string kept;
    std::string why;
    size_t dropped = 0;
    std::string largest;
    if (!dropValues(asRead, false, kept, why, dropped, largest)) {
        if (restore) {
            plist_dict_set_item(m_root, key, restore);
        } else {
            plist_dict_remove_item(m_root, key);
        }
        m_dirty = wasDirty;
        CCLog("preferences: setting \"%.64s\"%s refused: written out %s would pass %zu bytes, the most the store "
              "reads, and the store as it is cannot be copied aside as %s (%s) to make room; the store and the file "
              "are kept as they were",
              key, std::strlen(key) > 64 ? "..." : "", m_path.c_str(), m_bound, kept.c_str(), why.c_str());
        return false;
    }
    CCLog("preferences: %zu values in %s refused, \"%.64s\"%s the largest, to make room for the app's own "
          "\"%.64s\": written out the store would pass %zu bytes, the most it reads; the largest of the others go "
          "until it takes at most %zu, and the store as it was is kept as %s",
          dropped, m_path.c_str(), largest.c_str(), largest.size() > 64 ? "..." : "", key, m_bound, m_bound / 2,
          kept.c_str());
    plist_free(restore);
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
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(m_root, &xml, &length);
    if (!xml) {
        return Written::No;
    }
    // What the next launch would refuse is never written.
    if (length > m_bound) {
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
