#include "basalt/math/kmMat4Stack.h"

#include "basalt/base/CCCommon.h"

#include <cstdlib>
#include <cstring>

#include "basalt/base/CCPlatformMacros.h"

namespace basalt {

static const int kInitialStackSize = 30;
static const int kStackIncrement = 50;

void km_mat4_stack_initialize(km_mat4_stack* stack)
{
    stack->stack = (kmMat4*)ccCheckedAlloc(malloc(sizeof(kmMat4) * kInitialStackSize),
                                           sizeof(kmMat4) * kInitialStackSize, "a matrix stack");
    stack->item_count = 0;
    stack->top = nullptr;
    stack->capacity = kInitialStackSize;
}

void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item)
{
    // The item may lie in this stack's storage (pushing a copy of the top):
    // copy it before any reallocation.
    stack->top = &stack->stack[stack->item_count];
    memcpy(stack->top, item, sizeof(kmMat4));
    stack->item_count++;

    if (stack->item_count >= stack->capacity) {
        kmMat4* temp = stack->stack;
        stack->capacity += kStackIncrement;
        stack->stack = (kmMat4*)ccCheckedAlloc(malloc(sizeof(kmMat4) * stack->capacity),
                                               sizeof(kmMat4) * stack->capacity, "a matrix stack");
        memcpy(stack->stack, temp, sizeof(kmMat4) * (stack->capacity - kStackIncrement));
        free(temp);
        stack->top = &stack->stack[stack->item_count - 1];
    }
}

void km_mat4_stack_pop(km_mat4_stack* stack)
{
    CCAssert(stack->item_count > 0, "Cannot pop an empty stack");
    stack->item_count--;
    // An emptied stack has no top rather than a pointer before its storage.
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
}

void km_mat4_stack_release(km_mat4_stack* stack)
{
    free(stack->stack);
    stack->stack = nullptr;
    stack->top = nullptr;
    stack->item_count = 0;
    stack->capacity = 0;
}

}  // namespace basalt
