/*
 * Turns one key of a layout file into a PropertyValue that a table entry's setter can apply, for
 * JSON and for ".csb". rulesOf() gives the form's row of rules; the two value readers test an
 * entry's difference bits against that row's masks, so a form's behaviour is changed in its row
 * and not in the readers. A reader that returns false tells the table walk to skip the setter,
 * which leaves the widget as it was. The resource helpers resolve a reference to a name and a
 * type, where 0 is a path put after the folder and 1 a frame name used as it is.
 */
#include "extensions/studio/PropertyTable.h"

#include <array>
#include <cstdlib>

#include "basalt/base/ccTextNumbers.h"
#include "extensions/studio/CsbLoader.h"

namespace basalt {
namespace extension {

namespace {

// options[key], or null when options is no object or lacks the key: each
// key is looked up once, whatever the form asks of it.
const rapidjson::Value* findKey(const rapidjson::Value& options, const char* key)
{
    // The pointer returned points into the options, so it holds only while the document is
    // unchanged.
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
    // A whole number passes here too, so 3 serves a number entry, while 3.5 fails the integer test
    // above.
    case PropertyType::Number: return found->IsNumber();
    case PropertyType::Text: return found->IsString();
    case PropertyType::Image:
    case PropertyType::File: return found->IsObject();
    }
    return false;
}

}  // namespace

std::string csbValueText(CsbNode* node, CsbLoader* loader)
{
    const char* text = node->GetValue(loader);
    return text ? std::string(text) : std::string();
}

int csbInteger(const std::string& text)
{
    return ccIntFromText(text.c_str());
}

// Only 1 is true: a text that reads as 2 is false, unlike a C++ conversion to bool.
bool csbFlag(const std::string& text)
{
    return ccIntFromText(text.c_str()) == 1;
}

float csbNumber(const std::string& text)
{
    return (float)std::atof(text.c_str());
}

int truncateToInt(float value)
{
    // Converting a NaN or an out-of-range float to int is undefined, so both are settled before
    // the cast. The limit 2147483520 is the largest float below 2^31; the int maximum itself would
    // round up to 2^31 as a float. So 3e9 gives 2147483520, and -2.9 gives -2.
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return 2147483520;
    if (value <= -2147483520.0f) return -2147483520;
    return (int)value;
}

// The type is written even when the result is false, but the name is then left untouched.
bool jsonResource(const rapidjson::Value& options, const char* key, const std::string& directory, std::string* name,
                  int* type)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const rapidjson::Value& reference = helper->getSubDictionary(options, key);
    *type = helper->getIntValue(reference, "resourceType");
    const char* path = helper->getStringValue(reference, "path");
    if (!path || !*path) return false;
    switch (*type) {
    case 0: *name = directory + path; return true;
    case 1: *name = path; return true;
    default: return false;
    }
}

std::string csbResourcePath(CsbLoader* loader, CsbNode* node, int resourceType, const std::string& folder)
{
    if (!loader || !node || node->GetChildNum() < 1) return std::string();
    std::string path = csbValueText(&node->GetChildArray(loader)[0], loader);
    // Too short a path counts as no path, so "ab" yields the empty text whatever the type.
    if (path.size() < 3) return std::string();
    switch (resourceType) {
    case 0: return folder + path;
    case 1: return path;
    default: return std::string();
    }
}

bool csbResource(CsbLoader* loader, CsbNode* reference, const std::string& folder, std::string* name, int* type)
{
    // The type is the third child, so a shorter reference is turned away before index 2 is read;
    // name and type then keep what the caller put in them.
    if (!loader || !reference || reference->GetChildNum() < 3) return false;
    *type = csbInteger(csbValueText(&reference->GetChildArray(loader)[2], loader));
    *name = csbResourcePath(loader, reference, *type, folder);
    return (*type == 0 || *type == 1) && !name->empty();
}

const char kStageDefault[] = "";

