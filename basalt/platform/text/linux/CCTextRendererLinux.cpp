#include "basalt/platform/text/linux/CCTextRendererLinux.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include FT_SYNTHESIS_H
#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "basalt/base/CCCommon.h"
#include "basalt/base/ConvertUTF.h"

namespace basalt {

namespace {

// Characters between which a line may break without a space: ideographs,
// kana, hangul and full-width forms.
bool breaksAround(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// A path's separator: a line may break after it, so that a long path
// wraps between its names rather than inside one.
bool breaksAfter(char32_t c)
{
    return c == '/';
}

// Blanks take room and are where a line may break.
bool isBlank(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0x3000;
}

const char32_t kNoBreakSpace = 0xA0;
const char32_t kNarrowNoBreakSpace = 0x202F;
const char32_t kWordJoiner = 0x2060;

// The no-break spaces and the word joiner glue what stands on either side
// of them: a line never breaks before or after one, whatever the script
// (a number stays with its unit, "最多" with the number it bounds). The
// spaces take a space's room, the joiner none; none of them is inked.
bool glues(char32_t c)
{
    return c == kNoBreakSpace || c == kNarrowNoBreakSpace || c == kWordJoiner;
}

// Whether a line may break between two neighbouring characters: after
// blanks and path separators, and before or after an ideograph, unless
// either of them glues.
bool mayBreakBetween(char32_t before, char32_t after)
{
    if (glues(before) || glues(after)) {
        return false;
    }
    return isBlank(before) || breaksAfter(before) || breaksAround(before) || breaksAround(after);
}

std::string lowered(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

// The text's characters; in *offsets (when given) the byte where each
// starts, and the text's length after the last.
std::vector<char32_t> decodeText(const char* text, std::vector<size_t>* offsets = nullptr)
{
    std::vector<char32_t> result;
    const UTF8* start = reinterpret_cast<const UTF8*>(text);
    const UTF8* p = start;
    const UTF8* end = p + std::strlen(text);
    while (p < end) {
        if (offsets) {
            offsets->push_back(static_cast<size_t>(p - start));
        }
        UTF32 cp = 0;
        if (decodeUTF8Sequence(&p, end, &cp) != conversionOK) {
            cp = 0xFFFD;  // shown as the replacement character
            ++p;
        }
        result.push_back(cp);
    }
    if (offsets) {
        offsets->push_back(static_cast<size_t>(end - start));
    }
    return result;
}

struct ResolvedFont
{
    FT_Face primary = nullptr;
    // The name asks for bold (or its face is bold): a character from a face
    // of the font's that has no bold is drawn emboldened, so that the text
    // keeps one weight whatever face draws each character.
    bool bold = false;
    // Every font fontconfig would use for the name, best first: with a game
    // font set, the machine's, asked for only when a character none of the
    // set's faces has is drawn.
    FcFontSet* fallbacks = nullptr;
    bool fallbacksSorted = false;
    std::string name;
    std::unordered_map<char32_t, FT_Face> faceForChar;

    ~ResolvedFont()
    {
        if (fallbacks) {
            FcFontSetDestroy(fallbacks);
        }
    }
};

// The weight and slant a style name asks for ("Bold", "LightItalic", ...);
// -1 for what it leaves open.
struct StyleWanted
{
    int weight = -1;
    int slant = -1;
};

StyleWanted styleOf(const std::string& style)
{
    StyleWanted wanted;
    std::string s = lowered(style);
    if (s.find("black") != std::string::npos || s.find("heavy") != std::string::npos) {
        wanted.weight = FC_WEIGHT_BLACK;
    } else if (s.find("bold") != std::string::npos) {
        wanted.weight = FC_WEIGHT_BOLD;
    } else if (s.find("medium") != std::string::npos) {
        wanted.weight = FC_WEIGHT_MEDIUM;
    } else if (s.find("light") != std::string::npos) {
        wanted.weight = FC_WEIGHT_LIGHT;
    }
    if (s.find("italic") != std::string::npos || s.find("oblique") != std::string::npos) {
        wanted.slant = FC_SLANT_ITALIC;
    }
    return wanted;
}

// One face of a game's font set, as the set's scan described it.
struct GameFace
{
    FcPattern* pattern;  // owned by the set's configuration
    std::string file;
    int index = 0;
    std::vector<std::string> families;  // lowered
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;

    bool isOf(const std::string& loweredFamily) const
    {
        return std::find(families.begin(), families.end(), loweredFamily) != families.end();
    }
};

// A game's own fonts: a private fontconfig configuration that holds only
// the files of its folder (none of the machine's configuration or fonts),
// and the family names it answers for.
struct GameFontSet
{
    FcConfig* config = nullptr;
    std::string folder;
    std::vector<CCFontAlias> table;
    std::vector<GameFace> faces;                 // by file name, then face index
    std::vector<FcPattern*> patterns;            // the faces' own, in their order
    std::map<std::string, std::string> aliases;  // lowered name -> lowered family

    ~GameFontSet()
    {
        if (config) {
            FcConfigDestroy(config);
        }
    }

    bool hasFamily(const std::string& loweredFamily) const
    {
        for (const GameFace& face : faces) {
            if (face.isOf(loweredFamily)) {
                return true;
            }
        }
        return false;
    }

    // The family a name stands for, lowered; empty when it stands for none.
    std::string familyFor(const std::string& name) const
    {
        std::string key = lowered(name);
        auto alias = aliases.find(key);
        if (alias != aliases.end()) {
            return alias->second;
        }
        return hasFamily(key) ? key : std::string();
    }

    // The face nearest the name; in *weight the weight the name asks for.
    const GameFace* pick(const std::string& name, int* weight) const
    {
        std::string family = familyFor(name);
        StyleWanted style;
        size_t dash = name.find_last_of('-');
        if (family.empty() && dash != std::string::npos && dash > 0) {
            family = familyFor(name.substr(0, dash));
            style = styleOf(name.substr(dash + 1));
        }
        if (family.empty()) {
            family = table.empty() ? faces.front().families.front() : lowered(table.front().family);
        }
        *weight = style.weight >= 0 ? style.weight : FC_WEIGHT_REGULAR;
        const int slant = style.slant >= 0 ? style.slant : FC_SLANT_ROMAN;
        const GameFace* best = nullptr;
        long bestCost = 0;
        for (const GameFace& face : faces) {
            if (!face.isOf(family)) {
                continue;
            }
            long cost = (face.slant != slant ? 1000000L : 0) + 1000L * std::abs(face.weight - *weight) +
                        std::abs(face.width - FC_WIDTH_NORMAL);
            if (!best || cost < bestCost) {
                best = &face;
                bestCost = cost;
            }
        }
        return best;
    }
};

bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The regular files of a folder, by name, as full paths; empty when it
// cannot be read. At most kMaxGameFontFiles, the first by name: a game ships
// a few faces.
const size_t kMaxGameFontFiles = 256;

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    std::vector<std::string> files;
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (files.size() == kMaxGameFontFiles) {
            CCLog("the game's fonts: %s holds more than %zu files; the first %zu by name are read", folder.c_str(),
                  kMaxGameFontFiles, kMaxGameFontFiles);
            break;
        }
        files.push_back(path);
    }
    return files;
}

// The set's faces as its configuration's scan found them, in a fixed order.
std::vector<GameFace> facesOf(FcConfig* config)
{
    std::vector<GameFace> faces;
    FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
    for (int i = 0; set && i < set->nfont; ++i) {
        GameFace face;
        face.pattern = set->fonts[i];
        FcChar8* text = nullptr;
        if (FcPatternGetString(face.pattern, FC_FILE, 0, &text) != FcResultMatch) {
            continue;
        }
        face.file = reinterpret_cast<const char*>(text);
        FcPatternGetInteger(face.pattern, FC_INDEX, 0, &face.index);
        for (int k = 0; FcPatternGetString(face.pattern, FC_FAMILY, k, &text) == FcResultMatch; ++k) {
            face.families.push_back(lowered(reinterpret_cast<const char*>(text)));
        }
        if (face.families.empty()) {
            continue;
        }
        FcPatternGetInteger(face.pattern, FC_WEIGHT, 0, &face.weight);
        FcPatternGetInteger(face.pattern, FC_SLANT, 0, &face.slant);
        FcPatternGetInteger(face.pattern, FC_WIDTH, 0, &face.width);
        faces.push_back(face);
    }
    std::sort(faces.begin(), faces.end(), [](const GameFace& a, const GameFace& b) {
        return std::tie(a.file, a.index) < std::tie(b.file, b.index);
    });
    return faces;
}

struct Glyph
{
    char32_t code;
    size_t source;  // the character's place in the decoded text
    FT_Face face;
    FT_UInt index;
    bool emboldened;
    float advance;
};

struct Line
{
    size_t begin;
    size_t end;
    float width;   // without trailing blanks
    float ascent;  // top to baseline
    float height;
};

struct FaceMetrics
{
    float ascent;
    float descent;
    float height;
};

// Loads a glyph into its face's slot, as an outline when it has one,
// emboldened when asked (an outline only: a picture glyph is left as it
// is). Emboldening widens the glyph and its advance by a 24th of the em.
FT_Error loadGlyph(FT_Face face, FT_UInt index, bool embolden)
{
    FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    if (error != 0) {
        error = FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_COLOR);
    }
    if (error == 0 && embolden && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_GlyphSlot_Embolden(face->glyph);
    }
    return error;
}

}  // namespace

