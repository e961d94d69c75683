#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "SpriteTestSupport.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/director/CCDirector.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/sprites/CCSpriteFrame.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::test;

namespace {

std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

std::string metadata(int format, const std::string& texture = "")
{
    std::string m = "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) + "</integer>";
    if (!texture.empty()) m += "<key>textureFileName</key><string>" + texture + "</string>";
    return m + "</dict>";
}

// A format 2 sheet of one 1x1 frame of that name.
std::string oneFrameSheet(const char* frame)
{
    return plist(std::string("<key>frames</key><dict><key>") + frame +
                 "</key><dict><key>frame</key><string>{{0,0},{1,1}}</string><key>offset</key><string>{0,0}"
                 "</string><key>sourceSize</key><string>{1,1}</string></dict></dict>" +
                 metadata(2));
}

class SpriteFrameCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        CCFileUtils::sharedFileUtils()->addSearchPath(scratchDir().c_str());
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        cache = CCSpriteFrameCache::sharedSpriteFrameCache();
        ASSERT_TRUE(writePNG(scratchPath("sheet.png"), 4, 4, quadrants()));
    }
    void TearDown() override
    {
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        CCFileUtils::sharedFileUtils()->removeSearchPath(scratchDir().c_str());
        drainAutoreleasePool();
    }

    CCSpriteFrameCache* cache = nullptr;
};

}  // namespace

// One frame per format, each with what the reader must make of it.
TEST_F(SpriteFrameCacheTest, EveryFormatReadsRectOffsetSizeAndRotation)
{
    struct Case
    {
        const char* name;
        std::string sheet;
        CCRect rect;
        CCPoint offset;
        CCSize original;
        bool rotated;
    };
    const Case cases[] = {
        {"f0",
         plist("<key>frames</key><dict><key>f0</key><dict>"
               "<key>x</key><real>1</real><key>y</key><real>2</real><key>width</key><real>3</real>"
               "<key>height</key><real>2</real><key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>"
               "<key>originalWidth</key><integer>-40</integer><key>originalHeight</key><integer>30</integer>"
               "</dict></dict>"),  // no metadata: format 0
         CCRectMake(1, 2, 3, 2), ccp(0.5f, -1), CCSizeMake(40, 30), false},
        {"f1",
         plist("<key>frames</key><dict><key>f1</key><dict>"
               "<key>frame</key><string>{{0,2},{4,2}}</string><key>offset</key><string>{1,2}</string>"
               "<key>sourceSize</key><string>{6,4}</string><key>rotated</key><true/>"
               "</dict></dict>" +
               metadata(1)),
         CCRectMake(0, 2, 4, 2), ccp(1, 2), CCSizeMake(6, 4), false},  // format 1 ignores "rotated"
        {"f2",
         plist("<key>frames</key><dict><key>f2</key><dict>"
               "<key>frame</key><string>{{2,0},{4,2}}</string><key>offset</key><string>{0,0}</string>"
               "<key>sourceSize</key><string>{4,2}</string><key>rotated</key><true/>"
               "</dict></dict>" +
               metadata(2)),
         CCRectMake(2, 0, 4, 2), ccp(0, 0), CCSizeMake(4, 2), true},  // keeps the unturned size
        {"f3",
         plist("<key>frames</key><dict><key>f3</key><dict>"
               "<key>spriteSize</key><string>{2,3}</string><key>spriteOffset</key><string>{-1,1}</string>"
               "<key>spriteSourceSize</key><string>{8,8}</string><key>textureRect</key><string>{{1,1},{9,9}}</string>"
               "<key>textureRotated</key><false/><key>aliases</key><array><string>alias3</string></array>"
               "</dict></dict>" +
               metadata(3)),
         CCRectMake(1, 1, 2, 3), ccp(-1, 1), CCSizeMake(8, 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = std::string(c.name) + ".plist";
        writeText(scratchPath(name), c.sheet);
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("sheet.png");
        cache->addSpriteFramesWithFile(name.c_str(), texture);
        CCSpriteFrame* frame = cache->spriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->getRectInPixels().equals(c.rect));
        EXPECT_TRUE(frame->getOffsetInPixels().equals(c.offset));
        EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(c.original));
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_EQ(frame->getTexture(), texture);
    }
    EXPECT_EQ(cache->spriteFrameByName("alias3"), cache->spriteFrameByName("f3"));
    EXPECT_EQ(cache->spriteFrameByName("unknown"), nullptr);
}

