#pragma once
// Redirects drawing into a texture through a framebuffer object, and puts
// the previous framebuffer and clear colour back afterwards.

#include <GLES2/gl2.h>

#include "basalt/base/CCObject.h"

namespace basalt {

class CCTexture2D;

class CCGrabber : public CCObject
{
public:
    CCGrabber(void);
    ~CCGrabber(void) override;

    // Attaches the texture to the grabber's framebuffer. False when GL
    // reports the framebuffer incomplete.
    bool grab(CCTexture2D* pTexture);
    // Binds the grabber's framebuffer and clears it to transparent black.
    void beforeRender(CCTexture2D* pTexture);
    // Rebinds the previous framebuffer and clear colour.
    void afterRender(CCTexture2D* pTexture);

protected:
    GLuint m_FBO;
    GLint m_oldFBO;
    GLfloat m_oldClearColor[4];

private:
    CCGrabber(const CCGrabber&) = delete;
    CCGrabber& operator=(const CCGrabber&) = delete;
};

}  // namespace basalt
