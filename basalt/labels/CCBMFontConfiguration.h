#pragma once
// A bitmap font as read from its ".fnt" description (the text variant):
// the texture page, the line height, each character's rectangle, offsets
// and advance, and kerning pairs. A process-wide cache keeps one per file
// name.

#include <cstddef>
#include <set>
#include <string>

#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"

namespace basalt {

// One glyph; rectangle, offsets and advance in pixels.
typedef struct _BMFontDef
{
    unsigned int charID;
    CCRect rect;
    short xOffset;
    short yOffset;
    short xAdvance;
} ccBMFontDef;

typedef struct _BMFontPadding
{
    int left;
    int top;
    int right;
    int bottom;
} ccBMFontPadding;

struct _FontDefHashElement;
struct _KerningHashElement;

class CCBMFontConfiguration : public CCObject
{
public:
    CCBMFontConfiguration();
    ~CCBMFontConfiguration() override;

    // Null, with a log line naming the file, when the file cannot be read
    // or names no texture page.
    static CCBMFontConfiguration* create(const char* fntFile);
    // The same from the file's bytes; page names are taken relative to
    // fntFile.
    static CCBMFontConfiguration* createWithData(const char* data, size_t size, const char* fntFile);

    bool initWithFNTfile(const char* fntFile);

    // Full path of the texture page.
    const char* getAtlasName() { return m_sAtlasName.c_str(); }
    int getCommonHeight() const { return m_nCommonHeight; }
    const ccBMFontPadding& getPadding() const { return m_tPadding; }
    std::set<unsigned int>* getCharacterSet() const { return m_pCharacterSet; }

    // The glyph of a character id, or null when the font lacks it.
    const ccBMFontDef* fontDefForChar(unsigned int charID) const;
    // The amount stored for the pair key (first << 16) | (second & 0xFFFF);
    // 0 when there is none.
    int kerningAmountForKey(unsigned int key) const;
    bool hasKerning() const { return m_pKerningDictionary != nullptr; }

    // Replaces the allocator the glyph and kerning tables grow with (malloc
    // semantics; null restores malloc), so that tests can make growth fail
    // the way a full memory would.
    typedef void* (*AllocFunc)(size_t bytes);
    static void setTableAllocatorForTesting(AllocFunc allocator);

protected:
    // Reads the file; null when it cannot be read or names no page.
    std::set<unsigned int>* parseConfigFile(const char* fntFile);
    std::set<unsigned int>* parseConfigData(const char* data, size_t size, const char* fntFile);

    void parseInfoArguments(const std::string& line);
    void parseCommonArguments(const std::string& line);
    // True when the line names the page the font draws from.
    bool parseImageFileName(const std::string& line, const char* fntFile);
    bool parseCharacterDefinition(const std::string& line, ccBMFontDef* characterDefinition);
    // tableFull is set when the pair cannot be stored for want of memory.
    bool parseKerningEntry(const std::string& line, bool* tableFull);
    void purgeKerningDictionary();
    void purgeFontDefDictionary();

    _FontDefHashElement* m_pFontDefDictionary;
    int m_nCommonHeight;
    ccBMFontPadding m_tPadding;
    std::string m_sAtlasName;
    _KerningHashElement* m_pKerningDictionary;
    std::set<unsigned int>* m_pCharacterSet;
};

// The configuration of the file, parsed on first use and cached by the name
// as given; null (nothing cached) when the file cannot be used.
CCBMFontConfiguration* FNTConfigLoadFile(const char* fntFile);
// Empties and drops the cache; configurations labels hold stay alive.
void FNTConfigRemoveCache(void);

}  // namespace basalt
