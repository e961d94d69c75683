/*
 * Checks the engine's ccGL state calls against the real GL state. A test makes a ccGL call, then
 * asks GL itself what is set, so the cache's own belief never serves as proof. Where a skipped
 * call has to be told from a forwarded one, the test first changes GL directly, without the cache
 * knowing. GL state and the cache outlive a single test, so the fixture resets both before each
 * one.
 */
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "support/HeadlessGL.h"

using namespace basalt;
using basalt::test::HeadlessGL;

namespace {

GLint glInt(GLenum what)
{
    // A query that GL rejects leaves the variable untouched, so -1 shows up as a mismatch instead
    // of an uninitialised value.
    GLint value = -1;
    glGetIntegerv(what, &value);
    return value;
}

// GL reports the 2D binding of the active unit only, so the wanted unit is selected for the query
// and the previous one put back. The caller's active unit is therefore unchanged.
GLint boundTextureOnUnit(GLuint unit)
{
    GLint previous = glInt(GL_ACTIVE_TEXTURE);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint bound = glInt(GL_TEXTURE_BINDING_2D);
    glActiveTexture(static_cast<GLenum>(previous));
    return bound;
}

// Each test starts with GL and the cache agreeing on a neutral state.
class GLStateCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HeadlessGL::instance().makeCurrent();
        glUseProgram(0);
        for (GLuint unit = 0; unit < 4; unit++) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        // The loop ends with unit 3 active.
        glActiveTexture(GL_TEXTURE0);
        for (GLuint i = 0; i < 3; i++) {
            glDisableVertexAttribArray(i);
        }
        // This has to follow the direct GL calls above: they bypass the cache, which could
        // otherwise still hold what an earlier test set.
        ccGLInvalidateStateCache();
    }
};

}  // namespace

// The cache skips a program switch it believes redundant, so a change made
// behind its back stays until the cache is invalidated.
TEST_F(GLStateCacheTest, ProgramSwitchesFollowTheCache)
{
    GLuint a = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor)->getProgram();
    GLuint b = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture)->getProgram();
    ccGLInvalidateStateCache();

    ccGLUseProgram(a);
    EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), static_cast<GLint>(a));
    ccGLUseProgram(b);
    EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), static_cast<GLint>(b));

    glUseProgram(0);  // behind the cache
    // The cache still holds b, so the call is dropped and GL stays at 0. Had it been forwarded,
    // the query would give b.
    ccGLUseProgram(b);
    EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), 0) << "a redundant switch reached GL";

    ccGLInvalidateStateCache();
    ccGLUseProgram(b);
    EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), static_cast<GLint>(b));
}

TEST_F(GLStateCacheTest, BlendFunctionTurnsBlendingOnAndOff)
{
    // GL_ONE with GL_ZERO yields the source unchanged, so blending can be off. The first pair
    // returns in the third row to check that blending comes back on, and the last row shows that a
    // GL_ZERO destination alone does not turn it off.
    struct Case
    {
        GLenum src, dst;
        bool enabled;
    } cases[] = {
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},
        {GL_ONE, GL_ZERO, false},
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},
        {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, true},
        {GL_ONE, GL_ZERO, false},
        {GL_DST_COLOR, GL_ZERO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.src << "/" << c.dst);
        ccGLBlendFunc(c.src, c.dst);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.enabled);
        if (c.enabled) {
            EXPECT_EQ(glInt(GL_BLEND_SRC_RGB), static_cast<GLint>(c.src));
            EXPECT_EQ(glInt(GL_BLEND_DST_RGB), static_cast<GLint>(c.dst));
        }
    }
}

