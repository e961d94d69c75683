// One widget tree holding every widget class the readers know, written in
// each layout form (current JSON, older JSON, ".csb") and read back, and the
// per-class JSON operations applied to the same options: every property of
// every widget is written out as text and compared with the text recorded in
// fixtures/reader-pin, so that a change in how any form reads any property
// shows as the lines of the widget that changed, as they were and as they
// now are. Each recorded text is held to the digest recorded with it, so a
// text cannot drift from what the readers read when it was recorded.
//
// BASALT_RECORD_READER_PIN=<folder> writes the texts there instead of
// comparing them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/sprites/CCSpriteFrame.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/textures/CCTextureCache.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/CheckBox.h"
#include "extensions/GUI/ImageView.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/LabelAtlas.h"
#include "extensions/GUI/LabelBMFont.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/LayoutParameter.h"
#include "extensions/GUI/ListView.h"
#include "extensions/GUI/LoadingBar.h"
#include "extensions/GUI/PageView.h"
#include "extensions/GUI/ScrollView.h"
#include "extensions/GUI/Slider.h"
#include "extensions/GUI/TextField.h"
#include "extensions/studio/CCSGUIReader.h"
#include "extensions/studio/WidgetReader.h"
#include "support/GLTestSetup.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// The form decides how the options are spelled and which way they reach a widget. Current, Older
// and Binary go through a file and the shared reader, while Operations calls the reader's methods
// directly. Image references and the list of classes differ for Older alone; the other three forms
// take the same options.
enum Form {
    Current,    // JSON of the current version
    Older,      // JSON of an older version
    Binary,     // ".csb"
    Operations  // the current reader's per-class JSON operations
};

// The word becomes part of the name of a recorded text, as in "widget-csb-full-Button.txt", so
// changing one here means renaming the files in fixtures/reader-pin. The return after the switch
// is reached just for a value outside the enum.
const char* formName(Form form)
{
    switch (form) {
    case Current: return "current";
    case Older: return "older";
    case Binary: return "csb";
    case Operations: return "operations";
    }
    return "";
}

// ------------------------------------------------------------ the options

// An image reference under the base key: "<key>Data" {path, plistFile,
// resourceType} in the current forms, a bare "<key>" name in older files.
Doc image(Form form, const std::string& key, const std::string& path, int type = 0)
{
    // The bare name has no place for the type, so an older file's "pressed" is written as the
    // plain text "frame.png" and the 1 passed with it is dropped.
    if (form == Older) return str(key, path);
    return obj(key + "Data", {str("path", path), str("plistFile", ""), num("resourceType", type)});
}

// The keys every widget carries, with values unlike the defaults.
std::vector<Doc> commonOptions(int index)
{
    // The index is the widget's place in classesOf and keeps the widgets of a tree apart: index 3
    // gives width 43, height 33, tag 103, name "w3", x 14 and y 10. "actiontag" and "actionTag"
    // are both written, with different numbers (203 and 303), so the dump shows which of them was
    // read. The layout parameter's type alternates, 1 for an even index and 2 for an odd one.
    return {boolean("ignoreSize", false),
            num("sizeType", 1),
            num("positionType", 1),
            num("sizePercentX", 0.25),
            num("sizePercentY", 0.5),
            num("positionPercentX", 0.125),
            num("positionPercentY", 0.75),
            num("width", 40 + index),
            num("height", 30 + index),
            num("tag", 100 + index),
            num("actiontag", 200 + index),
            num("actionTag", 300 + index),
            boolean("touchAble", true),
            str("name", "w" + std::to_string(index)),
            num("x", 11 + index),
            num("y", 7 + index),
            num("scaleX", 1.5),
            num("scaleY", 0.5),
            num("rotation", 30),
            boolean("visible", true),
            num("ZOrder", 3),
            num("opacity", 180),
            num("colorR", 10),
            num("colorG", 20),
            num("colorB", 30),
            num("anchorPointX", 0.25),
            num("anchorPointY", 0.75),
            boolean("flipX", true),
            boolean("flipY", false),
            obj("layoutParameter", {num("type", index % 2 + 1), num("gravity", 2), str("relativeName", "r"),
                                    str("relativeToName", "t"), num("align", 3), num("marginLeft", 1),
                                    num("marginTop", 2), num("marginRight", 3), num("marginDown", 4)})};
}

// The insets for Button, ImageView and LoadingBar. X and Y differ (1 and 2), as do width and
// height (3 and 2), so a reader that swapped either pair would change the dump.
std::vector<Doc> cappedOptions()
{
    return {num("capInsetsX", 1), num("capInsetsY", 2), num("capInsetsWidth", 3), num("capInsetsHeight", 2)};
}

// The container classes share this one list, so a plain Layout is also given "innerWidth" and
// "itemMargin", which describe prints just for a ScrollView and a ListView. containerCases walks
// the 28 entries by position: adding, removing or moving one renumbers its cases and changes the
// texts of the container records as well as those of the full widgets.
std::vector<Doc> containerOptions(Form form)
{
    return {boolean("clipAble", true), boolean("backGroundScale9Enable", true),
            num("bgColorR", 1),        num("bgColorG", 2),
            num("bgColorB", 3),        num("bgStartColorR", 4),
            num("bgStartColorG", 5),   num("bgStartColorB", 6),
            num("bgEndColorR", 7),     num("bgEndColorG", 8),
            num("bgEndColorB", 9),     num("vectorX", 0.5),
            num("vectorY", 0.25),      num("bgColorOpacity", 90),
            num("colorType", 2),       image(form, "backGroundImage", "img.png"),
            num("layoutType", 1),      boolean("adaptScreen", false),
            num("capInsetsX", 1),      num("capInsetsY", 1),
            num("capInsetsWidth", 2),  num("capInsetsHeight", 2),
            num("innerWidth", 300),    num("innerHeight", 260),
            num("direction", 2),       boolean("bounceEnable", true),
            num("gravity", 1),         num("itemMargin", 6)};
}

