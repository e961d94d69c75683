#include "basalt/platform/files/linux/CCPropertyListLinux.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/files/linux/CCPropertyListXmlLinux.h"

namespace basalt {

namespace {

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
    default: return "";
    }
}

bool isNumber(plist_t node)
{
    plist_type type = plist_get_node_type(node);
    return type == PLIST_BOOLEAN || type == PLIST_UINT || type == PLIST_REAL;
}

// Calls visit(key, value) for every entry of a dictionary node; key is NULL
// when the walk does not ask for keys. The library hands out no key length,
// and its key getter aborts on a key holding a zero character: the checks
// before parsing refuse every file that could make such a key.
template <typename Visit> void forEachEntry(plist_t node, bool withKeys, Visit visit)
{
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    if (!it) {
        return;
    }
    for (;;) {
        plist_t value = nullptr;
        plist_dict_next_item(node, it, nullptr, &value);
        if (!value) {
            break;
        }
        char* key = nullptr;
        if (withKeys) {
            plist_get_key_val(plist_dict_item_get_key(value), &key);
        }
        visit(key, value);
        std::free(key);
    }
    std::free(it);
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
    forEachEntry(node, true, [dict](const char* key, plist_t value) {
        if (!key) {
            return;
        }
        if (CCObject* object = newCCObjectFromPlist(value)) {
            dict->setObject(object, key);
            object->release();
        }
    });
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
        return new CCString(ccPropertyListString(node));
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

// ---- limits on what a property list may hold ------------------------------

uint64_t readBigEndian(const unsigned char* p, unsigned int size)
{
    uint64_t value = 0;
    for (unsigned int i = 0; i < size; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// A binary property list's layout: its trailer, and where each object
// lies.
struct BinaryLayout
{
    static constexpr uint64_t kHeader = 8;
    static constexpr uint64_t kTrailer = 32;
    // The object's type, for the types that have one the count its marker
    // declares, and where its contents start.
    struct Object
    {
        unsigned int type;
        uint64_t number;
        uint64_t contents;
    };

    const unsigned char* data = nullptr;
    unsigned int offsetSize = 0;
    unsigned int refSize = 0;
    uint64_t count = 0;
    uint64_t top = 0;
    uint64_t table = 0;

    // False, with the reason, when the trailer does not describe objects
    // within the file.
    bool read(const unsigned char* bytes, size_t length, std::string& reason)
    {
        if (length < kHeader + kTrailer) {
            reason = "too short for a binary property list";
            return false;
        }
        data = bytes;
        const unsigned char* trailer = data + length - kTrailer;
        offsetSize = trailer[6];
        refSize = trailer[7];
        count = readBigEndian(trailer + 8, 8);
        top = readBigEndian(trailer + 16, 8);
        table = readBigEndian(trailer + 24, 8);
        const uint64_t tableEnd = length - kTrailer;
        if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 || top >= count ||
            table < kHeader || table > tableEnd || count > (tableEnd - table) / offsetSize) {
            reason = "damaged trailer";
            return false;
        }
        return true;
    }

    // Where the object's marker stands, as the offset table gives it.
    uint64_t offsetOf(uint64_t index) const { return readBigEndian(data + table + index * offsetSize, offsetSize); }

    // False when any of the object lies outside the object area.
    bool locate(uint64_t index, Object& object) const
    {
        uint64_t offset = offsetOf(index);
        if (offset < kHeader || offset >= table) {
            return false;
        }
        object.type = data[offset] >> 4;
        object.number = data[offset] & 0x0F;
        object.contents = offset + 1;
        // Data, strings, arrays, sets and dictionaries give a count of 15
        // or more as an integer object after the marker.
        const bool counted = (object.type >= 0x4 && object.type <= 0x6) || object.type == 0xA || object.type == 0xC ||
                             object.type == 0xD;
        if (counted && object.number == 0x0F) {
            uint64_t at = object.contents;
            if (at >= table || (data[at] >> 4) != 0x1 || (data[at] & 0x0F) > 3) {
                return false;
            }
            unsigned int bytes = 1u << (data[at] & 0x0F);
            if (bytes > table - at - 1) {
                return false;
            }
            object.number = readBigEndian(data + at + 1, bytes);
            object.contents = at + 1 + bytes;
        }
        return true;
    }
};

typedef bool (*RootKeyTest)(const char* key);

// The text of a binary string object as the parser reads it, for a root
// key a filter is asked about. False when it is no text: not a string, past
// the object area, holding a zero character, or UTF-16 with a lone
// surrogate.
bool binaryKeyText(const BinaryLayout& layout, uint64_t index, std::string& text)
{
    BinaryLayout::Object key;
    if (!layout.locate(index, key)) {
        return false;
    }
    const uint64_t room = layout.table - key.contents;
    const unsigned char* p = layout.data + key.contents;
    if (key.type == 0x5) {
        if (key.number > room || std::memchr(p, 0, static_cast<size_t>(key.number))) {
            return false;
        }
        text.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(key.number));
        return true;
    }
    if (key.type != 0x6 || key.number > room / 2) {
        return false;
    }
    text.clear();
    const auto unitAt = [&](uint64_t i) { return static_cast<uint32_t>(p[2 * i] << 8 | p[2 * i + 1]); };
    for (uint64_t i = 0; i < key.number; ++i) {
        uint32_t code = unitAt(i);
        if (code == 0 || (code >= 0xDC00 && code <= 0xDFFF)) {
            return false;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            const uint32_t low = i + 1 < key.number ? unitAt(i + 1) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        }
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | code >> 6);
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += static_cast<char>(0xE0 | code >> 12);
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | code >> 18);
            text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return true;
}

