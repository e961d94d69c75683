#include "support/TestFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "basalt/application/linux/CCLinuxBackend.h"
#include "basalt/platform/files/CCProgramName.h"

namespace basalt {
namespace test {

const char* sourceTree()
{
    return BASALT_SOURCE_DIR;
}

const char* sourceResources()
{
    return BASALT_SOURCE_DIR "/resources";
}

namespace {

std::string makeTempFolder(const std::string& parent, const char* prefix)
{
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        std::perror(pattern.c_str());
        std::abort();
    }
    return name.data();
}

bool isFolder(const char* path)
{
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes a folder and any missing folder above it.
void makeFolderPath(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
    }
    mkdir(path.c_str(), 0755);
}

// Every folder a test program makes lies in one scratch folder below
// $TMPDIR, which the program removes as it exits. A death test's child
// runs the program again and may end without running any destructor: it
// makes its folders inside its parent's scratch folder, found through the
// environment, so the parent removes them too.
const char kScratchVariable[] = "BASALT_TEST_SCRATCH";

// A resource folder other than the source tree's must be one: a folder
// holding every file the asset manifest lists. Anything else would fail
// most tests for the folder, not for the code (and some of them on null
// pictures): one line says what is wrong with it, and the program stops
// before any test.
void checkTestResources(const char* folder)
{
    const std::string line = notAResourceFolder(folder);
    if (!line.empty()) {
        std::fputs(line.c_str(), stderr);
        std::exit(1);
    }
}

// The process's home folder, made before main and removed at exit.
struct TestHome
{
    std::string scratch;
    bool ownsScratch;
    std::string path;
    pid_t owner;
    TestHome()
        : ownsScratch(!isFolder(std::getenv(kScratchVariable)))
        , owner(getpid())
    {
        const char* testResources = std::getenv("BASALT_TEST_RESOURCES");
        if (testResources && *testResources) {
            checkTestResources(testResources);
        }
        if (ownsScratch) {
            const char* base = std::getenv("TMPDIR");
            scratch = makeTempFolder(base && *base ? base : "/tmp", "basalt-test-");
            setenv(kScratchVariable, scratch.c_str(), 1);
        } else {
            scratch = std::getenv(kScratchVariable);
        }
        path = makeTempFolder(scratch, "home-");
        // The tests run the engine as kelmor runs it: its settings, its
        // folders.
        ccSetProgramName("kelmor");
        setenv("KELMOR_HOME", path.c_str(), 1);
        // Headless and silent however the program is started.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // Mesa's software rasterizer draws on the calling thread, as kelmor's
        // test runs have it: for the small frames the tests draw, its worker
        // threads cost more CPU in hand-offs than they save, and the pixels
        // are the same at any thread count. A death test's fork then copies
        // a process of one thread.
        setenv("LP_NUM_THREADS", "0", 0);
        // The GL driver's compiled shaders are kept where the test
        // environment points, shared by every program and run (CTest sets
        // it); Mesa makes only the last folder of that path and keeps no
        // cache at all when the rest is missing.
        const char* shaderCache = std::getenv("MESA_SHADER_CACHE_DIR");
        if (shaderCache && *shaderCache) makeFolderPath(shaderCache);
        // The tests check the committed resources file by file (names, sizes,
        // pixels), so they always read the source tree's copy: a
        // KELMOR_RESOURCES the user exported for running the app (an older
        // or a partial folder) would otherwise fail them for no fault of the
        // code. Tests of other resource folders set the variable themselves;
        // BASALT_TEST_RESOURCES points the whole run at another full copy.
        setenv("KELMOR_RESOURCES", testResources && *testResources ? testResources : sourceResources(), 1);
        // Parallel test programs must not fight over the accelerometer's
        // port: each takes one the system picks.
        setenv("KELMOR_ACCEL_PORT", "0", 0);
        pinMachineSettings(makeTempFolder(scratch, "user-"));
    }

    // No result may depend on what the machine has installed or how its
    // user set it up: the fonts the machine's font configuration offers
    // (only the project's shipped faces), the language and locale, the time
    // zone, and the user's home folders (one in the scratch folder). Tests
    // of other settings set them themselves.
    static void pinMachineSettings(const std::string& userHome)
    {
#ifdef BASALT_TEST_FONTCONFIG
        setenv("FONTCONFIG_FILE", BASALT_TEST_FONTCONFIG, 1);
#endif
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        for (const char* name : {"LANGUAGE", "LC_MESSAGES", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "FC_LANG"}) {
            unsetenv(name);
        }
        setenv("TZ", "UTC", 1);
        setenv("HOME", userHome.c_str(), 1);
        setenv("XDG_DATA_HOME", (userHome + "/.local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (userHome + "/.config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (userHome + "/.cache").c_str(), 1);
        for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            unsetenv(name);
        }
    }
    ~TestHome()
    {
        remove();
    }

