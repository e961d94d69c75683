#pragma once
// Inflation of zlib and gzip data held in memory, of whole ".gz" files and of
// the engine's own CCZ container. The in-memory functions keep no state and
// may run on a worker thread; the CCZ file reader goes through the file
// utilities, which are main-thread only, so it is main-thread only too.

namespace basalt {

class ZipUtils
{
public:
    // Inflates a zlib or gzip stream (the header kind is detected). Returns
    // the inflated length and a new buffer (release with delete[]) in *out,
    // or 0 with *out null on any failure.
    static unsigned int ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out);
    // The same, starting with an output buffer of outLengthHint bytes that
    // doubles whenever it runs full.
    static unsigned int ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                                unsigned int outLengthHint);

    // Inflates a whole gzip file. Returns the number of bytes read and a
    // buffer in *out to release with free(), or -1 (and *out null).
    static int ccInflateGZipFile(const char* path, unsigned char** out);

    // Reads a CCZ file (resolved through the file utilities) and inflates its
    // body. Returns the uncompressed length from its header and a buffer in
    // *out to release with free(), or -1 (and *out null).
    static int ccInflateCCZFile(const char* path, unsigned char** out);

    // The core inflation step: returns a zlib status code (Z_OK on success).
    // On success *out holds a new buffer (delete[]) of *outLength bytes; on
    // failure *out may still hold a buffer the caller must release.
    static int inflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                     unsigned int* outLength, unsigned int outLengthHint);
};

}  // namespace basalt
