/*
 * Fills containers, scroll areas and lists from JSON or ".csb", each class adding its own keys to
 * those of its base. For a list, the current JSON form and ".csb" run the container's read first,
 * then the scroll area's, then the list's own, each with a fresh stage. Values that belong
 * together, such as the background colours or the inner size, are staged and set as one block.
 * Where JSON is read, the block's last row may set it; ".csb" keys come in the file's order, so
 * there the block is set after the walk.
 */
#include "extensions/studio/LayoutReader.h"

#include <cstring>

#include "basalt/director/CCDirector.h"
#include "basalt/textures/CCPictureBudget.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/ListView.h"
#include "extensions/GUI/PageView.h"
#include "extensions/GUI/ScrollView.h"
#include "extensions/studio/CsbLoader.h"

namespace basalt {
namespace extension {

namespace {

typedef PropertyType T;

// Taking the array by reference fixes its length at three, so a row of another length does not
// compile. File values are plain ints and pass through ccWrapToChannel before they become colour
// channels.
ccColor3B colorFrom(const int (&rgb)[3])
{
    return ccc3(ccWrapToChannel(rgb[0]), ccWrapToChannel(rgb[1]), ccWrapToChannel(rgb[2]));
}

// ------------------------------------------------------------------ layout

// What a container's keys set only once read together.
struct LayoutStage
{
    // The background colours (solid, the gradient's start and end), the
    // gradient's direction, the opacity and the colour type: one block.
    int colours[3][3] = {};
    // Its two halves come from separate keys, vectorX and vectorY, so it is complete only after
    // both rows.
    CCPoint vector;
    // Kept as the int the file gave; setBackGroundColours brings it into a channel's range.
    int colorOpacity = 0;
    int colorType = 0;
    // The background image's nine-slice insets: x, y, width, height.
    float capInsets[4] = {0, 0, 0, 0};
    int layoutType = 0;
    // Set by the layoutType row. It lets the JSON path leave a container's layout type alone in a
    // form where that row is not read.
    bool layoutTypeRead = false;
};

// The background colours the editor gives a container of each class where
// the file gives none.
void stageClassColours(ui::Layout* layout, LayoutStage& s)
{
    // A page's, a list's, a scroll area's and any other container's.
    static const int kColours[4][3][3] = {{{150, 150, 100}, {255, 255, 255}, {255, 150, 100}},
                                          {{150, 150, 255}, {255, 255, 255}, {150, 150, 255}},
                                          {{255, 150, 100}, {255, 255, 255}, {255, 150, 100}},
                                          {{150, 200, 255}, {255, 255, 255}, {150, 200, 255}}};
    // A list is also a scroll area, so it has to be tested first; with the tests swapped, every
    // list would get the scroll area's colours.
    const int kind = dynamic_cast<ui::PageView*>(layout)     ? 0
                     : dynamic_cast<ui::ListView*>(layout)   ? 1
                     : dynamic_cast<ui::ScrollView*>(layout) ? 2
                                                             : 3;
    // Overwrites all nine numbers at once, so it must run before any colour key is read. The
    // table's inner shape has to stay the same as that of the stage's array.
    std::memcpy(s.colours, kColours[kind], sizeof s.colours);
}

// Sets the whole colour block, whatever the colour type, from one complete stage. It is called
// from the colorType row or, for ".csb", once the walk is over.
void setBackGroundColours(ui::Layout* layout, const LayoutStage& s)
{
    layout->setBackGroundColorVector(s.vector);
    layout->setBackGroundColorType(s.colorType);
    // The call with two colours takes the gradient's start and end, the call with one takes the
    // solid colour; the indices follow the order of the stage's array.
    layout->setBackGroundColor(colorFrom(s.colours[1]), colorFrom(s.colours[2]));
    layout->setBackGroundColor(colorFrom(s.colours[0]));
    layout->setBackGroundColorOpacity(ccWrapToChannel(s.colorOpacity));
}

// Used by the current JSON form and by ".csb", where the widget's common values are at hand;
// readOwnJson sets no tint.
void tintBackGroundImage(ui::Layout* layout, const ccColor3B& tint, int opacity)
{
    layout->setBackGroundImageColor(tint);
    layout->setBackGroundImageOpacity(ccWrapToChannel(opacity));
}

// The insets apply to a nine-slice background image only.
void insetBackGroundImage(ui::Layout* layout, const LayoutStage& s)
{
    // Asks the container itself, so the backGroundScale9Enable key must have been applied before
    // this is called.
    if (layout->isBackGroundImageScale9Enabled()) {
        layout->setBackGroundImageCapInsets(CCRect(s.capInsets[0], s.capInsets[1], s.capInsets[2], s.capInsets[3]));
    }
}

// The indices are template arguments so that each row gets a plain function of the common
// signature. stageColour<1, 2>, for example, stores the blue of the gradient's start; both indices
// must stay within 0 to 2.
template <int colour, int component> void stageColour(ui::Layout*, LayoutStage& s, const PropertyValue& v)
{
    s.colours[colour][component] = v.integer;
}

// The side is 0 to 3, in the order x, y, width, height that insetBackGroundImage uses to build the
// rectangle.
template <int side> void stageInset(ui::Layout*, LayoutStage& s, const PropertyValue& v)
{
    s.capInsets[side] = v.number;
}

typedef Property<ui::Layout, LayoutStage> LayoutProperty;

const LayoutProperty kLayoutProperties[] = {
    {"clipAble", T::Flag, 0, nullptr,
     [](ui::Layout* l, LayoutStage&, const PropertyValue& v) {
         // Unless the form's rules allow it, the key is passed over for a scroll area, and so for
         // a list too, which keeps its own clipping; other containers take it in every form.
         if (v.rules->clipsScrollAreas || !dynamic_cast<ui::ScrollView*>(l)) l->setClippingEnabled(v.flag);
     },
     0},
    {"backGroundScale9Enable", T::Flag, 0, nullptr,
     [](ui::Layout* l, LayoutStage&, const PropertyValue& v) { l->setBackGroundImageScale9Enabled(v.flag); }, 0},
    {"bgColorR", T::Integer, 0, kStageDefault, &stageColour<0, 0>, 0},
    {"bgColorG", T::Integer, 0, kStageDefault, &stageColour<0, 1>, 0},
    {"bgColorB", T::Integer, 0, kStageDefault, &stageColour<0, 2>, 0},
    {"bgStartColorR", T::Integer, 0, kStageDefault, &stageColour<1, 0>, 0},
    {"bgStartColorG", T::Integer, 0, kStageDefault, &stageColour<1, 1>, 0},
    {"bgStartColorB", T::Integer, 0, kStageDefault, &stageColour<1, 2>, 0},
    {"bgEndColorR", T::Integer, 0, kStageDefault, &stageColour<2, 0>, 0},
    {"bgEndColorG", T::Integer, 0, kStageDefault, &stageColour<2, 1>, 0},
    {"bgEndColorB", T::Integer, 0, kStageDefault, &stageColour<2, 2>, 0},
    {"vectorX", T::Number, 0, nullptr,
     [](ui::Layout*, LayoutStage& s, const PropertyValue& v) { s.vector.x = v.number; }, 0},
    {"vectorY", T::Number, 0, "-0.5",
     [](ui::Layout*, LayoutStage& s, const PropertyValue& v) { s.vector.y = v.number; }, 0},
    {"bgColorOpacity", T::Integer, 0, "100",
     [](ui::Layout*, LayoutStage& s, const PropertyValue& v) { s.colorOpacity = v.integer; }, 0},
    // The colour block's last key.
    {"colorType", T::Integer, 0, "1",
     [](ui::Layout* l, LayoutStage& s, const PropertyValue& v) {
         s.colorType = v.integer;
         // Sets the block from what is staged at this moment, so the colour, vector and opacity
         // rows must stay above this one. With blocksAtEnd the keys may come in any order, and the
         // caller sets the block instead.
         if (!v.rules->blocksAtEnd) setBackGroundColours(l, s);
     },
     0},
    {"backGroundImage", T::Image, 0, nullptr,
     [](ui::Layout* l, LayoutStage&, const PropertyValue& v) { l->setBackGroundImage(v.text.c_str(), v.imageType); },
     0},
    {"capInsetsX", T::Number, 0, nullptr, &stageInset<0>, 0},
    {"capInsetsY", T::Number, 0, nullptr, &stageInset<1>, 0},
    {"capInsetsWidth", T::Number, 0, "1", &stageInset<2>, 0},
    {"capInsetsHeight", T::Number, 0, "1", &stageInset<3>, 0},
    {"layoutType", T::Integer, 0, nullptr,
     [](ui::Layout*, LayoutStage& s, const PropertyValue& v) {
         s.layoutType = v.integer;
         // Marks that the row ran, since a type of 0 cannot be told from the stage's starting
         // value.
         s.layoutTypeRead = true;
     },
     kNotInOlder},
};

// ------------------------------------------------------------- scroll area

struct ScrollStage
{
    // Width and height are separate keys but setInnerContainerSize takes both, so they meet here.
    // A side whose row does not run stays 0.
    CCSize inner;
};

// A direction out of range is refused and read as absent: JSON then takes
// the key's default (the class's in the current form, 0 in the others),
// ".csb" keeps the view's own.
template <class W> void readDirection(W* view, ScrollStage&, const PropertyValue& v)
{
    // -1 means there is no fallback. For a scroll area whose absent key reads as 1, a direction of
    // 9 in JSON ends as 1; where absent keys are not read, 9 leaves the view as it was.
    ScrollViewReader::setDirectionFromFile(view, v.integer, v.readsAbsent ? truncateToInt(v.absent) : -1);
}

typedef Property<ui::ScrollView, ScrollStage> ScrollProperty;

// The scroll area's keys, each once; the tables below pick those a class
// reads.
constexpr ScrollProperty kInnerWidth = {
    "innerWidth",
    T::Number,
    0,
    "200",
    [](ui::ScrollView*, ScrollStage& s, const PropertyValue& v) { s.inner.width = v.number; },
    0};
// The inner size's last key.
constexpr ScrollProperty kInnerHeight = {"innerHeight",
                                         T::Number,
                                         0,
                                         "200",
                                         [](ui::ScrollView* view, ScrollStage& s, const PropertyValue& v) {
                                             s.inner.height = v.number;
                                             // Relies on the width row having run: with 300 staged
                                             // and 500 read here, the view is set once, to 300 by
                                             // 500. The tables therefore list the width first.
                                             if (!v.rules->blocksAtEnd) view->setInnerContainerSize(s.inner);
                                         },
                                         0};
constexpr ScrollProperty kBounce = {
    "bounceEnable",
    T::Flag,
    0,
    nullptr,
    [](ui::ScrollView* view, ScrollStage&, const PropertyValue& v) { view->setBounceEnabled(v.flag); },
    0};

// The defaults are part of the rows: this direction falls back to 1, the list's own to 2, which is
// one reason the two are not shared.
const ScrollProperty kScrollViewProperties[] = {
    kInnerWidth,
    kInnerHeight,
    {"direction", T::Integer, 0, "1", &readDirection<ui::ScrollView>, kJsonReadsNumber},
    kBounce,
};

// A list's scroll area: a list's own keys hold its direction.
const ScrollProperty kListScrollProperties[] = {kInnerWidth, kInnerHeight, kBounce};

// A list's per-class operation reads its scroll area's inner size with its
// own keys, and no bounce.
const ScrollProperty kListOperationScrollProperties[] = {kInnerWidth, kInnerHeight};

// The scroll area's keys the view's class reads, read by read(table): a
// list's own keys hold its direction.
template <class Read> void readScrollArea(ui::ScrollView* scroll, Read read)
{
    // The tables differ in length and so in type. That is why the choice is passed to a callable
    // that accepts either, instead of being returned.
    if (dynamic_cast<ui::ListView*>(scroll)) {
        read(kListScrollProperties);
    } else {
        read(kScrollViewProperties);
    }
}

// Uses the scroll area's stage so that readDirection serves both classes, although no row of the
// list stores anything in it.
typedef Property<ui::ListView, ScrollStage> ListProperty;

const ListProperty kListViewProperties[] = {
    {"direction", T::Integer, 0, "2", &readDirection<ui::ListView>, kJsonReadsNumber},
    {"gravity", T::Integer, 0, "3",
     [](ui::ListView* list, ScrollStage&, const PropertyValue& v) { list->setGravity(v.integer); }, 0},
    {"itemMargin", T::Number, 0, nullptr,
     [](ui::ListView* list, ScrollStage&, const PropertyValue& v) { list->setItemsMargin(v.number); }, 0},
};

}  // namespace

// ------------------------------------------------------------ LayoutReader

BASALT_WIDGET_READER_INSTANCE(LayoutReader)

void LayoutReader::readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                               const std::string& folder, const CommonValues& common)
{
    ui::Layout* layout = dynamic_cast<ui::Layout*>(widget);
    // Covers a null widget as well as one of another class, since dynamic_cast gives null for
    // both.
    if (!layout) return;
    if (rules.containerKeysSize) {
        // A container that adapts to the screen takes the window's size and ignores the one in the
        // file; any other takes the common size.
        layout->setSize(common.adaptScreen ? CCDirector::sharedDirector()->getWinSize() : common.size);
    }
    LayoutStage stage;
    // Comes before the keys so that the file can override single channels: a list that gives only
    // a red of 10 ends with 10, 150, 255 as its solid colour. Without this step the colours start
    // at zero.
    if (rules.editorDefaults) stageClassColours(layout, stage);
    readJsonProperties(layout, stage, kLayoutProperties, options, rules, folder);
    // Has to follow the table read, which sets both the insets and the nine-slice flag they depend
    // on.
    insetBackGroundImage(layout, stage);
    if (stage.layoutTypeRead) layout->setLayoutType(stage.layoutType);
}

void LayoutReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    CommonValues common;
    // Fills common on the way, which the tint below needs; a false result ends the read with no
    // tint. The static_cast below relies on this call having accepted the widget as a layout.
    if (!readCurrentJson<ui::Layout>(widget, options, context, &readOwnJson, common)) return;
    // The widget's colour and opacity tint the background image.
    tintBackGroundImage(static_cast<ui::Layout*>(widget), common.color, common.opacity);
}

void LayoutReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    CommonValues common;
    // No class defaults in this form.
    LayoutStage stage;
    ui::Layout* layout = readStagedCsb(widget, loader, node, context, kLayoutProperties, stage, common, kLayoutClass);
    if (!layout) return;
    // Sets the block that the colorType row leaves alone in a form with blocksAtEnd. The stage is
    // whole by now, whatever order the keys came in.
    setBackGroundColours(layout, stage);
    tintBackGroundImage(layout, common.color, common.opacity);
    insetBackGroundImage(layout, stage);
    endStaged(widget, common);
    // Set without asking layoutTypeRead, unlike JSON: a container whose layout type was never
    // staged is set to 0.
    layout->setLayoutType(stage.layoutType);
}

// -------------------------------------------------------- ScrollViewReader

BASALT_WIDGET_READER_INSTANCE(ScrollViewReader)

void ScrollViewReader::setDirectionFromFile(ui::ScrollView* view, int direction, int fallback)
{
    // Both ends count as valid, and the test serves the file's value and the fallback alike.
    auto inRange = [](int d) { return d >= ui::SCROLLVIEW_DIR_NONE && d <= ui::SCROLLVIEW_DIR_BOTH; };
    if (!inRange(direction)) {
        // One line for the file, with the count, however many views.
        const std::string what = "scroll view directions refused: outside " +
                                 std::to_string((int)ui::SCROLLVIEW_DIR_NONE) + ".." +
                                 std::to_string((int)ui::SCROLLVIEW_DIR_BOTH);
        // The view's name and the refused number form one entry, while the text in what is the
        // same for every view, which lets entries be gathered under it.
        const std::string name = "\"" + std::string(view->getName()) + "\" " + std::to_string(direction);
        // A false result means the refusal was not taken into that collected line, so it is logged
        // here on its own.
        if (!CCPictureBudget::skipped(what, name)) {
            CCLog("layout direction %d refused: outside %d..%d", direction, (int)ui::SCROLLVIEW_DIR_NONE,
                  (int)ui::SCROLLVIEW_DIR_BOTH);
        }
        // With no usable fallback the view keeps its present direction; the refusal has been
        // reported by then.
        if (!inRange(fallback)) return;
        direction = fallback;
    }
    // Reached with a value in range only: either the file's own or the fallback tested above.
    view->setDirection(direction);
}

