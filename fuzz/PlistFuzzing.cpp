#include "PlistFuzzing.h"

#include <algorithm>
#include <tinyxml2.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/ConvertUTF.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/platform/files/linux/CCPropertyListWriteLinux.h"
#include "basalt/xml/XmlEntities.h"
#include "basalt/xml/XmlLimits.h"

namespace basalt {
namespace fuzz {

namespace {

// Whether a string of the value holds a zero character: the library's copy
// of such a string reads past its end, and the store refuses it first.
bool holdsAZero(plist_t value)
{
    std::vector<plist_t> pending{value};
    while (!pending.empty()) {
        plist_t node = pending.back();
        pending.pop_back();
        const plist_type type = plist_get_node_type(node);
        if (type == PLIST_STRING) {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            if (text && strnlen(text, length) < length) return true;
        } else if (type == PLIST_ARRAY) {
            for (uint32_t n = 0; n < plist_array_get_size(node); ++n) pending.push_back(plist_array_get_item(node, n));
        } else if (type == PLIST_DICT) {
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (plist_t item = nullptr;; item = nullptr) {
                plist_dict_next_item(node, it, nullptr, &item);
                if (!item) break;
                pending.push_back(item);
            }
            std::free(it);
        }
    }
    return false;
}

}  // namespace

void readPropertyList(const uint8_t* data, size_t size)
{
    plist_t root = ccPropertyListFromMemory(reinterpret_cast<const char*>(data), size);
    if (!root) {
        return;
    }
    CCArray* array = new CCArray();
    array->init();
    ccAppendPropertyListItems(root, array);
    array->release();

    // What the engine writes of a dictionary it read (the preferences
    // store's writer), it reads back value for value, dates and data
    // included, but for the entries it finds it cannot carry; each of those,
    // written alone, indeed reads back otherwise.
    if (plist_get_node_type(root) == PLIST_DICT) {
        // One value a key, none holding a zero character, as the store keeps
        // them: the binary form may name a key twice.
        plist_t unique = plist_new_dict();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(root, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(root, it, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            if (!holdsAZero(value)) {
                plist_dict_set_item(unique, key, plist_copy(value));
            }
            std::free(key);
        }
        std::free(it);
        std::string why;
        const std::vector<CCEntryNotReadBack> going = ccEntriesNotReadBack(unique, &why);
        if (!why.empty()) {
            __builtin_trap();  // the rest must read back
        }
        plist_t rest = ccPropertyListWithout(unique, going);
        const std::string xml = ccPropertyListToXml(rest);
        plist_t again = ccPropertyListFromMemory(xml.data(), xml.size());
        if (!again || !ccPropertyListsEqual(again, rest)) {
            __builtin_trap();
        }
        plist_free(again);
        plist_free(rest);
        for (const CCEntryNotReadBack& entry : going) {
            plist_t alone = plist_new_dict();
            plist_dict_set_item(alone, entry.key.c_str(), plist_copy(plist_dict_get_item(unique, entry.key.c_str())));
            const std::string text = ccPropertyListToXml(alone);
            plist_t read = ccPropertyListFromMemory(text.data(), text.size());
            if (read && ccPropertyListsEqual(read, alone)) {
                __builtin_trap();  // refused, yet it reads back
            }
            plist_free(read);
            plist_free(alone);
        }
        plist_free(unique);
    }

    CCDictionary* dict = ccDictionaryFromPropertyList(root);
    plist_free(root);
    if (!dict) {
        return;
    }
    // What CCFileUtils::writeToFile writes of the engine's dictionary reads
    // back as the values it writes: the engine's own, less those it names
    // as refused.
    std::vector<CCEntryNotReadBack> refused;
    std::string why;
    const std::string xml = ccPropertyListXmlOfDictionary(dict, refused, &why);
    if (xml.empty()) {
        __builtin_trap();
    }
    plist_t written = ccPropertyListFromDictionary(dict);
    for (const CCEntryNotReadBack& entry : refused) {
        plist_dict_remove_item(written, entry.key.c_str());
    }
    plist_t again = ccPropertyListFromMemory(xml.data(), xml.size());
    if (!again || !ccPropertyListsEqual(again, written)) {
        __builtin_trap();  // the engine's output must read back the same
    }
    plist_free(again);
    plist_free(written);
    dict->release();
}

namespace {

// The XML libplist writes of a list, an empty dictionary always spelled
// "<dict/>": the writer spells one whose entries were all taken out
// "<dict>" and "</dict>" on lines of their own, the same value.
std::string xmlOf(plist_t node)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    const std::string text = xml ? std::string(xml, length) : std::string();
    plist_to_xml_free(xml);
    std::string spelled;
    size_t from = 0;
    for (size_t open; (open = text.find("<dict>", from)) != std::string::npos;) {
        size_t past = open + 6;
        while (past < text.size() && (text[past] == '\n' || text[past] == '\t')) ++past;
        const bool empty = text.compare(past, 7, "</dict>") == 0;
        spelled.append(text, from, open - from).append(empty ? "<dict/>" : "<dict>");
        from = empty ? past + 7 : open + 6;
    }
    return spelled.append(text, from, std::string::npos);
}

bool keyStartsLow(const char* key)
{
    return key[0] < 'm';
}

// Calls visit with every string of a value and every key of its
// dictionaries.
template <typename Visit> void forEachText(plist_t node, Visit visit)
{
    const plist_type type = plist_get_node_type(node);
    if (type == PLIST_STRING) {
        visit(plist_get_string_ptr(node, nullptr));
    } else if (type == PLIST_ARRAY) {
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
            forEachText(plist_array_get_item(node, i), visit);
        }
    } else if (type == PLIST_DICT) {
        forEachEntry(node, [&](const char* key, plist_t child) {
            visit(key);
            forEachText(child, visit);
        });
    }
}

bool validUtf8(const char* text)
{
    const UTF8* p = reinterpret_cast<const UTF8*>(text);
    const UTF8* end = p + std::strlen(text);
    UTF32 codePoint = 0;
    while (p < end) {
        if (decodeUTF8Sequence(&p, end, &codePoint) != conversionOK) {
            return false;
        }
    }
    return true;
}

// A text as tinyxml2 reads it back from what libplist's writer writes
// (which escapes neither): whitespace alone is no text, and "\r\n", "\n\r"
// and a lone "\r" are line ends, read as "\n".
std::string asTextReads(const char* text)
{
    std::string read;
    bool blank = true;
    for (const char* p = text; *p; ++p) {
        blank = blank && std::isspace(static_cast<unsigned char>(*p));
        if (*p == '\r' || *p == '\n') {
            read += '\n';
            if (p[1] == (*p == '\r' ? '\n' : '\r')) ++p;
        } else {
            read += *p;
        }
    }
    return blank ? std::string() : read;
}

// A copy of the value as its XML form written by libplist reads back.
plist_t asXmlReads(plist_t node)
{
    const plist_type type = plist_get_node_type(node);
    if (type == PLIST_STRING) {
        return plist_new_string(asTextReads(plist_get_string_ptr(node, nullptr)).c_str());
    }
    if (type == PLIST_ARRAY) {
        plist_t array = plist_new_array();
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
            plist_array_append_item(array, asXmlReads(plist_array_get_item(node, i)));
        }
        return array;
    }
    if (type != PLIST_DICT) {
        return plist_copy(node);
    }
    // Keys read the same may fall together: the last value in the first
    // place, as the reader builds them.
    plist_t dict = plist_new_dict();
    forEachEntry(node, [&](const char* key, plist_t child) {
        plist_dict_set_item(dict, asTextReads(key).c_str(), asXmlReads(child));
    });
    return dict;
}

}  // namespace

