/*
 * Draws colour and gradient layers through the director and compares the pixels read back with
 * colours worked out in the tests. The expected values come from separate arithmetic, blend() for
 * opacity and a hand-written transform for position, so the engine is not checked against itself.
 * Comparisons allow a few levels of rounding, and alpha is set to 0 on both sides where only the
 * colour matters. Two tests look beyond pixels, at the GL state left after a draw and at the
 * gradient's corner colours in memory.
 */
#include <cmath>
#include <vector>

#include "LayerTestSupport.h"
#include "basalt/base/ccAngles.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/ccGLStateCache.h"

using namespace basalt;
using basalt::test::near;
using basalt::test::toString;
using layers_test::DirectorTest;
using layers_test::Pixel;

namespace {

// Adds nothing to DirectorTest; it gives these tests a suite name of their own.
class LayerPixelTest : public DirectorTest
{
};

// Source-alpha blending of one 8-bit channel over an opaque background.
uint8_t blend(int src, int alpha, int dst)
{
    // Dim grey 60 at alpha 200 over white gives (60 * 200 + 255 * 55) / 255 = 102.06, so 102.
    return static_cast<uint8_t>(std::lround((src * alpha + dst * (255 - alpha)) / 255.0));
}

GLint glInt(GLenum what)
{
    // A failed query leaves the value untouched, and -1 matches none of the expected states.
    GLint value = -1;
    glGetIntegerv(what, &value);
    return value;
}

}  // namespace

