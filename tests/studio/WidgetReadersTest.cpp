// The per-widget readers: each widget family written by the tests in both
// encodings and read back, with the keys' effects, the defaults that differ
// between the encodings, unknown keys, image references of both resource
// types and values that would take a widget outside its data.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GUI/GUITestSupport.h"
#include "LayoutTestSupport.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/sprites/CCSpriteBatchNode.h"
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
#include "extensions/GUI/ListView.h"
#include "extensions/GUI/LoadingBar.h"
#include "extensions/GUI/PageView.h"
#include "extensions/GUI/ScrollView.h"
#include "extensions/GUI/Slider.h"
#include "extensions/GUI/TextField.h"
#include "extensions/studio/ButtonReader.h"
#include "extensions/studio/CCSGUIReader.h"
#include "extensions/studio/ImageViewReader.h"
#include "extensions/studio/LabelReader.h"
#include "extensions/studio/LayoutReader.h"
#include "extensions/studio/SliderReader.h"
#include "support/GLTestSetup.h"
#include "support/LoggedLines.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// A resource reference: a file beside the layout (0) or a frame name (1).
Doc ref(const std::string& key, const std::string& path, int type)
{
    // The resource type is the third child. A later test leaves it out to see that a ".csb"
    // reference without it loads nothing.
    return obj(key, {str("path", path), str("plistFile", ""), num("resourceType", type)});
}

// Each TEST_P of this fixture runs once for each encoding, with GetParam naming the one in use.
// Where the two readers differ, the test picks its expected value through json().
class WidgetReaders : public LayoutReaderTest, public ::testing::WithParamInterface<Encoding>
{
protected:
    void SetUp() override
    {
        // The base class sets up first, since the image goes into its directory and the frame into
        // the shared cache.
        LayoutReaderTest::SetUp();
        // An 8 by 6 image beside the layout and a 5 by 4 sprite frame.
        ASSERT_TRUE(writePNG(dir.file("img.png"), 8, 6, solid(8, 6, 255, 0, 0, 255)));
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(dir.file("img.png").c_str());
        ASSERT_NE(nullptr, texture);
        // The frame is cut from the same texture but is 5 by 4 where the file is 8 by 6. A
        // widget's size therefore tells which of the two references was loaded, and many tests
        // below rely on that.
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 5, 4)), "frame.png");
    }

    // One widget of the class as the root of a layout, read in the
    // encoding under test.
    template <class W> W* readOne(const std::string& classname, std::vector<Doc> options)
    {
        // Sends the widget through a complete layout document instead of calling its reader
        // directly, so the class name also has to lead to the right widget and reader. The result
        // is a null pointer when the class does not match. An ASSERT cannot be used in a function
        // that returns a value, so each caller asserts on the pointer.
        ui::Widget* root = read(layoutDoc(widgetNode("", classname, std::move(options))), GetParam());
        W* widget = dynamic_cast<W*>(root);
        EXPECT_NE(nullptr, widget) << classname;
        return widget;
    }
    bool json() const { return GetParam() == Json; }
};

INSTANTIATE_TEST_SUITE_P(Encodings, WidgetReaders, ::testing::Values(Json, Csb),
                         [](const ::testing::TestParamInfo<Encoding>& tested) {
                             // The returned text becomes the end of the test's name, which lets
                             // one encoding be picked by a filter. Such names may hold only
                             // letters, digits and underscores.
                             return tested.param == Json ? std::string("Json") : std::string("Csb");
                         });

// Compares channel by channel, so a failure shows which channel is off; what names the colour in
// the message.
void expectColor(const ccColor3B& expected, const ccColor3B& actual, const char* what)
{
    EXPECT_EQ(expected.r, actual.r) << what;
    EXPECT_EQ(expected.g, actual.g) << what;
    EXPECT_EQ(expected.b, actual.b) << what;
}

}  // namespace

TEST(WidgetReadersRegistry, EveryReaderIsFoundByItsName)
{
    // Called for its effect only: the shared reader has to exist before the factory is asked for
    // readers by name.
    GUIReader::shareReader();
    const char* names[] = {"ButtonReader",      "CheckBoxReader", "ImageViewReader",  "LabelAtlasReader",
                           "LabelBMFontReader", "LabelReader",    "LayoutReader",     "ListViewReader",
                           "LoadingBarReader",  "PageViewReader", "ScrollViewReader", "SliderReader",
                           "TextFieldReader"};
    for (const char* name : names) {
        CCObject* made = ObjectFactory::getInstance()->createObject(name);
        EXPECT_NE(nullptr, dynamic_cast<WidgetReaderProtocol*>(made)) << name;
        // Asking twice gives the same object, so what the factory returns for a reader is shared
        // and not the caller's to release.
        EXPECT_EQ(made, ObjectFactory::getInstance()->createObject(name)) << name << " is one object";
    }
    EXPECT_EQ(ListViewReader::getInstance(), ObjectFactory::getInstance()->createObject("ListViewReader"));
}

// Gives the layout several kinds of key at once. The unknown key at the end must be passed over
// without disturbing the rest.
TEST_P(WidgetReaders, LayoutKeysReachTheLayout)
{
    ui::Layout* layout = readOne<ui::Layout>(
        "Panel", {num("width", 120), num("height", 90), boolean("clipAble", true), num("bgColorR", 10),
                  num("bgColorG", 20), num("bgColorB", 300), num("bgColorOpacity", 200), num("colorType", 2),
                  ref("backGroundImageData", "img.png", 0), num("layoutType", 1), num("unknownKey", 5)});
    ASSERT_NE(nullptr, layout);
    EXPECT_FLOAT_EQ(120, layout->getSize().width);
    EXPECT_FLOAT_EQ(90, layout->getSize().height);
    EXPECT_TRUE(layout->isClippingEnabled());
    // The solid colour is kept even though the type selects a gradient, and a channel keeps its
    // low eight bits: 300 & 0xff is 44.
    expectColor(ccc3(10, 20, 300 & 0xff), layout->getBackGroundColor(), "solid colour, low 8 bits");
    EXPECT_EQ(200, layout->getBackGroundColorOpacity());
    EXPECT_EQ(ui::LAYOUT_COLOR_GRADIENT, layout->getBackGroundColorType());
    EXPECT_EQ(ui::LAYOUT_LINEAR_VERTICAL, layout->getLayoutType());
    // The 8 by 6 size shows that the image came from the file beside the layout.
    EXPECT_EQ(CCSize(8, 6), layout->getBackGroundImageTextureSize());
}

// The same key with resource type 1 is looked up in the sprite frame cache by name: 5 by 4 is the
// frame's size, not the texture's.
TEST_P(WidgetReaders, LayoutBackgroundFromASpriteFrame)
{
    ui::Layout* layout = readOne<ui::Layout>(
        "Panel", {num("width", 50), num("height", 50), ref("backGroundImageData", "frame.png", 1)});
    ASSERT_NE(nullptr, layout);
    EXPECT_EQ(CCSize(5, 4), layout->getBackGroundImageTextureSize());
}