namespace {

// A key's text run as it stands: the checks of the cut are of what it
// keeps, whatever the keys read as.
bool appendAsItStands(const char* text, std::string& out)
{
    out += text;
    return true;
}

// The cut of a read for some root keys: what it keeps is shorter than the
// text (up to its first zero byte, where the parser stops) with the same
// line breaks, counts as the cut counted it, and cut again loses nothing
// more.
void checkRootKeyCut(const char* text, size_t size)
{
    const XmlRootEntries entries{"plist", "dict", "key", &appendAsItStands, &keyStartsLow};
    std::string kept;
    const XmlShape shape = ccXmlShapeCuttingRootEntries(text, size, XmlQuotes::SingleOrDouble, kMaxXmlDepth,
                                                        kMaxXmlAttributesPerElement, kMaxXmlAttributes, kMaxXmlElements,
                                                        entries, &kept);
    if (kept.empty() || !ccXmlShapeBeyondLimits(shape).empty()) {
        return;
    }
    const char* zero = static_cast<const char*>(std::memchr(text, 0, size));
    const size_t read = zero ? static_cast<size_t>(zero - text) : size;
    if (kept.size() >= read || std::count(text, text + read, '\n') != std::count(kept.begin(), kept.end(), '\n')) {
        __builtin_trap();
    }
    const XmlShape counted = ccXmlShape(kept.data(), kept.size(), XmlQuotes::SingleOrDouble, kMaxXmlDepth);
    if (counted.elements != shape.elements || counted.depth != shape.depth || counted.attributes != shape.attributes ||
        counted.mostAttributes != shape.mostAttributes) {
        __builtin_trap();
    }
    std::string again;
    ccXmlShapeCuttingRootEntries(kept.data(), kept.size(), XmlQuotes::SingleOrDouble, kMaxXmlDepth,
                                 kMaxXmlAttributesPerElement, kMaxXmlAttributes, kMaxXmlElements, entries, &again);
    if (!again.empty()) {
        __builtin_trap();
    }
}

// An element name no input holds where the splice check looks for it.
constexpr const char* kMarker = "fuzz-splice-marker";

// With an empty element spliced in at `at`, the place among the root
// dictionary's children, as tinyxml2 reads the text, of the value of the
// entry it lands in (anywhere inside that value), when the entry is one a
// read for the keys kept cuts: its key plain text the reader decodes (the
// store's writer puts no markup in a key) and not kept, the dictionary's
// pairs not lost before it, and not standing where a kept key's value goes
// (the reader takes it for the next key, the kept one holding no value:
// cut, it would leave what follows it to stand as that value, so it
// stays). -1 for any other place.
int cutValueAt(const std::string& text, size_t at)
{
    const std::string marked = text.substr(0, at) + "<" + kMarker + "/>" + text.substr(at);
    tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(marked.data(), marked.size()) != tinyxml2::XML_SUCCESS) return -1;
    const tinyxml2::XMLElement* dict = document.FirstChildElement();
    if (dict && std::strcmp(dict->Name(), "plist") == 0) dict = dict->FirstChildElement();
    if (!dict || std::strcmp(dict->Name(), "dict") != 0) return -1;
    // The marker's ancestor among the dictionary's children.
    const tinyxml2::XMLElement* marker = nullptr;
    std::vector<const tinyxml2::XMLElement*> pending{dict};
    while (!pending.empty() && !marker) {
        const tinyxml2::XMLElement* element = pending.back();
        pending.pop_back();
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            if (std::strcmp(child->Name(), kMarker) == 0) marker = child;
            pending.push_back(child);
        }
    }
    const tinyxml2::XMLNode* holder = marker;
    while (holder && holder->Parent() != dict) holder = holder->Parent();
    if (!holder || holder == marker) return -1;
    // The pairs as the reader takes them, up to that child.
    const tinyxml2::XMLElement* key = nullptr;
    bool afterAKey = false;  // the key stands where another's value goes
    int place = 0;
    for (const tinyxml2::XMLElement* child = dict->FirstChildElement(); child;
         child = child->NextSiblingElement(), ++place) {
        const bool isKey = std::strcmp(child->Name(), "key") == 0;
        if (child == holder) {
            if (isKey || !key || afterAKey) return -1;
            const tinyxml2::XMLNode* run = key->FirstChild();
            if (run && (run->NextSibling() || !run->ToText() || run->ToText()->CData())) return -1;
            std::string decoded;
            if (run && !ccXmlAppendDecoded(run->Value(), decoded)) return -1;
            return keyStartsLow(decoded.c_str()) ? -1 : place;
        }
        if (isKey) {
            afterAKey = key != nullptr;
            key = child;
        } else if (!key) {
            return -1;  // a value where a key is due: the pairs are lost
        } else {
            key = nullptr;
        }
    }
    return -1;
}

