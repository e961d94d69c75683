/*
 * Draws each shape at once with a single GL call, through one uniform-colour program held in
 * file-level state. The public functions check their points and hand them to drawPoints(), which
 * fetches the program on first use. Outlines take the stored colour s_tColor, while solid shapes
 * take theirs as an argument and leave it alone.
 */
#include "basalt/draw/CCDrawingPrimitives.h"

#include <GLES2/gl2.h>

#include "basalt/stage/CCStage.h"
#include "basalt/base/CCCommon.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"

namespace basalt {

namespace {

bool s_bInitialized = false;
CCGLProgram* s_pShader = nullptr;
int s_nColorLocation = -1;
int s_nPointSizeLocation = -1;
ccColor4F s_tColor = {1.0f, 1.0f, 1.0f, 1.0f};

void lazy_init()
{
    if (s_bInitialized) return;
    s_pShader = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    // The flag stays false when the program is missing, so the next primitive tries again.
    if (!s_pShader) return;
    // The reference held here keeps the program alive until ccDrawFree() releases it.
    s_pShader->retain();
    s_nColorLocation = s_pShader->getUniformLocationForName("u_color");
    s_nPointSizeLocation = s_pShader->getUniformLocationForName("u_pointSize");
    s_bInitialized = true;
}

// The steps every primitive shares: program, matrices, colour, positions
// from the caller's points, one draw.
void drawPoints(GLenum mode, const CCPoint* points, unsigned int count, const ccColor4F& color)
{
    lazy_init();
    if (!s_pShader) return;
    s_pShader->use();
    s_pShader->setUniformsForBuiltins();
    // Passes four floats starting at r, which relies on r, g, b and a lying next to each other.
    s_pShader->setUniformLocationWith4fv(s_nColorLocation, (GLfloat*)&color.r, 1);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    // Stride 0 means tightly packed, so a CCPoint has to be exactly two floats. GL reads the array
    // during the draw call below, so it need not outlive this function.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(mode, 0, (GLsizei)count);
    CC_INCREMENT_GL_DRAWS(1);
}

// A primitive given no points, or a null array for some, draws nothing.
bool pointsUsable(const CCPoint* points, unsigned int count, const char* what)
{
    // An empty shape is normal and passes silently; only a null array with a count is logged.
    if (count == 0) return false;
    if (!points) {
        CCLog("%s refused: no points for a count of %u", what, count);
        return false;
    }
    return true;
}

}  // namespace

void ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon)
{
    if (!pointsUsable(vertices, numOfVertices, "ccDrawPoly")) return;
    drawPoints(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numOfVertices, s_tColor);
}

// Each triangle shares the first point, so the whole polygon must be visible from it, as in any
// convex one.
void ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color)
{
    if (!pointsUsable(poli, numberOfPoints, "ccDrawSolidPoly")) return;
    drawPoints(GL_TRIANGLE_FAN, poli, numberOfPoints, color);
}

void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color)
{
    // The corners go round the rectangle, as the fan needs: (1, 2) and (5, 4) give (1, 2), (5, 2),
    // (5, 4), (1, 4).
    const CCPoint vertices[] = {
        origin,
        CCPoint(destination.x, origin.y),
        destination,
        CCPoint(origin.x, destination.y),
    };
    ccDrawSolidPoly(vertices, 4, color);
}

void ccDrawColor4F(float r, float g, float b, float a)
{
    s_tColor = ccc4f(r, g, b, a);
}

void ccDrawColor4B(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    s_tColor = ccc4f(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// Can be called before anything was drawn or twice in a row. The outline colour is kept.
void ccDrawFree()
{
    CC_SAFE_RELEASE_NULL(s_pShader);
    s_nColorLocation = -1;
    s_nPointSizeLocation = -1;
    s_bInitialized = false;
}

}  // namespace basalt