// The bytes of the file a string object's text takes (none for any other
// object, or one outside the object area).
uint64_t binaryTextExtent(const BinaryLayout& layout, uint64_t index)
{
    BinaryLayout::Object key;
    if (!layout.locate(index, key) || (key.type != 0x5 && key.type != 0x6)) {
        return 0;
    }
    return std::min(key.type == 0x6 ? 2 * std::min(key.number, layout.table) : key.number, layout.table - key.contents);
}

// What the walk of a binary file learns that the parse must be handed
// otherwise than the file has it.
struct BinaryReading
{
    BinaryLayout layout;
    // With a root-key filter over a dictionary root: whether each of its
    // entries stays, in the file's order (empty when there is no filter or
    // the root is no dictionary).
    std::vector<bool> rootKept;
    uint64_t rootRefs = 0;
    uint64_t rootEntries = 0;
    // The 8-bit strings holding a zero character, by object: the parser
    // reads that form up to the zero.
    std::vector<uint64_t> zeroStrings;

    bool rootFiltered() const { return std::find(rootKept.begin(), rootKept.end(), false) != rootKept.end(); }
};

// Which of the root dictionary's `entries` (their references from `refs`)
// the filter keeps, into reading. Every entry may name the one key object,
// of a megabyte: each key object is read and asked about once, however many
// entries name it. Asked per entry, a store of 262,000 entries naming one
// UTF-16 key of half a megabyte took three minutes. The texts read count
// against the expansion bound: honest keys take at most the file, and
// objects standing at one offset or overlapping each other are refused
// before their reading takes long. A kept key named more than once keeps
// its last entry alone, the value the store keeps and the XML form reads:
// built, the others were only dropped again, and a file naming one kept key
// for every entry passed the bound.
bool chooseRootEntries(const BinaryLayout& layout, uint64_t refs, uint64_t entries, RootKeyTest keepRootKey,
                       BinaryReading& reading, std::string& reason)
{
    reading.rootRefs = refs;
    reading.rootEntries = entries;
    reading.rootKept.assign(static_cast<size_t>(entries), false);
    // By key object: 0 not asked yet, 1 not kept, else 2 + the number of
    // the kept text it reads as. Zeroed pages no key touches take no memory.
    std::unique_ptr<uint32_t, void (*)(void*)> asked(
        static_cast<uint32_t*>(std::calloc(static_cast<size_t>(layout.count), sizeof(uint32_t))), &std::free);
    if (!asked) {
        reason = "too many objects to walk";
        return false;
    }
    std::unordered_map<std::string, uint32_t> keptTexts;
    // By the kept text's number: the last entry naming it.
    std::vector<uint64_t> lastEntry;
    uint64_t textBytes = 0;
    std::string text;
    for (uint64_t n = 0; n < entries; ++n) {
        const uint64_t key = readBigEndian(layout.data + refs + n * layout.refSize, layout.refSize);
        if (key >= layout.count) {
            continue;
        }
        uint32_t& answer = asked.get()[key];
        if (answer == 0) {
            answer = 1;
            textBytes += binaryTextExtent(layout, key);
            if (textBytes > kMaxPropertyListBytes) {
                reason = "the root's keys take more than " + std::to_string(kMaxPropertyListBytes >> 20) +
                         " MiB of text to read";
                return false;
            }
            if (binaryKeyText(layout, key, text) && keepRootKey(text.c_str())) {
                const auto kept = keptTexts.emplace(text, static_cast<uint32_t>(lastEntry.size()));
                if (kept.second) {
                    lastEntry.push_back(n);
                }
                answer = 2 + kept.first->second;
            }
        }
        if (answer >= 2) {
            lastEntry[answer - 2] = n;
        }
    }
    for (uint64_t n : lastEntry) {
        reading.rootKept[static_cast<size_t>(n)] = true;
    }
    return true;
}

