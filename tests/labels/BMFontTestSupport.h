#pragma once
// A small bitmap font the tests write: every glyph is cut from one solid
// white page, so a drawn glyph is a white box exactly where the layout put
// it.
//
// Glyphs (pixels): "A", "V", "B" 10 x 16 with y offset 2 and advance 12;
// space 0 x 0 with advance 6; "0", "1", "7" 6 x 16 with advance 8. Line
// height 20. Kerning: A then V, -2. With the label's bottom-left corner at
// the origin, a one-line glyph spans y 2 .. 18.

#include <string>

#include "LabelTestSupport.h"
#include "basalt/labels/CCBMFontConfiguration.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/textures/CCTextureCache.h"
#include "support/TestFiles.h"

namespace basalt {
namespace test {

inline std::string boxFontText(const std::string& page = "box.png")
{
    return "info face=\"Box\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
           "padding=1,2,3,4 spacing=1,1\n"
           "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0\n"
           "page id=0 file=\"" +
           page +
           "\"\n"
           "chars count=7\n"
           "char id=65 x=0 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=12 page=0 chnl=0\n"
           "char id=86 x=10 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=12 page=0 chnl=0\n"
           "char id=66 x=20 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=12 page=0 chnl=0\n"
           "char id=32 x=30 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=0\n"
           "char id=48 x=32 y=0 width=6 height=16 xoffset=0 yoffset=2 xadvance=8 page=0 chnl=0\n"
           "char id=49 x=40 y=0 width=6 height=16 xoffset=0 yoffset=2 xadvance=8 page=0 chnl=0\n"
           "char id=55 x=48 y=0 width=6 height=16 xoffset=0 yoffset=2 xadvance=8 page=0 chnl=0\n"
           "kernings count=1\n"
           "kerning first=65 second=86 amount=-2\n";
}

// A folder holding the box font ("box.fnt" over "box.png") and whatever
// else a test writes; each fixture gets its own folder, so cached fonts of
// one test never answer for another.
class FontFolder
{
public:
    FontFolder()
    {
        writePNG(m_dir.file("box.png"), 64, 32, solid(64, 32, 255, 255, 255, 255));
        writeText(m_dir.file("box.fnt"), boxFontText());
    }
    std::string path(const std::string& name) const { return m_dir.file(name); }
    std::string font() const { return m_dir.file("box.fnt"); }
    std::string write(const std::string& name, const std::string& text) const
    {
        writeText(m_dir.file(name), text);
        return m_dir.file(name);
    }

private:
    TempDir m_dir;
};

class BMFontTest : public LabelTest
{
protected:
    void TearDown() override
    {
        CCLabelBMFont::purgeCachedData();
        LabelTest::TearDown();
        CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    }

    // A label of the box font, bottom-left corner at (x, y).
    CCLabelBMFont* boxLabel(const char* text, float x = 100, float y = 100)
    {
        CCLabelBMFont* label = CCLabelBMFont::create(text, fonts.font().c_str());
        EXPECT_NE(label, nullptr);
        if (label) {
            label->setAnchorPoint(CCPointZero);
            label->setPosition(ccp(x, y));
        }
        return label;
    }

    FontFolder fonts;

public:
    // Whether the character at index i has a glyph sprite shown.
    static bool shownGlyph(CCLabelBMFont* label, int i)
    {
        CCNode* s = label->getChildByTag(i);
        return s && s->isVisible();
    }
};

}  // namespace test
}  // namespace basalt
