#pragma once
// Binary property lists made in the tests: a chain of arrays, each holding
// references to the next one, ending at one string or data object. A few
// references per level make the parser's copy of the tree grow
// exponentially from a file of a few kilobytes.

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace basalt {
namespace test {

inline void appendBigEndian(std::vector<unsigned char>& bytes, unsigned long long value, int size)
{
    for (int i = size - 1; i >= 0; --i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// The objects' offset table and the trailer after them; the first object
// is the top one.
inline std::vector<unsigned char> withTrailer(std::vector<unsigned char> bytes,
                                              const std::vector<unsigned long long>& offsets, int offsetSize,
                                              int refSize)
{
    unsigned long long table = bytes.size();
    for (unsigned long long offset : offsets) {
        appendBigEndian(bytes, offset, offsetSize);
    }
    bytes.insert(bytes.end(),
                 {0, 0, 0, 0, 0, 0, static_cast<unsigned char>(offsetSize), static_cast<unsigned char>(refSize)});
    appendBigEndian(bytes, offsets.size(), 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, table, 8);
    return bytes;
}

// An object's marker: its type, and its count in the marker below 15, else
// as a four-byte integer object after it.
inline void appendMarker(std::vector<unsigned char>& bytes, unsigned char type, unsigned long long count)
{
    if (count < 15) {
        bytes.push_back(static_cast<unsigned char>(type << 4 | count));
        return;
    }
    bytes.push_back(static_cast<unsigned char>(type << 4 | 0x0F));
    bytes.push_back(0x12);
    appendBigEndian(bytes, count, 4);
}

// The object at the end of the chain: an ASCII string (type 0x5) or data
// (type 0x4) of `length` bytes.
struct BinaryLeaf
{
    unsigned char type;
    size_t length;
};

// `levels` arrays, each holding `refs` references to the next one (the last
// one to the leaf); with `cycle` the last array refers back to the first
// instead. References and offsets are 4 bytes.
inline std::vector<unsigned char> nestedBinary(unsigned levels, unsigned refs, bool cycle = false,
                                               BinaryLeaf leaf = {0x5, 2})
{
    std::vector<unsigned char> bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<unsigned long long> offsets;
    for (unsigned i = 0; i < levels; ++i) {
        offsets.push_back(bytes.size());
        appendMarker(bytes, 0xA, refs);
        unsigned target = i + 1 < levels ? i + 1 : (cycle ? 0 : levels);
        for (unsigned r = 0; r < refs; ++r) {
            appendBigEndian(bytes, target, 4);
        }
    }
    offsets.push_back(bytes.size());
    appendMarker(bytes, leaf.type, leaf.length);
    bytes.insert(bytes.end(), leaf.length, 'x');
    return withTrailer(bytes, offsets, 4, 4);
}

// A preferences store in binary form: a dictionary holding "score" (a small
// integer) and "big", a chain of `levels` arrays of `refs` references each,
// ending at one string of `length` bytes. Read, it is a store of
// refs^levels copies of that string. References are one byte, offsets two.
inline std::vector<unsigned char> storeWithSharedString(unsigned levels, unsigned refs, size_t length, int score)
{
    std::vector<unsigned char> bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<unsigned long long> offsets;
    offsets.push_back(bytes.size());
    bytes.insert(bytes.end(), {0xD2, 1, 2, 3, 4});  // {score: 3, big: 4}
    offsets.push_back(bytes.size());
    bytes.insert(bytes.end(), {0x55, 's', 'c', 'o', 'r', 'e'});
    offsets.push_back(bytes.size());
    bytes.insert(bytes.end(), {0x53, 'b', 'i', 'g'});
    offsets.push_back(bytes.size());
    bytes.push_back(0x11);  // a two-byte integer
    appendBigEndian(bytes, static_cast<unsigned>(score), 2);
    for (unsigned i = 0; i < levels; ++i) {
        offsets.push_back(bytes.size());
        appendMarker(bytes, 0xA, refs);
        bytes.insert(bytes.end(), refs, static_cast<unsigned char>(5 + i));
    }
    offsets.push_back(bytes.size());
    appendMarker(bytes, 0x5, length);
    bytes.insert(bytes.end(), length, 'x');
    return withTrailer(bytes, offsets, 2, 1);
}

// A preferences store in binary form of `count` (at most 32767) integers:
// key "kNNNNN" holds NNNNN, from 0 up. References are two bytes, offsets
// four; each value takes 22 bytes of the file, some 40 written out.
inline std::vector<unsigned char> storeOfIntegers(unsigned count)
{
    std::vector<unsigned char> bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<unsigned long long> offsets;
    offsets.push_back(bytes.size());
    appendMarker(bytes, 0xD, count);
    for (unsigned i = 0; i < 2 * count; ++i) {
        appendBigEndian(bytes, 1 + i, 2);  // the keys, then the values
    }
    char key[16];
    for (unsigned i = 0; i < count; ++i) {
        offsets.push_back(bytes.size());
        std::snprintf(key, sizeof key, "k%05u", i);
        appendMarker(bytes, 0x5, 6);
        bytes.insert(bytes.end(), key, key + 6);
    }
    for (unsigned i = 0; i < count; ++i) {
        offsets.push_back(bytes.size());
        bytes.push_back(0x11);  // a two-byte integer
        appendBigEndian(bytes, i, 2);
    }
    return withTrailer(bytes, offsets, 4, 2);
}

// A preferences store in binary form naming the keys in the order given,
// a key named twice included, each with its integer value (below 2^32); an
// integer held by several keys is one object they share. References are two
// bytes while the objects number fewer than 65,536, else four; offsets four.
inline std::vector<unsigned char> storeOfEntries(const std::vector<std::pair<std::string, unsigned>>& entries)
{
    std::map<unsigned, unsigned long long> valueObjects;
    for (const auto& entry : entries) {
        valueObjects.emplace(entry.second, 0);
    }
    const unsigned long long objects = 1 + entries.size() + valueObjects.size();
    const int refSize = objects < 65536 ? 2 : 4;
    unsigned long long next = 1 + entries.size();
    for (auto& value : valueObjects) {
        value.second = next++;
    }
    std::vector<unsigned char> bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<unsigned long long> offsets;
    offsets.push_back(bytes.size());
    appendMarker(bytes, 0xD, entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        appendBigEndian(bytes, 1 + i, refSize);
    }
    for (const auto& entry : entries) {
        appendBigEndian(bytes, valueObjects[entry.second], refSize);
    }
    for (const auto& entry : entries) {
        offsets.push_back(bytes.size());
        appendMarker(bytes, 0x5, entry.first.size());
        bytes.insert(bytes.end(), entry.first.begin(), entry.first.end());
    }
    for (const auto& value : valueObjects) {
        offsets.push_back(bytes.size());
        bytes.push_back(0x12);  // a four-byte integer
        appendBigEndian(bytes, value.first, 4);
    }
    return withTrailer(bytes, offsets, 4, refSize);
}

// A binary string object of the text: ASCII (type 0x5), a byte a
// character, or UTF-16 (type 0x6), each byte of the text a unit.
inline std::vector<unsigned char> stringObject(const std::string& text, bool utf16)
{
    std::vector<unsigned char> bytes;
    appendMarker(bytes, utf16 ? 0x6 : 0x5, text.size());
    for (char c : text) {
        if (utf16) bytes.push_back(0);
        bytes.push_back(static_cast<unsigned char>(c));
    }
    return bytes;
}

// A binary integer object (eight bytes).
inline std::vector<unsigned char> integerObject(unsigned long long value)
{
    std::vector<unsigned char> bytes = {0x13};
    appendBigEndian(bytes, value, 8);
    return bytes;
}

// A binary array object of references to the objects given by index.
inline std::vector<unsigned char> arrayObject(const std::vector<unsigned long long>& items)
{
    std::vector<unsigned char> bytes;
    appendMarker(bytes, 0xA, items.size());
    for (unsigned long long item : items) appendBigEndian(bytes, item, 4);
    return bytes;
}

// A binary property list whose root dictionary names the keys given, in
// order (a key named twice included), each with its value object given
// whole; objects that values refer to follow (extra), the first of them
// object 1 + 2 * entries.size(). References and offsets are four bytes.
inline std::vector<unsigned char>
binaryDictOf(const std::vector<std::pair<std::string, std::vector<unsigned char>>>& entries,
             const std::vector<std::vector<unsigned char>>& extra = {})
{
    std::vector<unsigned char> bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<unsigned long long> offsets;
    offsets.push_back(bytes.size());
    appendMarker(bytes, 0xD, entries.size());
    for (size_t i = 0; i < 2 * entries.size(); ++i) appendBigEndian(bytes, 1 + i, 4);
    for (const auto& entry : entries) {
        offsets.push_back(bytes.size());
        const std::vector<unsigned char> key = stringObject(entry.first, false);
        bytes.insert(bytes.end(), key.begin(), key.end());
    }
    for (const auto& entry : entries) {
        offsets.push_back(bytes.size());
        bytes.insert(bytes.end(), entry.second.begin(), entry.second.end());
    }
    for (const auto& object : extra) {
        offsets.push_back(bytes.size());
        bytes.insert(bytes.end(), object.begin(), object.end());
    }
    return withTrailer(bytes, offsets, 4, 4);
}

// A binary dictionary object of (key, value) references to the objects
// given by index.
inline std::vector<unsigned char>
dictObject(const std::vector<std::pair<unsigned long long, unsigned long long>>& items)
{
    std::vector<unsigned char> bytes;
    appendMarker(bytes, 0xD, items.size());
    for (const auto& item : items) appendBigEndian(bytes, item.first, 4);
    for (const auto& item : items) appendBigEndian(bytes, item.second, 4);
    return bytes;
}

// A binary property list of the objects given whole, the first the top one.
// References (within the objects) and offsets are four bytes.
inline std::vector<unsigned char> binaryOfObjects(const std::vector<std::vector<unsigned char>>& objects)
{
    std::vector<unsigned char> bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<unsigned long long> offsets;
    for (const auto& object : objects) {
        offsets.push_back(bytes.size());
        bytes.insert(bytes.end(), object.begin(), object.end());
    }
    return withTrailer(bytes, offsets, 4, 4);
}

// A preferences store in binary form as a writer that keeps one object for
// equal values writes it: the score (key "vorkeshkey") and `keys` other
// keys "kN", every one of them holding the same string of `length` bytes,
// one object. Read whole, it is a store of `keys` copies of the string.
// References and offsets are four bytes.
inline std::vector<unsigned char> storeSharingOneString(unsigned keys, size_t length, unsigned score)
{
    std::vector<std::vector<unsigned char>> objects;
    // 0: the root; 1..keys + 1: the keys; then the score and the string.
    const unsigned long long scoreObject = 2 + keys;
    const unsigned long long stringObject = scoreObject + 1;
    std::vector<std::pair<unsigned long long, unsigned long long>> items = {{1, scoreObject}};
    for (unsigned n = 0; n < keys; ++n) items.emplace_back(2 + n, stringObject);
    objects.push_back(dictObject(items));
    const auto keyObject = [](const std::string& key) {
        std::vector<unsigned char> bytes;
        appendMarker(bytes, 0x5, key.size());
        bytes.insert(bytes.end(), key.begin(), key.end());
        return bytes;
    };
    objects.push_back(keyObject("vorkeshkey"));
    for (unsigned n = 0; n < keys; ++n) objects.push_back(keyObject("k" + std::to_string(n)));
    std::vector<unsigned char> integer = {0x12};
    appendBigEndian(integer, score, 4);
    objects.push_back(integer);
    std::vector<unsigned char> text;
    appendMarker(text, 0x5, length);
    text.insert(text.end(), length, 's');
    objects.push_back(text);
    return binaryOfObjects(objects);
}

// A preferences store in binary form whose root dictionary names
// "vorkeshkey" (holding `score`) and then one key object for `entries`
// entries: the text `key`, 8-bit or, with utf16, UTF-16 (each byte of the
// text a unit). Every entry holds 1 but the last, which holds `last`. With
// aliases, each entry names an object of its own, all of them standing at
// the one key's offset. References are one byte (four with aliases),
// offsets four.
inline std::vector<unsigned char> storeNamingOneKey(size_t entries, const std::string& key, bool utf16, unsigned score,
                                                    unsigned last, bool aliases = false)
{
    // 0: the root; 1, 2: the score's key and value; 3, 4: 1 and last; 5: the
    // key, and with aliases 5 + n the n-th entry's.
    const int refSize = aliases ? 4 : 1;
    std::vector<unsigned char> bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<unsigned long long> offsets = {bytes.size()};
    appendMarker(bytes, 0xD, entries + 1);
    appendBigEndian(bytes, 1, refSize);
    for (size_t n = 0; n < entries; ++n) appendBigEndian(bytes, aliases ? 5 + n : 5, refSize);
    appendBigEndian(bytes, 2, refSize);
    for (size_t n = 0; n < entries; ++n) appendBigEndian(bytes, n + 1 < entries ? 3 : 4, refSize);
    for (const std::vector<unsigned char>& object : {stringObject("vorkeshkey", false), integerObject(score),
                                                     integerObject(1), integerObject(last), stringObject(key, utf16)}) {
        offsets.push_back(bytes.size());
        bytes.insert(bytes.end(), object.begin(), object.end());
    }
    for (size_t n = 1; aliases && n < entries; ++n) offsets.push_back(offsets.back());
    return withTrailer(bytes, offsets, 4, refSize);
}

}  // namespace test
}  // namespace basalt
