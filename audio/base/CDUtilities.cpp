/*
 * Resolves a sound's path through the engine's file lookup, falling back to the path as given.
 */
#include "audio/base/CDUtilities.h"

#include "basalt/platform/files/CCFileUtils.h"

namespace basalt {

std::string CDUtilities::fullPathFromRelativePath(const std::string& path)
{
    if (path.empty() || path[0] == '/') return path;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return path;  // no platform backend: said
    std::string found = files->fullPathForFilename(path.c_str());
    // A result that is relative or not on disk counts as not found.
    if (!found.empty() && found[0] == '/' && files->isFileExist(found)) return found;
    return path;
}

}  // namespace basalt
