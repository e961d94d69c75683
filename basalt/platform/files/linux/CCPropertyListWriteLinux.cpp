#include "basalt/platform/files/linux/CCPropertyListWriteLinux.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "basalt/base/CCDictionary.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"

namespace basalt {

namespace {

bool startsWith(const char* p, const char* end, const char* prefix, size_t length)
{
    return static_cast<size_t>(end - p) >= length && std::memcmp(p, prefix, length) == 0;
}

void appendReference(unsigned char c, std::string& out)
{
    char reference[8];
    std::snprintf(reference, sizeof reference, "&#%u;", static_cast<unsigned>(c));
    out += reference;
}

// A string's or key's text as the writer wrote it (begin to end), made to
// read back unchanged. tinyxml2 reads a line end ("\r\n" or a lone "\r") as
// "\n", even in a text kept whole, and drops a text of whitespace alone,
// which it takes for the space between elements; neither applies to a
// character reference, which the reader decodes as it stands. Whitespace
// is what tinyxml2 itself takes for it.
void appendReadable(const char* begin, const char* end, std::string& out)
{
    bool blank = true;
    for (const char* c = begin; c < end && blank; ++c) {
        blank = tinyxml2::XMLUtil::IsWhiteSpace(*c);
    }
    if (blank) {
        for (const char* c = begin; c < end; ++c) {
            appendReference(static_cast<unsigned char>(*c), out);
        }
        return;
    }
    for (const char* c = begin; c < end;) {
        const char* cr = static_cast<const char*>(std::memchr(c, '\r', static_cast<size_t>(end - c)));
        out.append(c, cr ? cr : end);
        if (!cr) {
            break;
        }
        appendReference('\r', out);
        c = cr + 1;
    }
}

// A dictionary's entries: each key (copied: the library hands out keys
// only as copies) and its value, in order.
struct Entry
{
    std::string key;
    plist_t value;
};

std::vector<Entry> entriesOf(plist_t dict)
{
    std::vector<Entry> entries;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    while (it) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, it, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        entries.push_back({key ? key : "", value});
        std::free(key);
    }
    std::free(it);
    return entries;
}

// How a part of a dictionary's entries read back: the same; as as many
// entries, so that each that differs is known (its own text read back
// otherwise: the reader neither makes nor reorders entries, and only
// entries falling together or dropped change their number); or not so.
enum class Reading {
    Same,
    Located,
    NotLocated,
};

// Writes entries [begin, end) as a dictionary (whole: the dictionary
// itself, when that is all of it) and reads them back; those located as
// not read back the same go to bad, with why.
Reading readBack(const std::vector<Entry>& entries, size_t begin, size_t end, plist_t whole,
                 std::vector<CCEntryNotReadBack>& bad, std::string& why)
{
    plist_t dict = whole;
    if (!dict) {
        dict = plist_new_dict();
        for (size_t n = begin; n < end; ++n) {
            plist_dict_set_item(dict, entries[n].key.c_str(), plist_copy(entries[n].value));
        }
    }
    const std::string xml = ccPropertyListToXml(dict);
    if (dict != whole) {
        plist_free(dict);
    }
    why.clear();
    CCPropertyListDrops drops;
    plist_t back = xml.empty() ? nullptr : ccPropertyListFromMemory(xml.data(), xml.size(), &why, nullptr, &drops);
    Reading reading = Reading::NotLocated;
    if (!back) {
        if (why.empty()) {
            why = "the writer wrote nothing";
        }
    } else if (plist_get_node_type(back) != PLIST_DICT) {
        why = "it reads back as no dictionary";
    } else if (plist_dict_get_size(back) != end - begin) {
        why = end - begin == 1 ? "it reads back as nothing" : "its entries read back as others";
        // The reader's own words for the value it left out.
        if (!drops.first.empty()) why += ": " + drops.first.front().reason;
    } else {
        reading = Reading::Same;
        const std::vector<Entry> read = entriesOf(back);
        for (size_t n = begin; n < end; ++n) {
            const Entry& again = read[n - begin];
            if (again.key != entries[n].key) {
                bad.push_back({n, entries[n].key, "its key reads back as another"});
                reading = Reading::Located;
            } else if (!ccPropertyListsEqual(again.value, entries[n].value)) {
                bad.push_back({n, entries[n].key, "it reads back as another value"});
                reading = Reading::Located;
            }
        }
    }
    plist_free(back);
    return reading;
}

}  // namespace

std::string ccPropertyListToXml(plist_t root)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    if (!xml) {
        return std::string();
    }
    static const char kString[] = "<string>";
    static const char kKey[] = "<key>";
    std::string text;
    text.reserve(length);
    const char* p = xml;
    const char* end = xml + length;
    while (p < end) {
        const char* open = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
        if (!open) {
            text.append(p, end);
            break;
        }
        // A text of a string or key runs to the next '<': the writer
        // escapes every '<' of a text.
        const char* body = startsWith(open, end, kString, sizeof kString - 1) ? open + sizeof kString - 1
                           : startsWith(open, end, kKey, sizeof kKey - 1)     ? open + sizeof kKey - 1
                                                                              : nullptr;
        if (!body) {
            text.append(p, open + 1);
            p = open + 1;
            continue;
        }
        const char* close = static_cast<const char*>(std::memchr(body, '<', static_cast<size_t>(end - body)));
        if (!close) {
            close = end;
        }
        text.append(p, body);
        appendReadable(body, close, text);
        p = close;
    }
    plist_to_xml_free(xml);
    return text;
}

