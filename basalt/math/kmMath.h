#pragma once
// All of the engine's matrix and vector maths and the matrix stacks.

#include "basalt/math/kmUtility.h"
#include "basalt/math/kmVec3.h"
#include "basalt/math/kmVec4.h"
#include "basalt/math/kmMat4.h"
#include "basalt/math/kmMat4Stack.h"
#include "basalt/math/kmGLMatrix.h"
