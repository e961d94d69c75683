/*
 * Builds a GL program from vertex and fragment source, looks up its built-in uniforms and uploads
 * uniform values, skipping those the program already holds. The calls have an order: initialise
 * with the sources, bind attributes, link, then look up the uniforms, after which the built-in
 * values can be sent for each draw. The program id doubles as the state flag: a failed compile or
 * link resets it to 0, and binding attributes, linking and lookups then do nothing. The setters
 * share one cache keyed by location, which asks whether a value must be sent before any glUniform
 * call is made.
 */
#include "basalt/shaders/CCGLProgram.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "basalt/base/ccUthash.h"

#include "basalt/stage/CCStage.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/base/CCCommon.h"
#include "basalt/shaders/ccGLStateCache.h"

namespace basalt {

// One cached uniform value: the bytes last uploaded to a location.
typedef struct _hashUniformEntry
{
    // The hash key, so it must not change while the entry is in the table.
    GLint location;
    unsigned int bytes;
    // Heap copy owned by the entry and freed with it; its length is the bytes field.
    GLvoid* value;
    UT_hash_handle hh;
} tHashUniformEntry;

namespace {

// Put in front of both stages, so a shader can use these uniforms without declaring them. The
// sampler is not among them: a shader that samples a texture declares its own.
const char* kBuiltinBlock = "uniform mat4 CC_PMatrix;\n"
                            "uniform mat4 CC_MVMatrix;\n"
                            "uniform mat4 CC_MVPMatrix;\n"
                            "uniform vec4 CC_Time;\n"
                            "uniform vec4 CC_SinTime;\n"
                            "uniform vec4 CC_CosTime;\n"
                            "uniform vec4 CC_Random01;\n"
                            "//CC INCLUDES END\n\n";

// Must run before the object is deleted, since the driver keeps the log with it. The reported
// length counts the closing zero and the written count does not: for the log "ab" they are 3 and
// 2, and the string gets 2 characters.
std::string infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    if (length <= 0) {
        return std::string();
    }
    std::vector<GLchar> buffer(static_cast<size_t>(length) + 1, 0);
    GLsizei written = 0;
    if (isProgram) {
        glGetProgramInfoLog(object, length, &written, buffer.data());
    } else {
        glGetShaderInfoLog(object, length, &written, buffer.data());
    }
    return std::string(buffer.data(), static_cast<size_t>(written > 0 ? written : 0));
}

// The compiler's log, which runs over several lines, as one.
std::string asOneLine(std::string text)
{
    // Trailing white space goes first, so a final newline does not become a dangling separator:
    // "a\nb\n" comes out as "a; b". The cast keeps isspace defined for characters with the high
    // bit set.
    while (!text.empty() && isspace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos;) {
        text.replace(at, 1, "; ");
    }
    return text.empty() ? std::string("the driver gave no log") : text;
}

}  // namespace

CCGLProgram::CCGLProgram()
    : m_uProgram(0)
    , m_uVertShader(0)
    , m_uFragShader(0)
    , m_pHashForUniforms(nullptr)
    , m_bUsesTime(false)
{
    // No uniform until a linked program looks them up.
    for (GLint& location : m_uUniforms) {
        location = -1;
    }
}

CCGLProgram::~CCGLProgram()
{
    // With the stages left over from a program that was never linked.
    refuse();
    clearUniformCache();
}

void CCGLProgram::clearUniformCache()
{
    tHashUniformEntry* current;
    tHashUniformEntry* tmp;
    // The iterator saves the next entry in tmp, which is what allows the current one to be freed
    // inside the loop.
    HASH_ITER(hh, m_pHashForUniforms, current, tmp)
    {
        HASH_DEL(m_pHashForUniforms, current);
        free(current->value);
        free(current);
    }
    m_pHashForUniforms = nullptr;
}

// Compiles and attaches the stages but does not link, which leaves room for addAttribute. A null
// source skips that stage. On failure no GL object is kept.
bool CCGLProgram::initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray)
{
    m_uProgram = 0;
    m_uVertShader = m_uFragShader = 0;
    // Checked before the first GL call. The ids are already 0 here, so the destructor makes no GL
    // call for a refused program either.
    if (!ccGLContextIsCurrent()) {
        CCLog("shader program refused: no GL context yet: create the view first");
        return false;
    }
    m_uProgram = glCreateProgram();

    if ((vShaderByteArray && !compileShader(&m_uVertShader, GL_VERTEX_SHADER, vShaderByteArray)) ||
        (fShaderByteArray && !compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fShaderByteArray))) {
        refuse();
        return false;
    }

    if (m_uVertShader) {
        glAttachShader(m_uProgram, m_uVertShader);
    }
    if (m_uFragShader) {
        glAttachShader(m_uProgram, m_uFragShader);
    }

    // Cached values describe the uniforms of one program. A new program starts with its own, so an
    // old entry could suppress an upload it needs.
    clearUniformCache();
    return true;
}

