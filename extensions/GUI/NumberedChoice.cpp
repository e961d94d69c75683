#include "extensions/GUI/NumberedChoice.h"

#include <string>

#include "basalt/base/CCCommon.h"
#include "basalt/textures/CCPictureBudget.h"

namespace basalt {
namespace ui {

bool isNumberedChoice(const char* call, int value, int first, int last)
{
    if (value >= first && value <= last) {
        return true;
    }
    const std::string what = std::string(call) + " calls refused: their number is outside " + std::to_string(first) +
                             ".." + std::to_string(last);
    if (!CCPictureBudget::skipped(what, std::to_string(value))) {
        CCLog("%s(%d) refused: not one of %d..%d", call, value, first, last);
    }
    return false;
}

bool loadsImages(const char* call, int source, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (name && name[0]) {
            return isNumberedChoice(call, source, 0, 1);
        }
    }
    return false;
}

}  // namespace ui
}  // namespace basalt
