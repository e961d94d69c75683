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

// The deepest element tinyxml2 opens: it counts the document as a level,
// and refuses the whole text on reaching its maximum.
constexpr int kDeepestElement = TINYXML2_MAX_ELEMENT_DEPTH - 2;

// At most `bytes` bytes of a text, "..." after it when cut, as the reader's
// notes cut keys and element names.
std::string cutAt(const std::string& text, size_t bytes)
{
    return text.size() > bytes ? text.substr(0, bytes) + "..." : text;
}

// The reader's note for the value of a root dictionary's entry that opens
// elements deeper than tinyxml2 reads: dropped alone, at its key.
CCPropertyListDrop deepDrop(int line, const std::string& key, const std::string& tag)
{
    CCPropertyListDrop drop;
    drop.line = line;
    drop.path = cutAt(key, kPropertyListPathKeyBytes);
    drop.reason = "<" + cutAt(tag, 64) + "> holding elements nested deeper than the " +
                  std::to_string(kDeepestElement) + " levels the XML reader reads";
    return drop;
}

bool sameDrops(const std::vector<CCPropertyListDrop>& a, const std::vector<CCPropertyListDrop>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.line == y.line && x.path == y.path && x.reason == y.reason;
    });
}

// A read noting every value it drops.
plist_t readNotingDrops(const std::string& text, bool (*keep)(const char*), CCPropertyListDrops& drops)
{
    drops.keep = SIZE_MAX;
    return ccPropertyListFromMemory(text.data(), text.size(), nullptr, keep, &drops);
}

// The elements of libplist's XML of a list just under its root value (at
// the third level, under <plist> and the root's own element), in order:
// each one's name, line and the deepest level it opens (none for an empty
// one). libplist writes tags bare, no markup in its text.
struct WrittenChild
{
    std::string name;
    int line;
    int deepest;
};

std::vector<WrittenChild> writtenChildren(const std::string& xml)
{
    std::vector<WrittenChild> children;
    int depth = 0;
    int line = 1;
    size_t from = 0;
    for (size_t open, close; (open = xml.find('<', from)) != std::string::npos; from = close + 1) {
        line += static_cast<int>(std::count(xml.begin() + from, xml.begin() + open, '\n'));
        close = xml.find('>', open);
        if (xml[open + 1] == '?' || xml[open + 1] == '!') continue;
        if (xml[open + 1] == '/') {
            --depth;
            continue;
        }
        const bool empty = xml[close - 1] == '/';
        if (depth == 2) children.push_back({xml.substr(open + 1, close - open - 1 - empty), line, 0});
        if (!empty && ++depth >= 3) children.back().deepest = std::max(children.back().deepest, depth);
    }
    return children;
}

