#include "extensions/studio/PropertyTable.h"

#include <cstdlib>

#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/WidgetReader.h"

namespace basalt {
namespace extension {

namespace {

// options[key], or null when options is no object or lacks the key: each
// key is looked up once, whatever the form asks of it.
const rapidjson::Value* findKey(const rapidjson::Value& options, const char* key)
{
    if (!key || !options.IsObject()) return nullptr;
    rapidjson::Value::ConstMemberIterator it = options.FindMember(key);
    return it == options.MemberEnd() ? nullptr : &it->value;
}

bool holdsType(const rapidjson::Value* found, PropertyType type)
{
    if (!found) return false;
    switch (type) {
    case PropertyType::Flag: return found->IsBool();
    case PropertyType::Integer: return found->IsInt();
    case PropertyType::Number: return found->IsNumber();
    case PropertyType::Text: return found->IsString();
    case PropertyType::Image:
    case PropertyType::File: return found->IsObject();
    }
    return false;
}

}  // namespace

bool jsonPropertyValue(const rapidjson::Value& options, const char* key, PropertyType type, float fallback,
                       const char* editorDefault, unsigned differences, JsonForm form, const std::string& folder,
                       PropertyValue* value)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    if (form == JsonForm::Older && (differences & kNotInOlder)) return false;
    if (form == JsonForm::Current && (differences & kNotInCurrent)) return false;
    if (form == JsonForm::Operations && (differences & kNotInOperations)) return false;
    const rapidjson::Value* found = findKey(options, key);
    const bool given = found != nullptr;
    value->held = type == PropertyType::Text ? holdsType(found, type) : given;
    if (form == JsonForm::Operations && (differences & kOperationsNeedBareKey) && !given) return false;
    if (form == JsonForm::Current && (differences & kOnlyWhenGivenInCurrent) && !given) return false;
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
    // The scalar types, read as the dictionary helper reads them: a member
    // of another type counts as absent.
    if (type == PropertyType::Flag) {
        value->flag = holdsType(found, type) ? found->GetBool() : fallback != 0.0f;
        return true;
    }
    if (type == PropertyType::Text) {
        const char* text = value->held ? found->GetString() : (useDefault ? editorDefault : nullptr);
        // Given but not a text: read as empty where only a given key counts.
        const bool emptyWhenAbsent = (form != JsonForm::Current && (differences & kEmptyWhenAbsent)) ||
                                     (form == JsonForm::Older && (differences & kOlderEmptyWhenAbsent));
        if (!text && !onlyWhenGiven && !emptyWhenAbsent) return false;
        value->text = text ? text : "";
        return true;
    }
    const float absent = useDefault ? (float)std::atof(editorDefault) : fallback;
    const bool number = holdsType(found, PropertyType::Number);
    if (type == PropertyType::Integer && (differences & kJsonReadsNumber)) {
        value->integer = WidgetReader::truncateToInt(number ? (float)found->GetDouble() : absent);
        value->number = (float)value->integer;
    } else if (type == PropertyType::Integer || (form == JsonForm::Older && (differences & kOlderReadsInteger))) {
        value->integer = holdsType(found, PropertyType::Integer) ? found->GetInt() : (int)absent;
        value->number = (float)value->integer;
    } else {
        value->number = number ? (float)found->GetDouble() : absent;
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
    static const std::string kNoFolder;
    if (!jsonPropertyValue(options, key, type, fallback, editorDefault, differences, form, kNoFolder, value))
        return false;
    value->given = value->held;
    return true;
}

bool jsonGivesType(const rapidjson::Value& options, const char* key, PropertyType type)
{
    const bool image = type == PropertyType::Image || type == PropertyType::File;
    return holdsType(findKey(options, image ? (std::string(key) + "Data").c_str() : key), type);
}

}  // namespace extension
}  // namespace basalt