// The case the cut exists for, held to tinyxml2: a list that parses whole,
// with damage tinyxml2 refuses spliced into the value of an entry a read
// for some keys cuts (nesting past any depth, an unclosed comment, an
// instruction, elements past the count, an attribute named twice), gives
// that read the same values as before; tags that do not match there leave
// the cut unsure of where the value ends, and the read refuses the list.
// Where the damage goes and which it is follow from the input.
void checkDamageInACutValue(const char* text, size_t size, plist_t some)
{
    const std::string whole(text, strnlen(text, size));
    if (whole.find(kMarker) != std::string::npos) return;
    std::vector<size_t> places;
    for (size_t at = whole.find('>'); at != std::string::npos; at = whole.find('>', at + 1)) places.push_back(at + 1);
    if (places.empty()) return;
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    const size_t at = places[hash % places.size()];
    const int value = cutValueAt(whole, at);
    if (value < 0) return;
    std::string damage;
    switch ((hash >> 16) % 16) {
    case 0: damage = "<a b='1' b='2'/>"; break;
    case 1: damage = "<?damage here?>"; break;
    case 2: damage = "<a></b>"; break;
    case 3: {
        // An unclosed comment, up to the first "-->" after it: only where
        // that lies in the same value, hiding no tag.
        const size_t close = whole.find("-->", at);
        if (close == std::string::npos || cutValueAt(whole, close + 3) != value) return;
        for (size_t open = whole.find('<', at); open < close; open = whole.find('<', open + 1)) {
            if (whole.compare(open, 4, "<!--") != 0) return;
        }
        damage = "<!--";
        break;
    }
    case 4:
        damage.reserve(4 * kMaxXmlElements + 4);
        for (size_t n = 0; n <= kMaxXmlElements; ++n) damage += "<a/>";
        break;
    default:
        for (int n = 0; n < 300; ++n) damage += "<array>";
        for (int n = 0; n < 300; ++n) damage += "</array>";
        break;
    }
    const std::string spliced = whole.substr(0, at) + damage + whole.substr(at);
    plist_t again = ccPropertyListFromMemory(spliced.data(), spliced.size(), nullptr, keyStartsLow);
    if (damage == "<a></b>" ? again != nullptr : !again || xmlOf(again) != xmlOf(some)) {
        __builtin_trap();
    }
    plist_free(again);
}

}  // namespace

