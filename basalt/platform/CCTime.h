#pragma once
// Engine time: a clock that tests can replace.
#include "basalt/platform/linux/CCTime.h"