struct CCTextRendererLinux::Impl
{
    FT_Library library = nullptr;
    bool fontconfigReady = false;
    std::map<std::string, FT_Face> faces;  // by file and face index
    std::map<FT_Face, int> faceSize;
    std::map<std::string, std::unique_ptr<ResolvedFont>> fonts;  // by bare name
    std::map<std::tuple<FT_Face, int, FT_UInt, bool>, float> advances;
    std::map<FT_Face, int> faceWeight;  // as the font configuration reports it
    std::unique_ptr<GameFontSet> game;
    FcConfig* resolvedWith = nullptr;  // the machine's configuration the names were resolved with

    Impl()
    {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
        }
        fontconfigReady = FcInit() == FcTrue;
    }

    ~Impl()
    {
        fonts.clear();
        game.reset();
        for (auto& entry : faces) {
            FT_Done_Face(entry.second);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
        // fontconfig keeps its configuration and caches until told to let
        // go: given back here, a program that drew text ends with nothing
        // of it left for a leak checker to report. Every pattern and font
        // set is destroyed above, as this requires.
        if (fontconfigReady) {
            FcFini();
        }
    }

    FT_Face openFace(const char* file, int index)
    {
        if (!library || !file) {
            return nullptr;
        }
        std::string key = std::string(file) + '\n' + std::to_string(index);
        auto found = faces.find(key);
        if (found != faces.end()) {
            return found->second;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(library, file, index, &face) != 0) {
            face = nullptr;
        }
        faces[key] = face;  // failures are remembered too
        return face;
    }

    FT_Face faceOfPattern(FcPattern* pattern)
    {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) {
            return nullptr;
        }
        FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
        FT_Face face = openFace(reinterpret_cast<const char*>(file), index);
        int weight = 0;
        if (face && FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight) == FcResultMatch) {
            faceWeight[face] = weight;
        }
        return face;
    }

    // The face's weight as the font configuration gives it; failing that,
    // bold or regular as the face itself says.
    int weightOf(FT_Face face) const
    {
        auto found = faceWeight.find(face);
        if (found != faceWeight.end()) return found->second;
        return (face->style_flags & FT_STYLE_FLAG_BOLD) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    }

    // Whether a character of the font drawn from the face is emboldened:
    // bold is asked for and the face is lighter than semibold.
    bool emboldens(const ResolvedFont* font, FT_Face face) const
    {
        return font->bold && weightOf(face) < FC_WEIGHT_DEMIBOLD;
    }

    static bool familyIs(FcPattern* match, const std::string& name)
    {
        std::string wanted = lowered(name);
        FcChar8* family = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
            if (lowered(reinterpret_cast<const char*>(family)) == wanted) {
                return true;
            }
        }
        return false;
    }

    static FcPattern* makePattern(const std::string& family, const std::string& style)
    {
        FcPattern* pattern = FcPatternCreate();
        if (!family.empty()) {
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        }
        StyleWanted wanted = styleOf(style);
        if (wanted.weight >= 0) {
            FcPatternAddInteger(pattern, FC_WEIGHT, wanted.weight);
        }
        if (wanted.slant >= 0) {
            FcPatternAddInteger(pattern, FC_SLANT, wanted.slant);
        }
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        return pattern;
    }

    // The machine's fonts for a name, best first, as its font configuration
    // sorts them; in *primary (when given) the one it matches the name with,
    // and in *weight (when given) the weight the name asks for.
    FcFontSet* machineFonts(const std::string& name, FT_Face* primary, int* weight)
    {
        FcPattern* pattern = makePattern(name, "");
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        // "Family-Style" names (as the phone platform spells fonts) that
        // are no family of their own: the family with that style.
        size_t dash = name.find_last_of('-');
        if (match && dash != std::string::npos && dash > 0 && !familyIs(match, name)) {
            FcPattern* styled = makePattern(name.substr(0, dash), name.substr(dash + 1));
            FcPattern* styledMatch = FcFontMatch(nullptr, styled, &result);
            if (styledMatch) {
                FcPatternDestroy(pattern);
                FcPatternDestroy(match);
                pattern = styled;
                match = styledMatch;
                if (weight) *weight = styleOf(name.substr(dash + 1)).weight;
            } else {
                FcPatternDestroy(styled);
            }
        }
        if (match) {
            if (primary) {
                *primary = faceOfPattern(match);
            }
            FcPatternDestroy(match);
        }
        FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        FcPatternDestroy(pattern);
        return sorted;
    }

    ResolvedFont* resolve(const char* fontName)
    {
        // The machine's font configuration may be loaded anew (fonts were
        // installed, or FONTCONFIG_FILE names another): names resolved with
        // the earlier one are resolved again.
        FcConfig* machine = fontconfigReady ? FcConfigGetCurrent() : nullptr;
        if (machine != resolvedWith) {
            fonts.clear();
            resolvedWith = machine;
        }
        std::string name = CCTextRendererLinux::bareFontName(fontName);
        auto found = fonts.find(name);
        if (found != fonts.end()) {
            return found->second.get();
        }
        std::unique_ptr<ResolvedFont> font(new ResolvedFont());
        font->name = name;
        int weight = FC_WEIGHT_REGULAR;
        if (game && library) {
            const GameFace* face = game->pick(name, &weight);
            font->primary = face ? faceOfPattern(face->pattern) : nullptr;
        } else if (fontconfigReady && library) {
            font->fallbacks = machineFonts(name, &font->primary, &weight);
            font->fallbacksSorted = true;
            if (!font->primary && font->fallbacks) {
                for (int i = 0; i < font->fallbacks->nfont && !font->primary; ++i) {
                    font->primary = faceOfPattern(font->fallbacks->fonts[i]);
                }
            }
        }
        font->bold = weight >= FC_WEIGHT_BOLD || (font->primary && weightOf(font->primary) >= FC_WEIGHT_BOLD);
        ResolvedFont* result = font.get();
        fonts[name] = std::move(font);
        return result;
    }

    // The first face of the list that draws the character; null when none.
    FT_Face firstWith(FcPattern* const* candidates, int count, char32_t code)
    {
        for (int i = 0; i < count; ++i) {
            FcCharSet* charset = nullptr;
            if (FcPatternGetCharSet(candidates[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
                !FcCharSetHasChar(charset, code)) {
                continue;
            }
            FT_Face face = faceOfPattern(candidates[i]);
            if (face && FT_Get_Char_Index(face, code) != 0) {
                return face;
            }
        }
        return nullptr;
    }

    FT_Face faceFor(ResolvedFont* font, char32_t code)
    {
        if (FT_Get_Char_Index(font->primary, code) != 0) {
            return font->primary;
        }
        auto cached = font->faceForChar.find(code);
        if (cached != font->faceForChar.end()) {
            return cached->second;
        }
        FT_Face chosen = nullptr;
        if (game) {
            chosen = firstWith(game->patterns.data(), static_cast<int>(game->patterns.size()), code);
        }
        if (!chosen && !font->fallbacksSorted && fontconfigReady) {
            font->fallbacks = machineFonts(font->name, nullptr, nullptr);
            font->fallbacksSorted = true;
        }
        if (!chosen && font->fallbacks) {
            chosen = firstWith(font->fallbacks->fonts, font->fallbacks->nfont, code);
        }
        if (!chosen) {
            chosen = font->primary;
        }
        font->faceForChar[code] = chosen;
        return chosen;
    }

    void setSize(FT_Face face, int pixels)
    {
        auto current = faceSize.find(face);
        if (current != faceSize.end() && current->second == pixels) {
            return;
        }
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0 && face->num_fixed_sizes > 0) {
            FT_Select_Size(face, 0);  // a bitmap-only font: its first size
        }
        faceSize[face] = pixels;
    }

    FaceMetrics metrics(FT_Face face, int pixels)
    {
        setSize(face, pixels);
        FaceMetrics m;
        m.ascent = face->size->metrics.ascender / 64.0f;
        m.descent = -face->size->metrics.descender / 64.0f;
        m.height = std::max(face->size->metrics.height / 64.0f, m.ascent + m.descent);
        return m;
    }

    float advance(FT_Face face, int pixels, FT_UInt index, bool embolden)
    {
        auto key = std::make_tuple(face, pixels, index, embolden);
        auto found = advances.find(key);
        if (found != advances.end()) {
            return found->second;
        }
        setSize(face, pixels);
        float value = 0;
        if (loadGlyph(face, index, embolden) == 0) {
            value = face->glyph->advance.x / 64.0f;
        }
        advances[key] = value;
        return value;
    }

    // The glyphs of one paragraph (no '\n' inside).
    std::vector<Glyph> shape(ResolvedFont* font, int pixels, const std::vector<char32_t>& text, size_t begin,
                             size_t end)
    {
        std::vector<Glyph> glyphs;
        glyphs.reserve(end - begin);
        for (size_t i = begin; i < end; ++i) {
            char32_t code = text[i] == '\t' ? U' ' : text[i];
            if (code < 0x20 || code == 0x7F) {
                continue;  // other control characters take no room
            }
            if (code == kWordJoiner) {
                glyphs.push_back(Glyph{code, i, font->primary, 0, false, 0});
                continue;
            }
            // A no-break space takes a space's room; the narrow one its own
            // where a font has it.
            char32_t measured = code == kNoBreakSpace ? U' ' : code;
            FT_Face face = faceFor(font, measured);
            if (code == kNarrowNoBreakSpace && FT_Get_Char_Index(face, measured) == 0) {
                measured = U' ';
                face = faceFor(font, measured);
            }
            FT_UInt index = FT_Get_Char_Index(face, measured);
            const bool embolden = emboldens(font, face);
            glyphs.push_back(Glyph{code, i, face, index, embolden, advance(face, pixels, index, embolden)});
        }
        return glyphs;
    }

    // Greedy line breaking where mayBreakBetween() allows; a run wider than
    // the line with no such place in it is broken between characters.
    std::vector<Line> wrap(ResolvedFont* font, int pixels, const std::vector<Glyph>& glyphs, float maxWidth)
    {
        std::vector<Line> lines;
        const float slack = 0.01f;
        size_t start = 0;
        float width = 0;
        size_t lastBreak = 0;  // 0 or start: no break opportunity yet
        size_t i = 0;
        while (i < glyphs.size()) {
            const Glyph& g = glyphs[i];
            if (i > start && mayBreakBetween(glyphs[i - 1].code, g.code)) {
                lastBreak = i;
            }
            // Blanks hang past the line's end.
            if (isBlank(g.code)) {
                width += g.advance;
                ++i;
                continue;
            }
            if (i > start && width + g.advance > maxWidth + slack) {
                size_t breakAt = lastBreak > start ? lastBreak : i;
                lines.push_back(makeLine(font, pixels, glyphs, start, breakAt));
                start = breakAt;
                while (start < glyphs.size() && isBlank(glyphs[start].code)) {
                    ++start;
                }
                // Measure again what moved to the new line.
                width = 0;
                lastBreak = 0;
                for (size_t k = start; k < i; ++k) {
                    if (k > start && mayBreakBetween(glyphs[k - 1].code, glyphs[k].code)) {
                        lastBreak = k;
                    }
                    width += glyphs[k].advance;
                }
                if (i < start) {
                    i = start;
                }
                continue;
            }
            width += g.advance;
            ++i;
        }
        lines.push_back(makeLine(font, pixels, glyphs, start, glyphs.size()));
        return lines;
    }

    Line makeLine(ResolvedFont* font, int pixels, const std::vector<Glyph>& glyphs, size_t begin, size_t end)
    {
        Line line{begin, end, 0, 0, 0};
        size_t visibleEnd = end;
        while (visibleEnd > begin && isBlank(glyphs[visibleEnd - 1].code)) {
            --visibleEnd;
        }
        for (size_t k = begin; k < visibleEnd; ++k) {
            line.width += glyphs[k].advance;
        }
        // The line is as tall as the tallest font it uses.
        FaceMetrics primary = metrics(font->primary, pixels);
        float descent = primary.descent;
        line.ascent = primary.ascent;
        line.height = primary.height;
        for (size_t k = begin; k < end; ++k) {
            if (glyphs[k].face != font->primary) {
                FaceMetrics m = metrics(glyphs[k].face, pixels);
                line.ascent = std::max(line.ascent, m.ascent);
                descent = std::max(descent, m.descent);
                line.height = std::max(line.height, m.height);
            }
        }
        line.height = std::max(line.height, line.ascent + descent);
        return line;
    }

    // Paragraphs of the text, each laid out into lines.
    std::vector<std::vector<Line>> layout(ResolvedFont* font, int pixels, const std::vector<char32_t>& text,
                                          float maxWidth, std::vector<std::vector<Glyph>>& paragraphs)
    {
        std::vector<std::vector<Line>> result;
        size_t begin = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == '\n') {
                paragraphs.push_back(shape(font, pixels, text, begin, i));
                result.push_back(wrap(font, pixels, paragraphs.back(), maxWidth));
                begin = i + 1;
            }
        }
        return result;
    }
};

