// A layout's widgets that cannot show what they name are summed up by the
// layout: one line a kind with the count, however many widgets there are,
// whether their pictures are missing or refused by the picture budget.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/textures/CCTextureCache.h"
#include "labels/BMFontTestSupport.h"
#include "support/LoggedLines.h"

using namespace basalt;
using namespace basalt::test;

namespace layout_lines {

const unsigned kBound = 3;

enum Widget {
    kCharMapLabel,
    kBitmapFontLabel,
    kImageFrame,
    kButtonFrame
};

struct Case
{
    Widget widget;
    // Whether the widgets' files are there (and so refused past the
    // picture bound) or missing.
    bool found;
    const char* name;
    // The kinds of line the layout says, each once.
    std::vector<const char*> kinds;
    // How many of `n` widgets each line counts.
    int (*counted)(int n);
};

Doc resource(const std::string& key, const std::string& path, int type)
{
    return obj(key, {str("path", path), str("plistFile", ""), num("resourceType", type)});
}

class LayoutLines : public LayoutReaderTest, public ::testing::WithParamInterface<Case>
{
protected:
    void TearDown() override
    {
        CCPictureBudget::restoreBounds();
        FNTConfigRemoveCache();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        LayoutReaderTest::TearDown();
    }

    // Reads, in a folder of its own, a layout of `n` widgets of the case,
    // each naming its own file, and returns the lines logged meanwhile.
    std::vector<std::string> readWith(const Case& c, int n)
    {
        const std::string folder = std::string(c.name) + "-" + std::to_string(n);
        mkdir(dir.file(folder).c_str(), 0700);
        std::vector<Doc> widgets;
        for (int i = 0; i < n; ++i) {
            const std::string stem = "w" + std::to_string(i);
            switch (c.widget) {
            case kCharMapLabel:
                if (c.found) writePNG(dir.file(folder + "/" + stem + ".png"), 2, 2, solid(2, 2, 9, 9, 9, 255));
                widgets.push_back(widgetNode("", "LabelAtlas",
                                             {resource("charMapFileData", stem + ".png", 0), str("stringValue", "0"),
                                              num("itemWidth", 1), num("itemHeight", 1), str("startCharMap", "0")}));
                break;
            case kBitmapFontLabel:
                if (c.found) {
                    writePNG(dir.file(folder + "/" + stem + ".png"), 64, 32, solid(64, 32, 9, 9, 9, 255));
                    writeText(dir.file(folder + "/" + stem + ".fnt"), boxFontText(stem + ".png"));
                }
                widgets.push_back(
                    widgetNode("", "LabelBMFont", {str("text", "AB"), resource("fileNameData", stem + ".fnt", 0)}));
                break;
            case kImageFrame:
                widgets.push_back(widgetNode("", "ImageView", {resource("fileNameData", stem + ".png", 1)}));
                break;
            case kButtonFrame:
                widgets.push_back(widgetNode("", "Button", {resource("normalData", stem + ".png", 1)}));
                break;
            }
        }
        const Doc layout = layoutDoc(widgetNode("", "Panel", {}, std::move(widgets)));
        CCPictureBudget::setBounds(kBound, CCPictureBudget::kMaxDecodedBytes);
        return loggedLines([&] { read(layout, Json, folder + "/layout"); });
    }
};

size_t linesWith(const std::vector<std::string>& lines, const std::string& words)
{
    size_t n = 0;
    for (const std::string& l : lines) n += l.find(words) != std::string::npos;
    return n;
}

int all(int n)
{
    return n;
}
int pastTheBound(int n)
{
    return n - (int)kBound;
}

// A few widgets past the bound and many more cost the same lines; each
// kind is said once, counting every widget of the kind.
TEST_P(LayoutLines, OneLineAKindWithItsCount)
{
    const Case& c = GetParam();
    const std::vector<std::string> few = readWith(c, 2 * (int)kBound);
    CCTextureCache::sharedTextureCache()->removeAllTextures();
    FNTConfigRemoveCache();
    const std::vector<std::string> many = readWith(c, 20 * (int)kBound);

    EXPECT_EQ(many.size(), few.size()) << ::testing::PrintToString(many);
    for (const char* kind : c.kinds) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(linesWith(few, kind), 1u) << ::testing::PrintToString(few);
        EXPECT_EQ(linesWith(many, kind), 1u) << ::testing::PrintToString(many);
        const std::string counted = ": " + std::to_string(c.counted(20 * (int)kBound)) + " " + kind;
        EXPECT_EQ(linesWith(many, counted), 1u) << ::testing::PrintToString(many);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LayoutLines,
    ::testing::Values(Case{kCharMapLabel, true, "charMapsRefused", {"character-map labels not made"}, pastTheBound},
                      Case{kCharMapLabel, false, "charMapsMissing", {"character-map labels not made"}, all},
                      Case{kBitmapFontLabel,
                           true,
                           "fontPagesRefused",
                           {"bitmap-font labels refused: their page", "bitmap-font label widgets left empty"},
                           pastTheBound},
                      Case{kBitmapFontLabel,
                           false,
                           "fontsMissing",
                           {"bitmap fonts not read", "bitmap-font labels refused: their font",
                            "bitmap-font label widgets left empty"},
                           all},
                      Case{kImageFrame, false, "imageFramesMissing", {"widget images left empty"}, all},
                      Case{kButtonFrame, false, "buttonFramesMissing", {"button images left empty"}, all}),
    [](const ::testing::TestParamInfo<Case>& tested) { return std::string(tested.param.name); });

}  // namespace layout_lines