// Walks the object graph of a binary property list without building it. The
// parser copies an object once for every reference to it, so a few shared
// arrays referring to each other expand exponentially; and it recurses once
// per level. True when every reference leads to an object before the offset
// table, there is no cycle, no dictionary key holds a zero character, and
// the expanded tree keeps within the limits: its values, and the memory of
// their nodes, strings and data, each shared object counted once for every
// path that reaches it (added up bottom-up, so the walk visits each object
// once). With keepRootKey, the root dictionary's entries whose key it does
// not keep are left out of the walk: what they refer to is never parsed.
// What the parse must be handed otherwise goes to reading.
bool binaryPlistWithinLimits(const unsigned char* data, size_t length, std::string& reason, RootKeyTest keepRootKey,
                             BinaryReading& reading)
{
    BinaryLayout& layout = reading.layout;
    if (!layout.read(data, length, reason)) {
        return false;
    }
    const unsigned int refSize = layout.refSize;
    const uint64_t count = layout.count;
    const uint64_t top = layout.top;
    const uint64_t table = layout.table;
    typedef BinaryLayout::Object Object;
    auto locate = [&](uint64_t index, Object& object) { return layout.locate(index, object); };
    // A UTF-16 key holding U+0000 parses into a key the library's own getter
    // aborts on, and an 8-bit one into a key cut at the zero; no API reads a
    // key with its length.
    auto keyHoldsZero = [&](uint64_t index) {
        Object key;
        if (!locate(index, key)) {
            return true;
        }
        if (key.type == 0x5) {
            return key.number > table - key.contents ||
                   std::memchr(data + key.contents, 0, static_cast<size_t>(key.number)) != nullptr;
        }
        if (key.type != 0x6) {
            return false;
        }
        if (key.number > (table - key.contents) / 2) {
            return true;
        }
        for (uint64_t i = 0; i < key.number; ++i) {
            if (data[key.contents + 2 * i] == 0 && data[key.contents + 2 * i + 1] == 0) {
                return true;
            }
        }
        return false;
    };

    struct Frame
    {
        uint64_t index;
        uint64_t refs;    // offset of the first reference
        uint64_t number;  // references to follow
        uint64_t keys;    // the first `keys` references are dictionary keys
        uint64_t next;
        uint64_t values;  // this object and what its children expand to
        uint64_t bytes;   // the memory of the same: nodes, text and data
        uint64_t height;  // levels below this object
    };
    // The references an object holds: arrays and sets their items,
    // dictionaries their keys and values; other objects none.
    auto open = [&](uint64_t index, Frame& frame) {
        frame = Frame{index, 0, 0, 0, 0, 1, kPropertyListNodeBytes, 0};
        Object object;
        if (!locate(index, object)) {
            return false;
        }
        // What the parser copies out of data and strings (a count beyond the
        // file is refused by the parser itself); UTF-16 text becomes UTF-8,
        // at most three bytes a unit.
        const uint64_t stored = std::min<uint64_t>(object.number, table);
        if (object.type == 0x4 || object.type == 0x5) {
            frame.bytes += stored;
        } else if (object.type == 0x6) {
            frame.bytes += 3 * stored;
        }
        // An 8-bit string holding a zero is handed to the parser as UTF-16
        // (Latin-1: at most two bytes a character read).
        if (object.type == 0x5 && object.number <= table - object.contents &&
            std::memchr(data + object.contents, 0, static_cast<size_t>(object.number))) {
            reading.zeroStrings.push_back(index);
            frame.bytes += stored;
        }
        if (object.type != 0xA && object.type != 0xC && object.type != 0xD) {
            return true;
        }
        uint64_t number = object.number;
        if (object.type == 0xD) {
            if (number > UINT64_MAX / 2) {
                return false;
            }
            frame.keys = number;
            number *= 2;
        }
        if (number > (table - object.contents) / refSize) {
            return false;
        }
        frame.refs = object.contents;
        frame.number = number;
        return true;
    };

    enum : unsigned char {
        kUnseen,
        kOnPath,
        kDone
    };
    // What the walk knows of each object, finished ones within the limits
    // (so that each figure fits its field). Zeroed pages the walk never
    // touches take no memory: a filtered walk of a file of hundreds of
    // thousands of objects visits a few.
    struct Seen
    {
        uint32_t values;
        uint32_t bytes;
        uint16_t height;
        unsigned char state;
        unsigned char keyChecked;  // found to hold no zero as a key
    };
    static_assert(kMaxPropertyListValues <= UINT32_MAX && kMaxPropertyListBytes <= UINT32_MAX &&
                      kMaxPropertyListDepth <= UINT16_MAX,
                  "a finished object's figures fit their fields");
    std::unique_ptr<Seen, void (*)(void*)> seen(
        static_cast<Seen*>(std::calloc(static_cast<size_t>(count), sizeof(Seen))), &std::free);
    if (!seen) {
        reason = "too many objects to walk";
        return false;
    }
    Seen* const objects = seen.get();
    // Each sum below stays within twice a limit, as it is checked after
    // every addition.
    auto expandsTooFar = [&](const Frame& frame) {
        if (frame.values > kMaxPropertyListValues) {
            reason = "shared objects expand to more than " + std::to_string(kMaxPropertyListValues) + " values";
            return true;
        }
        if (frame.bytes > kMaxPropertyListBytes) {
            reason = "shared objects expand to more than " + std::to_string(kMaxPropertyListBytes >> 20) +
                     " MiB of values, strings and data";
            return true;
        }
        return false;
    };
    std::vector<Frame> path;
    path.reserve(kMaxPropertyListDepth);
    Frame frame;
    reason = "object references outside the file";
    if (!open(top, frame)) {
        return false;
    }
    objects[top].state = kOnPath;
    path.push_back(frame);
    if (keepRootKey && frame.keys > 0 &&
        !chooseRootEntries(layout, frame.refs, frame.keys, keepRootKey, reading, reason)) {
        return false;
    }
    while (!path.empty()) {
        Frame& current = path.back();
        if (current.next < current.number) {
            uint64_t child = readBigEndian(data + current.refs + current.next * refSize, refSize);
            bool isKey = current.next < current.keys;
            const uint64_t entry = isKey ? current.next : current.next - current.keys;
            ++current.next;
            if (path.size() == 1 && !reading.rootKept.empty() && !reading.rootKept[entry]) {
                continue;
            }
            if (child >= count || objects[child].state == kOnPath) {
                reason = child >= count ? "reference to no object" : "cyclic references";
                return false;
            }
            // Each key object is looked at once, however many entries name
            // it.
            if (isKey && !objects[child].keyChecked) {
                if (keyHoldsZero(child)) {
                    reason = "a dictionary key holds a zero character";
                    return false;
                }
                objects[child].keyChecked = 1;
            }
            if (objects[child].state == kDone) {
                current.values += objects[child].values;
                current.bytes += objects[child].bytes;
                current.height = std::max<uint64_t>(current.height, objects[child].height + 1u);
                if (path.size() + objects[child].height >= static_cast<uint64_t>(kMaxPropertyListDepth)) {
                    reason = "nested beyond the limit";
                    return false;
                }
                if (expandsTooFar(current)) {
                    return false;
                }
                continue;
            }
            if (path.size() >= static_cast<size_t>(kMaxPropertyListDepth)) {
                reason = "nested beyond the limit";
                return false;
            }
            if (!open(child, frame)) {
                reason = "object outside the file";
                return false;
            }
            objects[child].state = kOnPath;
            path.push_back(frame);
            continue;
        }
        Frame finished = current;
        path.pop_back();
        if (expandsTooFar(finished)) {
            return false;
        }
        Seen& done = objects[finished.index];
        done.values = static_cast<uint32_t>(finished.values);
        done.bytes = static_cast<uint32_t>(finished.bytes);
        done.height = static_cast<uint16_t>(finished.height);
        done.state = kDone;
        if (!path.empty()) {
            Frame& parent = path.back();
            parent.values += finished.values;
            parent.bytes += finished.bytes;
            parent.height = std::max(parent.height, finished.height + 1);
            if (expandsTooFar(parent)) {
                return false;
            }
        }
    }
    return true;
}

