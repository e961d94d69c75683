#include "PlistFuzzing.h"

#include <cstdlib>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/platform/linux/CCPropertyListLinux.h"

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

}  // namespace fuzz
}  // namespace basalt