namespace layout_kind_lines {

using layout_lines::linesWith;

// What a layout of many widgets of one kind says of them: one line for the
// file with their count, in either encoding, however many there are (a
// line a widget once flooded the log: 3,000 views, 3,000 lines).
struct Case
{
    const char* name;
    // The n widgets of the kind, in a panel.
    std::vector<Doc> (*widgets)(int n);
    // The line's words.
    const char* kind;
    // How many times the line counts each widget in ".csb", whose readers
    // set the common keys twice: a setter said counts its calls.
    int csbCalls = 1;
};

Doc parameter(const std::string& name, const std::string& target)
{
    return obj("layoutParameter",
               {num("type", 2), str("relativeName", name), str("relativeToName", target), num("align", 17)});
}

std::vector<Doc> scrollViews(int n)
{
    std::vector<Doc> views;
    for (int i = 0; i < n; ++i) views.push_back(widgetNode("", "ScrollView", {num("direction", 7 + i)}));
    return views;
}

std::vector<Doc> listViews(int n)
{
    std::vector<Doc> views;
    for (int i = 0; i < n; ++i) views.push_back(widgetNode("", "ListView", {num("direction", -1 - i)}));
    return views;
}

// Relative layouts whose two children are placed against each other.
std::vector<Doc> ringedLayouts(int n)
{
    std::vector<Doc> layouts;
    for (int i = 0; i < n; ++i) {
        layouts.push_back(widgetNode(
            "", "Panel", {str("name", "ring" + std::to_string(i)), num("layoutType", 3)},
            {widgetNode("", "Panel", {parameter("a", "b")}), widgetNode("", "Panel", {parameter("b", "a")})}));
    }
    return layouts;
}

// Widgets giving a numbered choice that its setter gives no meaning to,
// through the key.
template <const char* kClass, const char* kKey, int kFirst> std::vector<Doc> outOfRange(int n)
{
    std::vector<Doc> widgets;
    for (int i = 0; i < n; ++i) widgets.push_back(widgetNode("", kClass, {num(kKey, kFirst + i)}));
    return widgets;
}

// Widgets whose linear layout parameter gives a gravity out of range.
std::vector<Doc> linearGravities(int n)
{
    std::vector<Doc> widgets;
    for (int i = 0; i < n; ++i)
        widgets.push_back(widgetNode("", "Panel", {obj("layoutParameter", {num("type", 1), num("gravity", -1 - i)})}));
    return widgets;
}

constexpr char kPanel[] = "Panel";
constexpr char kListView[] = "ListView";
constexpr char kLabel[] = "Label";
constexpr char kLayoutType[] = "layoutType";
constexpr char kColorType[] = "colorType";
constexpr char kGravity[] = "gravity";
constexpr char kHAlignment[] = "hAlignment";
constexpr char kVAlignment[] = "vAlignment";
constexpr char kSizeType[] = "sizeType";
constexpr char kPositionType[] = "positionType";

class LayoutKindLines : public LayoutReaderTest, public ::testing::WithParamInterface<std::tuple<Case, Encoding>>
{
};

TEST_P(LayoutKindLines, OneLineForTheFileWithTheCount)
{
    const Case& c = std::get<0>(GetParam());
    const Encoding encoding = std::get<1>(GetParam());
    for (int n : {3, 60}) {
        SCOPED_TRACE(n);
        const Doc layout = layoutDoc(widgetNode("", "Panel", {}, c.widgets(n)));
        std::vector<std::string> lines = loggedLines(
            [&] { ASSERT_NE(read(layout, encoding, std::string(c.name) + std::to_string(n)), nullptr); });
        EXPECT_EQ(linesWith(lines, c.kind), 1u) << ::testing::PrintToString(lines);
        const int counted = encoding == Csb ? n * c.csbCalls : n;
        EXPECT_EQ(linesWith(lines, ": " + std::to_string(counted) + " " + c.kind), 1u)
            << ::testing::PrintToString(lines);
        // Drawn, the layouts say nothing more.
        lines = loggedLines([&] { kept.back()->visit(); });
        EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LayoutKindLines,
    ::testing::Combine(
        ::testing::Values(
            Case{"scrollDirections", &scrollViews, "scroll view directions refused"},
            Case{"listDirections", &listViews, "scroll view directions refused"},
            Case{"ringedLayouts", &ringedLayouts, "relative layouts with children left"},
            Case{"layoutTypes", &outOfRange<kPanel, kLayoutType, 4>, "Layout::setLayoutType calls kept as given"},
            Case{"colourTypes", &outOfRange<kPanel, kColorType, 3>,
                 "Layout::setBackGroundColorType calls kept as given"},
            Case{"listGravities", &outOfRange<kListView, kGravity, 6>, "ListView::setGravity calls kept as given"},
            Case{"linearGravities", &linearGravities, "LinearLayoutParameter::setGravity calls kept as given", 2},
            Case{"horizontalAlignments", &outOfRange<kLabel, kHAlignment, 3>,
                 "Label::setTextHorizontalAlignment calls kept as given"},
            Case{"verticalAlignments", &outOfRange<kLabel, kVAlignment, 3>,
                 "Label::setTextVerticalAlignment calls kept as given"},
            Case{"sizeTypes", &outOfRange<kPanel, kSizeType, 2>, "Widget::setSizeType calls kept as given", 2},
            Case{"positionTypes", &outOfRange<kPanel, kPositionType, 2>, "Widget::setPositionType calls kept as given",
                 2}),
        ::testing::Values(Json, Csb)),
    [](const ::testing::TestParamInfo<std::tuple<Case, Encoding>>& tested) {
        return std::string(std::get<0>(tested.param).name) + (std::get<1>(tested.param) == Json ? "Json" : "Csb");
    });

}  // namespace layout_kind_lines
