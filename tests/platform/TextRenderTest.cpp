// System-font text: sizes, padding and placement follow the image's rules,
// measured against the renderer's own metrics rather than fixed pixel counts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/text/linux/CCTextRendererLinux.h"

using namespace basalt;

namespace {

const char* const kFont = "DejaVu Sans";
const int kSize = 24;

struct Rendered
{
    bool ok = false;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    bool premultiplied = false;

    unsigned char alpha(int x, int y) const { return pixels[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    const unsigned char* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }

    // Bounds of the pixels with any ink (alpha above the threshold).
    int firstInkRow(int threshold = 0) const
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (alpha(x, y) > threshold) return y;
        return -1;
    }
    int lastInkRow(int threshold = 0) const
    {
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
                if (alpha(x, y) > threshold) return y;
        return -1;
    }
    int firstInkColumn(int threshold = 0) const
    {
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                if (alpha(x, y) > threshold) return x;
        return -1;
    }
    int lastInkColumn(int threshold = 0) const
    {
        for (int x = width - 1; x >= 0; --x)
            for (int y = 0; y < height; ++y)
                if (alpha(x, y) > threshold) return x;
        return -1;
    }
};

struct Options
{
    int width = 0, height = 0, align = CCImage::kAlignTopLeft;
    const char* font = kFont;
    int size = kSize;
    float r = 1, g = 1, b = 1;
    bool shadow = false;
    float shadowX = 0, shadowY = 0, shadowBlur = 0;
    bool stroke = false;
    float strokeSize = 0;
};

Rendered render(const char* text, const Options& o = Options())
{
    CCImage* image = new CCImage();
    Rendered out;
    out.ok = image->initWithString(text, o.width, o.height, o.align, o.font, o.size, o.r, o.g, o.b, o.shadow, o.shadowX,
                                   o.shadowY, 0.5f, o.shadowBlur, o.stroke, 0, 0, 1, o.strokeSize);
    out.width = image->getWidth();
    out.height = image->getHeight();
    out.premultiplied = image->isPremultipliedAlpha();
    if (image->getData()) {
        out.pixels.assign(image->getData(), image->getData() + image->getDataLen());
    }
    image->release();
    return out;
}

}  // namespace

TEST(TextRendering, UnconstrainedLinesStackAndTheWidestLineWins)
{
    CCTextRendererLinux& renderer = CCTextRendererLinux::instance();
    const int line = renderer.lineHeight(kFont, kSize);
    ASSERT_GT(line, kSize / 2);

    Rendered shortLine = render("ab");
    Rendered longLine = render("cdefgh");
    ASSERT_TRUE(shortLine.ok);
    ASSERT_TRUE(longLine.ok);
    EXPECT_EQ(line, shortLine.height);
    EXPECT_LT(shortLine.width, longLine.width);

    struct Case
    {
        const char* text;
        int lines;
    };
    const Case cases[] = {{"ab\ncdefgh", 2}, {"cdefgh\nab", 2}, {"ab\ncdefgh\nab", 3}, {"ab\n\ncdefgh", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rendered both = render(c.text);
        ASSERT_TRUE(both.ok);
        EXPECT_EQ(longLine.width, both.width);
        EXPECT_EQ(c.lines * line, both.height);
    }
}

TEST(TextRendering, VerticalAlignmentPlacesTheTextInTheRequestedBox)
{
    Rendered natural = render("Basalt");
    ASSERT_TRUE(natural.ok);
    const int top = natural.firstInkRow();
    ASSERT_GE(top, 0);

    const int extra = 50;
    struct Case
    {
        int align;
        int shift;
    };
    const Case cases[] = {
        {CCImage::kAlignTopLeft, 0},        {CCImage::kAlignTop, 0},
        {CCImage::kAlignLeft, extra / 2},   {CCImage::kAlignCenter, extra / 2},
        {CCImage::kAlignBottomLeft, extra}, {CCImage::kAlignBottomRight, extra},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.align);
        Options o;
        o.width = 200;
        o.height = natural.height + extra;
        o.align = c.align;
        Rendered boxed = render("Basalt", o);
        ASSERT_TRUE(boxed.ok);
        EXPECT_EQ(200, boxed.width);
        EXPECT_EQ(natural.height + extra, boxed.height);
        EXPECT_EQ(top + c.shift, boxed.firstInkRow());
    }
}

