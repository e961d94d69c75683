// The nine-slice sprite: how the image is cut, where the pieces go at any
// size, and what it draws from plain images and from sheet frames, turned
// or not.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GUITestSupport.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/sprites/CCSpriteBatchNode.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// Checks a nine-slice sprite at three levels: the texture rectangle each piece is cut from, the
// position and scale it is given, and the pixels that are drawn. The enum values are the tags by
// which getPiece and the batch node find a piece. Texture rectangles can be read as soon as the
// image or the insets are set, but positions and scales are worked out at the node's next visit,
// so those checks follow visit() or drawOnBlack(). Pictures come from a folder of written images
// or from raw textures, and the shared caches are cleared after each test.
enum {
    kCentre = 0,
    kTop = 1,
    kLeft = 2,
    kRight = 3,
    kBottom = 4,
    kTopRight = 5,
    kTopLeft = 6,
    kBottomRight = 7,
    kBottomLeft = 8
};

// Compares each component with a tolerance of 0.001, because cuts into thirds such as 40 / 3 have
// no exact float value.
bool sameRect(const CCRect& a, const CCRect& b)
{
    // Inside this function the local name hides the near that compares pixels.
    auto near = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
    return near(a.origin.x, b.origin.x) && near(a.origin.y, b.origin.y) && near(a.size.width, b.size.width) &&
           near(a.size.height, b.size.height);
}

std::string str(const CCRect& r)
{
    return "(" + std::to_string(r.origin.x) + ", " + std::to_string(r.origin.y) + ", " + std::to_string(r.size.width) +
           ", " + std::to_string(r.size.height) + ")";
}

class Scale9SpriteTest : public LabelTest
{
protected:
    void TearDown() override
    {
        LabelTest::TearDown();
        // The frame cache is shared, so the frame "nine" would outlive the one test that adds it.
        // The other tests pass here too, without such a frame.
        CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("nine");
        CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    }
    ImageFolder images;
};

}  // namespace

TEST_F(Scale9SpriteTest, CutsTheImageIntoNine)
{
    std::string file = images.solidImage("plain30.png", 30, 30, 255, 255, 255);
    CCScale9Sprite* nine = CCScale9Sprite::create(file.c_str());
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nine->getContentSize().equals(CCSizeMake(30, 30)));
    EXPECT_TRUE(nine->getAnchorPoint().equals(ccp(0.5f, 0.5f)));
    EXPECT_TRUE(nine->getOriginalSize().equals(CCSizeMake(30, 30)));
    EXPECT_EQ(nine->getBatchNode()->getChildrenCount(), 9u);
    // With no insets given, the 30 x 30 image is cut into thirds of 10. The rectangles count y
    // from the top of the image, so the top row has y 0 and the bottom row y 20. Corners have the
    // highest z and the centre the lowest.
    const struct
    {
        int tag;
        CCRect rect;
        int z;
    } pieces[] = {
        {kTopLeft, CCRectMake(0, 0, 10, 10), 2},       {kTop, CCRectMake(10, 0, 10, 10), 1},
        {kTopRight, CCRectMake(20, 0, 10, 10), 2},     {kLeft, CCRectMake(0, 10, 10, 10), 1},
        {kCentre, CCRectMake(10, 10, 10, 10), 0},      {kRight, CCRectMake(20, 10, 10, 10), 1},
        {kBottomLeft, CCRectMake(0, 20, 10, 10), 2},   {kBottom, CCRectMake(10, 20, 10, 10), 1},
        {kBottomRight, CCRectMake(20, 20, 10, 10), 2},
    };
    for (const auto& p : pieces) {
        CCSprite* piece = nine->getPiece(p.tag);
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(sameRect(piece->getTextureRect(), p.rect)) << p.tag << ": " << str(piece->getTextureRect());
        EXPECT_EQ(piece->getZOrder(), p.z) << p.tag;
        EXPECT_EQ(nine->getBatchNode()->getChildByTag(p.tag), piece);
    }

    // Laid out at the next visit: corners stay, the middle stretches.
    nine->setPreferredSize(CCSizeMake(100, 50));
    nine->visit();
    // Two corners take 20 of each side. The centre fills the remaining 80 x 30 from a 10 x 10
    // source, which gives scales 8 and 3. The right column starts at 100 - 10 = 90 and the top row
    // at 50 - 10 = 40, with y now counted upwards.
    EXPECT_FLOAT_EQ(nine->getPiece(kCentre)->getScaleX(), 8);
    EXPECT_FLOAT_EQ(nine->getPiece(kCentre)->getScaleY(), 3);
    EXPECT_FLOAT_EQ(nine->getPiece(kTopRight)->getPositionX(), 90);
    EXPECT_FLOAT_EQ(nine->getPiece(kRight)->getPositionX(), 90);
    EXPECT_FLOAT_EQ(nine->getPiece(kTop)->getPositionY(), 40);
    EXPECT_FLOAT_EQ(nine->getPiece(kTopLeft)->getScaleX(), 1);

    // Narrower than both corners: they shrink to share the width and the
    // centre collapses.
    nine->setPreferredSize(CCSizeMake(15, 50));
    nine->visit();
    // The corners need 20 but get 15, so both are scaled by 15 / 20 = 0.75 to 7.5 wide, and the
    // right one starts where the left one ends.
    EXPECT_FLOAT_EQ(nine->getPiece(kCentre)->getScaleX(), 0);
    EXPECT_FLOAT_EQ(nine->getPiece(kTopLeft)->getScaleX(), 0.75f);
    EXPECT_FLOAT_EQ(nine->getPiece(kTopRight)->getPositionX(), 7.5f);

    // New insets keep the size set before them.
    nine->setPreferredSize(CCSizeMake(100, 50));
    nine->setCapInsets(CCRectMake(5, 5, 20, 20));
    EXPECT_TRUE(nine->getContentSize().equals(CCSizeMake(100, 50)));
    EXPECT_TRUE(sameRect(nine->getPiece(kCentre)->getTextureRect(), CCRectMake(5, 5, 20, 20)));

    // One side at a time.
    nine->setInsetLeft(5);
    // The side insets form a rectangle of their own: the others are still 0, so the result is 30 -
    // 5 = 25 wide and the full 30 high. Nothing of the rectangle passed to setCapInsets is kept.
    EXPECT_TRUE(sameRect(nine->getCapInsets(), CCRectMake(5, 0, 25, 30))) << str(nine->getCapInsets());
}

