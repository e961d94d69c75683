/*
 * Checks the engine's configuration store in the states it passes through: newly created, filled
 * by hand, gathered from a live GL context, and purged. The shared instance is process-wide state,
 * so the fixture purges it around each test and no test sees values left by another. The typed
 * getters are tested on a separate instance with known entries, which needs no GL. The tests that
 * gather GPU information must make the headless context current first, because both the
 * configuration and the expected values are read from that context.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <string>
#include <vector>

#include "basalt/base/CCBool.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCDouble.h"
#include "basalt/base/CCFloat.h"
#include "basalt/base/CCInteger.h"
#include "basalt/base/CCString.h"
#include "basalt/platform/gl/CCConfiguration.h"
#include "support/HeadlessGL.h"

using namespace basalt;

namespace {

// A configuration of the test's own whose dictionary the test can fill.
class FilledConfiguration : public CCConfiguration
{
public:
    // The object is built directly and not through sharedConfiguration(), so it runs init() itself
    // before put() writes to m_pValueDict.
    FilledConfiguration() { init(); }

    // Takes over the caller's reference: the dictionary holds the value after setObject(), and the
    // release drops the one that came from new. Pass a newly created, non-null object and do not
    // release it again.
    void put(const char* key, CCObject* value)
    {
        m_pValueDict->setObject(value, std::string(key));
        value->release();
    }
};

// Every test starts without a shared configuration, as the process does.
class Configuration : public ::testing::Test
{
protected:
    void SetUp() override { CCConfiguration::purgeConfiguration(); }
    // Purging here as well keeps gathered GPU values from reaching later tests in the same
    // process.
    void TearDown() override { CCConfiguration::purgeConfiguration(); }

    static std::string glExtensions()
    {
        // glGetString() returns null when it fails, for example with no current context, and a
        // std::string cannot be built from null. The failure becomes an empty string, which the
        // caller asserts against.
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return ext ? ext : "";
    }
};

}  // namespace

TEST_F(Configuration, FreshInstanceHoldsOnlyTheEngineValues)
{
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    EXPECT_EQ(conf, CCConfiguration::sharedConfiguration());

    // Each default here differs from the expected value, so a missing key fails the check instead
    // of passing through its default.
    EXPECT_STREQ(conf->getCString("basalt.version", "none"), "basalt 2.2.6");
    EXPECT_FALSE(conf->getBool("basalt.compiled_with_profiler", true));
    EXPECT_TRUE(conf->getBool("basalt.compiled_with_gl_state_cache", false));

    // The director's start-up keys are absent: their defaults apply.
    EXPECT_EQ(conf->getNumber("basalt.fps", 60), 60);
    EXPECT_FALSE(conf->getBool("basalt.display_fps", false));
    EXPECT_STREQ(conf->getCString("basalt.gl.projection", "3d"), "3d");
    EXPECT_STREQ(conf->getCString("basalt.texture.pixel_format_for_png", "rgba8888"), "rgba8888");

    // Nothing about the GPU is known before it is asked.
    EXPECT_EQ(conf->getMaxTextureSize(), 0);
    EXPECT_FALSE(conf->supportsNPOT());
    EXPECT_STREQ(conf->getCString("gl.vendor", "unknown"), "unknown");
    for (const char* name : {"", "GL_OES_mapbuffer", "vertex_array_object", "GL_EXT_discard_framebuffer"}) {
        EXPECT_FALSE(conf->checkForGLExtension(name)) << name;
    }
}

TEST_F(Configuration, GettersReadTheirOwnTypesAndDefaultOtherwise)
{
    FilledConfiguration* conf = new FilledConfiguration();
    conf->put("str.zero", new CCString("0"));
    conf->put("str.false", new CCString("false"));
    conf->put("str.one", new CCString("1"));
    conf->put("str.empty", new CCString(""));
    conf->put("str.number", new CCString("2.5"));
    conf->put("str.word", new CCString("abc"));
    conf->put("bool.true", new CCBool(true));
    conf->put("bool.false", new CCBool(false));
    conf->put("int.seven", new CCInteger(7));
    conf->put("double.half", new CCDouble(2.5));
    conf->put("float.half", new CCFloat(1.5f));

    // For the string and boolean entries the default is the opposite of the expected result, so
    // returning it would fail. "str.zero" with default true must give false, while "int.seven"
    // with default false stays false although 7 is nonzero.
    struct BoolCase
    {
        const char* key;
        bool def;
        bool expected;
    } bools[] = {
        {"str.zero", true, false},   {"str.false", true, false},  {"str.one", false, true},
        {"str.empty", true, false},  {"str.word", false, true},   {"bool.true", false, true},
        {"bool.false", true, false}, {"int.seven", false, false},  // not a boolean: the default
        {"double.half", true, true}, {"absent", true, true},      {nullptr, true, true},
    };
    for (const BoolCase& c : bools) {
        EXPECT_EQ(conf->getBool(c.key, c.def), c.expected) << (c.key ? c.key : "NULL key");
    }

    // No stored entry has the value -1, so that result means the default was used. "abc" is a
    // string and is converted, giving 0, while the float 1.5 and the boolean give -1. The
    // fractions used are exact in binary, so plain equality is enough.
    struct NumberCase
    {
        const char* key;
        double expected;  // with -1 as the default
    } numbers[] = {
        {"str.number", 2.5},  {"str.word", 0.0},  {"str.empty", 0.0}, {"int.seven", 7.0},
        {"double.half", 2.5}, {"float.half", -1},  // only doubles, integers and strings are numbers here
        {"bool.true", -1},    {"absent", -1},     {nullptr, -1},
    };
    for (const NumberCase& c : numbers) {
        EXPECT_EQ(conf->getNumber(c.key, -1), c.expected) << (c.key ? c.key : "NULL key");
    }

    // Only string entries are returned as text: the integer 7 gives the default, not "7".
    struct StringCase
    {
        const char* key;
        const char* expected;  // with "dflt" as the default
    } strings[] = {
        {"str.word", "abc"},   {"str.empty", ""},  {"str.number", "2.5"}, {"int.seven", "dflt"},
        {"bool.true", "dflt"}, {"absent", "dflt"}, {nullptr, "dflt"},
    };
    for (const StringCase& c : strings) {
        EXPECT_STREQ(conf->getCString(c.key, "dflt"), c.expected) << (c.key ? c.key : "NULL key");
    }
    // With no default passed, an absent key gives a null pointer, which callers must check before
    // using the text.
    EXPECT_EQ(conf->getCString("absent"), nullptr);

    conf->release();
}

TEST_F(Configuration, GathersWhatTheContextReports)
{
    // The context has to be current before the extension list is read and before gatherGPUInfo()
    // runs.
    test::HeadlessGL::instance().makeCurrent();
    const std::string ext = glExtensions();
    // Stops the test here, since with an empty list has() would be false for every name below and
    // the comparisons would show little.
    ASSERT_FALSE(ext.empty());

    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    conf->gatherGPUInfo();
    // The sample-count query may be refused here; no error is left behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Computes the expected answer independently of the configuration. A fragment counts as a
    // match: "vertex_array_object" is found inside "GL_OES_vertex_array_object".
    auto has = [&](const char* name) { return ext.find(name) != std::string::npos; };

    // Substring matches against the context's own list, names and fragments alike.
    const char* names[] = {
        "GL_OES_vertex_array_object",
        "vertex_array_object",
        "GL_OES_mapbuffer",
        "GL_IMG_texture_compression_pvrtc",
        "GL_IMG_texture_format_BGRA888",
        "GL_EXT_discard_framebuffer",
        "GL_QCOM",
        "GL_OES_",
        "GL_no_such_extension",
    };
    for (const char* name : names) {
        EXPECT_EQ(conf->checkForGLExtension(name), has(name)) << name;
    }

    EXPECT_EQ(conf->supportsPVRTC(), has("GL_IMG_texture_compression_pvrtc"));
    EXPECT_EQ(conf->supportsBGRA8888(), has("GL_IMG_texture_format_BGRA888"));
    // The accessors and the dictionary entries must agree, as callers may use either.
    EXPECT_EQ(conf->getBool("gl.supports_PVRTC", true), conf->supportsPVRTC());
    EXPECT_EQ(conf->getBool("gl.supports_BGRA8888", true), conf->supportsBGRA8888());
    EXPECT_EQ(conf->getBool("gl.supports_discard_framebuffer", true), has("GL_EXT_discard_framebuffer"));
    EXPECT_EQ(conf->getBool("gl.supports_vertex_array_object", false), has("vertex_array_object"));
    // Expected unconditionally, not compared with the extension list; a fresh instance answers
    // false, so gathering must have set it.
    EXPECT_TRUE(conf->supportsNPOT());
    EXPECT_TRUE(conf->getBool("gl.supports_NPOT", false));

    // What the engine relies on from this GL: vertex array objects and
    // buffer mapping are there, PVRTC is not.
    EXPECT_TRUE(conf->getBool("gl.supports_vertex_array_object", false));
    EXPECT_TRUE(conf->checkForGLExtension("GL_OES_mapbuffer"));
    EXPECT_FALSE(conf->supportsPVRTC());

    // The limits are asked of GL directly as the reference. Starting from 0 means a failed query
    // is caught by the greater-than-zero check.
    GLint maxTextureSize = 0, maxUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &maxUnits);
    EXPECT_GT(maxTextureSize, 0);
    EXPECT_EQ(conf->getMaxTextureSize(), maxTextureSize);
    EXPECT_EQ(conf->getNumber("gl.max_texture_size", -1), maxTextureSize);
    EXPECT_EQ(conf->getNumber("gl.max_texture_units", -1), maxUnits);
    // Only a lower bound is checked because the query may be refused; an absent key would give -1
    // and fail.
    EXPECT_GE(conf->getNumber("gl.max_samples_allowed", -1), 0);

    EXPECT_STREQ(conf->getCString("gl.vendor"), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_STREQ(conf->getCString("gl.renderer"), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_STREQ(conf->getCString("gl.version"), reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    // Gathering again is harmless and gives the same answers.
    conf->gatherGPUInfo();
    EXPECT_EQ(conf->getMaxTextureSize(), maxTextureSize);
}

TEST_F(Configuration, PurgingForgetsTheGPUInformation)
{
    test::HeadlessGL::instance().makeCurrent();
    CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    // Proves that gathering took effect; otherwise the negative answers after the purge would mean
    // nothing.
    ASSERT_TRUE(CCConfiguration::sharedConfiguration()->supportsNPOT());

    CCConfiguration::purgeConfiguration();
    // The instance is fetched again because a pointer obtained before the purge must not be used
    // after it.
    CCConfiguration* fresh = CCConfiguration::sharedConfiguration();
    EXPECT_FALSE(fresh->supportsNPOT());
    EXPECT_EQ(fresh->getMaxTextureSize(), 0);
    EXPECT_FALSE(fresh->checkForGLExtension("GL_OES_mapbuffer"));
    EXPECT_EQ(fresh->getCString("gl.renderer"), nullptr);
    // The engine's own values are back without any gathering, since the new instance sets them
    // itself.
    EXPECT_STREQ(fresh->getCString("basalt.version"), "basalt 2.2.6");

    // The second call finds no instance and must be harmless, as must the one in TearDown() that
    // follows.
    CCConfiguration::purgeConfiguration();
    CCConfiguration::purgeConfiguration();
}
