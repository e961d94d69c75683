/*
 * Fills sliders and text fields from the keys that belong to their class alone, in JSON and in
 * ".csb". Each class has one table of keys, whose setters act on the widget at once or leave a
 * value in a stage that lives for one read. Some setters depend on what an earlier entry staged,
 * so the order of entries matters. In JSON the shared walk calls readOwnJson between the common
 * keys and the colour keys; in ".csb" the staged walk offers the table what the common keys did
 * not take, and the closing steps follow it.
 */
#include "extensions/studio/SliderReader.h"

#include "extensions/GUI/Slider.h"
#include "extensions/GUI/TextField.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/LayoutTextBudget.h"

namespace basalt {
namespace extension {

namespace {

typedef PropertyType T;

// ----------------------------------------------------------------- slider

struct SliderStage
{
    // Stays 0 until the length entry is read; it reaches the widget only through fitSliderLength.
    float length = 0.0f;
    // Kept because a form with blocksAtEnd does not set the percent while the keys are read;
    // setPropsFromCsb applies it at the end.
    int percent = 0;
};

typedef Property<ui::Slider, SliderStage> SliderProperty;

// The member function is a template argument, so each image key gets a plain function of the
// table's setter type, with nothing captured.
template <void (ui::Slider::*load)(const char*, ui::TextureResType)>
void loadSliderImage(ui::Slider* slider, SliderStage&, const PropertyValue& v)
{
    (slider->*load)(v.text.c_str(), v.imageType);
}

void setScale9(ui::Slider* slider, SliderStage&, const PropertyValue& v)
{
    // fitSliderLength asks the slider for this flag later, so it has to be set before the length
    // is fitted.
    slider->setScale9Enabled(v.flag);
}

// The length goes only into the stage, as it means something only for a nine-slice slider and must
// be applied after the other keys.
const SliderProperty kSliderProperties[] = {
    // The nine-slice flag has another name in the per-class operations and
    // older files.
    {"scale9Enable", T::Flag, 0, nullptr, &setScale9, kNotInOperations | kNotInOlder},
    {"barTextureScale9Enable", T::Flag, 0, nullptr, &setScale9, kNotInCurrent | kNotInCsb},
    {"length", T::Number, 0, "290", [](ui::Slider*, SliderStage& s, const PropertyValue& v) { s.length = v.number; },
     0},
    // Its length is fitted only once a bar is named under its bare key.
    {"barFileName", T::Image, 0, nullptr, &loadSliderImage<&ui::Slider::loadBarTexture>,
     kOperationsNeedBareKey | kClosingKey},
    {"ballNormal", T::Image, 0, nullptr, &loadSliderImage<&ui::Slider::loadSlidBallTextureNormal>, 0},
    {"ballPressed", T::Image, 0, nullptr, &loadSliderImage<&ui::Slider::loadSlidBallTexturePressed>, 0},
    {"ballDisabled", T::Image, 0, nullptr, &loadSliderImage<&ui::Slider::loadSlidBallTextureDisabled>, 0},
    {"percent", T::Integer, 0, nullptr,
     [](ui::Slider* slider, SliderStage& s, const PropertyValue& v) {
         s.percent = v.integer;
         // With blocksAtEnd the caller sets the percent once the common values are on the widget;
         // setting it here as well would do the work twice.
         if (!v.rules->blocksAtEnd) slider->setPercent(v.integer);
     },
     0},
    {"progressBar", T::Image, 0, nullptr, &loadSliderImage<&ui::Slider::loadProgressBarTexture>, kOlderNamesFileName},
};

// A nine-slice slider is as long as its length.
void fitSliderLength(ui::Slider* slider, const SliderStage& stage)
{
    // Only the width is replaced. With a length of 290 and a content height of 20 the slider
    // becomes 290 by 20; without nine-slice it keeps its size.
    if (slider->isScale9Enabled()) slider->setSize(CCSize(stage.length, slider->getContentSize().height));
}

// -------------------------------------------------------------- text field

// A form that sets keys as they come sets each side of the touch size so,
// and a limit and a password style whatever their switch; else the touch
// size once both sides are given, and a limit only when it is enabled.
struct FieldStage
{
    static constexpr bool kAreaSideBySide = false;
    float touchWidth = 0.0f;
    // Tells a width given as 0 from one that is absent; the height entry needs the difference.
    bool touchWidthGiven = false;
    float areaWidth = 0.0f;
    bool areaWidthGiven = false;
    // Written by maxLengthEnable and read by maxLength, so the switch must stay ahead of the limit
    // in the table. The password pair works the same way.
    bool limited = false;
    bool password = false;
};

typedef Property<ui::TextField, FieldStage> FieldProperty;

// Shuts out the per-class operations, older files and ".csb", which leaves the current JSON form.
const unsigned kCurrentOnly = kNotInOperations | kNotInOlder | kNotInCsb;

const FieldProperty kTextFieldProperties[] = {
    {"placeHolder", T::Text, 0, "inputs words here",
     [](ui::TextField* f, FieldStage&, const PropertyValue& v) {
         // The field gets what the budget returns for the text, not the text as read.
         f->setPlaceHolder(LayoutTextBudget::admit(v.text, LayoutTextBudget::Drawn::DecodedGlyphs, f));
     },
     kOnlyWhenGiven},
    // Without a text the per-class operations leave the field's own.
    {"text", T::Text, 0, "Text Field",
     [](ui::TextField* f, FieldStage&, const PropertyValue& v) {
         f->setText(LayoutTextBudget::admit(v.text, LayoutTextBudget::Drawn::DecodedGlyphs, f));
     },
     kOlderEmptyWhenAbsent},
    {"fontSize", T::Integer, 0, "20",
     [](ui::TextField* f, FieldStage&, const PropertyValue& v) {
         // The size is held between 0 and 512 before the field sees it, so -3 becomes 0 and 600
         // becomes 512.
         f->setFontSize(WidgetReader::clampFontSize(v.integer));
     },
     kOnlyWhenGiven},
    {"fontName", T::Text, 0, "微软雅黑",
     [](ui::TextField* f, FieldStage&, const PropertyValue& v) { f->setFontName(v.text); }, kOnlyWhenGiven},
    {"touchSizeWidth", T::Number, 0, nullptr,
     [](ui::TextField* f, FieldStage& s, const PropertyValue& v) {
         // The present height is kept, so in such a form the two sides may come in either order.
         if (v.rules->keysAsTheyCome) f->setTouchSize(CCSize(v.number, f->getTouchSize().height));
         s.touchWidth = v.number;
         s.touchWidthGiven = v.given;
     },
     0},
    {"touchSizeHeight", T::Number, 0, nullptr,
     [](ui::TextField* f, FieldStage& s, const PropertyValue& v) {
         if (v.rules->keysAsTheyCome) {
             f->setTouchSize(CCSize(f->getTouchSize().width, v.number));
         } else if (s.touchWidthGiven && v.given) {
             // Both sides must be in the file: 100 and 40 give 100 by 40, while either one alone
             // leaves the field's touch size as it was.
             f->setTouchSize(CCSize(s.touchWidth, v.number));
         }
     },
     0},
    {"maxLengthEnable", T::Flag, 0, nullptr,
     [](ui::TextField* f, FieldStage& s, const PropertyValue& v) {
         f->setMaxLengthEnabled(v.flag);
         s.limited = v.flag;
     },
     0},
    {"maxLength", T::Integer, 0, "10",
     [](ui::TextField* f, FieldStage& s, const PropertyValue& v) {
         // In a form that does not set keys as they come, a limit whose switch is off is dropped,
         // the default of 10 included. A negative limit becomes 0.
         if (v.rules->keysAsTheyCome || s.limited) f->setMaxLength(WidgetReader::clampNonNegative(v.integer));
     },
     0},
    {"passwordEnable", T::Flag, 0, nullptr,
     [](ui::TextField* f, FieldStage& s, const PropertyValue& v) {
         f->setPasswordEnabled(v.flag);
         s.password = v.flag;
     },
     0},
    {"passwordStyleText", T::Text, 0, "*",
     [](ui::TextField* f, FieldStage& s, const PropertyValue& v) {
         if (v.rules->keysAsTheyCome || s.password) f->setPasswordStyleText(v.text.c_str());
     },
     kEmptyWhenAbsent},
    // Only the current JSON form reads a field's text area and alignments.
    {"areaWidth", T::Number, 0, nullptr, &readAreaWidth<ui::TextField, FieldStage>, kCurrentOnly},
    {"areaHeight", T::Number, 0, nullptr, &readAreaHeight<ui::TextField, FieldStage>, kCurrentOnly},
    {"hAlignment", T::Integer, 0, nullptr, &readHorizontalAlignment<ui::TextField, FieldStage>, kCurrentOnly},
    {"vAlignment", T::Integer, 0, nullptr, &readVerticalAlignment<ui::TextField, FieldStage>, kCurrentOnly},
};

}  // namespace

// ------------------------------------------------------------ SliderReader

BASALT_WIDGET_READER_INSTANCE(SliderReader)

void SliderReader::readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                               const std::string& folder, const CommonValues&)
{
    SliderStage stage;
    // False for a widget that is no slider, and where the form needs the closing key and the
    // options lack it; the slider then keeps its size.
    bool barNamed = false;
    ui::Slider* slider = readOwnTable(widget, kSliderProperties, stage, options, rules, folder, &barNamed);
    if (slider && barNamed) fitSliderLength(slider, stage);
}

void SliderReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    readCurrentJson<ui::Slider>(widget, options, context, &readOwnJson);
}

void SliderReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    CommonValues common;
    SliderStage stage;
    ui::Slider* slider = readStagedCsb(widget, loader, node, context, kSliderProperties, stage, common, kSliderClass);
    if (!slider) return;
    // The common size is written here, so the length must be fitted afterwards or its width would
    // be overwritten.
    endStaged(widget, common);
    slider->setPercent(stage.percent);
    fitSliderLength(slider, stage);
}

// --------------------------------------------------------- TextFieldReader

BASALT_WIDGET_READER_INSTANCE(TextFieldReader)

void TextFieldReader::readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                                  const std::string& folder, const CommonValues&)
{
    // Only carries values between entries of the table; a text field has no closing step that
    // needs it.
    FieldStage stage;
    readOwnTable(widget, kTextFieldProperties, stage, options, rules, folder);
}

void TextFieldReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    readCurrentJson<ui::TextField>(widget, options, context, &readOwnJson);
}

void TextFieldReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    CommonValues common;
    FieldStage stage;
    // Null means that nothing was read and the staging never began, so the common values must not
    // be written to the widget.
    if (readStagedCsb(widget, loader, node, context, kTextFieldProperties, stage, common, kTextFieldClass)) {
        endStaged(widget, common);
    }
}

}  // namespace extension
}  // namespace basalt