bool CCGLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source)
{
    if (!source) {
        return false;
    }

    // GL joins the three strings in this order. The precision line comes first so that it covers
    // the built-in block too; as text precedes the caller's source, that source cannot carry a
    // #version line. The null length array further down means each string ends at its zero.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        kBuiltinBlock,
        source,
    };

    *shader = glCreateShader(type);
    glShaderSource(*shader, sizeof(sources) / sizeof(*sources), sources, nullptr);
    glCompileShader(*shader);

    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    // The id stays in *shader on failure, so the caller's refuse() can delete it.
    if (status != GL_TRUE) {
        CCLog("shader program refused: the %s shader does not compile: %s",
              type == GL_VERTEX_SHADER ? "vertex" : "fragment", asOneLine(infoLog(*shader, false)).c_str());
        return false;
    }
    return true;
}

// Deletes whichever objects exist and zeroes the ids, so a second call does nothing. A shader
// still attached is only marked by glDeleteShader and goes when the program does.
void CCGLProgram::refuse()
{
    if (m_uVertShader) {
        glDeleteShader(m_uVertShader);
    }
    if (m_uFragShader) {
        glDeleteShader(m_uFragShader);
    }
    if (m_uProgram) {
        ccGLDeleteProgram(m_uProgram);
    }
    m_uProgram = m_uVertShader = m_uFragShader = 0;
}

// Takes effect at the next link, so it has to come between initialisation and link().
void CCGLProgram::addAttribute(const char* attributeName, GLuint index)
{
    if (m_uProgram) {
        glBindAttribLocation(m_uProgram, index, attributeName);
    }
}

bool CCGLProgram::link()
{
    if (!m_uProgram) {
        // Refused before: the line that said why is the one report.
        return false;
    }
    glLinkProgram(m_uProgram);

    // The shaders are no longer needed by id, whether or not the link worked. Being attached, they
    // live on until the program is deleted.
    if (m_uVertShader) {
        glDeleteShader(m_uVertShader);
    }
    if (m_uFragShader) {
        glDeleteShader(m_uFragShader);
    }
    m_uVertShader = m_uFragShader = 0;

    // A program that failed to link cannot draw anything: say so instead of
    // handing out a program that silently renders nothing.
    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        CCLog("ERROR: Failed to link program %u: %s", m_uProgram, infoLog(m_uProgram, true).c_str());
        ccGLDeleteProgram(m_uProgram);
        // Zero makes updateUniforms() return early and name lookups answer -1.
        m_uProgram = 0;
        return false;
    }
    return true;
}

// Needs a linked program, as locations are assigned by the link. A uniform the shaders do not use
// gets -1, which the setters ignore.
void CCGLProgram::updateUniforms()
{
    if (!m_uProgram) {
        return;
    }
    m_uUniforms[kCCUniformPMatrix] = glGetUniformLocation(m_uProgram, kCCUniformPMatrix_s);
    m_uUniforms[kCCUniformMVMatrix] = glGetUniformLocation(m_uProgram, kCCUniformMVMatrix_s);
    m_uUniforms[kCCUniformMVPMatrix] = glGetUniformLocation(m_uProgram, kCCUniformMVPMatrix_s);
    m_uUniforms[kCCUniformTime] = glGetUniformLocation(m_uProgram, kCCUniformTime_s);
    m_uUniforms[kCCUniformSinTime] = glGetUniformLocation(m_uProgram, kCCUniformSinTime_s);
    m_uUniforms[kCCUniformCosTime] = glGetUniformLocation(m_uProgram, kCCUniformCosTime_s);
    m_uUniforms[kCCUniformRandom01] = glGetUniformLocation(m_uProgram, kCCUniformRandom01_s);
    m_uUniforms[kCCUniformSampler] = glGetUniformLocation(m_uProgram, kCCUniformSampler_s);

    // Lets setUniformsForBuiltins() skip the stage and the time arithmetic for programs that read
    // none of the three.
    m_bUsesTime = (m_uUniforms[kCCUniformTime] != -1 || m_uUniforms[kCCUniformSinTime] != -1 ||
                   m_uUniforms[kCCUniformCosTime] != -1);

    // glUniform calls write to the program in use, so this one must be bound before the sampler is
    // set. The setters do not bind it themselves.
    use();

    // Sampler on unit 0; a program without CC_Texture0 sends nothing.
    setUniformLocationWith1i(m_uUniforms[kCCUniformSampler], 0);
}

void CCGLProgram::use()
{
    ccGLUseProgram(m_uProgram);
}

