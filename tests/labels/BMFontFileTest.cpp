// Bitmap-font files: what the reader takes from each line, the cache that
// reads a file once, and damaged or hostile files, which fail cleanly.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BMFontTestSupport.h"
#include "support/LoggedLines.h"
#include "basalt/platform/files/CCFileUtils.h"

using namespace basalt;
using namespace basalt::test;

namespace {

using BMFontFileTest = BMFontTest;

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The allocator the font tables grow with: it gives s_allocationsLeft
// blocks, then fails as a full memory would.
int s_allocationsLeft = 0;

void* countedAllocation(size_t bytes)
{
    if (s_allocationsLeft <= 0) return nullptr;
    --s_allocationsLeft;
    return std::malloc(bytes);
}

}  // namespace

TEST_F(BMFontFileTest, ReadsEveryKindOfLine)
{
    CCBMFontConfiguration* conf = FNTConfigLoadFile(fonts.font().c_str());
    ASSERT_NE(conf, nullptr);
    EXPECT_EQ(conf->getCommonHeight(), 20);
    // padding= gives top, right, bottom, left in that order.
    EXPECT_EQ(conf->getPadding().top, 1);
    EXPECT_EQ(conf->getPadding().right, 2);
    EXPECT_EQ(conf->getPadding().bottom, 3);
    EXPECT_EQ(conf->getPadding().left, 4);
    EXPECT_EQ(std::string(conf->getAtlasName()), fonts.path("box.png"));
    EXPECT_EQ(conf->getCharacterSet()->size(), 7u);

    const ccBMFontDef* v = conf->fontDefForChar('V');
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->charID, 86u);
    EXPECT_TRUE(v->rect.equals(CCRectMake(10, 0, 10, 16)));
    EXPECT_EQ(v->xOffset, 0);
    EXPECT_EQ(v->yOffset, 2);
    EXPECT_EQ(v->xAdvance, 12);
    EXPECT_EQ(conf->fontDefForChar('Z'), nullptr);

    // The kerning pair (65, 86) is stored under 0x00410056; the "kernings
    // count" and "chars count" lines are not entries.
    EXPECT_EQ(conf->kerningAmountForKey(0x00410056u), -2);
    EXPECT_EQ(conf->kerningAmountForKey(0x00560041u), 0);
}

TEST_F(BMFontFileTest, PagePathIsRelativeToTheFontFile)
{
    std::string folder = fonts.path("fonts");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    fonts.write("fonts/a.fnt", boxFontText("sub/font.png"));
    CCBMFontConfiguration* conf = CCBMFontConfiguration::create(fonts.path("fonts/a.fnt").c_str());
    ASSERT_NE(conf, nullptr);
    EXPECT_TRUE(endsWith(conf->getAtlasName(), "fonts/sub/font.png")) << conf->getAtlasName();
}

// The same name is read once; labels share the configuration, which
// outlives a purge of the cache for as long as a label holds it.
TEST_F(BMFontFileTest, CacheReadsAFileOnce)
{
    CCBMFontConfiguration* first = FNTConfigLoadFile(fonts.font().c_str());
    ASSERT_NE(first, nullptr);
    first->retain();

    // A change on disk is not seen while the cache holds the file.
    fonts.write("box.fnt", boxFontText() + "char id=67 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n");
    EXPECT_EQ(FNTConfigLoadFile(fonts.font().c_str()), first);
    CCLabelBMFont* a = CCLabelBMFont::create("A", fonts.font().c_str());
    CCLabelBMFont* b = CCLabelBMFont::create("B", fonts.font().c_str());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getConfiguration(), first);
    EXPECT_EQ(b->getConfiguration(), first);
    EXPECT_EQ(first->fontDefForChar('C'), nullptr);

    // After a purge the file is read anew; the labels keep the old font.
    CCLabelBMFont::purgeCachedData();
    CCBMFontConfiguration* second = FNTConfigLoadFile(fonts.font().c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(second->fontDefForChar('C'), nullptr);
    EXPECT_EQ(a->getConfiguration(), first);
    a->setString("AV");
    EXPECT_EQ(a->getChildrenCount(), 2u);
    first->release();
}

