#include "FuzzSupport.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace basalt {
namespace fuzz {

namespace {

void removeTree(const std::string& path)
{
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                removeTree(path + "/" + name);
            }
        }
        closedir(dir);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

}  // namespace

const std::string& scratchFolder()
{
    // Never destroyed: the clean-up at exit still needs it.
    static const std::string* folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/basalt-fuzz-XXXXXX";
        char* made = mkdtemp(&pattern[0]);
        if (!made) {
            std::perror("basalt-fuzz: cannot create a scratch folder");
            std::abort();
        }
        setenv("KELMOR_HOME", made, 1);
        std::atexit([] { removeTree(scratchFolder()); });
        return new std::string(made);
    }();
    return *folder;
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    std::string path = scratchFolder() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return "";
    }
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    written = std::fclose(file) == 0 && written;
    return written ? path : "";
}

void removeScratchFiles(const std::string& name)
{
    const std::string folder = scratchFolder();
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.' && std::strncmp(entry->d_name, name.c_str(), name.size()) == 0) {
                unlink((folder + "/" + entry->d_name).c_str());
            }
        }
        closedir(dir);
    }
}

}  // namespace fuzz
}  // namespace basalt