TEST_F(SpriteFrameCacheTest, TextureNamedBySheetOrByPlistName)
{
    std::string frames =
        "<key>frames</key><dict><key>a</key><dict><key>frame</key><string>{{0,0},{2,2}}</string>"
        "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{2,2}</string></dict></dict>";
    // "sheet.plist" finds "sheet.png" by its own name.
    writeText(scratchPath("sheet.plist"), plist(frames + metadata(2)));
    cache->addSpriteFramesWithFile("sheet.plist");
    ASSERT_NE(cache->spriteFrameByName("a"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("a")->getTexture(), CCTextureCache::sharedTextureCache()->addImage("sheet.png"));

    // A named texture is looked up beside the plist.
    mkdir(scratchPath("sub").c_str(), 0700);
    ASSERT_TRUE(writePNG(scratchPath("sub/art.png"), 2, 2, solid(2, 2, 9, 9, 9, 255)));
    std::string framesB =
        "<key>frames</key><dict><key>b</key><dict><key>frame</key><string>{{0,0},{2,2}}</string>"
        "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{2,2}</string></dict></dict>";
    writeText(scratchPath("sub/named.plist"), plist(framesB + metadata(2, "art.png")));
    cache->addSpriteFramesWithFile(scratchPath("sub/named.plist").c_str());
    ASSERT_NE(cache->spriteFrameByName("b"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("b")->getTexture()->getPixelsWide(), 2u);

    // Without a loadable texture nothing is added and nothing remembered.
    writeText(scratchPath("lonely.plist"), plist(frames + metadata(2)));
    cache->addSpriteFramesWithFile("lonely.plist");
    EXPECT_FALSE(cache->isLoaded("lonely.plist"));
}

TEST_F(SpriteFrameCacheTest, LoadingTwiceRemovingAndReloading)
{
    auto sheet = [](int x) {
        return plist("<key>frames</key><dict><key>shared</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                     ",0},{1,1}}</string><key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{1,1}"
                     "</string></dict></dict>" +
                     metadata(2));
    };
    writeText(scratchPath("one.plist"), sheet(1));
    writeText(scratchPath("two.plist"), sheet(2));
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("sheet.png");
    cache->addSpriteFramesWithFile("one.plist", texture);
    CCSpriteFrame* first = cache->spriteFrameByName("shared");
    ASSERT_NE(first, nullptr);
    cache->addSpriteFramesWithFile("two.plist", texture);  // a name already known keeps its frame
    EXPECT_EQ(cache->spriteFrameByName("shared"), first);
    EXPECT_EQ(first->getRectInPixels().origin.x, 1);

    first->retain();
    cache->removeSpriteFramesFromFile("one.plist");
    EXPECT_EQ(cache->spriteFrameByName("shared"), nullptr);
    EXPECT_EQ(first->getRectInPixels().origin.x, 1) << "frames held elsewhere stay valid";
    first->release();
    cache->addSpriteFramesWithFile("two.plist", texture);  // remembered: not read again
    EXPECT_EQ(cache->spriteFrameByName("shared"), nullptr);
    cache->addSpriteFramesWithFile("one.plist", texture);  // forgotten by the removal: read again
    ASSERT_NE(cache->spriteFrameByName("shared"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("shared")->getRectInPixels().origin.x, 1);
}

// A sheet is remembered by its file, not by the spelling of its name: read
// under a second name it is not read again (its frames stay as first read,
// though the file changed), and it is forgotten under any name.
TEST_F(SpriteFrameCacheTest, ASheetNamedTwoWaysIsReadOnce)
{
    const auto sheet = oneFrameSheet;
    mkdir(scratchPath("sub").c_str(), 0700);
    writeText(scratchPath("sheet.plist"), sheet("first"));
    cache->addSpriteFramesWithFile("sheet.plist");
    ASSERT_NE(cache->spriteFrameByName("first"), nullptr);
    writeText(scratchPath("sheet.plist"), sheet("second"));
    const std::string spellings[] = {"./sheet.plist", "sub/../sheet.plist", scratchDir() + "//sheet.plist"};
    for (const std::string& name : spellings) {
        EXPECT_TRUE(cache->isLoaded(name.c_str())) << name;
        cache->addSpriteFramesWithFile(name.c_str());
        cache->addSpriteFramesWithFile(name.c_str(), "./sheet.png");
        EXPECT_EQ(cache->spriteFrameByName("second"), nullptr) << name << " read again";
    }
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->count(), 1u);

    cache->removeSpriteFramesFromFile("./sheet.plist");
    EXPECT_FALSE(cache->isLoaded("sheet.plist"));
    cache->addSpriteFramesWithFile("sub/../sheet.plist");
    EXPECT_NE(cache->spriteFrameByName("second"), nullptr);
}