// A class's own keys, with values unlike the defaults.
std::vector<Doc> ownOptions(Form form, const std::string& classname)
{
    std::vector<Doc> own;
    // Takes the list by value so that its nodes can be moved out; each branch below may call it
    // several times, and the keys are written in the order of the calls.
    auto add = [&own](std::vector<Doc> more) {
        for (Doc& d : more) own.push_back(std::move(d));
    };
    // "TextButton" is another name for the same options. The pressed picture has type 1 and names
    // "frame.png", which SetUp registers as a sprite frame and not as a file, so both ways of
    // finding a picture are used in one widget.
    if (classname == "Button" || classname == "TextButton") {
        add({boolean("scale9Enable", true), image(form, "normal", "img.png"), image(form, "pressed", "frame.png", 1),
             image(form, "disabled", "img.png"), num("scale9Width", 50), num("scale9Height", 20), str("text", "Go"),
             num("textColorR", 40), num("textColorG", 50), num("textColorB", 60), num("fontSize", 18),
             str("fontName", "Sans")});
        add(cappedOptions());
        // A key that, in the full options, is written to the older files alone.
        if (form == Older) add({boolean("useMergedTexture", false)});
    } else if (classname == "CheckBox") {
        add({image(form, "backGroundBox", "img.png"), image(form, "backGroundBoxSelected", "img.png"),
             image(form, "frontCross", "img.png"), image(form, "backGroundBoxDisabled", "img.png"),
             image(form, "frontCrossDisabled", "img.png")});
    } else if (classname == "ImageView") {
        add({image(form, "fileName", "img.png"), boolean("scale9Enable", true), num("scale9Width", 60),
             num("scale9Height", 24)});
        add(cappedOptions());
    } else if (classname == "Label" || classname == "TextArea") {
        add({boolean("touchScaleEnable", true), str("text", "words"), num("fontSize", 16), str("fontName", "Sans"),
             num("areaWidth", 70), num("areaHeight", 30), num("hAlignment", 1), num("vAlignment", 2)});
    } else if (classname == "LabelAtlas") {
        // The picture is named twice. In the current forms this gives a plain "charMapFile" beside
        // a "charMapFileData" object, so a reader can find either. In the older form image() also
        // returns the plain key, and "charMapFile" stands in the file twice with the same value.
        add({str("stringValue", "123"), str("charMapFile", "img.png"), image(form, "charMapFile", "img.png"),
             num("itemWidth", 2), num("itemHeight", 3), str("startCharMap", "0")});
    } else if (classname == "LabelBMFont") {
        // SetUp writes no "none.fnt", so what is pinned here is how a label reads when its font
        // file is missing. The dump's "fntLoaded" line shows the outcome.
        add({image(form, "fileName", "none.fnt"), str("text", "bitmap")});
    } else if (classname == "LoadingBar") {
        add({image(form, "texture", "img.png"), boolean("scale9Enable", true), num("direction", 1),
             num("percent", 40)});
        add(cappedOptions());
    } else if (classname == "Slider") {
        // The bar and the progress picture are each given under more than one spelling, such as
        // "barTextureScale9Enable" beside "scale9Enable" and "progressBarFileName" beside
        // "progressBar". As with the atlas label, the older form repeats the plain "barFileName"
        // key.
        add({boolean("scale9Enable", true), boolean("barTextureScale9Enable", true), num("length", 120),
             str("barFileName", "img.png"), image(form, "barFileName", "img.png"), image(form, "ballNormal", "img.png"),
             image(form, "ballPressed", "frame.png", 1), image(form, "ballDisabled", "img.png"), num("percent", 30),
             image(form, "progressBarFileName", "img.png"), image(form, "progressBar", "img.png")});
    } else if (classname == "TextField") {
        // "typed" has 5 characters and the limit is 8, so the limit does not cut the text.
        add({str("placeHolder", "type"), str("text", "typed"), num("fontSize", 15), str("fontName", "Sans"),
             num("touchSizeWidth", 20), num("touchSizeHeight", 10), boolean("maxLengthEnable", true),
             num("maxLength", 8), boolean("passwordEnable", true), str("passwordStyleText", "#"), num("areaWidth", 50),
             num("areaHeight", 20), num("hAlignment", 2), num("vAlignment", 1)});
    } else {
        // Any name not matched above lands here, so a new class that is not a container needs a
        // branch of its own or it is silently given container keys.
        add(containerOptions(form));
    }
    return own;
}

// The classes each form knows, by the names its files give.
std::vector<std::string> classesOf(Form form)
{
    // The order counts. A class's position is the index that commonOptions turns into sizes, tags
    // and names, and the tests pair this list with the widgets by position. Putting a class in the
    // middle changes the full texts of those after it; adding it at the end leaves them alone.
    if (form == Older) {
        return {"Button",     "CheckBox",  "Label",     "LabelAtlas", "LoadingBar", "ScrollView",  "TextArea",
                "TextButton", "TextField", "ImageView", "Panel",      "Slider",     "LabelBMFont", "DragPanel"};
    }
    // Current, Binary and Operations share this list of 16 classes, against 14 in the older form.
    // With a full and a bare text for each, that makes (16 + 14 + 16 + 16) * 2 = 124 records.
    return {"Button",    "CheckBox", "ImageView",  "Label",    "LabelAtlas", "LabelBMFont", "LoadingBar", "Slider",
            "TextField", "Layout",   "ScrollView", "ListView", "PageView",   "Panel",       "TextArea",   "TextButton"};
}

std::vector<Doc> optionsOf(Form form, const std::string& classname, int index, bool full)
{
    // A bare widget has an empty options object, so its text shows the defaults the reader falls
    // back to. Nothing in it depends on the index, which is why "Panel" and "Layout" have the same
    // bare digest in the current form while their full ones differ.
    if (!full) return {};
    std::vector<Doc> options = commonOptions(index);
    for (Doc& d : ownOptions(form, classname)) options.push_back(std::move(d));
    return options;
}

// ------------------------------------------------------------ the dump

// The folder of the test's files, written as "<dir>" so that a text does
// not change with the run.
std::string g_folder;

std::string text(const std::string& s)
{
    std::string out = s;
    size_t at = 0;
    // The test for an empty folder keeps the loop finite: an empty string is found at any
    // position, and replacing it would go on forever. With the folder "/tmp/a", the text
    // "/tmp/a/none.fnt" becomes "<dir>/none.fnt".
    while (!g_folder.empty() && (at = out.find(g_folder, at)) != std::string::npos)
        out.replace(at, g_folder.size(), "<dir>");
    return out;
}

std::string text(const char* s)
{
    // Building a std::string from a null pointer is undefined, so null gets a text of its own,
    // distinct from the line an empty string gives.
    return s ? text(std::string(s)) : "(null)";
}

// Collects one "name=value" line for each call. Every overload returns the object itself, so calls
// can be chained, and each of them ends in the template below, which does the writing. The
// recorded digests cover these bytes, so a changed format, name or order of lines makes the
// recorded texts stale.
class Dump
{
public:
    // Takes the types that have no overload of their own: integers, strings and text literals. An
    // int matches here exactly, so it is not converted to the float or bool overload. A byte-sized
    // value would be streamed as a character, which is why describe casts enums and opacities to
    // int before passing them.
    template <class T> Dump& operator()(const char* name, const T& value)
    {
        out << name << '=' << value << '\n';
        return *this;
    }
    // "%g" keeps six significant digits and drops trailing zeros, so 40 prints as "40" and a third
    // as "0.333333". Differences beyond the sixth digit do not reach the text, which keeps
    // rounding noise out of the digests.
    Dump& operator()(const char* name, const CCPoint& p) { return line(name, "(%g,%g)", p.x, p.y); }
    Dump& operator()(const char* name, const CCSize& s) { return line(name, "[%g,%g]", s.width, s.height); }
    Dump& operator()(const char* name, const CCRect& r)
    {
        // Four numbers of at most 13 characters each, with three commas and two braces, come to 57
        // characters, well within the buffer; snprintf would cut a longer text and not overrun it.
        char buf[128];
        std::snprintf(buf, sizeof buf, "{%g,%g,%g,%g}", r.origin.x, r.origin.y, r.size.width, r.size.height);
        return (*this)(name, std::string(buf));
    }
    // Passing through "%d" prints the channels as numbers even if they are stored as bytes,
    // because small integers are promoted to int when given to snprintf.
    Dump& operator()(const char* name, const ccColor3B& c) { return line(name, "#%d,%d,%d", c.r, c.g, c.b); }
    Dump& operator()(const char* name, float v) { return line(name, "%g", v); }
    // The chosen word is a const char*, which matches the template exactly. Calling with it
    // therefore does not come back to this overload, although a pointer could also be converted to
    // bool.
    Dump& operator()(const char* name, bool v) { return (*this)(name, v ? "yes" : "no"); }

