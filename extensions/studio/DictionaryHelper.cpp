/*
 * Reads typed values out of parsed JSON and answers a failed lookup with a default or a null value
 * instead of an error. The getters pass through member, element or both, which return one shared
 * null when nothing is found; its type fails the getter's test, so the caller's default comes
 * back. The helper holds no state, and references and strings found in the document point into it,
 * so they last no longer than it does.
 */
#include "extensions/studio/DictionaryHelper.h"

namespace basalt {
namespace extension {

namespace {

// What an absent member reads as: one immutable null shared by all lookups.
const rapidjson::Value& nullValue()
{
    static const rapidjson::Value s_null;
    return s_null;
}

// root[key], or the shared null when root is no object or lacks the key.
const rapidjson::Value& member(const rapidjson::Value& root, const char* key)
{
    // FindMember may be called only on an object, so the type test comes first.
    if (!key || !root.IsObject()) return nullValue();
    rapidjson::Value::ConstMemberIterator it = root.FindMember(key);
    return it == root.MemberEnd() ? nullValue() : it->value;
}

const rapidjson::Value& element(const rapidjson::Value& array, int idx)
{
    // Index 3 of a three-element array gives the shared null, as does a negative index.
    if (!array.IsArray() || idx < 0 || (rapidjson::SizeType)idx >= array.Size()) return nullValue();
    return array[(rapidjson::SizeType)idx];
}

}  // namespace

DictionaryHelper* DictionaryHelper::sharedHelper()
{
    static DictionaryHelper* s_helper = new DictionaryHelper();
    return s_helper;
}

const rapidjson::Value& DictionaryHelper::getSubDictionary(const rapidjson::Value& root, const char* key)
{
    return member(root, key);
}

const rapidjson::Value& DictionaryHelper::getArrayElement(const rapidjson::Value& root, const char* key, int idx)
{
    // A missing key gives the shared null, which element then refuses as no array.
    return element(member(root, key), idx);
}

const rapidjson::Value& DictionaryHelper::getDictionaryFromArray(const rapidjson::Value& root, const char* key, int idx)
{
    return getArrayElement(root, key, idx);
}

const rapidjson::Value& DictionaryHelper::getElement(const rapidjson::Value& root, int idx)
{
    return element(root, idx);
}

int DictionaryHelper::getIntValue(const rapidjson::Value& root, const char* key, int def)
{
    const rapidjson::Value& v = member(root, key);
    // An integer beyond 32 bits or a number written as 2.0 is not an Int, so def is returned.
    return v.IsInt() ? v.GetInt() : def;
}

float DictionaryHelper::getFloatValue(const rapidjson::Value& root, const char* key, float def)
{
    const rapidjson::Value& v = member(root, key);
    // IsNumber takes integers too, so 3 reads as 3.0.
    return v.IsNumber() ? (float)v.GetDouble() : def;
}

bool DictionaryHelper::getBooleanValue(const rapidjson::Value& root, const char* key, bool def)
{
    const rapidjson::Value& v = member(root, key);
    return v.IsBool() ? v.GetBool() : def;
}

const char* DictionaryHelper::getStringValue(const rapidjson::Value& root, const char* key, const char* def)
{
    const rapidjson::Value& v = member(root, key);
    return v.IsString() ? v.GetString() : def;
}

int DictionaryHelper::getArrayCount(const rapidjson::Value& root, const char* key, int def)
{
    const rapidjson::Value& v = member(root, key);
    // An empty array counts 0; def is for a member that is absent or no array.
    return v.IsArray() ? (int)v.Size() : def;
}

float DictionaryHelper::getFloatValueFromArray(const rapidjson::Value& root, const char* key, int idx, float def)
{
    const rapidjson::Value& v = element(member(root, key), idx);
    return v.IsNumber() ? (float)v.GetDouble() : def;
}

const char* DictionaryHelper::getStringValueFromArray(const rapidjson::Value& root, const char* key, int idx,
                                                      const char* def)
{
    const rapidjson::Value& v = element(member(root, key), idx);
    return v.IsString() ? v.GetString() : def;
}

bool DictionaryHelper::checkObjectExist(const rapidjson::Value& root)
{
    // False both for a JSON null and for the shared null of a failed lookup.
    return !root.IsNull();
}

bool DictionaryHelper::checkMemberExist(const rapidjson::Value& root, const char* key)
{
    // Tells a member that holds null, which gives true, from an absent one.
    return key && root.IsObject() && root.HasMember(key);
}

bool DictionaryHelper::checkIndexExist(const rapidjson::Value& root, int index)
{
    return root.IsArray() && index >= 0 && (rapidjson::SizeType)index < root.Size();
}

}  // namespace extension
}  // namespace basalt
