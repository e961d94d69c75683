#pragma once
// The GL state cache: every program, texture, blend, vertex-array and
// vertex-attribute change of the engine goes through these functions, which
// remember the last value and skip GL calls that would change nothing.
// Code that changes that GL state directly must set it back or call
// ccGLInvalidateStateCache(). Main thread only.

#include <GLES2/gl2.h>

namespace basalt {

// Fixed attribute indices, the same in every program.
enum {
    kCCVertexAttrib_Position,
    kCCVertexAttrib_Color,
    kCCVertexAttrib_TexCoords,

    kCCVertexAttrib_MAX,
};

// Flags for ccGLEnableVertexAttribs.
enum {
    kCCVertexAttribFlag_None = 0,

    kCCVertexAttribFlag_Position = 1 << 0,
    kCCVertexAttribFlag_Color = 1 << 1,
    kCCVertexAttribFlag_TexCoords = 1 << 2,

    kCCVertexAttribFlag_PosColorTex = (kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color |
                                       kCCVertexAttribFlag_TexCoords),
};

// Server-state flags nodes hand to ccGLEnable (which ignores them).
typedef enum {
    CC_GL_ALL = 0,
} ccGLServerState;

// Texture units whose bindings are cached.
const int kCCMaxActiveTexture = 16;

// Forgets every cached value and frees the matrix stacks.
void ccGLInvalidateStateCache();

// True when this thread has a current GL context. Without one (before the
// view opens) every GL call does nothing and answers zero.
bool ccGLContextIsCurrent();

void ccGLUseProgram(GLuint program);
void ccGLDeleteProgram(GLuint program);

// (GL_ONE, GL_ZERO) turns blending off; any other pair turns it on.
void ccGLBlendFunc(GLenum sfactor, GLenum dfactor);
// The same for a draw whose every source pixel is known to be opaque when
// sourceOpaque is true: the normal functions (source over, premultiplied or
// straight) then give the source pixel itself, so blending is turned off
// and the rasteriser writes the pixels without reading the target. Any
// other pair is set as it is.
void ccGLBlendFuncForSource(GLenum sfactor, GLenum dfactor, bool sourceOpaque);

// Called after the projection changed; nothing depends on it yet.
void ccSetProjectionMatrixDirty();

// Enables exactly the attribute arrays named by the flags and leaves no
// vertex-array object bound.
void ccGLEnableVertexAttribs(unsigned int flags);

void ccGLBindTexture2D(GLuint textureId);
// Binds on the given unit (0..15) and leaves that unit active.
void ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId);
void ccGLDeleteTexture(GLuint textureId);

// Needs the vertex-array-object extension; without it only 0 is accepted.
void ccGLBindVAO(GLuint vaoId);

void ccGLEnable(ccGLServerState flags);

}  // namespace basalt
