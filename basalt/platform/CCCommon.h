#pragma once
// Engine logging.

#include "basalt/platform/CCPlatformMacros.h"

namespace basalt {

// Longest message CCLog writes; longer messages are cut.
constexpr int kMaxLogLen = 16 * 1024 - 1;

// Writes "Basalt: " + the formatted message + "\n" to standard output.
void CCLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

}  // namespace basalt