    // A renderer node: whether it is there, its size, its colour and what
    // it draws.
    Dump& node(const char* name, CCNode* node)
    {
        std::string prefix = name;
        // A missing renderer still leaves one line, so a node that appears or goes away changes
        // the text.
        if (!node) return (*this)(name, "none");
        (*this)((prefix + ".size").c_str(), node->getContentSize());
        (*this)((prefix + ".visible").c_str(), node->isVisible());
        // Not every node has a colour and an opacity; one without this interface leaves those two
        // lines out.
        if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(node)) {
            (*this)((prefix + ".color").c_str(), rgba->getColor());
            (*this)((prefix + ".opacity").c_str(), (int)rgba->getOpacity());
        }
        // Nine-slice nodes are tested first and print their sizes and insets. A plain sprite
        // prints its texture rect, which tells the 8 by 6 "img.png" from its 5 by 4 part
        // "frame.png". A node of neither class adds nothing more.
        if (CCScale9Sprite* nine = dynamic_cast<CCScale9Sprite*>(node)) {
            (*this)((prefix + ".original").c_str(), nine->getOriginalSize());
            (*this)((prefix + ".preferred").c_str(), nine->getPreferredSize());
            (*this)((prefix + ".insets").c_str(), nine->getCapInsets());
        } else if (CCSprite* sprite = dynamic_cast<CCSprite*>(node)) {
            (*this)((prefix + ".rect").c_str(), sprite->getTextureRect());
        }
        return *this;
    }

    std::string str() const { return out.str(); }

private:
    // The values go to snprintf unchecked, so their number and types have to suit the format. The
    // result is handed on as a std::string and so reaches the template, not one of the struct
    // overloads.
    template <class... A> Dump& line(const char* name, const char* format, A... values)
    {
        char buf[128];
        std::snprintf(buf, sizeof buf, format, values...);
        return (*this)(name, std::string(buf));
    }
    std::ostringstream out;
};

void dumpLayoutParameter(Dump& d, ui::Widget* w)
{
    // Asks for both types whatever the options said. commonOptions writes type 1 for even indexes
    // and 2 for odd ones, so a parameter stored under the wrong type shows as a "parameter1" line
    // where "parameter2" was recorded.
    for (int type = 1; type <= 2; ++type) {
        ui::LayoutParameter* p = w->getLayoutParameter(type);
        if (!p) continue;
        std::string key = "parameter" + std::to_string(type);
        const ui::Margin& m = p->getMargin();
        char buf[128];
        // The sides are printed as left, top, right, bottom. commonOptions gives them as 1, 2, 3
        // and 4, so a pair read the wrong way round is visible.
        std::snprintf(buf, sizeof buf, "%g,%g,%g,%g", m.left, m.top, m.right, m.bottom);
        d((key + ".margin").c_str(), std::string(buf));
        // The gravity, or the align and the names, are printed by the class the parameter really
        // has and not by the type it was asked for, so a mismatch of the two shows as well.
        if (ui::LinearLayoutParameter* linear = dynamic_cast<ui::LinearLayoutParameter*>(p)) {
            d((key + ".gravity").c_str(), (int)linear->getGravity());
        }
        if (ui::RelativeLayoutParameter* relative = dynamic_cast<ui::RelativeLayoutParameter*>(p)) {
            d((key + ".align").c_str(), (int)relative->getAlign());
            d((key + ".name").c_str(), text(relative->getRelativeName()));
            d((key + ".to").c_str(), text(relative->getRelativeToWidgetName()));
        }
    }
}

// Every property the readers set, as text. Sizes a font decides (labels'
// text) are left out: they follow the fonts installed, not the reader.
std::string describe(ui::Widget* w)
{
    // The lines common to all widgets come first, then those of the widget's own class, then those
    // of containers. Getters are used throughout, so describing a widget is meant to read its
    // state and not to change it.
    Dump d;
    d("class", text(w->getDescription()));
    d("name", text(w->getName()))("tag", w->getTag())("actionTag", w->getActionTag());
    // The timeline's tag is held in the widget's user object, apart from the widget's own action
    // tag. Without such an object the cast gives null and -1 is printed.
    TimelineActionData* data = dynamic_cast<TimelineActionData*>(w->getUserObject());
    d("timelineTag", data ? data->getActionTag() : -1);
    d("touch", w->isTouchEnabled())("visible", w->isVisible())("zOrder", w->getZOrder());
    d("position", w->getPosition())("scaleX", w->getScaleX())("scaleY", w->getScaleY());
    d("rotation", w->getRotation());
    d("sizeType", (int)w->getSizeType())("positionType", (int)w->getPositionType());
    d("sizePercent", w->getSizePercent())("positionPercent", w->getPositionPercent());
    d("ignoreSize", w->isIgnoreContentAdaptWithSize())("customSize", w->getCustomSize());
    // The widgets whose "size" line is left out. A new widget class that measures its text with an
    // installed font belongs in this list, or its record would hold on one machine and fail on
    // another.
    const bool fontSized = dynamic_cast<ui::Label*>(w) || dynamic_cast<ui::TextField*>(w) ||
                           dynamic_cast<ui::LabelBMFont*>(w) || dynamic_cast<ui::LabelAtlas*>(w);
    if (!fontSized) d("size", w->getSize());
    d("anchor", w->getAnchorPoint())("color", w->getColor())("opacity", (int)w->getOpacity());
    d("flipX", w->isFlipX())("flipY", w->isFlipY());
    dumpLayoutParameter(d, w);

    // A widget takes at most one branch of this chain, the first whose cast succeeds. A class
    // derived from another one tested here has to stand before it, or the base class would take
    // its widgets.
    if (ui::Button* b = dynamic_cast<ui::Button*>(w)) {
        d("scale9", b->isScale9Enabled())("normalLoaded", b->isNormalTextureLoaded());
        d("pressedLoaded", b->isPressedTextureLoaded())("disabledLoaded", b->isDisabledTextureLoaded());
        d("insets", b->getCapInsetsNormalRenderer())("pressedInsets", b->getCapInsetsPressedRenderer());
        d("disabledInsets", b->getCapInsetsDisabledRenderer());
        d("title", text(b->getTitleText()))("titleColor", b->getTitleColor());
        d("titleFontSize", b->getTitleFontSize())("titleFontName", text(b->getTitleFontName()));
        d.node("normal", b->getNormalRenderer()).node("pressed", b->getPressedRenderer());
        d.node("disabled", b->getDisabledRenderer());
    } else if (ui::CheckBox* c = dynamic_cast<ui::CheckBox*>(w)) {
        // Just the renderer that getVirtualRenderer returns is described, so of the five pictures
        // given to a check box the text shows directly the one drawn in its present state.
        d("selected", c->getSelectedState());
        d.node("renderer", c->getVirtualRenderer());
    } else if (ui::ImageView* i = dynamic_cast<ui::ImageView*>(w)) {
        d("scale9", i->isScale9Enabled())("insets", i->getCapInsets())("texture", i->getContentSize());
        d.node("renderer", i->getVirtualRenderer());
    } else if (ui::LabelAtlas* a = dynamic_cast<ui::LabelAtlas*>(w)) {
        d("string", text(a->getStringValue()))("atlasSize", a->getContentSize());
    } else if (ui::LabelBMFont* f = dynamic_cast<ui::LabelBMFont*>(w)) {
        // The path goes through text() because a font file's path may hold the run's temporary
        // folder, which would give another digest each time.
        d("fnt", text(f->getFntFile()))("fntLoaded", f->isFntFileLoaded())("string", text(f->getStringValue()));
    } else if (ui::Label* l = dynamic_cast<ui::Label*>(w)) {
        d("string", text(l->getStringValue()))("fontSize", l->getFontSize())("fontName", text(l->getFontName()));
        d("area", l->getTextAreaSize())("hAlign", (int)l->getTextHorizontalAlignment());
        d("vAlign", (int)l->getTextVerticalAlignment())("touchScale", l->isTouchScaleChangeEnabled());
    } else if (ui::LoadingBar* bar = dynamic_cast<ui::LoadingBar*>(w)) {
        d("scale9", bar->isScale9Enabled())("direction", bar->getDirection())("percent", bar->getPercent());
        d("texture", bar->getContentSize());
        d.node("renderer", bar->getVirtualRenderer());
    } else if (ui::Slider* s = dynamic_cast<ui::Slider*>(w)) {
        d("scale9", s->isScale9Enabled())("percent", s->getPercent())("barSize", s->getContentSize());
        d.node("bar", s->getVirtualRenderer()).node("ball", s->getBallNode());
        d.node("progress", s->getProgressRenderer());
    } else if (ui::TextField* t = dynamic_cast<ui::TextField*>(w)) {
        d("string", text(t->getStringValue()))("placeHolder", text(t->getPlaceHolder()));
        d("maxLengthEnabled", t->isMaxLengthEnabled())("maxLength", t->getMaxLength());
        // The replacement text is kept by the inner text field and not by the widget, so it is
        // asked of the renderer.
        d("password", t->isPasswordEnabled())("passwordText", text(t->getTextFieldRenderer()->getPasswordStyleText()));
        d("touchSize", t->getTouchSize());
    }
    // These checks stand outside the chain above and apart from each other: a widget that passes
    // several of the casts prints the lines of each, the general ones first.
    if (ui::Layout* layout = dynamic_cast<ui::Layout*>(w)) {
        d("clip", layout->isClippingEnabled())("layoutType", (int)layout->getLayoutType());
        d("colorType", (int)layout->getBackGroundColorType())("bgColor", layout->getBackGroundColor());
        d("bgOpacity", (int)layout->getBackGroundColorOpacity());
        d("bgScale9", layout->isBackGroundImageScale9Enabled());
        d("bgTexture", layout->getBackGroundImageTextureSize());
        d.node("bgImage", layout->getBackGroundImage());
        d.node("bgSolid", layout->getBackGroundColorLayer());
        // Without a gradient layer there is no line at all, not even "none". The lines after it
        // then move up by one, and differences(), which compares by position, reports them as
        // changed too.
        if (CCLayerGradient* g = layout->getBackGroundGradientLayer()) {
            d("gradientStart", g->getStartColor())("gradientEnd", g->getEndColor())("vector", g->getVector());
        }
    }
    if (ui::ScrollView* scroll = dynamic_cast<ui::ScrollView*>(w)) {
        d("direction", (int)scroll->getDirection())("inner", scroll->getInnerContainerSize());
        d("bounce", scroll->isBounceEnabled());
    }
    if (ui::ListView* list = dynamic_cast<ui::ListView*>(w)) d("itemsMargin", list->getItemsMargin());
    return d.str();
}

