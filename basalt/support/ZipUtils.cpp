#include "basalt/support/ZipUtils.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"

namespace basalt {

namespace {

// zlib never expands data by more than about 1032 to 1; a header that claims
// more than this is lying, and we refuse to allocate for it.
constexpr unsigned long long kMaxInflateRatio = 1032;

unsigned int readBigEndian32(const unsigned char* p)
{
    return (static_cast<unsigned int>(p[0]) << 24) | (static_cast<unsigned int>(p[1]) << 16) |
           (static_cast<unsigned int>(p[2]) << 8) | static_cast<unsigned int>(p[3]);
}

unsigned short readBigEndian16(const unsigned char* p)
{
    return static_cast<unsigned short>((p[0] << 8) | p[1]);
}

// Runs inflate into the stream's output space until that space is full or
// the stream ends. Z_STREAM_END, Z_OK (the space is full, more may follow)
// or an error; running out of input before the end is a data error.
int inflateIntoSpace(z_stream& stream)
{
    const bool hadSpace = stream.avail_out != 0;
    int err = inflate(&stream, Z_NO_FLUSH);
    if (err == Z_STREAM_END) {
        return err;
    }
    if (err == Z_NEED_DICT || err == Z_DATA_ERROR || err == Z_MEM_ERROR || err == Z_STREAM_ERROR) {
        return err == Z_NEED_DICT ? Z_DATA_ERROR : err;
    }
    // Output space left over means the input ran out before the stream
    // ended; more output space would never help. (With no space at all,
    // inflate reports that it cannot progress, which is not an error.)
    if (stream.avail_out != 0 || (err == Z_BUF_ERROR && hadSpace)) {
        return Z_DATA_ERROR;
    }
    return Z_OK;
}

// The size of the regular file at path, learnt by name before zlib or a
// stream opens it: the file inflaters read a file themselves, from any
// thread and without the platform's file calls, so a FIFO in the file's
// place is refused here rather than waited on for a writer. A missing file
// or a folder says nothing (its caller does); anything else that is not a
// regular file is refused in one line.
bool regularFileSize(const char* path, unsigned long long* size)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_type type = fs::status(path, error).type();
    const char* kind = nullptr;
    switch (type) {
    case fs::file_type::regular: break;
    case fs::file_type::none:
    case fs::file_type::not_found:
    case fs::file_type::directory: return false;
    case fs::file_type::fifo: kind = "not a regular file but a FIFO"; break;
    case fs::file_type::block:
    case fs::file_type::character: kind = "not a regular file but a device"; break;
    case fs::file_type::socket: kind = "not a regular file but a socket"; break;
    default: kind = "not a regular file"; break;
    }
    if (kind) {
        CCLog("cannot read %s: %s", path, kind);
        return false;
    }
    *size = fs::file_size(path, error);
    return !error;
}

// The content size a gzip file's trailer states, held to what its
// compressed length could inflate to; false when the file is too short to
// have a trailer or cannot be read.
bool gzipSizeHint(const char* path, unsigned long long fileSize, unsigned long long* stated)
{
    constexpr unsigned long long kShortestGzip = 18;  // header, empty body, trailer
    if (fileSize < kShortestGzip) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    unsigned char trailer[4];
    if (!file.seekg(static_cast<std::streamoff>(fileSize - 4)) ||
        !file.read(reinterpret_cast<char*>(trailer), sizeof(trailer))) {
        return false;
    }
    const unsigned long long size = static_cast<unsigned long long>(trailer[0]) | (trailer[1] << 8) |
                                    (trailer[2] << 16) | (static_cast<unsigned long long>(trailer[3]) << 24);
    *stated = std::min(size, fileSize * kMaxInflateRatio);
    return true;
}

}  // namespace

