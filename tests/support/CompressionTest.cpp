// Inflation of memory buffers, gzip files, CCZ files and zip members: good
// data comes back byte for byte, damaged data fails cleanly.

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/LoggedLines.h"
#include "support/TestFiles.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/support/ZipUtils.h"

using namespace basalt;
using basalt::test::TempDir;

namespace {

// Text that compresses but is not one repeated byte.
std::vector<unsigned char> sampleBytes(size_t size, unsigned seed = 7)
{
    std::vector<unsigned char> bytes(size);
    unsigned state = seed;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // The string has 14 characters before its terminator, so the remainder picks one of them
        // and not the closing zero. The high half of the state is used because the low bits of
        // such a generator repeat after a few steps. With seed 7 the first state is 3429651764,
        // its high half is 52332, the remainder is 0 and the byte is 'b'.
        bytes[i] = static_cast<unsigned char>("basalt engine "[(state >> 16) % 14]);
    }
    return bytes;
}

// windowBits 15: zlib wrapper; 31: gzip wrapper. The quickest level: the
// readers take any level alike, and the slowest one spent more time on the
// test's megabytes than the reading under test.
std::vector<unsigned char> deflateBytes(const std::vector<unsigned char>& input, int windowBits)
{
    z_stream stream;
    // zlib reads the allocator fields during initialisation; zeroed, they select its own
    // allocator.
    std::memset(&stream, 0, sizeof(stream));
    EXPECT_EQ(Z_OK, deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY));
    // Asked for after initialisation, since the bound depends on the wrapper and settings chosen
    // there. With room for the worst case, one call with Z_FINISH can end the stream, which the
    // check for Z_STREAM_END relies on.
    std::vector<unsigned char> out(deflateBound(&stream, input.size()) + 64);
    // The cast is for zlib's field type, which lacks const; deflate only reads its input.
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
    // Cuts the worst-case buffer down to the bytes written, so that offsets the tests count from
    // the end land in the stream's trailer.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Copies the inflated bytes into a vector and frees the buffer with delete[], so callers own
// nothing afterwards. A null buffer comes back as an empty vector, while length holds what the
// inflater returned.
std::vector<unsigned char> inflateWith(const std::vector<unsigned char>& in, unsigned int hint, unsigned int* length)
{
    // Neither null nor usable: an inflater that failed without setting the pointer to null would
    // enter the branch below with a bad address instead of passing as a failure that gave no
    // buffer.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    *length = ZipUtils::ccInflateMemoryWithHint(in.data(), static_cast<unsigned int>(in.size()), &out, hint);
    std::vector<unsigned char> result;
    if (out) {
        result.assign(out, out + *length);
        delete[] out;
    }
    return result;
}

}  // namespace

// Each case goes through deflateBytes and back. No argument says whether the stream has a zlib or
// a gzip wrapper, so the inflater has to recognise it from the data.
TEST(InflateMemory, ZlibAndGzipStreamsInflateAlikeWhateverTheHint)
{
    struct Case
    {
        size_t size;
        int windowBits;
        unsigned int hint;
    };
    // 300 KB through the 256 KB default hint needs one growth; a tiny hint
    // needs many; a zero hint must still grow.
    const Case cases[] = {
        {300 * 1024, 15, 256 * 1024}, {300 * 1024, 31, 256 * 1024}, {5000, 15, 1}, {5000, 31, 0},
        {1, 15, 256 * 1024},          {256 * 1024, 15, 256 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " bits " << c.windowBits << " hint " << c.hint);
        std::vector<unsigned char> original = sampleBytes(c.size);
        unsigned int length = 0;
        std::vector<unsigned char> result = inflateWith(deflateBytes(original, c.windowBits), c.hint, &length);
        EXPECT_EQ(c.size, length);
        EXPECT_TRUE(result == original);
    }

    // The plain form uses the default hint.
    std::vector<unsigned char> original = sampleBytes(300 * 1024);
    std::vector<unsigned char> packed = deflateBytes(original, 31);
    unsigned char* out = nullptr;
    unsigned int length = ZipUtils::ccInflateMemory(packed.data(), static_cast<unsigned int>(packed.size()), &out);
    // Ends the test on null, since the comparison below reads through the pointer.
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(original.size(), length);
    EXPECT_EQ(0, std::memcmp(out, original.data(), original.size()));
    delete[] out;
}