namespace {

// Adds one rendered glyph's coverage into a mask, keeping the larger value.
void blitCoverage(const FT_Bitmap& bitmap, int left, int top, std::vector<unsigned char>& mask, int width, int height)
{
    for (unsigned int row = 0; row < bitmap.rows; ++row) {
        int y = top + static_cast<int>(row);
        if (y < 0 || y >= height) {
            continue;
        }
        const unsigned char* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        for (unsigned int col = 0; col < bitmap.width; ++col) {
            int x = left + static_cast<int>(col);
            if (x < 0 || x >= width) {
                continue;
            }
            unsigned char value = 0;
            switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_GRAY: value = source[col]; break;
            case FT_PIXEL_MODE_MONO: value = (source[col / 8] & (0x80 >> (col % 8))) ? 255 : 0; break;
            case FT_PIXEL_MODE_BGRA: value = source[col * 4 + 3]; break;
            default: break;
            }
            unsigned char& target = mask[static_cast<size_t>(y) * width + x];
            target = std::max(target, value);
        }
    }
}

// Renders a glyph (optionally its stroked outline) into a mask at a pen
// position whose x may be fractional.
void renderGlyph(const Glyph& g, float penX, int baseline, FT_Stroker stroker, std::vector<unsigned char>& mask,
                 int width, int height)
{
    FT_Face face = g.face;
    if (loadGlyph(face, g.index, g.emboldened) != 0) {
        return;
    }
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) {
        return;
    }
    int whole = static_cast<int>(std::floor(penX));
    if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Pos fraction = static_cast<FT_Pos>(std::lround((penX - whole) * 64.0f));
        FT_Outline_Translate(&reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, fraction, 0);
        if (stroker) {
            FT_Glyph_Stroke(&glyph, stroker, 1);
        }
    } else if (stroker) {
        FT_Done_Glyph(glyph);
        return;  // bitmap glyphs have no outline to stroke
    }
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        FT_BitmapGlyph bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
        blitCoverage(bitmap->bitmap, whole + bitmap->left, baseline - bitmap->top, mask, width, height);
    }
    FT_Done_Glyph(glyph);
}

