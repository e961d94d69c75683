// Feeds arbitrary bytes to both sound-file readers: the WAV reader and the
// converting reader (MP3, OGG, CAF, FLAC...). Each must give null or PCM
// whose size is whole frames, without reading out of bounds.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/effects/CDAudioFileLoader.h"

namespace {

// The readers take a path: the input goes to an in-memory file named
// through /proc, so no disk is touched.
int memoryFile()
{
    static const int fd = memfd_create("audio-fuzz", 0);
    return fd;
}

int frameBytes(ALenum format)
{
    switch (format) {
    case AL_FORMAT_MONO8: return 1;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8: return 2;
    case AL_FORMAT_STEREO16: return 4;
    default: return 0;
    }
}

void check(void* pcm, ALsizei size, ALenum format, ALsizei rate)
{
    if (!pcm) return;
    const int frame = frameBytes(format);
    if (frame == 0 || size <= 0 || size % frame != 0 || rate <= 0) std::abort();
    // Touch every byte so the sanitizers see the whole block.
    volatile unsigned char sum = 0;
    for (ALsizei i = 0; i < size; ++i) sum = sum + static_cast<unsigned char*>(pcm)[i];
    std::free(pcm);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = memoryFile();
    if (fd < 0) return 0;
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != (ssize_t)size) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    ALsizei outSize = 0, rate = 0;
    ALenum format = 0;
    void* pcm = basalt::cdLoadWaveData(path.c_str(), &outSize, &format, &rate);
    check(pcm, outSize, format, rate);
    outSize = rate = 0;
    format = 0;
    pcm = basalt::cdLoadConvertedData(path.c_str(), &outSize, &format, &rate);
    check(pcm, outSize, format, rate);
    return 0;
}
