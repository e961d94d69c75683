#pragma once
// The platform GL view.
#include "basalt/application/linux/CCEGLView.h"
