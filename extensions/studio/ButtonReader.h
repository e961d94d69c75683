#pragma once
// Readers of a button's state images, scale-9 settings and title, and of a
// check box's five state images.

#include "extensions/studio/TableReader.h"

namespace basalt {
namespace extension {

class ButtonReader : public TableReader
{
public:
    BASALT_TABLE_READER_MEMBERS(ButtonReader)
};

class CheckBoxReader : public TableReader
{
public:
    BASALT_TABLE_READER_MEMBERS(CheckBoxReader)
};

}  // namespace extension
}  // namespace basalt
