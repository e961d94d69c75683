/*
 * Tests the atlas both as an array of quads and as something drawn. The array tests mark quads
 * with a number in one vertex and follow it through updates, inserts, removals and resizes. The
 * drawing tests use a two-texel texture, red and green, so the colour of a screen pixel tells
 * which version of a quad reached the vertex buffer. Edits mark the atlas dirty and a draw uploads
 * what changed, so the order of edits, calls to getQuads and draws matters in these tests.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TextureTestSupport.h"
#include "basalt/director/CCDirector.h"

using namespace basalt;
using namespace basalt::test;

namespace {

// Gives each test a fresh two-colour texture.
class TextureAtlasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        // A 2x1 texture: red on the left, green on the right.
        std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255};
        texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, 2, 1, CCSizeMake(2, 1)));
        // Without nearest sampling, the colours would blend around the middle of the texture and
        // the exact pixel comparisons could fail.
        texture->setAliasTexParameters();
    }
    void TearDown() override
    {
        // The tests never release an atlas themselves. The pool is drained first, while the
        // fixture still holds its reference to the texture that the atlases were made with.
        drainAutoreleasePool();
        CC_SAFE_RELEASE(texture);
    }

    // A quad whose first vertex carries `tag` in its x, to follow quads
    // through moves.
    static ccV3F_C4B_T2F_Quad tagged(float tag)
    {
        // The empty braces zero the remaining fields, so a quad differs from an untouched slot
        // just by its tag.
        ccV3F_C4B_T2F_Quad q = {};
        q.tl.vertices.x = tag;
        return q;
    }

    CCTexture2D* texture = nullptr;
};

}  // namespace

TEST_F(TextureAtlasTest, NewAtlasHasIndexPatternAndNoQuads)
{
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 4);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getCapacity(), 4u);
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    EXPECT_EQ(atlas->getTexture(), texture);
    // Each quad has 4 vertices and 6 indices, forming two triangles that share an edge. Quad i
    // uses 4i + {0, 1, 2, 3, 2, 1}, so quad 1 gets 4, 5, 6, 7, 6, 5.
    const GLushort expected[] = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9, 12, 13, 14, 15, 14, 13};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(atlas->getIndices()[i], expected[i]) << i;
}

// Each edit of the quad array, with what it must leave behind, as the tags
// of the first vertices and the quad count.
TEST_F(TextureAtlasTest, QuadEditsMoveQuadsAsDescribed)
{
    struct Step
    {
        const char* what;
        std::function<void(CCTextureAtlas*)> edit;
        // The expected tag of each slot in order; the length of the list is also the expected quad
        // count.
        std::vector<float> tags;
    };
    // Puts tags 10, 11 and 12 into slots 0 to 2. Updating a slot at or past the count raises the
    // count to include it, so this also brings the count to 3.
    auto fill3 = [](CCTextureAtlas* a) {
        for (int i = 0; i < 3; ++i) {
            ccV3F_C4B_T2F_Quad q = tagged(10.0f + i);
            a->updateQuad(&q, i);
        }
    };
    std::vector<Step> steps = {
        {"update past the end keeps the gap zero",
         [](CCTextureAtlas* a) {
             ccV3F_C4B_T2F_Quad q0 = tagged(1), q5 = tagged(6);
             a->updateQuad(&q0, 0);
             // The count jumps from 1 to 6, and slots 1 to 4, which were never written, become
             // part of the atlas and must read as zero.
             a->updateQuad(&q5, 5);
         },
         {1, 0, 0, 0, 0, 6}},
        {"insert at 0 shifts everything up",
         [&](CCTextureAtlas* a) {
             fill3(a);
             ccV3F_C4B_T2F_Quad q = tagged(99);
             a->insertQuad(&q, 0);
         },
         {99, 10, 11, 12}},
        {"insert at the end appends",
         [&](CCTextureAtlas* a) {
             fill3(a);
             ccV3F_C4B_T2F_Quad q = tagged(99);
             // An index equal to the count is still valid for an insert and moves nothing.
             a->insertQuad(&q, 3);
         },
         {10, 11, 12, 99}},
        {"remove in the middle closes the gap",
         [&](CCTextureAtlas* a) {
             fill3(a);
             a->removeQuadAtIndex(1);
         },
         {10, 12}},
        {"remove the last moves nothing",
         [&](CCTextureAtlas* a) {
             fill3(a);
             a->removeQuadAtIndex(2);
         },
         {10, 11}},
        {"insert past the count is refused",
         [&](CCTextureAtlas* a) {
             fill3(a);
             ccV3F_C4B_T2F_Quad q = tagged(99);
             // Index 5 would fit the capacity of 6, but with 3 quads it would leave a gap, so
             // unlike an update the insert is refused.
             a->insertQuad(&q, 5);
         },
         {10, 11, 12}},
        {"remove past the count is refused",
         [&](CCTextureAtlas* a) {
             fill3(a);
             // With 3 quads the last valid index is 2, so 3 is the first one that must be refused.
             a->removeQuadAtIndex(3);
         },
         {10, 11, 12}},
        {"update past the capacity is refused",
         [&](CCTextureAtlas* a) {
             fill3(a);
             ccV3F_C4B_T2F_Quad q = tagged(99);
             // Capacity 6 makes slot 5 the last one; the refused update must leave the count alone
             // as well.
             a->updateQuad(&q, 6);
         },
         {10, 11, 12}},
        {"count grows by the amount but not past the capacity",
         [&](CCTextureAtlas* a) {
             fill3(a);
             // The count goes from 3 to 5, and then stops at 6 although 100 more are asked for.
             // The added quads are zero.
             a->increaseTotalQuadsWith(2);
             a->increaseTotalQuadsWith(100);
         },
         {10, 11, 12, 0, 0, 0}},
    };
    for (const Step& s : steps) {
        // A new atlas for each step, so the steps don't depend on one another.
        CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 6);
        s.edit(atlas);
        // Has to be an ASSERT because the loop below reads as many quads as there are tags.
        ASSERT_EQ(atlas->getTotalQuads(), s.tags.size()) << s.what;
        ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (size_t i = 0; i < s.tags.size(); ++i) EXPECT_EQ(quads[i].tl.vertices.x, s.tags[i]) << s.what << " @" << i;
    }
}

TEST_F(TextureAtlasTest, InsertIntoAFullAtlasIsRefused)
{
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 2);
    ccV3F_C4B_T2F_Quad a = tagged(1), b = tagged(2), c = tagged(3);
    atlas->insertQuad(&a, 0);
    atlas->insertQuad(&b, 1);
    // Index 0 is valid in itself, but there is no free slot. The insert must neither shift the
    // others nor push the last quad out.
    atlas->insertQuad(&c, 0);
    ASSERT_EQ(atlas->getTotalQuads(), 2u);
    EXPECT_EQ(atlas->getQuads()[0].tl.vertices.x, 1);
    EXPECT_EQ(atlas->getQuads()[1].tl.vertices.x, 2);
}

TEST_F(TextureAtlasTest, ResizeKeepsQuadsZeroesNewOnesAndCutsTheCount)
{
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 3);
    for (int i = 0; i < 3; ++i) {
        ccV3F_C4B_T2F_Quad q = tagged(10.0f + i);
        atlas->updateQuad(&q, i);
    }
    // Asking for the capacity it already has counts as success.
    EXPECT_TRUE(atlas->resizeCapacity(3));
    ASSERT_TRUE(atlas->resizeCapacity(40));
    EXPECT_EQ(atlas->getCapacity(), 40u);
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    EXPECT_EQ(atlas->getQuads()[2].tl.vertices.x, 12);
    // Slot 39 is the last of the new capacity, so this covers the far end of the added memory.
    EXPECT_EQ(atlas->getQuads()[39].tl.vertices.x, 0);
    // The index pattern must grow with the capacity: quad 39 starts at vertex 39 * 4 = 156, and
    // its sixth index is 156 + 1 = 157.
    EXPECT_EQ(atlas->getIndices()[39 * 6], 156);
    EXPECT_EQ(atlas->getIndices()[39 * 6 + 5], 157);
    // Shrinking drops quads from the end, so the count falls from 3 to 2 and slot 1 keeps its tag
    // of 11.
    ASSERT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(atlas->getTotalQuads(), 2u);
    EXPECT_EQ(atlas->getQuads()[1].tl.vertices.x, 11);
    ASSERT_TRUE(atlas->resizeCapacity(0));
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    atlas->drawQuads();  // nothing to draw, nothing read
}

TEST_F(TextureAtlasTest, ManyQuadsDrawInOneCall)
{
    const int n = 300;
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, n);
    // A strip of 20 x 15 cells of 10 pixels, alternating the red and green
    // halves of the texture.
    for (int i = 0; i < n; ++i) {
        float x = (float)(i % 20) * 10, y = (float)(i / 20) * 10;
        // A row has 20 cells, an even number, so the parity of i equals that of the column: even
        // columns are red and odd ones green in each row.
        ccV3F_C4B_T2F_Quad q = i % 2 ? quadAt(x, y, 10, 10, 0.5f, 0, 1, 1) : quadAt(x, y, 10, 10, 0, 0, 0.5f, 1);
        atlas->updateQuad(&q, i);
    }
    // The counter is global and keeps running between tests, so only the difference around the
    // draw means anything.
    unsigned before = g_uNumberOfDraws;
    drawAtlas(atlas);
    EXPECT_EQ(g_uNumberOfDraws - before, 1u);
    HeadlessGL& gl = HeadlessGL::instance();
    EXPECT_EQ(gl.readPixel(5, 5), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(gl.readPixel(15, 5), (Pixel{0, 255, 0, 255}));
    // The last quad, 299, is at column 19 and row 14, so its cell starts at (190, 140) and this is
    // its centre. The next check lies just right of the strip and must stay black.
    EXPECT_EQ(gl.readPixel(195, 145), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(gl.readPixel(205, 5), (Pixel{0, 0, 0, 255}));
}

// The vertex buffer is refreshed only when the quads changed through the
// atlas: a write behind its back shows only after the next marked change.
TEST_F(TextureAtlasTest, UnchangedQuadsAreNotUploadedAgain)
{
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 1);
    ccV3F_C4B_T2F_Quad q = quadAt(0, 0, 10, 10, 0, 0, 0.5f, 1);
    atlas->updateQuad(&q, 0);
    // Fetched before the first draw, because getQuads marks the atlas dirty and calling it
    // afterwards would cause the very upload this test must not see. The pointer stays usable
    // since the atlas isn't resized.
    ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    drawAtlas(atlas);
    EXPECT_FALSE(atlas->isDirty());
    HeadlessGL& gl = HeadlessGL::instance();
    ASSERT_EQ(gl.readPixel(5, 5), (Pixel{255, 0, 0, 255}));

    // Switch the quad to the green half without telling the atlas.
    quads[0] = quadAt(0, 0, 10, 10, 0.5f, 0, 1, 1);
    drawAtlas(atlas);
    // Still red: the atlas was not dirty, so the draw used the vertices already in the buffer.
    EXPECT_EQ(gl.readPixel(5, 5), (Pixel{255, 0, 0, 255}));

    atlas->getQuads();  // marks dirty
    drawAtlas(atlas);
    EXPECT_EQ(gl.readPixel(5, 5), (Pixel{0, 255, 0, 255}));
}

TEST_F(TextureAtlasTest, RemoveAllThenDrawDrawsNothing)
{
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 2);
    ccV3F_C4B_T2F_Quad q = quadAt(0, 0, 10, 10);
    atlas->updateQuad(&q, 0);
    atlas->removeAllQuads();
    unsigned before = g_uNumberOfDraws;
    drawAtlas(atlas);
    // With a count of 0, no GL draw call may be made at all.
    EXPECT_EQ(g_uNumberOfDraws, before);
    EXPECT_EQ(HeadlessGL::instance().readPixel(5, 5), (Pixel{0, 0, 0, 255}));
}

// Changes past the reach of a short draw stay pending until a draw reaches
// them, so a longer draw never shows stale vertices.
TEST_F(TextureAtlasTest, LongerDrawAfterShortOneUploadsTheRest)
{
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 2);
    ccV3F_C4B_T2F_Quad a = quadAt(0, 0, 10, 10, 0, 0, 0.5f, 1), b = quadAt(20, 0, 10, 10, 0.5f, 0, 1, 1);
    atlas->updateQuad(&a, 0);
    atlas->updateQuad(&b, 1);
    // drawNumberOfQuads is called directly here, so the test sets up the shader, its uniforms and
    // the blending itself.
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    program->use();
    program->setUniformsForBuiltins();
    ccGLBlendFunc(GL_ONE, GL_ZERO);
    // Draws one quad starting at slot 0. Quad 1 has changed too but lies outside this range, so
    // its upload must not be marked as done.
    atlas->drawNumberOfQuads(1, 0);
    atlas->drawNumberOfQuads(2, 0);
    // Quad b covers x from 20 to 30, so this pixel is green only if its vertices arrived with the
    // second draw.
    EXPECT_EQ(HeadlessGL::instance().readPixel(25, 5), (Pixel{0, 255, 0, 255}));
}

// 16-bit indices reach 16384 quads; a larger atlas still draws every quad,
// one call per 16384.
TEST_F(TextureAtlasTest, AtlasBeyondSixteenBitIndicesDrawsEveryQuad)
{
    // 16384 quads of 4 vertices use up the 65536 values of a 16-bit index. The 100 extra quads
    // need a second draw whose vertices start further along in the buffer.
    const unsigned n = CCTextureAtlas::kMaxQuadsPerDraw + 100;
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, n);
    // Every quad off screen except three markers in different slices.
    for (unsigned i = 0; i < n; ++i) {
        ccV3F_C4B_T2F_Quad q = quadAt(-100, -100, 1, 1);
        atlas->updateQuad(&q, i);
    }
    ccV3F_C4B_T2F_Quad first = quadAt(0, 0, 10, 10, 0, 0, 0.5f, 1);
    ccV3F_C4B_T2F_Quad lastOfSlice = quadAt(20, 0, 10, 10, 0.5f, 0, 1, 1);
    ccV3F_C4B_T2F_Quad beyond = quadAt(40, 0, 10, 10, 0.5f, 0, 1, 1);
    atlas->updateQuad(&first, 0);
    // Slot 16383 is the last one of the first slice and n - 1 = 16483 the last one of the second,
    // so an error at the boundary or at the end loses a marker.
    atlas->updateQuad(&lastOfSlice, CCTextureAtlas::kMaxQuadsPerDraw - 1);
    atlas->updateQuad(&beyond, n - 1);
    unsigned before = g_uNumberOfDraws;
    drawAtlas(atlas);
    // One call for the first 16384 quads and one for the remaining 100.
    EXPECT_EQ(g_uNumberOfDraws - before, 2u);
    HeadlessGL& gl = HeadlessGL::instance();
    EXPECT_EQ(gl.readPixel(5, 5), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(gl.readPixel(25, 5), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(gl.readPixel(45, 5), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(gl.readPixel(65, 5), (Pixel{0, 0, 0, 255}));
}

// The vertex buffer lives across draws and takes only the changed quads:
// after every kind of edit the pixels show exactly the quads the atlas
// holds. Each quad covers its own 10-pixel cell of a row, red or green; a
// change that missed the buffer leaves a cell in its old colour.
TEST_F(TextureAtlasTest, PixelsFollowEveryEditBetweenDraws)
{
    // The column is fixed for a quad's whole life, while its slot in the atlas moves with inserts
    // and removals. That is how the pixels reveal whether the right quad was moved or removed.
    struct Cell
    {
        int column;
        bool green;
    };
    auto quadOf = [](const Cell& c) {
        float x = (float)c.column * 10;
        return c.green ? quadAt(x, 0, 10, 10, 0.5f, 0, 1, 1) : quadAt(x, 0, 10, 10, 0, 0, 0.5f, 1);
    };
    // More columns than the cells ever use: 8 and 11 stay empty throughout, so stray quads there
    // would show up against black.
    const int kColumns = 12;
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 8);
    // Each step applies the same edit to this list and to the atlas, and must keep both in the
    // same slot order.
    std::vector<Cell> model;  // what the atlas must hold, slot by slot

    struct Step
    {
        const char* what;
        std::function<void()> edit;
    };
    // The steps build on each other's result, so changing or moving one alters the state the later
    // ones start from.
    std::vector<Step> steps = {
        {"fill six slots",
         [&] {
             for (int i = 0; i < 6; ++i) {
                 model.push_back({i, i % 2 == 1});
                 ccV3F_C4B_T2F_Quad q = quadOf(model.back());
                 atlas->updateQuad(&q, i);
             }
         }},
        {"update one slot in the middle",
         [&] {
             model[2].green = !model[2].green;
             ccV3F_C4B_T2F_Quad q = quadOf(model[2]);
             atlas->updateQuad(&q, 2);
         }},
        {"update the last slot only",
         [&] {
             model[5].green = !model[5].green;
             ccV3F_C4B_T2F_Quad q = quadOf(model[5]);
             atlas->updateQuad(&q, 5);
         }},
        {"insert at the front shifts every quad",
         [&] {
             model.insert(model.begin(), Cell{6, true});
             ccV3F_C4B_T2F_Quad q = quadOf(model.front());
             atlas->insertQuad(&q, 0);
         }},
        {"remove in the middle closes the gap",
         [&] {
             model.erase(model.begin() + 3);
             // Slot 3 holds column 2 by now, because the insert at the front moved each quad up by
             // one.
             atlas->removeQuadAtIndex(3);
         }},
        {"remove the last quad",
         [&] {
             model.pop_back();
             // The model is shortened first, so its new size is the index of the quad that the
             // atlas still has to drop.
             atlas->removeQuadAtIndex((unsigned)model.size());
         }},
        {"write through the quad array",
         [&] {
             model[1].green = !model[1].green;
             // getQuads marks the atlas dirty as it hands out the array, so the write made right
             // after it reaches the buffer at the next draw.
             atlas->getQuads()[1] = quadOf(model[1]);
         }},
        {"grow the capacity, then append",
         [&] {
             ASSERT_TRUE(atlas->resizeCapacity(20));
             model.push_back({7, false});
             ccV3F_C4B_T2F_Quad q = quadOf(model.back());
             // The model already contains the new cell, so size - 1 equals the atlas's count, and
             // the update appends one quad beyond the old capacity's data.
             atlas->updateQuad(&q, (unsigned)model.size() - 1);
         }},
        {"change every quad",
         [&] {
             for (size_t i = 0; i < model.size(); ++i) {
                 model[i].green = !model[i].green;
                 ccV3F_C4B_T2F_Quad q = quadOf(model[i]);
                 atlas->updateQuad(&q, (unsigned)i);
             }
         }},
        {"change the first and the last quad",
         [&] {
             // Two changes far apart with unchanged quads between them: both ends have to be
             // uploaded, not just the latest one.
             for (size_t i : {size_t(0), model.size() - 1}) {
                 model[i].green = !model[i].green;
                 ccV3F_C4B_T2F_Quad q = quadOf(model[i]);
                 atlas->updateQuad(&q, (unsigned)i);
             }
         }},
        {"shrink the capacity below the count",
         [&] {
             ASSERT_TRUE(atlas->resizeCapacity(3));
             // Cuts the model the way the atlas should cut itself, keeping the first three slots.
             model.resize(3);
         }},
        {"remove all, then start again with other quads",
         [&] {
             atlas->removeAllQuads();
             // The new cells use columns 9 and 10, which no earlier step touched, so quads left
             // over from before would appear in their old places.
             model = {{9, true}, {10, false}};
             for (size_t i = 0; i < model.size(); ++i) {
                 ccV3F_C4B_T2F_Quad q = quadOf(model[i]);
                 atlas->updateQuad(&q, (unsigned)i);
             }
         }},
    };

    HeadlessGL& gl = HeadlessGL::instance();
    const Pixel red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, black = {0, 0, 0, 255};
    for (const Step& s : steps) {
        s.edit();
        // Stops at the first wrong count, since the steps after it would start from a state that
        // no longer matches the model.
        ASSERT_EQ(atlas->getTotalQuads(), model.size()) << s.what;
        // Twice: the second draw, with nothing changed, must show the same.
        for (int pass = 0; pass < 2; ++pass) {
            // Clearing before each pass turns cells without a quad black; otherwise a removed quad
            // would remain visible from the previous draw.
            glClear(GL_COLOR_BUFFER_BIT);
            drawAtlas(atlas);
            EXPECT_FALSE(atlas->isDirty()) << s.what;
            for (int column = 0; column < kColumns; ++column) {
                Pixel expected = black;
                for (const Cell& c : model) {
                    // Cells in the model have distinct columns, so at most one of them decides the
                    // expected colour.
                    if (c.column == column) expected = c.green ? green : red;
                }
                // Samples the middle of the 10-pixel cell, away from the edges shared with its
                // neighbours.
                EXPECT_EQ(gl.readPixel(column * 10 + 5, 5), expected)
                    << s.what << ", column " << column << ", pass " << pass;
            }
        }
    }
}
