#pragma once
// The platform's file utilities, counting how often the file system is
// asked what a path resolves to (CCFileUtils::resolvedPath), for one scope:
// made, they take the installed ones' place; gone, the installed ones come
// back. Search paths set before are dropped with the old object.

#include <map>
#include <string>

#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/files/linux/CCFileUtilsLinux.h"

namespace basalt {
namespace test {

class CountedResolutions
{
public:
    CountedResolutions()
        : m_installed(ccFilesDriver())
    {
        counts().clear();
        CCFilesDriver counting = m_installed;
        counting.createFileUtils = []() -> CCFileUtils* { return new Counting(); };
        ccInstallFilesDriver(counting);
        CCFileUtils::purgeFileUtils();
    }
    ~CountedResolutions()
    {
        ccInstallFilesDriver(m_installed);
        CCFileUtils::purgeFileUtils();
    }
    CountedResolutions(const CountedResolutions&) = delete;
    CountedResolutions& operator=(const CountedResolutions&) = delete;

    // Each full path asked about, with the times it was asked.
    static std::map<std::string, int>& counts()
    {
        static std::map<std::string, int> asked;
        return asked;
    }
    // All the times the file system was asked.
    static int total()
    {
        int sum = 0;
        for (const auto& entry : counts()) sum += entry.second;
        return sum;
    }

private:
    class Counting : public CCFileUtilsLinux
    {
    public:
        std::string resolvedPath(const std::string& path) override
        {
            ++counts()[path];
            return CCFileUtilsLinux::resolvedPath(path);
        }
    };

    CCFilesDriver m_installed;
};

}  // namespace test
}  // namespace basalt
