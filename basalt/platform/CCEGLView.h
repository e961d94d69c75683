#pragma once
// The platform GL view.
#include "basalt/platform/linux/CCEGLView.h"
