#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "basalt/math/kmGLMatrix.h"
#include "basalt/math/kmMat4.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/layers/CCLayer.h"
#include "support/HeadlessGL.h"
#include "support/LoggedLines.h"

using namespace basalt;
using basalt::test::HeadlessGL;
using basalt::test::loggedLines;
using basalt::test::Pixel;
using basalt::test::toString;

namespace {

class ShaderProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HeadlessGL::instance().makeCurrent();
        ccGLInvalidateStateCache();
    }
};

// A program built from two stages, linked, with the engine's bindings.
CCGLProgram* buildProgram(const char* vert, const char* frag, bool* linked)
{
    CCGLProgram* program = new CCGLProgram();
    EXPECT_TRUE(program->initWithVertexShaderByteArray(vert, frag));
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    *linked = program->link();
    return program;
}

const char* kPlainVert = "attribute vec4 a_position;\n"
                         "varying vec4 v_color;\n"
                         "void main() { gl_Position = CC_MVPMatrix * a_position; v_color = vec4(1.0); }\n";
const char* kPlainFrag = "varying vec4 v_color;\n"
                         "uniform vec4 u_values[2];\n"
                         "void main() { gl_FragColor = v_color * u_values[0] * u_values[1]; }\n";

}  // namespace

// Every built-in program compiles and links on the ES 2 driver, binds its
// attributes to the fixed indices and exposes the uniforms its stages use.
TEST_F(ShaderProgramTest, BuiltInProgramsLinkWithFixedAttributeIndices)
{
    struct Case
    {
        const char* key;
        const char* attributes[3];  // names expected at indices 0, 1, 2 (NULL: absent)
        bool hasSampler;
    } cases[] = {
        {kCCShader_PositionTextureColor, {"a_position", "a_color", "a_texCoord"}, true},
        {kCCShader_PositionTextureColorAlphaTest, {"a_position", "a_color", "a_texCoord"}, true},
        {kCCShader_PositionColor, {"a_position", "a_color", nullptr}, false},
        {kCCShader_PositionTexture, {"a_position", nullptr, "a_texCoord"}, true},
        {kCCShader_PositionTexture_uColor, {"a_position", nullptr, "a_texCoord"}, true},
        {kCCShader_PositionTextureA8Color, {"a_position", "a_color", "a_texCoord"}, true},
        {kCCShader_Position_uColor, {"a_position", nullptr, nullptr}, false},
        {kCCShader_PositionLengthTexureColor, {"a_position", "a_color", "a_texcoord"}, false},
        {kCCShader_ControlSwitch, {"a_position", "a_color", "a_texCoord"}, false},
    };
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CCGLProgram* program = cache->programForKey(c.key);
        ASSERT_NE(program, nullptr);
        GLuint name = program->getProgram();
        ASSERT_NE(name, 0u);
        GLint linked = GL_FALSE;
        glGetProgramiv(name, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        for (int index = 0; index < 3; index++) {
            if (c.attributes[index]) {
                EXPECT_EQ(glGetAttribLocation(name, c.attributes[index]), index) << c.attributes[index];
            }
        }
        EXPECT_NE(program->getUniformLocation(kCCUniformMVPMatrix), -1);
        EXPECT_EQ(program->getUniformLocation(kCCUniformSampler) != -1, c.hasSampler);
        EXPECT_FALSE(program->usesTime());
    }
    EXPECT_EQ(cache->programForKey("NoSuchProgram"), nullptr);
    EXPECT_EQ(cache->programForKey(nullptr), nullptr);
}

TEST_F(ShaderProgramTest, CacheHandsOutOneProgramPerKeyUntilPurged)
{
    CCGLProgram* first = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor);
    EXPECT_EQ(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor), first);

    // Held across the purge so the comparison below cannot be fooled by a
    // new object reusing the old address.
    first->retain();
    CCShaderCache::purgeSharedShaderCache();
    CCGLProgram* second = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(second->getProgram(), 0u);
    first->release();
}

// A program stored under a built-in key before anything asked for that key
// is the one handed out: the built-in program does not take its place.
TEST_F(ShaderProgramTest, AProgramStoredUnderABuiltInKeyStays)
{
    CCShaderCache::purgeSharedShaderCache();
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    CCGLProgram* own = new CCGLProgram();
    ASSERT_TRUE(own->initWithVertexShaderByteArray(kPlainVert, kPlainFrag));
    own->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    ASSERT_TRUE(own->link());
    cache->addProgram(own, kCCShader_PositionColor);
    EXPECT_EQ(cache->programForKey(kCCShader_PositionColor), own);
    EXPECT_EQ(cache->programForKey(kCCShader_PositionColor), own);
    // The other keys still get their built-in programs.
    CCGLProgram* textured = cache->programForKey(kCCShader_PositionTexture);
    ASSERT_NE(textured, nullptr);
    EXPECT_NE(textured->getProgram(), 0u);
    own->release();
    CCShaderCache::purgeSharedShaderCache();
    ccGLInvalidateStateCache();
}

