#pragma once
// The hash tables' macros, with the engine's report when one cannot grow: a
// table that loses an entry would corrupt what it indexes, so the process
// stops, but never without saying why. Include this instead of <uthash.h>.

#include "basalt/base/CCCommon.h"

#ifndef uthash_fatal
#define uthash_fatal(msg) ::basalt::ccOutOfMemory("a hash table", 0)
#endif
#include <uthash.h>
