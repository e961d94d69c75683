#pragma once
// The fonts kelmor draws with: the faces it ships in its resources' fonts/
// folder, and the one table from the family names its screens and games ask
// for (the phone's font names) to those faces.

#include <vector>

#include "basalt/platform/text/CCGameFonts.h"

// Each family name the app asks for and the shipped family that draws it;
// the first is also what any other name gets. "Family-Style" names
// ("Verdana-Bold") take their family's face of that style.
const std::vector<basalt::CCFontAlias>& appFontTable();

// Makes the shipped faces the app's font set (before the first text is
// drawn); false, with the reason logged, when they cannot be had: the text
// then comes from the machine's fonts.
bool useAppFonts();