// Without colour keys the JSON reader paints a solid colour of its own for each class at opacity
// 100, while ".csb" leaves no background at all. All four classes can be read as a Layout, which
// is where these properties live.
TEST_P(WidgetReaders, ContainerColourDefaultsDependOnClassAndEncoding)
{
    struct Case
    {
        const char* classname;
        ccColor3B jsonSolid;
    } cases[] = {
        {"Panel", ccc3(150, 200, 255)},
        {"ScrollView", ccc3(255, 150, 100)},
        {"ListView", ccc3(150, 150, 255)},
        {"PageView", ccc3(150, 150, 100)},
    };
    for (const Case& c : cases) {
        ui::Layout* layout = readOne<ui::Layout>(c.classname, {num("width", 40), num("height", 40)});
        ASSERT_NE(nullptr, layout);
        if (json()) {
            expectColor(c.jsonSolid, layout->getBackGroundColor(), c.classname);
            EXPECT_EQ(ui::LAYOUT_COLOR_SOLID, layout->getBackGroundColorType()) << c.classname;
            EXPECT_EQ(100, layout->getBackGroundColorOpacity()) << c.classname;
        } else {
            expectColor(ccc3(0, 0, 0), layout->getBackGroundColor(), c.classname);
            EXPECT_EQ(ui::LAYOUT_COLOR_NONE, layout->getBackGroundColorType()) << c.classname;
            EXPECT_EQ(0, layout->getBackGroundColorOpacity()) << c.classname;
        }
    }
}

TEST_P(WidgetReaders, ScrollAndListKeysAndTheirDefaults)
{
    ui::ScrollView* scroll = readOne<ui::ScrollView>(
        "ScrollView", {num("width", 100), num("height", 80), num("innerWidth", 300), num("innerHeight", 500),
                       num("direction", 2), boolean("bounceEnable", true)});
    ASSERT_NE(nullptr, scroll);
    // The inner size is larger than the 100 by 80 view on both axes, so it is taken as given.
    EXPECT_EQ(CCSize(300, 500), scroll->getInnerContainerSize());
    EXPECT_EQ(ui::SCROLLVIEW_DIR_HORIZONTAL, scroll->getDirection());
    EXPECT_TRUE(scroll->isBounceEnabled());

    // Without inner size: 200 by 200 from JSON, the view's own size from
    // ".csb"; each axis at least the view's own size.
    ui::ScrollView* bare = readOne<ui::ScrollView>("ScrollView", {num("width", 100), num("height", 250)});
    ASSERT_NE(nullptr, bare);
    // Worked by axis for a 100 by 250 view: JSON takes the larger of 200 and 100, then the larger
    // of 200 and 250. In ".csb" the starting value is the view itself, so nothing grows.
    EXPECT_EQ(json() ? CCSize(200, 250) : CCSize(100, 250), bare->getInnerContainerSize());

    ui::ListView* list = readOne<ui::ListView>(
        "ListView", {num("width", 100), num("height", 80), num("gravity", 2), num("itemMargin", 7)});
    ASSERT_NE(nullptr, list);
    // JSON ends horizontal without "direction"; ".csb" leaves the list's own.
    if (json()) {
        EXPECT_EQ(ui::SCROLLVIEW_DIR_HORIZONTAL, list->getDirection());
    }
    EXPECT_FLOAT_EQ(7, list->getItemsMargin());

    // With the key present both encodings agree, so no branch is needed here.
    ui::ListView* vertical = readOne<ui::ListView>("ListView",
                                                   {num("width", 10), num("height", 10), num("direction", 1)});
    ASSERT_NE(nullptr, vertical);
    EXPECT_EQ(ui::SCROLLVIEW_DIR_VERTICAL, vertical->getDirection());
}

// A direction outside the enumeration is refused with one line: the view
// gets the direction it gets without the key.
TEST_P(WidgetReaders, DirectionOutsideItsEnumerationIsRefused)
{
    for (const char* classname : {"ScrollView", "ListView"}) {
        // The direction without the key differs by class and encoding, so the expected value is
        // taken from a widget read without it instead of being written down.
        ui::ScrollView* plain = readOne<ui::ScrollView>(classname, {num("width", 10), num("height", 10)});
        ASSERT_NE(nullptr, plain);
        // Values on both sides of the range, from just outside it to far away.
        for (double direction : {4.0, 7.0, -1.0, 100.0}) {
            ui::ScrollView* view = nullptr;
            // The widget leaves the lambda through the captured pointer, because loggedLines
            // returns only the lines.
            std::vector<std::string> lines = loggedLines([&] {
                view = readOne<ui::ScrollView>(classname,
                                               {num("width", 10), num("height", 10), num("direction", direction)});
            });
            ASSERT_NE(nullptr, view);
            EXPECT_EQ(plain->getDirection(), view->getDirection()) << classname << " " << direction;
            int refusals = 0;
            // Adds 1 for each line that mentions the key. Other lines may be logged during the
            // read, so the test counts these instead of asking for a single line in all.
            for (const std::string& line : lines) refusals += line.find("direction") != std::string::npos;
            EXPECT_EQ(1, refusals) << classname << " " << direction << ": " << ::testing::PrintToString(lines);
        }
    }
}

// Runs on the base fixture because it concerns JSON alone. Truncation comes before the range
// check: -0.5 becomes 0 and is accepted, whereas -1 is refused in the test above.
TEST_F(LayoutReaderTest, JsonScrollDirectionIsTruncatedTowardZero)
{
    struct Case
    {
        double direction;
        ui::SCROLLVIEW_DIR expected;
    } cases[] = {
        {2.7, ui::SCROLLVIEW_DIR_HORIZONTAL}, {-0.5, ui::SCROLLVIEW_DIR_NONE}, {1, ui::SCROLLVIEW_DIR_VERTICAL}};
    for (const Case& c : cases) {
        ui::ScrollView* scroll = dynamic_cast<ui::ScrollView*>(read(
            layoutDoc(widgetNode("", "ScrollView", {num("width", 9), num("height", 9), num("direction", c.direction)})),
            Json));
        ASSERT_NE(nullptr, scroll);
        EXPECT_EQ(c.expected, scroll->getDirection()) << c.direction;
    }
}

TEST_P(WidgetReaders, ButtonKeysReachTheButton)
{
    ui::Button* button = readOne<ui::Button>(
        "Button", {ref("normalData", "img.png", 0), ref("pressedData", "frame.png", 1), str("text", "Play"),
                   num("textColorR", 256), num("textColorG", 10), num("fontSize", 18), str("fontName", "Sans"),
                   ref("NormalData", "img.png", 0)});
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->isNormalTextureLoaded());
    // The button takes the size of its normal image, 8 by 6, and not that of the pressed one, 5 by
    // 4.
    EXPECT_EQ(CCSize(8, 6), button->getSize());
    EXPECT_STREQ("Play", button->getTitleText());
    // The missing blue channel reads as 255 in both encodings, while a red of 256 keeps its low
    // eight bits and becomes 0.
    expectColor(ccc3(0, 10, 255), button->getTitleColor(), "title colour, 256 cut to 0");
    EXPECT_FLOAT_EQ(18, button->getTitleFontSize());
    EXPECT_STREQ("Sans", button->getTitleFontName());
}

