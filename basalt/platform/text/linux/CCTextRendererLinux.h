#pragma once
// System-font text on Linux: font names resolve through fontconfig (an
// unknown name gets fontconfig's best match, the default font), characters
// the font lacks come from the next font that has them, and FreeType
// measures and draws. A game that ships its fonts has its names resolved
// among them instead (useGameFonts(), CCGameFonts.h). Faces are opened once
// per font file and kept. Main thread only.

#include <string>
#include <vector>

#include "basalt/platform/text/CCTextRenderer.h"

namespace basalt {

class CCTextRendererLinux
{
public:
    static CCTextRendererLinux& instance();

    // Makes the fonts in the folder the game's font set, as
    // ccUseGameFonts() describes; the same folder and table again keeps
    // the set in use. Refused (one log line, the set left as it was) when
    // the folder holds no font or the table names a family none of its
    // faces has.
    bool useGameFonts(const std::string& folder, const std::vector<CCFontAlias>& table);

    // Whether any font can be had for the name (with fontconfig there always
    // is one unless no font is installed at all).
    bool hasFont(const char* fontName, int fontSize);

    // The size the text needs: it is split at '\n'; each part is wrapped to
    // constraintWidth and keeps only the whole lines that fit
    // constraintHeight (a constraint of 0 or less is unlimited). Width is the
    // widest part, height the sum of the parts' heights, each rounded up.
    // False when no font can be had.
    bool calculateStringSize(const char* text, const char* fontName, int fontSize, int constraintWidth,
                             int constraintHeight, int* width, int* height);

    // Draws the text, premultiplied, into an RGBA buffer of bufferWidth x
    // bufferHeight pixels (rows top to bottom), wrapped and aligned
    // (0 left, 1 centre, 2 right) in the rectangle whose top left is
    // (rectX, rectY), rows growing downward. Lines that do not fit the
    // rectangle whole are left out, except the first; drawing is clipped to
    // the buffer.
    bool drawString(const char* text, const char* fontName, int fontSize, unsigned char* rgba, int bufferWidth,
                    int bufferHeight, float rectX, float rectY, float rectWidth, float rectHeight, int alignment,
                    const CCTextDrawStyle& style);

    // The lines the text is drawn in when wrapped to the width (0 or less:
    // unlimited), as drawString() and calculateStringSize() lay them out:
    // each the text from its first character to its last, the blanks it
    // was broken at left out. Empty when no font can be had.
    std::vector<std::string> wrappedLines(const char* text, const char* fontName, int fontSize, int width);

    // Height of one line of the font at the size, in pixels (rounded up);
    // 0 when no font can be had.
    int lineHeight(const char* fontName, int fontSize);
    // The font file that draws the character for the name; empty when none.
    std::string fontFileForCharacter(const char* fontName, unsigned int codePoint);

    // The family a font name stands for: the last path component without
    // its extension ("fonts/Marker Felt.ttf" is "Marker Felt").
    static std::string bareFontName(const char* fontName);

private:
    CCTextRendererLinux();
    ~CCTextRendererLinux();
    CCTextRendererLinux(const CCTextRendererLinux&) = delete;
    CCTextRendererLinux& operator=(const CCTextRendererLinux&) = delete;

    struct Impl;
    Impl* m_impl;
};

}  // namespace basalt