// Three box blurs approximate a gaussian of the given radius.
void blur(std::vector<float>& values, int width, int height, int radius)
{
    if (radius <= 0) {
        return;
    }
    std::vector<float> temp(values.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int xx = x + k;
                    if (xx >= 0 && xx < width) {
                        sum += values[static_cast<size_t>(y) * width + xx];
                    }
                }
                temp[static_cast<size_t>(y) * width + x] = sum / (2 * radius + 1);
            }
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int yy = y + k;
                    if (yy >= 0 && yy < height) {
                        sum += temp[static_cast<size_t>(yy) * width + x];
                    }
                }
                values[static_cast<size_t>(y) * width + x] = sum / (2 * radius + 1);
            }
        }
    }
}

float clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Source-over of a premultiplied colour onto a premultiplied pixel.
void over(float* dst, float r, float g, float b, float a)
{
    dst[0] = r * a + dst[0] * (1 - a);
    dst[1] = g * a + dst[1] * (1 - a);
    dst[2] = b * a + dst[2] * (1 - a);
    dst[3] = a + dst[3] * (1 - a);
}

}  // namespace

CCTextRendererLinux& CCTextRendererLinux::instance()
{
    // Lives until the process ends, like the fonts it keeps open; it is
    // destroyed at exit, when nothing draws text any more.
    static CCTextRendererLinux renderer;
    return renderer;
}

