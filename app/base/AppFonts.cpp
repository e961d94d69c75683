#include "app/base/AppFonts.h"

using namespace basalt;

const std::vector<CCFontAlias>& appFontTable()
{
    // DejaVu Sans stands in for the phone's sans-serif faces; Chinese text
    // comes from WenQuanYi Micro Hei, the set's face that has it.
    static const std::vector<CCFontAlias> table = {
        {"Arial", "DejaVu Sans"},     {"Verdana", "DejaVu Sans"}, {"Futura", "DejaVu Sans"},
        {"Helvetica", "DejaVu Sans"}, {"Anton", "DejaVu Sans"},   {"Thonburi", "DejaVu Sans"},
    };
    return table;
}

bool useAppFonts()
{
    return ccUseGameFonts(appFontTable());
}