TEST_F(Scale9SpriteTest, TurnedFramesCutTheStoredRectangle)
{
    CCTexture2D* texture = rawTexture(256, 256, solid(256, 256, 255, 255, 255, 255));
    // The frame's size is given as 40 x 20 although, being turned, it covers 20 x 40 in the
    // texture.
    CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(texture, CCRectMake(100, 200, 40, 20), true, CCPointZero,
                                                            CCSizeMake(40, 20));
    CCScale9Sprite* nine = CCScale9Sprite::createWithSpriteFrame(frame, CCRectZero);
    ASSERT_NE(nine, nullptr);
    CCSprite* centre = nine->getPiece(kCentre);
    EXPECT_TRUE(centre->isTextureRectRotated());
    // The offsets to the centre swap with the turn: x is 100 + 20 / 3 and y is 200 + 40 / 3. The
    // width and height stay in the unturned order, 40 / 3 by 20 / 3.
    EXPECT_TRUE(sameRect(centre->getTextureRect(), CCRectMake(320.0f / 3, 640.0f / 3, 40.0f / 3, 20.0f / 3)))
        << str(centre->getTextureRect());

    // Side insets on a turned frame swap their axes.
    nine->setInsetLeft(4);
    // The left inset of 4 appears as the y of the rectangle, yet it is taken off the width, 40 - 4
    // = 36, while the height stays 20.
    EXPECT_TRUE(sameRect(nine->getCapInsets(), CCRectMake(0, 4, 36, 20))) << str(nine->getCapInsets());
}

TEST_F(Scale9SpriteTest, ColourAndOpacitySurviveARebuild)
{
    CCScale9Sprite* empty = CCScale9Sprite::create();
    empty->setColor(ccc3(1, 2, 3));
    EXPECT_EQ(empty->getColor().r, 255) << "an empty node ignores colour";

    std::string a = images.solidImage("a.png", 30, 30, 255, 255, 255);
    std::string b = images.solidImage("b.png", 60, 60, 255, 255, 255);
    CCScale9Sprite* nine = CCScale9Sprite::create(a.c_str());
    nine->setColor(ccc3(10, 20, 30));
    nine->setOpacity(99);
    // Loading a second image into a live node replaces its pieces. The different image size makes
    // sure that they are cut anew.
    ASSERT_TRUE(nine->initWithFile(b.c_str()));
    EXPECT_EQ(nine->getColor().g, 20);
    EXPECT_EQ(nine->getOpacity(), 99);
    // The pieces are asked as well as the node, since the node could remember its values while new
    // pieces started out white and opaque.
    EXPECT_EQ(nine->getPiece(kTopLeft)->getOpacity(), 99);
    EXPECT_EQ(nine->getPiece(kCentre)->getColor().b, 30);

    // Failures.
    EXPECT_EQ(CCScale9Sprite::create(images.path("missing.png").c_str()), nullptr);
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrameName("no such frame"), nullptr);
}