void appendBigEndian(std::string& bytes, uint64_t value, unsigned int size)
{
    for (unsigned int i = size; i-- > 0;) {
        bytes += static_cast<char>(value >> (8 * i));
    }
}

// An object's marker: its type, its count below 15 in the marker, else as
// an eight-byte integer object after it.
void appendMarker(std::string& bytes, unsigned int type, uint64_t count)
{
    if (count < 15) {
        bytes += static_cast<char>(type << 4 | count);
        return;
    }
    bytes += static_cast<char>(type << 4 | 0x0F);
    bytes += static_cast<char>(0x13);
    appendBigEndian(bytes, count, 8);
}

// The file as the parser is to read it, where the walk found it must read
// it otherwise: every object where it stands, and after them each 8-bit
// string holding a zero again as UTF-16 (its offset pointed there, so that
// every reference reaches it), and the root dictionary of the entries kept,
// the new top object (the parser builds only what the top reaches); a new
// offset table and trailer. Only the objects' area is copied: the offset
// table is written anew.
std::string bytesToParse(const BinaryReading& reading)
{
    const BinaryLayout& layout = reading.layout;
    const bool filtered = reading.rootFiltered();
    std::string bytes(reinterpret_cast<const char*>(layout.data), static_cast<size_t>(layout.table));
    std::vector<uint64_t> offsets(static_cast<size_t>(layout.count) + (filtered ? 1 : 0));
    for (uint64_t n = 0; n < layout.count; ++n) {
        offsets[n] = readBigEndian(layout.data + layout.table + n * layout.offsetSize, layout.offsetSize);
    }
    for (uint64_t index : reading.zeroStrings) {
        // Located by the walk.
        BinaryLayout::Object text{0, 0, 0};
        layout.locate(index, text);
        offsets[index] = bytes.size();
        appendMarker(bytes, 0x6, text.number);
        for (uint64_t i = 0; i < text.number; ++i) {
            bytes += '\0';
            bytes += static_cast<char>(layout.data[text.contents + i]);
        }
    }
    if (filtered) {
        offsets[layout.count] = bytes.size();
        const uint64_t kept = static_cast<uint64_t>(std::count(reading.rootKept.begin(), reading.rootKept.end(), true));
        appendMarker(bytes, 0xD, kept);
        for (uint64_t half : {uint64_t(0), reading.rootEntries}) {
            for (uint64_t n = 0; n < reading.rootEntries; ++n) {
                if (reading.rootKept[n]) {
                    const unsigned char* ref = layout.data + reading.rootRefs + (half + n) * layout.refSize;
                    bytes.append(reinterpret_cast<const char*>(ref), layout.refSize);
                }
            }
        }
    }
    const uint64_t table = bytes.size();
    unsigned int offsetSize = 1;
    while (offsetSize < 8 && (table >> (8 * offsetSize)) != 0) {
        ++offsetSize;
    }
    for (uint64_t offset : offsets) {
        appendBigEndian(bytes, offset, offsetSize);
    }
    bytes.append(6, '\0');
    bytes += static_cast<char>(offsetSize);
    bytes += static_cast<char>(layout.refSize);
    appendBigEndian(bytes, offsets.size(), 8);
    appendBigEndian(bytes, filtered ? layout.count : layout.top, 8);
    appendBigEndian(bytes, table, 8);
    return bytes;
}

