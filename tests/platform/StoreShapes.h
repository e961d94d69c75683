#pragma once
// Preferences stores of the shapes a player's device may hold, each with the
// app's score (9999), rated flag and shared flag among values of other keys:
// written out as the store writes them, some of them pass the store's bound
// while their file stays under it (binary form), others take the bound
// exactly, just under it or just over three quarters of it.

#include <plist/plist.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "basalt/platform/files/linux/CCPropertyListLinux.h"

namespace basalt {
namespace test {

enum class StoreShape {
    SmallValues,        // 40,000 small integers at 1 MiB, in binary form
    Booleans,           // 45,000 booleans at 1 MiB, in binary form
    OneLarge,           // one string of 900 KB at 1 MiB
    AtBound,            // written out exactly the bound
    JustUnder,          // a byte under the bound
    OverThreeQuarters,  // a byte over three quarters of the bound
    Half,               // half the bound: kept whole
};

struct StoreShapeCase
{
    StoreShape shape;
    const char* name;
};

inline const std::vector<StoreShapeCase>& storeShapes()
{
    static const std::vector<StoreShapeCase> shapes = {
        {StoreShape::SmallValues, "small values"},
        {StoreShape::Booleans, "booleans"},
        {StoreShape::OneLarge, "one large value"},
        {StoreShape::AtBound, "at the bound"},
        {StoreShape::JustUnder, "just under the bound"},
        {StoreShape::OverThreeQuarters, "just over three quarters of the bound"},
        {StoreShape::Half, "half the bound"},
    };
    return shapes;
}

inline size_t xmlSize(plist_t dict)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(dict, &xml, &length);
    plist_to_xml_free(xml);
    return length;
}

// The store file's bytes of dict, binary or XML; dict is freed.
inline std::vector<unsigned char> serialisedAndFreed(plist_t dict, bool binary)
{
    char* data = nullptr;
    uint32_t length = 0;
    if (binary) {
        plist_to_bin(dict, &data, &length);
    } else {
        plist_to_xml(dict, &data, &length);
    }
    std::vector<unsigned char> bytes(data, data + length);
    if (binary) {
        plist_to_bin_free(data);
    } else {
        plist_to_xml_free(data);
    }
    plist_free(dict);
    return bytes;
}

// The store's file, for a store whose bound is `bound` bytes.
inline std::vector<unsigned char> storeOfShape(StoreShape shape, size_t bound)
{
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "vorkeshkey", plist_new_uint(9999));
    plist_dict_set_item(dict, "hasrate100", plist_new_bool(1));
    plist_dict_set_item(dict, "isSharedKey100", plist_new_uint(1));
    char key[32];
    const size_t scaled = bound / 1024;  // 1024 at 1 MiB
    bool binary = false;
    size_t target = 0;
    switch (shape) {
    case StoreShape::SmallValues:
        for (size_t i = 0; i < scaled * 40000 / 1024; ++i) {
            std::snprintf(key, sizeof key, "k%05zu", i);
            plist_dict_set_item(dict, key, plist_new_uint(i % 10));
        }
        binary = true;
        break;
    case StoreShape::Booleans:
        for (size_t i = 0; i < scaled * 45000 / 1024; ++i) {
            std::snprintf(key, sizeof key, "b%05zu", i);
            plist_dict_set_item(dict, key, plist_new_bool(i % 2));
        }
        binary = true;
        break;
    case StoreShape::OneLarge:
        plist_dict_set_item(dict, "cached", plist_new_string(std::string(scaled * 900, 'x').c_str()));
        break;
    case StoreShape::AtBound: target = bound; break;
    case StoreShape::JustUnder: target = bound - 1; break;
    case StoreShape::OverThreeQuarters: target = bound - bound / 4 + 1; break;
    case StoreShape::Half: target = bound / 2; break;
    }
    if (target) {
        // Small integers to within a few hundred bytes, then one string
        // whose length takes the rest.
        for (size_t i = 0; i < (target - 400) / 41; ++i) {
            std::snprintf(key, sizeof key, "k%05zu", i);
            plist_dict_set_item(dict, key, plist_new_uint(i % 10));
        }
        plist_dict_set_item(dict, "pad", plist_new_string(""));
        const size_t rest = target - xmlSize(dict);
        plist_dict_set_item(dict, "pad", plist_new_string(std::string(rest, 'p').c_str()));
    }
    return serialisedAndFreed(dict, binary);
}

