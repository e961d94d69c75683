#pragma once
// Preferences stores of the shapes a player's device may hold, each with the
// app's score (9999), rated flag and shared flag among values of other keys:
// written out as the store writes them, some of them pass the store's bound
// while their file stays under it (binary form), others take the bound
// exactly, just under it or just over three quarters of it.

#include <plist/plist.h>

#include <cstdio>
#include <string>
#include <vector>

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

}  // namespace test
}  // namespace basalt