TEST(TextRendering, HorizontalAlignmentUsesTheSpareWidth)
{
    Rendered natural = render("Basalt");
    ASSERT_TRUE(natural.ok);
    const int left = natural.firstInkColumn();
    const int extra = 60;
    struct Case
    {
        int align;
        int shift;
    };
    const Case cases[] = {
        {CCImage::kAlignTopLeft, 0},        {CCImage::kAlignLeft, 0},         {CCImage::kAlignTop, extra / 2},
        {CCImage::kAlignCenter, extra / 2}, {CCImage::kAlignTopRight, extra}, {CCImage::kAlignBottomRight, extra},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.align);
        Options o;
        o.width = natural.width + extra;
        o.align = c.align;
        Rendered boxed = render("Basalt", o);
        ASSERT_TRUE(boxed.ok);
        EXPECT_EQ(natural.width + extra, boxed.width);
        EXPECT_EQ(natural.height, boxed.height);
        EXPECT_NEAR(left + c.shift, boxed.firstInkColumn(), 1);
    }
}

TEST(TextRendering, StrokeAndShadowPadTheBoxAndMoveTheText)
{
    Rendered natural = render("Basalt");
    ASSERT_TRUE(natural.ok);
    const int top = natural.firstInkRow();
    const int left = natural.firstInkColumn();

    struct Case
    {
        const char* what;
        bool stroke;
        float strokeSize;
        bool shadow;
        float dx, dy;
        int padX, padY;
        int moveX, moveY;  // where the text itself goes inside the padded box
    };
    const Case cases[] = {
        {"stroke 1.5", true, 1.5f, false, 0, 0, 2, 2, 0, 0},
        {"stroke 3", true, 3.0f, false, 0, 0, 3, 3, 0, 0},
        {"shadow right and down", false, 0, true, 3, -4, 3, 4, 0, 0},
        {"shadow left and up", false, 0, true, -5, 2, 5, 2, 5, 2},
        {"shadow fraction truncated", false, 0, true, 2.9f, -1.9f, 2, 1, 0, 0},
        {"stroke wider than shadow", true, 4.0f, true, 1, -1, 4, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options o;
        o.stroke = c.stroke;
        o.strokeSize = c.strokeSize;
        o.shadow = c.shadow;
        o.shadowX = c.dx;
        o.shadowY = c.dy;
        Rendered padded = render("Basalt", o);
        ASSERT_TRUE(padded.ok);
        EXPECT_EQ(natural.width + c.padX, padded.width);
        EXPECT_EQ(natural.height + c.padY, padded.height);
        if (!c.stroke) {
            // The text's own (opaque) ink moves by the padding, if at all.
            EXPECT_NEAR(top + c.moveY, padded.firstInkRow(200), 1);
            EXPECT_NEAR(left + c.moveX, padded.firstInkColumn(200), 1);
        }
    }
}

TEST(TextRendering, TheShadowIsATranslucentBlackCopyOnTheOffsetSide)
{
    Options o;
    o.shadow = true;
    o.shadowX = 6;
    o.shadowY = -6;  // down in the picture
    Rendered shadowed = render("I", o);
    ASSERT_TRUE(shadowed.ok);
    // Below the text's last ink row only shadow remains: black, a third opaque.
    Rendered plain = render("I");
    int last = plain.lastInkRow();
    ASSERT_GT(last, 0);
    bool found = false;
    for (int y = last + 2; y < shadowed.height; ++y) {
        for (int x = 0; x < shadowed.width; ++x) {
            const unsigned char* p = shadowed.at(x, y);
            if (p[3] > 0) {
                found = true;
                EXPECT_EQ(0, p[0]);
                EXPECT_LE(p[3], 86);
            }
        }
    }
    EXPECT_TRUE(found);
}

TEST(TextRendering, WrapsToTheRequestedWidthInWholeLines)
{
    CCTextRendererLinux& renderer = CCTextRendererLinux::instance();
    const int line = renderer.lineHeight(kFont, kSize);
    Rendered words = render("one two");
    ASSERT_TRUE(words.ok);

    struct Case
    {
        const char* text;
        int width;
        int minLines;
    };
    const Case cases[] = {
        {"one two three four five six", words.width + 2, 3},
        {"Supercalifragilisticexpialidocious", 120, 2},  // broken inside the word
        {"\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE5\xAD\x97\xE6\xB5\x8B\xE8\xAF\x95\xE4\xB8\xAD\xE6\x96\x87", 70, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Options o;
        o.width = c.width;
        Rendered wrapped = render(c.text, o);
        ASSERT_TRUE(wrapped.ok);
        EXPECT_EQ(c.width, wrapped.width);
        EXPECT_GE(wrapped.height, c.minLines * line);
        EXPECT_EQ(0, wrapped.height % line);
        EXPECT_LT(wrapped.lastInkColumn(), c.width);
        // Every line carries ink: nothing was lost below the box.
        EXPECT_GT(wrapped.lastInkRow(), wrapped.height - line);
    }

    // A height limit keeps only the whole lines that fit.
    Options limited;
    limited.width = words.width + 2;
    limited.height = line * 2 + line / 2;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.calculateStringSize("one two three four five six", kFont, kSize, limited.width, limited.height,
                                             &w, &h));
    EXPECT_EQ(2 * line, h);
    EXPECT_LE(w, limited.width);

    // Drawn in a box with room for two and a half lines, only the two whole
    // lines show, wherever the spare room falls: no cut-off third line.
    struct Boxed
    {
        int align;
        int firstLineTop;  // rows above the first line
    };
    const int spare = limited.height - 2 * line;
    const Boxed boxes[] = {
        {CCImage::kAlignTopLeft, 0}, {CCImage::kAlignLeft, spare / 2}, {CCImage::kAlignBottomLeft, spare}};
    for (const Boxed& b : boxes) {
        SCOPED_TRACE(testing::Message() << std::hex << b.align);
        limited.align = b.align;
        Rendered two = render("one two three four five six", limited);
        ASSERT_TRUE(two.ok);
        EXPECT_EQ(limited.height, two.height);
        EXPECT_LT(two.lastInkRow(), b.firstLineTop + 2 * line);
        EXPECT_GE(two.firstInkRow(), b.firstLineTop);
    }
}

// A path too wide for its line wraps after one of its separators: the
// picture is that of the path broken there by hand, never a name cut (a
// folder "shared" drawn as "share" and then "d"). A number and its unit,
// held by a no-break space, go to the next line together: never "MB" alone.
TEST(TextRendering, APathWrapsAtItsSeparatorsNotInsideAName)
{
    struct Case
    {
        const char* path;
        const char* brokenByHand;
    };
    const Case cases[] = {
        {"~/.local/share/kelmor/Documents/shared", "~/.local/share/kelmor/Documents/\nshared"},
        {"saved in /home/player/Documents/shared", "saved in /home/player/Documents/\nshared"},
        {"\xE7\x85\xA7\xE7\x89\x87: 65\xC2\xA0MB, \xE6\x9C\x80\xE5\xA4\x9A 64\xC2\xA0MB",
         "\xE7\x85\xA7\xE7\x89\x87: 65\xC2\xA0MB, \xE6\x9C\x80\xE5\xA4\x9A\n64\xC2\xA0MB"},
        {"too large: 8192\xC2\xA0x\xC2\xA0"
         "16384",
         "too large:\n8192\xC2\xA0x\xC2\xA0"
         "16384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Rendered whole = render(c.path);
        ASSERT_TRUE(whole.ok);
        // One pixel too narrow for the whole path: the last letter alone
        // would be the next line if the break fell inside the name.
        Options o;
        o.width = whole.width - 1;
        Rendered wrapped = render(c.path, o);
        Rendered byHand = render(c.brokenByHand, o);
        ASSERT_TRUE(wrapped.ok);
        ASSERT_TRUE(byHand.ok);
        ASSERT_EQ(byHand.height, wrapped.height);
        EXPECT_TRUE(byHand.pixels == wrapped.pixels);
    }
}

// The no-break spaces (U+00A0, U+202F) and the word joiner (U+2060) glue
// their neighbours in every script: a line never breaks before or after
// one, between ideographs as between Latin words, so that a bound keeps its
// number ("最多 64 MB", never "最多" and then "64 MB"). One pixel too narrow
// for the whole text, the line breaks at the last place left; the drawn
// picture is that of the lines broken there by hand, and the renderer's
// own lines say where.
TEST(TextRendering, ALineNeverBreaksBesideANoBreakSpaceOrAWordJoiner)
{
    CCTextRendererLinux& renderer = CCTextRendererLinux::instance();
    struct Case
    {
        const char* what;
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"ideographs before a no-break space",
         u8"照片太大: 70\u00A0MB, 最\u2060多\u00A064\u00A0MB",
         {u8"照片太大: 70\u00A0MB,", u8"最\u2060多\u00A064\u00A0MB"}},
        {"ideographs around a narrow no-break space", u8"照片最多\u202F64", {u8"照片最", u8"多\u202F64"}},
        {"ideographs joined", u8"像素太多每边最\u2060多", {u8"像素太多每边", u8"最\u2060多"}},
        {"a joiner after an ideograph", u8"太多最多\u2060", {u8"太多最", u8"多\u2060"}},
        {"a no-break space at the end", u8"数量\u00A0", {u8"数", u8"量\u00A0"}},
        {"a run of them", u8"照片: 最\u2060多\u00A0\u2060\u202F64", {u8"照片:", u8"最\u2060多\u00A0\u2060\u202F64"}},
        {"Latin words held",
         "larger than a photo can be, at\u00A0most\u00A064\u00A0MB",
         {"larger than a photo can be,", "at\u00A0most\u00A064\u00A0MB"}},
        {"Latin words joined", "too wide: at\u2060most", {"too wide:", "at\u2060most"}},
        {"a size", "too large: 8192\u202Fx\u202F16384", {"too large:", "8192\u202Fx\u202F16384"}},
        {"a path before a joiner", "saved in /home/\u2060player", {"saved in /", "home/\u2060player"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rendered whole = render(c.text);
        ASSERT_TRUE(whole.ok);
        const std::vector<std::string> unwrapped = renderer.wrappedLines(c.text, kFont, kSize, 0);
        EXPECT_EQ(std::vector<std::string>{c.text}, unwrapped);
        Options o;
        o.width = whole.width - 1;
        EXPECT_EQ(c.lines, renderer.wrappedLines(c.text, kFont, kSize, o.width));
        std::string byHand;
        for (const std::string& line : c.lines) byHand += (byHand.empty() ? "" : "\n") + line;
        Rendered wrapped = render(c.text, o);
        Rendered broken = render(byHand.c_str(), o);
        ASSERT_TRUE(wrapped.ok);
        ASSERT_TRUE(broken.ok);
        ASSERT_EQ(broken.height, wrapped.height);
        EXPECT_TRUE(broken.pixels == wrapped.pixels);
    }

    // A glued run wider than the line has no place to break: it is broken
    // between characters as a long word is, every line within the width
    // and nothing lost.
    const char* run = u8"64\u00A0MB\u00A0at\u00A0most\u00A0最\u2060多\u00A064\u00A0MB";
    Rendered one = render("64 MB");
    ASSERT_TRUE(one.ok);
    const std::vector<std::string> lines = renderer.wrappedLines(run, kFont, kSize, one.width + 2);
    EXPECT_GT(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        joined += line;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.calculateStringSize(line.c_str(), kFont, kSize, 0, 0, &w, &h));
        EXPECT_LE(w, one.width + 2) << line;
    }
    EXPECT_EQ(std::string(run), joined);
    // The joiner is never inked: text with it draws as text without it.
    Rendered withJoiner = render(u8"最\u2060多 at\u2060most");
    Rendered without = render(u8"最多 atmost");
    ASSERT_TRUE(withJoiner.ok);
    ASSERT_TRUE(without.ok);
    EXPECT_EQ(without.width, withJoiner.width);
    EXPECT_TRUE(without.pixels == withJoiner.pixels);
}

TEST(TextRendering, FontNamesResolveWithFallbacks)
{
    CCTextRendererLinux& renderer = CCTextRendererLinux::instance();
    Rendered direct = render("Basalt rocks");
    ASSERT_TRUE(direct.ok);

    struct Case
    {
        const char* font;
        bool sameAsDirect;
    };
    // A name with folders and an extension is looked up by its bare family.
    const Case cases[] = {{"fonts/DejaVu Sans.ttf", true},
                          {"DejaVu Sans.ttf", true},
                          {"/some/where/DejaVu Sans.otf", true},
                          {"DejaVuSans-Bold", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        Options o;
        o.font = c.font;
        Rendered other = render("Basalt rocks", o);
        ASSERT_TRUE(other.ok);
        if (c.sameAsDirect) {
            EXPECT_EQ(direct.width, other.width);
            EXPECT_EQ(direct.pixels, other.pixels);
        }
    }

    // A name nobody knows gets the default font, as no name at all does.
    Options unknown;
    unknown.font = "No Such Font Family 12345";
    Options none;
    none.font = nullptr;
    Rendered a = render("Basalt rocks", unknown);
    Rendered b = render("Basalt rocks", none);
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.width, a.width);
    EXPECT_EQ(b.pixels, a.pixels);

    // Characters the font lacks come from a font that has them.
    std::string chinese = renderer.fontFileForCharacter(kFont, 0x4E2D);
    EXPECT_NE(std::string::npos, chinese.find("wqy")) << chinese;
    EXPECT_NE(renderer.fontFileForCharacter(kFont, 'A'), chinese);
    Options wqy;
    wqy.font = "WenQuanYi Micro Hei";
    Rendered viaFallback = render("\xE4\xB8\xAD\xE6\x96\x87", Options());
    Rendered viaFont = render("\xE4\xB8\xAD\xE6\x96\x87", wqy);
    ASSERT_TRUE(viaFallback.ok);
    ASSERT_TRUE(viaFont.ok);
    EXPECT_EQ(viaFont.width, viaFallback.width);
    EXPECT_GE(viaFallback.firstInkRow(), 0);
}

TEST(TextRendering, ColourIsPremultipliedAndBadRequestsFail)
{
    Options red;
    red.r = 1;
    red.g = 0;
    red.b = 0;
    Rendered text = render("Basalt", red);
    ASSERT_TRUE(text.ok);
    EXPECT_TRUE(text.premultiplied);
    int inked = 0;
    for (size_t i = 0; i < text.pixels.size(); i += 4) {
        if (text.pixels[i + 3] > 0) {
            ++inked;
            EXPECT_NEAR(text.pixels[i + 3], text.pixels[i], 1);
            EXPECT_EQ(0, text.pixels[i + 1]);
            EXPECT_EQ(0, text.pixels[i + 2]);
        }
    }
    EXPECT_GT(inked, 20);

    // Nothing to draw and nowhere to draw it, no text, no size: failures.
    EXPECT_FALSE(render("").ok);
    EXPECT_FALSE(render(nullptr).ok);
    Options noSize;
    noSize.size = 0;
    EXPECT_FALSE(render("Basalt", noSize).ok);

    // An empty text in a given box is a blank image of that size.
    Options box;
    box.width = 30;
    box.height = 20;
    Rendered blank = render("", box);
    ASSERT_TRUE(blank.ok);
    EXPECT_EQ(30, blank.width);
    EXPECT_EQ(20, blank.height);
    EXPECT_EQ(-1, blank.firstInkRow());
}
