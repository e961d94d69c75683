#pragma once
// Loads a texture from a PVR container (version 2 or 3, plain or wrapped in
// ".ccz" or gzip) and uploads its mipmap levels to a new GL texture.

#include <GLES2/gl2.h>

#include "basalt/base/CCObject.h"
#include "basalt/textures/ccPVRFormat.h"
#include "basalt/textures/ccTexturePixelFormat.h"

namespace basalt {

class CCTexturePVR : public CCObject
{
public:
    CCTexturePVR();
    ~CCTexturePVR() override;

    // Reads, parses and uploads the file. On failure the object has
    // released itself: the caller must not touch or release it again.
    bool initWithContentsOfFile(const char* path);

    // A new autoreleased loader for the file, or null.
    static CCTexturePVR* create(const char* path);

    GLuint getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    bool isForcePremultipliedAlpha() const { return m_bForcePremultipliedAlpha; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    CCTexture2DPixelFormat getFormat() const { return (CCTexture2DPixelFormat)m_eFormat; }
    bool isRetainName() const { return m_bRetainName; }
    // With retain-name set, destroying the loader leaves the GL texture to
    // whoever took its name.
    void setRetainName(bool retainName) { m_bRetainName = retainName; }

private:
    bool unpackPVRv2Data(unsigned char* data, unsigned int len);
    bool unpackPVRv3Data(unsigned char* dataPointer, unsigned int dataLength);
    void takeParseResult(const ccPVRParseResult& parsed);
    bool createGLTexture();

protected:
    ccPVRMipmap m_asMipmaps[CC_PVRMIPMAP_MAX];
    unsigned int m_uNumberOfMipmaps;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
    GLuint m_uName;
    bool m_bHasAlpha;
    bool m_bHasPremultipliedAlpha;
    bool m_bForcePremultipliedAlpha;
    bool m_bRetainName;
    int m_eFormat;
    const ccPVRTexturePixelFormatInfo* m_pPixelFormatInfo;
};

}  // namespace basalt
