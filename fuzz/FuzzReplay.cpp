// The entry point of a fuzz target in the regular builds (any compiler, no
// libFuzzer): feeds each file named on the command line, or each file of a
// named folder, to LLVMFuzzerTestOneInput once, as libFuzzer replays a
// corpus. The tests run every target over its seeds and its stored
// reproducers this way, so a target that no longer builds, or an input that
// once crashed a reader and crashes it again, fails the test build.
//
//   fuzz_tmx PATH... [--optional PATH...]
//
// Paths after --optional may be missing (a target without reproducers yet);
// any other missing path, or a run that replays nothing, fails.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Defined by the targets that need set-up before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool isFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The files of a folder (not below it), in name order, so that a failure
// reproduces in the same order.
std::vector<std::string> filesOf(const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string path = folder + "/" + entry->d_name;
            if (entry->d_name[0] != '.' && !isFolder(path)) files.push_back(path);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool replay(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fuzz replay: cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Named before it runs, so that a crash's report follows its input's name.
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
    std::fflush(stdout);
    // A block of exactly the input's size, as libFuzzer hands it over, so
    // that the address sanitizer sees a read past its end.
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    const char* name = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
    name = name ? name + 1 : (argc > 0 ? argv[0] : "fuzz replay");
    bool optional = false;
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        if (path == "--optional") {
            optional = true;
            continue;
        }
        if (!exists(path)) {
            if (optional) continue;
            std::fprintf(stderr, "%s: no such input file or folder: %s\n", name, path.c_str());
            return 1;
        }
        const std::vector<std::string> files = isFolder(path) ? filesOf(path) : std::vector<std::string>{path};
        for (const std::string& file : files) {
            if (!replay(file)) return 1;
            ++replayed;
        }
    }
    if (replayed == 0) {
        std::fprintf(stderr, "%s: no input to replay (usage: %s PATH... [--optional PATH...])\n", name, name);
        return 1;
    }
    std::printf("%s: %d inputs replayed\n", name, replayed);
    return 0;
}
