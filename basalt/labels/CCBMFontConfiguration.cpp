/*
 * Turns the text of a ".fnt" description into two uthash tables, one of glyphs by character id and
 * one of kerning amounts by character pair, plus the set of ids the font can draw.
 * FNTConfigLoadFile looks in a shared dictionary first and otherwise goes through create,
 * initWithFNTfile and parseConfigFile to parseConfigData, which sorts each line by its prefix and
 * hands it to a small parser. A line with bad values is skipped and counted, while lack of memory
 * or of a page 0 refuses the whole font. The lookup methods then read the finished tables without
 * changing them.
 */
#include "basalt/labels/CCBMFontConfiguration.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace basalt {
namespace {
// Declared ahead of the uthash include because the allocation macro below names it and the structs
// and helpers that follow expand that macro.
void* allocateTableMemory(size_t bytes);
}  // namespace
}  // namespace basalt

// A table that cannot grow leaves the element out and says so through the
// flag named tableFull in the adding scope: the font is then refused with a
// line instead of stopping the process.
#define HASH_NONFATAL_OOM 1
// Every scope that expands HASH_ADD_INT must declare a bool called tableFull, or it does not
// compile.
#define uthash_nonfatal_oom(element) (tableFull = true)
// Replaces the allocation side only: uthash still releases table memory with free, so whatever the
// hook returns must be acceptable to free.
#define uthash_malloc(bytes) ::basalt::allocateTableMemory(bytes)
#include <uthash.h>

#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCCommon.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/platform/files/CCFileUtils.h"