// A failed memory inflation returns length 0 and sets the buffer to null. The cases break a stream
// in its length, its first byte and its checksum, and the last one is no stream at all.
TEST(InflateMemory, DamagedStreamsGiveZeroAndNoBuffer)
{
    std::vector<unsigned char> good = deflateBytes(sampleBytes(20000), 15);
    std::vector<std::vector<unsigned char>> bad;
    for (size_t cut : basalt::test::truncationPoints(good.size())) {
        // Keeps the first cut bytes of the good stream.
        bad.emplace_back(good.begin(), good.begin() + cut);
    }
    std::vector<unsigned char> badHeader = good;
    // The low four bits of a zlib stream's first byte name the method, and 8 is deflate; here they
    // become 2, so the header itself is refused.
    badHeader[0] = 0x12;
    bad.push_back(badHeader);
    std::vector<unsigned char> badChecksum = good;
    // The last byte belongs to the Adler-32 that closes a zlib stream. All the content still
    // inflates, and only the final check can tell that something is wrong.
    badChecksum.back() ^= 0xFF;
    bad.push_back(badChecksum);
    bad.push_back(std::vector<unsigned char>{'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'});

    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i << " size " << bad[i].size());
        // A small hint: a truncated stream must not make the buffer grow
        // for ever while waiting for input that never comes.
        for (unsigned int hint : {16u, 256u * 1024u}) {
            unsigned int length = 99;
            std::vector<unsigned char> result = inflateWith(bad[i], hint, &length);
            EXPECT_EQ(0u, length);
            EXPECT_TRUE(result.empty());
        }
    }
}

// A stream of N zero bytes against bounds just below, at and above N:
// refused with one line as soon as the output passes the bound, given whole
// otherwise, whatever the hint and the header kind.
TEST(InflateMemory, OutputPastTheBoundIsRefusedWithOneLine)
{
    const unsigned int n = 300 * 1024 + 7;
    for (int windowBits : {15, 31}) {
        const std::vector<unsigned char> packed = basalt::test::deflatedZeros(n, windowBits);
        for (unsigned int hint : {1u, 4096u, n, 2 * n}) {
            // A bound of 0 is a real bound and not a way to ask for none: it refuses this stream
            // just as 1 and n - 1 do. A bound equal to n still lets the whole output through. Some
            // hints exceed the bound, such as 2 * n against n, and must not change the outcome.
            for (unsigned int bound : {0u, 1u, n - 1, n, n + 1, 4 * n}) {
                SCOPED_TRACE(testing::Message() << "bits " << windowBits << " hint " << hint << " bound " << bound);
                unsigned char* out = reinterpret_cast<unsigned char*>(1);
                unsigned int length = 99;
                // The call runs inside the lambda so that the lines it logs can be counted; out
                // and length are captured by reference and hold its results afterwards.
                const std::vector<std::string> lines = basalt::test::loggedLines([&] {
                    length = ZipUtils::ccInflateMemoryWithHint(packed.data(), static_cast<unsigned int>(packed.size()),
                                                               &out, hint, bound);
                });
                if (bound < n) {
                    EXPECT_EQ(0u, length);
                    EXPECT_EQ(nullptr, out);
                    // Ends the test when the count is wrong, because the next check indexes the
                    // first line.
                    ASSERT_EQ(1u, lines.size());
                    EXPECT_NE(std::string::npos, lines[0].find("more than " + std::to_string(bound) + " bytes"))
                        << lines[0];
                } else {
                    ASSERT_EQ(n, length);
                    ASSERT_NE(nullptr, out);
                    EXPECT_TRUE(std::all_of(out, out + n, [](unsigned char c) { return c == 0; }));
                    EXPECT_TRUE(lines.empty());
                    delete[] out;
                }
            }
        }
    }
}

