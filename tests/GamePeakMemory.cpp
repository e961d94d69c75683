// Runs kelmor headless on every game id this build has, a few at a time,
// and reads each run's peak resident memory from the kernel's account of
// the ended process (wait4). Fails when a run fails or when its peak passes
// the budget, naming the id and its figure. The budget is MARGIN_MIB above
// a reference measured first in the same way: the menu's first frame, which
// holds the libraries, the engine and the app but no game and no frame
// queued, so that the budget moves with the machine's own libraries.
//   game_peak_memory KELMOR MARGIN_MIB FRAMES PARALLEL
// Each run has a fresh home folder under $TMPDIR (removed afterwards), one
// random seed and the fixed clock step, so that a run draws the same frames
// every time: what it holds then depends on the build, not on the run.
// Then game 1 again, on homes whose preferences file is past the store's
// bound, up to the most it reads (a few hundred thousand values in XML and
// binary form): the store keeps the app's own values and must do so within
// the same budget.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "app/base/GameRegistry.h"
#include "app/catalogue/BuiltGames.h"
#include "basalt/platform/preferences/CCPreferencesStore.h"

namespace {

struct Run
{
    int id;
    std::string home;
    std::string log;
    // The preferences file the run starts with (none when empty), and what
    // names it in the report.
    std::string store;
    std::string label;
};

// A preferences file of booleans under keys no app declares, just within
// the most the store reads past its bound, in XML or binary form: the
// costliest shape to parse for its size, every value a node. The XML keys
// are short enough that the file passes the XML element count (about
// 137,000 entries, two elements each), which a read for the app's keys
// alone never counts.
std::string storePastTheBound(bool binary)
{
    const size_t most = basalt::kMaxPreferencesFileBytes * basalt::kPreferencesOversizeFactor - 4096;
    auto key = [](size_t n) {
        char text[16];
        std::snprintf(text, sizeof text, "flag%07zu", n);
        return std::string(text);
    };
    if (!binary) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        char text[16];
        for (size_t n = 0; xml.size() < most; ++n) {
            std::snprintf(text, sizeof text, "f%07zu", n);
            xml += std::string("\t<key>") + text + "</key>\n\t<" + (n % 2 ? "true" : "false") + "/>\n";
        }
        return xml + "</dict>\n</plist>\n";
    }
    // bplist00: a dictionary of n keys, each an 11-byte ASCII string, and the
    // two booleans every value refers to; offsets and references 4 bytes.
    const size_t perKey = 12 + 4 + 4 + 4;  // the string, its offset, key and value references
    const size_t n = (most - 64) / perKey;
    std::string objects = "bplist00";
    std::vector<uint32_t> offsets;
    auto big = [](std::string& out, uint64_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    offsets.push_back(static_cast<uint32_t>(objects.size()));
    objects.push_back(static_cast<char>(0xDF));  // a dictionary, its count next
    objects.push_back(static_cast<char>(0x12));  // a 4-byte integer
    big(objects, n, 4);
    for (size_t i = 0; i < n; ++i) big(objects, 1 + i, 4);
    for (size_t i = 0; i < n; ++i) big(objects, 1 + n + (i % 2), 4);
    for (size_t i = 0; i < n; ++i) {
        offsets.push_back(static_cast<uint32_t>(objects.size()));
        objects.push_back(static_cast<char>(0x5B));  // an 11-byte ASCII string
        objects += key(i);
    }
    offsets.push_back(static_cast<uint32_t>(objects.size()));
    objects.push_back(static_cast<char>(0x08));  // false
    offsets.push_back(static_cast<uint32_t>(objects.size()));
    objects.push_back(static_cast<char>(0x09));  // true
    const uint64_t table = objects.size();
    for (uint32_t offset : offsets) big(objects, offset, 4);
    objects.append(6, '\0');
    objects.push_back(4);  // offset size
    objects.push_back(4);  // reference size
    big(objects, offsets.size(), 8);
    big(objects, 0, 8);  // the top object
    big(objects, table, 8);
    return objects;
}

bool parsePositive(const char* text, long* out)
{
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno || !end || *end || value < 1) return false;
    *out = value;
    return true;
}

std::string tmpFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// Starts kelmor on the id (0: the menu, one frame) with its output in the
// run's log; 0 when it could not start.
pid_t start(const std::string& kelmor, long frames, Run& run)
{
    std::string pattern = tmpFolder() + "/kelmor-memory-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data())) {
        std::fprintf(stderr, "%s: cannot make a home folder in %s: %s\n", run.label.c_str(), tmpFolder().c_str(),
                     std::strerror(errno));
        return 0;
    }
    run.home = folder.data();
    run.log = run.home + ".log";
    if (!run.store.empty()) {
        std::ofstream file(run.home + "/preferences.plist", std::ios::binary);
        if (!file.write(run.store.data(), static_cast<std::streamsize>(run.store.size()))) {
            std::fprintf(stderr, "%s: cannot write its preferences file in %s\n", run.label.c_str(), run.home.c_str());
            return 0;
        }
    }
    const std::string id = std::to_string(run.id);
    const std::string count = std::to_string(frames);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("KELMOR_HOME", run.home.c_str(), 1);
        // One file, one offset: both streams append where the other stopped.
        if (!std::freopen(run.log.c_str(), "w", stdout) || dup2(STDOUT_FILENO, STDERR_FILENO) < 0) _exit(126);
        if (run.id == 0) {
            execl(kelmor.c_str(), kelmor.c_str(), "--headless", "--frames", "1", "--seed", "1", "--fixed-step",
                  static_cast<char*>(nullptr));
        } else {
            execl(kelmor.c_str(), kelmor.c_str(), "--headless", "--game", id.c_str(), "--frames", count.c_str(),
                  "--seed", "1", "--fixed-step", static_cast<char*>(nullptr));
        }
        std::fprintf(stderr, "cannot start %s: %s\n", kelmor.c_str(), std::strerror(errno));
        _exit(127);
    }
    if (pid < 0) {
        std::fprintf(stderr, "%s: cannot start a process: %s\n", run.label.c_str(), std::strerror(errno));
        return 0;
    }
    return pid;
}

