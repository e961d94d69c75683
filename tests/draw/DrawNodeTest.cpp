// The draw node: its vertex buffer's growth, the geometry of segments and
// polygons, and what they look like on screen.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "basalt/director/CCDirector.h"
#include "basalt/draw/CCDrawNode.h"
#include "basalt/support/CCPointExtension.h"
#include "layers/LayerTestSupport.h"

using namespace basalt;
using basalt::test::near;
using basalt::test::Pixel;
using basalt::test::toString;

namespace {

// Lets the tests ask for room directly.
class OpenDrawNode : public CCDrawNode
{
public:
    static OpenDrawNode* make()
    {
        OpenDrawNode* node = new OpenDrawNode();
        EXPECT_TRUE(node->init());
        node->autorelease();
        return node;
    }
    using CCDrawNode::ensureCapacity;
};

class DrawNodeTest : public layers_test::DirectorTest
{
protected:
    // Red, green and blue only: blending writes the window's alpha too.
    static bool nearRGB(const Pixel& a, const Pixel& b, int tolerance = 3)
    {
        return near(Pixel{a.r, a.g, a.b, 0}, Pixel{b.r, b.g, b.b, 0}, tolerance);
    }
};

using basalt::test::kBlack;
using basalt::test::kBlue;
using basalt::test::kGreen;
using basalt::test::kRed;

}  // namespace

TEST_F(DrawNodeTest, BufferStartsAt512VerticesAndGrowsAtLeastByDoubling)
{
    OpenDrawNode* node = OpenDrawNode::make();
    EXPECT_EQ(node->getBufferCapacity(), 512u);
    EXPECT_EQ(node->getBufferCount(), 0);
    EXPECT_EQ(node->getBlendFunc().src, (GLenum)GL_ONE);
    EXPECT_EQ(node->getBlendFunc().dst, (GLenum)GL_ONE_MINUS_SRC_ALPHA);

    for (int i = 0; i < 5; ++i) node->drawSegment(ccp(0, 0), ccp(10, 10), 1, ccc4f(1, 1, 1, 1));
    EXPECT_EQ(node->getBufferCount(), 90);
    EXPECT_EQ(node->getBufferCapacity(), 512u);

    // Room for more than the capacity at once grows by what is asked.
    OpenDrawNode* other = OpenDrawNode::make();
    EXPECT_TRUE(other->ensureCapacity(600));
    EXPECT_EQ(other->getBufferCapacity(), 1112u);
    // A small request past the end doubles, keeping the vertices held.
    const std::vector<ccV2F_C4B_T2F> before(node->getBuffer(), node->getBuffer() + 90);
    EXPECT_TRUE(node->ensureCapacity(500));
    EXPECT_EQ(node->getBufferCapacity(), 1024u);
    EXPECT_EQ(std::memcmp(before.data(), node->getBuffer(), sizeof(ccV2F_C4B_T2F) * 90), 0)
        << "a reallocated buffer lost the shapes it held";
}

TEST_F(DrawNodeTest, SegmentIsEighteenVerticesWithHalfSquareCaps)
{
    CCDrawNode* node = CCDrawNode::create();
    node->drawSegment(ccp(0, 0), ccp(10, 0), 2, ccc4f(1, 0.5f, 0, 1));
    ASSERT_EQ(node->getBufferCount(), 18);
    const ccV2F_C4B_T2F* v = node->getBuffer();
    // c0 = b - (nw + tw) is the first vertex, c7 = a + (nw + tw) the 17th.
    EXPECT_FLOAT_EQ(v[0].vertices.x, 12);
    EXPECT_FLOAT_EQ(v[0].vertices.y, -2);
    EXPECT_FLOAT_EQ(v[16].vertices.x, -2);
    EXPECT_FLOAT_EQ(v[16].vertices.y, 2);
    // Across-the-edge coordinates: the cap corner lies at length sqrt(2).
    EXPECT_FLOAT_EQ(v[0].texCoords.u, 1);
    EXPECT_FLOAT_EQ(v[0].texCoords.v, -1);
    // Colours truncate channel x 255.
    EXPECT_EQ(v[0].colors.r, 255);
    EXPECT_EQ(v[0].colors.g, 127);
    EXPECT_EQ(v[0].colors.b, 0);
    EXPECT_EQ(v[0].colors.a, 255);
}

TEST_F(DrawNodeTest, PolygonVertexCountAndOutlineRule)
{
    CCPoint triangle[] = {ccp(0, 0), ccp(10, 0), ccp(0, 10)};
    struct Case
    {
        const char* what;
        float width;
        ccColor4F border;
        bool outlined;
    };
    const Case cases[] = {
        {"no border", 0, ccc4f(0, 0, 1, 1), false},
        {"transparent border", 2, ccc4f(0, 0, 1, 0), false},
        {"border", 2, ccc4f(0, 0, 1, 1), true},
    };
    for (const Case& c : cases) {
        CCDrawNode* node = CCDrawNode::create();
        node->drawPolygon(triangle, 3, ccc4f(1, 0, 0, 1), c.width, c.border);
        ASSERT_EQ(node->getBufferCount(), 21) << c.what;
        const ccV2F_C4B_T2F* v = node->getBuffer();
        // The fill's first corner is set off by half the miter without an
        // outline; it stays on the point with one. The miter of the right
        // angle at (0, 0) is (1, 1).
        if (c.outlined) {
            EXPECT_FLOAT_EQ(v[0].vertices.x, 0) << c.what;
            EXPECT_FLOAT_EQ(v[0].vertices.y, 0) << c.what;
            EXPECT_EQ(v[3].colors.b, 255) << c.what << ": edges take the border colour";
        } else {
            EXPECT_FLOAT_EQ(v[0].vertices.x, -0.5f) << c.what;
            EXPECT_FLOAT_EQ(v[0].vertices.y, -0.5f) << c.what;
            EXPECT_EQ(v[3].colors.r, 255) << c.what << ": the rim takes the fill colour";
            EXPECT_FLOAT_EQ(v[3].texCoords.u, 0) << c.what << ": the inner rim is fully covered";
        }
    }
}

