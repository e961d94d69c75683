#pragma once
// Tables that games read and the launch builds once: the quick-sum
// formulas, the named rectangles of "atlas.png" and the pin-circle levels.

#include <map>
#include <string>
#include <vector>

// a ± b [± c [± d]] with a value of 1 to 3.
struct COneFormula
{
    int result;
    int termCount;
    int term1;
    int sign1;
    int term2;
    int sign2;
    int term3;
    int sign3;
    int term4;
};

// A rectangle of "atlas.png" in pixels; x, y is its origin.
struct ResInfo
{
    float width;
    float height;
    float x;
    float y;
};

// One pin-circle level.
struct AAInfo
{
    int fixedPins;
    int pinsToShoot;
    float speed;
    int slowToggle;
    int reverseToggle;
};

extern std::vector<COneFormula*> formulas2;
extern std::vector<COneFormula*> formulas3;
extern std::vector<COneFormula*> formulas4;
extern std::map<std::string, ResInfo*> resInfos;
extern std::vector<AAInfo*> aaLevels;

// Segments between the delimiters; empty segments count except an empty last one.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiter);
// "+" for a non-zero sign, "-" for zero.
const char* signText(int sign);

// Builds the three formula tables (replacing what they held).
void buildFormulaTables();
// Reads "atlas.txt" (name, width, height, x and y as fractions of 2048 per
// line) into resInfos. Lines with fewer than five fields are skipped.
// Returns false (with one log line) when the file cannot be read.
bool loadAtlasInfo(const char* fileName);

namespace basalt {
class CCTexture2D;
}
// The texture of the atlas image, cached under its name. Only the image's top
// rows that hold pictures are uploaded (see the definition); rectangles in
// pixels address the same texels as on the whole image. Returns the cached
// texture when there is one; null (with one log line) when the image cannot
// be read.
basalt::CCTexture2D* loadAtlasTexture(const char* fileName);

// Reads the "levels" of a pin-circle level list and appends the three
// faster blocks. Level strings with fewer than five segments are skipped.
// With no level at all the table stays empty.
bool loadAALevels(const char* fileName);

// Frees every table (tests; the app keeps them for the process).
void clearGameData();
