#include "extensions/studio/PropertyTable.h"

#include <cstdlib>

#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/WidgetReader.h"

namespace basalt {
namespace extension {

bool jsonPropertyValue(const rapidjson::Value& options, const char* key, PropertyType type, float fallback,
                       const char* editorDefault, unsigned differences, JsonForm form, const std::string& folder,
                       PropertyValue* value)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    if (form == JsonForm::Older && (differences & kNotInOlder)) return false;
    if (form == JsonForm::Current && (differences & kNotInCurrent)) return false;
    if (form == JsonForm::Operations && (differences & kNotInOperations)) return false;
    if (form == JsonForm::Operations && (differences & kOperationsNeedBareKey) &&
        !helper->checkMemberExist(options, key))
        return false;
    const bool given = helper->checkMemberExist(options, key);
    const bool useDefault = editorDefault && form == JsonForm::Current;
    const bool onlyWhenGiven = form != JsonForm::Current && (differences & kOnlyWhenGiven);
    if (onlyWhenGiven && !given) return false;
    if (form == JsonForm::Current && (differences & kStageGivesDefault) && !jsonGivesType(options, key, type))
        return false;
    if (type == PropertyType::Image) {
        if (form == JsonForm::Older) {
            const std::string older = (differences & kOlderNamesFileName) ? std::string(key) + "FileName" : key;
            value->text = olderImageName(options, older.c_str(), folder, &value->imageType);
            return !value->text.empty();
        }
        return WidgetReader::jsonResource(options, (std::string(key) + "Data").c_str(), folder, &value->text,
                                          &value->imageType);
    }
    if (type == PropertyType::File) {
        if (form == JsonForm::Older) {
            const char* name = helper->getStringValue(options, key);
            if (!name) return false;
            value->text = folder + name;
            return true;
        }
        const rapidjson::Value& reference = helper->getSubDictionary(options, (std::string(key) + "Data").c_str());
        value->imageType = helper->getIntValue(reference, "resourceType");
        const char* path = helper->getStringValue(reference, "path");
        value->text = folder + (path ? path : "");
        value->given = value->imageType == 0;
        return true;
    }
    if (type == PropertyType::Flag) {
        value->flag = helper->getBooleanValue(options, key, fallback != 0.0f);
        return true;
    }
    if (type == PropertyType::Text) {
        const char* text = helper->getStringValue(options, key, useDefault ? editorDefault : nullptr);
        // Given but not a text: read as empty where only a given key counts.
        const bool emptyWhenAbsent = (form != JsonForm::Current && (differences & kEmptyWhenAbsent)) ||
                                     (form == JsonForm::Older && (differences & kOlderEmptyWhenAbsent));
        if (!text && !onlyWhenGiven && !emptyWhenAbsent) return false;
        value->text = text ? text : "";
        return true;
    }
    const float absent = useDefault ? (float)std::atof(editorDefault) : fallback;
    if (type == PropertyType::Integer && (differences & kJsonReadsNumber)) {
        value->integer = WidgetReader::truncateToInt(helper->getFloatValue(options, key, absent));
        value->number = (float)value->integer;
        value->given = given || useDefault;
        return true;
    }
    if (type == PropertyType::Integer || (form == JsonForm::Older && (differences & kOlderReadsInteger))) {
        value->integer = helper->getIntValue(options, key, (int)absent);
        value->number = (float)value->integer;
    } else {
        value->number = helper->getFloatValue(options, key, absent);
    }
    value->given = given || useDefault;
    return true;
}

bool csbPropertyValue(CsbLoader* loader, CsbNode* child, const std::string& text, PropertyType type,
                      unsigned differences, const std::string& folder, PropertyValue* value)
{
    switch (type) {
    case PropertyType::File: {
        // A file that cannot be read still gives its type.
        const bool read = WidgetReader::binaryResource(loader, child, folder, &value->text, &value->imageType);
        if (!read) value->text.clear();
        value->given = read && value->imageType == 0;
        return true;
    }
    case PropertyType::Image:
        return WidgetReader::binaryResource(loader, child, folder, &value->text, &value->imageType);
    case PropertyType::Flag: value->flag = WidgetReader::valueToBool(text); break;
    case PropertyType::Integer:
        value->integer = (differences & kCsbReadsNumber) ? WidgetReader::truncateToInt(WidgetReader::valueToFloat(text))
                                                         : WidgetReader::valueToInt(text);
        break;
    case PropertyType::Number: value->number = WidgetReader::valueToFloat(text); break;
    case PropertyType::Text: value->text = text; break;
    }
    return true;
}

std::string olderImageName(const rapidjson::Value& options, const char* key, const std::string& folder, int* type)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const char* name = helper->getStringValue(options, key);
    if (helper->getBooleanValue(options, "useMergedTexture")) {
        *type = 1;
        return name ? name : "";
    }
    *type = 0;
    return name && *name ? folder + name : std::string();
}

bool givenJsonPropertyValue(const rapidjson::Value& options, const char* key, PropertyType type, float fallback,
                            const char* editorDefault, unsigned differences, JsonForm form, PropertyValue* value)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const bool present = helper->checkMemberExist(options, key);
    if (!present && form == JsonForm::Current && (differences & kOnlyWhenGivenInCurrent)) return false;
    if (!jsonPropertyValue(options, key, type, fallback, editorDefault, differences, form, std::string(), value))
        return false;
    value->given = type == PropertyType::Text ? helper->getStringValue(options, key) != nullptr : present;
    return true;
}

bool jsonGivesType(const rapidjson::Value& options, const char* key, PropertyType type)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    switch (type) {
    case PropertyType::Flag: return helper->getSubDictionary(options, key).IsBool();
    case PropertyType::Integer: return helper->getSubDictionary(options, key).IsInt();
    case PropertyType::Number: return helper->getSubDictionary(options, key).IsNumber();
    case PropertyType::Text: return helper->getSubDictionary(options, key).IsString();
    case PropertyType::Image:
    case PropertyType::File: return helper->getSubDictionary(options, (std::string(key) + "Data").c_str()).IsObject();
    }
    return false;
}

}  // namespace extension
}  // namespace basalt