// Callers that give no bound get the default one: data that inflates past
// it costs no more than the bound and no buffer larger than the hint.
TEST(InflateMemory, WithoutABoundTheDefaultOneHolds)
{
    const unsigned int limit = ZipUtils::kDefaultMaxInflatedLength;
    // The largest length the default accepts and the smallest it refuses.
    for (unsigned int n : {limit, limit + 1}) {
        SCOPED_TRACE(n);
        const std::vector<unsigned char> packed = basalt::test::deflatedZeros(n, 15);
        unsigned char* out = nullptr;
        unsigned int length = 0;
        const std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { length = ZipUtils::ccInflateMemory(packed.data(), static_cast<unsigned int>(packed.size()), &out); });
        EXPECT_EQ(n <= limit ? n : 0u, length);
        EXPECT_EQ(n <= limit, out != nullptr);
        EXPECT_EQ(n <= limit ? 0u : 1u, lines.size());
        // Reached on both outcomes; delete[] on a null pointer does nothing.
        delete[] out;
    }
}

TEST(InflateGZipFile, EveryByteIsReadWhateverTheFileSize)
{
    TempDir dir;
    // Sizes around the reader's 512 KB first chunk and its doubling.
    const size_t sizes[] = {0, 1, 1000, 512 * 1024 - 1, 512 * 1024, 512 * 1024 + 1, 3 * 512 * 1024 + 17};
    for (size_t size : sizes) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        // The size doubles as the seed, so each size gets its own sequence of bytes.
        std::vector<unsigned char> original = sampleBytes(size, static_cast<unsigned>(size));
        std::string path = dir.file("data.gz");
        ASSERT_TRUE(basalt::test::writeBytes(path, deflateBytes(original, 31)));
        unsigned char* out = nullptr;
        int length = ZipUtils::ccInflateGZipFile(path.c_str(), &out);
        ASSERT_EQ(static_cast<int>(size), length);
        // Holds for size 0 as well: empty content is a success with a buffer, told apart from a
        // failure by the length 0 instead of -1.
        ASSERT_NE(nullptr, out);
        EXPECT_TRUE(std::vector<unsigned char>(out, out + size) == original);
        // Buffers from the file inflaters are released with std::free, those from the memory
        // inflaters with delete[]. The two must not be mixed.
        std::free(out);
    }
    // Members one after another read as one content, though the trailer at
    // the end states only the last member's size.
    const std::vector<unsigned char> first = sampleBytes(700 * 1024, 1), last = sampleBytes(1000, 2);
    std::vector<unsigned char> members = deflateBytes(first, 31);
    const std::vector<unsigned char> lastMember = deflateBytes(last, 31);
    // The joined file holds 716800 + 1000 = 717800 bytes of content, but its last four bytes say
    // 1000. A reader that sized its result by them, or stopped at the end of the first member,
    // would return the wrong length below.
    members.insert(members.end(), lastMember.begin(), lastMember.end());
    const std::string path = dir.file("members.gz");
    ASSERT_TRUE(basalt::test::writeBytes(path, members));
    unsigned char* out = nullptr;
    ASSERT_EQ(static_cast<int>(first.size() + last.size()), ZipUtils::ccInflateGZipFile(path.c_str(), &out));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), out));
    // The second member's content starts right where the first one's ends, with nothing between
    // them.
    EXPECT_TRUE(std::equal(last.begin(), last.end(), out + first.size()));
    std::free(out);
}

