// The characters a layout file's labels make are bounded for the file:
// the texts of every kind of label (font, character-map and bitmap-font
// labels, buttons' titles, text fields' texts and place holders) count
// together, in either encoding. At the bound every text reads; one
// character past it, the text that passes is left empty and the file says
// so in one line naming the bound. The bound is lowered here so that the
// fixtures stay a few dozen characters.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/textures/CCTextureCache.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/LabelAtlas.h"
#include "extensions/GUI/LabelBMFont.h"
#include "extensions/GUI/TextField.h"
#include "extensions/studio/LayoutTextBudget.h"
#include "labels/BMFontTestSupport.h"
#include "support/LoggedLines.h"

using namespace basalt;
using namespace basalt::test;
using extension::LayoutTextBudget;

namespace label_text_bound {

const unsigned long long kBound = 60;

enum Kind {
    kFontLabel,
    kCharMapLabel,
    kBitmapFontLabel,
    kButtonTitle,
    kFieldText,
    kFieldPlaceHolder
};

struct Case
{
    const char* name;
    // The labels of the layout, in file order; their texts share the
    // bound, the last one taking what the others leave.
    std::vector<Kind> labels;
};

// A text of `count` characters each label's font can show; the font
// label's holds characters of three bytes, counted once each.
std::string textOf(Kind kind, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        switch (kind) {
        case kCharMapLabel: text += (char)('0' + i % 10); break;
        case kBitmapFontLabel: text += i % 2 ? 'B' : 'A'; break;
        case kFontLabel: text += i % 2 ? "\xe4\xb8\x96" : "w"; break;
        default: text += (char)('a' + i % 26); break;
        }
    }
    return text;
}

Doc labelNode(Kind kind, int index, const std::string& text)
{
    const std::string name = "label" + std::to_string(index);
    const Doc named = str("name", name);
    switch (kind) {
    case kFontLabel: return widgetNode("", "Label", {named, str("text", text)});
    case kCharMapLabel:
        return widgetNode(
            "", "LabelAtlas",
            {named, obj("charMapFileData", {str("path", "digits.png"), str("plistFile", ""), num("resourceType", 0)}),
             str("stringValue", text), num("itemWidth", 1), num("itemHeight", 1), str("startCharMap", "0")});
    case kBitmapFontLabel:
        return widgetNode(
            "", "LabelBMFont",
            {named, str("text", text),
             obj("fileNameData", {str("path", "box.fnt"), str("plistFile", ""), num("resourceType", 0)})});
    case kButtonTitle: return widgetNode("", "Button", {named, str("text", text)});
    case kFieldText: return widgetNode("", "TextField", {named, str("placeHolder", ""), str("text", text)});
    case kFieldPlaceHolder: return widgetNode("", "TextField", {named, str("placeHolder", text), str("text", "")});
    }
    return Doc();
}

std::string shownText(Kind kind, ui::Widget* widget)
{
    const char* text = nullptr;
    switch (kind) {
    case kFontLabel: text = static_cast<ui::Label*>(widget)->getStringValue(); break;
    case kCharMapLabel: text = static_cast<ui::LabelAtlas*>(widget)->getStringValue(); break;
    case kBitmapFontLabel: text = static_cast<ui::LabelBMFont*>(widget)->getStringValue(); break;
    case kButtonTitle: text = static_cast<ui::Button*>(widget)->getTitleText(); break;
    case kFieldText: text = static_cast<ui::TextField*>(widget)->getStringValue(); break;
    case kFieldPlaceHolder: text = static_cast<ui::TextField*>(widget)->getPlaceHolder(); break;
    }
    return text ? text : "";
}

size_t linesWith(const std::vector<std::string>& lines, const std::string& words)
{
    size_t n = 0;
    for (const std::string& l : lines) n += l.find(words) != std::string::npos;
    return n;
}

