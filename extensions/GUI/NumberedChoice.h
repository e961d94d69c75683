#pragma once
// The widgets' setters that take a numbered choice (a layout type, an
// image source, a gravity, an alignment) take it as a plain int, as a
// program or a layout file gives it. A number the setter gives no meaning
// to is refused: the widget stays as it was, and one line names the call
// and the number.

#include <initializer_list>

namespace basalt {
namespace ui {

// Whether value is one of first..last. When it is not, says so for call
// ("Layout::setLayoutType"): to the picture budget of the file being read,
// which sums such refusals up in a line a call, else in a line of its own.
bool isNumberedChoice(const char* call, int value, int first, int last);

// For an image loader given names and their source: whether it loads, a
// name being given (else it does nothing, silently, as a layout file's
// empty references ask) and the source an image file (0) or a frame name
// (1), any other being refused as above.
bool loadsImages(const char* call, int source, std::initializer_list<const char*> names);

}  // namespace ui
}  // namespace basalt
