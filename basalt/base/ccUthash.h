#pragma once
// The hash tables' macros, with the engine's report when one cannot grow: a
// table that loses an entry would corrupt what it indexes, so the process
// stops, but never without saying why. Include this instead of <uthash.h>.

#include "basalt/base/CCCommon.h"

#ifndef uthash_fatal
#define uthash_fatal(msg) ::basalt::ccOutOfMemory("a hash table", 0)
#endif
#include <uthash.h>

// Most tables the engine makes are small (an object's few attributes, a
// point's two coordinates): they start with 4 buckets instead of the macros'
// 32, and grow as usual when a chain gets long. A table remembers its own
// bucket count, so tables made elsewhere with the default mix freely.
#undef HASH_INITIAL_NUM_BUCKETS
#undef HASH_INITIAL_NUM_BUCKETS_LOG2
#define HASH_INITIAL_NUM_BUCKETS 4U
#define HASH_INITIAL_NUM_BUCKETS_LOG2 2U
