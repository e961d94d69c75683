#pragma once
// The display link that calls the director once per frame.
#include "basalt/application/linux/CCDirectorCaller.h"