// A copy of the value as its XML form written by libplist reads back. With
// `written` (libplist's XML of it, the value at the root), what opens
// elements deeper than tinyxml2 reads there: a bare list written under
// <plist> stands one level deeper than it was read. An entry of a root
// dictionary is dropped alone, noted in *dropped; any other root is
// refused whole (null).
plist_t asXmlReads(plist_t node, const std::string* written = nullptr,
                   std::vector<CCPropertyListDrop>* dropped = nullptr)
{
    const plist_type type = plist_get_node_type(node);
    const std::vector<WrittenChild> children = written ? writtenChildren(*written) : std::vector<WrittenChild>();
    if (type != PLIST_DICT && std::any_of(children.begin(), children.end(),
                                          [](const WrittenChild& child) { return child.deepest > kDeepestElement; })) {
        return nullptr;
    }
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
    // place, as the reader builds them; a value dropped leaves its key
    // holding none.
    size_t value = 1;
    plist_t dict = plist_new_dict();
    forEachEntry(node, [&](const char* key, plist_t child) {
        const std::string read = asTextReads(key);
        if (value < children.size() && children[value].deepest > kDeepestElement) {
            dropped->push_back(deepDrop(children[value].line, read, children[value].name));
            if (plist_dict_get_item(dict, read.c_str())) plist_dict_remove_item(dict, read.c_str());
        } else {
            plist_dict_set_item(dict, read.c_str(), asXmlReads(child));
        }
        value += 2;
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

// A key's text as the reader reads it (its runs decoded, CDATA as it
// stands, comments left out), and whether it is one run of plain text, as
// the cut reads a key; false for a key the reader does not read (holding
// an element, or a reference to U+0000).
bool keyText(const tinyxml2::XMLElement* key, std::string& text, bool& plain)
{
    const tinyxml2::XMLNode* first = key->FirstChild();
    plain = !first || (!first->NextSibling() && first->ToText() && !first->ToText()->CData());
    for (const tinyxml2::XMLNode* child = first; child; child = child->NextSibling()) {
        const tinyxml2::XMLText* run = child->ToText();
        if (child->ToElement() || (run && !run->CData() && !ccXmlAppendDecoded(run->Value(), text))) return false;
        if (run && run->CData()) text += run->Value();
    }
    return true;
}

// Whether a drop noted at `path` is one of the value at `entry` (the
// value itself, or inside it).
bool under(const std::string& path, const std::string& entry)
{
    return path.compare(0, entry.size(), entry) == 0 &&
           (path.size() == entry.size() || path[entry.size()] == '.' || path[entry.size()] == '[');
}

// Where an element spliced in at `at` lands, as tinyxml2 reads the text:
// anywhere inside the value of an entry of the root dictionary, that value
// paired with its key as the reader pairs them.
struct SplicedEntry
{
    int place = -1;  // the value's place among the dictionary's children; -1: in no entry's value
    std::string tag;
    int line = 0;
    std::string key;         // its key as the reader reads it, when keyRead
    bool keyRead = false;    // the reader reads the key
    bool keyPlain = false;   // the key one run of plain text
    bool ownPath = false;    // the key not empty, no other key's notes on its path nor its notes on theirs
    bool pairsKept = false;  // no value before it where a key is due, its key not where another's value goes
};

SplicedEntry splicedEntry(const std::string& text, size_t at)
{
    SplicedEntry entry;
    const std::string marked = text.substr(0, at) + "<" + kMarker + "/>" + text.substr(at);
    tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(marked.data(), marked.size()) != tinyxml2::XML_SUCCESS) return entry;
    const tinyxml2::XMLElement* dict = document.FirstChildElement();
    if (dict && std::strcmp(dict->Name(), "plist") == 0) dict = dict->FirstChildElement();
    if (!dict || std::strcmp(dict->Name(), "dict") != 0) return entry;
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
    if (!holder || holder == marker) return entry;
    // The pairs as the reader takes them, up to that child.
    const tinyxml2::XMLElement* key = nullptr;
    bool afterAKey = false;  // the key stands where another's value goes
    bool lost = false;       // a value stood where a key is due
    int place = 0;
    for (const tinyxml2::XMLElement* child = dict->FirstChildElement(); child && entry.place < 0;
         child = child->NextSiblingElement(), ++place) {
        const bool isKey = std::strcmp(child->Name(), "key") == 0;
        if (child == holder) {
            if (isKey || !key) return entry;
            entry.place = place;
            entry.tag = child->Name();
            entry.line = child->GetLineNum();
            entry.keyRead = keyText(key, entry.key, entry.keyPlain);
            entry.pairsKept = !lost && !afterAKey;
        } else if (isKey) {
            afterAKey = key != nullptr;
            key = child;
        } else if (!key) {
            lost = true;
        } else {
            key = nullptr;
        }
    }
    const std::string path = cutAt(entry.key, kPropertyListPathKeyBytes);
    entry.ownPath = entry.keyRead && !path.empty();
    for (const tinyxml2::XMLElement* child = dict->FirstChildElement("key"); child && entry.ownPath;
         child = child->NextSiblingElement("key")) {
        std::string other;
        bool plain = false;
        if (child != key && keyText(child, other, plain)) {
            other = cutAt(other, kPropertyListPathKeyBytes);
            entry.ownPath = !under(other, path) && !under(path, other);
        }
    }
    return entry;
}

// The value of an entry the read for some keys cuts: its key plain text
// the reader decodes (the store's writer puts no markup in a key) and not
// kept, the dictionary's pairs not lost before it, and not standing where
// a kept key's value goes (the reader takes it for the next key, the kept
// one holding no value: cut, it would leave what follows it to stand as
// that value, so it stays).
bool cutByTheRead(const SplicedEntry& entry)
{
    return entry.place >= 0 && entry.keyRead && entry.keyPlain && entry.pairsKept && !keyStartsLow(entry.key.c_str());
}

// A value of the root dictionary nested past tinyxml2's depth is dropped
// alone: with that nesting spliced into the value of `entry`, the read
// (whole, or keeping some keys) is the read before less that entry (the
// key holds none), and notes exactly one drop at its path, the value's
// own: the notes of what it held go with it, and every other stays.
void checkDeepEntryDropped(const std::string& whole, const std::string& spliced, const SplicedEntry& entry,
                           bool (*keep)(const char*))
{
    CCPropertyListDrops before;
    CCPropertyListDrops after;
    plist_t expected = readNotingDrops(whole, keep, before);
    plist_t read = readNotingDrops(spliced, keep, after);
    if (!expected || !read) __builtin_trap();
    plist_dict_remove_item(expected, entry.key.c_str());
    const std::string path = cutAt(entry.key, kPropertyListPathKeyBytes);
    std::vector<CCPropertyListDrop> kept[2];
    std::vector<CCPropertyListDrop> own[2];
    for (int n = 0; n < 2; ++n) {
        for (const CCPropertyListDrop& drop : (n ? after : before).first) {
            (under(drop.path, path) ? own : kept)[n].push_back(drop);
        }
    }
    if (xmlOf(read) != xmlOf(expected) || !sameDrops(kept[0], kept[1]) ||
        !sameDrops(own[1], {deepDrop(entry.line, entry.key, entry.tag)})) {
        __builtin_trap();
    }
    plist_free(read);
    plist_free(expected);
}

// Damage spliced into a root entry's value, where the input picks (the
// entry, and the place in it where tinyxml2 puts an element). Nesting past
// tinyxml2's depth drops that entry alone (its key read, its path its
// own). And the case the cut exists for, held to tinyxml2: in the value of
// an entry a read for some keys cuts, damage tinyxml2 refuses (nesting
// past any depth, an unclosed comment, an instruction, elements past the
// count, an attribute named twice) gives that read the same values as
// before; tags that do not match there leave the cut unsure of where the
// value ends, and the read refuses the list. Which damage follows from the
// input.
void checkSplicedValues(const char* text, size_t size, plist_t some)
{
    const std::string whole(text, strnlen(text, size));
    if (whole.find(kMarker) != std::string::npos) return;
    std::vector<size_t> places;
    for (size_t at = whole.find('>'); at != std::string::npos; at = whole.find('>', at + 1)) places.push_back(at + 1);
    if (places.empty()) return;
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    const size_t at = places[hash % places.size()];
    const SplicedEntry entry = splicedEntry(whole, at);
    std::string nesting;
    for (int n = 0; n < 300; ++n) nesting += "<array>";
    for (int n = 0; n < 300; ++n) nesting += "</array>";
    if (entry.place >= 0 && entry.ownPath) {
        const std::string spliced = whole.substr(0, at) + nesting + whole.substr(at);
        checkDeepEntryDropped(whole, spliced, entry, nullptr);
        if (keyStartsLow(entry.key.c_str())) checkDeepEntryDropped(whole, spliced, entry, keyStartsLow);
    }
    if (!cutByTheRead(entry)) return;
    std::string damage;
    switch ((hash >> 16) % 16) {
    case 0: damage = "<a b='1' b='2'/>"; break;
    case 1: damage = "<?damage here?>"; break;
    case 2: damage = "<a></b>"; break;
    case 3: {
        // An unclosed comment, up to the first "-->" after it: only where
        // that lies in the same value, hiding no tag.
        const size_t close = whole.find("-->", at);
        if (close == std::string::npos || splicedEntry(whole, close + 3).place != entry.place) return;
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
    default: damage = nesting; break;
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
    // how tinyxml2 reads text and what nests past its depth once written.
    CCPropertyListDrops droppedBack;
    plist_t again = readNotingDrops(xml, nullptr, droppedBack);
    std::vector<CCPropertyListDrop> deepBack;
    plist_t expectedBack = asXmlReads(root, &xml, &deepBack);
    if (!expectedBack ? again != nullptr
                      : !again || xmlOf(again) != xmlOf(expectedBack) || !sameDrops(droppedBack.first, deepBack)) {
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
        checkSplicedValues(text, size, some);
    } else if (xmlOf(some) != xml) {
        __builtin_trap();
    }
    plist_free(some);
    plist_free(root);
}

}  // namespace fuzz
}  // namespace basalt
