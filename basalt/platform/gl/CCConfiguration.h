#pragma once
// What the GL implementation offers (texture size limit, compressed and
// BGRA formats, non-power-of-two textures, discard and vertex-array-object
// extensions), gathered once a context is current, together with a small
// dictionary of named configuration values. One instance per process.

#include <string>

#include "basalt/base/CCObject.h"

namespace basalt {

class CCDictionary;

class CCConfiguration : public CCObject
{
public:
    // The instance, created and initialised on first use (without GPU
    // information until gatherGPUInfo runs).
    static CCConfiguration* sharedConfiguration();
    // Destroys the instance; the next sharedConfiguration starts afresh.
    static void purgeConfiguration();

    ~CCConfiguration() override;

    // Creates the value dictionary with the engine's own entries.
    bool init();

    // Reads the limits and extensions of the current GL context.
    void gatherGPUInfo();

    // Whether name occurs anywhere in the extension string (so a vendor-
    // neutral fragment such as "vertex_array_object" matches any vendor's
    // name); false until the GPU information is gathered.
    bool checkForGLExtension(const std::string& name) const;

    int getMaxTextureSize() const;
    bool supportsNPOT() const;
    bool supportsPVRTC() const;
    // ETC1 compressed textures (GL_OES_compressed_ETC1_RGB8_texture).
    bool supportsETC() const;
    bool supportsBGRA8888() const;

    // The text of a string value; pDefault for anything else.
    const char* getCString(const char* key, const char* pDefault = nullptr) const;
    // A boolean value, or a string value read as a boolean; else bDefault.
    bool getBool(const char* key, bool bDefault = false) const;
    // A double or integer value, or a string value read as a number; else dDefault.
    double getNumber(const char* key, double dDefault = 0.0) const;

    // Intentionally silent.
    void dumpInfo() const;

protected:
    CCConfiguration();

    // The value stored under key; NULL for a NULL key or an absent one.
    CCObject* lookup(const char* key) const;

    int m_nMaxTextureSize;
    int m_nMaxModelviewStackDepth;
    bool m_bSupportsPVRTC;
    bool m_bSupportsETC;
    bool m_bSupportsNPOT;
    bool m_bSupportsBGRA8888;
    bool m_bSupportsDiscardFramebuffer;
    bool m_bSupportsShareableVAO;
    int m_nMaxSamplesAllowed;
    int m_nMaxTextureUnits;
    // Owned by the GL implementation; valid while the context lives.
    const char* m_pGlExtensions;
    CCDictionary* m_pValueDict;

private:
    static CCConfiguration* s_sharedConfiguration;
};

}  // namespace basalt
