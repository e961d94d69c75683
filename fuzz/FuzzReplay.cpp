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
//
// Each input is held to what a reader may cost (fuzz/README.md, Limits):
// 10 s of the process's CPU time and 512 MiB of growth of its resident
// memory, peak over the input against the start; past either, the replay
// fails with one line naming the target, the file and the figure. A
// watchdog thread stops an input still running past a limit; the peak is
// checked again when the input returns. --max-cpu-seconds S and
// --max-memory-mib M, before the target, set other limits.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/TestFiles.h"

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

// What one input may cost: far above what the readers' bounds let an input
// take (the largest bound in memory is 64 MiB of inflated data), with room
// for the sanitizer build on two busy cores, whose slowest input takes
// under 2 s of CPU time and 90 MiB, and whose resident memory also holds
// the address sanitizer's shadow and its quarantine of freed blocks.
struct Limits
{
    double cpuSeconds = 10;
    long memoryMiB = 512;
};

double processCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when unreadable.
long statusKiB(const char* field)
{
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (!file) return 0;
    char line[256];
    long value = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(file);
    return value;
}

// Starts the peak resident size (VmHWM) afresh at the current size; false
// when the system does not let it.
bool resetPeakResident()
{
    std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (!file) return false;
    const bool written = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && written;
}

// The resident size an input grew to at its peak, where it can be read:
// VmHWM when the peak was started afresh for the input, else the size it
// ended at. Says once, in one line, what the limit then misses.
long residentAfterKiB(bool peakWasReset)
{
    static bool said = false;
    const long peak = peakWasReset ? statusKiB("VmHWM") : 0;
    if (peak > 0) return peak;
    const long now = statusKiB("VmRSS");
    if (!said) {
        said = true;
        std::fprintf(stderr,
                     now > 0 ? "fuzz_replay: the peak resident size cannot be started afresh here "
                               "(/proc/self/clear_refs); the memory limit holds the size an input ends at, and the "
                               "watchdog's samples\n"
                             : "fuzz_replay: /proc/self/status cannot be read here; the memory limit is not held\n");
    }
    return now;
}

// Watches the input that runs and stops the process, with one line, once it
// passes a limit: an input that loops or grows for ever never returns to be
// measured. Polls every 20 ms; growth faster than that shows in the peak,
// read when the input returns.
class Watchdog
{
public:
    explicit Watchdog(const Limits& limits)
        : m_limits(limits)
        , m_thread([this] { watch(); })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_thread.join();
    }

    void start(const Target& target, const std::string& file, double cpu, long residentKiB)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_target = target.name;
        m_file = file;
        m_startCpu = cpu;
        m_startKiB = residentKiB;
        m_running = true;
    }

    void stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }

private:
    void watch()
    {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_quit) return;
            if (!m_running) continue;
            const double cpu = processCpuSeconds() - m_startCpu;
            const long grownMiB = (statusKiB("VmRSS") - m_startKiB) / 1024;
            if (cpu > m_limits.cpuSeconds) {
                std::fprintf(stderr, "%s: %s: still running after %.1f s of CPU time, past the limit of %g s\n",
                             m_target.c_str(), m_file.c_str(), cpu, m_limits.cpuSeconds);
            } else if (grownMiB > m_limits.memoryMiB) {
                std::fprintf(stderr,
                             "%s: %s: still running with %ld MiB more resident memory, past the limit of %ld MiB\n",
                             m_target.c_str(), m_file.c_str(), grownMiB, m_limits.memoryMiB);
            } else {
                continue;
            }
            std::fflush(stderr);
            // The main thread is inside the reader: no clean-up can run
            // beside it but the removal of the run's private folder.
            basalt::test::removeTestHome();
            _exit(1);
        }
    }

    Limits m_limits;
    std::mutex m_mutex;
    std::string m_target;
    std::string m_file;
    double m_startCpu = 0;
    long m_startKiB = 0;
    bool m_running = false;
    bool m_quit = false;
    std::thread m_thread;  // last: it starts watching once the rest is made
};

class Replayer
{
public:
    Replayer(int argc, char** argv, const Limits& limits)
        : m_argc(argc)
        , m_argv(argv)
        , m_limits(limits)
        , m_watchdog(limits)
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
        // Read in one piece into a block of exactly the input's size, as
        // libFuzzer hands it over, so that the address sanitizer sees a read
        // past its end (byte by byte, the reading cost more than most inputs).
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        std::unique_ptr<uint8_t[]> data(new uint8_t[size > 0 ? size : 0]);
        if (size < 0 || !in.seekg(0) || !in.read(reinterpret_cast<char*>(data.get()), size)) {
            std::fprintf(stderr, "%s: cannot read %s\n", target.name, path.c_str());
            return false;
        }
        const size_t length = static_cast<size_t>(size);
        // Named before it runs, so that a crash's report follows its input's name.
        std::printf("%s: %s (%zu bytes)\n", target.name, path.c_str(), length);
        std::fflush(stdout);
        const bool peakWasReset = resetPeakResident();
        const long startKiB = statusKiB("VmRSS");
        const double startCpu = processCpuSeconds();
        m_watchdog.start(target, path, startCpu, startKiB);
        target.testOneInput(data.get(), length);
        m_watchdog.stop();
        const double cpu = processCpuSeconds() - startCpu;
        const long grownMiB = (residentAfterKiB(peakWasReset) - startKiB) / 1024;
        if (std::getenv("FUZZ_REPLAY_COSTS")) {
            std::printf("%s: %s: %.3f s of CPU time, %ld MiB of resident growth at peak\n", target.name, path.c_str(),
                        cpu, grownMiB);
        }
        if (cpu > m_limits.cpuSeconds) {
            std::fprintf(stderr, "%s: %s: took %.1f s of CPU time, past the limit of %g s\n", target.name, path.c_str(),
                         cpu, m_limits.cpuSeconds);
            return false;
        }
        if (grownMiB > m_limits.memoryMiB) {
            std::fprintf(stderr, "%s: %s: took %ld MiB more resident memory at its peak, past the limit of %ld MiB\n",
                         target.name, path.c_str(), grownMiB, m_limits.memoryMiB);
            return false;
        }
        return true;
    }

    int m_argc;
    char** m_argv;
    Limits m_limits;
    Watchdog m_watchdog;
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
                 "usage: fuzz_replay [LIMITS] TARGET PATH... [--optional PATH...]\n"
                 "       fuzz_replay [LIMITS] --every-target FOLDER... [--optional FOLDER...]\n"
                 "       fuzz_replay --list\n"
                 "LIMITS: --max-cpu-seconds S (10), --max-memory-mib M (512), per input\n",
                 why);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Other limits, before anything else.
    Limits limits;
    int next = 1;
    while (next + 1 < argc) {
        const std::string option = argv[next];
        char* end = nullptr;
        if (option == "--max-cpu-seconds") {
            limits.cpuSeconds = std::strtod(argv[next + 1], &end);
        } else if (option == "--max-memory-mib") {
            limits.memoryMiB = std::strtol(argv[next + 1], &end, 10);
        } else {
            break;
        }
        if (end == argv[next + 1] || *end != '\0' || limits.cpuSeconds < 0 || limits.memoryMiB < 0) {
            return usage((option + " takes a number, not " + argv[next + 1]).c_str());
        }
        next += 2;
    }
    argc -= next - 1;
    argv += next - 1;
    if (argc < 2) return usage("no target named");
    Replayer replayer(argc, argv, limits);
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