// A sheet is the file its name names now: once a link is switched to
// another sheet, the name is that sheet, not loaded yet, and its frames are
// read; the first sheet stays loaded under its own name.
TEST_F(SpriteFrameCacheTest, ASheetBehindALinkIsTheFileItLeadsToNow)
{
    writeText(scratchPath("one.plist"), oneFrameSheet("one"));
    writeText(scratchPath("two.plist"), oneFrameSheet("two"));
    ASSERT_EQ(symlink(scratchPath("one.plist").c_str(), scratchPath("linked.plist").c_str()), 0);
    cache->addSpriteFramesWithFile("linked.plist", "sheet.png");
    ASSERT_NE(cache->spriteFrameByName("one"), nullptr);
    EXPECT_TRUE(cache->isLoaded("one.plist"));

    ASSERT_EQ(unlink(scratchPath("linked.plist").c_str()), 0);
    ASSERT_EQ(symlink(scratchPath("two.plist").c_str(), scratchPath("linked.plist").c_str()), 0);
    EXPECT_FALSE(cache->isLoaded("linked.plist"));
    cache->addSpriteFramesWithFile("linked.plist", "sheet.png");
    EXPECT_NE(cache->spriteFrameByName("two"), nullptr);
    EXPECT_TRUE(cache->isLoaded("two.plist"));
    EXPECT_TRUE(cache->isLoaded("one.plist"));
}

// Unreadable, malformed and unsupported sheets add nothing and do not crash.
TEST_F(SpriteFrameCacheTest, BadSheetsAddNothing)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("sheet.png");
    struct Case
    {
        const char* file;
        std::string text;
    } cases[] = {
        {"format9.plist",
         plist("<key>frames</key><dict><key>x9</key><dict><key>frame</key><string>{{0,0},{1,1}}</string>"
               "</dict></dict>" +
               metadata(9))},
        {"notxml.plist", "this is not a property list"},
        {"noframes.plist", plist(metadata(2))},
        {"framesnotdict.plist", plist("<key>frames</key><string>x</string>")},
        {"framenotdict.plist", plist("<key>frames</key><dict><key>x2</key><string>oops</string></dict>" + metadata(2))},
    };
    for (const Case& c : cases) {
        writeText(scratchPath(c.file), c.text);
        cache->addSpriteFramesWithFile(c.file, texture);
        cache->removeSpriteFramesFromFile(c.file);
    }
    cache->addSpriteFramesWithFile("missing.plist", texture);
    cache->addSpriteFramesWithFile("missing.plist");
    cache->removeSpriteFramesFromFile("missing.plist");
    for (const char* name : {"x9", "x2"}) EXPECT_EQ(cache->spriteFrameByName(name), nullptr);
}

