/*
 * Holds the GLSL text of the built-in vertex and fragment stages, which the shader cache pairs
 * into programs. CC_MVPMatrix is used without a declaration because CCGLProgram puts the built-in
 * uniform block in front of each source. The stages of a pair meet through varyings of the same
 * name and type, and several stages serve more than one pair, so renaming a varying means changing
 * every partner. Fragment stages set a default float precision under GL_ES, where the language
 * gives them none.
 */
#include "basalt/shaders/ccShaders.h"

namespace basalt {

// ---------------------------------------------------------------- vertex

const GLchar* ccPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const GLchar* ccPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// Passes no colour on, so a tint can come only from the fragment stage.
const GLchar* ccPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// One colour for the whole draw, sent through v_fragmentColor so that ccPositionColor_frag serves
// here unchanged. Both uniforms are 0 after linking until set; the point size matters only when
// drawing points.
const GLchar* ccPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// A colour of (1, 0.5, 0, 0.5) leaves here as (0.5, 0.25, 0, 0.5), which suits blending with
// GL_ONE and GL_ONE_MINUS_SRC_ALPHA.
const GLchar* ccPositionColorLengthTexture_vert = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;

varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    // Premultiplied: the edge fades by coverage alone.
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = CC_MVPMatrix * a_position;
}
)";

// -------------------------------------------------------------- fragment

const GLchar* ccPositionTextureColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// The test reads the texture's alpha before the vertex colour is applied: with a threshold of 0.5,
// a texel of alpha 0.6 is kept even if the vertex alpha is 0.1. Until the threshold is set it is
// 0, and only fully transparent texels are dropped.
const GLchar* ccPositionTextureColorAlphaTest_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;

void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    // Fragments at or below the threshold leave depth and colour untouched.
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const GLchar* ccPositionColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const GLchar* ccPositionTexture_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

// The colour scales all four channels: a texel (1, 1, 1, 0.5) with u_color (1, 0, 0, 0.5) gives
// (1, 0, 0, 0.25).
const GLchar* ccPositionTexture_uColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

// An alpha-only texture samples as black, so a plain product would lose the vertex colour. The
// result is not premultiplied.
const GLchar* ccPositionTextureA8Color_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;

void main()
{
    // Colour from the vertices, coverage from the texture's alpha.
    gl_FragColor = vec4(v_fragmentColor.rgb,
                        v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// step() gives 1 at exactly zero, so (0.6, 0.8), of length 1, still counts as inside, while (1, 1)
// becomes all zeros. Those fragments are written, not discarded, and vanish only through blending.
const GLchar* ccPositionColorLengthTexture_frag = R"(
#ifdef GL_ES
precision lowp float;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    // Full colour inside the unit circle of the coordinates, nothing outside.
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// Reads its own two samplers, not CC_Texture0, so updateUniforms() does not set them. Both start
// at unit 0; the mask needs another unit to differ from the texture. Mask alpha 0.5 and texture
// alpha 0.8 give 0.4 before the vertex colour.
const GLchar* ccExSwitchMask_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;

void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    vec4 maskColor = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_fragmentColor * vec4(texColor.rgb, maskColor.a * texColor.a);
}
)";

}  // namespace basalt
