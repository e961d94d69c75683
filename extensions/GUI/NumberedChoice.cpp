#include "extensions/GUI/NumberedChoice.h"

#include <string>

#include "basalt/base/CCCommon.h"
#include "basalt/textures/CCPictureBudget.h"

namespace basalt {
namespace ui {

namespace {
// Says that value is outside first..last for call, with the outcome, in the
// file's summary or in a line of its own.
void sayOutside(const char* call, int value, int first, int last, const char* outcome)
{
    const std::string range = std::to_string(first) + ".." + std::to_string(last);
    const std::string what = std::string(call) + " calls " + outcome + ": their number is outside " + range;
    if (!CCPictureBudget::skipped(what, std::to_string(value))) {
        CCLog("%s(%d) %s: not one of %s", call, value, outcome, range.c_str());
    }
}
}  // namespace

void noticeNumberedChoice(const char* call, int value, int first, int last)
{
    if (value < first || value > last) {
        sayOutside(call, value, first, last, "kept as given");
    }
}

bool takesImages(const char* call, int source, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (name && name[0]) {
            if (source != 0 && source != 1) {
                sayOutside(call, source, 0, 1, "kept as given, no image loaded");
            }
            return true;
        }
    }
    return false;
}

}  // namespace ui
}  // namespace basalt
