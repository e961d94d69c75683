/*
 * Keeps three matrix stacks and a pointer to the selected one, on which push, pop, load, multiply
 * and translate act; kmGLGetMatrix names its stack itself and leaves the selection alone.
 * Selecting, pushing, loading, multiplying and reading create the stacks on demand, while popping
 * and translating rely on an earlier call having done so.
 */
#include "basalt/math/kmGLMatrix.h"

#include "basalt/base/CCPlatformMacros.h"

namespace basalt {

km_mat4_stack modelview_matrix_stack;
km_mat4_stack projection_matrix_stack;
km_mat4_stack texture_matrix_stack;
km_mat4_stack* current_stack = nullptr;

static bool s_bInitialized = false;

// The top of the current stack, which must exist: writing through a missing
// top would corrupt memory rather than fail.
static kmMat4* currentTop()
{
    CCAssert(current_stack != nullptr && current_stack->top != nullptr, "Matrix stack is empty");
    return current_stack->top;
}

void kmGLLazyInitialize()
{
    if (s_bInitialized) {
        return;
    }

    kmMat4 identity;
    kmMat4Identity(&identity);

    km_mat4_stack_initialize(&modelview_matrix_stack);
    km_mat4_stack_initialize(&projection_matrix_stack);
    km_mat4_stack_initialize(&texture_matrix_stack);

    current_stack = &modelview_matrix_stack;
    s_bInitialized = true;

    // Each stack gets a bottom identity, so that currentTop() has a matrix to return before any
    // caller pushes one.
    km_mat4_stack_push(&modelview_matrix_stack, &identity);
    km_mat4_stack_push(&projection_matrix_stack, &identity);
    km_mat4_stack_push(&texture_matrix_stack, &identity);
}

void kmGLFreeAll()
{
    km_mat4_stack_release(&modelview_matrix_stack);
    km_mat4_stack_release(&projection_matrix_stack);
    km_mat4_stack_release(&texture_matrix_stack);

    // Clearing the flag lets kmGLLazyInitialize build the stacks again, with model-view selected
    // whatever the mode was before.
    s_bInitialized = false;
    current_stack = nullptr;
}

void kmGLMatrixMode(kmGLEnum mode)
{
    kmGLLazyInitialize();

    switch (mode) {
    case KM_GL_MODELVIEW: current_stack = &modelview_matrix_stack; break;
    case KM_GL_PROJECTION: current_stack = &projection_matrix_stack; break;
    case KM_GL_TEXTURE: current_stack = &texture_matrix_stack; break;
    default: CCAssert(0, "Invalid matrix mode specified"); break;
    }
}

void kmGLPushMatrix()
{
    kmGLLazyInitialize();
    // Duplicates the top, so later changes touch only the copy and a pop brings back the saved
    // matrix.
    km_mat4_stack_push(current_stack, currentTop());
}

void kmGLPopMatrix()
{
    CCAssert(s_bInitialized, "Cannot Pop empty matrix stack");
    km_mat4_stack_pop(current_stack);
}

void kmGLLoadIdentity()
{
    kmGLLazyInitialize();
    kmMat4Identity(currentTop());
}

void kmGLMultMatrix(const kmMat4* pIn)
{
    kmGLLazyInitialize();
    kmMat4* top = currentTop();
    // The new matrix goes on the right, so with column vectors it acts on a point before the
    // transforms already accumulated.
    kmMat4Multiply(top, top, pIn);
}

void kmGLTranslatef(float x, float y, float z)
{
    kmMat4 translation;
    kmMat4Translation(&translation, x, y, z);
    kmMat4* top = currentTop();
    kmMat4Multiply(top, top, &translation);
}

void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut)
{
    kmGLLazyInitialize();

    switch (mode) {
    case KM_GL_MODELVIEW: kmMat4Assign(pOut, modelview_matrix_stack.top); break;
    case KM_GL_PROJECTION: kmMat4Assign(pOut, projection_matrix_stack.top); break;
    case KM_GL_TEXTURE: kmMat4Assign(pOut, texture_matrix_stack.top); break;
    default: break;
    }
}

}  // namespace basalt
