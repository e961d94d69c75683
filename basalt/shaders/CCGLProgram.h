#pragma once
// A linked GL shader program: a vertex and a fragment stage compiled from
// source with the built-in uniform block in front of them, attributes bound
// to the engine's fixed indices, and a per-location cache of uploaded
// uniform values so unchanged values are not sent again.

#include <GLES2/gl2.h>

#include "basalt/base/CCObject.h"

namespace basalt {

// Slots of the built-in uniform table, in lookup order.
enum {
    kCCUniformPMatrix,
    kCCUniformMVMatrix,
    kCCUniformMVPMatrix,
    kCCUniformTime,
    kCCUniformSinTime,
    kCCUniformCosTime,
    kCCUniformRandom01,
    kCCUniformSampler,

    kCCUniform_MAX,
};

// Keys of the built-in programs in the shader cache.
#define kCCShader_PositionTextureColor "ShaderPositionTextureColor"
#define kCCShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kCCShader_PositionColor "ShaderPositionColor"
#define kCCShader_PositionTexture "ShaderPositionTexture"
#define kCCShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kCCShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kCCShader_Position_uColor "ShaderPosition_uColor"
#define kCCShader_PositionLengthTexureColor "ShaderPositionLengthTextureColor"
#define kCCShader_ControlSwitch "Shader_ControlSwitch"

// Built-in uniform names.
#define kCCUniformPMatrix_s "CC_PMatrix"
#define kCCUniformMVMatrix_s "CC_MVMatrix"
#define kCCUniformMVPMatrix_s "CC_MVPMatrix"
#define kCCUniformTime_s "CC_Time"
#define kCCUniformSinTime_s "CC_SinTime"
#define kCCUniformCosTime_s "CC_CosTime"
#define kCCUniformRandom01_s "CC_Random01"
#define kCCUniformSampler_s "CC_Texture0"
#define kCCUniformAlphaTestValue "CC_alpha_value"

// Attribute names bound to the fixed indices.
#define kCCAttributeNameColor "a_color"
#define kCCAttributeNamePosition "a_position"
#define kCCAttributeNameTexCoord "a_texCoord"

struct _hashUniformEntry;

class CCGLProgram : public CCObject
{
public:
    CCGLProgram();
    ~CCGLProgram() override;

    // Creates the program and compiles and attaches each non-null stage.
    // False, with one line saying why (the compiler's log, or that there is
    // no GL context yet), when a stage does not compile: the program is then
    // refused, its name is 0, and whatever uses it draws nothing.
    bool initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);

    void addAttribute(const char* attributeName, GLuint index);
    // Links and deletes the stages. False when GL reports the link failed
    // (the program is then deleted and its name is 0), or when the program
    // was refused already.
    bool link();
    // Looks up the built-in uniforms, makes the program current and points
    // CC_Texture0 at texture unit 0. A refused program has none.
    void updateUniforms();
    void use();

    // Location of a uniform of this program, -1 when it has none.
    GLint getUniformLocationForName(const char* name) const;

    // Each uploads only when the value differs from the last one sent to
    // that location of this program.
    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);

    // Uploads projection, model-view and their product from the matrix
    // stacks, and the time and random uniforms when the program has them.
    void setUniformsForBuiltins();

    GLuint getProgram() const { return m_uProgram; }
    GLint getUniformLocation(int slot) const { return m_uUniforms[slot]; }
    bool usesTime() const { return m_bUsesTime; }

private:
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source);
    // Deletes the stages and the program: what is left draws nothing.
    void refuse();
    // True when the value must be uploaded (new or changed).
    bool updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes);
    void clearUniformCache();

    GLuint m_uProgram;
    GLuint m_uVertShader;
    GLuint m_uFragShader;
    GLint m_uUniforms[kCCUniform_MAX];
    struct _hashUniformEntry* m_pHashForUniforms;
    bool m_bUsesTime;
};

}  // namespace basalt
