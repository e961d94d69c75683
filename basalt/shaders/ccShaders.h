#pragma once
// Source text of the built-in shader stages. Each stage is compiled with a
// precision line and the built-in uniform block put in front of it (see
// CCGLProgram), so the sources use CC_MVPMatrix and friends without
// declaring them.

#include <GLES2/gl2.h>

namespace basalt {

// Vertex stages.
extern const GLchar* ccPositionTextureColor_vert;        // position, colour, texture coordinates
extern const GLchar* ccPositionColor_vert;               // position, colour
extern const GLchar* ccPositionTexture_vert;             // position, texture coordinates
extern const GLchar* ccPosition_uColor_vert;             // position; colour and point size from uniforms
extern const GLchar* ccPositionColorLengthTexture_vert;  // position, colour, distance coordinates

// Fragment stages.
extern const GLchar* ccPositionTextureColor_frag;
extern const GLchar* ccPositionTextureColorAlphaTest_frag;
extern const GLchar* ccPositionColor_frag;
extern const GLchar* ccPositionTexture_frag;
extern const GLchar* ccPositionTexture_uColor_frag;
extern const GLchar* ccPositionTextureA8Color_frag;
extern const GLchar* ccPositionColorLengthTexture_frag;
extern const GLchar* ccExSwitchMask_frag;

}  // namespace basalt