TEST_P(WidgetReaders, ButtonDefaultsAndScale9DifferByEncoding)
{
    ui::Button* plain = readOne<ui::Button>("Button", {});
    ASSERT_NE(nullptr, plain);
    // Only the JSON reader is held to these defaults; nothing is claimed for ".csb".
    if (json()) {
        EXPECT_STREQ("微软雅黑", plain->getTitleFontName());
        EXPECT_FLOAT_EQ(14, plain->getTitleFontSize());
    }
    EXPECT_FALSE(plain->isNormalTextureLoaded());

    // Scale-9 without its size keys: JSON keeps the size, ".csb" sets 0 by 0.
    ui::Button* scaled = readOne<ui::Button>("Button", {boolean("ignoreSize", false), num("width", 30),
                                                        num("height", 20), boolean("scale9Enable", true),
                                                        ref("normalData", "img.png", 0), num("scale9Width", 60)});
    ASSERT_NE(nullptr, scaled);
    EXPECT_TRUE(scaled->isScale9Enabled());
    // Only the width of the two scale-9 size keys is given. JSON needs both and so keeps 30 by 20;
    // ".csb" takes the 60 and lets the missing height be 0.
    EXPECT_EQ(json() ? CCSize(30, 20) : CCSize(60, 0), scaled->getSize());
}

TEST_P(WidgetReaders, CheckBoxLoadsItsStateImagesOfBothTypes)
{
    ui::CheckBox* box = readOne<ui::CheckBox>(
        "CheckBox", {ref("backGroundBoxData", "img.png", 0), ref("frontCrossData", "frame.png", 1)});
    ASSERT_NE(nullptr, box);
    // The box has the size of its background image; the 5 by 4 cross on top of it does not count.
    EXPECT_EQ(CCSize(8, 6), box->getSize());
}

TEST_P(WidgetReaders, SliderKeysAndDefaults)
{
    ui::Slider* slider = readOne<ui::Slider>(
        "Slider", {ref("barFileNameData", "img.png", 0), ref("ballNormalData", "frame.png", 1), num("percent", 40)});
    ASSERT_NE(nullptr, slider);
    EXPECT_EQ(40, slider->getPercent());
    // As with the check box, the larger part decides: the bar gives the size and not the 5 by 4
    // ball.
    EXPECT_EQ(CCSize(8, 6), slider->getSize());

    ui::Slider* scaled = readOne<ui::Slider>(
        "Slider", {boolean("scale9Enable", true), ref("barFileNameData", "img.png", 0), num("percent", 250)});
    ASSERT_NE(nullptr, scaled);
    EXPECT_EQ(100, scaled->getPercent());  // the slider keeps 0 to 100
    // The length is missing here, and a scaled bar then gets 290 from JSON but 0 from ".csb".
    EXPECT_FLOAT_EQ(json() ? 290 : 0, scaled->getSize().width);
}

TEST_P(WidgetReaders, TextFieldKeysDefaultsAndLimitsInRange)
{
    // The font size of 100000 is there to be survived: the keys after it must still arrive.
    ui::TextField* field = readOne<ui::TextField>(
        "TextField", {str("placeHolder", "name"), str("text", "abc"), num("fontSize", 100000),
                      boolean("passwordEnable", true), str("passwordStyleText", "#")});
    ASSERT_NE(nullptr, field);
    EXPECT_STREQ("name", field->getPlaceHolder());
    EXPECT_STREQ("abc", field->getStringValue());
    EXPECT_TRUE(field->isPasswordEnabled());

    // The limit is switched on so that the negative length really comes into use. It becomes 0,
    // not a huge unsigned number.
    ui::TextField* limited = readOne<ui::TextField>(
        "TextField", {str("text", "abc"), boolean("maxLengthEnable", true), num("maxLength", -4)});
    ASSERT_NE(nullptr, limited);
    EXPECT_EQ(0, limited->getMaxLength());  // a negative limit is kept at 0

    // The texts for missing keys are those of the JSON reader and are checked for that encoding
    // only.
    ui::TextField* bare = readOne<ui::TextField>("TextField", {});
    ASSERT_NE(nullptr, bare);
    if (json()) {
        EXPECT_STREQ("inputs words here", bare->getPlaceHolder());
        EXPECT_STREQ("Text Field", bare->getStringValue());
    }
}

TEST_P(WidgetReaders, ImageViewKeysAndScale9Defaults)
{
    ui::ImageView* file = readOne<ui::ImageView>("ImageView", {ref("fileNameData", "img.png", 0)});
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(CCSize(8, 6), file->getSize());
    ui::ImageView* frame = readOne<ui::ImageView>("ImageView", {ref("fileNameData", "frame.png", 1)});
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(CCSize(5, 4), frame->getSize());
    // Resource type 2 names neither a file nor a frame, so nothing is loaded although the file
    // exists, and the view stays empty.
    ui::ImageView* none = readOne<ui::ImageView>("ImageView", {ref("fileNameData", "img.png", 2)});
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(CCSize(0, 0), none->getSize());

    ui::ImageView* scaled = readOne<ui::ImageView>("ImageView",
                                                   {ref("fileNameData", "img.png", 0), boolean("scale9Enable", true),
                                                    num("width", 30), num("height", 20), num("capInsetsX", 2)});
    ASSERT_NE(nullptr, scaled);
    // In JSON the 30 by 20 of the common keys gives way to a scale-9 size with a default of its
    // own, which is why the two encodings end at different sizes below.
    EXPECT_TRUE(scaled->isScale9Enabled());
    // JSON: 80 by 80 and insets (2, 0, 1, 1); ".csb": the common size and (2, 0, 0, 0).
    EXPECT_EQ(json() ? CCSize(80, 80) : CCSize(30, 20), scaled->getSize());
    EXPECT_FLOAT_EQ(json() ? 1 : 0, scaled->getCapInsets().size.width);
    EXPECT_FLOAT_EQ(2, scaled->getCapInsets().origin.x);
}

TEST_P(WidgetReaders, CapInsetsBeyondTheImageStayWithinIt)
{
    // The insets start 30 left of the image and reach 4 + 900 = 904 down an image 6 high. They lie
    // outside on three sides, so the clipping has to move the origin as well as cut the size.
    ui::ImageView* image = readOne<ui::ImageView>(
        "ImageView", {ref("fileNameData", "img.png", 0), boolean("scale9Enable", true), num("capInsetsX", -30),
                      num("capInsetsY", 4), num("capInsetsWidth", 500), num("capInsetsHeight", 900)});
    ASSERT_NE(nullptr, image);
    // The check goes down to the sprites that are drawn: the view's renderer is a nine-part
    // sprite, and its pieces are the children of a batch node. What matters is the part of the
    // texture each piece shows, not the insets the view reports.
    CCScale9Sprite* nine = dynamic_cast<CCScale9Sprite*>(image->getVirtualRenderer());
    ASSERT_NE(nullptr, nine);
    // The batch node may be missing, so a null here fails at the assertion below instead of
    // crashing the run.
    CCArray* pieces = nine->getBatchNode() ? nine->getBatchNode()->getChildren() : nullptr;
    ASSERT_NE(nullptr, pieces);
    for (unsigned i = 0; i < pieces->count(); ++i) {
        CCSprite* piece = dynamic_cast<CCSprite*>(pieces->objectAtIndex(i));
        ASSERT_NE(nullptr, piece);
        CCRect rect = piece->getTextureRect();
        EXPECT_GE(rect.origin.x, 0);
        EXPECT_GE(rect.origin.y, 0);
        EXPECT_GE(rect.size.width, 0);
        EXPECT_GE(rect.size.height, 0);
        // 8 and 6 are the image's width and height. Together with the checks for negative values
        // this keeps each piece's rectangle within the picture.
        EXPECT_LE(rect.origin.x + rect.size.width, 8);
        EXPECT_LE(rect.origin.y + rect.size.height, 6);
    }
}

