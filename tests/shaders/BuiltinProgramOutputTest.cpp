/*
 * Draws with the built-in shader programs on a headless GL context and compares the pixels read
 * back with colours worked out by hand. The fixture resets matrices, textures and cached GL state
 * for each test, and drawQuad covers the viewport with one quad of constant colour. The colour
 * test sets the uniforms, draws, then reads a centre and a corner pixel. The last test builds a
 * small program of its own and reads its time uniforms back from GL instead of drawing.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>

#include "basalt/director/CCDirector.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "support/HeadlessGL.h"

using namespace basalt;
using basalt::test::HeadlessGL;
using basalt::test::Pixel;
using basalt::test::toString;

namespace {

// One texel of each texture, the vertex colour and the uniform colour that
// every case draws with; the expected pixels below are worked out by hand
// from them.
const GLubyte kTexel[4] = {200, 100, 50, 128};
const GLubyte kMaskTexel[4] = {0, 0, 0, 64};
const GLfloat kVertexColor[4] = {0.4f, 0.6f, 0.8f, 0.5f};
const GLfloat kUniformColor[4] = {0.5f, 1.0f, 0.25f, 1.0f};
// Differs from the colours the programs write, so a discarded pixel can be told from a drawn one,
// even from one drawn as all zeros.
const Pixel kBackground = {10, 20, 30, 255};

GLuint makeTexture(const GLubyte texel[4])
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter needs mipmaps. With only level 0 uploaded the texture would be
    // incomplete and would not sample as its texel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    return name;
}

// The tolerance absorbs rounding, as in 50 * 0.25 = 12.5 or 0.5 * 255 = 127.5. Alpha is left out
// when the framebuffer doesn't store enough of it.
bool channelsNear(const Pixel& got, const Pixel& want, bool withAlpha, int tolerance = 2)
{
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance && (!withAlpha || std::abs(got.a - want.a) <= tolerance);
}

class BuiltinProgramOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HeadlessGL::instance().makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ccGLInvalidateStateCache();
        // With both matrices at identity, the quad's corners at -1 and 1 are clip coordinates and
        // fill the viewport.
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        glActiveTexture(GL_TEXTURE0);
        m_texture = makeTexture(kTexel);
        glActiveTexture(GL_TEXTURE1);
        m_mask = makeTexture(kMaskTexel);
        glActiveTexture(GL_TEXTURE0);
        // makeTexture binds with plain GL calls that bypass the state cache, so what the cache
        // remembers is dropped once more before drawing.
        ccGLInvalidateStateCache();
    }
    void TearDown() override
    {
        ccGLDeleteTexture(m_texture);
        ccGLDeleteTexture(m_mask);
        // The colour pointer set in drawQuad refers to an array on its stack, which is gone by
        // now. With the attributes disabled, a later draw can't read through it.
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_None);
        glActiveTexture(GL_TEXTURE0);
    }

    // Fills the viewport with one quad through the program, blending off,
    // the texture on unit 0 and the mask on unit 1. The texture coordinates
    // run from -2 to 2, so the centre lies inside their unit circle and the
    // corners outside it.
    void drawQuad(CCGLProgram* program)
    {
        static const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        static const GLfloat texCoords[] = {-2, -2, 2, -2, -2, 2, 2, 2};
        GLfloat colors[16];
        for (int v = 0; v < 4; v++) {
            for (int c = 0; c < 4; c++) colors[v * 4 + c] = kVertexColor[c];
        }

        glClearColor(kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ccGLBindTexture2DN(1, m_mask);
        ccGLBindTexture2DN(0, m_texture);
        ccGLBlendFunc(GL_ONE, GL_ZERO);

        program->use();
        program->setUniformsForBuiltins();
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        // These are pointers to client memory, which holds only while no buffer is bound to
        // GL_ARRAY_BUFFER; otherwise GL would take them as offsets.
        glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, colors);
        glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    GLuint m_texture = 0;
    GLuint m_mask = 0;
};

}  // namespace

// Each built-in program computes the colour its key promises from the
// vertex colour, the texture(s) and its uniforms.
TEST_F(BuiltinProgramOutputTest, EachProgramComputesItsColour)
{
    // Expected values follow from the constants above. Texture times vertex colour is 200 * 0.4 =
    // 80, 100 * 0.6 = 60, 50 * 0.8 = 40 and 128 * 0.5 = 64; the mask then scales that alpha by
    // 64/255 to 16. Premultiplying gives 0.4 * 0.5 * 255 = 51 for red. The alpha test looks at the
    // texture's own alpha, 128/255 or about 0.5, which passes 0.4 and fails 0.6; the product of
    // 0.25 would fail both.
    struct Case
    {
        const char* title;
        const char* key;
        float alphaThreshold;  // CC_alpha_value, for the alpha-test program
        Pixel centre;
        Pixel corner;
    } cases[] = {
        {"texture times vertex colour", kCCShader_PositionTextureColor, 0, {80, 60, 40, 64}, {80, 60, 40, 64}},
        {"alpha test passes above the threshold",
         kCCShader_PositionTextureColorAlphaTest,
         0.4f,
         {80, 60, 40, 64},
         {80, 60, 40, 64}},
        {"alpha test discards at or below it", kCCShader_PositionTextureColorAlphaTest, 0.6f, kBackground, kBackground},
        {"vertex colour alone", kCCShader_PositionColor, 0, {102, 153, 204, 128}, {102, 153, 204, 128}},
        {"texture alone", kCCShader_PositionTexture, 0, {200, 100, 50, 128}, {200, 100, 50, 128}},
        {"texture times uniform colour", kCCShader_PositionTexture_uColor, 0, {100, 100, 12, 128}, {100, 100, 12, 128}},
        {"vertex colour with the texture's alpha",
         kCCShader_PositionTextureA8Color,
         0,
         {102, 153, 204, 64},
         {102, 153, 204, 64}},
        {"uniform colour alone", kCCShader_Position_uColor, 0, {128, 255, 64, 255}, {128, 255, 64, 255}},
        {"premultiplied colour inside the unit circle only",
         kCCShader_PositionLengthTexureColor,
         0,
         {51, 77, 102, 128},
         {0, 0, 0, 0}},
        {"texture colour with the mask's alpha", kCCShader_ControlSwitch, 0, {80, 60, 40, 16}, {80, 60, 40, 16}},
    };

    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    const bool withAlpha = alphaBits >= 8;
    const int w = HeadlessGL::instance().width();
    const int h = HeadlessGL::instance().height();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(c.key);
        ASSERT_NE(program, nullptr);
        GLuint name = program->getProgram();
        program->use();
        // A program without one of these uniforms yields location -1, which GL ignores in uniform
        // calls, so the same settings can go to every program.
        program->setUniformLocationWith4fv(glGetUniformLocation(name, "u_color"), kUniformColor, 1);
        program->setUniformLocationWith1f(glGetUniformLocation(name, kCCUniformAlphaTestValue), c.alphaThreshold);
        program->setUniformLocationWith1i(glGetUniformLocation(name, "u_texture"), 0);
        program->setUniformLocationWith1i(glGetUniformLocation(name, "u_mask"), 1);

        drawQuad(program);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        Pixel centre = HeadlessGL::instance().readPixel(w / 2, h / 2);
        // Texture coordinates are close to (-2, -2) here, a length of about 2.8 and well outside
        // the unit circle; at the centre the length is about 0.
        Pixel corner = HeadlessGL::instance().readPixel(2, 2);
        EXPECT_TRUE(channelsNear(centre, c.centre, withAlpha))
            << "centre got " << toString(centre) << " want " << toString(c.centre);
        EXPECT_TRUE(channelsNear(corner, c.corner, withAlpha))
            << "corner got " << toString(corner) << " want " << toString(c.corner);
    }
}

// A program that reads the time uniforms gets them from the director's
// frame count and animation interval.
TEST_F(BuiltinProgramOutputTest, TimeUniformsFollowTheDirectorsClock)
{
    // Adding the three vectors keeps all of them in use. A uniform that doesn't affect the output
    // may be dropped at link time and would then have no location.
    const char* timeVert =
        "attribute vec4 a_position;\n"
        "varying vec4 v_t;\n"
        "void main() { gl_Position = CC_MVPMatrix * a_position; v_t = CC_Time + CC_SinTime + CC_CosTime; }\n";
    const char* timeFrag = "varying vec4 v_t;\n"
                           "void main() { gl_FragColor = v_t; }\n";
    CCGLProgram* program = new CCGLProgram();
    ASSERT_TRUE(program->initWithVertexShaderByteArray(timeVert, timeFrag));
    // An attribute binding takes effect at the next link, so it has to come first; uniform
    // locations exist only after the link.
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    ASSERT_TRUE(program->usesTime());

    // Some frames, so that every component has a value of its own.
    CCDirector* director = CCDirector::sharedDirector();
    for (int i = 0; i < 30; i++) director->drawScene();
    const float t = static_cast<float>(director->getTotalFrames() * director->getAnimationInterval());
    ASSERT_GT(t, 0.1f);
    // Uniform calls act on the program in use, and the frames drawn above may have left another
    // one current.
    program->use();
    program->setUniformsForBuiltins();

    // The sine and cosine vectors differ only in their last component. At t = 0.5 both start with
    // 0.0625, 0.125 and 0.25, then end in about 0.479 and 0.878.
    struct Uniform
    {
        int slot;
        float expected[4];
    } uniforms[] = {
        {kCCUniformTime, {t / 10, t, 2 * t, 4 * t}},
        {kCCUniformSinTime, {t / 8, t / 4, t / 2, std::sin(t)}},
        {kCCUniformCosTime, {t / 8, t / 4, t / 2, std::cos(t)}},
    };
    for (const Uniform& u : uniforms) {
        SCOPED_TRACE(u.slot);
        GLint location = program->getUniformLocation(u.slot);
        ASSERT_NE(location, -1);
        GLfloat got[4] = {-1, -1, -1, -1};
        glGetUniformfv(program->getProgram(), location, got);
        for (int i = 0; i < 4; i++) EXPECT_NEAR(got[i], u.expected[i], 1e-4) << "component " << i;
    }
    // This program was created here and is released here, unlike those from the shader cache,
    // which the colour test only borrows.
    program->release();
}
