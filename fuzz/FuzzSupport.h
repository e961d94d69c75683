#pragma once
// Shared by the fuzz targets: a private scratch folder for readers that only
// take a path, and the one-time set-up every target needs.

#include <cstddef>
#include <cstdint>
#include <string>

namespace basalt {
namespace fuzz {

// A folder of this process under $TMPDIR (or /tmp), removed at exit and
// used as $KELMOR_HOME, so that no run touches the user's files.
const std::string& scratchFolder();

// Takes the first byte of the input as a choice among `choices`, leaving
// the rest as the input; -1 for an empty input.
int takeChoice(const uint8_t*& data, size_t& size, int choices);

// Writes the bytes to scratchFolder()/name, replacing what was there; the
// full path, or an empty string when it could not be written.
std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size);

// Removes scratchFolder()/name and the copies of it the preferences store
// set aside (CCPreferencesStoreLinux::asideCopies).
void removeScratchFiles(const std::string& name);

// A GL context for targets that draw: a hidden 64 x 64 offscreen window of
// the platform view, made current and handed to the director, the first
// time (later calls return the first call's answer). False, with one line
// naming the video driver, when no window can be made. SDL_VIDEODRIVER
// picks the driver when set; "offscreen" otherwise.
bool makeOffscreenContext(const char* title);

// Ends an input that drew: drops every cached texture and waits until the
// GL driver has drawn all the input asked for. The driver's rasteriser
// threads free a frame's memory as they finish it; left pending, those frees
// fall after the input has returned, libFuzzer sees more allocations than
// frees and runs a full leak scan (of a heap holding the driver's compiled
// shaders) after nearly every input, which made the drawing targets run
// ten to forty times fewer inputs a second.
void finishDrawing();

// Runs a target's one-time set-up, from its LLVMFuzzerInitialize. A target
// whose set-up failed would return at once from every input, and a run of
// it would pass while its reader never ran: the process stops here
// instead, with one line naming the target and status 1.
void setUpOrStop(const char* target, bool (*setUp)());

}  // namespace fuzz
}  // namespace basalt
