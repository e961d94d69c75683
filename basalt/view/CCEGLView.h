#pragma once
// The platform GL view.
#include "basalt/view/linux/CCEGLView.h"