// A format-0 original size of the smallest int once reached std::abs
// (undefined) and left a negative size: out-of-range frames are refused,
// the sheet's other frames still load.
TEST_F(SpriteFrameCacheTest, OriginalSizesOutOfRangeAreRefused)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("sheet.png");
    const std::string path = basalt::test::fixtureFile("sheet-crashes/format0-original-int-min.plist");
    cache->addSpriteFramesWithFile(path.c_str(), texture);
    EXPECT_EQ(cache->spriteFrameByName("wide"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("tall"), nullptr);
    CCSpriteFrame* fine = cache->spriteFrameByName("fine");
    ASSERT_NE(fine, nullptr);
    EXPECT_TRUE(fine->getOriginalSizeInPixels().equals(CCSizeMake(3, 4)));
}

// Every sheet the fuzzers found to break the reader: each loads cleanly,
// and every frame it yields has an original size that is a size.
TEST_F(SpriteFrameCacheTest, SheetsThatOnceBrokeTheReaderLoadCleanly)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("sheet.png");
    for (const std::string& path : basalt::test::filesIn(basalt::test::fixtureFile("sheet-crashes"))) {
        SCOPED_TRACE(path);
        cache->addSpriteFramesWithFile(path.c_str(), texture);
        CCDictionary* sheet = CCDictionary::createWithContentsOfFile(path.c_str());
        CCDictionary* frames = sheet ? dynamic_cast<CCDictionary*>(sheet->objectForKey("frames")) : nullptr;
        CCDictElement* element = nullptr;
        if (frames) {
            CCDICT_FOREACH(frames, element)
            {
                if (CCSpriteFrame* frame = cache->spriteFrameByName(element->getStrKey())) {
                    CCSize original = frame->getOriginalSizeInPixels();
                    EXPECT_GE(original.width, 0) << element->getStrKey();
                    EXPECT_GE(original.height, 0) << element->getStrKey();
                }
            }
        }
        cache->removeSpriteFramesFromFile(path.c_str());
    }
}

// A sheet whose frame's string ends in an end tag holding a zero byte,
// then a quote or a comment hiding arrays nested 300 or 200,000 deep (the
// shape that crashed the app at every launch from its preferences): refused
// by the property-list reader in one line naming the file, no frame added,
// no crash. The same nesting in plain sight drops the sheet's frames alone,
// nested past what the reader reads, in one line naming the file.
TEST_F(SpriteFrameCacheTest, ASheetHidingDeepNestingIsRefusedInOneLine)
{
    for (size_t levels : {size_t(300), size_t(200000)}) {
        for (HiddenNesting shape :
             {HiddenNesting::ZeroThenQuote, HiddenNesting::ZeroThenComment, HiddenNesting::Plain}) {
            SCOPED_TRACE(testing::Message() << levels << " levels, shape " << static_cast<int>(shape));
            writeText(scratchPath("nested.plist"),
                      plist("<key>frames</key><dict><key>lone</key><dict><key>frame</key><string>{{0,0},{1,1}}" +
                            endTagBeforeNesting(shape, levels) + "</dict></dict>" + metadata(2, "sheet.png")));
            const std::vector<std::string> lines = loggedLines([&] { cache->addSpriteFramesWithFile("nested.plist"); });
            ASSERT_EQ(1u, lines.size());
            const bool plain = shape == HiddenNesting::Plain;
            EXPECT_EQ(0u, lines[0].find("Basalt: property list " + scratchPath("nested.plist") +
                                        (plain ? ": 1 value dropped: line 3, \"frames\": " : " refused: ")))
                << lines[0];
            EXPECT_EQ(nullptr, cache->spriteFrameByName("lone"));
            cache->removeSpriteFramesFromFile("nested.plist");
        }
    }
}