// The same limits over a parsed tree, walked without recursion.
bool treeWithinLimits(plist_t root)
{
    struct Item
    {
        plist_t node;
        int depth;
    };
    std::vector<Item> pending{{root, 1}};
    unsigned long long seen = 0;
    while (!pending.empty()) {
        Item item = pending.back();
        pending.pop_back();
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
            forEachEntry(item.node, false, [&](const char*, plist_t child) {
                pending.push_back({child, item.depth + 1});
            });
        }
    }
    return true;
}

// ---- engine containers to property lists ----------------------------------

// Whether a string the value would write holds a zero character: written
// as a C string, it was cut there.
bool holdsAZero(CCObject* object)
{
    std::vector<CCObject*> pending{object};
    while (!pending.empty()) {
        CCObject* next = pending.back();
        pending.pop_back();
        if (CCString* text = dynamic_cast<CCString*>(next)) {
            if (text->m_sString.find('\0') != std::string::npos) {
                return true;
            }
        } else if (CCArray* inner = dynamic_cast<CCArray*>(next)) {
            CCObject* item = nullptr;
            CCARRAY_FOREACH(inner, item)
            {
                pending.push_back(item);
            }
        } else if (CCDictionary* dict = dynamic_cast<CCDictionary*>(next)) {
            CCDictElement* element = nullptr;
            CCDICT_FOREACH(dict, element)
            {
                pending.push_back(element->getObject());
            }
        }
    }
    return false;
}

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
        return ccPropertyListFromDictionary(inner);
    }
    return nullptr;
}

}  // namespace

