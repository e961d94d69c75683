/*
 * Turns the folder a game names into a full path and hands it, with the alias table, to the
 * installed text driver, whose answer is returned.
 */
#include "basalt/platform/text/CCGameFonts.h"

#include "basalt/base/CCBaseHooks.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/text/CCTextRenderer.h"

namespace basalt {

bool ccUseGameFonts(const std::vector<CCFontAlias>& table, const std::string& folder)
{
    const CCTextDriver& renderer = ccTextDriver();
    if (!renderer.useFonts) {
        ccMissingBackend("the game's fonts");
        return false;
    }
    std::string path = folder.empty() ? std::string("fonts") : folder;
    // An empty folder has become "fonts" by now, so path[0] is a real character; "/a/b" skips the
    // lookup, "fonts" goes through it.
    if (path[0] != '/') {
        CCFileUtils* files = CCFileUtils::sharedFileUtils();
        if (!files) {
            CCLog("the game's fonts: no file utilities to find \"%s\" with; font names resolve among the machine's "
                  "fonts",
                  path.c_str());
            return false;
        }
        path = files->fullPathForFilename(path.c_str());
    }
    return renderer.useFonts(path, table);
}

}  // namespace basalt
