/*
 * Turns base64 text into bytes by gathering six bits per character and writing three bytes for
 * every four characters. base64Decode sizes and allocates the output, then _base64Decode fills it
 * without checking bounds, so the capacity computed beforehand must hold. The lookup table is
 * built on first use and only read afterwards.
 */
#include "basalt/support/base64.h"

#include <new>

namespace basalt {

namespace {

// Value of each byte in the alphabet, -1 for bytes outside it.
struct DecodeTable
{
    signed char value[256];
    DecodeTable()
    {
        for (int i = 0; i < 256; ++i) {
            value[i] = -1;
        }
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // A position in the alphabet is its value: 'A' gives 0, 'a' 26, '0' 52 and '/' 63.
        for (int i = 0; i < 64; ++i) {
            value[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        }
    }
};

const DecodeTable& decodeTable()
{
    static const DecodeTable table;
    return table;
}

}  // namespace

int _base64Decode(const unsigned char* in, unsigned int inLength, unsigned char* out, unsigned int* outLength)
{
    const DecodeTable& table = decodeTable();
    unsigned int written = 0;
    unsigned int accumulator = 0;
    int pending = 0;
    int errors = 0;

    for (unsigned int i = 0; i < inLength; ++i) {
        unsigned char c = in[i];
        if (c == '=') {
            // Padding: what the pending characters hold is the tail.
            if (pending == 1) {
                errors = 1;
            } else if (pending == 2) {
                // Two characters hold 12 bits: the top 8 are the byte, the low 4 are dropped.
                // "TQ==" gathers 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, 'M'.
                out[written++] = static_cast<unsigned char>((accumulator >> 4) & 0xFF);
            } else if (pending == 3) {
                // Three characters hold 18 bits: two bytes, with the low 2 bits dropped.
                out[written++] = static_cast<unsigned char>((accumulator >> 10) & 0xFF);
                out[written++] = static_cast<unsigned char>((accumulator >> 2) & 0xFF);
            }
            pending = 0;
            break;
        }
        int value = table.value[c];
        // A skipped byte leaves pending and accumulator alone, so a group of four may span a line
        // break.
        if (value < 0) {
            continue;
        }
        accumulator = (accumulator << 6) | static_cast<unsigned int>(value);
        if (++pending == 4) {
            out[written++] = static_cast<unsigned char>((accumulator >> 16) & 0xFF);
            out[written++] = static_cast<unsigned char>((accumulator >> 8) & 0xFF);
            out[written++] = static_cast<unsigned char>(accumulator & 0xFF);
            accumulator = 0;
            pending = 0;
        }
    }
    // Characters left over without padding are dropped.
    *outLength = written;
    return errors;
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    if (!out) {
        return 0;
    }
    *out = nullptr;
    if (!in) {
        return 0;
    }
    // Floating point keeps a large inLength from wrapping, as inLength * 3 would; length 0 still
    // gives one byte.
    unsigned int capacity = static_cast<unsigned int>(inLength * 0.75 + 1);
    // Four characters give at most three bytes, so capacity always suffices.
    unsigned char* buffer = new (std::nothrow) unsigned char[capacity];
    if (!buffer) {
        return 0;
    }
    unsigned int length = 0;
    if (_base64Decode(in, inLength, buffer, &length) != 0 || length == 0) {
        delete[] buffer;
        return 0;
    }
    *out = buffer;
    return static_cast<int>(length);
}

}  // namespace basalt