plist_t ccPropertyListFromMemory(const char* data, size_t length, std::string* reason, RootKeyTest keepRootKey,
                                 CCPropertyListDrops* drops)
{
    if (drops) {
        drops->count = 0;
        drops->first.clear();
        drops->texts = 0;
        drops->firstText = CCPropertyListDrop();
    }
    std::string why;
    plist_t root = nullptr;
    if (!data || length == 0) {
        why = "empty";
    } else if (length > UINT32_MAX) {
        why = "too large";
    } else if (length >= 8 && std::memcmp(data, "bplist00", 8) == 0) {
        BinaryReading reading;
        if (binaryPlistWithinLimits(reinterpret_cast<const unsigned char*>(data), length, why, keepRootKey, reading)) {
            why.clear();
            if (reading.zeroStrings.empty() && !reading.rootFiltered()) {
                plist_from_bin(data, static_cast<uint32_t>(length), &root);
            } else {
                const std::string bytes = bytesToParse(reading);
                if (bytes.size() <= UINT32_MAX) {
                    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
                }
            }
        } else {
            why = "binary form: " + why;
        }
    } else {
        root = ccPropertyListFromXml(data, length, why, keepRootKey, drops);
        if (!root) {
            why = "XML form: " + why;
        }
    }
    if (root && !treeWithinLimits(root)) {
        plist_free(root);
        root = nullptr;
        why = "nested or sized beyond the limits";
    } else if (!root && why.empty()) {
        why = "does not parse";
    }
    if (reason) {
        *reason = root ? std::string() : why;
    }
    return root;
}

plist_t ccPropertyListFromFile(const std::string& path)
{
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    if (!fileUtils) {
        return nullptr;  // no platform backend: said
    }
    std::string data;
    std::string why;
    if (!ccReadRegularFile(fileUtils->fullPathForFilename(path.c_str()), kMaxXmlFileBytes, data, &why)) {
        // The one report of an unreadable property list: the loaders above
        // (dictionaries, sprite sheets, animations...) add nothing to it.
        CCLog("property list %s refused: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    std::string reason;
    CCPropertyListDrops drops;
    plist_t root = ccPropertyListFromMemory(data.data(), data.size(), &reason, nullptr, &drops);
    if (!root) {
        CCLog("property list %s refused: %s", path.c_str(), reason.c_str());
    } else if (drops.count > 0 || drops.texts > 0) {
        CCLog("property list %s: %s; the rest read", path.c_str(), ccPropertyListDropsText(drops).c_str());
    }
    return root;
}

std::string ccPropertyListString(plist_t node)
{
    uint64_t length = 0;
    const char* text = node ? plist_get_string_ptr(node, &length) : nullptr;
    return text ? std::string(text, static_cast<size_t>(length)) : std::string();
}

CCDictionary* ccDictionaryFromPropertyList(plist_t root)
{
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        return nullptr;
    }
    CCDictionary* dict = new CCDictionary();
    fillDictionary(root, dict);
    return dict;
}

void ccAppendPropertyListItems(plist_t root, CCArray* array)
{
    if (root && array && plist_get_node_type(root) == PLIST_ARRAY) {
        fillArray(root, array);
    }
}

plist_t ccPropertyListFromDictionary(CCDictionary* dict, std::vector<std::string>* zeroHolders)
{
    plist_t node = plist_new_dict();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(dict, element)
    {
        std::string key = dict->m_eDictType == CCDictionary::kCCDictInt ? std::to_string(element->getIntKey())
                                                                        : std::string(element->getStrKey());
        if (zeroHolders && holdsAZero(element->getObject())) {
            zeroHolders->push_back(key);
            continue;
        }
        if (plist_t value = plistFromCCObject(element->getObject())) {
            plist_dict_set_item(node, key.c_str(), value);
        }
    }
    return node;
}

}  // namespace basalt