bool ccPropertyListsEqual(plist_t a, plist_t b)
{
    std::vector<std::pair<plist_t, plist_t>> pending{{a, b}};
    while (!pending.empty()) {
        const plist_t x = pending.back().first;
        const plist_t y = pending.back().second;
        pending.pop_back();
        if (!x || !y) {
            if (x != y) return false;
            continue;
        }
        const plist_type type = plist_get_node_type(x);
        if (type != plist_get_node_type(y)) {
            return false;
        }
        switch (type) {
        case PLIST_STRING:
            if (ccPropertyListString(x) != ccPropertyListString(y)) return false;
            break;
        case PLIST_DATA: {
            uint64_t xLength = 0;
            uint64_t yLength = 0;
            const char* xBytes = plist_get_data_ptr(x, &xLength);
            const char* yBytes = plist_get_data_ptr(y, &yLength);
            if (xLength != yLength || (xLength && std::memcmp(xBytes, yBytes, static_cast<size_t>(xLength)) != 0)) {
                return false;
            }
            break;
        }
        case PLIST_ARRAY: {
            const uint32_t count = plist_array_get_size(x);
            if (count != plist_array_get_size(y)) return false;
            for (uint32_t n = 0; n < count; ++n) {
                pending.emplace_back(plist_array_get_item(x, n), plist_array_get_item(y, n));
            }
            break;
        }
        case PLIST_DICT: {
            if (plist_dict_get_size(x) != plist_dict_get_size(y)) return false;
            const std::vector<Entry> xs = entriesOf(x);
            const std::vector<Entry> ys = entriesOf(y);
            if (xs.size() != ys.size()) return false;
            for (size_t n = 0; n < xs.size(); ++n) {
                if (xs[n].key != ys[n].key) return false;
                pending.emplace_back(xs[n].value, ys[n].value);
            }
            break;
        }
        default:
            // Booleans, integers (their width too), reals, dates, UIDs:
            // the library compares their bits.
            if (!plist_compare_node_value(x, y)) return false;
            break;
        }
    }
    return true;
}

std::vector<CCEntryNotReadBack> ccEntriesNotReadBack(plist_t dict, std::string* restWhy)
{
    if (restWhy) {
        restWhy->clear();
    }
    std::vector<CCEntryNotReadBack> bad;
    const std::vector<Entry> entries = entriesOf(dict);
    std::string why;
    const Reading whole = readBack(entries, 0, entries.size(), dict, bad, why);
    if (whole != Reading::NotLocated) {
        return bad;
    }
    // In parts, each halved until it reads back the same or its entries'
    // differences are located, down to single entries.
    std::vector<std::pair<size_t, size_t>> parts;
    for (size_t begin = entries.size(); begin > 0;) {
        const size_t size = begin % kReadBackPart ? begin % kReadBackPart : kReadBackPart;
        parts.emplace_back(begin - size, begin);
        begin -= size;
    }
    while (!parts.empty()) {
        const size_t begin = parts.back().first;
        const size_t end = parts.back().second;
        parts.pop_back();
        if (readBack(entries, begin, end, nullptr, bad, why) != Reading::NotLocated) {
            continue;
        }
        if (end - begin == 1) {
            bad.push_back({begin, entries[begin].key, why});
            continue;
        }
        const size_t middle = begin + (end - begin) / 2;
        parts.emplace_back(middle, end);
        parts.emplace_back(begin, middle);
    }
    std::sort(bad.begin(), bad.end(),
              [](const CCEntryNotReadBack& x, const CCEntryNotReadBack& y) { return x.index < y.index; });
    if (restWhy) {
        plist_t rest = ccPropertyListWithout(dict, bad);
        const std::vector<Entry> kept = entriesOf(rest);
        std::vector<CCEntryNotReadBack> again;
        if (readBack(kept, 0, kept.size(), rest, again, why) != Reading::Same) {
            *restWhy = again.empty() ? why : again.front().key + ": " + again.front().why;
        }
        plist_free(rest);
    }
    return bad;
}

plist_t ccPropertyListWithout(plist_t dict, const std::vector<CCEntryNotReadBack>& going)
{
    plist_t kept = plist_new_dict();
    size_t next = 0;
    const std::vector<Entry> entries = entriesOf(dict);
    for (size_t n = 0; n < entries.size(); ++n) {
        if (next < going.size() && going[next].index == n) {
            ++next;
        } else {
            plist_dict_set_item(kept, entries[n].key.c_str(), plist_copy(entries[n].value));
        }
    }
    return kept;
}

std::string ccPropertyListXmlOfDictionary(CCDictionary* dict, std::vector<CCEntryNotReadBack>& refused,
                                          std::string* wholeWhy)
{
    refused.clear();
    std::vector<std::string> zeroHolders;
    plist_t root = ccPropertyListFromDictionary(dict, &zeroHolders);
    for (const std::string& key : zeroHolders) {
        refused.push_back({0, key,
                           "it holds a string with a zero character (U+0000), which XML cannot hold, not even as a "
                           "reference"});
    }
    std::string why;
    const std::vector<CCEntryNotReadBack> notReadBack = ccEntriesNotReadBack(root, &why);
    std::string xml;
    if (why.empty()) {
        if (notReadBack.empty()) {
            xml = ccPropertyListToXml(root);
        } else {
            plist_t rest = ccPropertyListWithout(root, notReadBack);
            xml = ccPropertyListToXml(rest);
            plist_free(rest);
        }
    } else if (wholeWhy) {
        *wholeWhy = why;
    }
    plist_free(root);
    refused.insert(refused.end(), notReadBack.begin(), notReadBack.end());
    return xml;
}

}  // namespace basalt