void checkXmlReading(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    checkRootKeyCut(text, size);
    plist_t root = ccPropertyListFromMemory(text, size);
    if (!root) {
        // Read for some root keys, a list refused whole (its other entries
        // cut: nested too deep, damaged) holds only those keys.
        plist_t some = ccPropertyListFromMemory(text, size, nullptr, keyStartsLow);
        if (some && plist_get_node_type(some) == PLIST_DICT) {
            forEachEntry(some, [](const char* key, plist_t) {
                if (!keyStartsLow(key)) {
                    __builtin_trap();
                }
            });
        }
        plist_free(some);
        return;
    }
    // No tree is deeper than tinyxml2 reads.
    int deepest = 0;
    std::vector<std::pair<plist_t, int>> pending{{root, 1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        plist_type type = plist_get_node_type(node);
        if (type == PLIST_ARRAY) {
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
                pending.push_back({plist_array_get_item(node, i), depth + 1});
            }
        } else if (type == PLIST_DICT) {
            forEachEntry(node, [&, depth = depth](const char*, plist_t child) {
                pending.push_back({child, depth + 1});
            });
        }
    }
    if (deepest >= TINYXML2_MAX_ELEMENT_DEPTH) {
        __builtin_trap();
    }
    // What is written of it is compared on small inputs only: the library's
    // XML writer grows its text a few bytes at a time, which the address
    // sanitizer turns into a copy of the whole text each time.
    if (size > 65536) {
        plist_free(root);
        return;
    }
    // The binary form of what was read reads as the same values, when every
    // string and key is UTF-8: libplist's binary writer converts each to
    // UTF-16 and cuts one that is not where the converter stops.
    const std::string xml = xmlOf(root);
    bool utf8 = true;
    forEachText(root, [&](const char* part) { utf8 = utf8 && validUtf8(part); });
    if (utf8) {
        char* bin = nullptr;
        uint32_t length = 0;
        plist_to_bin(root, &bin, &length);
        plist_t again = ccPropertyListFromMemory(bin, length);
        plist_to_bin_free(bin);
        if (!again || xmlOf(again) != xml) {
            __builtin_trap();
        }
        plist_free(again);
    }
    // The XML libplist writes of it reads back as the same values, but for
    // how tinyxml2 reads text.
    plist_t again = ccPropertyListFromMemory(xml.data(), xml.size());
    plist_t expectedBack = asXmlReads(root);
    if (!again || xmlOf(again) != xmlOf(expectedBack)) {
        __builtin_trap();
    }
    plist_free(expectedBack);
    plist_free(again);
    // A read keeping some of a dictionary root's keys is the whole read
    // without the others.
    plist_t some = ccPropertyListFromMemory(text, size, nullptr, keyStartsLow);
    if (!some) {
        __builtin_trap();
    }
    if (plist_get_node_type(root) == PLIST_DICT) {
        plist_t expected = plist_new_dict();
        forEachEntry(root, [&](const char* key, plist_t value) {
            if (keyStartsLow(key)) {
                plist_dict_set_item(expected, key, plist_copy(value));
            }
        });
        if (xmlOf(expected) != xmlOf(some)) {
            __builtin_trap();
        }
        plist_free(expected);
        checkDamageInACutValue(text, size, some);
    } else if (xmlOf(some) != xml) {
        __builtin_trap();
    }
    plist_free(some);
    plist_free(root);
}

}  // namespace fuzz
}  // namespace basalt
