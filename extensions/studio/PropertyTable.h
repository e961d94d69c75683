#pragma once
// A widget class's own keys as one table (key, type, defaults, setter) that
// every form of layout file walks: the current JSON form key by key in the
// table's order, the per-class JSON operations and older files likewise with
// their own defaults, and ".csb" child by child in the file's order. Where
// the forms truly read a key differently, the entry names the difference.

#include <cstddef>
#include <string>

#include "basalt/base/CCGeometry.h"
#include "basalt/base/ccTypes.h"
#include "extensions/studio/DictionaryHelper.h"

namespace basalt {
namespace ui {
class Widget;
}
namespace extension {

class CsbLoader;
struct CsbNode;

// The JSON forms a widget's own keys are read in.
enum class JsonForm {
    // The current format's readers: an absent key takes the editor's
    // default.
    Current,
    // The current reader's per-class operations: an absent key that has an
    // editor's default leaves the widget as it is.
    Operations,
    // Older files: as Operations, with images named bare ("normal", not
    // "normalData"), beside the file or, with "useMergedTexture", frames.
    Older,
};

enum class PropertyType {
    Flag,
    Integer,
    Number,
    Text,
    Image,
    // A file beside the layout (a font, a character map): only a file, not
    // a frame, is read, and an empty path names the folder itself.
    File
};

// Named differences between the forms, per entry.
enum PropertyDifference : unsigned {
    // Older files give the number as an integer (a fraction is dropped).
    kOlderReadsInteger = 1u << 0,
    // Absent, it leaves the widget as it is in the per-class operations and
    // older files (the current form takes the editor's default).
    kOnlyWhenGiven = 1u << 1,
    // Older files do not read this key for the class.
    kNotInOlder = 1u << 2,
    // Absent or not a text, the text is set as empty in older files (the
    // per-class operations leave the widget's own).
    kOlderEmptyWhenAbsent = 1u << 3,
    // Absent or not a text, the text is set as empty in the per-class
    // operations and older files.
    kEmptyWhenAbsent = 1u << 4,
    // ".csb" gives the integer as a number whose fraction is dropped.
    kCsbReadsNumber = 1u << 5,
    // The current JSON form, the per-class operations or ".csb" do not read
    // this key for the class (the forms name the same thing differently).
    kNotInCurrent = 1u << 6,
    kNotInOperations = 1u << 7,
    kNotInCsb = 1u << 8,
    // The per-class operations read the image only when its bare key is
    // given too.
    kOperationsNeedBareKey = 1u << 9,
    // Older files name the image "<key>FileName".
    kOlderNamesFileName = 1u << 10,
    // The current JSON form reads the key only where the file gives it as a
    // value of its type; elsewhere the stage keeps what it holds (a default
    // that depends on the widget's class).
    kStageGivesDefault = 1u << 11,
    // JSON gives the integer as a number whose fraction is dropped (toward
    // zero); ".csb" gives it as an integer.
    kJsonReadsNumber = 1u << 12,
    // Absent, it leaves the widget as it is in the current JSON form too.
    kOnlyWhenGivenInCurrent = 1u << 13,
    // The direct ".csb" form does not read this key.
    kNotInDirectCsb = 1u << 14,
    // JSON reads it after the class's own keys (with the colour).
    kAfterOwnKeys = 1u << 15,
};

// The rules of one form of layout file, decided once for the form: which
// keys it lacks, what an absent key does, how it names an image and how it
// reads an integer or a number. Each rule is a set of the differences
// above: the form follows the rule for an entry that names one of them.
struct FormRules
{
    // The entries the form does not read.
    unsigned lacks;
    // Absent, the entry leaves the widget as it is.
    unsigned absentLeaves;
    // Given but not of its type, a text entry is set as empty.
    unsigned givenTextEmpty;
    // Absent or not a text, a text entry is set as empty.
    unsigned absentTextEmpty;
    // Read only where the file gives a value of its type.
    unsigned onlyTyped;
    // An integer entry given as a number, its fraction dropped.
    unsigned integerAsNumber;
    // A number entry given as an integer.
    unsigned numberAsInteger;
    // An image entry named "<key>FileName".
    unsigned imageAsFileName;
    // An absent key takes the editor's default.
    bool editorDefaults;
    // Images are named by their bare key, beside the file or, with
    // "useMergedTexture", frames; else by a "<key>Data" reference.
    bool bareImageNames;
};

// The rules of a JSON form, and of ".csb" (whose own keys are named as the
// current JSON form's, given as texts).
const FormRules& jsonRules(JsonForm form);
extern const FormRules kCsbRules;

// A key's value as read from a file.
struct PropertyValue
{
    bool flag = false;
    int integer = 0;
    float number = 0.0f;
    std::string text;   // a text, or an image's name
    int imageType = 0;  // an image's resource type: 0 a file, 1 a frame
    bool given = true;  // a number the file or the editor's default gives;
                        // a file that is read
    bool held = false;  // JSON: the options hold the key (a text: as a text)
    bool typed = true;  // JSON: the options hold the key as a value of its type
};

template <class W, class Stage> struct Property
{
    // The key; an image's base name ("normal" for the current forms'
    // "normalData").
    const char* key;
    PropertyType type;
    // What the per-class operations and older files take for an absent
    // number or flag (and the current form, without an editor's default).
    float fallback;
    // What the current JSON form takes for an absent key, as text (a number
    // as its digits); null for none.
    const char* editorDefault;
    void (*apply)(W* widget, Stage& stage, const PropertyValue& value);
    unsigned differences;
    // Told when the JSON options hold the key, whether or not the form reads
    // a value from it; null for none.
    void (*held)(Stage& stage) = nullptr;
};

// The value text of a ".csb" node ("" when it has none).
std::string csbValueText(CsbNode* node, CsbLoader* loader);
// ".csb" gives every value as a text: an integer, a flag (1 is true) or a
// number.
int csbInteger(const std::string& text);
bool csbFlag(const std::string& text);
float csbNumber(const std::string& text);
// A JSON number truncated toward zero, held within the int range.
int truncateToInt(float value);
// A JSON resource reference ("path", "resourceType") under key: true with
// the name and type to load when there is something to load (type 0 a
// non-empty path, put after directory; type 1 a frame name).
bool jsonResource(const rapidjson::Value& options, const char* key, const std::string& directory, std::string* name,
                  int* type);
// The path of a ".csb" resource reference (children: path, plist, type),
// resolved by type: 0 a file in the folder, 1 a sprite-frame name; the
// empty text otherwise or for a path under 3 characters.
std::string csbResourcePath(CsbLoader* loader, CsbNode* node, int resourceType, const std::string& folder);
// A ".csb" resource reference: true with the name and type when its type
// is 0 or 1 and it names something. A reference with fewer than three
// children names nothing.
bool csbResource(CsbLoader* loader, CsbNode* reference, const std::string& folder, std::string* name, int* type);

// The value of one key of a JSON "options" object in the form; false when
// the form applies nothing for it.
bool jsonPropertyValue(const rapidjson::Value& options, const char* key, PropertyType type, float fallback,
                       const char* editorDefault, unsigned differences, JsonForm form, const std::string& folder,
                       PropertyValue* value);
// The value of one ".csb" child of the type; false for an image that names
// nothing.
bool csbPropertyValue(CsbLoader* loader, CsbNode* child, const std::string& text, PropertyType type,
                      unsigned differences, const std::string& folder, PropertyValue* value);
// An older file's image name under key: beside the file, or a frame name
// with "useMergedTexture"; empty for none.
std::string olderImageName(const rapidjson::Value& options, const char* key, const std::string& folder, int* type);

// Whether a ".csb" child's name is the key (an image's: the key and
// "Data"). Every child is matched against a table, so the first letter
// settles most entries before any comparison of the whole.
inline bool csbNameIs(const std::string& name, const char* key, bool image)
{
    if (name[0] != key[0]) return false;
    const size_t length = std::char_traits<char>::length(key);
    if (name.size() != length + (image ? 4 : 0) || name.compare(0, length, key) != 0) return false;
    return !image || name.compare(length, 4, "Data") == 0;
}

// Each entry of the table read from a JSON "options" object, in the table's
// order.
template <class W, class Stage, size_t N>
void readJsonProperties(W* widget, Stage& stage, const Property<W, Stage> (&table)[N], const rapidjson::Value& options,
                        JsonForm form, const std::string& folder)
{
    for (const Property<W, Stage>& p : table) {
        PropertyValue value;
        if (jsonPropertyValue(options, p.key, p.type, p.fallback, p.editorDefault, p.differences, form, folder,
                              &value)) {
            p.apply(widget, stage, value);
        }
        if (p.held && value.held) p.held(stage);
    }
}

// One ".csb" child by its name: false when no entry of the table has it.
template <class W, class Stage, size_t N>
bool readCsbProperty(W* widget, Stage& stage, const Property<W, Stage> (&table)[N], CsbLoader* loader, CsbNode* child,
                     const std::string& name, const std::string& text, const std::string& folder)
{
    for (const Property<W, Stage>& p : table) {
        const bool image = p.type == PropertyType::Image || p.type == PropertyType::File;
        if ((p.differences & kCsbRules.lacks) || !csbNameIs(name, p.key, image)) continue;
        PropertyValue value;
        if (csbPropertyValue(loader, child, text, p.type, p.differences, folder, &value)) p.apply(widget, stage, value);
        return true;
    }
    return false;
}

// The keys of a text area both text widgets read. JSON sets the area once
// both sides are given; a stage whose kAreaSideBySide is true sets each side
// as it comes when read from ".csb". An alignment is set only when given.
template <class W, class Stage> void readAreaWidth(W* widget, Stage& s, const PropertyValue& v)
{
    if constexpr (Stage::kAreaSideBySide) {
        if (s.binary) widget->setTextAreaSize(CCSize(v.number, widget->getTextAreaSize().height));
    }
    s.areaWidth = v.number;
    s.areaWidthGiven = v.given;
}

template <class W, class Stage> void readAreaHeight(W* widget, Stage& s, const PropertyValue& v)
{
    if constexpr (Stage::kAreaSideBySide) {
        if (s.binary) {
            widget->setTextAreaSize(CCSize(widget->getTextAreaSize().width, v.number));
            return;
        }
    }
    if (s.areaWidthGiven && v.given) widget->setTextAreaSize(CCSize(s.areaWidth, v.number));
}

template <class W, class Stage> void readHorizontalAlignment(W* widget, Stage&, const PropertyValue& v)
{
    if (v.given) widget->setTextHorizontalAlignment((CCTextAlignment)v.integer);
}

template <class W, class Stage> void readVerticalAlignment(W* widget, Stage&, const PropertyValue& v)
{
    if (v.given) widget->setTextVerticalAlignment((CCVerticalTextAlignment)v.integer);
}

// As jsonPropertyValue, for a key that names no image; value->given says
// whether the options hold the key (a text: hold a text under it).
bool givenJsonPropertyValue(const rapidjson::Value& options, const char* key, PropertyType type, float fallback,
                            const char* editorDefault, unsigned differences, JsonForm form, PropertyValue* value);

// The entries of a table of keys that name no image, read from a JSON
// "options" object in the table's order: those JSON reads before the
// class's own keys, or (afterOwnKeys) those with kAfterOwnKeys.
template <class W, class Stage, size_t N>
void readJsonPart(W* widget, Stage& stage, const Property<W, Stage> (&table)[N], const rapidjson::Value& options,
                  JsonForm form, bool afterOwnKeys)
{
    for (const Property<W, Stage>& p : table) {
        if (((p.differences & kAfterOwnKeys) != 0) != afterOwnKeys) continue;
        PropertyValue value;
        if (givenJsonPropertyValue(options, p.key, p.type, p.fallback, p.editorDefault, p.differences, form, &value))
            p.apply(widget, stage, value);
    }
}

// As readCsbProperty, for a table of keys that name no image: false too for
// an entry with any of the differences in skip, which is left unread.
template <class W, class Stage, size_t N>
bool readCsbPropertyUnless(W* widget, Stage& stage, const Property<W, Stage> (&table)[N], unsigned skip,
                           CsbLoader* loader, CsbNode* child, const std::string& name, const std::string& text)
{
    for (const Property<W, Stage>& p : table) {
        if ((p.differences & kCsbRules.lacks) || !csbNameIs(name, p.key, false)) continue;
        if (p.differences & skip) return false;
        PropertyValue value;
        csbPropertyValue(loader, child, text, p.type, p.differences, std::string(), &value);
        p.apply(widget, stage, value);
        return true;
    }
    return false;
}
// Whether a current-form JSON "options" object gives the key as a value of
// the type (an image or file as its "<key>Data" reference).
bool jsonGivesType(const rapidjson::Value& options, const char* key, PropertyType type);

}  // namespace extension
}  // namespace basalt
