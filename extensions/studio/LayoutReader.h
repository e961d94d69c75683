#pragma once
// Readers of the containers' own properties: a layout's size rule,
// clipping, background colour and image and layout type; a scroll view's
// inner size, direction and bounce; a list view's direction, gravity and
// margin. Each applies its base reader's properties first; a page view reads
// as a layout.

#include "extensions/studio/TableReader.h"

namespace basalt {
namespace ui {
class ScrollView;
}
namespace extension {

// A layout's own keys are read after its size in the forms that read the
// size here (older files size a container with the common keys).
class LayoutReader : public TableReader
{
public:
    BASALT_TABLE_READER_MEMBERS(LayoutReader)
};

// A scroll view reads a layout's keys, then its own.
class ScrollViewReader : public LayoutReader
{
public:
    BASALT_TABLE_READER_MEMBERS(ScrollViewReader)
    // Sets a scroll or list view's direction as a file gives it. A value
    // outside the enumeration is refused with one line: the view gets the
    // fallback (the key's default) when one is given, else keeps its own.
    static void setDirectionFromFile(ui::ScrollView* view, int direction, int fallback = -1);
};

// A list view reads a scroll view's keys, then its own; its per-class
// operation reads the scroll area with its own keys, without the bounce.
class ListViewReader : public ScrollViewReader
{
public:
    BASALT_TABLE_READER_MEMBERS(ListViewReader)
};

// A page view reads as a layout.
class PageViewReader : public LayoutReader
{
public:
    ~PageViewReader() override;
    static PageViewReader* getInstance();
    static CCObject* createInstance();
};

}  // namespace extension
}  // namespace basalt
