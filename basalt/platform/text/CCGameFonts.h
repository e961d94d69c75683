#pragma once
// A game's own fonts. A phone app carries the faces it draws with, so that
// its text looks the same on every phone; a game on the engine can do the
// same: it ships font files in a folder of its resources ("fonts/" unless
// it names another) and, before its first text, makes them its font set
// with one call and a table of the family names it asks for:
//
//     ccUseGameFonts({{"Arial", "DejaVu Sans"}, {"Futura", "DejaVu Sans"}});
//
// From then on every font name a label asks for resolves among the
// folder's faces, never among the machine's fonts:
//   - a name of the table (case does not matter) to the family it stands for;
//   - the family name of one of the folder's faces to that family;
//   - a "Family-Style" name ("Verdana-Bold"), the platform's way of naming
//     a style, that is neither: its family part resolved by these rules, in
//     that style (bold, light, italic, ...);
//   - any other name to the table's first family (the folder's first face's
//     family with an empty table).
// Within a family the face nearest the style is drawn (upright before
// slanted, then the nearest weight, then normal width). A character the
// chosen face lacks comes from the folder's other faces, in the order of
// their file names; only a character none of them has comes from the
// machine's fonts.
//
// Without the call, font names resolve among the machine's fonts, as the
// machine's font configuration (fontconfig) chooses.

#include <string>
#include <vector>

namespace basalt {

// A family name a game asks for, and the family of a shipped face that draws
// it.
struct CCFontAlias
{
    std::string name;
    std::string family;
};

// Makes the font files in `folder` the game's font set, with the table
// above. An empty folder is "fonts" in the resource folder; a relative one
// is looked up as resources are. Refused, with one log line saying why,
// and the font set left as it was, when the folder holds no font or a
// table entry stands for a family none of its faces has. Text drawn
// before the call keeps the font it was drawn with. Main thread only.
bool ccUseGameFonts(const std::vector<CCFontAlias>& table, const std::string& folder = std::string());

}  // namespace basalt
