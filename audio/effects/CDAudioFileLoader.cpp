/*
 * Turns a sound file into one malloc-family block of PCM that can be handed to alBufferData. The
 * extension picks one of two readers: one copies raw WAV samples, the other has libsndfile convert
 * to 16-bit samples. Both open the file through the same handle class and the same check, and
 * write the out parameters just before returning the block, so after a null return the caller's
 * size, format and rate are untouched.
 */
#include "audio/effects/CDAudioFileLoader.h"

#include <sndfile.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"

namespace basalt {

namespace {

// The decoder's handle, closed on every way out once it was opened.
class SoundFile
{
public:
    explicit SoundFile(const char* path)
    {
        // libsndfile expects a zeroed format field when it opens a file for reading.
        std::memset(&m_info, 0, sizeof(m_info));
        int fd = path ? ccOpenRegularFile(path, &m_why) : -1;
        // The decoder closes the descriptor with the file.
        m_file = fd < 0 ? nullptr : sf_open_fd(fd, SFM_READ, &m_info, SF_TRUE);
    }
    ~SoundFile()
    {
        if (m_file) sf_close(m_file);
    }
    // A copy would close the same decoder handle twice.
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    SNDFILE* get() const { return m_file; }
    const SF_INFO& info() const { return m_info; }
    // Why the file could not be opened, before the decoder saw it.
    const std::string& why() const { return m_why; }

private:
    std::string m_why;
    SNDFILE* m_file;
    SF_INFO m_info;
};

// Returns null so that a reader can log and leave in a single return statement; a null path is
// accepted and printed as text.
void* refuse(const char* path, const char* reason)
{
    CCLog("sound file %s not loaded: %s", path ? path : "(null)", reason);
    return nullptr;
}

// Opens the file and checks what both readers need: a readable audio file
// of one or two channels with a positive rate.
bool openChecked(SoundFile& file, const char* path)
{
    if (!path || !*path) {
        refuse(path, "no path");
        return false;
    }
    // Two stages can fail: opening the descriptor, which may leave a reason in why(), and the
    // decoder's parsing of the file. With no reason stored, the decoder's own message is used;
    // sf_strerror(nullptr) gives the error of the last failed open.
    if (!file.get()) {
        CCLog("sound file %s not loaded: %s", path, file.why().empty() ? sf_strerror(nullptr) : file.why().c_str());
        return false;
    }
    const SF_INFO& info = file.info();
    if (info.channels < 1 || info.channels > 2) {
        refuse(path, "more than two channels");
        return false;
    }
    if (info.samplerate <= 0) {
        refuse(path, "no sample rate");
        return false;
    }
    return true;
}

// Any depth other than 8 is taken as 16, so the caller must have ruled out other depths
// beforehand.
ALenum formatFor(int channels, int bits)
{
    if (bits == 8) return channels > 1 ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    return channels > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// Grows a block to hold at least `needed` bytes (doubling), within the cap.
bool reserve(unsigned char** block, long* capacity, long needed)
{
    // With nothing allocated yet and 70000 bytes needed, the size starts at 65536 and doubles once
    // to 131072. Doubling keeps the number of reallocations small for long files.
    if (needed <= *capacity) return true;
    if (needed > kCDMaxDecodedBytes) return false;
    long grown = *capacity > 0 ? *capacity : 64 * 1024;
    while (grown < needed) grown *= 2;
    if (grown > kCDMaxDecodedBytes) grown = kCDMaxDecodedBytes;
    void* bigger = std::realloc(*block, (size_t)grown);
    // A failed realloc leaves the old block valid, so *block and *capacity keep describing it and
    // the caller still has to free it.
    if (!bigger) return false;
    *block = static_cast<unsigned char*>(bigger);
    *capacity = grown;
    return true;
}

}  // namespace

void* cdLoadAudioFile(const char* path, ALsizei* outDataSize, ALenum* outDataFormat, ALsizei* outSampleRate)
{
    if (!path) return refuse(path, "no path");
    // The dot is looked for in the last path component alone: "sfx.v2/click" has no extension and
    // goes to the WAV reader.
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    auto isWave = [](const char* extension) {
        for (const char* wav = "wav"; *wav; ++wav, ++extension) {
            // A shorter extension stops here, because its terminating zero differs from the
            // expected letter; the comparison never runs past the end of the string.
            if (std::tolower(static_cast<unsigned char>(*extension)) != *wav) return false;
        }
        return *extension == '\0';
    };
    if (!dot || isWave(dot + 1)) return cdLoadWaveData(path, outDataSize, outDataFormat, outSampleRate);
    return cdLoadConvertedData(path, outDataSize, outDataFormat, outSampleRate);
}

void* cdLoadWaveData(const char* path, ALsizei* outDataSize, ALenum* outDataFormat, ALsizei* outSampleRate)
{
    SoundFile file(path);
    if (!openChecked(file, path)) return nullptr;
    const SF_INFO& info = file.info();
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const int container = info.format & SF_FORMAT_TYPEMASK;
    // Compressed containers report the sample size they decode to; their
    // bytes are not PCM.
    if (container == SF_FORMAT_FLAC || container == SF_FORMAT_OGG || container == SF_FORMAT_MPEG)
        return refuse(path, "not linear PCM");
    int bits = 0;
    if (subtype == SF_FORMAT_PCM_16)
        bits = 16;
    else if (subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_S8)
        bits = 8;
    else
        return refuse(path, "not 8-bit or 16-bit linear PCM");
    if (bits == 16 && sf_command(file.get(), SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE)
        return refuse(path, "big-endian samples");

    const long frameBytes = (long)info.channels * (bits / 8);
    if (info.frames <= 0) return refuse(path, "no audio data");
    // Dividing the cap avoids overflow in the multiplication below. For 16-bit stereo the limit is
    // 67108864 / 4 = 16777216 frames, and a size within the cap also fits an ALsizei.
    if (info.frames > kCDMaxDecodedBytes / frameBytes) return refuse(path, "too long for an effect");
    const long expected = (long)info.frames * frameBytes;

    unsigned char* data = static_cast<unsigned char*>(std::calloc(1, (size_t)expected));
    if (!data) return refuse(path, "out of memory");
    if (sf_seek(file.get(), 0, SEEK_SET) < 0) {
        std::free(data);
        return refuse(path, "cannot seek to the audio data");
    }
    sf_count_t got = sf_read_raw(file.get(), data, expected);
    // A truncated file can end inside a frame. With 4-byte frames, 10 bytes read become 8, so that
    // OpenAL gets whole frames.
    got -= got % frameBytes;
    if (got <= 0) {
        std::free(data);
        return refuse(path, "audio data cannot be read");
    }
    // 8-bit OpenAL data is unsigned.
    if (subtype == SF_FORMAT_PCM_S8)
        for (sf_count_t i = 0; i < got; ++i) data[i] ^= 0x80;

    *outDataSize = (ALsizei)got;
    *outDataFormat = formatFor(info.channels, bits);
    *outSampleRate = (ALsizei)info.samplerate;
    return data;
}

void* cdLoadConvertedData(const char* path, ALsizei* outDataSize, ALenum* outDataFormat, ALsizei* outSampleRate)
{
    SoundFile file(path);
    if (!openChecked(file, path)) return nullptr;
    const SF_INFO& info = file.info();
    const long frameBytes = 2L * info.channels;

    // The stated length is only a hint (compressed files estimate it): the
    // block grows with what really decodes, so a header cannot make it
    // allocate more than the data fills.
    unsigned char* data = nullptr;
    long capacity = 0;
    // A missing or oversized length leaves the block empty, and decoding starts through the probe
    // buffer instead.
    if (info.frames > 0 && info.frames <= kCDMaxDecodedBytes / frameBytes) {
        capacity = (long)info.frames * frameBytes;
        data = static_cast<unsigned char*>(std::calloc(1, (size_t)capacity));
        if (!data) return refuse(path, "out of memory");
    }
    long size = 0;
    // Room for 1024 stereo frames, 4096 bytes; a mono file fills at most half of it.
    short probe[1024 * 2];
    for (;;) {
        if (capacity - size >= frameBytes) {
            const sf_count_t got = sf_readf_short(file.get(), reinterpret_cast<short*>(data + size),
                                                  (capacity - size) / frameBytes);
            if (got <= 0) break;
            size += (long)got * frameBytes;
            continue;
        }
        // Full: grow only when more really decodes.
        const sf_count_t got = sf_readf_short(file.get(), probe, 1024);
        // When the stated length was exact, this read finds the end of the file and the block is
        // never reallocated.
        if (got <= 0) break;
        const long more = (long)got * frameBytes;
        if (!reserve(&data, &capacity, size + more)) {
            std::free(data);
            return refuse(path, size + more > kCDMaxDecodedBytes ? "too long for an effect" : "out of memory");
        }
        std::memcpy(data + size, probe, (size_t)more);
        size += more;
    }
    // An error after some samples were decoded is not fatal: what was decoded so far is returned.
    // The decoder's message is reported when nothing came out at all.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR && size == 0) {
        std::free(data);
        return refuse(path, sf_strerror(file.get()));
    }
    if (size == 0) {
        std::free(data);
        return refuse(path, "no audio data");
    }
    *outDataSize = (ALsizei)size;
    *outDataFormat = formatFor(info.channels, 16);
    *outSampleRate = (ALsizei)info.samplerate;
    return data;
}

}  // namespace basalt
