/*
 * Fills the three kinds of text widget from JSON or ".csb", each through its own table of keys. A
 * font label and a bitmap-font label are set key by key as their rows run. A character-map label
 * needs its text, picture, item size and first character in a single call, so its rows only stage
 * values and finishAtlas makes the call afterwards. Every text passes through
 * LayoutTextBudget::admit before it reaches a widget, with the unit that suits the way that label
 * draws.
 */
#include "extensions/studio/LabelReader.h"

#include <cctype>

#include "basalt/director/CCDirector.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/LabelAtlas.h"
#include "extensions/GUI/LabelBMFont.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/LayoutTextBudget.h"

namespace basalt {
namespace extension {

namespace {

// Shared by the font label and the bitmap-font label, so both show the same text where the default
// applies.
const char* const kDefaultText = "Text Label";

// A TrueType font named in a layout lies beside the layout file; any other
// name is a system font's.
bool isTrueTypeFile(const std::string& name)
{
    // The last dot decides: "Title.v2.ttf" ends in ".ttf" and passes, "Title.ttf.bak" does not,
    // and a name without a dot is taken as a system font.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot);
    // toupper is undefined for negative values, and the bytes of a UTF-8 name can be negative as
    // plain char, hence the cast first.
    for (char& c : extension) c = (char)std::toupper((unsigned char)c);
    return extension == ".TTF";
}

typedef PropertyType T;

// ------------------------------------------------------------ font label

struct LabelStage
{
    static constexpr bool kAreaSideBySide = true;
    // A row's function is handed the widget, this stage and the value, so the folder travels in
    // the stage; it has to be set before the table is read.
    std::string folder;
    float areaWidth = 0.0f;
    bool areaWidthGiven = false;
};

typedef Property<ui::Label, LabelStage> LabelProperty;

const LabelProperty kLabelProperties[] = {
    {"touchScaleEnable", T::Flag, 0, nullptr,
     [](ui::Label* l, LabelStage&, const PropertyValue& v) { l->setTouchScaleChangeEnabled(v.flag); }, 0},
    // Without a text the per-class operations leave the label's own.
    {"text", T::Text, 0, kDefaultText,
     [](ui::Label* l, LabelStage&, const PropertyValue& v) {
         // DecodedGlyphs is this label's unit; the character map passes ByteQuads and the bitmap
         // font Utf16Units, so the three calls are not interchangeable.
         l->setText(LayoutTextBudget::admit(v.text, LayoutTextBudget::Drawn::DecodedGlyphs, l));
     },
     kOlderEmptyWhenAbsent},
    {"fontSize", T::Integer, 0, "20",
     [](ui::Label* l, LabelStage&, const PropertyValue& v) { l->setFontSize(WidgetReader::clampFontSize(v.integer)); },
     kOnlyWhenGiven},
    {"fontName", T::Text, 0, "微软雅黑",
     [](ui::Label* l, LabelStage& s, const PropertyValue& v) {
         // The form's rules decide where a font is looked for. Under TrueTypeBesideFile with the
         // folder "ui/", "Title.ttf" becomes "ui/Title.ttf" while "Arial" stays as it is; under
         // BesideFile both get the folder.
         const FontPlace place = v.rules->fonts;
         const bool beside = place == FontPlace::BesideFile ||
                             (place == FontPlace::TrueTypeBesideFile && isTrueTypeFile(v.text));
         // The two strings are joined as they are, so the folder must already end in its
         // separator.
         l->setFontName(beside ? s.folder + v.text : v.text);
     },
     kOnlyWhenGiven},
    {"areaWidth", T::Number, 0, nullptr, &readAreaWidth<ui::Label, LabelStage>, 0},
    {"areaHeight", T::Number, 0, nullptr, &readAreaHeight<ui::Label, LabelStage>, 0},
    {"hAlignment", T::Integer, 0, nullptr, &readHorizontalAlignment<ui::Label, LabelStage>, 0},
    {"vAlignment", T::Integer, 0, nullptr, &readVerticalAlignment<ui::Label, LabelStage>, 0},
};

// ------------------------------------------------------- character map

// A character-map label's keys all go into one call, made once they are
// read.
struct AtlasStage
{
    // Starts empty, as the other members start at zero or false, so a key whose row does not run
    // passes an empty string or 0 to the closing call.
    std::string stringValue;
    std::string charMapFile;
    // The source kind that came with the name. The ".csb" path makes the closing call for 0 and no
    // other value.
    int charMapType = 0;
    // Tested by the JSON path, which leaves the label untouched when the file names no character
    // map.
    bool charMapGiven = false;
    int itemWidth = 0;
    int itemHeight = 0;
    std::string startCharMap;
};

typedef Property<ui::LabelAtlas, AtlasStage> AtlasProperty;

// Every key goes into the closing call (a character map named by a
// reference is held under its bare key too).
const AtlasProperty kLabelAtlasProperties[] = {
    {"stringValue", T::Text, 0, "0123456789",
     [](ui::LabelAtlas*, AtlasStage& s, const PropertyValue& v) { s.stringValue = v.text; },
     kOnlyWhenGiven | kClosingKey},
    {"charMapFile", T::File, 0, nullptr,
     [](ui::LabelAtlas*, AtlasStage& s, const PropertyValue& v) {
         // Name, kind and presence are taken together so that they describe the same key.
         s.charMapFile = v.text;
         s.charMapType = v.imageType;
         s.charMapGiven = v.given;
     },
     kClosingKey},
    {"itemWidth", T::Integer, 0, "24",
     [](ui::LabelAtlas*, AtlasStage& s, const PropertyValue& v) { s.itemWidth = v.integer; },
     kCsbReadsNumber | kClosingKey},
    {"itemHeight", T::Integer, 0, "32",
     [](ui::LabelAtlas*, AtlasStage& s, const PropertyValue& v) { s.itemHeight = v.integer; },
     kCsbReadsNumber | kClosingKey},
    {"startCharMap", T::Text, 0, nullptr,
     [](ui::LabelAtlas*, AtlasStage& s, const PropertyValue& v) { s.startCharMap = v.text; },
     kOnlyWhenGiven | kClosingKey},
};

// The staged keys in one call.
void finishAtlas(ui::LabelAtlas* label, const AtlasStage& stage)
{
    // The sizes are clamped here, after any scaling by the JSON path, so both forms hand
    // setProperty clamped values.
    label->setProperty(LayoutTextBudget::admit(stage.stringValue, LayoutTextBudget::Drawn::ByteQuads, label),
                       stage.charMapFile, WidgetReader::clampNonNegative(stage.itemWidth),
                       WidgetReader::clampNonNegative(stage.itemHeight), stage.startCharMap);
}

// --------------------------------------------------------- bitmap font

typedef Property<ui::LabelBMFont, int> BMFontProperty;

// Nothing has to wait for another key in this table, so its stage is a plain int that no row
// reads.
const BMFontProperty kLabelBMFontProperties[] = {
    {"fileName", T::File, 0, nullptr,
     [](ui::LabelBMFont* l, int&, const PropertyValue& v) {
         // An absent font file must not reach setFntFile as an empty name; the label keeps the
         // font it has.
         if (v.given) l->setFntFile(v.text.c_str());
     },
     0},
    {"text", T::Text, 0, kDefaultText,
     [](ui::LabelBMFont* l, int&, const PropertyValue& v) {
         // admit's result lives at least until this statement ends, which keeps the pointer valid
         // for the length of the call.
         l->setText(LayoutTextBudget::admit(v.text, LayoutTextBudget::Drawn::Utf16Units, l).c_str());
     },
     kEmptyWhenAbsent},
};

}  // namespace

// ------------------------------------------------------------- LabelReader

BASALT_WIDGET_READER_INSTANCE(LabelReader)

void LabelReader::readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                              const std::string& folder, const CommonValues&)
{
    LabelStage stage;
    // Has to precede the table read, since the fontName row joins this folder to the name.
    stage.folder = folder;
    readOwnTable(widget, kLabelProperties, stage, options, rules, folder);
}

void LabelReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    readCurrentJson<ui::Label>(widget, options, context, &readOwnJson);
}

void LabelReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    CommonValues common;
    LabelStage stage;
    stage.folder = context.folder;
    // The common values are applied only if the read returned a label.
    if (readStagedCsb(widget, loader, node, context, kLabelProperties, stage, common, kLabelClass)) {
        endStaged(widget, common);
    }
}

// -------------------------------------------------------- LabelAtlasReader

BASALT_WIDGET_READER_INSTANCE(LabelAtlasReader)

void LabelAtlasReader::readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                                   const std::string& folder, const CommonValues&)
{
    AtlasStage stage;
    // An answer from readOwnTable about the table's keys; while it is false the closing call is
    // not made.
    bool keysGiven = false;
    ui::LabelAtlas* label = readOwnTable(widget, kLabelAtlasProperties, stage, options, rules, folder, &keysGiven);
    // Without a character map or the needed keys the label keeps its present state, instead of
    // being rebuilt from empty values.
    if (!label || !stage.charMapGiven || !keysGiven) return;
    // A bare name that is empty names nothing: a character map named, not
    // only its folder.
    if (rules.bareImageNames && stage.charMapFile.size() <= folder.size()) return;
    if (rules.pixelSizes) {
        // Sizes given in pixels become points: at a scale of 2, an item width of 24 becomes 12,
        // and 25 gives 12.5, cut to 12.
        float scale = CCDirector::sharedDirector()->getContentScaleFactor();
        // Written as a negated test so that it catches NaN as well as zero and negative factors;
        // the sizes are then divided by 1 and stay as they were.
        if (!(scale > 0)) scale = 1;
        stage.itemWidth = truncateToInt(stage.itemWidth / scale);
        stage.itemHeight = truncateToInt(stage.itemHeight / scale);
    }
    finishAtlas(label, stage);
}

void LabelAtlasReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    readCurrentJson<ui::LabelAtlas>(widget, options, context, &readOwnJson);
}

void LabelAtlasReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    CommonValues common;
    AtlasStage stage;
    // No pixel scaling follows in this form: the staged item sizes go to finishAtlas as read.
    ui::LabelAtlas* label = readStagedCsb(widget, loader, node, context, kLabelAtlasProperties, stage, common,
                                          kLabelAtlasClass);
    if (!label) return;
    // A character map that cannot be read is set as none; a frame is not one.
    if (stage.charMapType == 0) finishAtlas(label, stage);
    // Runs even when the closing call was skipped, so a label without a usable character map still
    // gets its common values.
    endStaged(widget, common);
}

// ------------------------------------------------------- LabelBMFontReader

BASALT_WIDGET_READER_INSTANCE(LabelBMFontReader)

void LabelBMFontReader::readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                                    const std::string& folder, const CommonValues&)
{
    // Fills the stage parameter the shared reader asks for; its value has no effect.
    int none = 0;
    readOwnTable(widget, kLabelBMFontProperties, none, options, rules, folder);
}

void LabelBMFontReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options,
                                         const ReadContext& context)
{
    readCurrentJson<ui::LabelBMFont>(widget, options, context, &readOwnJson);
}

void LabelBMFontReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node,
                                        const ReadContext& context)
{
    CommonValues common;
    int none = 0;
    if (readStagedCsb(widget, loader, node, context, kLabelBMFontProperties, none, common, kLabelBMFontClass)) {
        endStaged(widget, common);
    }
}

}  // namespace extension
}  // namespace basalt
