#pragma once
// Every test program gets a private home folder ($KELMOR_HOME, removed at
// exit), runs headless (SDL_VIDEODRIVER=offscreen, ALSOFT_DRIVERS=null
// unless set) with the source tree's resources, and suppresses the system
// libraries' own lifetime allocations in the leak check. Also: temporary
// folders and whole-file reads and writes.

#include <string>
#include <vector>

namespace basalt {
namespace test {

// A folder created empty and removed with everything in it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};

// The home folder ($KELMOR_HOME) this test process got: set before any test
// runs, so that no test touches the user's real preferences or documents.
const std::string& testHome();

// Removes what this process made for its home folder, as its exit does: for
// a process that must end at once with _exit, where no destructor runs.
void removeTestHome();

// The line that stops a test program at its start when BASALT_TEST_RESOURCES
// names this folder (one that lacks a file the asset manifest lists, or no
// folder at all), or empty for a whole resource folder.
std::string notAResourceFolder(const char* folder);

// The source tree's root, and its resources/ folder. Compiled into the
// support library alone: a checkout's path in the test programs' compile
// commands (and in the precompiled header they share) made every one of
// them differ from checkout to checkout, so that another clone found none
// of them in the compiler cache.
const char* sourceTree();
const char* sourceResources();

#ifdef BASALT_TEST_FIXTURES
// A file of the test program's own fixtures (tests/<folder>/fixtures;
// BASALT_TEST_FIXTURES is its path from the root).
inline std::string fixtureFile(const std::string& name)
{
    return std::string(sourceTree()) + "/" + BASALT_TEST_FIXTURES + "/" + name;
}
#endif

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);
bool writeText(const std::string& path, const std::string& text);
// A file of `size` bytes that begins with `head` and ends with `tail`, the
// bytes between a hole of the file system (read as zeros): for a reader
// that refuses a file from its size, a file past a bound of megabytes
// without writing them. True when written.
bool writeSparseText(const std::string& path, const std::string& head, size_t size, const std::string& tail);
std::vector<unsigned char> readBytes(const std::string& path);
bool fileExists(const std::string& path);
void removeTree(const std::string& path);

// The regular files directly in a folder, full paths in name order; empty
// when the folder is missing.
std::vector<std::string> filesIn(const std::string& folder);
// Standard base64 with padding, for writing encoded fixtures.
std::string base64Encode(const std::vector<unsigned char>& bytes);

// A zlib (windowBits 15) or gzip (31) stream of `count` zero bytes, made in
// time that does not grow with the count: hostile data that inflates to
// hundreds of megabytes from a few hundred kilobytes.
std::vector<unsigned char> deflatedZeros(size_t count, int windowBits);

// `unit` written `count` times, built by doubling: hostile documents of
// hundreds of thousands of repeated tags cost a few copies, not one append
// per tag.
std::string repeated(const std::string& unit, size_t count);

// The shapes that once hid deep nesting from the property-list reader's
// count (a string's end tag holding a zero byte, then a quote or a comment
// the count took as open), and the same nesting in plain sight.
enum class HiddenNesting {
    ZeroThenQuote,    // </string\0 ">arrays">
    ZeroThenComment,  // </string\0><!-->arrays-->
    Plain,            // </string>arrays
};

// What stands in place of a string's end tag: arrays nested `levels` deep,
// hidden or not, around one string.
std::string endTagBeforeNesting(HiddenNesting shape, size_t levels);

// Every prefix length of interest for truncation tables: 0, 1, a few
// header-sized cuts, the middle and one byte short of the end.
std::vector<size_t> truncationPoints(size_t size);

}  // namespace test
}  // namespace basalt
