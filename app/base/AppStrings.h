#pragma once
// The localised string table and its lookup: the player's words for every
// key the menus, boxes and alerts show.

#include <string>

namespace basalt {
class CCDictionary;
}  // namespace basalt

// The localised string table, loaded at launch and kept for the process.
extern basalt::CCDictionary* localizedStrings;

// The text under the key, or the empty text when the table (or the key) is
// missing. Never null.
const char* localizedString(const std::string& key);

// Makes the table file (a property list of the resource folder) the
// localised string table; false, the table unchanged, when it cannot be
// read.
bool useStringTable(const std::string& file);