TEST_F(LayerPixelTest, ColourLayerFillsItsRectangleWithColourAndOpacity)
{
    struct Case
    {
        const char* title;
        ccColor4B color;
        CCRect rect;
        ccColor3B background;
    } cases[] = {
        {"opaque green over black", ccc4(0, 255, 0, 255), CCRect(100, 200, 200, 100), ccBLACK},
        {"half red over blue", ccc4(255, 0, 0, 128), CCRect(0, 0, 320, 480), ccBLUE},
        {"transparent white changes nothing", ccc4(255, 255, 255, 0), CCRect(50, 50, 100, 100), ccc3(10, 20, 30)},
        {"dim grey over white", ccc4(60, 60, 60, 200), CCRect(400, 700, 240, 260), ccWHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CCScene* scene = CCScene::create();
        CCLayerColor* layer = CCLayerColor::create(c.color, c.rect.size.width, c.rect.size.height);
        layer->setPosition(c.rect.origin);
        scene->addChild(layer);
        drawFrame(scene, c.background.r / 255.0f, c.background.g / 255.0f, c.background.b / 255.0f);

        Pixel inside = {blend(c.color.r, c.color.a, c.background.r), blend(c.color.g, c.color.a, c.background.g),
                        blend(c.color.b, c.color.a, c.background.b), 0};
        Pixel outside = {c.background.r, c.background.g, c.background.b, 0};
        // Points just inside and just outside the rectangle, as fractions of its size. For the
        // first case, 0.02 lands on (104, 202) and -0.05 on x = 90, left of the edge at 100.
        struct Probe
        {
            float fx, fy;  // fraction of the rectangle
            bool in;
        } probes[] = {{0.5f, 0.5f, true},    {0.02f, 0.02f, true}, {0.98f, 0.98f, true},
                      {-0.05f, 0.5f, false}, {0.5f, 1.05f, false}, {1.05f, -0.05f, false}};
        for (const Probe& p : probes) {
            int x = static_cast<int>(c.rect.origin.x + p.fx * c.rect.size.width);
            int y = static_cast<int>(c.rect.origin.y + p.fy * c.rect.size.height);
            // Some outside probes miss the window when the rectangle touches its border: the blue
            // case starts at x = 0, so -0.05 gives -16. There is no pixel to read there.
            if (x < 0 || y < 0 || x >= 640 || y >= 960) continue;
            Pixel got = pixel(x, y);
            got.a = 0;
            Pixel want = p.in ? inside : outside;
            EXPECT_TRUE(near(got, want, 2))
                << "at " << x << "," << y << " got " << toString(got) << " want " << toString(want);
        }
    }
}

// After a colour layer drew through the state cache, GL holds exactly the
// state the cache believes: the colour program, the layer's blend factors
// and the two attribute arrays.
TEST_F(LayerPixelTest, DrawingLeavesGLInStepWithTheCache)
{
    CCScene* scene = CCScene::create();
    CCLayerColor* layer = CCLayerColor::create(ccc4(1, 2, 3, 4), 10, 10);
    // Differs from the source-alpha factors that a new colour layer has, so finding it in GL shows
    // that the layer's own setting was applied.
    ccBlendFunc additive = {GL_ONE, GL_ONE};
    layer->setBlendFunc(additive);
    scene->addChild(layer);
    drawFrame(scene);

    EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), static_cast<GLint>(layer->getShaderProgram()->getProgram()));
    EXPECT_EQ(glInt(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(glInt(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint enabled[3];
    for (GLuint i = 0; i < 3; i++) glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled[i]);
    EXPECT_TRUE(enabled[0]);
    EXPECT_TRUE(enabled[1]);
    // The layer supplies vertices and colours only. A third array left enabled could be read by a
    // later draw through an outdated pointer.
    EXPECT_FALSE(enabled[2]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LayerPixelTest, GradientCorners)
{
    struct Case
    {
        const char* title;
        // Points from the start colour to the end colour, with y upwards, so (0, -1) puts the red
        // start on top and the blue end at the bottom. On the diagonal the two remaining corners
        // lie halfway: 255 / 2 rounds to 128.
        CCPoint vector;
        bool compressed;
        // expected colours at bottom-left, bottom-right, top-left, top-right
        Pixel corners[4];
    } cases[] = {
        {"default vector: start on top",
         CCPoint(0, -1),
         true,
         {{0, 0, 255, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}}},
        {"rightwards: start on the left",
         CCPoint(1, 0),
         true,
         {{255, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}}},
        {"diagonal: start bottom left, end top right",
         CCPoint(1, 1),
         true,
         {{255, 0, 0, 0}, {128, 0, 128, 0}, {128, 0, 128, 0}, {0, 0, 255, 0}}},
        {"zero vector: flat start colour",
         CCPoint(0, 0),
         true,
         {{255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}}},
    };
    // One pixel in from the window's corners, in the same order as the expected colours. Across
    // 640 pixels the gradient moves by about 0.6 levels up to there, well within the tolerance of
    // 4.
    const int xs[4] = {1, 638, 1, 638};
    const int ys[4] = {1, 1, 958, 958};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CCScene* scene = CCScene::create();
        CCLayerGradient* gradient = CCLayerGradient::create(ccc4(255, 0, 0, 255), ccc4(0, 0, 255, 255), c.vector);
        gradient->setCompressedInterpolation(c.compressed);
        scene->addChild(gradient);
        drawFrame(scene);
        for (int i = 0; i < 4; i++) {
            Pixel got = pixel(xs[i], ys[i]);
            got.a = 0;
            EXPECT_TRUE(near(got, c.corners[i], 4)) << "corner " << i << " got " << toString(got);
        }
    }
}

TEST_F(LayerPixelTest, GradientOpacitiesScaleByTheLayerOpacity)
{
    CCLayerGradient* g = CCLayerGradient::create(ccc4(255, 255, 255, 255), ccc4(255, 255, 255, 0));
    // The pointer is fetched once and read again after every setter, so the checks also need the
    // setters to update this same array in place.
    const ccColor4F* colors = g->getSquareColors();
    EXPECT_NEAR(colors[2].a, 1.0f, 1e-5);  // top: start opacity
    EXPECT_NEAR(colors[0].a, 0.0f, 1e-5);  // bottom: end opacity
    g->setOpacity(128);
    // The corner alpha is the gradient's own opacity times the layer's: 255 at the start with 128
    // on the layer gives 128 / 255, about 0.502. The end stays at 0 until its own opacity is
    // raised below.
    EXPECT_NEAR(colors[2].a, 128 / 255.0f, 1e-5);
    g->setEndOpacity(255);
    EXPECT_NEAR(colors[0].a, 128 / 255.0f, 1e-5);
    // Only the bottom corners may change; the top keeps the white start colour.
    g->setEndColor(ccc3(0, 0, 0));
    EXPECT_NEAR(colors[0].r, 0.0f, 1e-5);
    EXPECT_NEAR(colors[2].r, 1.0f, 1e-5);
}

// Colour and opacity set on a grandparent reach a colour layer two levels
// down, and the layer draws with them.
TEST_F(LayerPixelTest, CascadeThroughThreeLevelsReachesThePixels)
{
    CCScene* scene = CCScene::create();
    CCNodeRGBA* top = CCNodeRGBA::create();
    CCNodeRGBA* middle = CCNodeRGBA::create();
    CCLayerColor* leaf = CCLayerColor::create(ccc4(255, 255, 255, 255), 200, 200);
    leaf->setPosition(100, 100);
    scene->addChild(top);
    top->addChild(middle);
    middle->addChild(leaf);
    // Cascading is switched on at every level, since the top's values have to pass through the
    // middle node to reach the leaf.
    for (CCRGBAProtocol* n : std::vector<CCRGBAProtocol*>{top, middle, leaf}) {
        n->setCascadeColorEnabled(true);
        n->setCascadeOpacityEnabled(true);
    }
    // Set before the top's colour, so the later change above must be combined with it and not
    // overwrite it. By channel the product is 255, 255 * 128 / 255 = 128, and 0, as the middle
    // node has no blue.
    middle->setColor(ccc3(255, 255, 0));
    top->setColor(ccc3(255, 128, 255));
    top->setOpacity(128);

    EXPECT_TRUE(ccc3BEqual(leaf->getDisplayedColor(), ccc3(255, 128, 0)));
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);

    drawFrame(scene);
    Pixel got = pixel(200, 200);
    got.a = 0;
    // The displayed colour (255, 128, 0) at opacity 128 over black gives red 128 and green 128 *
    // 128 / 255, about 64.
    Pixel want = {blend(255, 128, 0), blend(128, 128, 0), 0, 0};
    EXPECT_TRUE(near(got, want, 2)) << toString(got);

    // Raising the top opacity again reaches the leaf at once.
    top->setOpacity(255);
    drawFrame(scene);
    got = pixel(200, 200);
    // The leaf is opaque again, so alpha is compared here as well.
    EXPECT_TRUE(near(got, Pixel{255, 128, 0, 255}, 2)) << toString(got);
}

// A rotated, scaled and skewed child under a moved parent covers exactly
// the quadrilateral that the transform maths predicts.
TEST_F(LayerPixelTest, TransformedChildLandsWhereTheMathsSays)
{
    const float w = 100, h = 40;
    const CCPoint parentPos(20, 10), childPos(300, 470);
    const float rotation = 30, scale = 1.5f, skewX = 20;

    CCScene* scene = CCScene::create();
    CCNode* parent = CCNode::create();
    parent->setPosition(parentPos);
    CCLayerColor* child = CCLayerColor::create(ccc4(255, 255, 0, 255), w, h);
    // Layers ignore the anchor for their position by default. With that off, childPos is where the
    // centre lands, as toWorld assumes.
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(CCPoint(0.5f, 0.5f));
    child->setPosition(childPos);
    child->setRotation(rotation);
    child->setScale(scale);
    child->setSkewX(skewX);
    scene->addChild(parent);
    parent->addChild(child);
    drawFrame(scene);

    // Independent of the node code: about the anchor, skew, then scale,
    // then a clockwise turn, then the positions.
    auto toWorld = [&](float u, float v) {
        // Works relative to the centre, which is the anchor. The corner (100, 40) becomes (50,
        // 20), (57.3, 20) after the skew, (85.9, 30) after scaling and (89.4, -17.0) after the
        // turn, so it ends near (409.4, 463.0) in the window.
        float x = u - w / 2, y = v - h / 2;
        x += std::tan(skewX * kCCPiF / 180) * y;
        x *= scale;
        y *= scale;
        float t = rotation * kCCPiF / 180;
        // With y upwards this sign pattern turns clockwise: at 30 degrees, (1, 0) goes to (0.87,
        // -0.5).
        float rx = x * std::cos(t) + y * std::sin(t);
        float ry = -x * std::sin(t) + y * std::cos(t);
        return CCPoint(rx + childPos.x + parentPos.x, ry + childPos.y + parentPos.y);
    };
    // Fractions of the child's own width and height, kept clear of the edges. 0.1 of the width is
    // 15 pixels after scaling and 0.15 of the height is 9, so rounding to a pixel cannot cross an
    // edge.
    struct Probe
    {
        float fu, fv;
        bool in;
    } probes[] = {
        {0.5f, 0.5f, true},   {0.1f, 0.15f, true}, {0.9f, 0.15f, true},  {0.1f, 0.85f, true}, {0.9f, 0.85f, true},
        {-0.1f, 0.5f, false}, {1.1f, 0.5f, false}, {0.5f, -0.2f, false}, {0.5f, 1.2f, false}, {-0.1f, -0.2f, false},
    };
    for (const Probe& p : probes) {
        CCPoint at = toWorld(p.fu * w, p.fv * h);
        Pixel got = pixel(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
        Pixel want = p.in ? Pixel{255, 255, 0, 255} : Pixel{0, 0, 0, 255};
        EXPECT_TRUE(near(got, want, 2)) << "local (" << p.fu << ", " << p.fv << ") at " << at.x << "," << at.y
                                        << " got " << toString(got);
    }
    // The node's own conversion agrees with the maths.
    CCPoint centre = child->convertToWorldSpace(CCPoint(w / 2, h / 2));
    EXPECT_NEAR(centre.x, childPos.x + parentPos.x, 1e-3);
    EXPECT_NEAR(centre.y, childPos.y + parentPos.y, 1e-3);
    // The centre only proves the positions, since skew, scale and rotation leave the anchor where
    // it is. The corner brings all of them in, and gets a wider tolerance for the float
    // trigonometry.
    CCPoint corner = child->convertToWorldSpace(CCPoint(w, h));
    CCPoint expected = toWorld(w, h);
    EXPECT_NEAR(corner.x, expected.x, 1e-2);
    EXPECT_NEAR(corner.y, expected.y, 1e-2);
}
