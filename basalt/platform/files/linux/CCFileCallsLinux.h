#pragma once
// The file calls of the file service (CCFileUtils.h) made with the system's
// own: open, fstat, pread, fsync, rename.

#include <string>

#include "basalt/platform/files/CCFileUtils.h"

namespace basalt {

// Fills the driver's file calls.
void ccFillLinuxFileCalls(CCFilesDriver& driver);

// ccOpenRegularFile with the open(2) flags and the mode of a file it
// creates: the reader's O_RDONLY, or the home lock's
// O_RDWR | O_CREAT | O_NOFOLLOW. The same rule: never waits, a regular
// file only, close-on-exec.
int ccOpenRegularFileLinux(const std::string& path, int flags, std::string* why, unsigned int mode = 0600);

}  // namespace basalt