// Every label kind's picture or font in the test's folder, and the bound
// lowered.
class LabelsUnderTheBound : public LayoutReaderTest
{
protected:
    void SetUp() override
    {
        LayoutReaderTest::SetUp();
        writePNG(dir.file("digits.png"), 10, 1, solid(10, 1, 255, 255, 255, 255));
        writePNG(dir.file("box.png"), 64, 32, solid(64, 32, 255, 255, 255, 255));
        writeText(dir.file("box.fnt"), boxFontText());
        LayoutTextBudget::setBound(kBound);
    }
    void TearDown() override
    {
        LayoutTextBudget::restoreBound();
        FNTConfigRemoveCache();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        LayoutReaderTest::TearDown();
    }
};

class LabelTextBound : public LabelsUnderTheBound, public ::testing::WithParamInterface<std::tuple<Case, Encoding>>
{
protected:
    // The case's labels with texts that hold the bound and `extra`
    // characters more (the last label takes them), read in the encoding;
    // the texts given, the root read and the lines logged.
    ui::Widget* readLabels(unsigned long long extra, std::vector<std::string>* texts, std::vector<std::string>* lines)
    {
        const Case& c = std::get<0>(GetParam());
        const size_t n = c.labels.size();
        const size_t share = kBound / n;
        std::vector<Doc> nodes;
        for (size_t i = 0; i < n; ++i) {
            const size_t count = i + 1 < n ? share : kBound - share * (n - 1) + extra;
            texts->push_back(textOf(c.labels[i], count));
            nodes.push_back(labelNode(c.labels[i], (int)i, texts->back()));
        }
        const Doc layout = layoutDoc(widgetNode("", "Panel", {}, std::move(nodes)));
        ui::Widget* root = nullptr;
        *lines = loggedLines([&] { root = read(layout, std::get<1>(GetParam()), c.name + std::to_string(extra)); });
        return root;
    }
};

TEST_P(LabelTextBound, AtTheBoundEveryTextReads)
{
    const Case& c = std::get<0>(GetParam());
    std::vector<std::string> texts, lines;
    ui::Widget* root = readLabels(0, &texts, &lines);
    ASSERT_NE(root, nullptr);
    for (size_t i = 0; i < c.labels.size(); ++i) {
        SCOPED_TRACE(i);
        ui::Widget* label = child(root, (int)i);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(shownText(c.labels[i], label), texts[i]);
    }
    EXPECT_EQ(linesWith(lines, "label texts left empty"), 0u) << ::testing::PrintToString(lines);
}