// Drawn at 120 x 64 from a 36 x 24 picture: the 12 x 8 corners keep their
// size, the edges stretch along their length and the centre both ways,
// whether the picture is a file, a sheet frame or a turned sheet frame.
TEST_F(Scale9SpriteTest, CornersKeepTheirSizeWhileTheRestStretches)
{
    const int W = 36, H = 24;
    const std::vector<uint8_t> picture = ninePicture(W, H);
    std::string file = images.write("nine.png", W, H, picture);
    // Takes the nearest texel instead of blending, so a stretched region keeps one flat colour
    // right up to its border and can be compared pixel by pixel.
    CCTextureCache::sharedTextureCache()->addImage(file.c_str())->setAliasTexParameters();

    struct Case
    {
        const char* what;
        // Each sprite is made only when its case runs. The lambdas hold references to file and
        // picture, which outlive the loop.
        std::function<CCScale9Sprite*()> make;
    };
    const std::vector<Case> cases = {
        {"plain image", [&] { return CCScale9Sprite::create(file.c_str()); }},
        {"sheet frame",
         [&] {
             CCTexture2D* sheet = rawTexture(64, 48, sheetWith(picture, W, H, 64, 48, 20, 10, false));
             return CCScale9Sprite::createWithSpriteFrame(
                 CCSpriteFrame::createWithTexture(sheet, CCRectMake(20, 10, W, H)), CCRectZero);
         }},
        {"turned sheet frame by name",
         [&] {
             // Turned, the 36 x 24 picture covers 24 x 36, so from (8, 5) it reaches (32, 41) and
             // fits the 40 x 48 sheet. Unturned it would end at x 44, outside the sheet.
             CCTexture2D* sheet = rawTexture(40, 48, sheetWith(picture, W, H, 40, 48, 8, 5, true));
             CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
                 CCSpriteFrame::createWithTexture(sheet, CCRectMake(8, 5, W, H), true, CCPointZero, CCSizeMake(W, H)),
                 "nine");
             return CCScale9Sprite::createWithSpriteFrameName("nine");
         }},
    };
    const int ox = 100, oy = 100;
    // Column by x, row (0 at the top) by y, for the drawn 120 x 64 box.
    auto column = [&](int x) { return x < ox + 12 ? 0 : x < ox + 108 ? 1 : 2; };
    // Screen y grows upwards, so the top row is the highest 8 pixels, 156 to 163, and the bottom
    // row is 100 to 107.
    auto row = [&](int y) { return y >= oy + 56 ? 0 : y >= oy + 8 ? 1 : 2; };
    // The samples sit on both sides of each border, such as 111 and 112 or 207 and 208, and on the
    // first and last pixel of the box. A piece that is off by one pixel therefore shows the wrong
    // colour.
    const int xs[] = {100, 105, 111, 112, 160, 207, 208, 215, 219};
    const int ys[] = {100, 104, 107, 108, 130, 155, 156, 160, 163};
    for (const Case& c : cases) {
        CCScale9Sprite* nine = c.make();
        ASSERT_NE(nine, nullptr) << c.what;
        nine->setAnchorPoint(CCPointZero);
        nine->setPosition(ccp(ox, oy));
        nine->setPreferredSize(CCSizeMake(120, 64));
        unsigned before = g_uNumberOfDraws;
        drawOnBlack(nine);
        // Comparing the counter before and after leaves out earlier draws. One call means that all
        // nine pieces went out in a single batch.
        EXPECT_EQ(g_uNumberOfDraws - before, 1u) << c.what << ": one draw call";
        for (int x : xs)
            for (int y : ys) {
                Pixel got = pixelAt(x, y);
                Pixel want = regionColour(column(x), row(y));
                EXPECT_TRUE(near(got, want))
                    << c.what << " at (" << x << ", " << y << "): " << toString(got) << ", want " << toString(want);
            }
        // The pixels just outside each side, x 99 and 220, y 99 and 164, have to keep the
        // background.
        const Pixel black = {0, 0, 0, 255};
        EXPECT_TRUE(near(pixelAt(ox - 1, 130), black)) << c.what;
        EXPECT_TRUE(near(pixelAt(ox + 120, 130), black)) << c.what;
        EXPECT_TRUE(near(pixelAt(160, oy - 1), black)) << c.what;
        EXPECT_TRUE(near(pixelAt(160, oy + 64), black)) << c.what;
    }
}