TEST_P(WidgetReaders, LoadingBarKeysAndPercentDefaults)
{
    ui::LoadingBar* bar = readOne<ui::LoadingBar>(
        "LoadingBar", {ref("textureData", "img.png", 0), num("direction", 1), num("percent", 30)});
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(30, bar->getPercent());
    EXPECT_EQ(1, bar->getDirection());
    EXPECT_EQ(CCSize(8, 6), bar->getSize());

    ui::LoadingBar* bare = readOne<ui::LoadingBar>("LoadingBar", {ref("textureData", "frame.png", 1)});
    ASSERT_NE(nullptr, bare);
    // A missing percent is a full bar in JSON and an empty one in ".csb".
    EXPECT_EQ(json() ? 100 : 0, bare->getPercent());

    ui::LoadingBar* over = readOne<ui::LoadingBar>("LoadingBar",
                                                   {ref("textureData", "img.png", 0), num("percent", 150)});
    ASSERT_NE(nullptr, over);
    // In ".csb" this differs from a missing key: without "percent" the bar is set to 0, but a
    // refused 150 leaves it at 100.
    EXPECT_EQ(100, over->getPercent());  // out of range: the bar keeps its own
}

TEST_P(WidgetReaders, LabelKeysDefaultsAndFontNames)
{
    const std::string folder = dir.file("");
    // The font name ends in ".TtF", in mixed case, and is still taken for a font file, so the
    // layout's folder is put before it in both encodings.
    ui::Label* label = readOne<ui::Label>("Label",
                                          {str("text", "Hi"), num("fontSize", 24), str("fontName", "fonts/a.TtF"),
                                           num("areaWidth", 50), num("areaHeight", 40), num("hAlignment", 2)});
    ASSERT_NE(nullptr, label);
    EXPECT_STREQ("Hi", label->getStringValue());
    EXPECT_EQ(24, label->getFontSize());
    EXPECT_EQ(GUIReader::shareReader()->getFilePath() + "fonts/a.TtF", label->getFontName());

    ui::Label* bare = readOne<ui::Label>("Label", {str("fontName", "Sans"), num("fontSize", -3)});
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(0, bare->getFontSize());  // a negative size is kept at 0
    // A plain name stands as it is in JSON; ".csb" prefixes the folder always.
    EXPECT_EQ(json() ? std::string("Sans") : GUIReader::shareReader()->getFilePath() + "Sans", bare->getFontName());

    // The texts and sizes for missing keys are the JSON reader's own; for ".csb" it is enough that
    // the label is made.
    ui::Label* defaults = readOne<ui::Label>("Label", {});
    ASSERT_NE(nullptr, defaults);
    if (json()) {
        EXPECT_STREQ("Text Label", defaults->getStringValue());
        EXPECT_EQ(20, defaults->getFontSize());
        EXPECT_EQ("微软雅黑", defaults->getFontName());
    }
}

TEST_P(WidgetReaders, LabelAtlasAndBitmapFontLabels)
{
    // The image serves as a character map: cells of 2 by 3 fit the 8 by 6 picture four across and
    // two down, starting with "0".
    ui::LabelAtlas* atlas = readOne<ui::LabelAtlas>("LabelAtlas", {ref("charMapFileData", "img.png", 0),
                                                                   str("stringValue", "42"), num("itemWidth", 2),
                                                                   num("itemHeight", 3), str("startCharMap", "0")});
    ASSERT_NE(nullptr, atlas);
    EXPECT_STREQ("42", atlas->getStringValue());

    // A negative cell width is kept at 0, which the atlas refuses.
    ui::LabelAtlas* negative = readOne<ui::LabelAtlas>("LabelAtlas", {ref("charMapFileData", "img.png", 0),
                                                                      str("stringValue", "7"), num("itemWidth", -7),
                                                                      num("itemHeight", 3), str("startCharMap", "0")});
    ASSERT_NE(nullptr, negative);
    // The label is still made, but the text "7" does not reach it, because the atlas takes its
    // string together with the cell size it refused.
    EXPECT_STREQ("", negative->getStringValue());

    // The font file does not exist. The text is kept all the same, so a missing font does not cost
    // the label its string.
    ui::LabelBMFont* font = readOne<ui::LabelBMFont>("LabelBMFont",
                                                     {str("text", "Score"), ref("fileNameData", "missing.fnt", 0)});
    ASSERT_NE(nullptr, font);
    EXPECT_STREQ("Score", font->getStringValue());
    ui::LabelBMFont* frame = readOne<ui::LabelBMFont>("LabelBMFont", {ref("fileNameData", "x.fnt", 1)});
    ASSERT_NE(nullptr, frame);
    EXPECT_STREQ("", frame->getFntFile());  // type 1 sets no font
}

TEST_F(LayoutReaderTest, CsbResourceReferenceWithoutItsTypeLoadsNothing)
{
    // The image really exists, so an empty view below can only come from the missing type and not
    // from a missing file.
    ASSERT_TRUE(writePNG(dir.file("img.png"), 8, 6, solid(8, 6, 0, 0, 255, 255)));
    // Two children only: no type to read, nothing loaded, nothing read past them.
    ui::ImageView* image = dynamic_cast<ui::ImageView*>(read(
        layoutDoc(widgetNode("", "ImageView", {obj("fileNameData", {str("path", "img.png"), str("plistFile", "")})})),
        Csb));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(CCSize(0, 0), image->getSize());
}

