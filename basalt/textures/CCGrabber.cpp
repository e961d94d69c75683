/*
 * Attaches a texture to a private framebuffer and switches drawing to it and back. A successful
 * grab comes first, then each beforeRender is paired with an afterRender. The saved binding and
 * clear colour are single members, so a nested beforeRender, or a grab between the two, would
 * overwrite what afterRender restores.
 */
#include "basalt/textures/CCGrabber.h"

#include "basalt/base/CCCommon.h"
#include "basalt/textures/CCTexture2D.h"

namespace basalt {

CCGrabber::CCGrabber(void)
    : m_FBO(0)
    , m_oldFBO(0)
{
    for (int i = 0; i < 4; ++i) {
        m_oldClearColor[i] = 0.0f;
    }
    glGenFramebuffers(1, &m_FBO);
}

CCGrabber::~CCGrabber(void)
{
    glDeleteFramebuffers(1, &m_FBO);
}

bool CCGrabber::grab(CCTexture2D* pTexture)
{
    if (!pTexture) {
        return false;
    }
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);

    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pTexture->getName(), 0);

    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Rebound before the status is examined, so a failed grab also leaves the caller's framebuffer
    // in place.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        CCLog("Frame Grabber: could not attach texture to framebuffer (status 0x%x)", status);
        return false;
    }
    return true;
}

void CCGrabber::beforeRender(CCTexture2D* pTexture)
{
    (void)pTexture;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);

    // The clear colour belongs to the GL context, not the framebuffer, so it must be saved before
    // it is changed.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCGrabber::afterRender(CCTexture2D* pTexture)
{
    (void)pTexture;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
    glClearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
}

}  // namespace basalt