namespace basalt {

struct _FontDefHashElement
{
    // Set before HASH_ADD_INT, which hashes this field, and left unchanged while the element is in
    // the table, or lookups would search the wrong bucket.
    unsigned int key;  // the character id
    ccBMFontDef fontDef;
    UT_hash_handle hh;
};

struct _KerningHashElement
{
    // A first id of 0x8000 or more sets the top bit and makes the key negative. That does no harm
    // as long as lookups convert to int in the same way, since uthash compares the bytes.
    int key;  // (first << 16) | (second & 0xFFFF)
    int amount;
    UT_hash_handle hh;
};

namespace {

// Null until the first load and again after FNTConfigRemoveCache. Fonts built by createWithData
// never enter it.
CCDictionary* s_pConfigurations = nullptr;

// Shared by the tables of all configurations; null means malloc.
CCBMFontConfiguration::AllocFunc g_tableAllocator = nullptr;

// Serves the tables' own storage, such as bucket arrays. The elements come from calloc and do not
// pass through here.
void* allocateTableMemory(size_t bytes)
{
    return g_tableAllocator ? g_tableAllocator(bytes) : std::malloc(bytes);
}

// Highest code point a character line may name.
const long kMaxCharID = 0x10FFFF;

// The number written after the first occurrence of key in the line, when
// there is one and it lies within [low, high].
bool readLong(const std::string& line, const char* key, long low, long high, long* value)
{
    // A plain substring search, so the key's first appearance counts: "x=" is not found inside
    // "xoffset=", because another letter follows the x there.
    size_t at = line.find(key);
    if (at == std::string::npos) return false;
    const char* start = line.c_str() + at + std::strlen(key);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
    // otherwise reject a good number.
    errno = 0;
    long v = std::strtol(start, &end, 10);
    // end equal to start means no digits were read. On any failure *value keeps what the caller
    // put there, which lets callers preset a default.
    if (end == start || errno == ERANGE || v < low || v > high) return false;
    *value = v;
    return true;
}

bool readFloat(const std::string& line, const char* key, float* value)
{
    size_t at = line.find(key);
    if (at == std::string::npos) return false;
    const char* start = line.c_str() + at + std::strlen(key);
    char* end = nullptr;
    float v = std::strtof(start, &end);
    // strtof accepts "inf" and "nan" and turns overflow into infinity; none of these may reach a
    // glyph rectangle.
    if (end == start || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// Frees every element of a table and leaves it empty.
template <typename Element> void freeTable(Element** table)
{
    Element* current = nullptr;
    Element* tmp = nullptr;
    // HASH_ITER keeps the next element in tmp, so the current one can be freed inside the loop.
    // Deleting the last element also frees the table's storage and sets the head to null, which
    // hasKerning relies on.
    HASH_ITER(hh, *table, current, tmp)
    {
        HASH_DEL(*table, current);
        free(current);
    }
}

bool startsWith(const std::string& line, const char* prefix)
{
    // A line shorter than the prefix compares unequal, so no length check is needed first.
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

// ---------------------------------------------------------------- the cache

CCBMFontConfiguration* FNTConfigLoadFile(const char* fntFile)
{
    if (!fntFile) {
        CCLog("bitmap font refused: no file name");
        return nullptr;
    }
    if (!s_pConfigurations) s_pConfigurations = new CCDictionary();

    // The cast holds because this function is the one place that puts objects into the dictionary,
    // and it stores configurations alone.
    CCBMFontConfiguration* configuration = static_cast<CCBMFontConfiguration*>(
        s_pConfigurations->objectForKey(fntFile));
    if (!configuration) {
        configuration = CCBMFontConfiguration::create(fntFile);
        // A failed load stores nothing, so the next request for that name reads the file again.
        if (configuration) s_pConfigurations->setObject(configuration, fntFile);
    }
    return configuration;
}

void FNTConfigRemoveCache(void)
{
    if (s_pConfigurations) {
        s_pConfigurations->removeAllObjects();
        // With the pointer null again, the next FNTConfigLoadFile builds a new dictionary.
        CC_SAFE_RELEASE_NULL(s_pConfigurations);
    }
}

// ------------------------------------------------------- the configuration

void CCBMFontConfiguration::setTableAllocatorForTesting(AllocFunc allocator)
{
    g_tableAllocator = allocator;
}

// uthash takes a null head as an empty table, so both heads must be null before the first find or
// add.
CCBMFontConfiguration::CCBMFontConfiguration()
    : m_pFontDefDictionary(nullptr)
    , m_nCommonHeight(0)
    , m_pKerningDictionary(nullptr)
    , m_pCharacterSet(nullptr)
{
    m_tPadding.left = m_tPadding.top = m_tPadding.right = m_tPadding.bottom = 0;
}

CCBMFontConfiguration::~CCBMFontConfiguration()
{
    purgeFontDefDictionary();
    purgeKerningDictionary();
    m_sAtlasName.clear();
    // The configuration owns the set that getCharacterSet hands out, so callers must not delete it
    // or keep it longer than this object.
    CC_SAFE_DELETE(m_pCharacterSet);
}

CCBMFontConfiguration* CCBMFontConfiguration::create(const char* fntFile)
{
    CCBMFontConfiguration* configuration = new (std::nothrow) CCBMFontConfiguration();
    if (configuration && configuration->initWithFNTfile(fntFile)) {
        configuration->autorelease();
        return configuration;
    }
    // Reached when allocation or parsing failed. The destructor frees whatever glyphs and pairs
    // were stored before the parse stopped.
    CC_SAFE_DELETE(configuration);
    return nullptr;
}

CCBMFontConfiguration* CCBMFontConfiguration::createWithData(const char* data, size_t size, const char* fntFile)
{
    CCBMFontConfiguration* configuration = new (std::nothrow) CCBMFontConfiguration();
    if (!configuration) return nullptr;
    // A null name becomes an empty one, since the parser prints it with %s and resolves the page's
    // file name against it.
    configuration->m_pCharacterSet = configuration->parseConfigData(data, size, fntFile ? fntFile : "");
    if (!configuration->m_pCharacterSet) {
        delete configuration;
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

bool CCBMFontConfiguration::initWithFNTfile(const char* fntFile)
{
    if (!fntFile) return false;
    m_pKerningDictionary = nullptr;
    m_pFontDefDictionary = nullptr;
    m_pCharacterSet = parseConfigFile(fntFile);
    return m_pCharacterSet != nullptr;
}

// The pointer leads into the table and stays good while the configuration lives; a caller that
// keeps it must keep the configuration too. An empty table simply finds nothing.
const ccBMFontDef* CCBMFontConfiguration::fontDefForChar(unsigned int charID) const
{
    _FontDefHashElement* element = nullptr;
    HASH_FIND_INT(m_pFontDefDictionary, &charID, element);
    return element ? &element->fontDef : nullptr;
}

int CCBMFontConfiguration::kerningAmountForKey(unsigned int key) const
{
    if (!m_pKerningDictionary) return 0;
    // Stored keys are int, so the unsigned key is converted to the same bits before the search.
    // For ids 65 and 86 it is 65 * 65536 + 86 = 4259926.
    int signedKey = (int)key;
    _KerningHashElement* element = nullptr;
    HASH_FIND_INT(m_pKerningDictionary, &signedKey, element);
    return element ? element->amount : 0;
}

void CCBMFontConfiguration::purgeKerningDictionary()
{
    freeTable(&m_pKerningDictionary);
}

void CCBMFontConfiguration::purgeFontDefDictionary()
{
    freeTable(&m_pFontDefDictionary);
}

// ----------------------------------------------------------------- parsing

std::set<unsigned int>* CCBMFontConfiguration::parseConfigFile(const char* fntFile)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return nullptr;  // no platform backend: said
    std::string fullPath = files->fullPathForFilename(fntFile);
    unsigned long size = 0;
    unsigned char* data = files->getFileDataAtFullPath(fullPath, &size, kMaxDataFileBytes);
    // errno is looked at straight after the read, before another call can change it, to tell a
    // file over the size limit from one that is missing or unreadable.
    if (!data && errno == EFBIG) {
        static const std::string what = "bitmap fonts not read: larger than the " + std::to_string(kMaxDataFileBytes) +
                                        " bytes one may hold";
        if (!CCPictureBudget::skipped(what, fullPath)) CCLog("%s: %s", fullPath.c_str(), what.c_str());
        return nullptr;
    }
    if (!data) {
        // Inside a content file's read, one line for all its fonts.
        if (!CCPictureBudget::skipped("bitmap fonts not read: missing or unreadable", fullPath))
            CCLog("%s: bitmap font cannot be read", fullPath.c_str());
        return nullptr;
    }
    std::set<unsigned int>* set = parseConfigData(reinterpret_cast<const char*>(data), size, fntFile);
    // The parser works on its own copy of the text, so the buffer can go whether or not parsing
    // succeeded.
    delete[] data;
    return set;
}

// Returns a set the caller owns, or null. Every early return deletes the set, but glyphs and pairs
// already added stay in the member tables until the destructor frees them.
std::set<unsigned int>* CCBMFontConfiguration::parseConfigData(const char* data, size_t size, const char* fntFile)
{
    std::set<unsigned int>* validCharsString = new (std::nothrow) std::set<unsigned int>();
    if (!validCharsString) {
        CCLog("%s: no memory to read the bitmap font", fntFile);
        return nullptr;
    }
    if (!data) size = 0;
    // Bytes after a 0 end the text, as they would for a C string.
    const std::string contents(data ? data : "", data ? strnlen(data, size) : 0);

    bool hasPage = false;
    unsigned int leftOut = 0;     // lines whose values are missing or out of range
    unsigned int otherPages = 0;  // characters and pages beyond page 0

    size_t start = 0;
    // Splits at each newline; a last line without one ends at the end of the text. For "a\nbc" the
    // first line is "a" and start becomes 2, then "bc" ends at 4 and start becomes 5, which stops
    // the loop.
    while (start < contents.size()) {
        size_t newline = contents.find('\n', start);
        size_t end = newline == std::string::npos ? contents.size() : newline;
        const std::string line = contents.substr(start, end - start);
        start = end + 1;

        // The order of the tests matters for "chars c" and "char": a line "chars count=95" also
        // begins with "char", and would be parsed as a glyph if that test came first.
        if (startsWith(line, "info face")) {
            parseInfoArguments(line);
        } else if (startsWith(line, "common lineHeight")) {
            parseCommonArguments(line);
        } else if (startsWith(line, "page id")) {
            long id = 0;
            if (!readLong(line, "id=", 0, 0xFFFF, &id)) {
                ++leftOut;
            } else if (id != 0) {
                // One texture per label: only page 0 is drawn from.
                ++otherPages;
            } else if (parseImageFileName(line, fntFile)) {
                hasPage = true;
            } else {
                ++leftOut;
            }
        } else if (startsWith(line, "chars c")) {
            // The count is not needed.
        } else if (startsWith(line, "char")) {
            long page = 0;
            // A character line without "page=" counts as page 0. One that has the key with an
            // unusable number is left out instead.
            if (line.find("page=") != std::string::npos && (!readLong(line, "page=", 0, 0xFFFF, &page))) {
                ++leftOut;
                continue;
            }
            if (page != 0) {
                // A glyph of another page would be cut from the wrong
                // texture: the font lacks it instead.
                ++otherPages;
                continue;
            }
            ccBMFontDef def;
            if (!parseCharacterDefinition(line, &def)) {
                ++leftOut;
                continue;
            }
            _FontDefHashElement* element = nullptr;
            // A repeated id finds its earlier element, whose definition is overwritten below, so
            // the last line for an id wins and the table holds one element per id.
            HASH_FIND_INT(m_pFontDefDictionary, &def.charID, element);
            if (!element) {
                element = static_cast<_FontDefHashElement*>(calloc(1, sizeof(_FontDefHashElement)));
                if (!element) {
                    CCLog("%s: no memory for the bitmap font's characters", fntFile);
                    delete validCharsString;
                    return nullptr;
                }
                element->key = def.charID;
                bool tableFull = false;
                HASH_ADD_INT(m_pFontDefDictionary, key, element);
                if (tableFull) {
                    // After a failed add uthash has left the element out of the table, so nothing
                    // else would free it.
                    free(element);
                    CCLog("%s: bitmap font refused: no memory to grow its glyph table", fntFile);
                    delete validCharsString;
                    return nullptr;
                }
            }
            element->fontDef = def;
            validCharsString->insert(def.charID);
        } else if (startsWith(line, "kerning first")) {
            bool tableFull = false;
            if (!parseKerningEntry(line, &tableFull)) ++leftOut;
            if (tableFull) {
                CCLog("%s: bitmap font refused: no memory for its kerning table", fntFile);
                delete validCharsString;
                return nullptr;
            }
        }
    }

    // Checked after the loop because the page line may stand anywhere in the file.
    if (!hasPage) {
        CCLog("%s: bitmap font names no texture page 0", fntFile);
        delete validCharsString;
        return nullptr;
    }
    // One summary for the whole file, however many lines were skipped; the font stays usable
    // without them.
    if (leftOut || otherPages) {
        CCLog("%s: bitmap font lines left out: %u with missing or out-of-range values, %u of pages other than 0",
              fntFile, leftOut, otherPages);
    }
    return validCharsString;
}

// Takes the text between the first two double quotes: file="digits.png" gives digits.png. An empty
// or unclosed name returns false, and the caller counts the line as left out.
bool CCBMFontConfiguration::parseImageFileName(const std::string& line, const char* fntFile)
{
    size_t first = line.find('"');
    if (first == std::string::npos) return false;
    size_t second = line.find('"', first + 1);
    if (second == std::string::npos || second == first + 1) return false;
    const std::string fileName = line.substr(first + 1, second - first - 1);
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return false;  // no platform backend: said
    m_sAtlasName = files->fullPathFromRelativeFile(fileName.c_str(), fntFile);
    return true;
}

void CCBMFontConfiguration::parseInfoArguments(const std::string& line)
{
    size_t at = line.find("padding=");
    if (at == std::string::npos) return;
    int top = 0, right = 0, bottom = 0, left = 0;
    // Stored only when all four numbers are read, so a partial list keeps the zeros from the
    // constructor. "padding=1,2,3,4" gives top 1, right 2, bottom 3, left 4.
    if (sscanf(line.c_str() + at, "padding=%d,%d,%d,%d", &top, &right, &bottom, &left) == 4) {
        m_tPadding.top = top;
        m_tPadding.right = right;
        m_tPadding.bottom = bottom;
        m_tPadding.left = left;
    }
}

void CCBMFontConfiguration::parseCommonArguments(const std::string& line)
{
    // A missing or rejected height leaves m_nCommonHeight as it was, and the line is not counted
    // as left out.
    long height = 0;
    // A line height no texture reaches is not believed.
    if (readLong(line, "lineHeight=", 0, 0xFFFF, &height)) m_nCommonHeight = (int)height;
}

// Writes to def only after every value has passed, so a false return leaves it untouched.
bool CCBMFontConfiguration::parseCharacterDefinition(const std::string& line, ccBMFontDef* def)
{
    long id = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
    float x = 0, y = 0, width = 0, height = 0;
    if (!readLong(line, "id=", 0, kMaxCharID, &id)) return false;
    if (!readFloat(line, "x=", &x) || !readFloat(line, "y=", &y) || !readFloat(line, "width=", &width) ||
        !readFloat(line, "height=", &height)) {
        return false;
    }
    if (x < 0 || y < 0 || width < 0 || height < 0) return false;
    // The bounds are those of a 16-bit short, so the casts below lose nothing.
    if (!readLong(line, "xoffset=", -32768, 32767, &xOffset) || !readLong(line, "yoffset=", -32768, 32767, &yOffset) ||
        !readLong(line, "xadvance=", -32768, 32767, &xAdvance)) {
        return false;
    }
    def->charID = (unsigned int)id;
    def->rect = CCRectMake(x, y, width, height);
    def->xOffset = (short)xOffset;
    def->yOffset = (short)yOffset;
    def->xAdvance = (short)xAdvance;
    return true;
}

// Returns true even when memory runs out, so that the line is not counted as having bad values;
// the caller must check the flag as well.
bool CCBMFontConfiguration::parseKerningEntry(const std::string& line, bool* tableFullOut)
{
    long first = 0, second = 0, amount = 0;
    // Each id must fit in 16 bits, because a larger one would spill into the other half of the key
    // and collide with a different pair. Glyphs may have higher ids, but those take no kerning.
    if (!readLong(line, "first=", 0, 0xFFFF, &first) || !readLong(line, "second=", 0, 0xFFFF, &second) ||
        !readLong(line, "amount=", -32768, 32767, &amount)) {
        return false;
    }
    // The shift is done on unsigned values, since a first id of 0x8000 or more would overflow a
    // signed int.
    int key = (int)(((unsigned int)first << 16) | ((unsigned int)second & 0xffff));
    _KerningHashElement* element = nullptr;
    HASH_FIND_INT(m_pKerningDictionary, &key, element);
    if (!element) {
        element = static_cast<_KerningHashElement*>(calloc(1, sizeof(_KerningHashElement)));
        if (!element) {
            *tableFullOut = true;
            return true;
        }
        element->key = key;
        // The out-of-memory macro assigns to a variable of exactly this name, which is why the
        // parameter is called tableFullOut.
        bool tableFull = false;
        HASH_ADD_INT(m_pKerningDictionary, key, element);
        if (tableFull) {
            free(element);
            *tableFullOut = true;
            return true;
        }
    }
    // Runs for new and existing pairs alike, so a repeated pair takes the amount of its last line.
    element->amount = (int)amount;
    return true;
}

}  // namespace basalt