CCTextRendererLinux::CCTextRendererLinux()
    : m_impl(new Impl())
{
}

CCTextRendererLinux::~CCTextRendererLinux()
{
    delete m_impl;
}

std::string CCTextRendererLinux::bareFontName(const char* fontName)
{
    std::string name = fontName ? fontName : "";
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return name;
}

bool CCTextRendererLinux::useGameFonts(const std::string& named, const std::vector<CCFontAlias>& table)
{
    Impl& impl = *m_impl;
    std::string folder = named;
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (impl.game && impl.game->folder == folder && impl.game->table.size() == table.size() &&
        std::equal(
            table.begin(), table.end(), impl.game->table.begin(),
            [](const CCFontAlias& a, const CCFontAlias& b) { return a.name == b.name && a.family == b.family; })) {
        return true;  // the set in use: nothing to scan again
    }
    if (!impl.fontconfigReady || !impl.library) {
        CCLog("the game's fonts in %s: no font library to read them with", folder.c_str());
        return false;
    }
    if (!isDirectory(folder)) {
        CCLog("the game's fonts: %s is no folder; font names resolve among the machine's fonts", folder.c_str());
        return false;
    }
    std::unique_ptr<GameFontSet> set(new GameFontSet());
    set->folder = folder;
    set->table = table;
    // An empty configuration: none of the machine's font settings, folders
    // or caches, only what is added to it.
    // The folder's files are added one by one: a folder added whole would
    // have its scan written to a cache, and this configuration has none.
    set->config = FcConfigCreate();
    std::vector<std::string> files = filesIn(folder);
    if (!set->config) {
        CCLog("the game's fonts: no font configuration can be made for %s; font names resolve among the machine's "
              "fonts",
              folder.c_str());
        return false;
    }
    for (const std::string& file : files) {
        FcConfigAppFontAddFile(set->config, reinterpret_cast<const FcChar8*>(file.c_str()));
    }
    set->faces = facesOf(set->config);
    if (set->faces.empty()) {
        CCLog("the game's fonts: %s holds no font; font names resolve among the machine's fonts", folder.c_str());
        return false;
    }
    for (const CCFontAlias& alias : table) {
        if (!set->hasFamily(lowered(alias.family))) {
            CCLog("the game's fonts: \"%s\" stands for \"%s\", which no font in %s is; the font set is not used",
                  alias.name.c_str(), alias.family.c_str(), folder.c_str());
            return false;
        }
        set->aliases.emplace(lowered(alias.name), lowered(alias.family));
    }
    for (const GameFace& face : set->faces) {
        set->patterns.push_back(face.pattern);
    }
    // Names resolved so far were the previous set's (or the machine's).
    impl.fonts.clear();
    impl.game = std::move(set);
    return true;
}

