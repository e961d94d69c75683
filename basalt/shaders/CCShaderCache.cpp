/*
 * Hands out shader programs by key and compiles a built-in one only when it is asked for. A
 * constant table gives each built-in key its two stage sources and its attribute bindings; init()
 * fills the dictionary with uncompiled programs and marks their types pending. programForKey()
 * turns the key into a type and, if that type is pending and a GL context is current, compiles a
 * new program over the stored one before the lookup. addProgram() clears the same flag, so a
 * caller's program is not overwritten by a later request. Types, table rows and pending flags
 * share one index, so their order must agree.
 */
#include "basalt/shaders/CCShaderCache.h"

#include <cstring>

#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCCommon.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/shaders/ccShaders.h"

namespace basalt {

namespace {

// Each value indexes both kDefaultPrograms and m_bPending, so a new type needs its table row at
// the same position and a larger kDefaultProgramCount.
enum {
    kCCShaderType_PositionTextureColor,
    kCCShaderType_PositionTextureColorAlphaTest,
    kCCShaderType_PositionColor,
    kCCShaderType_PositionTexture,
    kCCShaderType_PositionTexture_uColor,
    kCCShaderType_PositionTextureA8Color,
    kCCShaderType_Position_uColor,
    kCCShaderType_PositionLengthTexureColor,
    kCCShaderType_ControlSwitch,

    kCCShaderType_MAX,
};

struct AttributeBinding
{
    // Must match the spelling in the vertex source exactly, since GLSL names are case-sensitive:
    // one row binds "a_texcoord" where the others bind "a_texCoord".
    const char* name;
    GLuint index;
};

struct DefaultProgram
{
    const char* key;
    const GLchar* const* vertex;
    const GLchar* const* fragment;
    AttributeBinding bindings[3];
    // How many bindings are filled. The rest have a null name, as the last two do in the row with
    // only a position, and must not reach addAttribute().
    int bindingCount;
};

// In type order. The stage sources are reached through their variables'
// addresses so the table does not depend on their initialisation order.
const DefaultProgram kDefaultPrograms[kCCShaderType_MAX] = {
    {kCCShader_PositionTextureColor,
     &ccPositionTextureColor_vert,
     &ccPositionTextureColor_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}},
     3},
    {kCCShader_PositionTextureColorAlphaTest,
     &ccPositionTextureColor_vert,
     &ccPositionTextureColorAlphaTest_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}},
     3},
    {kCCShader_PositionColor,
     &ccPositionColor_vert,
     &ccPositionColor_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position}, {kCCAttributeNameColor, kCCVertexAttrib_Color}},
     2},
    {kCCShader_PositionTexture,
     &ccPositionTexture_vert,
     &ccPositionTexture_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position}, {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}},
     2},
    {kCCShader_PositionTexture_uColor,
     &ccPositionTexture_vert,
     &ccPositionTexture_uColor_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position}, {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}},
     2},
    {kCCShader_PositionTextureA8Color,
     &ccPositionTextureColor_vert,
     &ccPositionTextureA8Color_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}},
     3},
    {kCCShader_Position_uColor,
     &ccPosition_uColor_vert,
     &ccPositionColor_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position}},
     1},
    {kCCShader_PositionLengthTexureColor,
     &ccPositionColorLengthTexture_vert,
     &ccPositionColorLengthTexture_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {"a_texcoord", kCCVertexAttrib_TexCoords},
      {kCCAttributeNameColor, kCCVertexAttrib_Color}},
     3},
    {kCCShader_ControlSwitch,
     &ccPositionTextureColor_vert,
     &ccExSwitchMask_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}},
     3},
};

CCShaderCache* s_pSharedShaderCache = nullptr;

}  // namespace

// Creates the cache on first use, without locking. The static keeps the creating reference until
// purgeSharedShaderCache() gives it up.
CCShaderCache* CCShaderCache::sharedShaderCache()
{
    if (!s_pSharedShaderCache) {
        s_pSharedShaderCache = new CCShaderCache();
        if (!s_pSharedShaderCache->init()) {
            CC_SAFE_DELETE(s_pSharedShaderCache);
        }
    }
    return s_pSharedShaderCache;
}

void CCShaderCache::purgeSharedShaderCache()
{
    CCShaderCache* cache = s_pSharedShaderCache;
    // Cleared before the release, so code that runs during destruction and asks for the shared
    // cache does not get the dying object.
    s_pSharedShaderCache = nullptr;
    CC_SAFE_RELEASE(cache);
}

