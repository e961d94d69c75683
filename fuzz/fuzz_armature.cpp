// Arbitrary bytes as an armature file in each of its three encodings: XML,
// JSON and the ".csb" container. Whatever decodes is stored by name in the
// data manager and then unloaded again; nothing may crash, leak or read
// outside the input. Sprite sheets are not loaded (that needs a GL
// context): the decoders are called directly, with sheet loading off.
//
// Seeds: one small armature in the three encodings (the tests' "hero") and
// hostile variants.

#include <cstddef>
#include <cstdint>
#include <string>

#include "basalt/base/CCAutoreleasePool.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/armature/CCDataReaderHelper.h"

using namespace basalt;
using namespace basalt::extension;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kFile = "fuzz-input";
    // The text decoders read up to a terminating zero, as the file loader
    // hands them the content.
    const std::string text(reinterpret_cast<const char*>(data), size);

    _DataInfo xml;
    xml.filename = kFile;
    CCDataReaderHelper::addDataFromCache(text.c_str(), &xml);

    _DataInfo json;
    json.filename = kFile;
    json.baseFilePath = "base/";
    CCDataReaderHelper::addDataFromJsonCache(text.c_str(), &json);

    _DataInfo csb;
    csb.filename = kFile;
    csb.baseFilePath = "base/";
    CCDataReaderHelper::addDataFromBinaryCache(text.data(), text.size(), &csb);

    CCArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(kFile);
    CCPoolManager::sharedPoolManager()->pop();
    return 0;
}
