#pragma once
// Inflation of zlib and gzip data held in memory, of whole ".gz" files and of
// the engine's own CCZ container. None keeps any state: each may run on any
// thread, several at once. The file readers open the file themselves (not
// through the platform backend's file calls), so they work in a program
// without the backend too; the CCZ reader looks a relative name up through
// the file utilities' name lookup first, which any thread may call.

namespace basalt {

class ZipUtils
{
public:
    // Largest output a caller that names no bound of its own is given: a tile
    // layer at the map reader's cell limit holds 64 MiB of GIDs, and no other
    // data the engine inflates in memory comes near it.
    static const unsigned int kDefaultMaxInflatedLength = 64u << 20;

    // Inflates a zlib or gzip stream (the header kind is detected). Returns
    // the inflated length and a new buffer (release with delete[]) in *out,
    // or 0 with *out null on any failure and for an empty stream. A stream
    // that would inflate to more than maxLength bytes is refused with one
    // log line, as soon as the output passes the bound.
    static unsigned int ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                        unsigned int maxLength = kDefaultMaxInflatedLength);
    // The same, first trying an output buffer of outLengthHint bytes (the
    // expected size); a larger result is measured, then inflated into a
    // buffer of its exact size.
    static unsigned int ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                                unsigned int outLengthHint,
                                                unsigned int maxLength = kDefaultMaxInflatedLength);

    // Inflates a whole gzip file, read with zlib's own reader. Returns the
    // number of bytes read and a buffer in *out to release with free(), or
    // -1 (and *out null). Content longer than maxLength bytes is refused
    // with one log line.
    static int ccInflateGZipFile(const char* path, unsigned char** out,
                                 unsigned int maxLength = kDefaultMaxInflatedLength);

    // Reads a CCZ file and inflates its body: a path from the root as given,
    // a relative name where the file utilities find it (as given without a
    // backend). Returns
    // the uncompressed length from its header and a buffer in *out to
    // release with free(), or -1 (and *out null). A header that declares
    // more than maxLength bytes is refused with one log line.
    static int ccInflateCCZFile(const char* path, unsigned char** out,
                                unsigned int maxLength = kDefaultMaxInflatedLength);

    // The core inflation step: returns a zlib status code, logging nothing.
    // Z_OK: *out holds a new buffer (delete[]) of at least *outLength bytes.
    // Z_BUF_ERROR: the stream inflates to more than maxLength bytes; it was
    // inflated no further than that (give or take 16 KiB), into no buffer
    // larger than the hint.
    // Any other code: the data is damaged or memory ran out. On failure
    // *out is null.
    static int inflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                     unsigned int* outLength, unsigned int outLengthHint,
                                     unsigned int maxLength = kDefaultMaxInflatedLength);
};

// The same inflaters as plain functions, each within ZipUtils'
// kDefaultMaxInflatedLength; ccInflateMemory first tries a 256 KiB buffer.
unsigned int ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out);
unsigned int ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                     unsigned int outLengthHint);
int ccInflateGZipFile(const char* path, unsigned char** out);
int ccInflateCCZFile(const char* path, unsigned char** out);

}  // namespace basalt
