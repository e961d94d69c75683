/*
 * Fills buttons and check boxes from layout data, in JSON or CSB form, through tables that pair
 * each key with a setter. Both forms share one table per widget, so a new key is added in one
 * place. Most button keys act on the widget as they are read; those that depend on each other are
 * gathered in a ButtonStage, and finishButton applies them after the whole table has been read. A
 * check box has nothing to gather, so its setters do all the work.
 */
#include "extensions/studio/ButtonReader.h"

#include "extensions/GUI/Button.h"
#include "extensions/GUI/CheckBox.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/LayoutTextBudget.h"
#include "extensions/studio/PropertyTable.h"

namespace basalt {
namespace extension {

namespace {

// What a button's keys set only once all are read.
struct ButtonStage
{
    // Four keys each fill one field, so the button gets the finished rectangle in a single call.
    CCRect capInsets;
    CCSize scale9Size;
    // These tell a side written as 0 from a side left out, which the number alone can't show.
    bool scale9WidthGiven = false;
    bool scale9HeightGiven = false;
    // White, so a title without colour keys still gets a defined colour. Values are kept as read,
    // outside 0 to 255 too, until finishButton converts them.
    int title[3] = {255, 255, 255};
};

// Each setter gets the button, the stage and the value, and uses just the one of the first two
// that its key needs.
typedef Property<ui::Button, ButtonStage> ButtonProperty;
typedef PropertyType T;

// The lambdas capture nothing, so all state between rows must travel through the button or the
// stage. A row that writes to the stage has no effect on screen until finishButton uses that
// field.
const ButtonProperty kButtonProperties[] = {
    {"scale9Enable", T::Flag, 0, nullptr,
     [](ui::Button* b, ButtonStage&, const PropertyValue& v) { b->setScale9Enabled(v.flag); }, 0},
    {"normal", T::Image, 0, nullptr,
     [](ui::Button* b, ButtonStage&, const PropertyValue& v) { b->loadTextureNormal(v.text.c_str(), v.imageType); }, 0},
    {"pressed", T::Image, 0, nullptr,
     [](ui::Button* b, ButtonStage&, const PropertyValue& v) { b->loadTexturePressed(v.text.c_str(), v.imageType); },
     0},
    {"disabled", T::Image, 0, nullptr,
     [](ui::Button* b, ButtonStage&, const PropertyValue& v) { b->loadTextureDisabled(v.text.c_str(), v.imageType); },
     0},
    // Without a text the button keeps its own.
    {"text", T::Text, 0, nullptr,
     [](ui::Button* b, ButtonStage&, const PropertyValue& v) {
         b->setTitleText(LayoutTextBudget::admit(v.text, LayoutTextBudget::Drawn::DecodedGlyphs, b));
     },
     0},
    {"capInsetsX", T::Number, 0, nullptr,
     [](ui::Button*, ButtonStage& s, const PropertyValue& v) { s.capInsets.origin.x = v.number; }, 0},
    {"capInsetsY", T::Number, 0, nullptr,
     [](ui::Button*, ButtonStage& s, const PropertyValue& v) { s.capInsets.origin.y = v.number; }, 0},
    {"capInsetsWidth", T::Number, 0, nullptr,
     [](ui::Button*, ButtonStage& s, const PropertyValue& v) { s.capInsets.size.width = v.number; }, 0},
    {"capInsetsHeight", T::Number, 0, nullptr,
     [](ui::Button*, ButtonStage& s, const PropertyValue& v) { s.capInsets.size.height = v.number; }, 0},
    {"scale9Width", T::Number, 0, nullptr,
     [](ui::Button*, ButtonStage& s, const PropertyValue& v) {
         s.scale9Size.width = v.number;
         // Recorded along with the value, because finishButton decides by this flag and not by
         // whether the width is zero.
         s.scale9WidthGiven = v.given;
     },
     0},
    {"scale9Height", T::Number, 0, nullptr,
     [](ui::Button*, ButtonStage& s, const PropertyValue& v) {
         s.scale9Size.height = v.number;
         s.scale9HeightGiven = v.given;
     },
     0},
    {"textColorR", T::Integer, 255, nullptr,
     [](ui::Button*, ButtonStage& s, const PropertyValue& v) { s.title[0] = v.integer; }, 0},
    {"textColorG", T::Integer, 255, nullptr,
     [](ui::Button*, ButtonStage& s, const PropertyValue& v) { s.title[1] = v.integer; }, 0},
    {"textColorB", T::Integer, 255, nullptr,
     [](ui::Button*, ButtonStage& s, const PropertyValue& v) { s.title[2] = v.integer; }, 0},
    {"fontSize", T::Number, 0, "14",
     [](ui::Button* b, ButtonStage&, const PropertyValue& v) {
         b->setTitleFontSize(WidgetReader::clampFontSize(v.number));
     },
     kOlderReadsInteger | kOnlyWhenGiven},
    {"fontName", T::Text, 0, "微软雅黑",
     [](ui::Button* b, ButtonStage&, const PropertyValue& v) { b->setTitleFontName(v.text.c_str()); }, kOnlyWhenGiven},
};

// The staged keys, once all are read. A nine-slice button takes its size
// only when both sides are given, unless the form sets keys as they come.
void finishButton(ui::Button* button, const ButtonStage& stage, const FormRules& rules)
{
    // Tested after the table has run, so it sees the state left by the scale9Enable key wherever
    // that key stood in the data. On a plain button the staged insets and size are dropped.
    if (button->isScale9Enabled()) {
        button->setCapInsets(stage.capInsets);
        // With a width of 120 and no height, the button keeps its present size; under
        // keysAsTheyCome it is set to 120 by whatever height the stage holds.
        if (rules.keysAsTheyCome || (stage.scale9WidthGiven && stage.scale9HeightGiven)) {
            button->setSize(stage.scale9Size);
        }
    }
    // Runs for every button, scale-9 or not, so a title colour set before reading is replaced, by
    // white if the layout names none.
    button->setTitleColor(
        ccc3(ccWrapToChannel(stage.title[0]), ccWrapToChannel(stage.title[1]), ccWrapToChannel(stage.title[2])));
}

// The int fills the stage parameter the table type asks for; no check box setter uses it.
typedef Property<ui::CheckBox, int> CheckBoxProperty;

// Taking the loader as a template argument turns each member function into a plain function with
// the setter's signature, so five rows share one body.
template <void (ui::CheckBox::*load)(const char*, ui::TextureResType)>
void loadCheckBoxImage(ui::CheckBox* box, int&, const PropertyValue& v)
{
    (box->*load)(v.text.c_str(), v.imageType);
}

const CheckBoxProperty kCheckBoxProperties[] = {
    {"backGroundBox", T::Image, 0, nullptr, &loadCheckBoxImage<&ui::CheckBox::loadTextureBackGround>, 0},
    {"backGroundBoxSelected", T::Image, 0, nullptr, &loadCheckBoxImage<&ui::CheckBox::loadTextureBackGroundSelected>,
     0},
    {"frontCross", T::Image, 0, nullptr, &loadCheckBoxImage<&ui::CheckBox::loadTextureFrontCross>, 0},
    {"backGroundBoxDisabled", T::Image, 0, nullptr, &loadCheckBoxImage<&ui::CheckBox::loadTextureBackGroundDisabled>,
     0},
    {"frontCrossDisabled", T::Image, 0, nullptr, &loadCheckBoxImage<&ui::CheckBox::loadTextureFrontCrossDisabled>, 0},
};

}  // namespace

// ------------------------------------------------------------ ButtonReader

BASALT_WIDGET_READER_INSTANCE(ButtonReader)

void ButtonReader::readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                               const std::string& folder, const CommonValues&)
{
    // A fresh stage for each button, so values from one widget can't leak into the next.
    ButtonStage stage;
    ui::Button* button = readOwnTable(widget, kButtonProperties, stage, options, rules, folder);
    // A null result means there is no button to finish, so the staged values are discarded.
    if (button) finishButton(button, stage, rules);
}

void ButtonReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    // readOwnJson is passed as a plain function pointer, so it has to stay static and keep its
    // signature.
    readCurrentJson<ui::Button>(widget, options, context, &readOwnJson);
}

void ButtonReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    CommonValues common;
    ButtonStage stage;
    ui::Button* button = readStagedCsb(widget, loader, node, context, kButtonProperties, stage, common, kButtonClass);
    if (!button) return;
    // The common values are ended first, so a scale-9 size set by finishButton comes after them.
    endStaged(widget, common);
    // This path is handed no rules, so it looks up those of the CSB form itself.
    finishButton(button, stage, rulesOf(LayoutForm::Csb));
}

// ---------------------------------------------------------- CheckBoxReader

BASALT_WIDGET_READER_INSTANCE(CheckBoxReader)

void CheckBoxReader::readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                                 const std::string& folder, const CommonValues&)
{
    int none = 0;
    readOwnTable(widget, kCheckBoxProperties, none, options, rules, folder);
}

void CheckBoxReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    readCurrentJson<ui::CheckBox>(widget, options, context, &readOwnJson);
}

void CheckBoxReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    CommonValues common;
    int none = 0;
    // The result serves only as a success test here: with no stage to apply, ending the common
    // values is all that is left.
    if (readStagedCsb(widget, loader, node, context, kCheckBoxProperties, none, common, kCheckBoxClass)) {
        endStaged(widget, common);
    }
}

}  // namespace extension
}  // namespace basalt