TEST_F(DrawNodeTest, MisusedPolygonsAreRefusedAndKeepTheBuffer)
{
    CCDrawNode* node = CCDrawNode::create();
    CCPoint two[] = {ccp(0, 0), ccp(1, 1)};
    node->drawPolygon(two, 2, ccc4f(1, 0, 0, 1), 0, ccc4f(0, 0, 0, 0));
    node->drawPolygon(nullptr, 5, ccc4f(1, 0, 0, 1), 0, ccc4f(0, 0, 0, 0));
    node->drawPolygon(two, 0xffffffffu, ccc4f(1, 0, 0, 1), 0, ccc4f(0, 0, 0, 0));
    EXPECT_EQ(node->getBufferCount(), 0);
    EXPECT_EQ(node->getBufferCapacity(), 512u);
}

TEST_F(DrawNodeTest, SegmentsAndPolygonsOnScreen)
{
    CCNode* root = CCNode::create();
    CCDrawNode* node = CCDrawNode::create();
    root->addChild(node);
    node->drawSegment(ccp(100, 100), ccp(300, 100), 10, ccc4f(1, 0, 0, 1));
    CCPoint square[] = {ccp(400, 400), ccp(500, 400), ccp(500, 500), ccp(400, 500)};
    node->drawPolygon(square, 4, ccc4f(0, 1, 0, 1), 4, ccc4f(0, 0, 1, 1));
    drawFrame(root);

    struct Probe
    {
        int x, y;
        Pixel expected;
        const char* what;
    };
    const Probe probes[] = {
        {200, 100, kRed, "segment body"},
        {200, 106, kRed, "inside the radius"},
        {200, 115, kBlack, "beyond the radius"},
        {306, 100, kRed, "round cap past the end"},
        {308, 108, kBlack, "cap corner cut round"},
        {94, 100, kRed, "round cap before the start"},
        {450, 450, kGreen, "polygon fill"},
        {450, 400, kBlue, "bottom border"},
        {397, 450, kBlue, "left border, outside the edge"},
        {450, 410, kGreen, "inside the border"},
        {450, 380, kBlack, "outside the polygon"},
    };
    for (const Probe& p : probes) {
        Pixel got = pixel(p.x, p.y);
        EXPECT_TRUE(nearRGB(got, p.expected)) << p.what << " at (" << p.x << ", " << p.y << "): " << toString(got);
    }
}

TEST_F(DrawNodeTest, ClearDrawsNothingButKeepsTheBuffer)
{
    CCNode* root = CCNode::create();
    CCDrawNode* node = CCDrawNode::create();
    root->addChild(node);
    node->drawSegment(ccp(100, 100), ccp(300, 100), 10, ccc4f(1, 0, 0, 1));
    drawFrame(root);
    ASSERT_TRUE(nearRGB(pixel(200, 100), kRed));

    node->clear();
    EXPECT_EQ(node->getBufferCount(), 0);
    EXPECT_EQ(node->getBufferCapacity(), 512u);
    const unsigned int draws = g_uNumberOfDraws;
    drawFrame(root);
    EXPECT_EQ(g_uNumberOfDraws, draws + 1) << "the draw node still issues its one call";
    EXPECT_TRUE(nearRGB(pixel(200, 100), kBlack));

    // Drawing again after a clear refills the same buffer.
    node->drawSegment(ccp(100, 200), ccp(300, 200), 10, ccc4f(0, 0, 1, 1));
    drawFrame(root);
    EXPECT_TRUE(nearRGB(pixel(200, 200), kBlue));
    EXPECT_TRUE(nearRGB(pixel(200, 100), kBlack));
}

TEST_F(DrawNodeTest, TranslucentShapesArePremultipliedByTheProgram)
{
    CCNode* root = CCNode::create();
    CCDrawNode* node = CCDrawNode::create();
    root->addChild(node);
    // Colours are given straight and premultiplied by the program: half
    // transparent red over white is (255, 128, 128).
    CCPoint square[] = {ccp(100, 100), ccp(200, 100), ccp(200, 200), ccp(100, 200)};
    node->drawPolygon(square, 4, ccc4f(1, 0, 0, 0.5f), 0, ccc4f(0, 0, 0, 0));
    drawFrame(root, 1, 1, 1);
    EXPECT_TRUE(nearRGB(pixel(150, 150), Pixel{255, 128, 128, 255})) << toString(pixel(150, 150));
}