// One whole layout drawn headless: a panel with a blue background colour
// and a small yellow background image, a red button with a title, a label
// and a green loading bar half full.
TEST_P(WidgetReaders, WholeLayoutIsDrawn)
{
    // The sizes are chosen so that the sample points below can be worked out: a 60 by 30 button
    // image, a 100 by 10 bar and a 20 by 20 background image.
    ASSERT_TRUE(writePNG(dir.file("red.png"), 60, 30, solid(60, 30, 255, 0, 0, 255)));
    ASSERT_TRUE(writePNG(dir.file("green.png"), 100, 10, solid(100, 10, 0, 255, 0, 255)));
    ASSERT_TRUE(writePNG(dir.file("yellow.png"), 20, 20, solid(20, 20, 255, 255, 0, 255)));
    Doc tree = widgetNode(
        "", "Panel",
        {num("width", 240), num("height", 160), num("colorType", 1), num("bgColorR", 0), num("bgColorG", 0),
         num("bgColorB", 255), num("bgColorOpacity", 255), ref("backGroundImageData", "yellow.png", 0)},
        {widgetNode("", "Button",
                    {num("x", 60), num("y", 120), ref("normalData", "red.png", 0), str("text", "OK"),
                     num("fontSize", 20), num("textColorR", 255), num("textColorG", 255), num("textColorB", 255)}),
         widgetNode("", "Label", {num("x", 180), num("y", 120), str("text", "Hi"), num("fontSize", 24)}),
         widgetNode("", "LoadingBar",
                    {num("x", 120), num("y", 30), ref("textureData", "green.png", 0), num("percent", 50)})});
    ui::Widget* root = read(layoutDoc(tree), GetParam());
    ASSERT_NE(nullptr, root);
    prepare2DProjection();
    drawOnBlack(root);

    // Allows each channel to be off by up to 7, enough for rounding in drawing while the solid
    // colours used here stay far apart.
    auto close = [](const Pixel& p, int r, int g, int b) {
        return std::abs(p.r - r) < 8 && std::abs(p.g - g) < 8 && std::abs(p.b - b) < 8;
    };
    // Looks for a single nearly white pixel in a box, because the exact shape of the letters
    // depends on the font. Blue, red, green and yellow each have a channel at 0, so only text can
    // pass.
    auto brightIn = [](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                Pixel p = pixelAt(x, y);
                if (p.r > 200 && p.g > 200 && p.b > 200) return true;
            }
        return false;
    };
    EXPECT_TRUE(close(pixelAt(5, 5), 0, 0, 255)) << "panel background";
    // The 20 by 20 image sits in the middle of the 240 by 160 panel, so it covers x from 110 to
    // 130 and y from 70 to 90.
    EXPECT_TRUE(close(pixelAt(120, 80), 255, 255, 0)) << "background image at the panel's centre";
    // The panel ends at x = 240. Beyond it the black the scene was drawn on must remain.
    EXPECT_TRUE(close(pixelAt(250, 80), 0, 0, 0)) << "outside the panel";
    // The button is centred on (60, 120) and covers x from 30 to 90 and y from 105 to 135. This
    // point is near its corner, clear of the title in the middle.
    EXPECT_TRUE(close(pixelAt(33, 108), 255, 0, 0)) << "button image";
    EXPECT_TRUE(brightIn(45, 110, 75, 130)) << "button title";
    EXPECT_TRUE(brightIn(165, 108, 195, 132)) << "label text";
    // The bar is centred on (120, 30) and runs from x = 70 to 170. At 50 percent it is filled up
    // to 120, so 80 lies in the filled part and 160 in the empty one.
    EXPECT_TRUE(close(pixelAt(80, 30), 0, 255, 0)) << "filled half of the bar";
    EXPECT_TRUE(close(pixelAt(160, 30), 0, 0, 255)) << "empty half of the bar shows the panel";
}

namespace {

// The current-format reader with its layout directory set as a file's
// reading sets it.
class OptionsReader : public WidgetPropertiesReader0300
{
public:
    // Deriving from the reader gives access to m_context. Without the folder a bare "img.png" in
    // the options would not lead to the test's directory, because no file is being read that could
    // set it.
    explicit OptionsReader(const std::string& directory) { m_context.folder = directory; }
};

rapidjson::Document parsed(const Doc& options)
{
    // The JSON text is a temporary that lives until the end of the statement. That is enough,
    // since Parse copies the strings into the document, and the document is then moved out to the
    // caller.
    rapidjson::Document document;
    document.Parse(toJson(options).c_str());
    return document;
}

}  // namespace

// Calls the per-class operations directly on widgets made here, without a layout file. Their
// defaults are not those of the readers that a file's reading goes through, so changing one side
// must not be copied blindly to the other.
TEST_F(LayoutReaderTest, PerClassJsonOperationsUseTheirOwnDefaults)
{
    ASSERT_TRUE(writePNG(dir.file("img.png"), 8, 6, solid(8, 6, 255, 0, 0, 255)));
    OptionsReader reader(dir.file(""));

    // No colour keys: white (a reader leaves the colour as it is); no
    // "scaleX": the scale is left unchanged (a reader sets 1).
    ui::Button* button = ui::Button::create();
    // A colour and a scale unlike the defaults are set first, so the test can tell a key that is
    // written when missing from one that is left alone.
    button->setColor(ccc3(1, 2, 3));
    button->setScaleX(3);
    rapidjson::Document options = parsed(obj("", {ref("normalData", "img.png", 0), str("text", "Go")}));
    reader.setPropsForButtonFromJsonDictionary(button, options);
    expectColor(ccc3(255, 255, 255), button->getColor(), "colour");
    EXPECT_FLOAT_EQ(3, button->getScaleX());
    EXPECT_TRUE(button->isNormalTextureLoaded());
    EXPECT_STREQ("Go", button->getTitleText());

    // Containers: every background default is 0, the same for a page.
    rapidjson::Document bare = parsed(obj("", {num("width", 50), num("height", 40)}));
    ui::Layout* layout = ui::Layout::create();
    reader.setPropsForLayoutFromJsonDictionary(layout, bare);
    // A plain Layout is enough for the page operation, which shows that it treats a page as a
    // container and needs nothing of PageView.
    ui::Layout* page = ui::Layout::create();
    reader.setPropsForPageViewFromJsonDictionary(page, bare);
    // The JSON reader would give a solid colour at opacity 100 for the same options; here both
    // containers get no background.
    for (ui::Layout* l : {layout, page}) {
        EXPECT_EQ(ui::LAYOUT_COLOR_NONE, l->getBackGroundColorType());
        expectColor(ccc3(0, 0, 0), l->getBackGroundColor(), "solid colour");
        EXPECT_EQ(0, l->getBackGroundColorOpacity());
        EXPECT_EQ(CCSize(50, 40), l->getSize());
    }

    // A list view does not read "bounceEnable"; a scroll view does.
    rapidjson::Document bouncy = parsed(
        obj("", {num("width", 50), num("height", 40), boolean("bounceEnable", true), num("direction", 1.9)}));
    ui::ScrollView* scroll = ui::ScrollView::create();
    reader.setPropsForScrollViewFromJsonDictionary(scroll, bouncy);
    EXPECT_TRUE(scroll->isBounceEnabled());
    // The 1.9 is cut to 1, as in the reading of a whole file.
    EXPECT_EQ(ui::SCROLLVIEW_DIR_VERTICAL, scroll->getDirection());
    ui::ListView* list = ui::ListView::create();
    reader.setPropsForListViewFromJsonDictionary(list, bouncy);
    EXPECT_FALSE(list->isBounceEnabled());

    // A loading bar without "percent" gets 0 here (its reader gives 100).
    ui::LoadingBar* bar = ui::LoadingBar::create();
    rapidjson::Document barOptions = parsed(obj("", {ref("textureData", "img.png", 0), num("percent", 40)}));
    reader.setPropsForLoadingBarFromJsonDictionary(bar, barOptions);
    EXPECT_EQ(40, bar->getPercent());
    rapidjson::Document noPercent = parsed(obj("", {ref("textureData", "img.png", 0)}));
    reader.setPropsForLoadingBarFromJsonDictionary(bar, noPercent);
    // The bar stood at 40 from the call before, so the 0 shows that a missing percent is written
    // and not skipped.
    EXPECT_EQ(0, bar->getPercent());

    // A text field or label without "text" keeps its own; a widget of
    // another class is left alone.
    ui::TextField* field = ui::TextField::create();
    field->setText("kept");
    rapidjson::Document empty = parsed(obj("", {}));
    reader.setPropsForTextFieldFromJsonDictionary(field, empty);
    EXPECT_STREQ("kept", field->getStringValue());
    // The options do hold a text, "Go". It does not reach the field because the label operation
    // finds that the widget is not a label.
    reader.setPropsForLabelFromJsonDictionary(field, options);
    EXPECT_STREQ("kept", field->getStringValue());
}

