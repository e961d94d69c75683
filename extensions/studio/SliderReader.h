#pragma once
// Readers of a slider's images, scale-9 flag, track length and percent,
// and of a text field's placeholder, text, font, limits and text area.

#include "extensions/studio/TableReader.h"

namespace basalt {
namespace extension {

class SliderReader : public TableReader
{
public:
    BASALT_TABLE_READER_MEMBERS(SliderReader)
};

class TextFieldReader : public TableReader
{
public:
    BASALT_TABLE_READER_MEMBERS(TextFieldReader)
};

}  // namespace extension
}  // namespace basalt
