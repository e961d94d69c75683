#include "basalt/base/ccTextNumbers.h"

#include <climits>
#include <cstdlib>

namespace basalt {

int ccClampToInt(long long value)
{
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

int ccIntFromText(const char* text)
{
    // strtoll saturates at its own range, which lies beyond the int's.
    return text ? ccClampToInt(std::strtoll(text, nullptr, 10)) : 0;
}

}  // namespace basalt
