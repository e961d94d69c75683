#pragma once
// The widgets' setters that take a numbered choice (a layout type, an
// image source, a gravity, an alignment) take it as a plain int, as a
// program or a layout file gives it. A number the setter gives no meaning
// to is refused (the widget stays as it was) or, for the setters that keep
// whatever they are given (a linear gravity, a size or position type, an
// image source), stored as given; either way one line names the call and
// the number.

#include <initializer_list>

namespace basalt {
namespace ui {

// Whether value is one of first..last. When it is not, says so for call
// ("Layout::setLayoutType"), the call refused: to the picture budget of
// the file being read, which sums such refusals up in a line a call, else
// in a line of its own.
bool isNumberedChoice(const char* call, int value, int first, int last);

// The same for a setter that stores value whatever it is: says, as above,
// that value is not one of first..last and is kept as given. The stored
// number must then be read only by comparisons or switches with a default.
void noticeNumberedChoice(const char* call, int value, int first, int last);

// For an image loader given names and their source: whether a name is
// given (else the loader does nothing, silently, as a layout file's empty
// references ask). A source other than an image file (0) or a frame name
// (1) is said as above: the loader stores the names and the source and
// loads nothing, the renderers keeping what they show.
bool takesImages(const char* call, int source, std::initializer_list<const char*> names);

}  // namespace ui
}  // namespace basalt