// Glyphs are drawn from page 0 only: a glyph of another page would be cut
// from the wrong texture, so the font lacks it instead.
TEST_F(BMFontFileTest, MultiPageFontsDrawFromTheirFirstPage)
{
    writePNG(fonts.path("second.png"), 64, 32, solid(64, 32, 255, 0, 0, 255));
    const std::string text = "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=2\n"
                             "page id=0 file=\"box.png\"\n"
                             "page id=1 file=\"second.png\"\n"
                             "char id=65 x=0 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=12 page=0 chnl=0\n"
                             "char id=66 x=0 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=12 page=1 chnl=0\n";
    const std::string path = fonts.write("pages.fnt", text);
    CCBMFontConfiguration* conf = FNTConfigLoadFile(path.c_str());
    ASSERT_NE(conf, nullptr);
    EXPECT_EQ(std::string(conf->getAtlasName()), fonts.path("box.png"));
    EXPECT_NE(conf->fontDefForChar('A'), nullptr);
    EXPECT_EQ(conf->fontDefForChar('B'), nullptr);

    CCLabelBMFont* label = CCLabelBMFont::create("BA", path.c_str());
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(CCPointZero);
    label->setPosition(ccp(100, 100));
    // B is left out; A takes the first place and is white (page 0).
    const InkBox ink = drawAndFindInk(label);
    EXPECT_EQ(ink.left, 100) << ink;
    EXPECT_EQ(ink.right, 109) << ink;
    const Pixel p = HeadlessGL::instance().readPixel(105, 110);
    EXPECT_GT(p.g, 200);
}

