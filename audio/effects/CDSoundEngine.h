#pragma once
// Short sounds over OpenAL: the device and context, a growable table of
// decoded buffers addressed by sound id, up to 32 sources, and source groups
// from which each play takes a source round-robin. Main thread only, except
// buffer loads, which hold the load lock.

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "audio/base/CDAudioInterruptProtocol.h"
#include "audio/base/CDConfig.h"
#include "audio/device/SoundDevice.h"

namespace basalt {

class CCArray;
class CDSoundSource;
class CDAsynchBufferLoader;

struct _bufferInfo
{
    ALuint bufferName;
    int state;  // CD_BS_EMPTY, CD_BS_LOADED or CD_BS_FAILED
    int alFormat;
    int byteSize;
    int sampleRate;
};

struct _sourceInfo
{
    bool usable;
    ALuint sourceName;
    ALuint boundBuffer;
};

struct _sourceGroup
{
    int cursor;
    int scanIndex;
    int sourceCount;
    bool silenced;
    bool nonInterruptible;
    // Per entry: source index * 2, bit 0 set while the source is locked out
    // of group allocation.
    int* entries;
};

class CDSoundEngine : public CDAudioInterruptProtocol
{
public:
    // Remembers the mixer output rate for the next engine's start.
    static void setMixerSampleRate(float sampleRate);

    // Opens OpenAL on the device (tests give devices that do not exist or
    // cannot take a context). Without a device, or when no context can be
    // made current, the engine is not functioning: every play is refused
    // and every load fails.
    explicit CDSoundEngine(const SoundDevice& device = SoundDevice());
    ~CDSoundEngine() override;

    // Decodes the file (a relative path is looked up among the resources)
    // into the buffer of the sound id.
    bool loadBuffer(int soundId, const std::string& filePath);
    bool loadBufferFromData(int soundId, void* soundData, ALenum format, ALsizei size, ALsizei freq);
    // Loads the requests (CDBufferLoadRequest) on a thread of its own;
    // progress goes from 0 to 1 and "kCDN_AsynchLoadComplete" is posted on
    // the main thread, handed over through the director's scheduler, once
    // all are done. A second call waits for the first load to end; only the
    // second one's completion is posted.
    void loadBuffersAsynchronously(CCArray* loadRequests);
    // Stops and detaches every source holding the buffer, then replaces it
    // by a fresh empty one. NO when the id is outside the table, when a
    // source would not let go of it (the buffer is then kept), or on an
    // OpenAL error.
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId) const;
    float bufferDurationInSeconds(int soundId) const;
    ALsizei bufferSizeInBytes(int soundId) const;
    ALsizei bufferFrequencyInHertz(int soundId) const;

    // The source name, or kCDSoundRefused / kCDSoundNoSource.
    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    // A source taken out of group allocation and bound to the sound;
    // autoreleased; null when none can be had.
    CDSoundSource* soundSourceForSound(int soundId, int sourceGroupId);

    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);

    // Group i gets the i-th count of sources (CCInteger elements; anything
    // else counts 0).
    void defineSourceGroups(CCArray* sourceGroupDefinitions);
    // Refused (old groups kept) when the counts are negative or add up to
    // more sources than were generated.
    void defineSourceGroups(const int* sourceGroupDefinitions, int total);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // YES silences the group (and stops it); NO lets it play again.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    bool sourceGroupEnabled(int sourceGroupId) const;

    int sourceGroupTotal() const { return m_sourceGroupTotal; }
    int sourceTotal() const { return m_sourceTotal; }
    int bufferTotal() const { return m_bufferTotal; }
    bool functioning() const { return m_functioning; }
    bool getGainWorks() const { return m_getGainWorks; }
    ALenum lastErrorCode() const { return m_lastErrorCode.load(); }
    ALCcontext* openALContext() const { return m_context; }
    float asynchLoadProgress() const { return m_asynchLoadProgress.load(); }
    void setAsynchLoadProgress(float progress) { m_asynchLoadProgress.store(progress); }

    float masterGain() const;
    void setMasterGain(float gain);

    bool mute() const override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;

    // The OpenAL name of the source at an index of the table; 0 outside it.
    ALuint sourceNameAtIndex(int sourceIndex) const;
    // The index of the OpenAL source in the table; -1 when it is not ours.
    int sourceIndexForName(ALuint sourceName) const;

private:
    friend class CDSoundSource;

    bool initOpenAL(const SoundDevice& device);
    void generateBuffers(int first, int last);
    void generateSources();
    bool growBufferTable(int soundId);
    bool unloadBufferLocked(int soundId);
    bool loadedBufferLocked(int soundId) const;
    // The binding and play, under the load lock; sets *contextLost when it
    // failed for want of a current context.
    ALuint playSoundLocked(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop,
                           bool* contextLost);
    // Main thread: joins a finished asynchronous load and posts its
    // completion, unless a later load replaced it.
    void finishAsynchronousLoad(unsigned int generation);
    int getSourceIndexForSourceGroup(int sourceGroupId);
    void freeSourceGroups();
    void lockSource(int sourceIndex, bool lock);
    bool attachBuffer(int sourceIndex, int soundId);
    void soundSourcePreRelease(CDSoundSource* soundSource);
    bool sourceIsPlaying(ALuint sourceName) const;
    bool validGroup(int sourceGroupId) const;

    _bufferInfo* m_buffers;
    int m_bufferTotal;
    _sourceInfo* m_sources;
    int m_sourceTotal;
    _sourceGroup* m_sourceGroups;
    int m_sourceGroupTotal;
    ALCdevice* m_device;
    ALCcontext* m_context;
    bool m_mute;
    bool m_enabled;
    bool m_functioning;
    bool m_getGainWorks;
    std::atomic<ALenum> m_lastErrorCode;  // written by the loader thread too
    float m_preMuteGain;
    std::atomic<float> m_asynchLoadProgress;
    // Guards the buffer table and the sources' bound buffers, which the
    // loader thread changes. Never held while a notification is posted.
    mutable std::mutex m_loadLock;
    std::thread m_asynchLoader;
    CDAsynchBufferLoader* m_asynchLoaderObject;
    unsigned int m_asynchLoadGeneration;
};

}  // namespace basalt
