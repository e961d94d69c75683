#include "PlistFuzzing.h"

#include <algorithm>
#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"

namespace basalt {
namespace fuzz {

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

    CCDictionary* dict = ccDictionaryFromPropertyList(root);
    plist_free(root);
    if (!dict) {
        return;
    }
    // What the engine writes, it reads back.
    plist_t written = ccPropertyListFromDictionary(dict);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(written, &xml, &length);
    plist_free(written);
    if (xml) {
        plist_t again = ccPropertyListFromMemory(xml, length);
        if (!again) {
            std::abort();  // the engine's own output must read back
        }
        plist_free(again);
        plist_to_xml_free(xml);
    }
    dict->release();
}

namespace {

std::string xmlOf(plist_t node)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    std::string text = xml ? std::string(xml, length) : std::string();
    plist_to_xml_free(xml);
    return text;
}

bool keyStartsLow(const char* key)
{
    return key[0] < 'm';
}

}  // namespace

void checkXmlReading(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    plist_t root = ccPropertyListFromMemory(text, size);
    if (!root) {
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
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (plist_t child = nullptr; it;) {
                plist_dict_next_item(node, it, nullptr, &child);
                if (!child) {
                    break;
                }
                pending.push_back({child, depth + 1});
            }
            std::free(it);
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
    // The binary form of what was read reads as the same values.
    const std::string xml = xmlOf(root);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    plist_t again = ccPropertyListFromMemory(bin, length);
    plist_to_bin_free(bin);
    if (!again || xmlOf(again) != xml) {
        __builtin_trap();
    }
    plist_free(again);
    // The XML libplist writes of it reads too.
    again = ccPropertyListFromMemory(xml.data(), xml.size());
    if (!again) {
        __builtin_trap();
    }
    plist_free(again);
    // A read keeping some of a dictionary root's keys is the whole read
    // without the others.
    plist_t some = ccPropertyListFromMemory(text, size, nullptr, keyStartsLow);
    if (!some) {
        __builtin_trap();
    }
    if (plist_get_node_type(root) == PLIST_DICT) {
        plist_t expected = plist_new_dict();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(root, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(root, it, &key, &value);
            if (!value) {
                break;
            }
            if (keyStartsLow(key)) {
                plist_dict_set_item(expected, key, plist_copy(value));
            }
            std::free(key);
        }
        std::free(it);
        if (xmlOf(expected) != xmlOf(some)) {
            __builtin_trap();
        }
        plist_free(expected);
    } else if (xmlOf(some) != xml) {
        __builtin_trap();
    }
    plist_free(some);
    plist_free(root);
}

}  // namespace fuzz
}  // namespace basalt