TEST_P(LabelTextBound, OneCharacterPastItTheTextThatPassesIsLeftEmptyInOneLine)
{
    const Case& c = std::get<0>(GetParam());
    std::vector<std::string> texts, lines;
    ui::Widget* root = readLabels(1, &texts, &lines);
    ASSERT_NE(root, nullptr);
    const size_t last = c.labels.size() - 1;
    for (size_t i = 0; i < c.labels.size(); ++i) {
        SCOPED_TRACE(i);
        ui::Widget* label = child(root, (int)i);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(shownText(c.labels[i], label), i == last ? std::string() : texts[i]);
    }
    const std::string said = ": 1 label texts left empty: they would take the file's labels past the " +
                             std::to_string(kBound) + " characters";
    EXPECT_EQ(linesWith(lines, said), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(linesWith(lines, "\"label" + std::to_string(last) + "\""), 1u) << ::testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, LabelTextBound,
    ::testing::Combine(
        ::testing::Values(
            Case{"oneCharMap", {kCharMapLabel}},
            Case{"manyCharMaps",
                 {kCharMapLabel, kCharMapLabel, kCharMapLabel, kCharMapLabel, kCharMapLabel, kCharMapLabel}},
            Case{"oneBitmapFont", {kBitmapFontLabel}}, Case{"oneFontLabel", {kFontLabel}},
            Case{"oneButtonTitle", {kButtonTitle}}, Case{"oneFieldText", {kFieldText}},
            Case{"oneFieldPlaceHolder", {kFieldPlaceHolder}},
            Case{"everyKind",
                 {kFontLabel, kCharMapLabel, kBitmapFontLabel, kButtonTitle, kFieldText, kFieldPlaceHolder}},
            Case{"everyKindTheOtherWay",
                 {kFieldPlaceHolder, kFieldText, kButtonTitle, kBitmapFontLabel, kCharMapLabel, kFontLabel}}),
        ::testing::Values(Json, Csb)),
    [](const ::testing::TestParamInfo<std::tuple<Case, Encoding>>& tested) {
        return std::string(std::get<0>(tested.param).name) + (std::get<1>(tested.param) == Json ? "Json" : "Csb");
    });

// A text refused leaves room for the texts after it that still fit, and
// the line counts every text refused.
TEST_F(LayoutReaderTest, LabelTextsPastTheBoundAreCountedInTheOneLine)
{
    writePNG(dir.file("digits.png"), 10, 1, solid(10, 1, 255, 255, 255, 255));
    LayoutTextBudget::setBound(kBound);
    std::vector<Doc> nodes;
    nodes.push_back(label_text_bound::labelNode(kCharMapLabel, 0, textOf(kCharMapLabel, kBound - 5)));
    for (int i = 1; i <= 3; ++i) nodes.push_back(labelNode(kCharMapLabel, i, textOf(kCharMapLabel, 6)));
    nodes.push_back(labelNode(kCharMapLabel, 4, textOf(kCharMapLabel, 5)));
    const Doc layout = layoutDoc(widgetNode("", "Panel", {}, std::move(nodes)));
    for (Encoding encoding : {Json, Csb}) {
        SCOPED_TRACE(encoding == Json ? "json" : "csb");
        ui::Widget* root = nullptr;
        const std::vector<std::string> lines = loggedLines([&] { root = read(layout, encoding); });
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(shownText(kCharMapLabel, child(root, 0)), textOf(kCharMapLabel, kBound - 5));
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(shownText(kCharMapLabel, child(root, i)), "");
        EXPECT_EQ(shownText(kCharMapLabel, child(root, 4)), textOf(kCharMapLabel, 5));
        EXPECT_EQ(linesWith(lines, ": 3 label texts left empty"), 1u) << ::testing::PrintToString(lines);
        EXPECT_EQ(linesWith(lines, "label1"), 1u) << ::testing::PrintToString(lines);
    }
    LayoutTextBudget::restoreBound();
    CCTextureCache::sharedTextureCache()->removeAllTextures();
}

}  // namespace label_text_bound

