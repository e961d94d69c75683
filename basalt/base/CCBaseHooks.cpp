#include "basalt/base/CCBaseHooks.h"

namespace basalt {

CCBaseHooks& ccBaseHooks()
{
    static CCBaseHooks hooks;
    return hooks;
}

}  // namespace basalt
