// The entry point of the fuzz targets in the regular builds (any compiler, no
// libFuzzer): one program, fuzz_replay, holds every target, each compiled
// with its LLVMFuzzerTestOneInput (and LLVMFuzzerInitialize, if it has one)
// renamed after it (fuzz/CMakeLists.txt), and feeds files to them once each,
// as libFuzzer replays a corpus. The tests run every target over its seeds
// and its stored reproducers this way, in one process, so a target that no
// longer builds, or an input that once crashed a reader and crashes it
// again, fails the test build.
//
//   fuzz_replay TARGET PATH... [--optional PATH...]
//       one target over the files named, or each file of a named folder;
//   fuzz_replay --every-target FOLDER... [--optional FOLDER...]
//       every target, one after another, over FOLDER/<target> of each folder
//       (fuzz/corpus, fuzz/reproducers);
//   fuzz_replay --list
//       the targets' names.
//
// Paths after --optional may be missing (a target without reproducers yet);
// any other missing path, or a target that replays nothing, fails.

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

// Each target's entry points, under the names its compile gave them. A
// target without set-up leaves its Initialize undefined: a null address.
#define BASALT_FUZZ_TARGET(name)                                                                                       \
    extern "C" int name##_TestOneInput(const uint8_t* data, size_t size);                                              \
    extern "C" __attribute__((weak)) int name##_Initialize(int* argc, char*** argv);
#include "FuzzTargets.inc"
#undef BASALT_FUZZ_TARGET

namespace {

struct Target
{
    const char* name;
    int (*testOneInput)(const uint8_t* data, size_t size);
    int (*initialize)(int* argc, char*** argv);
};

// In name order, the order of fuzz/fuzz_*.cpp.
const Target kTargets[] = {
#define BASALT_FUZZ_TARGET(name) {#name, name##_TestOneInput, name##_Initialize},
#include "FuzzTargets.inc"
#undef BASALT_FUZZ_TARGET
};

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

// One path a target replays, and whether it may be missing.
struct Input
{
    std::string path;
    bool optional;
};

// Splits PATH... [--optional PATH...]; the paths after the switch are optional.
std::vector<Input> inputsOf(int argc, char** argv, int first)
{
    std::vector<Input> inputs;
    bool optional = false;
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "--optional") == 0) {
            optional = true;
        } else {
            inputs.push_back({argv[i], optional});
        }
    }
    return inputs;
}

class Replayer
{
public:
    Replayer(int argc, char** argv)
        : m_argc(argc)
        , m_argv(argv)
    {
    }

    // Feeds the target each file of `inputs` (each file of a folder); false
    // when a path that must exist does not, a file cannot be read, or the
    // target replayed nothing.
    bool run(const Target& target, const std::vector<Input>& inputs)
    {
        // Once per target, before its first input, as libFuzzer does.
        if (target.initialize) target.initialize(&m_argc, &m_argv);
        int replayed = 0;
        for (const Input& input : inputs) {
            if (!exists(input.path)) {
                if (input.optional) continue;
                std::fprintf(stderr, "%s: no such input file or folder: %s\n", target.name, input.path.c_str());
                return false;
            }
            const std::vector<std::string> files = isFolder(input.path) ? filesOf(input.path)
                                                                        : std::vector<std::string>{input.path};
            for (const std::string& file : files) {
                if (!replay(target, file)) return false;
                ++replayed;
            }
        }
        if (replayed == 0) {
            std::fprintf(stderr, "%s: no input to replay\n", target.name);
            return false;
        }
        std::printf("%s: %d inputs replayed\n", target.name, replayed);
        return true;
    }

private:
    bool replay(const Target& target, const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read %s\n", target.name, path.c_str());
            return false;
        }
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A target's set-up runs once, before its first input, as
        // libFuzzer runs it before the first.
        // Named before it runs, so that a crash's report follows its input's name.
        std::printf("%s: %s (%zu bytes)\n", target.name, path.c_str(), bytes.size());
        std::fflush(stdout);
        // A block of exactly the input's size, as libFuzzer hands it over, so
        // that the address sanitizer sees a read past its end.
        std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        target.testOneInput(data.get(), bytes.size());
        return true;
    }

    int m_argc;
    char** m_argv;
};

const Target* targetNamed(const char* name)
{
    for (const Target& target : kTargets) {
        if (std::strcmp(target.name, name) == 0) return &target;
    }
    return nullptr;
}

int usage(const char* why)
{
    std::fprintf(stderr,
                 "fuzz_replay: %s\n"
                 "usage: fuzz_replay TARGET PATH... [--optional PATH...]\n"
                 "       fuzz_replay --every-target FOLDER... [--optional FOLDER...]\n"
                 "       fuzz_replay --list\n",
                 why);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return usage("no target named");
    Replayer replayer(argc, argv);
    const std::string first = argv[1];
    if (first == "--list") {
        for (const Target& target : kTargets) std::printf("%s\n", target.name);
        return 0;
    }
    if (first == "--every-target") {
        // One after another in one process, in name order. The targets
        // share the GL context, the home folder and the engine's
        // singletons: each empties what it fills after every input, as
        // libFuzzer's millions of inputs in one process need.
        const std::vector<Input> folders = inputsOf(argc, argv, 2);
        if (folders.empty()) return usage("no folder named");
        for (const Target& target : kTargets) {
            std::vector<Input> inputs;
            for (const Input& folder : folders) inputs.push_back({folder.path + "/" + target.name, folder.optional});
            if (!replayer.run(target, inputs)) return 1;
        }
        std::printf("fuzz_replay: %zu targets replayed\n", sizeof(kTargets) / sizeof(kTargets[0]));
        return 0;
    }
    const Target* target = targetNamed(first.c_str());
    if (!target) {
        std::fprintf(stderr, "fuzz_replay: no target named %s (fuzz_replay --list names them)\n", first.c_str());
        return 1;
    }
    return replayer.run(*target, inputsOf(argc, argv, 2)) ? 0 : 1;
}
