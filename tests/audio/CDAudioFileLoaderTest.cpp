// Sound files to PCM: which reader a name goes to, what each accepts, and
// damaged, truncated or missing files failing cleanly.

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioFixtures.h"
#include "audio/effects/CDAudioFileLoader.h"
#include "support/TestFiles.h"

namespace basalt {
namespace test {
namespace {

struct Pcm
{
    void* data = nullptr;
    ALsizei size = 0;
    ALenum format = 0;
    ALsizei rate = 0;
    ~Pcm() { std::free(data); }
};

typedef void* (*Reader)(const char*, ALsizei*, ALenum*, ALsizei*);

void load(Reader reader, const std::string& path, Pcm& pcm)
{
    pcm.data = reader(path.c_str(), &pcm.size, &pcm.format, &pcm.rate);
}

TEST(AudioFileLoader, SixteenBitStereoWavOfOneSecond)
{
    TempDir dir;
    const std::string path = dir.file("tone.wav");
    ASSERT_TRUE(writeWav(path, 2, 22050, 22050));
    Pcm pcm;
    load(cdLoadAudioFile, path, pcm);
    ASSERT_NE(pcm.data, nullptr);
    EXPECT_EQ(pcm.size, 88200);
    EXPECT_EQ(pcm.format, AL_FORMAT_STEREO16);
    EXPECT_EQ(pcm.rate, 22050);
}

TEST(AudioFileLoader, EightBitWavKeepsItsUnsignedSamples)
{
    TempDir dir;
    const std::string path = dir.file("tone.wav");
    ASSERT_TRUE(writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 800));
    const std::vector<unsigned char> bytes = readBytes(path);
    Pcm pcm;
    load(cdLoadWaveData, path, pcm);
    ASSERT_NE(pcm.data, nullptr);
    EXPECT_EQ(pcm.size, 800);
    EXPECT_EQ(pcm.format, AL_FORMAT_MONO8);
    // The samples are the data chunk's bytes, at its end.
    ASSERT_GE(bytes.size(), 800u);
    EXPECT_EQ(0, std::memcmp(pcm.data, bytes.data() + bytes.size() - 800, 800));
}

// The reader is chosen by the extension: a FLAC file is refused by the WAV
// reader (not linear PCM) and decoded by the converting one.
TEST(AudioFileLoader, ExtensionChoosesTheReader)
{
    TempDir dir;
    const std::string flac = dir.file("source.flac");
    ASSERT_TRUE(writeTone(flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 2205));
    const std::vector<unsigned char> bytes = readBytes(flac);
    struct Case
    {
        const char* name;
        bool decoded;
    };
    const Case cases[] = {
        {"upper.WAV", false}, {"lower.wav", false},  {"noextension", false},       {"effect.mp3", true},
        {"effect.caf", true}, {"effect.flac", true}, {"dir.wav/effect.ogg", true},
    };
    std::string sub = dir.file("dir.wav");
    ASSERT_EQ(0, system(("mkdir -p '" + sub + "'").c_str()));
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(writeBytes(path, bytes));
        Pcm pcm;
        load(cdLoadAudioFile, path, pcm);
        EXPECT_EQ(pcm.data != nullptr, c.decoded) << c.name;
        if (pcm.data) {
            EXPECT_EQ(pcm.format, AL_FORMAT_MONO16) << c.name;
            EXPECT_EQ(pcm.size, 2205 * 2) << c.name;
        }
    }
}

TEST(AudioFileLoader, WavReaderRefusesWhatOpenALCannotTakeAsIs)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        int format;
        int channels;
    };
    const Case cases[] = {
        {"big-endian", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1},
        {"24-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1},
        {"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1},
        {"three channels", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3},
        {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("refused.wav");
        ASSERT_TRUE(writeTone(path, c.format, c.channels, 22050, 1000)) << c.name;
        Pcm pcm;
        load(cdLoadWaveData, path, pcm);
        EXPECT_EQ(pcm.data, nullptr) << c.name;
    }
    // The converting reader takes the 24-bit file, but not three channels.
    const std::string deep = dir.file("deep.wav");
    ASSERT_TRUE(writeTone(deep, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 22050, 1000));
    Pcm converted;
    load(cdLoadConvertedData, deep, converted);
    ASSERT_NE(converted.data, nullptr);
    EXPECT_EQ(converted.format, AL_FORMAT_STEREO16);
    EXPECT_EQ(converted.size, 4000);
    const std::string wide = dir.file("wide.wav");
    ASSERT_TRUE(writeTone(wide, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 22050, 1000));
    Pcm three;
    load(cdLoadConvertedData, wide, three);
    EXPECT_EQ(three.data, nullptr);
}

TEST(AudioFileLoader, MonoMp3KeepsItsOwnRate)
{
    const std::string path = std::string(basalt::test::sourceResources()) + "/point.mp3";
    Pcm pcm;
    load(cdLoadAudioFile, path, pcm);
    ASSERT_NE(pcm.data, nullptr);
    EXPECT_EQ(pcm.format, AL_FORMAT_MONO16);
    EXPECT_EQ(pcm.rate, 22050);
    EXPECT_GT(pcm.size, 0);
    EXPECT_EQ(pcm.size % 2, 0);
}

TEST(AudioFileLoader, MissingEmptyAndGarbageFilesFailCleanly)
{
    TempDir dir;
    ASSERT_TRUE(writeBytes(dir.file("empty.mp3"), {}));
    ASSERT_TRUE(writeBytes(dir.file("empty.wav"), {}));
    ASSERT_TRUE(writeText(dir.file("text.mp3"), "this is not a sound file at all, only words"));
    ASSERT_TRUE(writeText(dir.file("text.wav"), "RIFF\x10\x00\x00\x00WAVEfmt "));
    const char* names[] = {"missing.wav", "missing.mp3", "empty.mp3", "empty.wav", "text.mp3", "text.wav"};
    for (const char* name : names) {
        Pcm pcm;
        load(cdLoadAudioFile, dir.file(name), pcm);
        EXPECT_EQ(pcm.data, nullptr) << name;
    }
    Pcm none;
    EXPECT_EQ(cdLoadAudioFile(nullptr, &none.size, &none.format, &none.rate), nullptr);
    EXPECT_EQ(cdLoadWaveData("", &none.size, &none.format, &none.rate), nullptr);
}

// Every cut of a WAV and of an MP3 either fails or gives whole frames of
// valid PCM, never more than the whole file holds (the sanitizers watch the
// reads).
TEST(AudioFileLoader, TruncatedFilesFailOrGiveWholeFrames)
{
    TempDir dir;
    const std::string wav = dir.file("whole.wav");
    ASSERT_TRUE(writeWav(wav, 2, 22050, 4000));
    const std::string mp3 = std::string(basalt::test::sourceResources()) + "/die1.mp3";
    for (const std::string& source : {wav, mp3}) {
        const std::vector<unsigned char> whole = readBytes(source);
        ASSERT_FALSE(whole.empty()) << source;
        Pcm full;
        load(cdLoadAudioFile, source, full);
        ASSERT_NE(full.data, nullptr) << source;
        const std::string ext = source.substr(source.size() - 4);
        for (size_t cut : truncationPoints(whole.size())) {
            const std::string path = dir.file("cut" + ext);
            ASSERT_TRUE(writeBytes(path, std::vector<unsigned char>(whole.begin(), whole.begin() + cut)));
            Pcm pcm;
            load(cdLoadAudioFile, path, pcm);
            if (!pcm.data) continue;
            EXPECT_GT(pcm.size, 0) << source << " cut at " << cut;
            EXPECT_EQ(pcm.format, full.format) << source << " cut at " << cut;
            const int frameBytes = full.format == AL_FORMAT_STEREO16 ? 4 : 2;
            EXPECT_EQ(pcm.size % frameBytes, 0) << source << " cut at " << cut;
            EXPECT_LE(pcm.size, full.size + 4608 * frameBytes) << source << " cut at " << cut;
        }
    }
}

// Single damaged bytes all through the headers of a compressed file: every
// one fails or gives whole frames. (The decoder library leaks a little on
// some of these; that leak is its own and suppressed in the leak check.)
TEST(AudioFileLoader, DamagedOggVorbisFailsCleanly)
{
    TempDir dir;
    const std::string source = dir.file("whole.ogg");
    ASSERT_TRUE(writeTone(source, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000, 400));
    const std::vector<unsigned char> whole = readBytes(source);
    ASSERT_GT(whole.size(), 100u);
    const std::string path = dir.file("damaged.ogg");
    ASSERT_TRUE(writeBytes(path, whole));
    // The file is written whole once; each case then changes its one byte in
    // place and puts it back, which costs two small writes, not a new file.
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0) << path;
    auto putByte = [&](size_t offset, unsigned char byte) {
        return ::pwrite(fd, &byte, 1, static_cast<off_t>(offset)) == 1;
    };
    for (size_t offset = 0; offset < whole.size(); offset += 11) {
        for (int delta : {-1, 1, 0x80}) {
            ASSERT_TRUE(putByte(offset, (unsigned char)(whole[offset] + delta))) << offset;
            Pcm pcm;
            load(cdLoadAudioFile, path, pcm);
            ASSERT_TRUE(putByte(offset, whole[offset])) << offset;
            if (!pcm.data) continue;
            EXPECT_EQ(pcm.format, AL_FORMAT_MONO16) << offset;
            EXPECT_EQ(pcm.size % 2, 0) << offset;
            EXPECT_GT(pcm.size, 0) << offset;
        }
    }
    ::close(fd);
}

// A header that claims far more data than the file holds does not make the
// reader allocate or read beyond what is there.
TEST(AudioFileLoader, HeaderClaimingHugeDataIsBoundedByTheFile)
{
    TempDir dir;
    const std::string path = dir.file("liar.wav");
    ASSERT_TRUE(writeWav(path, 1, 22050, 1000));
    std::vector<unsigned char> bytes = readBytes(path);
    ASSERT_GT(bytes.size(), 44u);
    // RIFF size and data size both say 2 GB.
    for (size_t offset : {size_t(4), size_t(40)}) {
        bytes[offset] = 0xF0;
        bytes[offset + 1] = 0xFF;
        bytes[offset + 2] = 0xFF;
        bytes[offset + 3] = 0x7F;
    }
    ASSERT_TRUE(writeBytes(path, bytes));
    Pcm pcm;
    load(cdLoadAudioFile, path, pcm);
    if (pcm.data) {
        EXPECT_LE(pcm.size, 2000);
    }
}

}  // namespace
}  // namespace test
}  // namespace basalt