namespace {

// The per-class steps of one options reader version, called alike.
template <class Reader> struct Steps
{
    static void widget(WidgetPropertiesReader* r, ui::Widget* w, const rapidjson::Value& o)
    {
        // The cast is not checked at run time: r must really be a Reader, which the table in the
        // test below takes care of by pairing each reader with the Steps of its own class. Going
        // through these static functions gives operations of two classes one signature, so plain
        // function pointers can hold them.
        static_cast<Reader*>(r)->setPropsForWidgetFromJsonDictionary(w, o);
    }
    static void layout(WidgetPropertiesReader* r, ui::Widget* w, const rapidjson::Value& o)
    {
        static_cast<Reader*>(r)->setPropsForLayoutFromJsonDictionary(w, o);
    }
    static void scroll(WidgetPropertiesReader* r, ui::Widget* w, const rapidjson::Value& o)
    {
        static_cast<Reader*>(r)->setPropsForScrollViewFromJsonDictionary(w, o);
    }
};

}  // namespace

// What both options readers read alike: the widget's own fields (and what a
// missing key leaves), a container's clipping and background flags, and a
// scroll area's inner size and direction.
TEST_F(LayoutReaderTest, BothOptionsReadersApplyTheSharedFieldsAlike)
{
    OptionsReader current(dir.file(""));
    WidgetPropertiesReader0250 legacy;
    // One pointer type serves all three steps, which is possible because the Steps functions take
    // the base reader.
    typedef void (*Fill)(WidgetPropertiesReader*, ui::Widget*, const rapidjson::Value&);
    struct Version
    {
        const char* name;
        WidgetPropertiesReader* reader;
        Fill widget, layout, scroll;
    };
    const Version versions[] = {
        {"current", &current, Steps<WidgetPropertiesReader0300>::widget, Steps<WidgetPropertiesReader0300>::layout,
         Steps<WidgetPropertiesReader0300>::scroll},
        {"older", &legacy, Steps<WidgetPropertiesReader0250>::widget, Steps<WidgetPropertiesReader0250>::layout,
         Steps<WidgetPropertiesReader0250>::scroll},
    };
    rapidjson::Document full = parsed(
        obj("", {num("tag", 7), num("actiontag", 42), boolean("touchAble", true), str("name", "hero"), num("x", 12),
                 num("y", 34), num("scaleX", 2), num("scaleY", 3), num("rotation", 45), boolean("visible", false),
                 num("ZOrder", 5)}));
    rapidjson::Document bare = parsed(obj("", {}));
    // The same options carry the container's size, its flags and an oversized green, from which
    // 300 - 256 = 44 is to remain.
    rapidjson::Document container = parsed(
        obj("", {num("width", 50), num("height", 40), boolean("clipAble", true),
                 boolean("backGroundScale9Enable", true), num("bgColorG", 300), num("colorType", 1)}));
    rapidjson::Document area = parsed(obj("", {num("width", 50), num("height", 40), num("innerWidth", 200),
                                               num("innerHeight", 300), num("direction", 2.7)}));
    for (const Version& v : versions) {
        ui::Widget* w = ui::Widget::create();
        // The widget starts fresh from create, so each value checked below came from the options.
        v.widget(v.reader, w, full);
        EXPECT_EQ(7, w->getTag()) << v.name;
        EXPECT_EQ(42, w->getActionTag()) << v.name;
        EXPECT_TRUE(w->isTouchEnabled()) << v.name;
        EXPECT_STREQ("hero", w->getName()) << v.name;
        EXPECT_FLOAT_EQ(12, w->getPosition().x) << v.name;
        EXPECT_FLOAT_EQ(34, w->getPosition().y) << v.name;
        EXPECT_FLOAT_EQ(2, w->getScaleX()) << v.name;
        EXPECT_FLOAT_EQ(3, w->getScaleY()) << v.name;
        EXPECT_FLOAT_EQ(45, w->getRotation()) << v.name;
        EXPECT_FALSE(w->isVisible()) << v.name;
        EXPECT_EQ(5, w->getZOrder()) << v.name;

        // Missing keys: zero, "default" and off for what is always set; the
        // scale, rotation and visibility are left as they were.
        ui::Widget* fromBare = ui::Widget::create();
        // Each field gets a value that neither create nor a default would give. A tag of 0
        // afterwards therefore proves a write, and a scale of 4 proves that the field was left
        // alone. Visibility is switched off for the same reason, since a default written here
        // would show the widget again.
        fromBare->setTag(3);
        fromBare->setScaleX(4);
        fromBare->setScaleY(5);
        fromBare->setRotation(6);
        fromBare->setVisible(false);
        fromBare->setTouchEnabled(true);
        v.widget(v.reader, fromBare, bare);
        EXPECT_EQ(0, fromBare->getTag()) << v.name;
        EXPECT_STREQ("default", fromBare->getName()) << v.name;
        EXPECT_FALSE(fromBare->isTouchEnabled()) << v.name;
        EXPECT_FLOAT_EQ(4, fromBare->getScaleX()) << v.name;
        EXPECT_FLOAT_EQ(5, fromBare->getScaleY()) << v.name;
        EXPECT_FLOAT_EQ(6, fromBare->getRotation()) << v.name;
        EXPECT_FALSE(fromBare->isVisible()) << v.name;

        ui::Layout* layout = ui::Layout::create();
        v.layout(v.reader, layout, container);
        EXPECT_TRUE(layout->isClippingEnabled()) << v.name;
        EXPECT_TRUE(layout->isBackGroundImageScale9Enabled()) << v.name;
        EXPECT_EQ(44, layout->getBackGroundColor().g) << v.name;  // low eight bits of 300
        EXPECT_EQ(ui::LAYOUT_COLOR_SOLID, layout->getBackGroundColorType()) << v.name;

        ui::ScrollView* scroll = ui::ScrollView::create();
        v.scroll(v.reader, scroll, area);
        // Both inner sides exceed the 50 by 40 view, so they are taken as given.
        EXPECT_EQ(CCSize(200, 300), scroll->getInnerContainerSize()) << v.name;
        EXPECT_EQ(ui::SCROLLVIEW_DIR_HORIZONTAL, scroll->getDirection()) << v.name;  // 2.7 reads as 2
    }
    // The list is filled by the current reader only, with the options the scroll views were given,
    // and must agree with them.
    ui::ListView* list = ui::ListView::create();
    current.setPropsForListViewFromJsonDictionary(list, area);
    EXPECT_EQ(CCSize(200, 300), list->getInnerContainerSize());
    EXPECT_EQ(ui::SCROLLVIEW_DIR_HORIZONTAL, list->getDirection());
}