bool CCTextRendererLinux::hasFont(const char* fontName, int fontSize)
{
    if (fontSize <= 0) {
        return false;
    }
    return m_impl->resolve(fontName)->primary != nullptr;
}

int CCTextRendererLinux::lineHeight(const char* fontName, int fontSize)
{
    if (fontSize <= 0) {
        return 0;
    }
    ResolvedFont* font = m_impl->resolve(fontName);
    if (!font->primary) {
        return 0;
    }
    return static_cast<int>(std::ceil(m_impl->metrics(font->primary, fontSize).height));
}

std::string CCTextRendererLinux::fontFileForCharacter(const char* fontName, unsigned int codePoint)
{
    ResolvedFont* font = m_impl->resolve(fontName);
    if (!font->primary) {
        return "";
    }
    FT_Face face = m_impl->faceFor(font, codePoint);
    for (const auto& entry : m_impl->faces) {
        if (entry.second == face) {
            return entry.first.substr(0, entry.first.find('\n'));
        }
    }
    return "";
}

bool CCTextRendererLinux::calculateStringSize(const char* text, const char* fontName, int fontSize, int constraintWidth,
                                              int constraintHeight, int* width, int* height)
{
    if (width) {
        *width = 0;
    }
    if (height) {
        *height = 0;
    }
    if (!text || !hasFont(fontName, fontSize)) {
        return false;
    }
    ResolvedFont* font = m_impl->resolve(fontName);
    std::vector<char32_t> codes = decodeText(text);
    if (codes.empty()) {
        return true;
    }
    const float unlimited = 2147483647.0f;
    float maxWidth = constraintWidth > 0 ? static_cast<float>(constraintWidth) : unlimited;
    float maxHeight = constraintHeight > 0 ? static_cast<float>(constraintHeight) : unlimited;

    std::vector<std::vector<Glyph>> paragraphs;
    std::vector<std::vector<Line>> layout = m_impl->layout(font, fontSize, codes, maxWidth, paragraphs);
    int totalWidth = 0;
    int totalHeight = 0;
    for (const std::vector<Line>& lines : layout) {
        float partWidth = 0;
        float partHeight = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Only whole lines that fit the constraint count (the first always).
            if (i > 0 && partHeight + lines[i].height > maxHeight) {
                break;
            }
            partWidth = std::max(partWidth, lines[i].width);
            partHeight += lines[i].height;
        }
        totalWidth = std::max(totalWidth, static_cast<int>(std::ceil(partWidth)));
        totalHeight += static_cast<int>(std::ceil(partHeight));
    }
    if (width) {
        *width = totalWidth;
    }
    if (height) {
        *height = totalHeight;
    }
    return true;
}

