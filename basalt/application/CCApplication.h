#pragma once
// The platform application object the game's delegate derives from.
#include "basalt/application/linux/CCApplication.h"
