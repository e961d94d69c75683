#pragma once
// Readers of an image view's image and scale-9 settings and of a loading
// bar's texture, scale-9 settings, direction and percent.

#include "extensions/studio/TableReader.h"

namespace basalt {
namespace extension {

class ImageViewReader : public TableReader
{
public:
    BASALT_TABLE_READER_MEMBERS(ImageViewReader)
};

class LoadingBarReader : public TableReader
{
public:
    BASALT_TABLE_READER_MEMBERS(LoadingBarReader)
};

}  // namespace extension
}  // namespace basalt
