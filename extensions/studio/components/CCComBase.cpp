/*
 * Reads component records from JSON by key or from ".csb" data by child position, giving both the
 * same ComponentRecord. A component's serialize calls readComponentRecord first, then resolves the
 * path and may hand it to parseJsonFile.
 */
#include "extensions/studio/components/CCComBase.h"

#include <cstdlib>

#include "basalt/base/CCCommon.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/support/JsonDocument.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/DictionaryHelper.h"

namespace basalt {
namespace extension {

const char* csbChildValue(const ComponentSerializeData& data, int index)
{
    // With a count of 7, indices 0 to 6 are readable; anything else gives null, just like a
    // missing record or loader.
    if (!data.csbNode || !data.loader || index < 0 || index >= data.csbChildCount) return nullptr;
    return data.csbNode[index].GetValue(data.loader);
}

bool readComponentRecord(const ComponentSerializeData& data, int refIndex, ComponentRecord& out)
{
    // Clears whatever the caller passed in, so an early false leaves no stale fields from a
    // previous record.
    out = ComponentRecord{std::string(), std::string(), nullptr, nullptr, -1};
    DictionaryHelper* dic = DictionaryHelper::sharedHelper();
    if (data.json) {
        const rapidjson::Value& v = *data.json;
        const char* className = dic->getStringValue(v, "classname");
        if (!className) return false;
        out.className = className;
        const char* name = dic->getStringValue(v, "name");
        if (name) out.name = name;
        if (!dic->checkMemberExist(v, "fileData")) return false;
        const rapidjson::Value& file = dic->getSubDictionary(v, "fileData");
        if (file.IsNull() || !file.IsObject()) return false;
        // The returned pointers are stored without copying the text, unlike className and name, so
        // the source data must outlive their use.
        out.path = dic->getStringValue(file, "path");
        out.plistFile = dic->getStringValue(file, "plistFile");
        if (!out.path && !out.plistFile) return false;
        // The -1 default keeps a missing type apart from the types 0 and 1 that serialize methods
        // test for.
        out.resourceType = dic->getIntValue(file, "resourceType", -1);
        return true;
    }
    if (!data.csbNode || !data.loader || refIndex >= data.csbChildCount) return false;
    const char* className = csbChildValue(data, 1);
    if (!className) return false;
    out.className = className;
    const char* name = csbChildValue(data, 2);
    if (name) out.name = name;
    // Indexed directly rather than through csbChildValue, so it depends on the count check above.
    CsbNode& ref = data.csbNode[refIndex];
    if (ref.GetChildNum() < 1) return false;
    CsbNode* refChildren = ref.GetChildArray(data.loader);
    if (!refChildren) return false;
    out.path = refChildren[0].GetValue(data.loader);
    out.plistFile = ref.GetChildNum() > 1 ? refChildren[1].GetValue(data.loader) : nullptr;
    if (!out.path && !out.plistFile) return false;
    // The reference's children are path, plist and type in that order; with two children the type
    // is absent and becomes -1.
    const char* type = ref.GetChildNum() > 2 ? refChildren[2].GetValue(data.loader) : nullptr;
    out.resourceType = type ? ccIntFromText(type) : -1;
    return true;
}

bool parseJsonFile(const std::string& fullPath, rapidjson::Document& doc)
{
    unsigned long size = 0;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return false;  // no platform backend: said
    unsigned char* bytes = files->getFileDataAtFullPath(fullPath, &size, kMaxDataFileBytes);
    // The order matters: the first byte is read only once the buffer is known to exist and to be
    // non-empty.
    if (!bytes || size == 0 || bytes[0] == 0) {
        CCLog("JSON file %s refused: %s", fullPath.c_str(), !bytes ? ccDataFileRefusal() : "it is empty");
        delete[] bytes;
        return false;
    }
    std::string error;
    bool parsed = ccParseJson(doc, reinterpret_cast<const char*>(bytes), size, &error);
    // Freed before the result is examined, so success and failure both release the buffer.
    delete[] bytes;
    if (!parsed) CCLog("JSON file %s refused: not JSON (%s)", fullPath.c_str(), error.c_str());
    return parsed;
}

}  // namespace extension
}  // namespace basalt