void ScrollViewReader::readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                                   const std::string& folder, const CommonValues&)
{
    ScrollStage stage;
    // Reads the scroll area's keys and none of the container's, unlike setPropsFromJson, which
    // runs the container's read first.
    readOwnTable(widget, kScrollViewProperties, stage, options, rules, folder);
}

void ScrollViewReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::ScrollView* scroll = dynamic_cast<ui::ScrollView*>(widget);
    // Tested before the base read, so a widget of another class is left untouched instead of being
    // half filled as a container.
    if (!scroll) return;
    LayoutReader::setPropsFromJson(widget, options, context);
    ScrollStage stage;
    // The lambda is generic because the list's table and the scroll area's are arrays of different
    // lengths.
    readScrollArea(scroll, [&](const auto& table) {
        readJsonProperties(scroll, stage, table, options, rulesOf(LayoutForm::Current), context.folder);
    });
}

void ScrollViewReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::ScrollView* scroll = dynamic_cast<ui::ScrollView*>(widget);
    if (!scroll || !loader || !node) return;
    LayoutReader::setPropsFromCsb(widget, loader, node, context);
    ScrollStage stage;
    readScrollArea(scroll, [&](const auto& table) {
        // Goes over the node's children again: the container's read above matched them against its
        // own table, this pass matches them against the scroll area's.
        forEachChild(loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
            readCsbProperty(scroll, stage, table, loader, child, key, value, context.folder);
        });
    });
    // Set after the walk because the height may come before the width in the file. A side the node
    // does not hold goes in as 0, since rows run here only for children that exist.
    scroll->setInnerContainerSize(stage.inner);
}

