#pragma once
// A node that owns an off-screen framebuffer with a texture attached.
// Between begin() and end() everything drawn goes into the texture instead
// of the screen; a sprite child shows the texture in the scene. The pixels
// can be read back into an image and saved as PNG or JPEG.

#include <GLES2/gl2.h>

#include "basalt/nodes/CCNode.h"
#include "basalt/textures/ccTexturePixelFormat.h"

namespace basalt {

class CCImage;
class CCSprite;
class CCTexture2D;

typedef enum eImageFormat {
    kCCImageFormatJPEG = 0,
    kCCImageFormatPNG = 1,
} tCCImageFormat;

class CCRenderTexture : public CCNode
{
public:
    // w and h in points; RGBA8888, no depth buffer. Null on failure.
    static CCRenderTexture* create(int w, int h);

    CCRenderTexture();
    ~CCRenderTexture() override;

    // False when the pixels cannot be had, the texture cannot be made or the
    // framebuffer cannot be rendered into.
    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat format, GLuint depthStencilFormat = 0);

    // Everything drawn until end() goes into the texture, over what it holds.
    void begin();
    void end();

    void visit() override;
    void draw() override;

    virtual CCSprite* getSprite() { return m_pSprite; }
    virtual void setSprite(CCSprite* sprite);

    // The texture's pixels, read back; top row first when flipImage is true.
    // The caller owns the image. Null without a texture.
    CCImage* newCCImage(bool flipImage = true);

    // Writes the pixels to the writable folder under the name: PNG when the
    // name holds ".png", else JPEG (the format argument is not consulted).
    // False when nothing was written.
    bool saveToFile(const char* name, tCCImageFormat format = kCCImageFormatJPEG);

    CCTexture2DPixelFormat getPixelFormat() const { return m_ePixelFormat; }
    GLuint getFBO() const { return m_uFBO; }
    GLuint getDepthRenderBuffer() const { return m_uDepthRenderBuffer; }
    CCTexture2D* getTextureCopy() const { return m_pTextureCopy; }

protected:
    CCSprite* m_pSprite;
    GLuint m_uFBO;
    GLuint m_uDepthRenderBuffer;
    GLint m_nOldFBO;
    CCTexture2D* m_pTexture;
    CCTexture2D* m_pTextureCopy;
    CCTexture2DPixelFormat m_ePixelFormat;

private:
    CCRenderTexture(const CCRenderTexture&) = delete;
    CCRenderTexture& operator=(const CCRenderTexture&) = delete;
};

}  // namespace basalt
