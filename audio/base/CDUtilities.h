#pragma once
// Path helpers of the sound engine.

#include <string>

namespace basalt {

class CDUtilities
{
public:
    // An absolute path comes back unchanged. A relative one is looked up
    // among the application's resources (the engine's file utilities); the
    // found full path is returned, else the path unchanged.
    static std::string fullPathFromRelativePath(const std::string& path);
};

}  // namespace basalt