TEST(InflateGZipFile, MissingTruncatedDamagedAndPlainFilesFail)
{
    TempDir dir;
    std::vector<unsigned char> good = deflateBytes(sampleBytes(70000), 31);
    std::vector<std::vector<unsigned char>> bad;
    for (size_t cut : basalt::test::truncationPoints(good.size())) {
        // The empty prefix is left out, so this test says nothing about what a file of zero bytes
        // gives.
        if (cut > 0) {
            bad.emplace_back(good.begin(), good.begin() + cut);
        }
    }
    std::vector<unsigned char> badCrc = good;
    // A gzip trailer is eight bytes, the CRC-32 and then the content size, four bytes each. The
    // sixth byte from the end is therefore the third of the CRC.
    badCrc[badCrc.size() - 6] ^= 0x5A;  // inside the trailing CRC
    bad.push_back(badCrc);
    std::vector<unsigned char> badBody = good;
    // Changes the middle of the deflated data and leaves the header and trailer as they were.
    badBody[good.size() / 2] ^= 0xFF;
    bad.push_back(badBody);
    // A trailer that states a size other than the content's, below or far
    // beyond it.
    for (unsigned char top : {0x00, 0x7F}) {
        std::vector<unsigned char> badSize = good;
        badSize[badSize.size() - 1] = top;
        // The size is stored low byte first: 70000 is 0x00011170, written 70 11 01 00. Flipping
        // the bit turns 0x11 into 0x10, so with a top byte of 0x00 the trailer states 69744, and
        // with 0x7F it states 2130776176.
        badSize[badSize.size() - 3] ^= 0x01;
        bad.push_back(badSize);
    }
    // Not gzip at all: zlib would pass it through unchanged.
    bad.push_back(sampleBytes(3000));

    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i << " size " << bad[i].size());
        std::string path = dir.file("bad.gz");
        ASSERT_TRUE(basalt::test::writeBytes(path, bad[i]));
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        // Failure is -1 here, where the memory inflaters return 0, since 0 is a valid length for a
        // gzip file with empty content.
        EXPECT_EQ(-1, ZipUtils::ccInflateGZipFile(path.c_str(), &out));
        EXPECT_EQ(nullptr, out);
    }
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    // A file that cannot be opened must also set the pointer to null, not only one whose data
    // turns out bad.
    EXPECT_EQ(-1, ZipUtils::ccInflateGZipFile(dir.file("missing.gz").c_str(), &out));
    EXPECT_EQ(nullptr, out);
}

namespace {

// The shape shared by the gzip and CCZ readers, so that one helper can check both. A function
// pointer carries no default argument, so a call through it has to give the bound.
typedef int (*FileInflater)(const char* path, unsigned char** out, unsigned int maxLength);

// Reads a file of n bytes of content under each bound: below n it is refused
// with one line naming the file, from n on it is read whole.
void expectReadWithinBoundsOnly(FileInflater read, const std::string& path, size_t n,
                                std::initializer_list<size_t> bounds)
{
    for (size_t bound : bounds) {
        SCOPED_TRACE(testing::Message() << "size " << n << " bound " << bound);
        // Starts as a bad address, so the null check in the refused branch passes only if the
        // reader wrote the pointer.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int length = 0;
        const std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { length = read(path.c_str(), &out, static_cast<unsigned int>(bound)); });
        if (bound < n) {
            EXPECT_EQ(-1, length);
            EXPECT_EQ(nullptr, out);
            // A failed ASSERT leaves only this helper; the test that called it goes on with its
            // next step.
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(std::string::npos, lines[0].find(path)) << lines[0];
        } else {
            EXPECT_EQ(static_cast<int>(n), length);
            EXPECT_TRUE(lines.empty());
            // Only the accepted branch has a buffer to release.
            std::free(out);
        }
    }
}

}  // namespace