// Files that cannot make a usable font give null (and nothing cached), or
// a label create that returns null; files with some bad lines keep the
// good ones.
TEST_F(BMFontFileTest, DamagedFilesFailCleanly)
{
    const std::string good = "char id=65 x=0 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=12\n";
    struct Case
    {
        const char* what;
        std::string text;
        bool loads;  // the configuration is made
        bool hasA;   // and holds A
    };
    const std::vector<Case> cases = {
        {"no page line", "common lineHeight=20\n" + good, false, false},
        {"page line without a file", "page id=0 file=\n" + good, false, false},
        {"page line with an empty name", "page id=0 file=\"\"\n" + good, false, false},
        {"only a page other than 0", "page id=3 file=\"box.png\"\n" + good, false, false},
        {"empty file", "", false, false},
        {"binary bytes", std::string("\x00\x01\xff page id=0", 13), false, false},
        {"no characters", "page id=0 file=\"box.png\"\n", true, false},
        {"character id beyond Unicode",
         "page id=0 file=\"box.png\"\nchar id=99999999999 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 "
         "xadvance=1\n" +
             good,
         true, true},
        {"negative character id",
         "page id=0 file=\"box.png\"\nchar id=-5 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n" + good,
         true, true},
        {"offset beyond 16 bits",
         "page id=0 file=\"box.png\"\nchar id=66 x=0 y=0 width=1 height=1 xoffset=70000 yoffset=0 xadvance=1\n" + good,
         true, true},
        {"negative size",
         "page id=0 file=\"box.png\"\nchar id=66 x=0 y=0 width=-4 height=1 xoffset=0 yoffset=0 xadvance=1\n" + good,
         true, true},
        {"character line cut short", "page id=0 file=\"box.png\"\n" + good + "char id=66 x=0 y=", true, true},
        {"kerning out of range", "page id=0 file=\"box.png\"\n" + good + "kerning first=70000 second=1 amount=2\n",
         true, true},
        {"line height out of range", "common lineHeight=99999999999999\npage id=0 file=\"box.png\"\n" + good, true,
         true},
        {"carriage returns",
         "page id=0 file=\"box.png\"\r\n" + std::string("char id=65 x=0 y=0 width=10 "
                                                        "height=16 xoffset=0 yoffset=2 "
                                                        "xadvance=12\r\n"),
         true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = fonts.write("case" + std::to_string(n++) + ".fnt", c.text);
        CCBMFontConfiguration* conf = FNTConfigLoadFile(path.c_str());
        EXPECT_EQ(conf != nullptr, c.loads) << c.what;
        if (!conf) {
            // Nothing was cached: the second try reads the file again.
            EXPECT_EQ(FNTConfigLoadFile(path.c_str()), nullptr) << c.what;
            EXPECT_EQ(CCLabelBMFont::create("A", path.c_str()), nullptr) << c.what;
            continue;
        }
        EXPECT_EQ(conf->fontDefForChar('A') != nullptr, c.hasA) << c.what;
        EXPECT_EQ(conf->fontDefForChar('B'), nullptr) << c.what;
        // A label of the font works whatever the file lacked.
        CCLabelBMFont* label = CCLabelBMFont::create("AB", path.c_str());
        ASSERT_NE(label, nullptr) << c.what;
        EXPECT_EQ(shownGlyph(label, 0), c.hasA) << c.what;
    }

    EXPECT_EQ(FNTConfigLoadFile(fonts.path("missing.fnt").c_str()), nullptr);
    EXPECT_EQ(CCLabelBMFont::create("A", fonts.path("missing.fnt").c_str()), nullptr);
    EXPECT_EQ(FNTConfigLoadFile(nullptr), nullptr);

    // A page image that does not exist: the file reads, the label refuses.
    const std::string lost = fonts.write("lost.fnt", boxFontText("nowhere.png"));
    EXPECT_NE(FNTConfigLoadFile(lost.c_str()), nullptr);
    EXPECT_EQ(CCLabelBMFont::create("AB", lost.c_str()), nullptr);
}

// Every cut of a well-formed file reads without a fault: null, or a font
// holding a subset of the characters.
TEST_F(BMFontFileTest, TruncatedFilesFailCleanly)
{
    const std::string text = boxFontText();
    for (size_t cut : truncationPoints(text.size())) {
        const std::string part = text.substr(0, cut);
        CCBMFontConfiguration* conf = CCBMFontConfiguration::createWithData(part.data(), part.size(),
                                                                            fonts.font().c_str());
        if (!conf) continue;
        EXPECT_LE(conf->getCharacterSet()->size(), 7u) << cut;
        for (unsigned int id : *conf->getCharacterSet()) EXPECT_NE(conf->fontDefForChar(id), nullptr) << cut;
    }
    for (size_t cut = 0; cut <= text.size(); cut += 7) {
        const std::string part = text.substr(0, cut);
        CCBMFontConfiguration::createWithData(part.data(), part.size(), fonts.font().c_str());
    }
    EXPECT_EQ(CCBMFontConfiguration::createWithData(nullptr, 10, "x.fnt"), nullptr);
}

// A glyph or kerning table that cannot grow refuses the font with one line
// naming the file, whichever allocation fails: the table's creation, its
// buckets, each growth of the glyph table, the kerning table. Once memory
// is back, the same text reads whole.
TEST_F(BMFontFileTest, TablesThatCannotGrowRefuseTheFont)
{
    const unsigned int glyphs = 2000;
    std::string text = "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0\n"
                       "page id=0 file=\"box.png\"\n";
    for (unsigned int id = 1; id <= glyphs; ++id)
        text += "char id=" + std::to_string(id) + " x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4\n";
    text += "kerning first=1 second=2 amount=-1\n";
    const std::string file = fonts.font();

    CCBMFontConfiguration* conf = nullptr;
    int allowed = 0;
    for (; allowed < 64; ++allowed) {
        s_allocationsLeft = allowed;
        CCBMFontConfiguration::setTableAllocatorForTesting(countedAllocation);
        std::vector<std::string> lines = loggedLines(
            [&] { conf = CCBMFontConfiguration::createWithData(text.data(), text.size(), file.c_str()); });
        CCBMFontConfiguration::setTableAllocatorForTesting(nullptr);
        if (conf) break;
        ASSERT_EQ(lines.size(), 1u) << allowed;
        EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("no memory"), std::string::npos) << lines[0];
    }
    // The table, its buckets, at least one growth and the kerning table.
    EXPECT_GE(allowed, 4);
    ASSERT_NE(conf, nullptr);
    EXPECT_EQ(conf->getCharacterSet()->size(), glyphs);
    for (unsigned int id = 1; id <= glyphs; ++id) EXPECT_NE(conf->fontDefForChar(id), nullptr) << id;
    EXPECT_EQ(conf->kerningAmountForKey((1u << 16) | 2u), -1);
}