namespace label_text_bound {

// What each kind of label makes of a piece of text, counted against the
// bound: a character map draws a quad for every byte; the font labels
// (labels, buttons' titles, text fields) decode UTF-8 and draw a glyph for
// every character and for every byte that begins no valid sequence; a
// bitmap-font label converts the text to UTF-16 first, a unit for every
// character (two past U+FFFF) and, until the conversion refuses a bad
// text, a unit for every byte.
struct ByteClass
{
    const char* name;
    const char* piece;
    unsigned glyphs;
    unsigned units;
};

const ByteClass kByteClasses[] = {
    {"Ascii", "a", 1, 1},
    {"TwoByteSequence", "\xc3\xa9", 1, 1},
    {"ThreeByteSequence", "\xe4\xb8\x96", 1, 1},
    {"FourByteSequence", "\xf0\x9f\x98\x80", 1, 2},
    {"ContinuationBytes", "\x80", 1, 1},
    {"LastContinuationByte", "\xbf", 1, 1},
    {"OverlongTwoBytes", "\xc0\xaf", 2, 2},
    {"OverlongThreeBytes", "\xe0\x80\xaf", 3, 3},
    {"OverlongFourBytes", "\xf0\x80\x80\xaf", 4, 4},
    {"Surrogate", "\xed\xa0\x80", 3, 3},
    {"PastTheLastCharacter", "\xf4\x90\x80\x80", 4, 4},
    {"TruncatedThreeBytes", "\xe4\xb8", 2, 2},
    {"TruncatedFourBytes", "\xf0\x9f\x98", 3, 3},
    {"LeadWithoutFollowers",
     "\xe4"
     "a",
     2, 2},
    {"NeverInUtf8", "\xff", 1, 1},
};

void PrintTo(const ByteClass& c, std::ostream* os)
{
    *os << c.name;
}

unsigned costOf(Kind kind, const ByteClass& c)
{
    switch (kind) {
    case kCharMapLabel: return (unsigned)std::strlen(c.piece);
    case kBitmapFontLabel: return c.units;
    default: return c.glyphs;
    }
}

// `pieces` pieces of the class after as many "a" as take the text to
// `cost` in all.
std::string classText(const ByteClass& c, unsigned per, size_t pieces, unsigned long long cost)
{
    std::string text(cost - per * pieces, 'a');
    for (size_t i = 0; i < pieces; ++i) text += c.piece;
    return text;
}

class LabelTextCost : public LabelsUnderTheBound, public ::testing::WithParamInterface<std::tuple<ByteClass, Encoding>>
{
};

// Every kind of label with texts of every class of bytes: a text that
// makes exactly the bound reads whole; one more piece of the class (the
// text otherwise the same) passes the bound, and the text is left empty in
// one line.
TEST_P(LabelTextCost, EachKindOfLabelCountsWhatItMakesOfEveryClassOfBytes)
{
    const ByteClass& c = std::get<0>(GetParam());
    const Encoding encoding = std::get<1>(GetParam());
    int files = 0;
    for (Kind kind : {kFontLabel, kCharMapLabel, kBitmapFontLabel, kButtonTitle, kFieldText, kFieldPlaceHolder}) {
        SCOPED_TRACE(kind);
        const unsigned per = costOf(kind, c);
        const size_t pieces = kBound / per - 1;
        for (bool past : {false, true}) {
            SCOPED_TRACE(past ? "one past the bound" : "at the bound");
            const std::string text = classText(c, per, pieces + past, kBound + past);
            const Doc layout = layoutDoc(widgetNode("", "Panel", {}, {labelNode(kind, 0, text)}));
            ui::Widget* root = nullptr;
            const std::vector<std::string> lines = loggedLines(
                [&] { root = read(layout, encoding, std::to_string(files++)); });
            ASSERT_NE(root, nullptr);
            ASSERT_NE(child(root, 0), nullptr);
            EXPECT_EQ(shownText(kind, child(root, 0)), past ? std::string() : text);
            EXPECT_EQ(linesWith(lines, ": 1 label texts left empty"), past ? 1u : 0u)
                << ::testing::PrintToString(lines);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelTextCost,
                         ::testing::Combine(::testing::ValuesIn(kByteClasses), ::testing::Values(Json, Csb)),
                         [](const ::testing::TestParamInfo<std::tuple<ByteClass, Encoding>>& tested) {
                             return std::string(std::get<0>(tested.param).name) +
                                    (std::get<1>(tested.param) == Json ? "Json" : "Csb");
                         });

// At the real bound: a character map of one byte past it, all of them
// continuation bytes, which begin no character, is refused in one line.
TEST_F(LayoutReaderTest, ACharacterMapOfContinuationBytesPastTheRealBoundIsLeftEmpty)
{
    writePNG(dir.file("digits.png"), 10, 1, solid(10, 1, 255, 255, 255, 255));
    for (unsigned long long bytes : {LayoutTextBudget::kMaxCharacters, LayoutTextBudget::kMaxCharacters + 1}) {
        const std::string text(bytes, '\x80');
        const Doc layout = layoutDoc(widgetNode("", "Panel", {}, {labelNode(kCharMapLabel, 0, text)}));
        for (Encoding encoding : {Json, Csb}) {
            SCOPED_TRACE(std::to_string(bytes) + (encoding == Json ? " json" : " csb"));
            ui::Widget* root = nullptr;
            const std::vector<std::string> lines = loggedLines([&] { root = read(layout, encoding); });
            ASSERT_NE(root, nullptr);
            const bool past = bytes > LayoutTextBudget::kMaxCharacters;
            EXPECT_EQ(shownText(kCharMapLabel, child(root, 0)), past ? std::string() : text);
            EXPECT_EQ(linesWith(lines, ": 1 label texts left empty"), past ? 1u : 0u);
        }
    }
    CCTextureCache::sharedTextureCache()->removeAllTextures();
}

}  // namespace label_text_bound