    void remove()
    {
        // Forked children leave it to the process that made it; a child
        // that ran the program again removes only its own home.
        if (getpid() == owner) {
            removeTree(ownsScratch ? scratch : path);
        }
    }
};

TestHome& home()
{
    static TestHome instance;
    return instance;
}

// Sets the variables before any test (and any singleton) runs.
const bool s_homeReady = !home().path.empty();

// Test programs use the engine without the application object that installs
// the backend in a game: the harness installs it before any test.
const bool s_backendReady = (ccInstallLinuxBackend(), true);

}  // namespace

std::string notAResourceFolder(const char* folder)
{
    struct stat st;
    std::string why;
    if (stat(folder, &st) != 0) {
        why = std::string("it cannot be read (") + std::strerror(errno) + ")";
    } else if (!S_ISDIR(st.st_mode)) {
        why = "it is not a folder";
    } else {
        std::ifstream manifest(std::string(sourceResources()) + "/../tools/assets/required.txt");
        std::string line;
        while (why.empty() && std::getline(manifest, line)) {
            if (line.compare(0, 5, "file ") != 0) continue;
            std::string path = std::string(folder) + "/" + line.substr(5);
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) why = "it lacks " + line.substr(5);
        }
    }
    if (why.empty()) return "";
    return "BASALT_TEST_RESOURCES (" + std::string(folder) + ") is not a resource folder: " + why +
           "; no test was run\n";
}

TempDir::TempDir()
    : m_path(makeTempFolder(home().scratch, "files-"))
{
}

TempDir::~TempDir()
{
    removeTree(m_path);
}

std::string TempDir::file(const std::string& name) const
{
    return m_path + "/" + name;
}

const std::string& testHome()
{
    (void)s_homeReady;
    (void)s_backendReady;
    return home().path;
}

void removeTestHome()
{
    home().remove();
}

namespace {

bool writeAll(const std::string& path, const char* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

}  // namespace

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    return writeAll(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool writeText(const std::string& path, const std::string& text)
{
    return writeAll(path, text.data(), text.size());
}

bool writeSparseText(const std::string& path, const std::string& head, size_t size, const std::string& tail)
{
    if (head.size() + tail.size() > size) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
                   std::fseek(file, static_cast<long>(size - tail.size()), SEEK_SET) == 0 &&
                   std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
    return std::fclose(file) == 0 && written;
}

std::vector<unsigned char> readBytes(const std::string& path)
{
    // Read in large pieces into room taken once for a regular file's size
    // (a file of megabytes, read a byte at a time, took most of some cases);
    // whatever else, a pipe or a file still growing, is read to its end.
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
    char piece[1 << 16];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) bytes.insert(bytes.end(), piece, piece + in.gcount());
    return bytes;
}

bool fileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void removeTree(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    removeTree(path + "/" + name);
                }
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> paths;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string path = folder + "/" + entry->d_name;
            struct stat st;
            if (entry->d_name[0] != '.' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                paths.push_back(path);
            }
        }
        closedir(dir);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string base64Encode(const std::vector<unsigned char>& bytes)
{
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = (uint32_t)bytes[i] << 16;
        if (i + 1 < bytes.size()) n |= (uint32_t)bytes[i + 1] << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[n & 63] : '=';
    }
    return out;
}

std::string endTagBeforeNesting(HiddenNesting shape, size_t levels)
{
    const std::string nesting = repeated("<array>", levels) + "<string>deep</string>" + repeated("</array>", levels);
    const std::string zero(1, '\0');
    switch (shape) {
    case HiddenNesting::ZeroThenQuote: return "</string" + zero + " \">" + nesting + "\">";
    case HiddenNesting::ZeroThenComment: return "</string" + zero + "><!-->" + nesting + "-->";
    case HiddenNesting::Plain: break;
    }
    return "</string>" + nesting;
}

std::string repeated(const std::string& unit, size_t count)
{
    const size_t total = unit.size() * count;
    std::string out;
    out.reserve(total);
    if (count > 0) out = unit;
    while (out.size() < total) out.append(out, 0, std::min(out.size(), total - out.size()));
    return out;
}

