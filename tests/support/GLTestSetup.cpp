/*
 * Brings GL to the starting state for 2D drawing: the context is made current before the GPU is
 * queried, and the projection is then built from the window's own size.
 */
#include "GLTestSetup.h"

#include "HeadlessGL.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/math/kmMat4.h"
#include "basalt/platform/gl/CCConfiguration.h"
#include "basalt/shaders/ccGLStateCache.h"

namespace basalt {
namespace test {

void set2DProjection(float width, float height)
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, width, 0, height, -1024, 1024);
    // Multiplies onto the identity loaded above, so no earlier projection carries over.
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
}

void prepare2DProjection()
{
    HeadlessGL& gl = HeadlessGL::instance();
    gl.makeCurrent();
    CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    ccGLInvalidateStateCache();
    set2DProjection((float)gl.width(), (float)gl.height());
}

}  // namespace test
}  // namespace basalt