TEST(InflateGZipFile, ContentPastTheBoundIsRefusedWithOneLine)
{
    TempDir dir;
    // Around the reader's first chunk.
    const size_t sizes[] = {1000, 512 * 1024, 512 * 1024 + 1, 3 * 512 * 1024 + 17};
    for (size_t n : sizes) {
        const std::string path = dir.file("zeros.gz");
        ASSERT_TRUE(basalt::test::writeBytes(path, basalt::test::deflatedZeros(n, 31)));
        // For 1000 bytes the bounds lie well inside the first chunk, so a check made only when the
        // buffer grows would miss the excess. For 512 KB they lie at the chunk's very end, where n
        // + 1 must not be refused merely because the chunk is full.
        expectReadWithinBoundsOnly(&ZipUtils::ccInflateGZipFile, path, n, {n - 1, n, n + 1});
    }
    // Without a bound, the default one.
    const std::string path = dir.file("big.gz");
    const unsigned int limit = ZipUtils::kDefaultMaxInflatedLength;
    // One byte more than the default accepts. The content is a run of zeros, which deflates to a
    // small fraction of its length.
    ASSERT_TRUE(basalt::test::writeBytes(path, basalt::test::deflatedZeros(limit + 1, 31)));
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(-1, ZipUtils::ccInflateGZipFile(path.c_str(), &out));
    EXPECT_EQ(nullptr, out);
}

