#pragma once
// Base64 decoding (standard alphabet). Bytes outside the alphabet, line
// breaks and spaces included, are skipped; decoding stops at the first '='.

namespace basalt {

// Decodes into a caller buffer of at least inLength * 3 / 4 + 1 bytes and
// sets *outLength. Returns the number of errors: 1 when a single character
// stands before the padding, else 0.
int _base64Decode(const unsigned char* in, unsigned int inLength, unsigned char* out, unsigned int* outLength);

// Decodes into a new buffer (release with delete[]). Returns the decoded
// length, or 0 with *out null on an error or when nothing was decoded.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

}  // namespace basalt