CCShaderCache::CCShaderCache()
    : m_pPrograms(nullptr)
{
    // Checked here because kDefaultProgramCount is private to the class and the enum is local to
    // this source.
    static_assert(kCCShaderType_MAX == kDefaultProgramCount, "one pending flag per built-in program");
}

CCShaderCache::~CCShaderCache()
{
    CC_SAFE_RELEASE(m_pPrograms);
}

bool CCShaderCache::init()
{
    m_pPrograms = new CCDictionary();
    // Needs the dictionary made just above, which it fills without a null check.
    loadDefaultShaders();
    return true;
}

// Calling this again puts uncompiled programs back under the built-in keys, even where
// addProgram() had stored another, and leaves all other keys alone.
void CCShaderCache::loadDefaultShaders()
{
    // Each key holds a program that is not compiled yet; the first request
    // for it made with a GL context compiles it in its place. A process
    // pays only for the programs its nodes ask for, and a cache made again
    // after a purge only for those asked again. Before the view has made
    // its GL context nothing can compile: what takes a program then gets
    // the refused one (it draws nothing), said once here.
    if (!ccGLContextIsCurrent()) {
        CCLog("built-in shader programs refused: no GL context yet: create the view first");
    }
    for (int type = 0; type < kCCShaderType_MAX; type++) {
        CCGLProgram* program = new CCGLProgram();
        m_pPrograms->setObject(program, kDefaultPrograms[type].key);
        // The dictionary has retained the program, so dropping the creating reference leaves the
        // dictionary as its owner.
        program->release();
        m_bPending[type] = true;
    }
}

// The steps have a fixed order: attribute bindings take effect only at link time, and uniform
// locations exist only after a successful link.
void CCShaderCache::loadDefaultShader(CCGLProgram* program, int type)
{
    if (type < 0 || type >= kCCShaderType_MAX) {
        return;
    }
    const DefaultProgram& row = kDefaultPrograms[type];
    if (!program->initWithVertexShaderByteArray(*row.vertex, *row.fragment)) {
        // The program is now refused, but programForKey() still stores it with the flag cleared,
        // so the key draws nothing and is not compiled again on each request.
        return;
    }
    for (int i = 0; i < row.bindingCount; i++) {
        program->addAttribute(row.bindings[i].name, row.bindings[i].index);
    }
    if (!program->link()) {
        CCLog("ERROR: built-in program %s did not link", row.key);
        return;
    }
    program->updateUniforms();
}

namespace {
// Compares text, not pointers, so a caller's own copy of a built-in key matches too. Gives -1 for
// other keys. The key must not be null; both callers check that first.
int defaultProgramType(const char* key)
{
    for (int type = 0; type < kCCShaderType_MAX; type++) {
        if (std::strcmp(key, kDefaultPrograms[type].key) == 0) {
            return type;
        }
    }
    return -1;
}
}  // namespace

CCGLProgram* CCShaderCache::programForKey(const char* key)
{
    if (!key || !m_pPrograms) {
        return nullptr;
    }
    const int type = defaultProgramType(key);
    // The type test comes first because -1 must not index the flags. The context test comes last,
    // so GL is asked only while the type is pending, and without a context the flag stays set for
    // a later request. For "ShaderPositionColor" the type is 2: the first request with a context
    // clears m_bPending[2] and compiles, and the next goes straight to the lookup.
    if (type >= 0 && m_bPending[type] && ccGLContextIsCurrent()) {
        // A new object: one handed out before the context stays refused.
        m_bPending[type] = false;
        CCGLProgram* program = new CCGLProgram();
        loadDefaultShader(program, type);
        m_pPrograms->setObject(program, key);
        program->release();
    }
    // The caller gets no reference of its own and must retain the program to keep it past a purge
    // or a replacement.
    return static_cast<CCGLProgram*>(m_pPrograms->objectForKey(key));
}

void CCShaderCache::addProgram(CCGLProgram* program, const char* key)
{
    if (!program || !key) {
        return;
    }
    const int type = defaultProgramType(key);
    if (type >= 0) {
        // The caller's program replaces the built-in one for good.
        m_bPending[type] = false;
    }
    m_pPrograms->setObject(program, key);
}

}  // namespace basalt