namespace {

// Builds a CCZ file by hand: four bytes of magic, two of type, two of version, four zeros and four
// of declared length, 16 in all, then the body. Nothing is checked against anything else, so a
// test can declare a length its body does not have.
std::vector<unsigned char> cczFile(const char* magic, unsigned short type, unsigned short version,
                                   unsigned int declaredLength, const std::vector<unsigned char>& body)
{
    std::vector<unsigned char> file(magic, magic + 4);
    file.push_back(static_cast<unsigned char>(type >> 8));
    file.push_back(static_cast<unsigned char>(type));
    file.push_back(static_cast<unsigned char>(version >> 8));
    file.push_back(static_cast<unsigned char>(version));
    file.insert(file.end(), {0, 0, 0, 0});
    // Numbers in this header go high byte first: a length of 40000, 0x9C40, is written 00 00 9C
    // 40.
    for (int shift = 24; shift >= 0; shift -= 8) {
        file.push_back(static_cast<unsigned char>(declaredLength >> shift));
    }
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

}  // namespace

TEST(InflateCCZFile, HeaderRulesDecideAndTheBodyMustMatchTheLength)
{
    TempDir dir;
    std::vector<unsigned char> content = sampleBytes(40000);
    std::vector<unsigned char> body = deflateBytes(content, 15);
    // Half of a valid stream: it starts inflating properly but runs out of input before its end.
    std::vector<unsigned char> truncatedBody(body.begin(), body.begin() + body.size() / 2);
    const unsigned int n = static_cast<unsigned int>(content.size());

    struct Case
    {
        const char* what;
        // Holds the whole file rather than header fields, so that a case can be shorter than the
        // 16-byte header or empty.
        std::vector<unsigned char> file;
        bool ok;
    };
    // The bad cases differ from the good ones in one respect each where they have a header. The
    // declared length must match exactly: with 40000 bytes in the body, 39999 and 40001 both fail.
    const Case cases[] = {
        {"version 0", cczFile("CCZ!", 0, 0, n, body), true},
        {"version 2", cczFile("CCZ!", 0, 2, n, body), true},
        {"version 3", cczFile("CCZ!", 0, 3, n, body), false},
        {"compression type 1", cczFile("CCZ!", 1, 0, n, body), false},
        {"enciphered variant", cczFile("CCZp", 0, 0, n, body), false},
        {"unknown magic", cczFile("CCZ?", 0, 0, n, body), false},
        {"header only", cczFile("CCZ!", 0, 0, n, {}), false},
        {"short header", std::vector<unsigned char>{'C', 'C', 'Z', '!', 0, 0, 0}, false},
        {"truncated body", cczFile("CCZ!", 0, 0, n, truncatedBody), false},
        {"body longer than declared", cczFile("CCZ!", 0, 0, n - 1, body), false},
        {"body shorter than declared", cczFile("CCZ!", 0, 0, n + 1, body), false},
        {"absurd declared length", cczFile("CCZ!", 0, 0, 0xFFFFFFF0u, body), false},
        {"empty file", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.file("texture.pvr.ccz");
        ASSERT_TRUE(basalt::test::writeBytes(path, c.file));
        // Set again for each case, so a null pointer left by one failure cannot stand in for the
        // next.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int length = ZipUtils::ccInflateCCZFile(path.c_str(), &out);
        if (c.ok) {
            ASSERT_EQ(static_cast<int>(n), length);
            ASSERT_NE(nullptr, out);
            EXPECT_EQ(0, std::memcmp(out, content.data(), n));
            std::free(out);
        } else {
            EXPECT_EQ(-1, length);
            EXPECT_EQ(nullptr, out);
        }
    }
}

// The header states the length up front, so it can be compared with the bound before any of the
// body is inflated. The outcome checked is the same as for gzip: one line that names the file, -1
// and a null buffer.
TEST(InflateCCZFile, ALengthPastTheBoundIsRefusedBeforeInflating)
{
    TempDir dir;
    const unsigned int n = 200000;
    const std::string path = dir.file("zeros.pvr.ccz");
    ASSERT_TRUE(basalt::test::writeBytes(path, cczFile("CCZ!", 0, 2, n, basalt::test::deflatedZeros(n, 15))));
    expectReadWithinBoundsOnly(&ZipUtils::ccInflateCCZFile, path, n, {0, n - 1, n, n + 1});
    // Without a bound, the default one: a body that inflates past it.
    const unsigned int limit = ZipUtils::kDefaultMaxInflatedLength;
    // The declared length and the body agree, which leaves the bound as the only reason to refuse
    // the file.
    ASSERT_TRUE(
        basalt::test::writeBytes(path, cczFile("CCZ!", 0, 2, limit + 1, basalt::test::deflatedZeros(limit + 1, 15))));
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(-1, ZipUtils::ccInflateCCZFile(path.c_str(), &out));
    EXPECT_EQ(nullptr, out);
}

namespace {

// Writes a zip archive with the given members; method 0 stores, 8 deflates.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::vector<unsigned char>>>& members,
              int method)
{
    // Creates the archive anew even where one exists, so callers can use the same path for case
    // after case.
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(nullptr, zip);
    for (const auto& member : members) {
        zip_fileinfo info;
        // Zeroed, the record gives every member the same empty date and attributes.
        std::memset(&info, 0, sizeof(info));
        ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip(zip, member.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                              method ? Z_DEFAULT_COMPRESSION : 0));
        // An empty member is opened and closed without a write. It still gets its directory entry,
        // with size 0.
        if (!member.second.empty()) {
            ASSERT_EQ(ZIP_OK,
                      zipWriteInFileInZip(zip, member.second.data(), static_cast<unsigned>(member.second.size())));
        }
        ASSERT_EQ(ZIP_OK, zipCloseFileInZip(zip));
    }
    // Closing writes the central directory and the end record; until then the file cannot be read
    // as an archive.
    ASSERT_EQ(ZIP_OK, zipClose(zip, nullptr));
}

// Returns the offset of the first match at or after from, or npos if there is none.
size_t findBytes(const std::vector<unsigned char>& data, const std::string& needle, size_t from = 0)
{
    // The sum is compared instead of subtracting the needle's size, which would wrap around for
    // data shorter than the needle.
    for (size_t i = from; i + needle.size() <= data.size(); ++i) {
        if (std::memcmp(&data[i], needle.data(), needle.size()) == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// Overwrites four bytes in place, low byte first as zip records store numbers: 19000, 0x4A38,
// becomes 38 4A 00 00. The caller must make sure that at + 3 lies inside the data.
void putLittle32(std::vector<unsigned char>& data, size_t at, unsigned int value)
{
    for (int i = 0; i < 4; ++i) {
        data[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// Copies the member out and frees the buffer with delete[]. A missing member and an empty one both
// come back as an empty vector. The size is set to a wrong value first, so the check for 0 on a
// null result proves that the call reset it.
std::vector<unsigned char> readMember(const std::string& zip, const char* name, unsigned long* size)
{
    *size = 12345;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileDataFromZip(zip.c_str(), name, size);
    std::vector<unsigned char> result;
    if (data) {
        result.assign(data, data + *size);
        delete[] data;
    } else {
        EXPECT_EQ(0u, *size);
    }
    return result;
}

}  // namespace

TEST(FileDataFromZip, MembersReadWholeByExactName)
{
    TempDir dir;
    std::vector<unsigned char> first = sampleBytes(50000, 1);
    std::vector<unsigned char> second = sampleBytes(333, 2);
    for (int method : {0, Z_DEFLATED}) {
        SCOPED_TRACE(testing::Message() << "method " << method);
        std::string path = dir.file("pack.zip");
        writeZip(path, {{"a/first.bin", first}, {"second.txt", second}, {"empty", {}}}, method);
        unsigned long size = 0;
        EXPECT_TRUE(readMember(path, "a/first.bin", &size) == first);
        EXPECT_TRUE(readMember(path, "second.txt", &size) == second);
        EXPECT_TRUE(readMember(path, "empty", &size).empty());
        // Confirms that the empty member reports size 0 and does not leave the preset value
        // standing.
        EXPECT_EQ(0u, size);
        // Names match case-sensitively; absent members and bad arguments give NULL.
        EXPECT_TRUE(readMember(path, "SECOND.TXT", &size).empty());
        EXPECT_TRUE(readMember(path, "third", &size).empty());
        // These calls bypass readMember, which takes the archive path as a std::string and so
        // could not pass on a null one.
        EXPECT_EQ(nullptr, CCFileUtils::sharedFileUtils()->getFileDataFromZip("", "x", &size));
        EXPECT_EQ(nullptr, CCFileUtils::sharedFileUtils()->getFileDataFromZip(nullptr, "x", &size));
        EXPECT_EQ(nullptr, CCFileUtils::sharedFileUtils()->getFileDataFromZip(path.c_str(), nullptr, &size));
        EXPECT_EQ(nullptr, CCFileUtils::sharedFileUtils()->getFileDataFromZip(dir.file("none.zip").c_str(),
                                                                              "second.txt", &size));
    }
}

TEST(FileDataFromZip, DamagedArchivesAndMembersGiveNull)
{
    TempDir dir;
    std::vector<unsigned char> content = sampleBytes(20000, 3);
    struct Case
    {
        const char* what;
        int method;
        // A plain function pointer is enough because the lambdas capture nothing; each edits the
        // archive's bytes in place.
        void (*damage)(std::vector<unsigned char>&);
    };
    // The first "data.bin" in the file is the name in the local header. Skipping its 8 characters
    // leads to the member's data, so the added 100 and 200 are offsets into that data.
    const Case cases[] = {
        // A stored member is read as it is: only the CRC can notice.
        {"stored data changed", 0,
         [](std::vector<unsigned char>& z) { z[findBytes(z, "data.bin") + 8 + 100] ^= 0x01; }},
        {"deflated data changed", Z_DEFLATED,
         [](std::vector<unsigned char>& z) { z[findBytes(z, "data.bin") + 8 + 200] ^= 0x20; }},
        {"recorded CRC changed", Z_DEFLATED,
         [](std::vector<unsigned char>& z) {
             // A member's CRC is stored twice, at offset 16 of its central directory record and 14
             // of its local header. Both get the same change, so the two records still agree and
             // only the content contradicts them.
             size_t central = findBytes(z, "PK\x01\x02");
             z[central + 16] ^= 0xFF;
             size_t local = findBytes(z, "PK\x03\x04");
             z[local + 14] ^= 0xFF;
         }},
        {"size recorded smaller", Z_DEFLATED,
         [](std::vector<unsigned char>& z) {
             // The uncompressed size is at offset 24 of the central record and 22 of the local
             // header. Both now state 19000 for a member that inflates to 20000 bytes.
             putLittle32(z, findBytes(z, "PK\x01\x02") + 24, 19000);
             putLittle32(z, findBytes(z, "PK\x03\x04") + 22, 19000);
         }},
        {"size recorded larger", Z_DEFLATED,
         [](std::vector<unsigned char>& z) {
             // The opposite case: the data ends 1000 bytes before the 21000 that both records
             // state.
             putLittle32(z, findBytes(z, "PK\x01\x02") + 24, 21000);
             putLittle32(z, findBytes(z, "PK\x03\x04") + 22, 21000);
         }},
        {"absurd size recorded", Z_DEFLATED,
         [](std::vector<unsigned char>& z) { putLittle32(z, findBytes(z, "PK\x01\x02") + 24, 0xFFFFFFF0u); }},
        {"cut in the middle", Z_DEFLATED, [](std::vector<unsigned char>& z) { z.resize(z.size() / 2); }},
        {"cut before the end record", 0, [](std::vector<unsigned char>& z) { z.resize(z.size() - 10); }},
        {"not a zip", 0, [](std::vector<unsigned char>& z) { z.assign(64, 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.file("pack.zip");
        // Written afresh for each case, so damage from one does not carry over into the next.
        writeZip(path, {{"data.bin", content}}, c.method);
        std::vector<unsigned char> bytes = basalt::test::readBytes(path);
        c.damage(bytes);
        ASSERT_TRUE(basalt::test::writeBytes(path, bytes));
        unsigned long size = 0;
        // The content has 20000 bytes, so an empty result can only mean that the member was not
        // delivered.
        EXPECT_TRUE(readMember(path, "data.bin", &size).empty());
    }
}

// A member is read whole into memory: one whose directory states more than
// the default inflation bound is refused with one line naming the archive
// and the bound, before anything is allocated for it. (A member of
// 70,000 bytes that the archive says holds 64 MiB and one byte would
// otherwise get a buffer of that size.)
TEST(FileDataFromZip, AStatedSizePastTheInflationBoundIsRefusedInOneLine)
{
    TempDir dir;
    const std::vector<unsigned char> content = sampleBytes(70000, 5);
    const unsigned int limit = ZipUtils::kDefaultMaxInflatedLength;
    struct Case
    {
        unsigned int stated;
        bool past;
    };
    // The first case states exactly the limit, which the bound allows. Its read still fails,
    // because the member holds 70000 bytes, but without the line that marks a refusal by the
    // bound.
    const Case cases[] = {{limit, false}, {limit + 1, true}, {0xFFFFFFF0u, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stated);
        const std::string path = dir.file("stated.zip");
        writeZip(path, {{"data.bin", content}}, Z_DEFLATED);
        std::vector<unsigned char> bytes = basalt::test::readBytes(path);
        putLittle32(bytes, findBytes(bytes, "PK\x01\x02") + 24, c.stated);
        // Both records get the same size, so a disagreement between them cannot be what stops the
        // read.
        putLittle32(bytes, findBytes(bytes, "PK\x03\x04") + 22, c.stated);
        ASSERT_TRUE(basalt::test::writeBytes(path, bytes));
        unsigned long size = 0;
        std::vector<std::string> lines;
        lines = basalt::test::loggedLines([&] { EXPECT_TRUE(readMember(path, "data.bin", &size).empty()); });
        // The count is tested first, so the first line is looked at only when there is one.
        const bool named = lines.size() == 1 && lines[0].find(path) != std::string::npos &&
                           lines[0].find(std::to_string(limit)) != std::string::npos;
        // The empty result is the same in all three cases; this line is what tells a refusal by
        // the bound from a read that failed later.
        EXPECT_EQ(c.past, named) << (lines.empty() ? "no line" : lines[0]);
        if (!c.past) {
            EXPECT_TRUE(lines.empty());
        }
    }
}