// A sheet that cannot be used says so once: the missing texture or plist by
// its path (as asked for, when no search path holds it) and the reason, and
// nothing is added.
TEST_F(SpriteFrameCacheTest, SheetFailuresAreLoggedOnceWithPathAndReason)
{
    const std::string frames = "<key>frames</key><dict><key>lone</key><dict><key>frame</key>"
                               "<string>{{0,0},{2,2}}</string></dict></dict>";
    writeText(scratchPath("lonely.plist"), plist(frames + metadata(2, "gone.png")));
    writeText(scratchPath("broken-art.plist"), plist(frames + metadata(2, "broken-art.png")));
    writeText(scratchPath("broken-art.png"), "not a PNG");
    struct Case
    {
        std::function<void()> load;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {[&] { cache->addSpriteFramesWithFile("lonely.plist"); },
         {"Basalt: cannot load sprite sheet lonely.plist: its texture gone.png is missing"}},
        {[&] { cache->addSpriteFramesWithFile("lonely.plist", "gone.png"); },
         {"Basalt: cannot load sprite sheet lonely.plist: its texture gone.png is missing"}},
        {[&] { cache->addSpriteFramesWithFile("absent.plist"); },
         {"Basalt: property list absent.plist refused: No such file or directory"}},
        // A texture that exists but cannot be decoded: the image says why,
        // the sheet which sheet stays unloaded.
        {[&] { cache->addSpriteFramesWithFile("broken-art.plist"); },
         {"Basalt: cannot load image " + scratchPath("broken-art.png") +
              ": the file is not an image this build can decode, or is damaged",
          "Basalt: sprite sheet broken-art.plist left unloaded: its texture " + scratchPath("broken-art.png") +
              " did not load"}},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        c.load();
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
        EXPECT_EQ(cache->spriteFrameByName("lone"), nullptr);
    }
}

TEST_F(SpriteFrameCacheTest, FramesInPointsFollowTheContentScale)
{
    CCDirector* director = CCDirector::sharedDirector();
    float old = director->getContentScaleFactor();
    director->setContentScaleFactor(2.0f);
    CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(nullptr, CCRectMake(10, 20, 64, 32), false, ccp(4, 2),
                                                            CCSizeMake(80, 40));
    EXPECT_TRUE(frame->getRect().equals(CCRectMake(5, 10, 32, 16)));
    EXPECT_TRUE(frame->getOffset().equals(ccp(2, 1)));
    EXPECT_TRUE(frame->getOriginalSize().equals(CCSizeMake(40, 20)));
    CCSpriteFrame* fromPoints = CCSpriteFrame::createWithTexture(nullptr, CCRectMake(5, 10, 32, 16));
    EXPECT_TRUE(fromPoints->getRectInPixels().equals(CCRectMake(10, 20, 64, 32)));
    director->setContentScaleFactor(old);
}

TEST_F(SpriteFrameCacheTest, FrameFromFileNameLoadsThroughTheCacheAndCopies)
{
    CCSpriteFrame* frame = CCSpriteFrame::create("sheet.png", CCRectMake(0, 0, 2, 2));
    CCTexture2D* texture = frame->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(frame->getTexture(), texture);
    EXPECT_EQ(CCSpriteFrame::create("missing.png", CCRectMake(0, 0, 1, 1))->getTexture(), nullptr);

    CCSpriteFrame* withTexture = CCSpriteFrame::createWithTexture(texture, CCRectMake(1, 1, 2, 2), true, ccp(1, 0),
                                                                  CCSizeMake(3, 3));
    CCSpriteFrame* copy = static_cast<CCSpriteFrame*>(withTexture->copy());
    EXPECT_NE(copy, withTexture);
    EXPECT_EQ(copy->getTexture(), texture);
    EXPECT_TRUE(copy->getRectInPixels().equals(CCRectMake(1, 1, 2, 2)));
    EXPECT_TRUE(copy->isRotated());
    EXPECT_TRUE(copy->getOffsetInPixels().equals(ccp(1, 0)));
    EXPECT_TRUE(copy->getOriginalSizeInPixels().equals(CCSizeMake(3, 3)));
    copy->release();
}

