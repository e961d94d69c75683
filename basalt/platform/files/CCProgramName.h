#pragma once
// The program's own name: the one word that tells this game's settings and
// folders from every other game's on the machine. A game names itself once,
// first thing in main, before anything reads a folder:
//
//     ccSetProgramName("hello");
//
// and then reads HELLO_RESOURCES and HELLO_HOME, installs its resources in
// PREFIX/share/hello and keeps its saved data in $XDG_DATA_HOME/hello
// (~/.local/share/hello). kelmor names itself "kelmor". A program that never
// names itself is named after its executable file ("hello" for
// /usr/bin/hello), or "basalt" when that name cannot be one.

#include <string>

namespace basalt {

// Names the program. A name is 1 to kMaxProgramNameLength letters, digits,
// '-', '_' and '.', not starting with '.'; "" goes back to the default;
// anything else is logged and refused (false), the name staying as it was.
bool ccSetProgramName(const char* name);

// The name set, else the executable's own name, else "basalt".
const std::string& ccProgramName();

// The program's environment setting for `what`: the name in capitals, '-'
// and '.' made '_', then '_' and `what` ("hello", "HOME" -> "HELLO_HOME").
std::string ccProgramSetting(const char* what);

// Writes one line of the game's own to standard error, after the program's
// name: ccProgramLog("touched %d times", n) in a game named "hello" writes
// "hello: touched 3 times". The engine's own lines (CCLog) start "Basalt: ",
// so that a reader tells the game's lines from the engine's.
void ccProgramLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Folder names are at most 255 bytes; a program's name is a word, and the
// longest installed executable names on a desktop are under 40 characters.
const size_t kMaxProgramNameLength = 64;

}  // namespace basalt