// Every form's rules, side by side, made once.
const FormRules& rulesOf(LayoutForm form)
{
    // Rows are indexed by the enumeration's value, and a field not set below keeps its default
    // from FormRules. A new form needs its own row here and must be counted in kLayoutForms.
    static const std::array<FormRules, kLayoutForms> rows = [] {
        std::array<FormRules, kLayoutForms> r;
        FormRules& current = r[(size_t)LayoutForm::Current];
        current.lacks = kNotInCurrent;
        current.absentLeaves = kOnlyWhenGivenInCurrent;
        current.integerAsNumber = kJsonReadsNumber;
        current.editorDefaults = true;
        current.commonKeysSize = true;
        current.containerKeysSize = true;
        current.colourWhenAllGiven = true;
        current.clipsScrollAreas = true;
        current.fonts = FontPlace::TrueTypeBesideFile;

        FormRules& operations = r[(size_t)LayoutForm::Operations];
        operations.lacks = kNotInOperations;
        // An image's value lies under "<key>Data", but the presence test in jsonPropertyValue()
        // looks up the bare key, which is how kOperationsNeedBareKey takes effect.
        operations.absentLeaves = kOnlyWhenGiven | kOperationsNeedBareKey;
        operations.givenTextEmpty = kOnlyWhenGiven;
        operations.absentTextEmpty = kEmptyWhenAbsent;
        operations.integerAsNumber = kJsonReadsNumber;
        operations.containerKeysSize = true;
        operations.keepsEmptyName = true;
        operations.closingNeedsKeys = true;

        // Older files: as the operations, with images named bare, every
        // widget sized with its common keys and item sizes in pixels.
        FormRules& older = r[(size_t)LayoutForm::Older] = operations;
        // Assigned afresh and not added to, so the masks copied from the operations do not linger;
        // keepsEmptyName and closingNeedsKeys are not set again and stay on from the copy.
        older.lacks = kNotInOlder;
        older.absentLeaves = kOnlyWhenGiven;
        older.absentTextEmpty = kEmptyWhenAbsent | kOlderEmptyWhenAbsent;
        older.numberAsInteger = kOlderReadsInteger;
        older.imageAsFileName = kOlderNamesFileName;
        older.bareImageNames = true;
        older.commonKeysSize = true;
        older.containerKeysSize = false;
        older.pixelSizes = true;

        FormRules& csb = r[(size_t)LayoutForm::Csb];
        csb.lacks = kNotInCsb;
        csb.integerAsNumber = kCsbReadsNumber;
        csb.blocksAtEnd = true;
        csb.keysAsTheyCome = true;
        csb.commonKeysSize = true;
        csb.clipsScrollAreas = true;
        csb.fonts = FontPlace::BesideFile;
        csb.directPassFirst = kButtonClass | kImageViewClass | kLoadingBarClass | kLayoutClass;

        // The direct pass sets what it reads at once, and no colour key.
        FormRules& direct = r[(size_t)LayoutForm::CsbDirect] = csb;
        direct.lacks = kNotInCsb | kColourKey;
        direct.blocksAtEnd = false;
        return r;
    }();
    return rows[(size_t)form];
}