// A sprite made from a sheet frame draws that frame; a rotated one upright.
TEST_F(SpriteFrameCacheTest, SpriteFromSheetFrameDrawsIt)
{
    writeText(
        scratchPath("draw.plist"),
        plist("<key>frames</key><dict>"
              "<key>blue</key><dict><key>frame</key><string>{{0,2},{2,2}}</string><key>offset</key><string>{0,0}"
              "</string><key>sourceSize</key><string>{2,2}</string></dict>"
              "<key>turned</key><dict><key>frame</key><string>{{2,0},{4,2}}</string><key>offset</key><string>{0,0}"
              "</string><key>sourceSize</key><string>{4,2}</string><key>rotated</key><true/></dict>"
              "</dict>" +
              metadata(2, "sheet.png")));
    cache->addSpriteFramesWithFile("draw.plist");
    CCTextureCache::sharedTextureCache()->addImage("sheet.png")->setAliasTexParameters();
    HeadlessGL& gl = HeadlessGL::instance();

    CCSprite* blue = CCSprite::createWithSpriteFrameName("blue");
    ASSERT_NE(blue, nullptr);
    blue->setPosition(ccp(50, 50));
    blue->setScale(10);
    glClear(GL_COLOR_BUFFER_BIT);
    blue->visit();
    EXPECT_EQ(gl.readPixel(50, 50), (Pixel{0, 0, 255, 255}));

    // The right column (green above white) stored turned: shown upright it
    // is green on the left, white on the right.
    CCSprite* turned = CCSprite::createWithSpriteFrameName("turned");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->getContentSize().equals(CCSizeMake(4, 2)));
    turned->setPosition(ccp(100, 100));
    turned->setScale(10);
    glClear(GL_COLOR_BUFFER_BIT);
    turned->visit();
    EXPECT_EQ(gl.readPixel(85, 100), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(gl.readPixel(115, 100), (Pixel{255, 255, 255, 255}));
}

// A sheet whose metadata holds a value its reader cannot map (a date with a
// time zone, as some packers write the time a sheet was made) keeps every
// frame: that value alone goes, in one line naming the file and the key.
// The whole sheet was refused, and every frame lost.
TEST_F(SpriteFrameCacheTest, AnOddValueInTheMetadataLosesNoFrame)
{
    const std::string frames =
        "<key>frames</key><dict>"
        "<key>a</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</string>"
        "<key>sourceSize</key><string>{2,2}</string></dict>"
        "<key>b</key><dict><key>frame</key><string>{{2,2},{2,2}}</string><key>offset</key><string>{0,0}</string>"
        "<key>sourceSize</key><string>{2,2}</string></dict></dict>";
    for (const std::string& odd : {std::string("<date>2014-05-01T10:00:00+02:00</date>"),
                                   std::string("<date>2014-05-01</date>"), std::string("<integer>1.5</integer>")}) {
        SCOPED_TRACE(odd);
        writeText(scratchPath("dated.plist"), plist(frames +
                                                    "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                                                    "<key>textureFileName</key><string>sheet.png</string>"
                                                    "<key>made</key>" +
                                                    odd + "</dict>"));
        const std::vector<std::string> lines = loggedLines([&] { cache->addSpriteFramesWithFile("dated.plist"); });
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(0u, lines[0].find("Basalt: property list " + scratchPath("dated.plist") +
                                    ": 1 value dropped: line 3, \"metadata.made\": "))
            << lines[0];
        ASSERT_NE(nullptr, cache->spriteFrameByName("a"));
        ASSERT_NE(nullptr, cache->spriteFrameByName("b"));
        EXPECT_EQ(2.0f, cache->spriteFrameByName("b")->getRect().origin.x);
        cache->removeSpriteFramesFromFile("dated.plist");
    }
}