void printLog(const Run& run)
{
    FILE* file = std::fopen(run.log.c_str(), "r");
    if (!file) return;
    char line[512];
    while (std::fgets(line, sizeof line, file)) std::fprintf(stdout, "    %s", line);
    std::fclose(file);
}

void removeRun(const Run& run)
{
    std::error_code ignored;
    std::filesystem::remove_all(run.home, ignored);
    std::filesystem::remove(run.log, ignored);
}

}  // namespace

int main(int argc, char** argv)
{
    long margin = 0, frames = 0, parallel = 0;
    if (argc != 5 || !parsePositive(argv[2], &margin) || !parsePositive(argv[3], &frames) ||
        !parsePositive(argv[4], &parallel)) {
        std::fprintf(stderr, "usage: %s KELMOR MARGIN_MIB FRAMES PARALLEL\n", argv[0]);
        return 2;
    }
    const std::string kelmor = argv[1];
    registerBuiltGames();
    std::vector<Run> runs;
    for (int id = 1; id < kGameIdCount; ++id) {
        if (isGameBuilt(id))
            runs.push_back(Run{id, std::string(), std::string(), std::string(), "game " + std::to_string(id)});
    }
    if (!runs.empty()) {
        for (bool binary : {false, true}) {
            const int id = runs.front().id;
            runs.push_back(
                Run{id, std::string(), std::string(), storePastTheBound(binary),
                    "game " + std::to_string(id) + ", a store past the bound in " + (binary ? "binary" : "XML")});
        }
    }
    if (runs.empty()) {
        std::fprintf(stderr, "this build has no game\n");
        return 1;
    }
    // The reference, alone.
    Run reference{0, std::string(), std::string(), std::string(), "the menu"};
    const pid_t referencePid = start(kelmor, frames, reference);
    int referenceStatus = 0;
    struct rusage referenceUsage;
    pid_t waited = -1;
    if (referencePid != 0) {
        do {
            waited = wait4(referencePid, &referenceStatus, 0, &referenceUsage);
        } while (waited < 0 && errno == EINTR);
    }
    if (waited != referencePid || !WIFEXITED(referenceStatus) || WEXITSTATUS(referenceStatus) != 0) {
        std::printf("the menu's first frame, the reference, failed; its output:\n");
        printLog(reference);
        removeRun(reference);
        return 1;
    }
    removeRun(reference);
    // ru_maxrss is in KiB on Linux.
    const double referenceMiB = static_cast<double>(referenceUsage.ru_maxrss) / 1024.0;
    const double budget = referenceMiB + static_cast<double>(margin);
    std::printf("peak memory of %zu game ids, %ld frames each, headless: budget %.1f MiB, %ld above the menu's "
                "first frame (%.1f MiB)\n",
                runs.size() - 2, frames, budget, margin, referenceMiB);
    std::fflush(stdout);

    const auto began = std::chrono::steady_clock::now();
    std::map<pid_t, Run> running;
    std::vector<std::string> over, failed;
    size_t next = 0;
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && static_cast<long>(running.size()) < parallel) {
            Run run = runs[next++];
            pid_t pid = start(kelmor, frames, run);
            if (pid == 0) {
                failed.push_back(run.label);
                removeRun(run);
                continue;
            }
            running[pid] = run;
        }
        if (running.empty()) break;
        int status = 0;
        struct rusage usage;
        pid_t pid = wait4(-1, &status, 0, &usage);
        if (pid < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "waiting for the runs failed: %s\n", std::strerror(errno));
            return 1;
        }
        auto found = running.find(pid);
        if (found == running.end()) continue;
        const Run run = found->second;
        running.erase(found);
        const double mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
        const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::printf("%s: %6.1f MiB peak, %5.2f s CPU%s\n", run.label.c_str(), mib, cpu,
                    !ok            ? "  FAILED"
                    : mib > budget ? "  OVER BUDGET"
                                   : "");
        if (!ok) {
            if (WIFEXITED(status)) {
                std::printf("  exit code %d; its output:\n", WEXITSTATUS(status));
            } else {
                std::printf("  ended by signal %d; its output:\n", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            }
            printLog(run);
            failed.push_back(run.label);
        } else if (mib > budget) {
            char figure[160];
            std::snprintf(figure, sizeof figure, "%s (%.1f MiB)", run.label.c_str(), mib);
            over.push_back(figure);
        }
        std::fflush(stdout);
        removeRun(run);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%.1f s for every id\n", seconds);
    auto list = [](const std::vector<std::string>& items) {
        std::string text;
        for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
        return text;
    };
    if (!failed.empty()) std::printf("runs that failed: %s\n", list(failed).c_str());
    if (!over.empty()) std::printf("over the budget of %.1f MiB: %s\n", budget, list(over).c_str());
    return failed.empty() && over.empty() ? 0 : 1;
}
