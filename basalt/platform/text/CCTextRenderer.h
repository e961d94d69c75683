#pragma once
// The system-font text service: how a text is drawn, and the driver a
// backend installs to measure and draw it. The image draws a label's text
// through it, and the game's fonts (CCGameFonts.h) choose its font set.
// Until a backend installs its driver the hooks are empty: the caller logs
// one line and refuses.

#include <string>
#include <vector>

#include "basalt/base/CCInstalledDriver.h"
#include "basalt/platform/text/CCGameFonts.h"

namespace basalt {

// How the text is drawn; colours are 0 to 1.
struct CCTextDrawStyle
{
    float fillR = 1, fillG = 1, fillB = 1;
    bool shadow = false;
    // Offsets in image space with y up: a positive y moves the shadow up.
    float shadowOffsetX = 0, shadowOffsetY = 0;
    float shadowBlur = 0;
    bool stroke = false;
    float strokeR = 0, strokeG = 0, strokeB = 0;
    float strokeSize = 0;
};

// System-font text: the three questions the image asks of the renderer, and
// the game's own font set
// (their meaning is the renderer's, see the backend's text renderer).
struct CCTextDriver
{
    bool (*hasFont)(const char* fontName, int fontSize) = nullptr;
    bool (*calculateStringSize)(const char* text, const char* fontName, int fontSize, int constraintWidth,
                                int constraintHeight, int* width, int* height) = nullptr;
    bool (*drawString)(const char* text, const char* fontName, int fontSize, unsigned char* rgba, int bufferWidth,
                       int bufferHeight, float rectX, float rectY, float rectWidth, float rectHeight, int alignment,
                       const CCTextDrawStyle& style) = nullptr;
    // Makes the fonts in the folder (a full path) the game's font set
    // (CCGameFonts.h).
    bool (*useFonts)(const std::string& folder, const std::vector<CCFontAlias>& table) = nullptr;
};

// The driver installed (empty until a backend installs one).
inline const CCTextDriver& ccTextDriver()
{
    return CCInstalledDriver<CCTextDriver>::get();
}
// Replaces the driver; the backend's install calls it.
inline void ccInstallTextDriver(const CCTextDriver& driver)
{
    CCInstalledDriver<CCTextDriver>::install(driver);
}

}  // namespace basalt
