#pragma once
// Software model-view, projection and texture matrix stacks with a current
// stack selected by mode, in the style of fixed-function GL (GL ES 2 has no
// matrix stacks of its own). Main thread only.

#include "basalt/math/kmMat4Stack.h"

namespace basalt {

#define KM_GL_MODELVIEW 0x1700
#define KM_GL_PROJECTION 0x1701
#define KM_GL_TEXTURE 0x1702

typedef unsigned int kmGLEnum;

extern km_mat4_stack modelview_matrix_stack;
extern km_mat4_stack projection_matrix_stack;
extern km_mat4_stack texture_matrix_stack;
// The stack selected by kmGLMatrixMode; NULL until the stacks exist.
extern km_mat4_stack* current_stack;

// Creates the three stacks, each holding an identity matrix, on first use.
void kmGLLazyInitialize();
// Releases the three stacks; the next use starts again from identities.
void kmGLFreeAll();

void kmGLMatrixMode(kmGLEnum mode);
void kmGLPushMatrix();
void kmGLPopMatrix();
void kmGLLoadIdentity();
// Current top = current top x pIn.
void kmGLMultMatrix(const kmMat4* pIn);
// Current top = current top x translation; the stacks must already exist.
void kmGLTranslatef(float x, float y, float z);
// Copies the top of the named stack; an unknown mode leaves pOut untouched.
void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut);

}  // namespace basalt
