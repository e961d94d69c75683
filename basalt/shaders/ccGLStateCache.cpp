#include "basalt/shaders/ccGLStateCache.h"

#include "basalt/math/kmGLMatrix.h"
#include "basalt/platform/gl/CCGLExtensions.h"

namespace basalt {

namespace {

// All "unknown" sentinels are -1 seen as unsigned: no GL name equals it, so
// the first real request always reaches GL.
const GLuint kUnknown = static_cast<GLuint>(-1);

GLuint s_uCurrentShaderProgram = kUnknown;
GLuint s_uCurrentBoundTexture[kCCMaxActiveTexture] = {
    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
};
GLenum s_eBlendingSource = kUnknown;
GLenum s_eBlendingDest = kUnknown;
bool s_bVertexAttribPosition = false;
bool s_bVertexAttribColor = false;
bool s_bVertexAttribTexCoords = false;
GLuint s_uVAO = 0;

void setAttrib(bool& cached, bool wanted, GLuint index)
{
    if (cached == wanted) {
        return;
    }
    if (wanted) {
        glEnableVertexAttribArray(index);
    } else {
        glDisableVertexAttribArray(index);
    }
    cached = wanted;
}

}  // namespace

void ccGLInvalidateStateCache()
{
    kmGLFreeAll();
    s_bVertexAttribPosition = false;
    s_bVertexAttribColor = false;
    s_bVertexAttribTexCoords = false;
    s_uCurrentShaderProgram = kUnknown;
    for (int i = 0; i < kCCMaxActiveTexture; i++) {
        s_uCurrentBoundTexture[i] = kUnknown;
    }
    s_eBlendingSource = kUnknown;
    s_eBlendingDest = kUnknown;
    s_uVAO = 0;
}

bool ccGLContextIsCurrent()
{
    // The one call with an answer that cannot be zero when a context is
    // current.
    return glGetString(GL_VERSION) != nullptr;
}

void ccGLUseProgram(GLuint program)
{
    if (program != s_uCurrentShaderProgram) {
        s_uCurrentShaderProgram = program;
        glUseProgram(program);
    }
}

void ccGLDeleteProgram(GLuint program)
{
    if (program == s_uCurrentShaderProgram) {
        s_uCurrentShaderProgram = kUnknown;
    }
    glDeleteProgram(program);
}

void ccGLBlendFunc(GLenum sfactor, GLenum dfactor)
{
    if (sfactor == s_eBlendingSource && dfactor == s_eBlendingDest) {
        return;
    }
    s_eBlendingSource = sfactor;
    s_eBlendingDest = dfactor;
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

void ccGLBlendFuncForSource(GLenum sfactor, GLenum dfactor, bool sourceOpaque)
{
    const bool sourceOver = (sfactor == GL_ONE || sfactor == GL_SRC_ALPHA) && dfactor == GL_ONE_MINUS_SRC_ALPHA;
    if (sourceOpaque && sourceOver) {
        ccGLBlendFunc(GL_ONE, GL_ZERO);
    } else {
        ccGLBlendFunc(sfactor, dfactor);
    }
}

void ccSetProjectionMatrixDirty() {}

void ccGLEnableVertexAttribs(unsigned int flags)
{
    ccGLBindVAO(0);
    setAttrib(s_bVertexAttribPosition, (flags & kCCVertexAttribFlag_Position) != 0, kCCVertexAttrib_Position);
    setAttrib(s_bVertexAttribColor, (flags & kCCVertexAttribFlag_Color) != 0, kCCVertexAttrib_Color);
    setAttrib(s_bVertexAttribTexCoords, (flags & kCCVertexAttribFlag_TexCoords) != 0, kCCVertexAttrib_TexCoords);
}

void ccGLBindTexture2D(GLuint textureId)
{
    ccGLBindTexture2DN(0, textureId);
}

void ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId)
{
    if (textureUnit >= static_cast<GLuint>(kCCMaxActiveTexture)) {
        // Beyond the cached units: bind without caching rather than write
        // past the table. GL reports a unit it does not have.
        glActiveTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
        return;
    }
    if (s_uCurrentBoundTexture[textureUnit] != textureId) {
        s_uCurrentBoundTexture[textureUnit] = textureId;
        glActiveTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
    }
}

void ccGLDeleteTexture(GLuint textureId)
{
    // GL unbinds a deleted texture from every unit, and may hand the same
    // name out again: forget it wherever it is cached, not only on unit 0,
    // or a later bind of the recycled name on another unit would be skipped.
    for (int i = 0; i < kCCMaxActiveTexture; i++) {
        if (s_uCurrentBoundTexture[i] == textureId) {
            s_uCurrentBoundTexture[i] = kUnknown;
        }
    }
    glDeleteTextures(1, &textureId);
}

void ccGLBindVAO(GLuint vaoId)
{
    if (s_uVAO != vaoId) {
        PFNGLBINDVERTEXARRAYOESPROC bind = ccGLExtensions().bindVertexArray;
        if (!bind) {
            return;
        }
        s_uVAO = vaoId;
        bind(vaoId);
    }
}

void ccGLEnable(ccGLServerState flags)
{
    (void)flags;
}

}  // namespace basalt