std::vector<unsigned char> deflatedZeros(size_t count, int windowBits)
{
    // A full flush forgets the history, so every further chunk of zeros
    // compresses to the same bytes: two chunks are deflated, the second's
    // bytes repeated, and the checksums of the whole put in the trailer.
    const size_t kChunk = 64 * 1024;
    const std::vector<unsigned char> zeros(kChunk, 0);
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out;
    auto run = [&](size_t n, int flush) {
        std::vector<unsigned char> piece(deflateBound(&stream, (uLong)n) + 64);
        stream.next_in = const_cast<unsigned char*>(zeros.data());
        stream.avail_in = (uInt)n;
        stream.next_out = piece.data();
        stream.avail_out = (uInt)piece.size();
        deflate(&stream, flush);
        piece.resize(piece.size() - stream.avail_out);
        return piece;
    };
    const size_t chunks = count / kChunk;
    std::vector<unsigned char> repeated;
    for (size_t i = 0; i < chunks && i < 2; ++i) {
        repeated = run(kChunk, Z_FULL_FLUSH);
        out.insert(out.end(), repeated.begin(), repeated.end());
    }
    for (size_t i = 2; i < chunks; ++i) out.insert(out.end(), repeated.begin(), repeated.end());
    std::vector<unsigned char> tail = run(count % kChunk, Z_FINISH);
    deflateEnd(&stream);

    const uLong chunkCrc = crc32(crc32(0L, Z_NULL, 0), zeros.data(), (uInt)kChunk);
    uLong crc = crc32(crc32(0L, Z_NULL, 0), zeros.data(), (uInt)(count % kChunk));
    for (size_t i = 0; i < chunks; ++i) crc = crc32_combine(crc, chunkCrc, (z_off_t)kChunk);
    if (windowBits > 15) {
        // gzip: CRC-32 and length, little-endian.
        const uint32_t fields[2] = {(uint32_t)crc, (uint32_t)count};
        for (int f = 0; f < 2; ++f)
            for (int i = 0; i < 4; ++i) tail[tail.size() - 8 + f * 4 + i] = (unsigned char)(fields[f] >> (8 * i));
    } else {
        // zlib: Adler-32 big-endian; over zeros its sums are 1 and count.
        const uint32_t adler = (uint32_t)((count % 65521) << 16) | 1u;
        for (int i = 0; i < 4; ++i) tail[tail.size() - 4 + i] = (unsigned char)(adler >> (24 - 8 * i));
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

std::vector<size_t> truncationPoints(size_t size)
{
    std::vector<size_t> points = {0, 1, 4, 8, 12, 16, 24, 33, 64, size / 4, size / 2, size * 3 / 4, size - 2, size - 1};
    points.erase(std::remove_if(points.begin(), points.end(), [size](size_t p) { return p >= size; }), points.end());
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

}  // namespace test
}  // namespace basalt

// A test program unloads no library: this stands in for the C library's
// dlclose and leaves the library where it is.
// The GL driver is loaded anew each time a view opens after the last one
// closed, and unloaded as it closes; blocks it still holds then lose the
// globals that pointed at them, and the frames of their allocation lose
// their library, so the leak checker reports them with no name the
// suppressions below could match, or a name only when the slow unwinder
// happened to record a deeper frame. Kept loaded, its globals still reach
// its blocks and its frames keep its name, whichever unwinder ran. A
// program opens the same libraries again the next time anyway, and no
// test needs one gone.
extern "C" int dlclose(void* handle)
{
    (void)handle;
    return 0;
}

// Allocations the system's graphics, font and audio libraries keep for the
// life of the process, which the leak checker cannot attribute. Built into
// every test program and every fuzz target (which must not define their
// own), so the result does not depend on how it is started. Our own code is
// never listed here.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libEGL_mesa\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libdbus\n"
           "leak:libopenal\n"
           // fontconfig keeps a pattern where the checker does not see it:
           // the first lookup of a family it lacks shows as 288 bytes in two
           // blocks, once per process however many lookups follow.
           "leak:libfontconfig\n"
           // The sound decoder leaks its Vorbis state when a damaged Ogg file
           // fails to open; the damaged-file tests provoke it on purpose.
           "leak:vorbis_info_init\n";
}

// The GL driver's threads keep dynamic thread-local storage that the leak
// checker follows through its own record of __tls_get_addr; with this C
// library that record can hold a stale range, and the checker then crashes
// at exit depending only on how memory happened to be laid out. The
// driver's allocations are suppressed above anyway, so the checker does not
// need that record.
// Memory the sanitizer's allocator has freed stays mapped for its next
// allocations instead of going back to the system every few seconds: the
// tests allocate and free pictures of megabytes over and over, and each
// page handed back was faulted in again, a fifth of the page faults and
// of the system time of a test program. What is checked is the same.
// Freed blocks wait in quarantine, where a use after the free is caught,
// for the next 32 MB of frees rather than 256 MB: a test program frees a
// few hundred megabytes of pictures, and every block the quarantine held
// back was one more fresh block faulted in (about an eighth of the page
// faults of the whole run); a use that stale is not what a test provokes.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0:allocator_release_to_os_interval_ms=-1:quarantine_size_mb=32";
}