// Stages that compile but cannot link together (the fragment stage reads a
// varying no vertex stage writes) must report failure.
TEST_F(ShaderProgramTest, LinkFailureIsReported)
{
    const char* mismatchedFrag = "varying vec4 v_other;\n"
                                 "void main() { gl_FragColor = v_other; }\n";
    const char* noMainFrag = "varying vec4 v_color;\n"
                             "vec4 shade() { return v_color; }\n";
    struct Case
    {
        const char* name;
        const char* frag;
        bool links;
    } cases[] = {
        {"matching stages", kPlainFrag, true},
        {"varying never written", mismatchedFrag, false},
        {"fragment stage without main", noMainFrag, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool linked = false;
        CCGLProgram* program = buildProgram(kPlainVert, c.frag, &linked);
        EXPECT_EQ(linked, c.links);
        if (c.links) {
            EXPECT_NE(program->getProgram(), 0u);
        } else {
            // The failed program is gone, not handed out half made.
            EXPECT_EQ(program->getProgram(), 0u);
        }
        program->release();
    }
}

// A stage that does not compile refuses the program with one line carrying
// the compiler's log; the process goes on and the program has no name.
TEST_F(ShaderProgramTest, AStageThatDoesNotCompileIsRefusedInOneLine)
{
    const char* badVert = "attribute vec4 a_position;\n"
                          "void main() { gl_Position = CC_MVPMatrix * a_position }\n";
    const char* badFrag = "void main() { gl_FragColor = v_undeclared; }\n";
    struct Case
    {
        const char* name;
        const char* vert;
        const char* frag;
        const char* said;
    } cases[] = {
        {"vertex stage", badVert, kPlainFrag, "shader program refused: the vertex shader does not compile: "},
        {"fragment stage", kPlainVert, badFrag, "shader program refused: the fragment shader does not compile: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCGLProgram* program = new CCGLProgram();
        bool linked = true;
        std::vector<std::string> lines = loggedLines([&] {
            EXPECT_FALSE(program->initWithVertexShaderByteArray(c.vert, c.frag));
            program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
            linked = program->link();
            program->updateUniforms();
        });
        EXPECT_FALSE(linked);
        EXPECT_EQ(program->getProgram(), 0u);
        EXPECT_EQ(program->getUniformLocation(kCCUniformMVPMatrix), -1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
        // The compiler's log follows, on the same line.
        EXPECT_GT(lines[0].size(), lines[0].find(c.said) + strlen(c.said)) << lines[0];
        program->release();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A node whose program was refused draws nothing; the same node with the
// built-in program draws its colour where the check looks.
TEST_F(ShaderProgramTest, ANodeWithARefusedProgramDrawsNothing)
{
    const Pixel background{10, 20, 30, 255};
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused program" : "built-in program");
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        glClearColor(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // In clip space: the layer covers the upper right quarter.
        CCLayerColor* layer = CCLayerColor::create(ccc4(255, 0, 0, 255), 1, 1);
        ASSERT_NE(layer, nullptr);
        CCGLProgram* program = new CCGLProgram();
        if (refused) {
            loggedLines([&] { program->initWithVertexShaderByteArray("not a shader", kPlainFrag); });
            layer->setShaderProgram(program);
        }
        layer->draw();
        HeadlessGL& gl = HeadlessGL::instance();
        Pixel seen = gl.readPixel(gl.width() * 3 / 4, gl.height() * 3 / 4);
        EXPECT_TRUE(basalt::test::near(seen, refused ? background : basalt::test::kRed)) << toString(seen);
        program->release();
        glGetError();
    }
    ccGLInvalidateStateCache();
}

// Before the view makes its GL context nothing can compile: a program, and
// the built-in programs a node made then takes, are refused with one line
// each time, the node draws nothing, and the built-in programs compile on
// the first request once a context is current.
TEST_F(ShaderProgramTest, WithoutAContextProgramsAreRefusedAndNodesDrawNothing)
{
    HeadlessGL& gl = HeadlessGL::instance();
    CCShaderCache::purgeSharedShaderCache();
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(gl.window()), nullptr);
    EXPECT_FALSE(ccGLContextIsCurrent());

    CCGLProgram* program = new CCGLProgram();
    std::vector<std::string> lines = loggedLines(
        [&] { EXPECT_FALSE(program->initWithVertexShaderByteArray(kPlainVert, kPlainFrag)); });
    EXPECT_EQ(program->getProgram(), 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no GL context yet: create the view first"), std::string::npos) << lines[0];
    program->release();

    CCLayerColor* layer = nullptr;
    lines = loggedLines([&] {
        layer = CCLayerColor::create(ccc4(255, 0, 0, 255), 1, 1);
        CCLayerColor::create(ccc4(0, 255, 0, 255), 1, 1);
    });
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no GL context yet: create the view first"), std::string::npos) << lines[0];
    ASSERT_NE(layer->getShaderProgram(), nullptr);
    EXPECT_EQ(layer->getShaderProgram()->getProgram(), 0u);
    layer->retain();

    gl.makeCurrent();
    EXPECT_TRUE(ccGLContextIsCurrent());
    ccGLInvalidateStateCache();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    layer->draw();
    EXPECT_TRUE(basalt::test::near(gl.readPixel(gl.width() * 3 / 4, gl.height() * 3 / 4), basalt::test::kBlue));
    layer->release();
    glGetError();

    CCGLProgram* builtIn = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor);
    ASSERT_NE(builtIn, nullptr);
    EXPECT_NE(builtIn->getProgram(), 0u);
    ccGLInvalidateStateCache();
}

// The value cache skips an upload of an unchanged value: a value changed
// behind the cache's back survives a repeated set of the cached value, and
// a different value goes through.
TEST_F(ShaderProgramTest, UniformCacheSkipsOnlyUnchangedValues)
{
    bool linked = false;
    CCGLProgram* program = buildProgram(kPlainVert, kPlainFrag, &linked);
    ASSERT_TRUE(linked);
    program->updateUniforms();
    GLint location = program->getUniformLocationForName("u_values");
    ASSERT_NE(location, -1);

    GLfloat readBack[4];
    program->setUniformLocationWith4f(location, 0.25f, 0.5f, 0.75f, 1.0f);
    glGetUniformfv(program->getProgram(), location, readBack);
    EXPECT_FLOAT_EQ(readBack[1], 0.5f);

    glUniform4f(location, 9, 9, 9, 9);  // behind the cache
    program->setUniformLocationWith4f(location, 0.25f, 0.5f, 0.75f, 1.0f);
    glGetUniformfv(program->getProgram(), location, readBack);
    EXPECT_FLOAT_EQ(readBack[0], 9.0f) << "an unchanged value was uploaded again";

    program->setUniformLocationWith4f(location, 0.25f, 0.5f, 0.75f, 0.5f);
    glGetUniformfv(program->getProgram(), location, readBack);
    EXPECT_FLOAT_EQ(readBack[0], 0.25f);
    EXPECT_FLOAT_EQ(readBack[3], 0.5f);

    // Absent uniforms are skipped without a GL error.
    program->setUniformLocationWith1f(-1, 3.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    program->release();
}

// One location set first with one vec4 and then with two: the second set
// must be compared against a copy of the right size and reach GL whole.
TEST_F(ShaderProgramTest, UniformCacheFollowsAChangeOfSize)
{
    bool linked = false;
    CCGLProgram* program = buildProgram(kPlainVert, kPlainFrag, &linked);
    ASSERT_TRUE(linked);
    program->use();
    GLint location = program->getUniformLocationForName("u_values");
    ASSERT_NE(location, -1);

    const GLfloat one[4] = {1, 2, 3, 4};
    const GLfloat two[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    program->setUniformLocationWith4fv(location, one, 1);
    program->setUniformLocationWith4fv(location, two, 2);

    GLint second = glGetUniformLocation(program->getProgram(), "u_values[1]");
    ASSERT_NE(second, -1);
    GLfloat readBack[4];
    glGetUniformfv(program->getProgram(), second, readBack);
    EXPECT_FLOAT_EQ(readBack[0], 5.0f);
    EXPECT_FLOAT_EQ(readBack[3], 8.0f);

    program->setUniformLocationWith4fv(location, one, 1);  // shorter again: equal prefix, new size
    program->release();
}

// The matrices uploaded for drawing are the tops of the projection and
// model-view stacks and their product.
TEST_F(ShaderProgramTest, BuiltinsUploadProjectionTimesModelView)
{
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor);
    ASSERT_NE(program, nullptr);

    kmMat4 projection, modelview, expected;
    kmMat4OrthographicProjection(&projection, 0, 640, 0, 960, -1024, 1024);
    kmMat4Translation(&modelview, 10, 20, 0);
    kmMat4Multiply(&expected, &projection, &modelview);

    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMultMatrix(&projection);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    kmGLMultMatrix(&modelview);

    program->use();
    program->setUniformsForBuiltins();

    GLfloat mvp[16];
    glGetUniformfv(program->getProgram(), program->getUniformLocation(kCCUniformMVPMatrix), mvp);
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR(mvp[i], expected.mat[i], 1e-6) << "element " << i;
    }
    // The stage reads only the product: the unused matrices have no location.
    EXPECT_EQ(program->getUniformLocation(kCCUniformMVMatrix), -1);

    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
}

TEST_F(ShaderProgramTest, TimeUniformsAreDetected)
{
    const char* timeVert = "attribute vec4 a_position;\n"
                           "void main() { gl_Position = CC_MVPMatrix * a_position + CC_SinTime; }\n";
    bool linked = false;
    CCGLProgram* program = buildProgram(timeVert, "void main() { gl_FragColor = vec4(1.0); }\n", &linked);
    ASSERT_TRUE(linked);
    program->updateUniforms();
    EXPECT_TRUE(program->usesTime());
    EXPECT_EQ(program->getUniformLocation(kCCUniformSampler), -1);
    program->release();
}
