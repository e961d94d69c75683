#pragma once
// A widget class's own keys as one table (key, type, defaults, setter) that
// every form of layout file walks: the current JSON form key by key in the
// table's order, the per-class JSON operations and older files likewise with
// their own defaults, and ".csb" child by child in the file's order. Where
// the forms truly read a key differently, the entry names the difference;
// what a form does to every key is its rules (FormRules), one row a form.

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

// Named differences between the forms, per entry: what only this key reads
// otherwise (a rename, a key one form lacks, a value of another type). Which
// form follows which difference is the form's rules' (FormRules).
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
    // JSON gives the integer as a number whose fraction is dropped (toward
    // zero); ".csb" gives it as an integer.
    kJsonReadsNumber = 1u << 11,
    // Absent, it leaves the widget as it is in the current JSON form too.
    kOnlyWhenGivenInCurrent = 1u << 12,
    // One of the colour keys (opacity, colour, anchor, flips): JSON reads
    // them after the class's own keys, the direct ".csb" pass not at all.
    kColourKey = 1u << 13,
    // A key a closing step of the class uses: a form whose closing steps
    // need their keys (FormRules::closingNeedsKeys) takes the step only when
    // the options hold every such key (of any type; an image under its bare
    // key).
    kClosingKey = 1u << 14,
};

// The widget classes whose own keys are a table, as a set a form's rule
// names (FormRules::directPassFirst).
enum TableClass : unsigned {
    kButtonClass = 1u << 0,
    kCheckBoxClass = 1u << 1,
    kImageViewClass = 1u << 2,
    kLoadingBarClass = 1u << 3,
    kLabelClass = 1u << 4,
    kLabelAtlasClass = 1u << 5,
    kLabelBMFontClass = 1u << 6,
    kLayoutClass = 1u << 7,
    kSliderClass = 1u << 8,
    kTextFieldClass = 1u << 9,
};

// Where a label's font lies: beside the layout file when it is a TrueType
// file, beside it whatever it is, or as the file names it.
enum class FontPlace {
    TrueTypeBesideFile,
    BesideFile,
    AsGiven
};

// The rules of one form of layout file, decided once for the form and
// handed down its walk: every key's value carries them (PropertyValue), and
// a reader's closing steps ask them, instead of a test of the form. The
// sets name differences above: the form follows the rule for an entry that
// names one of them.
struct FormRules
{
    // The entries the form does not read.
    unsigned lacks = 0;
    // Absent, the entry leaves the widget as it is.
    unsigned absentLeaves = 0;
    // Given but not of its type, a text entry is set as empty.
    unsigned givenTextEmpty = 0;
    // Absent or not a text, a text entry is set as empty.
    unsigned absentTextEmpty = 0;
    // An integer entry given as a number, its fraction dropped.
    unsigned integerAsNumber = 0;
    // A number entry given as an integer.
    unsigned numberAsInteger = 0;
    // An image entry named "<key>FileName".
    unsigned imageAsFileName = 0;
    // An absent key takes the editor's default (a container's background
    // colours: its class's).
    bool editorDefaults = false;
    // Images are named by their bare key, beside the file or, with
    // "useMergedTexture", frames; else by a "<key>Data" reference. A bare
    // name that is empty names nothing.
    bool bareImageNames = false;
    // A block of keys set together (the common pairs, opacity and colour, a
    // container's background colours, a scroll area's inner size, a
    // slider's percent) waits for the end of the widget's walk; else it is
    // set once its last key is read.
    bool blocksAtEnd = false;
    // Each key is set as it comes, whatever the keys it goes with: one side
    // of a size (the common pairs, a label's text area, a nine-slice image's
    // size, a field's touch area), a nine-slice button's size, a field's
    // limit or password style whatever its switch. Else a size is set once
    // both sides are given, a switched key only when switched on.
    bool keysAsTheyCome = false;
    // A widget's width and height size it with the common keys; a
    // container's own keys size it (from the common keys' values).
    bool commonKeysSize = false;
    bool containerKeysSize = false;
    // The widget's colour is set only when all three components are given.
    bool colourWhenAllGiven = false;
    // A name given empty is kept (else the widget is "default").
    bool keepsEmptyName = false;
    // A scroll area's clipping is read with the container's keys (else it
    // is left to the scroll area, which does not read it).
    bool clipsScrollAreas = false;
    // Where a label's font lies.
    FontPlace fonts = FontPlace::AsGiven;
    // A closing step is taken only when the keys it uses (kClosingKey) are
    // given: a character map's every key, a slider's bar (named under its
    // bare key) for its length to be fitted.
    bool closingNeedsKeys = false;
    // A character map's item size is given in pixels of the content scale.
    bool pixelSizes = false;
    // The classes (TableClass) whose keys every widget carries are applied
    // at once, in the direct pass, before the staged walk reads them again.
    unsigned directPassFirst = 0;
};

// The forms of layout file: the current JSON form, the current reader's
// per-class operations, older files, and ".csb" (whose own keys are named as
// the current JSON form's, given as texts) in its staged walk and in the
// direct pass of the keys every widget carries.
enum class LayoutForm {
    Current,
    Operations,
    Older,
    Csb,
    CsbDirect
};
const size_t kLayoutForms = (size_t)LayoutForm::CsbDirect + 1;

// The rules of the form.
const FormRules& rulesOf(LayoutForm form);