// Texture binds land on the requested unit and leave it active; a deleted
// texture is forgotten on every unit, so binding the same name again
// reaches GL wherever it was cached.
TEST_F(GLStateCacheTest, TextureBindsPerUnitAndDeletion)
{
    GLuint textures[3];
    glGenTextures(3, textures);

    struct Bind
    {
        GLuint unit;
        // An index into textures, not a GL name.
        int texture;
    } binds[] = {{0, 0}, {1, 1}, {2, 2}, {1, 0}, {0, 2}};
    for (const Bind& b : binds) {
        ccGLBindTexture2DN(b.unit, textures[b.texture]);
        EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE0 + b.unit));
        EXPECT_EQ(glInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[b.texture]));
    }
    // After the loop unit 0 holds textures[2], unit 1 textures[0] and unit 2 textures[2];
    // textures[1] was replaced on unit 1.
    EXPECT_EQ(boundTextureOnUnit(1), static_cast<GLint>(textures[0]));
    EXPECT_EQ(boundTextureOnUnit(2), static_cast<GLint>(textures[2]));

    ccGLBindTexture2D(textures[1]);
    EXPECT_EQ(boundTextureOnUnit(0), static_cast<GLint>(textures[1]));

    // Texture 0 is now cached on unit 1 only.
    ccGLDeleteTexture(textures[0]);
    EXPECT_EQ(boundTextureOnUnit(1), 0);  // GL unbinds it
    // In ES 2, binding a deleted name creates a new texture under that name.
    ccGLBindTexture2DN(1, textures[0]);   // the same name binds anew
    EXPECT_EQ(boundTextureOnUnit(1), static_cast<GLint>(textures[0]));

    ccGLDeleteTexture(textures[1]);
    // The last bind went to unit 1, yet this call, which takes no unit, must land on unit 0.
    ccGLBindTexture2D(textures[1]);
    EXPECT_EQ(boundTextureOnUnit(0), static_cast<GLint>(textures[1]));

    // A unit beyond the cached ones is passed to GL, not written past the cache.
    GLint units = glInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    // Units count from 0, so unit kCCMaxActiveTexture exists only if GL has more units than that.
    if (units > kCCMaxActiveTexture) {
        ccGLBindTexture2DN(kCCMaxActiveTexture, textures[2]);
        EXPECT_EQ(boundTextureOnUnit(kCCMaxActiveTexture), static_cast<GLint>(textures[2]));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);

    // The first two names were bound again after their deletion, so they need deleting once more.
    ccGLDeleteTexture(textures[0]);
    ccGLDeleteTexture(textures[1]);
    ccGLDeleteTexture(textures[2]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLStateCacheTest, VertexAttributeArraysMatchTheFlags)
{
    const unsigned int flagSequence[] = {
        kCCVertexAttribFlag_Position,    kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color,
        kCCVertexAttribFlag_PosColorTex, kCCVertexAttribFlag_TexCoords,
        kCCVertexAttribFlag_None,        kCCVertexAttribFlag_Color | kCCVertexAttribFlag_TexCoords,
    };
    for (unsigned int flags : flagSequence) {
        SCOPED_TRACE(flags);
        ccGLEnableVertexAttribs(flags);
        for (GLuint index = 0; index < 3; index++) {
            GLint enabled = -1;
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            // Bit n stands for attribute n: flags of 5 (binary 101) expect 0 and 2 enabled and 1
            // disabled.
            EXPECT_EQ(enabled != 0, (flags & (1u << index)) != 0) << "attribute " << index;
        }
    }
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_None);
}

// Enabling attributes always leaves no vertex-array object bound, even
// when the attribute flags do not change.
TEST_F(GLStateCacheTest, EnablingAttributesUnbindsTheVertexArray)
{
    auto genVertexArrays = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
    auto deleteVertexArrays = reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(
        eglGetProcAddress("glDeleteVertexArraysOES"));
    if (!genVertexArrays || !deleteVertexArrays) {
        GTEST_SKIP() << "no vertex-array-object extension";
    }
    GLuint vao = 0;
    genVertexArrays(1, &vao);

    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    ccGLBindVAO(vao);
    EXPECT_EQ(glInt(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vao));
    // Enabled arrays belong to the bound vertex-array object, so if vao stayed bound, later
    // attribute changes would go into it.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    EXPECT_EQ(glInt(GL_VERTEX_ARRAY_BINDING_OES), 0);

    ccGLBindVAO(vao);
    ccGLBindVAO(0);
    EXPECT_EQ(glInt(GL_VERTEX_ARRAY_BINDING_OES), 0);
    deleteVertexArrays(1, &vao);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_None);
}
