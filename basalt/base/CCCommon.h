#pragma once
// Engine logging.

#include <cstddef>

#include "basalt/base/CCPlatformMacros.h"

namespace basalt {

// Longest message CCLog writes; longer messages are cut.
constexpr int kMaxLogLen = 16 * 1024 - 1;

// Writes "Basalt: " + the formatted message + "\n" to standard error.
void CCLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Memory the engine cannot do without ran out, where the caller has no way to
// report a failure (container storage, table entries, the matrix stacks):
// says so on standard error, naming what was wanted, and stops the process.
[[noreturn]] void ccOutOfMemory(const char* what, size_t bytes);

// Returns p, or reports through ccOutOfMemory when a request of bytes > 0
// came back NULL.
void* ccCheckedAlloc(void* p, size_t bytes, const char* what);

}  // namespace basalt