// Older files: old class names, plain image names beside the file or as
// frame names, design size for a root without size, unknown classes drop.
TEST_F(LayoutReaderTest, OlderFilesLoadThroughTheirOwnReader)
{
    ASSERT_TRUE(writePNG(dir.file("img.png"), 8, 6, solid(8, 6, 255, 0, 0, 255)));
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(dir.file("img.png").c_str());
    ASSERT_NE(nullptr, texture);
    // The name exists in the frame cache only and not as a file, so a button that loads it has
    // gone through the cache.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 5, 4)), "legacyFrame.png");

    // Each child stands for one point of the old format: an image by file name, an image by frame
    // name, a panel that scrolls, a class that is not known, and a label under its old name.
    Doc tree = widgetNode(
        "", "Panel", {num("bgColorR", 9), num("colorType", 1), str("backGroundImage", "img.png")},
        {widgetNode("", "TextButton", {str("normal", "img.png"), str("text", "Old"), num("tag", 7)}),
         widgetNode("", "TextButton", {str("normal", "legacyFrame.png"), boolean("useMergedTexture", true)}),
         widgetNode("", "DragPanel", {num("width", 30), num("height", 20), boolean("bounceEnable", true)}),
         widgetNode("", "Layout", {}, {widgetNode("", "Label", {})}),
         widgetNode("", "TextArea", {str("text", "words"), num("scaleY", 2)})});
    // The version text sends the file to the older reader. The design size is given because the
    // tree's root has no width or height.
    ui::Widget* root = read(layoutDoc(tree, {num("designWidth", 300), num("designHeight", 200)}, "0.2.4.0"), Json);
    ASSERT_NE(nullptr, root);
    ui::Layout* panel = dynamic_cast<ui::Layout*>(root);
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(CCSize(300, 200), panel->getSize());  // no size of its own: the design size
    EXPECT_EQ(9, panel->getBackGroundColor().r);
    EXPECT_EQ(CCSize(8, 6), panel->getBackGroundImageTextureSize());
    expectColor(ccc3(255, 255, 255), panel->getColor(), "white without colour keys");

    std::vector<ui::Widget*> widgets;
    for (unsigned i = 0; i < panel->getChildren()->count(); ++i) {
        // The panel's children are filtered by type, so nodes that are not widgets do not shift
        // the indices used below.
        ui::Widget* w = dynamic_cast<ui::Widget*>(panel->getChildren()->objectAtIndex(i));
        if (w) widgets.push_back(w);
    }
    // Five children were written and four arrive: the unknown class is left out together with the
    // label inside it, and the ones after it move up.
    ASSERT_EQ(4u, widgets.size());
    ui::Button* file = dynamic_cast<ui::Button*>(widgets[0]);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(7, file->getTag());
    EXPECT_STREQ("Old", file->getTitleText());
    EXPECT_TRUE(file->isNormalTextureLoaded());
    ui::Button* frame = dynamic_cast<ui::Button*>(widgets[1]);
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(frame->isNormalTextureLoaded());
    // The old panel class with bouncing becomes a scroll view, which is where that property lives.
    ui::ScrollView* drag = dynamic_cast<ui::ScrollView*>(widgets[2]);
    ASSERT_NE(nullptr, drag);
    EXPECT_TRUE(drag->isBounceEnabled());
    ui::Label* label = dynamic_cast<ui::Label*>(widgets[3]);  // "Layout" and its child dropped
    ASSERT_NE(nullptr, label);
    EXPECT_STREQ("words", label->getStringValue());
    EXPECT_FLOAT_EQ(2, label->getScaleY());

    // No version at all is an older file too; binary forms give nothing.
    Doc unversioned = obj("");
    unversioned.add(widgetNode("widgetTree", "Label", {num("width", 10), num("height", 10)}));
    EXPECT_NE(nullptr, dynamic_cast<ui::Label*>(read(unversioned, Json, "unversioned")));
    WidgetPropertiesReader0250 legacy;
    // Null arguments are enough, since the older reader answers a binary request with null.
    EXPECT_EQ(nullptr, legacy.createWidgetFromBinary(nullptr, nullptr, "x.csb"));
}

