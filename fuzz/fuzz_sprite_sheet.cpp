// Sprite sheets: a property list read as the engine reads it, handed to
// CCSpriteFrameCache as a sheet dictionary (every format), then looked up
// and removed again.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/sprites/CCSpriteFrame.h"
#include "basalt/sprites/CCSpriteFrameCache.h"

using namespace basalt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plist_t root = ccPropertyListFromMemory(reinterpret_cast<const char*>(data), size);
    CCDictionary* sheet = ccDictionaryFromPropertyList(root);
    plist_free(root);
    if (!sheet) {
        return 0;
    }
    CCSpriteFrameCache* cache = new CCSpriteFrameCache();
    cache->init();
    cache->addSpriteFramesWithDictionary(sheet, nullptr);
    // Every frame the sheet names (or aliases) is either absent or a frame
    // whose original size is a size.
    if (CCDictionary* frames = dynamic_cast<CCDictionary*>(sheet->objectForKey("frames"))) {
        CCDictElement* element = nullptr;
        CCDICT_FOREACH(frames, element)
        {
            if (!element->getStrKey()) {
                continue;
            }
            if (CCSpriteFrame* frame = cache->spriteFrameByName(element->getStrKey())) {
                CCSize original = frame->getOriginalSizeInPixels();
                if (original.width < 0 || original.height < 0) {
                    __builtin_trap();
                }
            }
        }
    }
    cache->removeSpriteFramesFromDictionary(sheet);
    cache->release();
    sheet->release();
    CCPoolManager::sharedPoolManager()->pop();
    return 0;
}
