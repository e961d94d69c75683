#pragma once
// A fixed-width label over a character map: one quad per byte of the text,
// each byte picking the cell counted from the map's start character.

#include <string>

#include "basalt/labels/CCAtlasNode.h"
#include "basalt/labels/CCLabelProtocol.h"

namespace basalt {

class CCLabelAtlas : public CCAtlasNode, public CCLabelProtocol
{
public:
    CCLabelAtlas();
    ~CCLabelAtlas() override;

    // Null when the character map cannot be loaded or holds no whole cell.
    static CCLabelAtlas* create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);

    bool initWithString(const char* string, const char* charMapFile, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);
    bool initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);

    void updateAtlasValues() override;

    // CCLabelProtocol. The text it already shows changes nothing.
    void setString(const char* label) override;
    const char* getString(void) override;

protected:
    // Stores the text and fills one quad per byte.
    void applyString(const char* label);

    std::string m_sString;
    unsigned int m_uMapStartChar;
};

}  // namespace basalt
