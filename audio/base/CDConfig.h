#pragma once
// Constants shared by the sound engine: result codes of a play, table sizes
// and the names of the notifications it posts.

namespace basalt {

// A play that cannot happen: engine disabled or not working, sound not
// loaded, group silenced.
constexpr unsigned int kCDSoundRefused = 0xFEEDBAB;
// A play that found no source, or that OpenAL failed.
constexpr unsigned int kCDSoundNoSource = 0xFEEDFAC;

// The buffer table starts with this many records and grows in steps.
constexpr int CD_BUFFERS_START = 64;
constexpr int CD_BUFFERS_INCREMENT = 16;
// At most this many OpenAL sources are generated.
constexpr int CD_SOURCE_LIMIT = 32;
// Mixer output rate used when none was set.
constexpr float CD_SAMPLE_RATE_DEFAULT = 44100.0f;

// Buffer record states.
constexpr int CD_BS_EMPTY = 0;
constexpr int CD_BS_LOADED = 1;
constexpr int CD_BS_FAILED = 2;

// Posted when a play fails with no OpenAL context current.
constexpr const char* kCDN_BadAlContext = "kCDN_BadAlContext";
// Posted on the main thread once an asynchronous bulk load has finished.
constexpr const char* kCDN_AsynchLoadComplete = "kCDN_AsynchLoadComplete";
// Posted once the shared audio manager exists.
constexpr const char* kCDN_AudioManagerInitialised = "kCDN_AudioManagerInitialised";

}  // namespace basalt
