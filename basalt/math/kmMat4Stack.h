#pragma once
// A growable stack of matrices. It starts with room for 30 and grows by 50
// at a time, so deep scene graphs do not reallocate on every frame.

#include "basalt/math/kmMat4.h"

namespace basalt {

typedef struct km_mat4_stack
{
    int capacity;
    int item_count;
    kmMat4* top;  // NULL while the stack is empty
    kmMat4* stack;
} km_mat4_stack;

void km_mat4_stack_initialize(km_mat4_stack* stack);
// Copies *item on top of the stack.
void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item);
// Popping an empty stack stops the process.
void km_mat4_stack_pop(km_mat4_stack* stack);
void km_mat4_stack_release(km_mat4_stack* stack);

}  // namespace basalt
