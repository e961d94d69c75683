#include "PlistFuzzing.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

void checkXmlDepth(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    // Only texts shallow enough for the parser's recursion are parsed here
    // directly; the inputs are small, so that is every one of them.
    // Nor any whose entities cost more to decode than the reader lets
    // the parser spend: the reader refuses them unparsed.
    const int kParseable = 2000;
    const XmlShape shape = ccXmlShape(text, size, XmlQuotes::Double, kParseable, SIZE_MAX, SIZE_MAX, SIZE_MAX);
    const int counted = shape.depth;
    if (counted > kParseable || shape.entityMoves > kMaxXmlEntityMoves) {
        return;
    }
    plist_t root = nullptr;
    plist_from_memory(text, static_cast<uint32_t>(size), &root);
    if (!root) {
        return;
    }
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
    // libplist takes the values written after an empty top-level array
    // ("<array/><array/>") as that array's items: the tree is one level
    // deeper than the text, at the top only. One level more is no risk to
    // the recursion the count guards.
    const bool rootIsArray = plist_get_node_type(root) == PLIST_ARRAY;
    plist_free(root);
    if (deepest > counted + (rootIsArray ? 1 : 0)) {
        __builtin_trap();
    }
}

}  // namespace fuzz
}  // namespace basalt
