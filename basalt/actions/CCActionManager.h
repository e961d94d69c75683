#pragma once
// The action manager stands with the nodes that hold it.
#include "basalt/nodes/CCActionManager.h"