std::vector<std::string> CCTextRendererLinux::wrappedLines(const char* text, const char* fontName, int fontSize,
                                                           int width)
{
    std::vector<std::string> result;
    if (!text || !hasFont(fontName, fontSize)) {
        return result;
    }
    ResolvedFont* font = m_impl->resolve(fontName);
    std::vector<size_t> offsets;
    std::vector<char32_t> codes = decodeText(text, &offsets);
    std::vector<std::vector<Glyph>> paragraphs;
    const float maxWidth = width > 0 ? static_cast<float>(width) : 2147483647.0f;
    std::vector<std::vector<Line>> layout = m_impl->layout(font, fontSize, codes, maxWidth, paragraphs);
    for (size_t p = 0; p < layout.size(); ++p) {
        const std::vector<Glyph>& glyphs = paragraphs[p];
        for (const Line& line : layout[p]) {
            size_t end = line.end;
            while (end > line.begin && isBlank(glyphs[end - 1].code)) {
                --end;
            }
            if (end == line.begin) {
                result.emplace_back();
                continue;
            }
            const size_t from = offsets[glyphs[line.begin].source];
            const size_t to = offsets[glyphs[end - 1].source + 1];
            result.emplace_back(text + from, to - from);
        }
    }
    return result;
}

bool CCTextRendererLinux::drawString(const char* text, const char* fontName, int fontSize, unsigned char* rgba,
                                     int bufferWidth, int bufferHeight, float rectX, float rectY, float rectWidth,
                                     float rectHeight, int alignment, const CCTextDrawStyle& style)
{
    if (!text || !rgba || bufferWidth <= 0 || bufferHeight <= 0 || !hasFont(fontName, fontSize)) {
        return false;
    }
    ResolvedFont* font = m_impl->resolve(fontName);
    std::vector<char32_t> codes = decodeText(text);
    std::vector<std::vector<Glyph>> paragraphs;
    std::vector<std::vector<Line>> layout = m_impl->layout(font, fontSize, codes, rectWidth > 0 ? rectWidth : 1.0f,
                                                           paragraphs);

    size_t pixelCount = static_cast<size_t>(bufferWidth) * bufferHeight;
    std::vector<unsigned char> fill(pixelCount, 0);
    std::vector<unsigned char> outline;
    FT_Stroker stroker = nullptr;
    bool stroked = style.stroke && style.strokeSize > 0 && FT_Stroker_New(m_impl->library, &stroker) == 0;
    if (stroked) {
        outline.assign(pixelCount, 0);
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(style.strokeSize * 32.0f), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }

    // Only whole lines that fit the rectangle are drawn (the first always),
    // as only they were measured: a line that would be cut off is left out.
    float top = rectY;
    const float bottom = rectY + rectHeight;
    const float slack = 0.01f;
    bool full = false;
    for (size_t p = 0; p < layout.size() && !full; ++p) {
        const std::vector<Glyph>& glyphs = paragraphs[p];
        for (const Line& line : layout[p]) {
            if (top > rectY && top + line.height > bottom + slack) {
                full = true;
                break;
            }
            float offset = 0;
            if (alignment == 1) {
                offset = (rectWidth - line.width) * 0.5f;
            } else if (alignment == 2) {
                offset = rectWidth - line.width;
            }
            int baseline = static_cast<int>(std::lround(top + line.ascent));
            float pen = rectX + offset;
            for (size_t k = line.begin; k < line.end; ++k) {
                const Glyph& g = glyphs[k];
                m_impl->setSize(g.face, fontSize);
                if (!isBlank(g.code) && !glues(g.code)) {
                    renderGlyph(g, pen, baseline, nullptr, fill, bufferWidth, bufferHeight);
                    if (stroked) {
                        renderGlyph(g, pen, baseline, stroker, outline, bufferWidth, bufferHeight);
                    }
                }
                pen += g.advance;
            }
            top += line.height;
        }
    }
    if (stroker) {
        FT_Stroker_Done(stroker);
    }

    // Shadow: the drawn text's coverage, moved and blurred, in black at a
    // third of full opacity beneath the text.
    std::vector<float> shadow;
    if (style.shadow) {
        shadow.assign(pixelCount, 0);
        int dx = static_cast<int>(std::lround(style.shadowOffsetX));
        int dy = -static_cast<int>(std::lround(style.shadowOffsetY));
        for (int y = 0; y < bufferHeight; ++y) {
            int sy = y - dy;
            if (sy < 0 || sy >= bufferHeight) {
                continue;
            }
            for (int x = 0; x < bufferWidth; ++x) {
                int sx = x - dx;
                if (sx < 0 || sx >= bufferWidth) {
                    continue;
                }
                size_t from = static_cast<size_t>(sy) * bufferWidth + sx;
                unsigned char c = fill[from];
                if (stroked) {
                    c = std::max(c, outline[from]);
                }
                shadow[static_cast<size_t>(y) * bufferWidth + x] = c / 255.0f;
            }
        }
        blur(shadow, bufferWidth, bufferHeight, static_cast<int>(std::lround(std::max(0.0f, style.shadowBlur) * 0.5f)));
    }

    const float fr = clamp01(style.fillR), fg = clamp01(style.fillG), fb = clamp01(style.fillB);
    const float sr = clamp01(style.strokeR), sg = clamp01(style.strokeG), sb = clamp01(style.strokeB);
    // Most of a label's box is bare: a pixel no layer touches is left as it
    // is without being read, so the cost follows the ink, not the box. The
    // layers are read through plain pointers, a missing one as null: the
    // scan over the bare pixels is the loop every label pays for, and the
    // unoptimised builds would otherwise call into the vectors per pixel.
    const unsigned char* const fillAt = fill.data();
    const unsigned char* const outlineAt = stroked ? outline.data() : nullptr;
    const float* const shadowAt = shadow.empty() ? nullptr : shadow.data();
    for (size_t i = 0; i < pixelCount; ++i) {
        const bool shaded = shadowAt && shadowAt[i] > 0;
        const unsigned char ink = fillAt[i];
        const unsigned char edge = outlineAt ? outlineAt[i] : 0;
        if (!shaded && ink == 0 && edge == 0) {
            continue;
        }
        unsigned char* out = rgba + i * 4;
        float pixel[4] = {out[0] / 255.0f, out[1] / 255.0f, out[2] / 255.0f, out[3] / 255.0f};
        if (shaded) {
            over(pixel, 0, 0, 0, shadowAt[i] / 3.0f);
        }
        if (ink > 0) {
            over(pixel, fr, fg, fb, ink / 255.0f);
        }
        if (edge > 0) {
            over(pixel, sr, sg, sb, edge / 255.0f);
        }
        for (int c = 0; c < 4; ++c) {
            out[c] = static_cast<unsigned char>(std::lround(clamp01(pixel[c]) * 255.0f));
        }
    }
    return true;
}

}  // namespace basalt
