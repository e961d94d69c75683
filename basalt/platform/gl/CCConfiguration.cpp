/*
 * Keeps one process-wide record of GL limits and capabilities beside a dictionary of named values.
 * Creation stores the engine's own entries; a separate gatherGPUInfo call, which needs a current
 * GL context, then writes the limits and support flags both to members and to "gl." entries. The
 * parameterless getters read the members, while getCString, getBool and getNumber go through
 * lookup and choose by the stored object's dynamic type. Until gathering has run, the members hold
 * zero or false and the "gl." keys are absent.
 */
#include "basalt/platform/gl/CCConfiguration.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "basalt/base/CCBool.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCDouble.h"
#include "basalt/base/CCInteger.h"
#include "basalt/base/CCString.h"

namespace basalt {

// Multisampling limit of the phone's GL; other implementations may refuse
// the query, which then leaves the value at 0.
static const GLenum kGLMaxSamplesApple = 0x8D57;

CCConfiguration* CCConfiguration::s_sharedConfiguration = nullptr;

namespace {

// Stores a new object under key, leaving the dictionary as its only owner.
void storeValue(CCDictionary* dict, CCObject* value, const char* key)
{
    dict->setObject(value, std::string(key));
    value->release();
}

// The text of a GL string, or "" when the implementation gives none.
const char* glText(GLenum name)
{
    // glGetString returns null when it fails, for instance without a current context; the
    // replacement keeps that null away from the CCString constructor.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

// The null pointers matter: init tests m_pValueDict before releasing it, and checkForGLExtension
// takes a null m_pGlExtensions as no extensions.
CCConfiguration::CCConfiguration()
    : m_nMaxTextureSize(0)
    , m_nMaxModelviewStackDepth(0)
    , m_bSupportsPVRTC(false)
    , m_bSupportsETC(false)
    , m_bSupportsNPOT(false)
    , m_bSupportsBGRA8888(false)
    , m_bSupportsDiscardFramebuffer(false)
    , m_bSupportsShareableVAO(false)
    , m_nMaxSamplesAllowed(0)
    , m_nMaxTextureUnits(0)
    , m_pGlExtensions(nullptr)
    , m_pValueDict(nullptr)
{
}

CCConfiguration::~CCConfiguration()
{
    CC_SAFE_RELEASE(m_pValueDict);
}

CCConfiguration* CCConfiguration::sharedConfiguration()
{
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new CCConfiguration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

// Nulling the pointer is what makes the next sharedConfiguration build a new instance, which needs
// its own gatherGPUInfo call before its GL members mean anything.
void CCConfiguration::purgeConfiguration()
{
    CC_SAFE_RELEASE_NULL(s_sharedConfiguration);
}

bool CCConfiguration::init()
{
    // A repeated init swaps in a fresh dictionary, so the "gl." entries are gone until
    // gatherGPUInfo runs again, while the members keep their values.
    CC_SAFE_RELEASE(m_pValueDict);
    m_pValueDict = new CCDictionary();

    storeValue(m_pValueDict, new CCString(basaltVersion()), "basalt.version");
    storeValue(m_pValueDict, new CCBool(false), "basalt.compiled_with_profiler");
    storeValue(m_pValueDict, new CCBool(true), "basalt.compiled_with_gl_state_cache");
    return true;
}

// Needs the dictionary that init creates, since storeValue writes straight into it.
void CCConfiguration::gatherGPUInfo()
{
    storeValue(m_pValueDict, new CCString(glText(GL_VENDOR)), "gl.vendor");
    storeValue(m_pValueDict, new CCString(glText(GL_RENDERER)), "gl.renderer");
    storeValue(m_pValueDict, new CCString(glText(GL_VERSION)), "gl.version");

    // Has to come before the checkForGLExtension calls below, which search this string. The raw
    // pointer is kept, so a null result makes each of those checks false.
    m_pGlExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_nMaxTextureSize);
    storeValue(m_pValueDict, new CCInteger(m_nMaxTextureSize), "gl.max_texture_size");

    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &m_nMaxTextureUnits);
    storeValue(m_pValueDict, new CCInteger(m_nMaxTextureUnits), "gl.max_texture_units");

    glGetIntegerv(kGLMaxSamplesApple, &m_nMaxSamplesAllowed);
    // A refused query leaves GL_INVALID_ENUM pending; clear it so that it is
    // not taken for a fault of whatever GL call checks for errors next.
    glGetError();
    storeValue(m_pValueDict, new CCInteger(m_nMaxSamplesAllowed), "gl.max_samples_allowed");

    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    storeValue(m_pValueDict, new CCBool(m_bSupportsPVRTC), "gl.supports_PVRTC");

    m_bSupportsETC = checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    storeValue(m_pValueDict, new CCBool(m_bSupportsETC), "gl.supports_ETC1");

    // Every GL ES 2.0 implementation takes non-power-of-two textures.
    m_bSupportsNPOT = true;
    storeValue(m_pValueDict, new CCBool(m_bSupportsNPOT), "gl.supports_NPOT");

    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    storeValue(m_pValueDict, new CCBool(m_bSupportsBGRA8888), "gl.supports_BGRA8888");

    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    storeValue(m_pValueDict, new CCBool(m_bSupportsDiscardFramebuffer), "gl.supports_discard_framebuffer");

    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    storeValue(m_pValueDict, new CCBool(m_bSupportsShareableVAO), "gl.supports_vertex_array_object");
}

CCObject* CCConfiguration::lookup(const char* key) const
{
    // A null key is turned away first because a std::string cannot be built from a null pointer.
    if (key == nullptr || m_pValueDict == nullptr) {
        return nullptr;
    }
    return m_pValueDict->objectForKey(std::string(key));
}

bool CCConfiguration::checkForGLExtension(const std::string& name) const
{
    return m_pGlExtensions != nullptr && strstr(m_pGlExtensions, name.c_str()) != nullptr;
}

int CCConfiguration::getMaxTextureSize() const
{
    return m_nMaxTextureSize;
}

bool CCConfiguration::supportsNPOT() const
{
    return m_bSupportsNPOT;
}

bool CCConfiguration::supportsPVRTC() const
{
    return m_bSupportsPVRTC;
}

bool CCConfiguration::supportsETC() const
{
    return m_bSupportsETC;
}

bool CCConfiguration::supportsBGRA8888() const
{
    return m_bSupportsBGRA8888;
}

const char* CCConfiguration::getCString(const char* key, const char* pDefault) const
{
    CCObject* value = lookup(key);
    // A dynamic_cast of null gives null, so an absent key and a value of another type both end at
    // pDefault: "gl.max_texture_size" holds a CCInteger and yields pDefault here.
    if (CCString* str = dynamic_cast<CCString*>(value)) {
        return str->getCString();
    }
    return pDefault;
}

bool CCConfiguration::getBool(const char* key, bool bDefault) const
{
    CCObject* value = lookup(key);
    if (CCBool* boolValue = dynamic_cast<CCBool*>(value)) {
        return boolValue->getValue();
    }
    // Numbers are not converted: getBool("gl.max_texture_size", true) finds a CCInteger, fails
    // both casts and returns true whatever the size.
    if (CCString* str = dynamic_cast<CCString*>(value)) {
        return str->boolValue();
    }
    return bDefault;
}

double CCConfiguration::getNumber(const char* key, double dDefault) const
{
    CCObject* value = lookup(key);
    if (CCDouble* doubleValue = dynamic_cast<CCDouble*>(value)) {
        return doubleValue->getValue();
    }
    if (CCInteger* intValue = dynamic_cast<CCInteger*>(value)) {
        return intValue->getValue();
    }
    if (CCString* str = dynamic_cast<CCString*>(value)) {
        return str->doubleValue();
    }
    // Booleans are not converted either: getNumber("gl.supports_NPOT", 5.0) finds a CCBool, fails
    // all three casts and returns 5.0.
    return dDefault;
}

void CCConfiguration::dumpInfo() const {}

}  // namespace basalt