// The editor's default of a key whose default depends on the widget's class
// and is held by the stage (a container's background colours): the current
// JSON form reads the key only where the file gives a value of its type.
extern const char kStageDefault[];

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
    // JSON: the options hold the key, of whatever type.
    bool present = false;
    bool typed = true;  // JSON: the options hold the key as a value of its type
    // What the form takes for the key when absent, when it reads an absent
    // key (a refused value reads as absent): JSON, not ".csb".
    bool readsAbsent = false;
    float absent = 0.0f;
    // The rules of the form the value was read in.
    const FormRules* rules = nullptr;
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
    // as its digits); null for none; kStageDefault for the stage's.
    const char* editorDefault;
    void (*apply)(W* widget, Stage& stage, const PropertyValue& value);
    unsigned differences;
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
                       const char* editorDefault, unsigned differences, const FormRules& rules,
                       const std::string& folder, PropertyValue* value);
// The value of one ".csb" child of the type, read in the form; false for an
// image that names nothing.
bool csbPropertyValue(CsbLoader* loader, CsbNode* child, const std::string& text, PropertyType type,
                      unsigned differences, const FormRules& rules, const std::string& folder, PropertyValue* value);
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

// Each entry of the table read from a JSON "options" object in the form, in
// the table's order. True when the options hold every key of the table that
// a closing step uses (kClosingKey).
template <class W, class Stage, size_t N>
bool readJsonProperties(W* widget, Stage& stage, const Property<W, Stage> (&table)[N], const rapidjson::Value& options,
                        const FormRules& rules, const std::string& folder)
{
    bool closingKeysHeld = true;
    for (const Property<W, Stage>& p : table) {
        PropertyValue value;
        if (jsonPropertyValue(options, p.key, p.type, p.fallback, p.editorDefault, p.differences, rules, folder,
                              &value)) {
            p.apply(widget, stage, value);
        }
        if ((p.differences & kClosingKey) && !value.present) closingKeysHeld = false;
    }
    return closingKeysHeld;
}

// One ".csb" child by its name, read in the form (the staged walk's unless
// named): false when no entry of the table the form reads has it.
template <class W, class Stage, size_t N>
bool readCsbProperty(W* widget, Stage& stage, const Property<W, Stage> (&table)[N], CsbLoader* loader, CsbNode* child,
                     const std::string& name, const std::string& text, const std::string& folder,
                     const FormRules& rules = rulesOf(LayoutForm::Csb))
{
    for (const Property<W, Stage>& p : table) {
        const bool image = p.type == PropertyType::Image || p.type == PropertyType::File;
        if ((p.differences & rules.lacks) || !csbNameIs(name, p.key, image)) continue;
        PropertyValue value;
        if (csbPropertyValue(loader, child, text, p.type, p.differences, rules, folder, &value)) {
            p.apply(widget, stage, value);
        }
        return true;
    }
    return false;
}

// The keys of a text area both text widgets read. A form that sets keys as
// they come sets each side so, where the widget can (its stage's
// kAreaSideBySide: a label can, a field's area is read only in the current
// form); else the area is set once both sides are given. An alignment is
// set only when given.
template <class W, class Stage> void readAreaWidth(W* widget, Stage& s, const PropertyValue& v)
{
    if constexpr (Stage::kAreaSideBySide) {
        if (v.rules->keysAsTheyCome) widget->setTextAreaSize(CCSize(v.number, widget->getTextAreaSize().height));
    }
    s.areaWidth = v.number;
    s.areaWidthGiven = v.given;
}

template <class W, class Stage> void readAreaHeight(W* widget, Stage& s, const PropertyValue& v)
{
    if constexpr (Stage::kAreaSideBySide) {
        if (v.rules->keysAsTheyCome) {
            widget->setTextAreaSize(CCSize(widget->getTextAreaSize().width, v.number));
            return;
        }
    }
    if (s.areaWidthGiven && v.given) widget->setTextAreaSize(CCSize(s.areaWidth, v.number));
}

template <class W, class Stage> void readHorizontalAlignment(W* widget, Stage&, const PropertyValue& v)
{
    if (v.given) widget->setTextHorizontalAlignment(v.integer);
}

template <class W, class Stage> void readVerticalAlignment(W* widget, Stage&, const PropertyValue& v)
{
    if (v.given) widget->setTextVerticalAlignment(v.integer);
}

// As jsonPropertyValue, for a key that names no image; value->given says
// whether the options hold the key (a text: hold a text under it).
bool givenJsonPropertyValue(const rapidjson::Value& options, const char* key, PropertyType type, float fallback,
                            const char* editorDefault, unsigned differences, const FormRules& rules,
                            PropertyValue* value);

// The entries of a table of keys that name no image, read from a JSON
// "options" object in the form in the table's order: those JSON reads
// before the class's own keys, or (colourKeys) those with kColourKey.
template <class W, class Stage, size_t N>
void readJsonPart(W* widget, Stage& stage, const Property<W, Stage> (&table)[N], const rapidjson::Value& options,
                  const FormRules& rules, bool colourKeys)
{
    for (const Property<W, Stage>& p : table) {
        if (((p.differences & kColourKey) != 0) != colourKeys) continue;
        PropertyValue value;
        if (givenJsonPropertyValue(options, p.key, p.type, p.fallback, p.editorDefault, p.differences, rules, &value))
            p.apply(widget, stage, value);
    }
}

}  // namespace extension
}  // namespace basalt