// FNV-1a: a short, stable digest of a widget's text.
unsigned long long digest(const std::string& s)
{
    unsigned long long h = 1469598103934665603ULL;
    // The loop variable is an unsigned char so that bytes from 128 up count the same whether or
    // not plain char is signed. The multiplication is meant to overflow: unsigned arithmetic
    // wraps, so the result is the same wherever unsigned long long has 64 bits.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}

// The recorded text of a pin case ("" with a failure when it is missing).
std::string recordedText(const std::string& name)
{
    // Binary mode keeps the line ends as they are stored; a translated one would change the bytes
    // and with them the digest.
    std::ifstream in(basalt::test::fixtureFile("reader-pin/" + name + ".txt"), std::ios::binary);
    if (!in) {
        // ADD_FAILURE notes the failure and goes on. The fatal ASSERT macros cannot be used here,
        // as they return without a value and this function has to return a string.
        ADD_FAILURE() << "no recorded text for " << name;
        return std::string();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void recordText(const char* folder, const std::string& name, const std::string& described)
{
    // An existing text of that name is replaced. The folder has to exist already, since a stream
    // does not create one; if it is missing the stream fails, nothing is written and the check
    // below reports the path.
    std::ofstream out(std::string(folder) + "/" + name + ".txt", std::ios::binary);
    out << described;
    EXPECT_TRUE(out.good()) << "cannot write " << folder << "/" << name << ".txt";
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line end, and a final one does not begin another line: "a\nb\n" gives two
    // lines. Two texts that differ just in their last line end therefore have different digests
    // but no differing lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines that differ between the recorded text and the one read now, each
// under the last "case" line before it: as it was ("-") and as it now is
// ("+"); at most kShown of them.
std::string differences(const std::string& was, const std::string& now)
{
    // Limits the length of the failure message. One additional line near the top of a text can
    // make nearly all lines below it differ.
    const size_t kShown = 40;
    const std::vector<std::string> before = linesOf(was);
    const std::vector<std::string> after = linesOf(now);
    std::ostringstream out;
    std::string heading;
    std::string headed;
    size_t shown = 0;
    // Compares line n with line n and does not try to realign the texts, so after an inserted or a
    // lost line the first difference shown is the one to look at. The loop runs to the end of the
    // longer text; the side that has run out is a null pointer and prints as "(none)".
    for (size_t i = 0; i < before.size() || i < after.size(); ++i) {
        const std::string* b = i < before.size() ? &before[i] : nullptr;
        const std::string* a = i < after.size() ? &after[i] : nullptr;
        // Headings are taken from the recorded text. The prefix is the one the container test puts
        // before each case; the texts of single widgets have no such line, and their heading stays
        // empty.
        if (b && b->compare(0, 5, "case ") == 0) heading = *b;
        if (b && a && *b == *a) continue;
        // The counter goes up with each differing line, so 40 of them are printed and the 41st
        // prints the note and ends the loop.
        if (shown++ == kShown) {
            out << "... (more lines differ)\n";
            break;
        }
        // The heading is written once for each case, before its first differing line; headed
        // remembers the one written last.
        if (!heading.empty() && heading != headed) out << heading << '\n';
        headed = heading;
        out << "line " << i + 1 << ":\n";
        out << "  - " << (b ? *b : std::string("(none)")) << '\n';
        out << "  + " << (a ? *a : std::string("(none)")) << '\n';
    }
    return out.str();
}

// The text read now against the one recorded under name, which must still
// have the digest recorded with it.
void expectRecorded(const std::string& name, unsigned long long recordedDigest, const std::string& described)
{
    const std::string recorded = recordedText(name);
    // The recorded text is checked before the one just read, because the comparison below means
    // nothing if the file and the table disagree. A failure here usually means that a text was
    // recorded again without its digest, or the reverse. The macro returns from this function
    // alone, so the calling test goes on to its next widget.
    ASSERT_EQ(recordedDigest, digest(recorded)) << "the recorded text " << name << " is not the one pinned";
    // Past the check above, a different digest means a different text. The message is built just
    // on a failure, so differences() costs nothing while the texts agree.
    EXPECT_EQ(recordedDigest, digest(described)) << name << " reads otherwise than recorded:\n"
                                                 << differences(recorded, described);
}

// ------------------------------------------------------------ the records

struct Record
{
    // The form, full and classname together are the key by which the test finds a record, and each
    // combination stands in the table once.
    Form form;
    // True for the text read from the common and the class's own options, false for the one read
    // from no options.
    bool full;
    const char* classname;
    // The digest of both the fixture file and the text read now. Equal digests in different rows
    // are no mistake: the full "Button" reads alike from a ".csb" and through the operations.
    unsigned long long digest;
};

// Recorded from the readers as they stood before their properties were
// folded into one table per class.
const Record kRecords[] = {
    {Current, true, "Button", 0x0e3672a7368b72b5ULL},
    {Current, true, "CheckBox", 0x655c97b42ba003a5ULL},
    {Current, true, "ImageView", 0xc678041a4a803503ULL},
    {Current, true, "Label", 0x9518648b6b10cde5ULL},
    {Current, true, "LabelAtlas", 0xc78d783ce96969c6ULL},
    {Current, true, "LabelBMFont", 0xa3e1d20af87faa8eULL},
    {Current, true, "LoadingBar", 0x7bd83db15b05dd4bULL},
    {Current, true, "Slider", 0x5b2a94b2feb7c719ULL},
    {Current, true, "TextField", 0x612bc848001f20e7ULL},
    {Current, true, "Layout", 0x88100d2ce101808dULL},
    {Current, true, "ScrollView", 0x286fae5bdf86367bULL},
    {Current, true, "ListView", 0x6416a9b5f75f3778ULL},
    {Current, true, "PageView", 0xa742fc48a6cb1fd2ULL},
    {Current, true, "Panel", 0xab8b92b712643612ULL},
    {Current, true, "TextArea", 0x998ee92ef88d18f7ULL},
    {Current, true, "TextButton", 0x913360f822d8f23eULL},
    {Current, false, "Button", 0x85f7fcfebd6911e2ULL},
    {Current, false, "CheckBox", 0x77f384461fe8a95aULL},
    {Current, false, "ImageView", 0x46c1d1b35e2dd6e6ULL},
    {Current, false, "Label", 0xdaa04a4878764deaULL},
    {Current, false, "LabelAtlas", 0x7e0ad6148ae0b64fULL},
    {Current, false, "LabelBMFont", 0x834bfed4c8921e50ULL},
    {Current, false, "LoadingBar", 0x15696e20e2251fe9ULL},
    {Current, false, "Slider", 0x8267a3366ebda22aULL},
    {Current, false, "TextField", 0x6f1f336263ed0a32ULL},
    {Current, false, "Layout", 0x2e45efae6c713d0dULL},
    {Current, false, "ScrollView", 0x936fd2171ddbed27ULL},
    {Current, false, "ListView", 0x36e77eb1540031bcULL},
    {Current, false, "PageView", 0x30efb1d082eb8667ULL},
    {Current, false, "Panel", 0x2e45efae6c713d0dULL},
    {Current, false, "TextArea", 0xdaa04a4878764deaULL},
    {Current, false, "TextButton", 0x85f7fcfebd6911e2ULL},
    {Older, true, "Button", 0x88ac9b322d1ec95cULL},
    {Older, true, "CheckBox", 0x5c3c15f0053dc323ULL},
    {Older, true, "Label", 0x444e20cac89273d9ULL},
    {Older, true, "LabelAtlas", 0x3c9be0e0df3d4372ULL},
    {Older, true, "LoadingBar", 0xe7d0f2b402b73fbcULL},
    {Older, true, "ScrollView", 0x3cfaa45cf26f4158ULL},
    {Older, true, "TextArea", 0x61e2bc3ceb4388c4ULL},
    {Older, true, "TextButton", 0x1347b0057dc6f3aeULL},
    {Older, true, "TextField", 0x631a29eda69ba756ULL},
    {Older, true, "ImageView", 0x413321f04294da5bULL},
    {Older, true, "Panel", 0x8c444577825243c1ULL},
    {Older, true, "Slider", 0x8f43f3add3aea672ULL},
    {Older, true, "LabelBMFont", 0x7640848de5c47517ULL},
    {Older, true, "DragPanel", 0xa66387b110072ba5ULL},
    {Older, false, "Button", 0x367f06a929db0434ULL},
    {Older, false, "CheckBox", 0x7fc8a59eff678194ULL},
    {Older, false, "Label", 0xbcea8f2aec7b1a76ULL},
    {Older, false, "LabelAtlas", 0xe5b489a436b0e2bdULL},
    {Older, false, "LoadingBar", 0xfe25f122c79ccc03ULL},
    {Older, false, "ScrollView", 0x780fd763ba674ee7ULL},
    {Older, false, "TextArea", 0xbcea8f2aec7b1a76ULL},
    {Older, false, "TextButton", 0x367f06a929db0434ULL},
    {Older, false, "TextField", 0xaa9bf876e0820408ULL},
    {Older, false, "ImageView", 0x916d800d2bf1b09eULL},
    {Older, false, "Panel", 0xf8e86d0a7cf9674aULL},
    {Older, false, "Slider", 0xa0ce213e4c787d94ULL},
    {Older, false, "LabelBMFont", 0x58f40a7fab7d6d4fULL},
    {Older, false, "DragPanel", 0x780fd763ba674ee7ULL},
    {Binary, true, "Button", 0xa2f98a3c04c66e48ULL},
    {Binary, true, "CheckBox", 0x5cef8d1ab5439a09ULL},
    {Binary, true, "ImageView", 0x7b9414d18df8a660ULL},
    {Binary, true, "Label", 0xd387f99c5986e685ULL},
    {Binary, true, "LabelAtlas", 0xea93b7c11e533347ULL},
    {Binary, true, "LabelBMFont", 0x0b9ed8dfc640faa0ULL},
    {Binary, true, "LoadingBar", 0xa02fa21de3c89976ULL},
    {Binary, true, "Slider", 0xb617543f3537a63bULL},
    {Binary, true, "TextField", 0xe51937ba3b54de96ULL},
    {Binary, true, "Layout", 0x65c71b14a63327d8ULL},
    {Binary, true, "ScrollView", 0x6738a8f2ae3fbd98ULL},
    {Binary, true, "ListView", 0x563e705c7857f7eaULL},
    {Binary, true, "PageView", 0x9beafc84630bcf1dULL},
    {Binary, true, "Panel", 0x6f2ed08084c9ab50ULL},
    {Binary, true, "TextArea", 0xc591463e3df5c953ULL},
    {Binary, true, "TextButton", 0xfb655fbbb311c9c3ULL},
    {Binary, false, "Button", 0xaaf39e2dac042c3cULL},
    {Binary, false, "CheckBox", 0x04a3fb3332444238ULL},
    {Binary, false, "ImageView", 0xbbe4a959c5c47b68ULL},
    {Binary, false, "Label", 0xe1a008adcd8f6eecULL},
    {Binary, false, "LabelAtlas", 0x380cab448f704c75ULL},
    {Binary, false, "LabelBMFont", 0x92c530c2535b5d55ULL},
    {Binary, false, "LoadingBar", 0xd2be7ed6c33df3bbULL},
    {Binary, false, "Slider", 0xedaa60d3b4120cd8ULL},
    {Binary, false, "TextField", 0x484e38d284295324ULL},
    {Binary, false, "Layout", 0xdb0a6474443975a0ULL},
    {Binary, false, "ScrollView", 0xab726d3bd27f774aULL},
    {Binary, false, "ListView", 0xd982f592cb8375e8ULL},
    {Binary, false, "PageView", 0xd7f6d9c8ab77fc22ULL},
    {Binary, false, "Panel", 0xdb0a6474443975a0ULL},
    {Binary, false, "TextArea", 0xe1a008adcd8f6eecULL},
    {Binary, false, "TextButton", 0xaaf39e2dac042c3cULL},
    {Operations, true, "Button", 0xa2f98a3c04c66e48ULL},
    {Operations, true, "CheckBox", 0x201a933b4862de8bULL},
    {Operations, true, "ImageView", 0xa5d84b54731d3878ULL},
    {Operations, true, "Label", 0xd20994857bcdc9fbULL},
    {Operations, true, "LabelAtlas", 0xd6e7ab8a44452f9cULL},
    {Operations, true, "LabelBMFont", 0x147e437e7938cf13ULL},
    {Operations, true, "LoadingBar", 0xfd07b07e6f6fe1ecULL},
    {Operations, true, "Slider", 0x80fe92de696c4fe3ULL},
    {Operations, true, "TextField", 0x3aac84e7d5fe7535ULL},
    {Operations, true, "Layout", 0x719302eceee4855aULL},
    {Operations, true, "ScrollView", 0x3caaf5b013e618b0ULL},
    {Operations, true, "ListView", 0x1a9718ec26a31366ULL},
    {Operations, true, "PageView", 0xc1e6bbc7b9f28ac3ULL},
    {Operations, true, "Panel", 0x6da82a8986bd12aeULL},
    {Operations, true, "TextArea", 0x269b7a0ce2ca5eb5ULL},
    {Operations, true, "TextButton", 0xfb655fbbb311c9c3ULL},
    {Operations, false, "Button", 0x367f06a929db0434ULL},
    {Operations, false, "CheckBox", 0x7fc8a59eff678194ULL},
    {Operations, false, "ImageView", 0x916d800d2bf1b09eULL},
    {Operations, false, "Label", 0xbcea8f2aec7b1a76ULL},
    {Operations, false, "LabelAtlas", 0xe5b489a436b0e2bdULL},
    {Operations, false, "LabelBMFont", 0x8939aa04c72c10dfULL},
    {Operations, false, "LoadingBar", 0xfe25f122c79ccc03ULL},
    {Operations, false, "Slider", 0xa0ce213e4c787d94ULL},
    {Operations, false, "TextField", 0xaa9bf876e0820408ULL},
    {Operations, false, "Layout", 0xf8e86d0a7cf9674aULL},
    {Operations, false, "ScrollView", 0x780fd763ba674ee7ULL},
    {Operations, false, "ListView", 0x62aeaa3bf9db882cULL},
    {Operations, false, "PageView", 0x73fc05ebec5b3a22ULL},
    {Operations, false, "Panel", 0xf8e86d0a7cf9674aULL},
    {Operations, false, "TextArea", 0xbcea8f2aec7b1a76ULL},
    {Operations, false, "TextButton", 0x367f06a929db0434ULL},
};

// ------------------------------------------------ the containers' keys

// A container's keys one at a time, each case sized: every key alone, with a
// nine-slice background image in gradient colours, and left out of all the
// others; then keys given oddly (a fraction where an integer is read, a text
// where a number is, a direction out of range, the widget's colour and
// opacity that tint the background image).
std::vector<std::vector<Doc>> containerCases(Form form)
{
    // The size is the same for each case, unlike the one in commonOptions that grows with the
    // index, so two cases differ just by the keys under test.
    auto sized = [](std::vector<Doc> options) {
        options.push_back(num("width", 40));
        options.push_back(num("height", 30));
        return options;
    };
    // Adds the gradient type, the nine-slice switch and the picture to a case, but skips a key the
    // case already gives, so the value under test is kept and not written twice. A case of
    // "clipAble" alone grows to 6 options: itself, these three, width and height. One that gives
    // its own "colorType" ends with 5.
    auto dressed = [&](std::vector<Doc> options) {
        for (const Doc& dress : {boolean("backGroundScale9Enable", true), num("colorType", 2),
                                 image(form, "backGroundImage", "img.png")}) {
            bool given = false;
            for (const Doc& o : options) given = given || o.key == dress.key;
            if (!given) options.push_back(dress);
        }
        return sized(std::move(options));
    };
    const std::vector<Doc> keys = containerOptions(form);
    std::vector<std::vector<Doc>> cases;
    // Key number i, counted from 0, makes cases 3i, 3i + 1 and 3i + 2: alone, dressed, and left
    // out of the rest. "direction" is key 24, so a failure under "case 72", "case 73" or "case 74"
    // concerns it. The 28 keys fill cases 0 to 83.
    for (size_t i = 0; i < keys.size(); ++i) {
        cases.push_back(sized({keys[i]}));
        cases.push_back(dressed({keys[i]}));
        std::vector<Doc> others;
        for (size_t j = 0; j < keys.size(); ++j) {
            if (j != i) others.push_back(keys[j]);
        }
        cases.push_back(sized(std::move(others)));
    }
    // These 23 entries are cases 84 to 106, in this order; "direction" 7, for one, is case 91.
    // Some values cannot be held by the type they may be read into: 1e12 is beyond a 32-bit
    // integer and 300 beyond a byte. The texts pin what each reader makes of them and do not say
    // that the outcome is the right one.
    const std::vector<Doc> odd = {num("bgColorR", 1.5),
                                  str("bgEndColorG", "7"),
                                  num("bgStartColorB", 2.5),
                                  num("bgColorOpacity", 20.5),
                                  str("colorType", "2"),
                                  num("colorType", 1.5),
                                  str("vectorY", "x"),
                                  num("direction", 7),
                                  num("direction", -1),
                                  num("direction", "1e1"),
                                  num("direction", 2.7),
                                  num("direction", 1e12),
                                  str("innerWidth", "x"),
                                  num("clipAble", 1),
                                  num("layoutType", 1.5),
                                  str("capInsetsWidth", "x"),
                                  num("gravity", 1.5),
                                  str("itemMargin", "x"),
                                  boolean("adaptScreen", true),
                                  num("bounceEnable", 1),
                                  num("colorR", 10),
                                  num("opacity", 7),
                                  num("colorB", 300)};
    // The odd keys are dressed so that an effect on the background image or the gradient is
    // visible.
    for (const Doc& d : odd) cases.push_back(dressed({d}));
    // The last case, 107, takes its background from the sprite frame and not from a file. That
    // makes 28 * 3 + 23 + 1 = 108 cases.
    cases.push_back(dressed({image(form, "backGroundImage", "frame.png", 1), boolean("useMergedTexture", true)}));
    return cases;
}

std::vector<std::string> containerClassesOf(Form form)
{
    // The older form is tested with two containers, and its "DragPanel" is left to the widget
    // test; without options it has the same digest there as "ScrollView".
    if (form == Older) return {"Panel", "ScrollView"};
    // "Panel" is left out, as the operations make it as a Layout anyway.
    return {"Layout", "ScrollView", "ListView", "PageView"};
}

struct ContainerRecord
{
    // The form and the class are the whole key here: there is no full or bare, since the cases
    // themselves vary the keys.
    Form form;
    const char* classname;
    // One digest covers the texts of the class's 108 cases joined in order, so a change in a
    // single case fails the whole record and the headings tell which case it was.
    unsigned long long digest;
};

// Recorded from the readers as they stood before the containers' keys were
// folded into one table per class.
const ContainerRecord kContainerRecords[] = {
    {Current, "Layout", 0x077b477199484ac6ULL},      {Current, "ScrollView", 0x4444c03803085b1fULL},
    {Current, "ListView", 0x2bc4bb68adccbdeeULL},    {Current, "PageView", 0x2dacdd5b26013b71ULL},
    {Older, "Panel", 0x42627270a2ea94f3ULL},         {Older, "ScrollView", 0xdcda853adb23e229ULL},
    {Binary, "Layout", 0x73d841824fed8ab0ULL},       {Binary, "ScrollView", 0x3f6276a34298cb53ULL},
    {Binary, "ListView", 0x900da726af3155b7ULL},     {Binary, "PageView", 0x9965622fc62a65ccULL},
    {Operations, "Layout", 0x94a324db7df79262ULL},   {Operations, "ScrollView", 0xeb3aa27a8c80d47dULL},
    {Operations, "ListView", 0xecd01d14a0304ee5ULL}, {Operations, "PageView", 0x59d2da8eb9bd614bULL},
};

// The current reader with the folder of the test's files, as a read of a
// layout there gives it.
class FolderReader : public WidgetPropertiesReader0300
{
public:
    // The operations are called without a file being read, so nothing else would set the folder in
    // which relative names such as "img.png" are looked up.
    explicit FolderReader(const std::string& folder) { m_context.folder = folder; }
};

// Gives both tests their pictures and turns a form into widgets. widgetsOf and containersOf write
// a tree and read it back, or for Operations fill widgets one by one through applyOperations.
// Either way the widgets stay alive until TearDown, through a retained root or their own entry in
// kept, so the tests can describe them after the reading is done.
class ReaderPin : public LayoutReaderTest
{
protected:
    void SetUp() override
    {
        // Comes first because the texture made below needs the GL state that the base class
        // prepares.
        LayoutReaderTest::SetUp();
        // Each test has a temporary folder of its own, so the global is set again for each;
        // describe must not run before this.
        g_folder = dir.path();
        // Width and height differ so that a swapped size shows in the dump. A fatal failure in
        // SetUp keeps the test body from running, so missing pictures are not reported as changed
        // widgets.
        ASSERT_TRUE(writePNG(dir.file("img.png"), 8, 6, solid(8, 6, 255, 0, 0, 255)));
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(dir.file("img.png").c_str());
        ASSERT_NE(nullptr, texture);
        // A 5 by 4 part of the picture, registered under a name that has no file in the folder.
        // Its size differs from that of the whole picture, so the dump tells which of the two a
        // widget got.
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 5, 4)), "frame.png");
    }

    // The widgets of the tree in the form, in the order of classesOf.
    std::vector<ui::Widget*> widgetsOf(Form form, bool full)
    {
        const std::vector<std::string> classes = classesOf(form);
        std::vector<ui::Widget*> widgets;
        if (form == Operations) {
            // No tree and no root here: applyOperations returns each widget by itself, or null for
            // a class it does not know, and the null keeps its place in the list.
            for (size_t i = 0; i < classes.size(); ++i) widgets.push_back(applyOperations(classes[i], (int)i, full));
            return widgets;
        }
        std::vector<Doc> children;
        for (size_t i = 0; i < classes.size(); ++i) {
            children.push_back(widgetNode("", classes[i], optionsOf(form, classes[i], (int)i, full)));
        }
        // A plain root that every child can be attached to.
        Doc tree = widgetNode("", form == Older ? "Panel" : "Layout", {num("width", 400), num("height", 300)},
                              std::move(children));
        // The version written in the file is what marks a layout as older or current; the test
        // calls the same read function for both.
        const std::string version = form == Older ? "0.2.4.0" : "1.2.0.0";
        ui::Widget* root = read(
            layoutDoc(std::move(tree), {num("designWidth", 480), num("designHeight", 320)}, version),
            form == Binary ? Csb : Json, std::string("pin-") + formName(form));
        // An unreadable file gives an empty list, and the test then stops at its comparison of the
        // sizes, naming the form.
        if (!root) return widgets;
        CCArray* list = root->getChildren();
        for (unsigned i = 0; list && i < list->count(); ++i) {
            // A child that is no widget becomes a null entry and is not skipped, so the later
            // widgets keep the positions of their classes.
            widgets.push_back(dynamic_cast<ui::Widget*>(list->objectAtIndex(i)));
        }
        return widgets;
    }

    // Each container class's widgets of containerCases in the form, by
    // class in the order of containerClassesOf.
    std::vector<std::vector<ui::Widget*>> containersOf(Form form)
    {
        const std::vector<std::string> classes = containerClassesOf(form);
        const std::vector<std::vector<Doc>> cases = containerCases(form);
        // One list for each class from the start, so a class whose layout cannot be read has an
        // empty list and the test can name it.
        std::vector<std::vector<ui::Widget*>> widgets(classes.size());
        if (form == Operations) {
            for (size_t c = 0; c < classes.size(); ++c) {
                for (const std::vector<Doc>& options : cases)
                    widgets[c].push_back(applyOperations(classes[c], options));
            }
            return widgets;
        }
        // A tree per class: a ".csb" node holds at most 255 children.
        for (size_t c = 0; c < classes.size(); ++c) {
            // The 108 cases of one class fit under a single root; those of the four classes
            // together would be 432 children, over the limit.
            std::vector<Doc> children;
            // The options are copied into each node, as the same cases are used again for the next
            // class.
            for (const std::vector<Doc>& options : cases) children.push_back(widgetNode("", classes[c], options));
            // The root has the same fixed size as in widgetsOf, so whatever the children derive
            // from their parent starts from the same numbers.
            Doc tree = widgetNode("", form == Older ? "Panel" : "Layout", {num("width", 400), num("height", 300)},
                                  std::move(children));
            ui::Widget* root = read(layoutDoc(std::move(tree), {num("designWidth", 480), num("designHeight", 320)},
                                              form == Older ? "0.2.4.0" : "1.2.0.0"),
                                    form == Binary ? Csb : Json, "containers-" + classes[c]);
            // With no root the list is null and the loop does not run; the empty result then fails
            // the test's check of the number of cases.
            CCArray* list = root ? root->getChildren() : nullptr;
            for (unsigned i = 0; list && i < list->count(); ++i) {
                widgets[c].push_back(dynamic_cast<ui::Widget*>(list->objectAtIndex(i)));
            }
        }
        return widgets;
    }

    // A widget of the class filled by the current reader's per-class JSON
    // operation from the options as the current form writes them.
    ui::Widget* applyOperations(const std::string& classname, int index, bool full)
    {
        // Passes the current form and not Operations, though the two give the same options, since
        // image() tells apart just the older form.
        return applyOperations(classname, optionsOf(Current, classname, index, full));
    }

    ui::Widget* applyOperations(const std::string& classname, std::vector<Doc> options)
    {
        // The operations have the same signature, so the table below can hold them as member
        // pointers and one call at the end serves all of them.
        typedef void (WidgetPropertiesReader0300::*Operation)(ui::Widget*, const rapidjson::Value&);
        struct Kind
        {
            const char* classname;
            // Makes a new widget for each call. The class made has to be the one the operation
            // beside it expects, because the operation is given no more than a ui::Widget pointer.
            std::function<ui::Widget*()> make;
            Operation operation;
        };
        typedef WidgetPropertiesReader0300 R;
        // Built once, on the first call. Sixteen names lead to thirteen widget classes: "Panel",
        // "TextArea" and "TextButton" are made and filled as Layout, Label and Button. A name
        // added to classesOf for the current form needs a row here too.
        static const Kind kinds[] = {
            {"Button", [] { return (ui::Widget*)ui::Button::create(); }, &R::setPropsForButtonFromJsonDictionary},
            {"CheckBox", [] { return (ui::Widget*)ui::CheckBox::create(); }, &R::setPropsForCheckBoxFromJsonDictionary},
            {"ImageView", [] { return (ui::Widget*)ui::ImageView::create(); },
             &R::setPropsForImageViewFromJsonDictionary},
            {"Label", [] { return (ui::Widget*)ui::Label::create(); }, &R::setPropsForLabelFromJsonDictionary},
            {"LabelAtlas", [] { return (ui::Widget*)ui::LabelAtlas::create(); },
             &R::setPropsForLabelAtlasFromJsonDictionary},
            {"LabelBMFont", [] { return (ui::Widget*)ui::LabelBMFont::create(); },
             &R::setPropsForLabelBMFontFromJsonDictionary},
            {"LoadingBar", [] { return (ui::Widget*)ui::LoadingBar::create(); },
             &R::setPropsForLoadingBarFromJsonDictionary},
            {"Slider", [] { return (ui::Widget*)ui::Slider::create(); }, &R::setPropsForSliderFromJsonDictionary},
            {"TextField", [] { return (ui::Widget*)ui::TextField::create(); },
             &R::setPropsForTextFieldFromJsonDictionary},
            {"Layout", [] { return (ui::Widget*)ui::Layout::create(); }, &R::setPropsForLayoutFromJsonDictionary},
            {"ScrollView", [] { return (ui::Widget*)ui::ScrollView::create(); },
             &R::setPropsForScrollViewFromJsonDictionary},
            {"ListView", [] { return (ui::Widget*)ui::ListView::create(); }, &R::setPropsForListViewFromJsonDictionary},
            {"PageView", [] { return (ui::Widget*)ui::PageView::create(); }, &R::setPropsForPageViewFromJsonDictionary},
            {"Panel", [] { return (ui::Widget*)ui::Layout::create(); }, &R::setPropsForLayoutFromJsonDictionary},
            {"TextArea", [] { return (ui::Widget*)ui::Label::create(); }, &R::setPropsForLabelFromJsonDictionary},
            {"TextButton", [] { return (ui::Widget*)ui::Button::create(); }, &R::setPropsForButtonFromJsonDictionary},
        };
        for (const Kind& kind : kinds) {
            if (classname != kind.classname) continue;
            rapidjson::Document document;
            // The options make one trip through JSON text, so the operation gets numbers and
            // strings as the parser yields them and not as the test built them.
            const std::string json = toJson(obj("", std::move(options)));
            document.Parse(json.c_str());
            ui::Widget* widget = kind.make();
            widget->retain();
            // TearDown releases what is in kept, which balances the retain above.
            kept.push_back(widget);
            // A new reader for each widget, so nothing one operation leaves in the reader can
            // reach the next.
            FolderReader reader(dir.file(""));
            (reader.*kind.operation)(widget, document);
            return widget;
        }
        // Not a failure in itself: the tests check each widget for null and name the class.
        return nullptr;
    }
};

}  // namespace