GLint CCGLProgram::getUniformLocationForName(const char* name) const
{
    if (!name || !m_uProgram) {
        return -1;
    }
    return glGetUniformLocation(m_uProgram, name);
}

// Answers whether the caller must send the value, and records it if so. The cache is right only
// while uploads go through the setters: a direct glUniform call would leave it out of date.
bool CCGLProgram::updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes)
{
    // Comes before data is read, so setting a missing uniform is harmless and costs no lookup.
    if (location < 0) {
        return false;
    }

    tHashUniformEntry* element = nullptr;
    HASH_FIND_INT(m_pHashForUniforms, &location, element);

    if (!element) {
        // Without memory for the entry the value is sent each time, uncached.
        element = static_cast<tHashUniformEntry*>(malloc(sizeof(*element)));
        void* value = element ? malloc(bytes) : nullptr;
        if (!value) {
            free(element);
            CCLog("uniform %d of program %u: out of memory to cache its value", location, m_uProgram);
            return true;
        }
        element->location = location;
        element->bytes = bytes;
        element->value = value;
        memcpy(element->value, data, bytes);
        HASH_ADD_INT(m_pHashForUniforms, location, element);
        return true;
    }

    // Compares bytes, not numbers: 0.0 and -0.0 count as different and are sent again. The size is
    // tested first, so memcmp stays within both buffers.
    if (element->bytes == bytes && memcmp(element->value, data, bytes) == 0) {
        return false;
    }
    // A location updated with a different size (say, a shorter array)
    // gets storage of the new size instead of being compared past its end.
    if (element->bytes != bytes) {
        void* value = malloc(bytes);
        if (!value) {
            // The old value stays cached; this one is sent uncached.
            CCLog("uniform %d of program %u: out of memory to cache its value", location, m_uProgram);
            return true;
        }
        free(element->value);
        element->value = value;
        element->bytes = bytes;
    }
    // The storage matches the new size by now: 32 cached bytes for two vectors become 16 when a
    // single one is set.
    memcpy(element->value, data, bytes);
    return true;
}

void CCGLProgram::setUniformLocationWith1i(GLint location, GLint i1)
{
    if (updateUniformLocation(location, &i1, sizeof(i1))) {
        glUniform1i(location, i1);
    }
}

void CCGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    if (updateUniformLocation(location, &f1, sizeof(f1))) {
        glUniform1f(location, f1);
    }
}

void CCGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4)
{
    GLfloat floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats))) {
        glUniform4f(location, f1, f2, f3, f4);
    }
}

// The size counts four floats per vector, so 3 vectors read 48 bytes from floats, which must hold
// that many.
void CCGLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, floats, sizeof(float) * 4 * numberOfArrays)) {
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void CCGLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                  unsigned int numberOfMatrices)
{
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 16 * numberOfMatrices)) {
        // GL_FALSE sends the matrices untransposed, so they must already be in column order.
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
    }
}

// Expects this program to be in use and reads the matrix stacks as they stand at the call.
// Matrices unchanged since the last call cost a comparison and no upload.
void CCGLProgram::setUniformsForBuiltins()
{
    kmMat4 matrixP;
    kmMat4 matrixMV;
    kmMat4 matrixMVP;

    kmGLGetMatrix(KM_GL_PROJECTION, &matrixP);
    kmGLGetMatrix(KM_GL_MODELVIEW, &matrixMV);
    // Projection times modelview, in that order: a vertex is taken through the modelview first.
    kmMat4Multiply(&matrixMVP, &matrixP, &matrixMV);

    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformPMatrix], matrixP.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVMatrix], matrixMV.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVPMatrix], matrixMVP.mat, 1);

    if (m_bUsesTime) {
        CCStage* stage = CCStage::current();
        // Time follows the frame count, not a clock: 120 frames at an interval of 1/60 give 2
        // seconds, and CC_Time becomes 0.2, 2, 4, 8.
        float time = static_cast<float>(stage->getTotalFrames() * stage->getAnimationInterval());

        setUniformLocationWith4f(m_uUniforms[kCCUniformTime], time / 10.0f, time, time * 2, time * 4);
        setUniformLocationWith4f(m_uUniforms[kCCUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f, sinf(time));
        setUniformLocationWith4f(m_uUniforms[kCCUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f, cosf(time));
    }

    // Tested here, though the setter would ignore -1 anyway, so that programs without the uniform
    // do not advance the shared rand() sequence.
    if (m_uUniforms[kCCUniformRandom01] != -1) {
        setUniformLocationWith4f(m_uUniforms[kCCUniformRandom01], rand() / 2147483648.0f, rand() / 2147483648.0f,
                                 rand() / 2147483648.0f, rand() / 2147483648.0f);
    }
}

}  // namespace basalt