int ZipUtils::inflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                    unsigned int* outLength, unsigned int outLengthHint, unsigned int maxLength)
{
    *out = nullptr;
    *outLength = 0;
    // The first buffer is the hint, never more than the bound.
    const unsigned int first = std::min(outLengthHint > 0 ? outLengthHint : 1, maxLength);
    unsigned char* buffer = new (std::nothrow) unsigned char[first > 0 ? first : 1];
    if (!buffer) {
        return Z_MEM_ERROR;
    }

    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = inLength;
    stream.next_out = buffer;
    stream.avail_out = first;

    // 15 + 32: accept a zlib or a gzip header, whichever the data carries.
    int err = inflateInit2(&stream, 15 + 32);
    if (err != Z_OK) {
        delete[] buffer;
        return err;
    }
    err = inflateIntoSpace(stream);
    if (err == Z_STREAM_END) {
        inflateEnd(&stream);
        *out = buffer;
        *outLength = first - stream.avail_out;
        return Z_OK;
    }
    if (err != Z_OK) {
        delete[] buffer;
        inflateEnd(&stream);
        return err;
    }

    // More than the hint: measure the whole output through a scratch space,
    // stopping as soon as it passes the bound, so that data inflating to
    // gigabytes costs no memory and no more time than the bound allows. The
    // space is several times zlib's 32 KB window: inflate copies the last
    // window of every call's output aside, which for a smaller space is all
    // of it, once more.
    unsigned long long total = first;
    constexpr size_t kScratch = 256 * 1024;
    std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[kScratch]);
    if (!scratch) {
        delete[] buffer;
        inflateEnd(&stream);
        return Z_MEM_ERROR;
    }
    do {
        stream.next_out = scratch.get();
        stream.avail_out = kScratch;
        err = inflateIntoSpace(stream);
        total += kScratch - stream.avail_out;
        if (total > maxLength) {
            err = Z_BUF_ERROR;
        }
    } while (err == Z_OK);
    if (err != Z_STREAM_END || total == first) {
        // Only the end of the stream was left: the first buffer held it all.
        inflateEnd(&stream);
        if (err != Z_STREAM_END) {
            delete[] buffer;
            return err;
        }
        *out = buffer;
        *outLength = first;
        return Z_OK;
    }
    delete[] buffer;

    // Within the bound: inflate once more into a buffer of the exact size.
    const unsigned int length = static_cast<unsigned int>(total);
    buffer = new (std::nothrow) unsigned char[length];
    if (!buffer || inflateReset(&stream) != Z_OK) {
        delete[] buffer;
        inflateEnd(&stream);
        return Z_MEM_ERROR;
    }
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = inLength;
    stream.next_out = buffer;
    stream.avail_out = length;
    err = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (err != Z_STREAM_END || stream.avail_out != 0) {
        delete[] buffer;
        return Z_DATA_ERROR;
    }
    *out = buffer;
    *outLength = length;
    return Z_OK;
}

unsigned int ZipUtils::ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                               unsigned int outLengthHint, unsigned int maxLength)
{
    if (!out) {
        return 0;
    }
    *out = nullptr;
    if (!in) {
        return 0;
    }
    unsigned int outLength = 0;
    int err = inflateMemoryWithHint(in, inLength, out, &outLength, outLengthHint, maxLength);
    if (err == Z_BUF_ERROR) {
        CCLog("inflate refused: %u bytes of data inflate to more than %u bytes", inLength, maxLength);
    }
    // An empty result reads as a failure (0) and leaves no buffer either.
    if (err != Z_OK || outLength == 0) {
        delete[] * out;
        *out = nullptr;
        return 0;
    }
    return outLength;
}

unsigned int ZipUtils::ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                       unsigned int maxLength)
{
    return ccInflateMemoryWithHint(in, inLength, out, 256 * 1024, maxLength);
}

int ZipUtils::ccInflateGZipFile(const char* path, unsigned char** out, unsigned int maxLength)
{
    if (!out) {
        return -1;
    }
    *out = nullptr;
    if (!path) {
        return -1;
    }
    unsigned long long fileSize = 0;
    if (!regularFileSize(path, &fileSize)) {
        return -1;
    }
    // zlib's own reader opens the file ("e": not handed to a program this
    // one starts); each call has its own, so calls on several threads at
    // once share nothing.
    unsigned long long stated = 0;
    const bool hinted = gzipSizeHint(path, fileSize, &stated);
    gzFile file = gzopen(path, "rbe");
    if (!file) {
        return -1;
    }

    // The buffer grows by doubling chunks, but never past one byte more
    // than the bound: filling that byte shows the content is too long.
    constexpr unsigned int kFirstChunk = 512 * 1024;
    constexpr unsigned int kLargestChunk = 1u << 30;  // gzread counts in int
    const size_t room = static_cast<size_t>(std::min(maxLength, static_cast<unsigned int>(INT_MAX - 1))) + 1;
    unsigned int chunk = kFirstChunk;
    // The first buffer takes the size the gzip trailer gives, and one byte
    // more to see the end: a file read whole at once is not copied from
    // buffer to growing buffer. The trailer is only a hint (it may lie, or
    // count modulo 4 GiB): a larger content grows on from there, and no file
    // can claim more than zlib could inflate it to.
    const unsigned long long first = hinted ? stated + 1 : kFirstChunk;
    size_t total = static_cast<size_t>(std::min<unsigned long long>(first, room));
    size_t offset = 0;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(total));
    if (!buffer) {
        gzclose(file);
        return -1;
    }

    bool failed = false;
    for (;;) {
        const unsigned int wanted = static_cast<unsigned int>(total - offset);
        int got = gzread(file, buffer + offset, wanted);
        if (got < 0) {
            failed = true;
            break;
        }
        // Every byte counts, also those of a last, partial chunk.
        offset += static_cast<size_t>(got);
        if (got == 0 || static_cast<unsigned int>(got) < wanted) {
            break;
        }
        if (offset >= room) {
            CCLog("%s refused: its content inflates to more than %u bytes", path, maxLength);
            failed = true;
            break;
        }
        if (chunk < kLargestChunk) {
            chunk *= 2;
        }
        total = std::min(total + chunk, room);
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer, total));
        if (!grown) {
            failed = true;
            break;
        }
        buffer = grown;
    }

    if (!failed) {
        // A file that is not gzip at all is read through unchanged by zlib;
        // a truncated or damaged stream leaves an error behind.
        int errnum = Z_OK;
        gzerror(file, &errnum);
        if (gzdirect(file) || (errnum != Z_OK && errnum != Z_STREAM_END)) {
            failed = true;
        }
    }
    gzclose(file);

    if (failed) {
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return static_cast<int>(offset);
}