// Runs through each form twice, with full options and with none, and checks one recorded text for
// each class. A text that differs does not end the test, so one run lists the changed widgets of
// all forms. A missing widget or record does end it.
TEST_F(ReaderPin, EveryPropertyOfEveryWidgetReadsAsRecordedInEveryForm)
{
    // Null when the variable is not set, which is the normal, comparing run.
    const char* recordIn = std::getenv("BASALT_RECORD_READER_PIN");
    for (Form form : {Current, Older, Binary, Operations}) {
        for (bool full : {true, false}) {
            const std::vector<std::string> classes = classesOf(form);
            const std::vector<ui::Widget*> widgets = widgetsOf(form, full);
            // Has to hold before the loop, which uses one index for both lists.
            ASSERT_EQ(classes.size(), widgets.size()) << formName(form);
            for (size_t i = 0; i < classes.size(); ++i) {
                ASSERT_NE(nullptr, widgets[i]) << formName(form) << ' ' << classes[i];
                const std::string described = describe(widgets[i]);
                // The name of the recorded file, for instance "widget-current-full-Button" or
                // "widget-older-bare-DragPanel".
                const std::string name = std::string("widget-") + formName(form) + (full ? "-full-" : "-bare-") +
                                         classes[i];
                // When recording, the tables are not consulted and nothing is compared. A new text
                // passes a later run just when its digest has also been entered in kRecords,
                // because expectRecorded checks the file against the table first.
                if (recordIn) {
                    recordText(recordIn, name, described);
                    continue;
                }
                const Record* record = nullptr;
                for (const Record& r : kRecords) {
                    if (r.form == form && r.full == full && classes[i] == r.classname) record = &r;
                }
                // A class added to classesOf without a record ends the test here instead of going
                // unchecked.
                ASSERT_NE(nullptr, record) << formName(form) << ' ' << classes[i];
                expectRecorded(name, record->digest, described);
            }
        }
    }
}

