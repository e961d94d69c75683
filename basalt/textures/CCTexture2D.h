#pragma once
// One GL texture and what the renderer needs to know about it: pixel format,
// size in pixels, the content size and the texture-coordinate extent the
// content covers, whether its colours are premultiplied by alpha, and the
// program that draws it plainly.

#include <GLES2/gl2.h>

#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"
#include "basalt/base/ccTypes.h"
#include "basalt/textures/ccTexturePixelFormat.h"

namespace basalt {

class CCImage;
class CCGLProgram;

class CCTexture2D : public CCObject
{
public:
    CCTexture2D();
    ~CCTexture2D() override;

    virtual CCTexture2DPixelFormat getPixelFormat();
    virtual unsigned int getPixelsWide();
    virtual unsigned int getPixelsHigh();
    virtual GLuint getName();
    virtual GLfloat getMaxS();
    virtual void setMaxS(GLfloat maxS);
    virtual GLfloat getMaxT();
    virtual void setMaxT(GLfloat maxT);
    // The content size in points (pixels divided by the content scale).
    virtual CCSize getContentSize();
    virtual CCGLProgram* getShaderProgram();
    virtual void setShaderProgram(CCGLProgram* program);

    const CCSize& getContentSizeInPixels();
    bool hasPremultipliedAlpha();
    bool hasMipmaps() const { return m_bHasMipmaps; }
    // True when every pixel was found opaque at load (no alpha channel, or
    // all alpha at its maximum): drawn at full opacity with a normal blend
    // function, such a texture needs no blending. False for a texture
    // without loaded pixels (render targets) and for compressed ones.
    bool isOpaque() const { return m_bOpaque; }

    // Uploads raw pixels of the format (nothing for the compressed formats).
    bool initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const CCSize& contentSize);
    // Converts the image into the default alpha pixel format and uploads it.
    // False for a null image, one larger than the GL allows, or a failed
    // upload.
    bool initWithImage(CCImage* image);
    // Renders the text with the definition's font, box, alignment, colour,
    // shadow and stroke, and uploads the result. False for an unknown
    // alignment or when the text cannot be rendered.
    bool initWithString(const char* text, ccFontDefinition* textDefinition);
    // The content size (points) initWithString gives the texture for the
    // text, found without drawing it: zero where it would refuse the text.
    static CCSize sizeOfString(const char* text, const ccFontDefinition& definition);
    bool initWithPVRFile(const char* file);
    bool initWithETCFile(const char* file);

    // Nearest-neighbour sampling, for pixel-exact drawing.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format);
    static CCTexture2DPixelFormat defaultAlphaPixelFormat();
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool PVRImagesHavePremultipliedAlpha();

    unsigned int bitsPerPixelForFormat();
    static unsigned int bitsPerPixelForFormat(CCTexture2DPixelFormat format);

private:
    // Uploads `data` (already in `format`) and reports whether GL took it.
    bool upload(const void* data, CCTexture2DPixelFormat format, unsigned int w, unsigned int h);

protected:
    CCTexture2DPixelFormat m_ePixelFormat;
    unsigned int m_uPixelsWide;
    unsigned int m_uPixelsHigh;
    GLuint m_uName;
    GLfloat m_fMaxS;
    GLfloat m_fMaxT;
    CCSize m_tContentSize;
    bool m_bHasPremultipliedAlpha;
    bool m_bHasMipmaps;
    bool m_bOpaque;
    CCGLProgram* m_pShaderProgram;
};

}  // namespace basalt
