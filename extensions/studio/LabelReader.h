#pragma once
// Readers of the three text widgets: a font label, a character-map label
// and a bitmap-font label.

#include "extensions/studio/TableReader.h"

namespace basalt {
namespace extension {

class LabelReader : public TableReader
{
public:
    BASALT_TABLE_READER_MEMBERS(LabelReader)
};

class LabelAtlasReader : public TableReader
{
public:
    BASALT_TABLE_READER_MEMBERS(LabelAtlasReader)
};

class LabelBMFontReader : public TableReader
{
public:
    BASALT_TABLE_READER_MEMBERS(LabelBMFontReader)
};

}  // namespace extension
}  // namespace basalt
