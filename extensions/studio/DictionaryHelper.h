#pragma once
// Typed reading of JSON members with defaults. Every getter takes the value
// it reads from first; a null root, an absent member and a member written as
// null all give the default, so lookups chain through absent sub-objects
// without tests. A member of another type than asked for also gives the
// default: the documents come from outside and may be anything.

#include <rapidjson/document.h>

namespace basalt {
namespace extension {

class DictionaryHelper
{
public:
    static DictionaryHelper* sharedHelper();

    // Address getters: references into the caller's document. An absent
    // member, a root of the wrong type or an index out of range gives the
    // shared null value instead of reading outside the document.
    const rapidjson::Value& getSubDictionary(const rapidjson::Value& root, const char* key);
    const rapidjson::Value& getArrayElement(const rapidjson::Value& root, const char* key, int idx);
    const rapidjson::Value& getDictionaryFromArray(const rapidjson::Value& root, const char* key, int idx);
    const rapidjson::Value& getElement(const rapidjson::Value& root, int idx);

    int getIntValue(const rapidjson::Value& root, const char* key, int def = 0);
    float getFloatValue(const rapidjson::Value& root, const char* key, float def = 0.0f);
    bool getBooleanValue(const rapidjson::Value& root, const char* key, bool def = false);
    const char* getStringValue(const rapidjson::Value& root, const char* key, const char* def = nullptr);
    int getArrayCount(const rapidjson::Value& root, const char* key, int def = 0);
    float getFloatValueFromArray(const rapidjson::Value& root, const char* key, int idx, float def = 0.0f);
    const char* getStringValueFromArray(const rapidjson::Value& root, const char* key, int idx,
                                        const char* def = nullptr);

    bool checkObjectExist(const rapidjson::Value& root);
    bool checkMemberExist(const rapidjson::Value& root, const char* key);
    bool checkIndexExist(const rapidjson::Value& root, int index);

private:
    DictionaryHelper() {}
};

}  // namespace extension
}  // namespace basalt
