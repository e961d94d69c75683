// The frame statistics overlay: three character-map labels over the
// built-in digits image, sized to the design resolution, updated every
// half second with frames per second, seconds per frame and draw calls.

#include <gtest/gtest.h>

#include <string>

#include "DirectorFixture.h"
#include "basalt/labels/CCBMFontConfiguration.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/textures/CCTextureCache.h"
#include "support/TestFiles.h"
#include "textures/TextureTestSupport.h"

using namespace basalt;
using namespace basalt::test;

namespace {

// The director keeps its labels to itself; a pointer to the inherited
// member reads them without changing the director.
struct StatsLabels : CCDirector
{
    static CCLabelAtlas* fps(CCDirector* d) { return d->*(&StatsLabels::m_pFPSLabel); }
    static CCLabelAtlas* spf(CCDirector* d) { return d->*(&StatsLabels::m_pSPFLabel); }
    static CCLabelAtlas* draws(CCDirector* d) { return d->*(&StatsLabels::m_pDrawsLabel); }
};

using StatsOverlayTest = DirectorTest;

}  // namespace

TEST_F(StatsOverlayTest, LabelsAreBuiltForTheDesignResolution)
{
    CCLabelAtlas* fps = StatsLabels::fps(director);
    CCLabelAtlas* spf = StatsLabels::spf(director);
    CCLabelAtlas* draws = StatsLabels::draws(director);
    ASSERT_TRUE(fps && spf && draws);
    EXPECT_STREQ(fps->getString(), "00.0");
    EXPECT_STREQ(spf->getString(), "0.000");
    EXPECT_STREQ(draws->getString(), "000");
    // Design height 960: three times the 320 the sizes are made for.
    EXPECT_FLOAT_EQ(fps->getScale(), 3.0f);
    const CCPoint origin = director->getVisibleOrigin();
    EXPECT_TRUE(fps->getPosition().equals(origin));
    EXPECT_FLOAT_EQ(spf->getPositionY() - origin.y, 51.0f);
    EXPECT_FLOAT_EQ(draws->getPositionY() - origin.y, 102.0f);
    EXPECT_NE(CCTextureCache::sharedTextureCache()->textureForKey("cc_fps_images"), nullptr);

    // A new design resolution builds new labels over a new texture.
    CCTexture2D* before = CCTextureCache::sharedTextureCache()->textureForKey("cc_fps_images");
    before->retain();
    view->setDesignResolutionSize(320, 480, kResolutionShowAll);
    CCLabelAtlas* fps2 = StatsLabels::fps(director);
    ASSERT_NE(fps2, nullptr);
    EXPECT_FLOAT_EQ(fps2->getScale(), 1.5f);
    EXPECT_NE(CCTextureCache::sharedTextureCache()->textureForKey("cc_fps_images"), before);
    before->release();
}

// At 60 frames a second the texts change once the accumulated time passes
// half a second; the draw count is the frame's own.
TEST_F(StatsOverlayTest, TextsFollowTheCountersEveryHalfSecond)
{
    CCScene* s = CCScene::create();
    s->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255)));
    director->runWithScene(s);
    director->setDisplayStats(true);
    for (int i = 0; i < 29; ++i) frame();
    EXPECT_STREQ(StatsLabels::fps(director)->getString(), "00.0") << "not yet half a second";
    frame();
    frame();
    EXPECT_STREQ(StatsLabels::fps(director)->getString(), "60.0");
    EXPECT_STREQ(StatsLabels::spf(director)->getString(), "0.000");
    // The one coloured layer; the statistics' own draws are not counted.
    EXPECT_STREQ(StatsLabels::draws(director)->getString(), "   1");
    director->setDisplayStats(false);
}

// The digits image holds ".", "/", "0" to "9": drawn through the FPS label
// the digits leave ink in their cells and the gaps between stay dark.
TEST_F(StatsOverlayTest, DigitsDraw)
{
    CCLabelAtlas* fps = StatsLabels::fps(director);
    ASSERT_NE(fps, nullptr);
    fps->setString("8.8");
    prepareGL();
    kmGLPushMatrix();
    fps->setPosition(ccp(10, 10));
    fps->setScale(1);
    glClear(GL_COLOR_BUFFER_BIT);
    fps->visit();
    kmGLPopMatrix();
    int inkByCell[3] = {0, 0, 0};
    for (int cell = 0; cell < 3; ++cell)
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 32; ++y)
                if (gl->readPixel(10 + cell * 12 + x, 10 + y).r > 100) ++inkByCell[cell];
    EXPECT_GT(inkByCell[0], 40);
    EXPECT_GT(inkByCell[1], 0);
    EXPECT_LT(inkByCell[1], inkByCell[0]);
    EXPECT_EQ(inkByCell[0], inkByCell[2]);
    // Restore the director's projection for the next test.
    director->setProjection(director->getProjection());
}

// Purging the director empties the bitmap-font cache too.
TEST_F(StatsOverlayTest, PurgeEmptiesTheBitmapFontCache)
{
    TempDir dir;
    writePNG(dir.file("f.png"), 4, 4, solid(4, 4, 255, 255, 255, 255));
    writeText(dir.file("f.fnt"), "page id=0 file=\"f.png\"\n"
                                 "char id=65 x=0 y=0 width=2 height=2 xoffset=0 yoffset=0 xadvance=2\n");
    CCBMFontConfiguration* before = FNTConfigLoadFile(dir.file("f.fnt").c_str());
    ASSERT_NE(before, nullptr);
    before->retain();
    endDirector();
    // A new director, ended by the fixture, for the load below.
    director = CCDirector::sharedDirector();
    CCBMFontConfiguration* after = FNTConfigLoadFile(dir.file("f.fnt").c_str());
    EXPECT_NE(after, before);
    before->release();
    CCLabelBMFont::purgeCachedData();
}