// A value of each kind the store's writer writes, as a file may bring it:
// integers of every width and sign (one past the signed range, read from
// text, is held in 16 bytes and written with its 20 digits), reals, dates,
// booleans, data (its base64 broken into lines by depth), strings the
// writer escapes, nesting.
struct ValueKindCase
{
    const char* name;
    std::function<plist_t()> make;
};

// A value read from the text of a property list.
inline plist_t valueFromXml(const std::string& xml)
{
    const std::string text = "<plist version=\"1.0\">" + xml + "</plist>";
    return ccPropertyListFromMemory(text.data(), text.size());
}

inline const std::vector<ValueKindCase>& valueKinds()
{
    static const std::vector<ValueKindCase> kinds = {
        {"small integer", [] { return plist_new_uint(7); }},
        {"negative integer", [] { return plist_new_uint(static_cast<uint64_t>(INT64_MIN)); }},
        {"largest unsigned integer, read from text",
         [] { return valueFromXml("<integer>18446744073709551615</integer>"); }},
        {"boolean", [] { return plist_new_bool(0); }},
        {"real", [] { return plist_new_real(-1.0000000000000001e+300); }},
        {"short real", [] { return plist_new_real(0.5); }},
        {"date", [] { return plist_new_date(100, 5); }},
        {"empty data", [] { return plist_new_data("", 0); }},
        {"data", [] { return plist_new_data("xyz", 3); }},
        {"long data", [] { return plist_new_data(std::string(200, 'd').data(), 200); }},
        {"escaped string", [] { return plist_new_string("a&b<c>d\"e'f&&"); }},
        {"empty string", [] { return plist_new_string(""); }},
        {"empty array", [] { return plist_new_array(); }},
        {"nested",
         [] {
             plist_t inner = plist_new_dict();
             plist_dict_set_item(inner, "k&<", plist_new_data(std::string(100, 'n').data(), 100));
             plist_dict_set_item(inner, "big", valueFromXml("<integer>18446744073709551615</integer>"));
             plist_t array = plist_new_array();
             plist_array_append_item(array, plist_new_data(std::string(100, 'm').data(), 100));
             plist_array_append_item(array, inner);
             plist_array_append_item(array, plist_new_dict());
             plist_array_append_item(array, plist_new_real(0.1));
             return array;
         }},
    };
    return kinds;
}

// The store's file in XML, written by the store's writer to exactly
// `target` bytes: the app's score (9999), rated and shared flags and a
// best level ("onecar_maxlevel", 77), then values of one kind under keys
// made by keyFormat from a number, then a string "pad" whose length takes
// the rest. entryBytes, when given, is what one value of the kind takes
// written out with its key. In binary form (binary), the values pass
// target written out, with no pad.
inline std::vector<unsigned char> storeOfKind(const std::function<plist_t()>& make, size_t target,
                                              const char* keyFormat = "v%05zu", size_t* entryBytes = nullptr,
                                              bool binary = false)
{
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "vorkeshkey", plist_new_uint(9999));
    plist_dict_set_item(dict, "hasrate100", plist_new_bool(1));
    plist_dict_set_item(dict, "isSharedKey100", plist_new_uint(1));
    plist_dict_set_item(dict, "onecar_maxlevel", plist_new_uint(77));
    plist_dict_set_item(dict, "pad", plist_new_string(""));
    char key[64];
    const size_t before = xmlSize(dict);
    std::snprintf(key, sizeof key, keyFormat, size_t(0));
    plist_dict_set_item(dict, key, make());
    const size_t entry = xmlSize(dict) - before;
    if (entryBytes) *entryBytes = entry;
    // Written out, each value adds its entry's bytes; in binary form the
    // values go on until, written out, they pass target.
    const size_t count = binary ? target / entry + 1 : (target - before) / entry;
    for (size_t i = 1; i < count; ++i) {
        std::snprintf(key, sizeof key, keyFormat, i);
        plist_dict_set_item(dict, key, make());
    }
    if (!binary) {
        plist_dict_set_item(dict, "pad", plist_new_string(std::string(target - xmlSize(dict), 'p').c_str()));
    }
    return serialisedAndFreed(dict, binary);
}

}  // namespace test
}  // namespace basalt
