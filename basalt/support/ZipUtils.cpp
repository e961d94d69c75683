#include "basalt/support/ZipUtils.h"

#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "basalt/platform/CCFileUtils.h"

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

}  // namespace

int ZipUtils::inflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                    unsigned int* outLength, unsigned int outLengthHint)
{
    // A zero hint would never grow by doubling.
    unsigned int bufferSize = outLengthHint > 0 ? outLengthHint : 1;
    *out = new (std::nothrow) unsigned char[bufferSize];
    if (!*out) {
        return Z_MEM_ERROR;
    }

    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = inLength;
    stream.next_out = *out;
    stream.avail_out = bufferSize;

    // 15 + 32: accept a zlib or a gzip header, whichever the data carries.
    int err = inflateInit2(&stream, 15 + 32);
    if (err != Z_OK) {
        return err;
    }

    for (;;) {
        err = inflate(&stream, Z_NO_FLUSH);
        if (err == Z_STREAM_END) {
            *outLength = bufferSize - stream.avail_out;
            return inflateEnd(&stream);
        }
        if (err == Z_NEED_DICT) {
            err = Z_DATA_ERROR;
        }
        if (err == Z_DATA_ERROR || err == Z_MEM_ERROR) {
            inflateEnd(&stream);
            return err;
        }
        // The output is full: double it. Output space left over means the
        // input ran out before the stream ended, and growing would never help.
        if (stream.avail_out != 0) {
            inflateEnd(&stream);
            return Z_DATA_ERROR;
        }
        if (bufferSize > UINT_MAX / 2) {
            inflateEnd(&stream);
            return Z_MEM_ERROR;
        }
        unsigned char* grown = new (std::nothrow) unsigned char[bufferSize * 2];
        if (!grown) {
            inflateEnd(&stream);
            return Z_MEM_ERROR;
        }
        std::memcpy(grown, *out, bufferSize);
        delete[] * out;
        *out = grown;
        stream.next_out = grown + bufferSize;
        stream.avail_out = bufferSize;
        bufferSize *= 2;
    }
}

unsigned int ZipUtils::ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                               unsigned int outLengthHint)
{
    if (!out) {
        return 0;
    }
    *out = nullptr;
    if (!in) {
        return 0;
    }
    unsigned int outLength = 0;
    int err = inflateMemoryWithHint(in, inLength, out, &outLength, outLengthHint);
    if (err != Z_OK || *out == nullptr) {
        delete[] * out;
        *out = nullptr;
        return 0;
    }
    return outLength;
}

unsigned int ZipUtils::ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    return ccInflateMemoryWithHint(in, inLength, out, 256 * 1024);
}

int ZipUtils::ccInflateGZipFile(const char* path, unsigned char** out)
{
    if (!out) {
        return -1;
    }
    *out = nullptr;
    if (!path) {
        return -1;
    }
    gzFile file = gzopen(path, "rb");
    if (!file) {
        return -1;
    }

    constexpr unsigned int kFirstChunk = 512 * 1024;
    constexpr unsigned int kLargestChunk = 1u << 30;  // gzread counts in int
    unsigned int chunk = kFirstChunk;
    size_t total = kFirstChunk;
    size_t offset = 0;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(total));
    if (!buffer) {
        gzclose(file);
        return -1;
    }

    bool failed = false;
    for (;;) {
        int got = gzread(file, buffer + offset, chunk);
        if (got < 0) {
            failed = true;
            break;
        }
        // Every byte counts, also those of a last, partial chunk.
        offset += static_cast<size_t>(got);
        if (got == 0 || static_cast<unsigned int>(got) < chunk) {
            break;
        }
        if (chunk < kLargestChunk) {
            chunk *= 2;
        }
        if (total + chunk > static_cast<size_t>(INT_MAX)) {
            failed = true;
            break;
        }
        total += chunk;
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

int ZipUtils::ccInflateCCZFile(const char* path, unsigned char** out)
{
    if (!out) {
        return -1;
    }
    *out = nullptr;
    if (!path) {
        return -1;
    }

    unsigned long fileLength = 0;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    unsigned char* data = files ? files->getFileData(path, "rb", &fileLength) : nullptr;
    if (!data || fileLength == 0) {
        delete[] data;
        return -1;
    }

    constexpr unsigned long kHeaderSize = 16;
    if (fileLength < kHeaderSize) {
        delete[] data;
        return -1;
    }

    // The enciphered variant needs a key that is never set, so it is refused
    // like any other unknown magic.
    bool headerOk = std::memcmp(data, "CCZ!", 4) == 0 && readBigEndian16(data + 4) == 0 &&  // compression type: zlib
                    readBigEndian16(data + 6) <= 2;                                         // version
    unsigned int length = readBigEndian32(data + 12);
    unsigned long bodyLength = fileLength - kHeaderSize;
    if (length > static_cast<unsigned int>(INT_MAX)) {
        headerOk = false;
    }
    if (headerOk && static_cast<unsigned long long>(length) >
                        (static_cast<unsigned long long>(bodyLength) + 1) * kMaxInflateRatio) {
        headerOk = false;
    }
    if (!headerOk) {
        delete[] data;
        return -1;
    }

    unsigned char* result = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
    if (!result) {
        delete[] data;
        return -1;
    }
    uLongf destLength = length;
    int err = uncompress(result, &destLength, data + kHeaderSize, bodyLength);
    delete[] data;
    // A body that inflates to less than the header promised would leave
    // bytes of the result unset.
    if (err != Z_OK || destLength != length) {
        std::free(result);
        return -1;
    }
    *out = result;
    return static_cast<int>(length);
}

}  // namespace basalt