// Sizes the corners cannot fit, and insets that leave no centre: the corners
// shrink in proportion, the centre collapses to nothing, and every piece
// keeps a finite, non-negative scale inside the node's box without
// overlapping another.
TEST_F(Scale9SpriteTest, PiecesStayInsideTheBoxAtAnySize)
{
    std::string file = images.solidImage("plain36x24.png", 36, 24, 255, 255, 255);
    struct Case
    {
        const char* what;
        CCRect insets;  // zero: thirds, 12 x 8 corners
        CCSize size;
        CCSize corner;  // the bottom-left corner's drawn size
    };
    // The expected corner is its cut size times the smaller of 1 and box size over corner sum, for
    // each axis alone. At 12 x 64 the widths sum to 24, so 12 becomes 6, while the height stays 8.
    // Insets of (18, 12, 0, 0) make corners of 18 x 12, and a 9 x 6 box quarters them to 4.5 x 3.
    // In the uneven case the widths shrink by 6 / 12 and the heights by 8 / 18.
    const Case cases[] = {
        {"roomy", CCRectZero, CCSizeMake(120, 64), CCSizeMake(12, 8)},
        {"exactly the corners", CCRectZero, CCSizeMake(24, 16), CCSizeMake(12, 8)},
        {"narrower than the corners", CCRectZero, CCSizeMake(12, 64), CCSizeMake(6, 8)},
        {"lower than the corners", CCRectZero, CCSizeMake(120, 4), CCSizeMake(12, 2)},
        {"smaller both ways", CCRectZero, CCSizeMake(6, 4), CCSizeMake(3, 2)},
        {"nothing", CCRectZero, CCSizeMake(0, 0), CCSizeMake(0, 0)},
        {"no centre, roomy", CCRectMake(18, 12, 0, 0), CCSizeMake(60, 40), CCSizeMake(18, 12)},
        {"no centre, small", CCRectMake(18, 12, 0, 0), CCSizeMake(9, 6), CCSizeMake(4.5f, 3)},
        // 4 and 8 wide, 16 and 2 high: both axes shrink, each by its own ratio
        {"uneven corners, small", CCRectMake(4, 2, 24, 6), CCSizeMake(6, 8), CCSizeMake(2, 16 * 8 / 18.0f)},
    };
    const int tags[] = {kCentre, kTop, kLeft, kRight, kBottom, kTopRight, kTopLeft, kBottomRight, kBottomLeft};
    const float eps = 1e-3f;
    for (const Case& c : cases) {
        CCScale9Sprite* nine = CCScale9Sprite::create(file.c_str());
        ASSERT_NE(nine, nullptr) << c.what;
        nine->setCapInsets(c.insets);
        nine->setAnchorPoint(CCPointZero);
        nine->setPreferredSize(c.size);
        // Drawing also lays the pieces out, so the scales and boxes below belong to the size just
        // set.
        drawOnBlack(nine);
        std::vector<CCRect> boxes;
        for (int tag : tags) {
            CCSprite* piece = nine->getPiece(tag);
            ASSERT_NE(piece, nullptr) << c.what;
            const float sx = piece->getScaleX(), sy = piece->getScaleY();
            // When the insets leave no centre, its source size is 0, and dividing the leftover
            // space by it would give infinity or not a number.
            EXPECT_TRUE(std::isfinite(sx) && std::isfinite(sy) && sx >= 0 && sy >= 0)
                << c.what << " piece " << tag << ": scale " << sx << " x " << sy;
            const CCRect box = piece->boundingBox();
            EXPECT_TRUE(box.getMinX() >= -eps && box.getMinY() >= -eps && box.getMaxX() <= c.size.width + eps &&
                        box.getMaxY() <= c.size.height + eps)
                << c.what << " piece " << tag << " at " << str(box);
            // Kept in the order of tags, so that the same index names the piece in the messages
            // below.
            boxes.push_back(box);
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                // The right-most left edge is subtracted from the left-most right edge: positive
                // is the width shared, 0 means touching, negative means apart.
                const float w = std::min(boxes[i].getMaxX(), boxes[j].getMaxX()) -
                                std::max(boxes[i].getMinX(), boxes[j].getMinX());
                const float h = std::min(boxes[i].getMaxY(), boxes[j].getMaxY()) -
                                std::max(boxes[i].getMinY(), boxes[j].getMinY());
                // Both extents have to be positive for an overlap. Neighbours in a row share their
                // height but have a width of 0 in common, and a collapsed piece covers nothing.
                EXPECT_FALSE(w > eps && h > eps) << c.what << ": pieces " << tags[i] << " " << str(boxes[i]) << " and "
                                                 << tags[j] << " " << str(boxes[j]) << " overlap";
            }
        const CCRect corner = nine->getPiece(kBottomLeft)->boundingBox();
        EXPECT_TRUE(sameRect(corner, CCRect(0, 0, c.corner.width, c.corner.height)))
            << c.what << ": bottom-left corner " << str(corner);
        const CCRect topRight = nine->getPiece(kTopRight)->boundingBox();
        // The bottom-left corner starts at the origin and the top-right one has to end at the full
        // size, which shows that the pieces span the box and do not merely fit within it.
        EXPECT_NEAR(topRight.getMaxX(), c.size.width, eps) << c.what;
        EXPECT_NEAR(topRight.getMaxY(), c.size.height, eps) << c.what;
    }
}
