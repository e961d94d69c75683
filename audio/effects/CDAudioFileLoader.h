#pragma once
// Sound files to PCM for OpenAL buffers. Each reader answers a block of PCM
// bytes that the caller frees with free(), with its size in bytes, its
// OpenAL format and its sample rate; or null, with one log line naming the
// path and the reason.

#include <AL/al.h>

namespace basalt {

// WAV files (the extension "wav" in any case) and files without an
// extension go to cdLoadWaveData; every other file to cdLoadConvertedData.
void* cdLoadAudioFile(const char* path, ALsizei* outDataSize, ALenum* outDataFormat, ALsizei* outSampleRate);

// Linear PCM straight from a little-endian WAV file: at most 2 channels of
// 8 or 16 bits.
void* cdLoadWaveData(const char* path, ALsizei* outDataSize, ALenum* outDataFormat, ALsizei* outSampleRate);

// Any file the decoder reads (MP3, OGG, CAF, FLAC, WAV...), converted to
// 16-bit native-endian PCM at the file's own rate; at most 2 channels.
void* cdLoadConvertedData(const char* path, ALsizei* outDataSize, ALenum* outDataFormat, ALsizei* outSampleRate);

// Decoded effects are held whole in memory; a file that decodes to more
// than this many bytes is refused (music streams instead).
constexpr long kCDMaxDecodedBytes = 64L * 1024 * 1024;

}  // namespace basalt
