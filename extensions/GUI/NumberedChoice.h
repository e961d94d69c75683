#pragma once
// The widgets' setters that take a numbered choice (a layout or clipping
// type, an image source, a gravity, an alignment, a scroll direction, a
// size or position type) take it as a plain int, as a program or a layout
// file gives it. A number the setter gives no meaning to is stored, or
// handed on, as given, and one line names the call and the number; what
// reads the stored number treats it as no choice (a layout that places
// nothing, a label whose text renders empty, an image loader that loads
// nothing).

#include <initializer_list>

namespace basalt {
namespace ui {

// For a setter that stores value whatever it is: says, when value is not
// one of first..last, that it is kept as given for call
// ("Layout::setLayoutType"): to the picture budget of the file being read,
// which sums such calls up in a line a call, else in a line of its own.
// The stored number must then be read only by comparisons or switches
// with a default.
void noticeNumberedChoice(const char* call, int value, int first, int last);

// For an image loader given names and their source: whether a name is
// given (else the loader does nothing, silently, as a layout file's empty
// references ask). A source other than an image file (0) or a frame name
// (1) is said as above: the loader stores the names and the source and
// loads nothing, the renderers keeping what they show.
bool takesImages(const char* call, int source, std::initializer_list<const char*> names);

}  // namespace ui
}  // namespace basalt
