/*
 * Turns the keys of an image view or a loading bar, from JSON or ".csb", into calls on the widget
 * by walking one table of keys per class. A row's function either sets the widget at once or puts
 * the value into a stage struct, made anew for each widget, when it has to wait for other keys.
 * After the walk, readOwnJson or setPropsFromCsb applies what was staged. The order there matters:
 * whether the nine-slice insets are used depends on a flag that the table itself sets.
 */
#include "extensions/studio/ImageViewReader.h"

#include "extensions/GUI/ImageView.h"
#include "extensions/GUI/LoadingBar.h"
#include "extensions/studio/CsbLoader.h"

namespace basalt {
namespace extension {

namespace {

// Lets the rows below name a key's type in one letter.
typedef PropertyType T;

// The nine-slice insets an image widget stages until its keys are read.
template <class W, class Stage> void capX(W*, Stage& s, const PropertyValue& v)
{
    s.capInsets.origin.x = v.number;
}
template <class W, class Stage> void capY(W*, Stage& s, const PropertyValue& v)
{
    s.capInsets.origin.y = v.number;
}
template <class W, class Stage> void capWidth(W*, Stage& s, const PropertyValue& v)
{
    s.capInsets.size.width = v.number;
}
template <class W, class Stage> void capHeight(W*, Stage& s, const PropertyValue& v)
{
    s.capInsets.size.height = v.number;
}

// Shared by both tables, so an image and a bar load a picture alike; the kind of source travels
// beside the name in imageType.
template <class W> void loadImage(W* widget, const PropertyValue& v)
{
    widget->loadTexture(v.text.c_str(), v.imageType);
}

// ------------------------------------------------------------- image view

struct ImageStage
{
    // Held back because the nine-slice flag is a key of its own; a plain image never receives
    // these.
    CCRect capInsets;
    CCSize scale9Size;
    // Tells a size written in the file from the row's default: a written 80 and an absent key
    // would otherwise look the same.
    bool widthGiven = false;
    bool heightGiven = false;
};

typedef Property<ui::ImageView, ImageStage> ImageProperty;

const ImageProperty kImageViewProperties[] = {
    {"fileName", T::Image, 0, nullptr, [](ui::ImageView* i, ImageStage&, const PropertyValue& v) { loadImage(i, v); },
     0},
    {"scale9Enable", T::Flag, 0, nullptr,
     [](ui::ImageView* i, ImageStage&, const PropertyValue& v) { i->setScale9Enabled(v.flag); }, 0},
    // A form that sets keys as they come sets each nine-slice side so
    // (".csb": the common size set at the end of the widget then wins); else
    // both are set once read.
    {"scale9Width", T::Number, 0, "80",
     [](ui::ImageView* i, ImageStage& s, const PropertyValue& v) {
         // The other side is read back from the image, so on an image of 50 by 40 a width of 120
         // asks for 120 by 40, and a height of 90 read next asks for 120 by 90.
         if (v.rules->keysAsTheyCome) i->setSize(CCSize(v.number, i->getSize().height));
         // Staged under every form, though setPropsFromCsb does not use it.
         s.scale9Size.width = v.number;
         s.widthGiven = v.given;
     },
     0},
    {"scale9Height", T::Number, 0, "80",
     [](ui::ImageView* i, ImageStage& s, const PropertyValue& v) {
         if (v.rules->keysAsTheyCome) i->setSize(CCSize(i->getSize().width, v.number));
         s.scale9Size.height = v.number;
         s.heightGiven = v.given;
     },
     0},
    {"capInsetsX", T::Number, 0, nullptr, &capX<ui::ImageView, ImageStage>, 0},
    {"capInsetsY", T::Number, 0, nullptr, &capY<ui::ImageView, ImageStage>, 0},
    {"capInsetsWidth", T::Number, 0, "1", &capWidth<ui::ImageView, ImageStage>, 0},
    {"capInsetsHeight", T::Number, 0, "1", &capHeight<ui::ImageView, ImageStage>, 0},
};

// ------------------------------------------------------------ loading bar

struct BarStage
{
    CCRect capInsets;
    // Waits for the end of the read so that a bar's size, where one is set, goes in before its
    // percent. If no row runs for the key, 0 is what reaches the bar.
    int percent = 0;
};

typedef Property<ui::LoadingBar, BarStage> BarProperty;

// No row holds a size: a bar takes it from the common values.
const BarProperty kLoadingBarProperties[] = {
    {"texture", T::Image, 0, nullptr, [](ui::LoadingBar* b, BarStage&, const PropertyValue& v) { loadImage(b, v); }, 0},
    {"scale9Enable", T::Flag, 0, nullptr,
     [](ui::LoadingBar* b, BarStage&, const PropertyValue& v) { b->setScale9Enabled(v.flag); }, kNotInOlder},
    {"capInsetsX", T::Number, 0, nullptr, &capX<ui::LoadingBar, BarStage>, kNotInOlder},
    {"capInsetsY", T::Number, 0, nullptr, &capY<ui::LoadingBar, BarStage>, kNotInOlder},
    {"capInsetsWidth", T::Number, 0, "1", &capWidth<ui::LoadingBar, BarStage>, kNotInOlder},
    {"capInsetsHeight", T::Number, 0, "1", &capHeight<ui::LoadingBar, BarStage>, kNotInOlder},
    {"direction", T::Integer, 0, nullptr,
     [](ui::LoadingBar* b, BarStage&, const PropertyValue& v) { b->setDirection(v.integer); }, 0},
    {"percent", T::Integer, 0, "100",
     [](ui::LoadingBar*, BarStage& s, const PropertyValue& v) { s.percent = v.integer; }, 0},
};

}  // namespace

// --------------------------------------------------------- ImageViewReader

BASALT_WIDGET_READER_INSTANCE(ImageViewReader)

void ImageViewReader::readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                                  const std::string& folder, const CommonValues&)
{
    ImageStage stage;
    ui::ImageView* image = readOwnTable(widget, kImageViewProperties, stage, options, rules, folder);
    // A plain image stops here, so neither the staged size nor the insets touch it.
    if (!image || !image->isScale9Enabled()) return;
    // A nine-slice image takes its size only when both sides are given.
    if (stage.widthGiven && stage.heightGiven) image->setSize(stage.scale9Size);
    image->setCapInsets(stage.capInsets);
}

void ImageViewReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    readCurrentJson<ui::ImageView>(widget, options, context, &readOwnJson);
}

void ImageViewReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    CommonValues common;
    ImageStage stage;
    // Fills both the stage and the common values; null means there is no image to finish, and the
    // common values are then not applied either.
    ui::ImageView* image = readStagedCsb(widget, loader, node, context, kImageViewProperties, stage, common,
                                         kImageViewClass);
    if (!image) return;
    if (image->isScale9Enabled()) image->setCapInsets(stage.capInsets);
    // Comes last, after the image's own keys and insets.
    endStaged(widget, common);
}

// -------------------------------------------------------- LoadingBarReader

BASALT_WIDGET_READER_INSTANCE(LoadingBarReader)

void LoadingBarReader::readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                                   const std::string& folder, const CommonValues& common)
{
    BarStage stage;
    ui::LoadingBar* bar = readOwnTable(widget, kLoadingBarProperties, stage, options, rules, folder);
    if (!bar) return;
    // The nine-slice flag was set during the table walk, so it can be tested now. A plain bar does
    // not take the common size here.
    if (bar->isScale9Enabled()) {
        bar->setCapInsets(stage.capInsets);
        bar->setSize(common.size);
    }
    // Outside the test above, so plain and nine-slice bars both get their percent, the latter with
    // its size already set.
    bar->setPercent(stage.percent);
}

void LoadingBarReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    readCurrentJson<ui::LoadingBar>(widget, options, context, &readOwnJson);
}

void LoadingBarReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    CommonValues common;
    BarStage stage;
    ui::LoadingBar* bar = readStagedCsb(widget, loader, node, context, kLoadingBarProperties, stage, common,
                                        kLoadingBarClass);
    if (!bar) return;
    // The common values go in before the percent, which keeps the order of readOwnJson: the bar is
    // complete when its percent is set.
    endStaged(widget, common);
    bar->setPercent(stage.percent);
    if (bar->isScale9Enabled()) bar->setCapInsets(stage.capInsets);
}

}  // namespace extension
}  // namespace basalt