namespace {

// The forms the keys every widget carries are read in.
enum CommonForm {
    // The order of these values is the order of the columns in each row's expected list in the
    // test below. Moving or inserting one means rearranging all the rows.
    CurrentJson,     // a class's reader: the common keys, its own, the colour keys
    PlainJson,       // a class without a reader: the common keys only
    CsbBothPasses,   // a ".csb" reader that applies the direct pass, then the staged one
    CsbStagedPass,   // a ".csb" reader with the staged pass only
    CsbDirectPass,   // a class without a reader: the direct pass only
    OperationsJson,  // the current reader's per-class operation
    OlderJson        // an older file's per-class operation
};
// Has to equal the number of values above, as it sizes the rows and bounds the loop over the
// forms.
const int kCommonForms = 7;

std::string described(const char* format, float a, float b)
{
    // The format must take exactly two numbers. Two floats in %g with a separator fit easily, and
    // snprintf would cut a longer text instead of running past the buffer. %g also drops trailing
    // zeros, so 2 prints as "2" and the expected texts stay short.
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

std::string colourOf(ui::Widget* w)
{
    const ccColor3B c = w->getColor();
    // to_string widens each byte channel to an int, so it prints numbers and not characters.
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace

// Where the forms read one of the common keys differently: a key given
// alone, empty, or not of its type.
TEST_F(LayoutReaderTest, CommonKeysReadAsEachFormReadsThem)
{
    // A plain function pointer; the lambdas below convert to it because they capture nothing.
    typedef std::string (*What)(ui::Widget*);
    const What name = [](ui::Widget* w) { return std::string(w->getName()); };
    const What colour = [](ui::Widget* w) { return colourOf(w); };
    const What opacity = [](ui::Widget* w) { return std::to_string((int)w->getOpacity()); };
    const What anchor = [](ui::Widget* w) { return described("%g,%g", w->getAnchorPoint().x, w->getAnchorPoint().y); };
    const What position = [](ui::Widget* w) { return described("%g,%g", w->getPosition().x, w->getPosition().y); };
    const What scale = [](ui::Widget* w) { return described("%g,%g", w->getScaleX(), w->getScaleY()); };
    const What visible = [](ui::Widget* w) { return std::string(w->isVisible() ? "shown" : "hidden"); };
    // Reads the custom size and not the current one, as the two can differ when the widget ignores
    // its custom size.
    const What size = [](ui::Widget* w) {
        return described("%gx%g", w->getCustomSize().width, w->getCustomSize().height);
    };
    const What flips = [](ui::Widget* w) { return std::string(w->isFlipX() ? "x" : "") + (w->isFlipY() ? "y" : ""); };
    const What timeline = [](ui::Widget* w) {
        // The tag is kept in an object attached to the widget. "none" means that no such object
        // was attached, which a tag of 0 would not express.
        TimelineActionData* data = dynamic_cast<TimelineActionData*>(w->getUserObject());
        return data ? std::to_string(data->getActionTag()) : std::string("none");
    };
    const What percents = [](ui::Widget* w) {
        return described("%g,%g", w->getSizePercent().x, w->getSizePercent().y) + " " +
               described("%g,%g", w->getPositionPercent().x, w->getPositionPercent().y);
    };
    // The window's size is taken at run time, so the table writes "window" where it is expected
    // and the loop puts the real size in.
    const CCSize window = CCDirector::sharedDirector()->getWinSize();
    const std::string windowSize = described("%gx%g", window.width, window.height);
    struct Case
    {
        const char* what;
        // A function instead of a stored list, so each form gets documents built anew.
        std::vector<Doc> (*options)();
        What read;
        // As each CommonForm reads it.
        std::string expected[kCommonForms];
    } cases[] = {
        {"empty name",
         [] { return std::vector<Doc>{str("name", "")}; },
         name,
         {"default", "default", "default", "default", "default", "", ""}},
        {"name not a text",
         [] { return std::vector<Doc>{num("name", 5)}; },
         name,
         {"default", "default", "5", "5", "5", "default", "default"}},
        {"red alone",
         [] { return std::vector<Doc>{num("colorR", 10)}; },
         colour,
         {"255,255,255", "255,255,255", "10,255,255", "10,255,255", "255,255,255", "10,255,255", "10,255,255"}},
        {"red not an integer",
         [] {
             // The forms part over the 1.5: the class's JSON reader takes it as 0, the staged
             // ".csb" pass cuts it to 1, and the per-class operations fall back to 255. The two
             // columns for a class without a reader stay white, because colours are not among the
             // keys read there.
             return std::vector<Doc>{num("colorR", 1.5), num("colorG", 20), num("colorB", 30)};
         },
         colour,
         {"0,20,30", "255,255,255", "1,20,30", "1,20,30", "255,255,255", "255,20,30", "255,20,30"}},
        {"opacity not an integer",
         [] { return std::vector<Doc>{num("opacity", 1.5)}; },
         opacity,
         {"255", "255", "1", "1", "255", "0", "0"}},
        {"anchor not a number",
         [] { return std::vector<Doc>{str("anchorPointX", "a")}; },
         anchor,
         {"0,0.5", "0.5,0.5", "0,0.5", "0,0.5", "0.5,0.5", "0.5,0.5", "0.5,0.5"}},
        {"anchor y alone",
         [] { return std::vector<Doc>{num("anchorPointY", 0.25)}; },
         anchor,
         {"0.5,0.25", "0.5,0.5", "0.5,0.25", "0.5,0.25", "0.5,0.5", "0.5,0.25", "0.5,0.25"}},
        {"x alone",
         [] { return std::vector<Doc>{num("x", 12)}; },
         position,
         {"12,0", "12,0", "12,0", "12,0", "12,0", "12,0", "12,0"}},
        {"scale x alone",
         [] { return std::vector<Doc>{num("scaleX", 2)}; },
         scale,
         {"2,1", "2,1", "2,1", "2,1", "2,1", "2,1", "2,1"}},
        {"visible not a flag",
         [] { return std::vector<Doc>{num("visible", 1)}; },
         visible,
         {"hidden", "hidden", "shown", "shown", "shown", "hidden", "hidden"}},
        {"width alone",
         [] {
             // ignoreSize is off so that the given size counts. With only one side present, most
             // forms take the other as 0; the current per-class operation applies neither.
             return std::vector<Doc>{boolean("ignoreSize", false), num("width", 30)};
         },
         size,
         {"30x0", "30x0", "30x0", "30x0", "30x0", "0x0", "30x0"}},
        {"adapt to the screen",
         [] {
             // Only the forms with the staged pass put the window's size in. The class's JSON
             // reader and the older operation keep 30 by 20 as the custom size, and the current
             // operation sets none.
             return std::vector<Doc>{boolean("adaptScreen", true), num("width", 30), num("height", 20)};
         },
         size,
         // The direct pass keeps the other side as the widget's size, not its custom size (ignored here).
         {"30x20", "30x20", "window", "window", "0x20", "0x0", "30x20"}},
        {"flip x", [] { return std::vector<Doc>{boolean("flipX", true)}; }, flips, {"x", "", "x", "x", "", "x", "x"}},
        {"timeline tag",
         [] { return std::vector<Doc>{num("actionTag", 9)}; },
         timeline,
         {"9", "9", "none", "none", "none", "none", "none"}},
        {"percentages given in part",
         [] {
             // One half of each pair is missing and reads as 0, except in the older format, which
             // takes no percentages at all.
             return std::vector<Doc>{num("sizePercentY", 0.5), num("positionPercentX", 0.25)};
         },
         percents,
         {"0,0.5 0.25,0", "0,0.5 0.25,0", "0,0.5 0.25,0", "0,0.5 0.25,0", "0,0.5 0.25,0", "0,0.5 0.25,0", "0,0 0,0"}},
    };
    OptionsReader operations(dir.file(""));
    WidgetPropertiesReader0250 older;
    for (const Case& c : cases) {
        for (int form = 0; form < kCommonForms; ++form) {
            ui::Widget* w = nullptr;
            // The last two forms work on a button made here and call one operation on it; the
            // others need a whole layout to be written and read.
            if (form == OperationsJson || form == OlderJson) {
                ui::Button* button = ui::Button::create();
                rapidjson::Document options = parsed(obj("", c.options()));
                if (form == OperationsJson) operations.setPropsForButtonFromJsonDictionary(button, options);
                if (form == OlderJson) older.setPropsForButtonFromJsonDictionary(button, options);
                w = button;
            } else {
                // The class name selects the path: a check box's ".csb" reader has only the staged
                // pass, a button's has both, and "TestWidget" has no reader, so only the common
                // keys are read for it.
                const char* classname = form == CsbStagedPass ? "CheckBox" : "Button";
                if (form == PlainJson || form == CsbDirectPass) classname = "TestWidget";
                // Of the five forms that read a layout, the first two are JSON and the rest
                // ".csb".
                const Encoding encoding = form == CurrentJson || form == PlainJson ? Json : Csb;
                // A child, so that a root's design size does not stand for its own.
                ui::Widget* root = read(layoutDoc(widgetNode("", "Layout", {num("width", 400), num("height", 300)},
                                                             {widgetNode("", classname, c.options())})),
                                        encoding);
                ASSERT_NE(nullptr, root) << c.what << " in form " << form;
                w = child(root, 0);
            }
            ASSERT_NE(nullptr, w) << c.what << " in form " << form;
            // Puts the real window size in place of the table's word before comparing.
            const std::string expected = c.expected[form] == "window" ? windowSize : c.expected[form];
            EXPECT_EQ(expected, c.read(w)) << c.what << " in form " << form;
        }
    }
}