int ZipUtils::ccInflateCCZFile(const char* path, unsigned char** out, unsigned int maxLength)
{
    if (!out) {
        return -1;
    }
    *out = nullptr;
    if (!path) {
        return -1;
    }

    // A name is looked up in the resource folders as any content file's
    // is, when the file utilities are there to do it; a path from the root
    // is read as given, on any thread. The file is read by this call alone:
    // its header first, then its body as far as the zlib stream goes, never
    // the whole file at once.
    std::string resolved = path;
    if (path[0] != '/' && ccFilesDriver().createFileUtils) {
        if (CCFileUtils* files = CCFileUtils::sharedFileUtils()) {
            resolved = files->fullPathForFilename(path);
        }
    }
    path = resolved.c_str();
    constexpr unsigned long long kHeaderSize = 16;
    unsigned long long fileLength = 0;
    if (!regularFileSize(path, &fileLength) || fileLength < kHeaderSize) {
        return -1;
    }
    // The header and the largest deflate stream of maxLength bytes: a
    // larger file is refused by its size, unread.
    const unsigned long long fileBound = kHeaderSize + compressBound(maxLength);
    if (fileLength > fileBound) {
        CCLog("%s refused: the file holds more than the %llu bytes a body of at most %u bytes takes", path, fileBound,
              maxLength);
        return -1;
    }
    std::ifstream file(path, std::ios::binary);
    unsigned char header[kHeaderSize];
    if (!file.read(reinterpret_cast<char*>(header), sizeof(header))) {
        return -1;
    }

    // The enciphered variant needs a key that is never set, so it is refused
    // like any other unknown magic.
    bool headerOk = std::memcmp(header, "CCZ!", 4) == 0 && readBigEndian16(header + 4) == 0 &&  // compression: zlib
                    readBigEndian16(header + 6) <= 2;                                           // version
    const unsigned int length = readBigEndian32(header + 12);
    const unsigned long long bodyLength = fileLength - kHeaderSize;
    if (length > static_cast<unsigned int>(INT_MAX) || bodyLength == 0) {
        headerOk = false;
    }
    if (headerOk && static_cast<unsigned long long>(length) > (bodyLength + 1) * kMaxInflateRatio) {
        headerOk = false;
    }
    if (headerOk && length > maxLength) {
        CCLog("%s refused: its header declares %u bytes, more than %u", path, length, maxLength);
        headerOk = false;
    }
    if (!headerOk) {
        return -1;
    }

    unsigned char* result = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
    if (!result) {
        return -1;
    }
    // One zlib stream that must fill the header's length exactly: one that
    // ends short would leave bytes of the result unset, one that goes on is
    // refused as the output fills. Bytes after the stream's end are not
    // read.
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    int err = inflateInit(&stream);
    if (err != Z_OK) {
        std::free(result);
        return -1;
    }
    stream.next_out = result;
    stream.avail_out = length;
    constexpr std::streamsize kPiece = 64 * 1024;
    std::unique_ptr<char[]> piece(new (std::nothrow) char[kPiece]);
    err = piece ? Z_OK : Z_MEM_ERROR;
    while (err == Z_OK) {
        file.read(piece.get(), kPiece);
        const std::streamsize got = file.gcount();
        if (got <= 0) {
            err = Z_DATA_ERROR;  // the file ended before the stream did
            break;
        }
        stream.next_in = reinterpret_cast<Bytef*>(piece.get());
        stream.avail_in = static_cast<uInt>(got);
        // With the output full, inflate still reads the stream's end and
        // check value; more output wanted is Z_BUF_ERROR.
        do {
            err = inflate(&stream, Z_NO_FLUSH);
        } while (err == Z_OK && stream.avail_in > 0);
    }
    inflateEnd(&stream);
    if (err != Z_STREAM_END || stream.avail_out != 0) {
        std::free(result);
        return -1;
    }
    *out = result;
    return static_cast<int>(length);
}

unsigned int ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    return ZipUtils::ccInflateMemory(in, inLength, out);
}

unsigned int ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                     unsigned int outLengthHint)
{
    return ZipUtils::ccInflateMemoryWithHint(in, inLength, out, outLengthHint);
}

int ccInflateGZipFile(const char* path, unsigned char** out)
{
    return ZipUtils::ccInflateGZipFile(path, out);
}

int ccInflateCCZFile(const char* path, unsigned char** out)
{
    return ZipUtils::ccInflateCCZFile(path, out);
}

}  // namespace basalt