// ---------------------------------------------------------- ListViewReader

BASALT_WIDGET_READER_INSTANCE(ListViewReader)

void ListViewReader::readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                                 const std::string& folder, const CommonValues&)
{
    ui::ListView* list = dynamic_cast<ui::ListView*>(widget);
    if (!list) return;
    // Read by a list's per-class operation, with its scroll area.
    ScrollStage stage;
    // The widget class is named outright because the table's rows are written for a scroll area;
    // the list converts to its base for them.
    readJsonProperties<ui::ScrollView>(list, stage, kListOperationScrollProperties, options, rules, folder);
    readJsonProperties(list, stage, kListViewProperties, options, rules, folder);
}

void ListViewReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::ListView* list = dynamic_cast<ui::ListView*>(widget);
    if (!list) return;
    // Runs the container's and the scroll area's reads before the list's own. The scroll pass
    // skips the direction for a list, so the key is read once, below, with the list's default.
    ScrollViewReader::setPropsFromJson(widget, options, context);
    ScrollStage stage;
    readJsonProperties(list, stage, kListViewProperties, options, rulesOf(LayoutForm::Current), context.folder);
}

void ListViewReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::ListView* list = dynamic_cast<ui::ListView*>(widget);
    if (!list || !loader || !node) return;
    ScrollViewReader::setPropsFromCsb(widget, loader, node, context);
    // A fresh stage, as the inner size was already set by the scroll area's read; the list's rows
    // leave it unused.
    ScrollStage stage;
    forEachChild(loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        readCsbProperty(list, stage, kListViewProperties, loader, child, key, value, context.folder);
    });
}

// ---------------------------------------------------------- PageViewReader

BASALT_WIDGET_READER_INSTANCE(PageViewReader)

}  // namespace extension
}  // namespace basalt