bool jsonPropertyValue(const rapidjson::Value& options, const char* key, PropertyType type, float fallback,
                       const char* editorDefault, unsigned differences, const FormRules& rules,
                       const std::string& folder, PropertyValue* value)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    value->rules = &rules;
    if (differences & rules.lacks) return false;
    const rapidjson::Value* found = findKey(options, key);
    const bool given = found != nullptr;
    // These three are set before most of the early returns, because readJsonProperties() reads
    // present even when nothing is applied. They describe the bare key, also for an image whose
    // value lies under another name.
    value->present = given;
    value->held = type == PropertyType::Text ? holdsType(found, type) : given;
    value->typed = holdsType(found, type);
    if (!given && (differences & rules.absentLeaves)) return false;
    // The marker is recognised by its address, not its content, so an entry must name
    // kStageDefault itself. Forms without editor defaults go on with the entry's fallback.
    if (editorDefault == kStageDefault) {
        if (rules.editorDefaults && !value->typed) return false;
        editorDefault = nullptr;
    }
    const bool useDefault = editorDefault && rules.editorDefaults;
    if (type == PropertyType::Image) {
        if (rules.bareImageNames) {
            // With the rename, the key "normal" is looked up as "normalFileName"; otherwise as
            // "normal".
            const std::string bare = (differences & rules.imageAsFileName) ? std::string(key) + "FileName" : key;
            value->text = olderImageName(options, bare.c_str(), folder, &value->imageType);
            return !value->text.empty();
        }
        return jsonResource(options, (std::string(key) + "Data").c_str(), folder, &value->text, &value->imageType);
    }
    if (type == PropertyType::File) {
        if (rules.bareImageNames) {
            const char* name = helper->getStringValue(options, key);
            if (!name) return false;
            value->text = folder + name;
            return true;
        }
        const rapidjson::Value& reference = helper->getSubDictionary(options, (std::string(key) + "Data").c_str());
        value->imageType = helper->getIntValue(reference, "resourceType");
        const char* path = helper->getStringValue(reference, "path");
        // A missing path leaves the folder alone as the text and still returns true, so the setter
        // runs and has to consult given, which is true only for resource type 0.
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
        if (!text && !(differences & (rules.givenTextEmpty | rules.absentTextEmpty))) return false;
        // An absent key that the form leaves alone has already returned above, so under
        // givenTextEmpty only a key holding another type arrives here and empties the text.
        value->text = text ? text : "";
        return true;
    }
    // The editor's default wins over the fallback only in a form that uses editor defaults. The
    // choice is also kept in the value, so that a setter refusing the file's number can fall back
    // to it.
    const float absent = useDefault ? (float)std::atof(editorDefault) : fallback;
    value->readsAbsent = true;
    value->absent = absent;
    const bool number = holdsType(found, PropertyType::Number);
    // An integer entry with this difference turns 7.9 into 7. Without it, the branch below accepts
    // only a JSON int, so 7.9 reads as the absent value instead.
    if (type == PropertyType::Integer && (differences & rules.integerAsNumber)) {
        value->integer = truncateToInt(number ? (float)found->GetDouble() : absent);
        value->number = (float)value->integer;
    } else if (type == PropertyType::Integer || (differences & rules.numberAsInteger)) {
        value->integer = holdsType(found, PropertyType::Integer) ? found->GetInt() : (int)absent;
        value->number = (float)value->integer;
    } else {
        value->number = number ? (float)found->GetDouble() : absent;
    }
    // A fallback does not count as given, which lets a setter such as readHorizontalAlignment()
    // leave the widget alone; an editor's default does count.
    value->given = given || useDefault;
    return true;
}

bool csbPropertyValue(CsbLoader* loader, CsbNode* child, const std::string& text, PropertyType type,
                      unsigned differences, const FormRules& rules, const std::string& folder, PropertyValue* value)
{
    // Only the fields of the entry's type are filled. The rest keep their defaults, so given stays
    // true for scalars and readsAbsent stays false.
    value->rules = &rules;
    switch (type) {
    case PropertyType::File: {
        // A file that cannot be read still gives its type.
        const bool read = csbResource(loader, child, folder, &value->text, &value->imageType);
        // The setter still runs for an unreadable file, so the text is emptied and given turned
        // off to tell it apart from a file that was read.
        if (!read) value->text.clear();
        value->given = read && value->imageType == 0;
        return true;
    }
    case PropertyType::Image: return csbResource(loader, child, folder, &value->text, &value->imageType);
    case PropertyType::Flag: value->flag = csbFlag(text); break;
    case PropertyType::Integer:
        // With the difference, "3.7" becomes 3 by way of a float, held to the range of
        // truncateToInt().
        value->integer = (differences & rules.integerAsNumber) ? truncateToInt(csbNumber(text)) : csbInteger(text);
        break;
    case PropertyType::Number: value->number = csbNumber(text); break;
    case PropertyType::Text: value->text = text; break;
    }
    return true;
}

std::string olderImageName(const rapidjson::Value& options, const char* key, const std::string& folder, int* type)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const char* name = helper->getStringValue(options, key);
    // A merged texture makes the name a frame, so the folder must not be put before it. An empty
    // name gives an empty result either way, which the caller takes as no image.
    if (helper->getBooleanValue(options, "useMergedTexture")) {
        *type = 1;
        return name ? name : "";
    }
    *type = 0;
    return name && *name ? folder + name : std::string();
}

bool givenJsonPropertyValue(const rapidjson::Value& options, const char* key, PropertyType type, float fallback,
                            const char* editorDefault, unsigned differences, const FormRules& rules,
                            PropertyValue* value)
{
    static const std::string kNoFolder;
    if (!jsonPropertyValue(options, key, type, fallback, editorDefault, differences, rules, kNoFolder, value))
        return false;
    // Replaces the wider meaning of given: an editor's default no longer counts, and a text counts
    // only when the key holds a text.
    value->given = value->held;
    return true;
}

}  // namespace extension
}  // namespace basalt