// Works as the test above does, but for each container class it joins the texts of its cases into
// one, so that 14 records stand for 14 * 108 = 1512 widgets.
TEST_F(ReaderPin, EachContainerKeyAloneOrOddReadsAsRecordedInEveryForm)
{
    const char* recordIn = std::getenv("BASALT_RECORD_READER_PIN");
    for (Form form : {Current, Older, Binary, Operations}) {
        const std::vector<std::string> classes = containerClassesOf(form);
        // Counted apart from the reading, so that children lost on the way are noticed: each class
        // has to bring back 108 widgets.
        const size_t cases = containerCases(form).size();
        const std::vector<std::vector<ui::Widget*>> widgets = containersOf(form);
        for (size_t c = 0; c < classes.size(); ++c) {
            ASSERT_EQ(cases, widgets[c].size()) << formName(form) << ' ' << classes[c];
            std::string described;
            for (size_t i = 0; i < cases; ++i) {
                ASSERT_NE(nullptr, widgets[c][i]) << formName(form) << ' ' << classes[c] << " case " << i;
                // The "case " line is the heading differences() looks for, so the two have to
                // change together. The number is the position in containerCases.
                described += "case " + std::to_string(i) + '\n' + describe(widgets[c][i]);
            }
            // For instance "containers-older-Panel"; the first word keeps these files apart from
            // those of the widget test.
            const std::string name = std::string("containers-") + formName(form) + "-" + classes[c];
            // Recording works as in the test above, with the digests in kContainerRecords.
            if (recordIn) {
                recordText(recordIn, name, described);
                continue;
            }
            const ContainerRecord* record = nullptr;
            for (const ContainerRecord& r : kContainerRecords) {
                if (r.form == form && classes[c] == r.classname) record = &r;
            }
            ASSERT_NE(nullptr, record) << formName(form) << ' ' << classes[c];
            expectRecorded(name, record->digest, described);
        }
    }
}
