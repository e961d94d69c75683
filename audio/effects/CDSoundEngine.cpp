/*
 * Plays short sounds on a fixed set of OpenAL sources. Construction opens the device and context,
 * creates buffers and sources, and puts all sources into one group. Loading decodes a file and
 * uploads it into the buffer slot of its id; playing picks a source from a group, binds that
 * buffer and starts it. The buffer table is shared with a background loader thread, and m_loadLock
 * guards uploads, unloads, plays and buffer queries. After a failed start m_functioning stays
 * false, and loads and plays are refused.
 */
#include "audio/effects/CDSoundEngine.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/effects/CDAudioFileLoader.h"
#include "audio/effects/CDBufferManager.h"
#include "audio/effects/CDSoundSource.h"
#include "audio/base/CDUtilities.h"
#include "basalt/base/CCArray.h"
#include "basalt/base/CCInteger.h"
#include "basalt/director/CCDirector.h"
#include "basalt/base/CCCommon.h"
#include "basalt/scheduler/CCScheduler.h"
#include "basalt/support/CCNotificationCenter.h"

namespace basalt {

namespace {

float s_mixerOutputRate = CD_SAMPLE_RATE_DEFAULT;
bool s_mixerRateSet = false;

// The vendor's mixer-rate setter, looked up once per process; absent on
// most OpenAL implementations, and then the rate has no effect.
typedef ALvoid (*MixerOutputRateProc)(const ALdouble value);
MixerOutputRateProc mixerOutputRateProc()
{
    static const MixerOutputRateProc proc = reinterpret_cast<MixerOutputRateProc>(
        alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
    return proc;
}

}  // namespace

// Read while an engine is being constructed, so a call made later has no effect on engines that
// already exist.
void CDSoundEngine::setMixerSampleRate(float sampleRate)
{
    s_mixerOutputRate = sampleRate;
    s_mixerRateSet = true;
}

CDSoundEngine::CDSoundEngine(const SoundDevice& device)
    : m_buffers(nullptr)
    , m_bufferTotal(0)
    , m_sources(nullptr)
    , m_sourceTotal(0)
    , m_sourceGroups(nullptr)
    , m_sourceGroupTotal(0)
    , m_device(nullptr)
    , m_context(nullptr)
    , m_mute(false)
    , m_enabled(true)
    , m_functioning(false)
    , m_getGainWorks(false)
    , m_lastErrorCode(AL_NO_ERROR)
    , m_preMuteGain(1.0f)
    , m_asynchLoadProgress(0.0f)
    , m_asynchLoaderObject(nullptr)
    , m_asynchLoadGeneration(0)
{
    // Zeroed memory matters to the destructor: a slot whose buffer name is 0 is not deleted.
    m_buffers = static_cast<_bufferInfo*>(std::calloc(CD_BUFFERS_START, sizeof(_bufferInfo)));
    if (!m_buffers) {
        CCLog("sound effects off: out of memory for the buffer table");
        return;
    }
    m_bufferTotal = CD_BUFFERS_START;
    if (!initOpenAL(device)) return;

    int counts[1] = {m_sourceTotal};
    // Until other groups are defined, group 0 holds all the sources, so plays with group id 0 work
    // right after construction.
    defineSourceGroups(counts, 1);
    m_functioning = true;
    // Must follow m_functioning = true: before that, masterGain() returns the stored value instead
    // of asking the listener.
    m_preMuteGain = masterGain();
    m_mute = false;
    m_enabled = true;

    // Some drivers do not read a source's gain back as it was set.
    if (m_sourceTotal > 0) {
        const ALuint source = m_sources[0].sourceName;
        // Sets 0 first and then 0.7, so that a driver which ignores the second call cannot pass
        // the comparison with a leftover value. The gain goes back to 1 afterwards, and errors
        // raised by the probe are dropped.
        alSourcef(source, AL_GAIN, 0.0f);
        alSourcef(source, AL_GAIN, 0.7f);
        ALfloat readBack = 0.0f;
        alGetSourcef(source, AL_GAIN, &readBack);
        m_getGainWorks = readBack == 0.7f;
        alSourcef(source, AL_GAIN, 1.0f);
        alGetError();
    }
}

bool CDSoundEngine::initOpenAL(const SoundDevice& device)
{
    const float rate = s_mixerRateSet ? s_mixerOutputRate : CD_SAMPLE_RATE_DEFAULT;
    // The rate is set before the device is opened.
    if (MixerOutputRateProc proc = mixerOutputRateProc()) proc(rate);

    m_device = device.open();
    if (!m_device) return false;
    // Without a current context nothing could play: the start fails, and the
    // device is given back.
    m_context = alcCreateContext(m_device, device.contextAttributes);
    if (!m_context || alcMakeContextCurrent(m_context) != ALC_TRUE) {
        CCLog("sound effects off: no OpenAL context could be made current");
        // The context goes before the device: alcCloseDevice fails on a device that still has
        // contexts.
        if (m_context) alcDestroyContext(m_context);
        m_context = nullptr;
        alcCloseDevice(m_device);
        m_device = nullptr;
        return false;
    }
    generateBuffers(0, m_bufferTotal - 1);
    generateSources();
    alGetError();
    return true;
}

void CDSoundEngine::generateBuffers(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        // Clears any older error, so that the check below judges this one alGenBuffers call.
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        m_buffers[i].bufferName = name;
        // A slot that got no buffer is kept and marked failed, so ids remain plain indices into
        // the table. A later load of that id goes through the unload path, which tries to generate
        // a name again.
        m_buffers[i].state = alGetError() == AL_NO_ERROR ? CD_BS_EMPTY : CD_BS_FAILED;
        m_buffers[i].alFormat = 0;
        m_buffers[i].byteSize = 0;
        m_buffers[i].sampleRate = 0;
    }
}

void CDSoundEngine::generateSources()
{
    m_sources = static_cast<_sourceInfo*>(std::calloc(CD_SOURCE_LIMIT, sizeof(_sourceInfo)));
    m_sourceTotal = 0;
    if (!m_sources) {
        CCLog("sound effects without sources: out of memory");
        return;
    }
    alGetError();
    // The number of sources a driver grants is found by asking until it refuses. If it stops after
    // 30, m_sourceTotal is 30 and indices 0 to 29 can be played; the loops over sources elsewhere
    // stop at this total.
    while (m_sourceTotal < CD_SOURCE_LIMIT) {
        _sourceInfo& info = m_sources[m_sourceTotal];
        alGenSources(1, &info.sourceName);
        if (alGetError() != AL_NO_ERROR) {
            info.usable = false;
            break;
        }
        alSourcei(info.sourceName, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) break;
        info.usable = true;
        info.boundBuffer = 0;
        ++m_sourceTotal;
    }
    for (int i = m_sourceTotal; i < CD_SOURCE_LIMIT; ++i) m_sources[i].usable = false;
}

CDSoundEngine::~CDSoundEngine()
{
    // The loader thread works on this object's tables, so it has to end before anything is torn
    // down. Destroying a std::thread that is still joinable would also terminate the process.
    if (m_asynchLoader.joinable()) m_asynchLoader.join();
    CC_SAFE_RELEASE_NULL(m_asynchLoaderObject);

    ALCcontext* previous = alcGetCurrentContext();
    // OpenAL calls act on the current context, so ours must be current while its sources and
    // buffers are deleted.
    if (m_context && previous != m_context) alcMakeContextCurrent(m_context);
    if (m_functioning) stopAllSounds();
    freeSourceGroups();
    if (m_context) {
        for (int i = 0; i < m_sourceTotal; ++i) {
            // Detached and deleted ahead of the buffers, because OpenAL refuses to delete a buffer
            // that is attached to a source.
            alSourcei(m_sources[i].sourceName, AL_BUFFER, 0);
            alDeleteSources(1, &m_sources[i].sourceName);
            m_lastErrorCode = alGetError();
        }
        for (int i = 0; i < m_bufferTotal; ++i) {
            if (m_buffers[i].bufferName != 0) alDeleteBuffers(1, &m_buffers[i].bufferName);
        }
        alGetError();
        // Another engine's context stays current; ours goes.
        alcMakeContextCurrent(previous != m_context ? previous : nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }
    std::free(m_buffers);
    std::free(m_sources);
}

bool CDSoundEngine::validGroup(int sourceGroupId) const
{
    return sourceGroupId >= 0 && sourceGroupId < m_sourceGroupTotal;
}

bool CDSoundEngine::sourceIsPlaying(ALuint sourceName) const
{
    // A failed query leaves the variable as it was, so an unknown source counts as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(sourceName, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

ALuint CDSoundEngine::sourceNameAtIndex(int sourceIndex) const
{
    if (sourceIndex < 0 || sourceIndex >= m_sourceTotal) return 0;
    return m_sources[sourceIndex].sourceName;
}

int CDSoundEngine::sourceIndexForName(ALuint sourceName) const
{
    for (int i = 0; i < m_sourceTotal; ++i)
        if (m_sources[i].sourceName == sourceName) return i;
    return -1;
}

// ---------------------------------------------------------------- buffers

bool CDSoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    // Decoding happens outside m_loadLock, which is taken later, for the upload. A slow file read
    // on the loader thread therefore does not hold up plays.
    if (!m_functioning || soundId < 0) return false;
    const std::string fullPath = CDUtilities::fullPathFromRelativePath(filePath);
    ALsizei size = 0, freq = 0;
    ALenum format = 0;
    void* data = cdLoadAudioFile(fullPath.c_str(), &size, &format, &freq);
    // After a failed read the data is null, and the call still goes through so that the slot is
    // marked failed.
    const bool loaded = loadBufferFromData(soundId, data, format, size, freq);
    // alBufferData has copied the samples by now, so the decoded block can go whatever the
    // outcome.
    std::free(data);
    return loaded;
}

// Call it with m_loadLock held and an id at or beyond the table's end. The shortfall is rounded up
// to whole increments: with 50 slots and an increment of 10, id 63 misses 14 slots, which makes
// two steps and 70 slots. On failure the old table stays in use.
bool CDSoundEngine::growBufferTable(int soundId)
{
    const int missing = soundId - m_bufferTotal + 1;
    const int steps = (missing + CD_BUFFERS_INCREMENT - 1) / CD_BUFFERS_INCREMENT;
    const int newTotal = m_bufferTotal + steps * CD_BUFFERS_INCREMENT;
    void* grown = std::realloc(m_buffers, (size_t)newTotal * sizeof(_bufferInfo));
    if (!grown) {
        CCLog("sound buffer %d refused: out of memory for the buffer table", soundId);
        return false;
    }
    // realloc may have moved the table, so pointers and references to its records taken before
    // this call are no longer valid.
    m_buffers = static_cast<_bufferInfo*>(grown);
    const int oldTotal = m_bufferTotal;
    m_bufferTotal = newTotal;
    generateBuffers(oldTotal, newTotal - 1);
    return true;
}

bool CDSoundEngine::loadBufferFromData(int soundId, void* soundData, ALenum format, ALsizei size, ALsizei freq)
{
    std::lock_guard<std::mutex> guard(m_loadLock);
    if (!m_functioning || soundId < 0) return false;
    // Ids far beyond any real table are a caller's mistake, not a reason to
    // allocate millions of records.
    if (soundId >= (1 << 20)) {
        CCLog("sound buffer %d refused: id out of range", soundId);
        return false;
    }
    if (soundId >= m_bufferTotal && !growBufferTable(soundId)) return false;
    // Taken after the growth above, which can move the records.
    _bufferInfo& info = m_buffers[soundId];
    if (!soundData || size <= 0 || freq <= 0) {
        // Bad data also turns a previously loaded sound into a failed one: its id can't be played
        // until a later load succeeds.
        info.state = CD_BS_FAILED;
        return false;
    }
    // A slot that is loaded or failed gets a fresh buffer name before the upload. The Locked
    // variant is needed because m_loadLock is already held and a std::mutex cannot be locked twice
    // by the same thread.
    if (info.state != CD_BS_EMPTY && !unloadBufferLocked(soundId)) return false;

    alGetError();
    alBufferData(info.bufferName, format, soundData, size, freq);
    m_lastErrorCode = alGetError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        info.state = CD_BS_FAILED;
        return false;
    }
    info.alFormat = format;
    info.byteSize = size;
    info.sampleRate = freq;
    info.state = CD_BS_LOADED;
    return true;
}

bool CDSoundEngine::unloadBuffer(int soundId)
{
    std::lock_guard<std::mutex> guard(m_loadLock);
    return unloadBufferLocked(soundId);
}

// The caller holds m_loadLock. The slot stays in the table; its OpenAL buffer is deleted and
// replaced with a new, empty one, so true means that the id is ready for another load.
bool CDSoundEngine::unloadBufferLocked(int soundId)
{
    if (soundId < 0 || soundId >= m_bufferTotal) return false;
    _bufferInfo& info = m_buffers[soundId];
    if (!m_functioning) return false;

    // Every source holding the buffer lets go of it first, whether or not a
    // successful play recorded it: a buffer is never deleted under a source.
    bool held = false;
    for (int i = 0; i < m_sourceTotal; ++i) {
        _sourceInfo& source = m_sources[i];
        ALint attached = 0;
        alGetSourcei(source.sourceName, AL_BUFFER, &attached);
        // Both the driver's answer and our own record are consulted, and a match in either one
        // makes the source let go.
        if ((ALuint)attached != info.bufferName && source.boundBuffer != info.bufferName) continue;
        alGetError();
        alSourceStop(source.sourceName);
        alSourcei(source.sourceName, AL_BUFFER, 0);
        if (alGetError() == AL_NO_ERROR) {
            source.boundBuffer = 0;
        } else {
            // An error alone does not prove that the buffer is still attached, so the driver is
            // asked again; a confirmed hold is what blocks the deletion.
            alGetSourcei(source.sourceName, AL_BUFFER, &attached);
            if ((ALuint)attached == info.bufferName) held = true;
        }
    }
    if (held) {
        CCLog("sound buffer %d unload refused: a source still holds it", soundId);
        return false;
    }

    alGetError();
    alDeleteBuffers(1, &info.bufferName);
    m_lastErrorCode = alGetError();
    // A new name is generated only after the old one was deleted. If the deletion fails, the old
    // name stays in the slot, which is marked failed.
    if (m_lastErrorCode == AL_NO_ERROR) {
        alGenBuffers(1, &info.bufferName);
        m_lastErrorCode = alGetError();
    }
    info.alFormat = 0;
    info.byteSize = 0;
    info.sampleRate = 0;
    info.state = m_lastErrorCode == AL_NO_ERROR ? CD_BS_EMPTY : CD_BS_FAILED;
    return info.state == CD_BS_EMPTY;
}

bool CDSoundEngine::validateBufferId(int soundId) const
{
    std::lock_guard<std::mutex> guard(m_loadLock);
    return loadedBufferLocked(soundId);
}

// Expects m_loadLock to be held. Being loaded is the one state in which a buffer may be played or
// measured.
bool CDSoundEngine::loadedBufferLocked(int soundId) const
{
    return soundId >= 0 && soundId < m_bufferTotal && m_buffers[soundId].state == CD_BS_LOADED;
}

float CDSoundEngine::bufferDurationInSeconds(int soundId) const
{
    std::lock_guard<std::mutex> guard(m_loadLock);
    if (!loadedBufferLocked(soundId)) return -1.0f;
    const _bufferInfo& info = m_buffers[soundId];
    // The factor is one over the bytes per frame. For 16-bit stereo at 44100 Hz, 176400 bytes /
    // 44100 * 0.25 gives 1 second. A format not listed yields 0, while an id that is not loaded
    // yields -1.
    float factor = 0.0f;
    switch (info.alFormat) {
    case AL_FORMAT_MONO8: factor = 1.0f; break;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8: factor = 0.5f; break;
    case AL_FORMAT_STEREO16: factor = 0.25f; break;
    default: break;
    }
    return (float)info.byteSize / (float)info.sampleRate * factor;
}

ALsizei CDSoundEngine::bufferSizeInBytes(int soundId) const
{
    std::lock_guard<std::mutex> guard(m_loadLock);
    return loadedBufferLocked(soundId) ? m_buffers[soundId].byteSize : -1;
}

ALsizei CDSoundEngine::bufferFrequencyInHertz(int soundId) const
{
    std::lock_guard<std::mutex> guard(m_loadLock);
    return loadedBufferLocked(soundId) ? m_buffers[soundId].sampleRate : -1;
}

void CDSoundEngine::loadBuffersAsynchronously(CCArray* loadRequests)
{
    // One background load runs at a time: a second call blocks here until the first has gone
    // through its whole list.
    if (m_asynchLoader.joinable()) m_asynchLoader.join();
    CC_SAFE_RELEASE_NULL(m_asynchLoaderObject);
    // The table is grown here, on the calling thread, so that the loader
    // never moves it under a play.
    int highest = -1;
    const unsigned int count = loadRequests ? loadRequests->count() : 0;
    for (unsigned int i = 0; i < count; ++i)
        if (auto* request = dynamic_cast<CDBufferLoadRequest*>(loadRequests->objectAtIndex(i)))
            if (request->soundId() > highest) highest = request->soundId();
    // Ids outside the accepted range do not grow the table; loadBufferFromData refuses them one by
    // one later.
    if (m_functioning && highest >= m_bufferTotal && highest < (1 << 20)) {
        std::lock_guard<std::mutex> guard(m_loadLock);
        growBufferTable(highest);
    }

    // Paths are resolved here too: the file utilities belong to the main
    // thread.
    CCArray* resolved = CCArray::createWithCapacity(count);
    for (unsigned int i = 0; i < count; ++i) {
        auto* request = dynamic_cast<CDBufferLoadRequest*>(loadRequests->objectAtIndex(i));
        if (!request) continue;
        // Resolved copies are queued, so the caller's request objects keep their original paths.
        auto* copy = new CDBufferLoadRequest(request->soundId(),
                                             CDUtilities::fullPathFromRelativePath(request->filePath()));
        resolved->addObject(copy);
        copy->release();
    }

    setAsynchLoadProgress(0.0f);
    // The loader object retains the engine, and is released on the main
    // thread by the completion, so the engine outlives the hand-off.
    auto* loader = new CDAsynchBufferLoader(resolved, this);
    m_asynchLoaderObject = loader;
    // The completion carries this number. If another load starts before a queued completion has
    // run, the numbers differ and the old completion does nothing.
    const unsigned int generation = ++m_asynchLoadGeneration;
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    // The loop over the requests runs on the new thread, while the completion is handed to the
    // scheduler to run on the main thread.
    m_asynchLoader = std::thread([this, loader, scheduler, generation] {
        loader->main();
        scheduler->performFunctionInMainThread([this, generation] { finishAsynchronousLoad(generation); });
    });
}

void CDSoundEngine::finishAsynchronousLoad(unsigned int generation)
{
    // A load that a later one replaced has nothing left to finish.
    if (generation != m_asynchLoadGeneration) return;
    // The thread posts this call as its last step and may still be returning, so the join is
    // short; it leaves the thread object free for the next load.
    if (m_asynchLoader.joinable()) m_asynchLoader.join();
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kCDN_AsynchLoadComplete);
    // Last: it may release the engine's last reference.
    CC_SAFE_RELEASE_NULL(m_asynchLoaderObject);
}

// ---------------------------------------------------------------- groups

void CDSoundEngine::freeSourceGroups()
{
    for (int i = 0; i < m_sourceGroupTotal; ++i) std::free(m_sourceGroups[i].entries);
    std::free(m_sourceGroups);
    m_sourceGroups = nullptr;
    m_sourceGroupTotal = 0;
}

void CDSoundEngine::defineSourceGroups(CCArray* sourceGroupDefinitions)
{
    const unsigned int count = sourceGroupDefinitions ? sourceGroupDefinitions->count() : 0;
    // At least one element is requested, because calloc may return null for zero elements and that
    // would look like a lack of memory. An entry that is not a CCInteger keeps the count 0 and
    // becomes an empty group.
    int* counts = static_cast<int*>(std::calloc(count > 0 ? count : 1, sizeof(int)));
    if (!counts) {
        CCLog("source groups refused: out of memory");
        return;
    }
    for (unsigned int i = 0; i < count; ++i)
        if (auto* number = dynamic_cast<CCInteger*>(sourceGroupDefinitions->objectAtIndex(i)))
            counts[i] = number->getValue();
    defineSourceGroups(counts, (int)count);
    std::free(counts);
}

// All or nothing: the counts are checked and the new tables allocated before the old groups are
// touched, so a refused call leaves the present grouping in place. A total of 0 is valid and
// removes the groups, after which plays are refused for want of a valid group id.
void CDSoundEngine::defineSourceGroups(const int* sourceGroupDefinitions, int total)
{
    if (total < 0 || (total > 0 && !sourceGroupDefinitions)) {
        CCLog("source groups refused: no definitions");
        return;
    }
    long sum = 0;
    for (int i = 0; i < total; ++i) {
        if (sourceGroupDefinitions[i] < 0) {
            CCLog("source groups refused: group %d has a negative count", i);
            return;
        }
        sum += sourceGroupDefinitions[i];
    }
    // Groups take consecutive sources and do not overlap, so the sum may not exceed the sources
    // that exist; sources left over belong to no group.
    if (sum > m_sourceTotal) {
        CCLog("source groups refused: %ld sources asked for, %d exist", sum, m_sourceTotal);
        return;
    }
    _sourceGroup* groups = nullptr;
    if (total > 0) {
        groups = static_cast<_sourceGroup*>(std::calloc((size_t)total, sizeof(_sourceGroup)));
        if (!groups) {
            CCLog("source groups refused: out of memory");
            return;
        }
        for (int i = 0; i < total; ++i) {
            const int n = sourceGroupDefinitions[i];
            groups[i].entries = static_cast<int*>(std::calloc(n > 0 ? (size_t)n : 1, sizeof(int)));
            if (!groups[i].entries) {
                // Gives back the entry arrays made so far, then the table that held them.
                for (int j = 0; j < i; ++j) std::free(groups[j].entries);
                std::free(groups);
                CCLog("source groups refused: out of memory");
                return;
            }
        }
    }
    if (m_sourceGroupTotal > 0) {
        stopAllSounds();
        freeSourceGroups();
    }
    int first = 0;
    for (int i = 0; i < total; ++i) {
        _sourceGroup& group = groups[i];
        group.cursor = 0;
        group.scanIndex = 0;
        group.sourceCount = sourceGroupDefinitions[i];
        group.silenced = false;
        group.nonInterruptible = false;
        // An entry is the source index times two, with the lowest bit free to mark a locked
        // source. Counts {2, 3} give the entries 0, 2 and 4, 6, 8; locking source 3 turns its 6
        // into 7, and 7 >> 1 is still 3.
        for (int k = 0; k < group.sourceCount; ++k) group.entries[k] = (first + k) * 2;
        first += group.sourceCount;
    }
    m_sourceGroups = groups;
    m_sourceGroupTotal = total;
}

void CDSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible)
{
    if (validGroup(sourceGroupId)) m_sourceGroups[sourceGroupId].nonInterruptible = isNonInterruptible;
}

void CDSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled)
{
    if (!validGroup(sourceGroupId)) return;
    m_sourceGroups[sourceGroupId].silenced = enabled;
    if (enabled) stopSourceGroup(sourceGroupId);
}

bool CDSoundEngine::sourceGroupEnabled(int sourceGroupId) const
{
    return validGroup(sourceGroupId) && m_sourceGroups[sourceGroupId].silenced;
}

// Picks the group's next source in rotation, starting at the cursor and going round at most once.
// Locked sources are passed over, and so are playing ones in a non-interruptible group; elsewhere
// a playing source may be chosen, and the caller has to stop it. Returns -1, with the cursor
// unmoved, when nothing qualifies.
int CDSoundEngine::getSourceIndexForSourceGroup(int sourceGroupId)
{
    if (!validGroup(sourceGroupId)) return -1;
    _sourceGroup& group = m_sourceGroups[sourceGroupId];
    if (group.sourceCount <= 0) return -1;
    if (group.cursor >= group.sourceCount || group.cursor < 0) group.cursor = 0;

    int found = -1;
    const int start = group.cursor;
    int scan = start;
    do {
        const int entry = group.entries[scan];
        if (!(entry & 1)) {
            const int index = entry >> 1;
            if (!(group.nonInterruptible && sourceIsPlaying(m_sources[index].sourceName))) {
                found = index;
                // The next search starts behind this source, so that successive sounds spread over
                // the group. With 3 sources and a find at position 2, the cursor becomes 3 and is
                // wrapped to 0 below.
                group.cursor = scan + 1;
                break;
            }
        }
        scan = scan + 1 >= group.sourceCount ? 0 : scan + 1;
    } while (scan != start);
    group.scanIndex = scan;
    if (group.cursor >= group.sourceCount) group.cursor = 0;
    return found;
}

// Locking takes a source out of its group's rotation. A source belongs to one group at most, so
// the search ends at the first match; one in no group is left alone.
void CDSoundEngine::lockSource(int sourceIndex, bool lock)
{
    for (int g = 0; g < m_sourceGroupTotal; ++g) {
        _sourceGroup& group = m_sourceGroups[g];
        for (int k = 0; k < group.sourceCount; ++k) {
            if ((group.entries[k] >> 1) != sourceIndex) continue;
            group.entries[k] = lock ? (group.entries[k] | 1) : (group.entries[k] & ~1);
            return;
        }
    }
}

// ---------------------------------------------------------------- playing

ALuint CDSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop)
{
    bool contextLost = false;
    ALuint played;
    {
        // The loader thread replaces buffers, and detaches them from the
        // sources, under the load lock: the whole binding holds it too.
        std::lock_guard<std::mutex> guard(m_loadLock);
        played = playSoundLocked(soundId, sourceGroupId, pitch, pan, gain, loop, &contextLost);
    }
    // Posted with the lock let go: the observer may take seconds bringing
    // the context back, and the loader must not wait on it meanwhile.
    if (contextLost) CCNotificationCenter::sharedNotificationCenter()->postNotification(kCDN_BadAlContext);
    return played;
}

// Runs with m_loadLock held. kCDSoundRefused means that the request itself could not be honoured:
// engine off, sound not loaded, group invalid or silenced. kCDSoundNoSource means that no source
// was free or that OpenAL reported an error.
ALuint CDSoundEngine::playSoundLocked(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop,
                                      bool* contextLost)
{
    if (!m_enabled || !m_functioning || !loadedBufferLocked(soundId) || !validGroup(sourceGroupId) ||
        m_sourceGroups[sourceGroupId].silenced)
        return kCDSoundRefused;
    const int index = getSourceIndexForSourceGroup(sourceGroupId);
    if (index < 0) return kCDSoundNoSource;

    _sourceInfo& source = m_sources[index];
    const ALuint bufferName = m_buffers[soundId].bufferName;
    alGetError();
    // OpenAL rejects a new buffer on a source that is playing or paused; the playing case is
    // stopped here.
    if (sourceIsPlaying(source.sourceName)) alSourceStop(source.sourceName);
    alSourcei(source.sourceName, AL_BUFFER, (ALint)bufferName);
    alSourcef(source.sourceName, AL_PITCH, pitch);
    alSourcei(source.sourceName, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source.sourceName, AL_GAIN, gain);
    alSource3f(source.sourceName, AL_POSITION, pan, 0.0f, 0.0f);
    // OpenAL keeps the first error until it is read, so one check covers the stop and all the
    // settings above; the source is started only when they went through.
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) {
        alSourcePlay(source.sourceName);
        error = alGetError();
    }
    m_lastErrorCode = error;
    if (error != AL_NO_ERROR) {
        *contextLost = !alcGetCurrentContext();
        return kCDSoundNoSource;
    }
    // Recorded after a successful start only. Following an error the source may hold the buffer
    // unrecorded, which is why unloading asks the driver as well.
    source.boundBuffer = bufferName;
    return source.sourceName;
}

// Binds a loaded sound to a source without starting it. The source index is not checked, so it
// must come from getSourceIndexForSourceGroup or be otherwise known to be valid.
bool CDSoundEngine::attachBuffer(int sourceIndex, int soundId)
{
    std::lock_guard<std::mutex> guard(m_loadLock);
    if (!loadedBufferLocked(soundId)) {
        CCLog("sound source binding refused: sound %d is not loaded", soundId);
        return false;
    }
    _sourceInfo& source = m_sources[sourceIndex];
    if (sourceIsPlaying(source.sourceName)) alSourceStop(source.sourceName);
    alGetError();
    alSourcei(source.sourceName, AL_BUFFER, (ALint)m_buffers[soundId].bufferName);
    m_lastErrorCode = alGetError();
    if (m_lastErrorCode != AL_NO_ERROR) return false;
    source.boundBuffer = m_buffers[soundId].bufferName;
    return true;
}

CDSoundSource* CDSoundEngine::soundSourceForSound(int soundId, int sourceGroupId)
{
    if (!m_functioning) return nullptr;
    const int index = getSourceIndexForSourceGroup(sourceGroupId);
    if (index < 0) return nullptr;
    auto* soundSource = new CDSoundSource(m_sources[index].sourceName, index, this);
    // Locked so that later plays in the group do not take the source away from the object that now
    // stands for it. The lock lasts until soundSourcePreRelease clears it.
    lockSource(index, true);
    if (!attachBuffer(index, soundId)) {
        soundSource->release();
        return nullptr;
    }
    soundSource->m_soundId = soundId;
    // A source keeps the settings of whatever it played before, so each is put back to its neutral
    // value.
    soundSource->setPitch(1.0f);
    soundSource->setPan(0.0f);
    soundSource->setGain(1.0f);
    soundSource->setLooping(false);
    soundSource->autorelease();
    return soundSource;
}

void CDSoundEngine::soundSourcePreRelease(CDSoundSource* soundSource)
{
    lockSource(soundSource->sourceIndex(), false);
}

void CDSoundEngine::stopSound(ALuint sourceId)
{
    if (m_functioning) alSourceStop(sourceId);
}

void CDSoundEngine::pauseSound(ALuint sourceId)
{
    if (m_functioning) alSourcePause(sourceId);
}

void CDSoundEngine::resumeSound(ALuint sourceId)
{
    if (!m_functioning) return;
    ALint state = AL_STOPPED;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Only a paused source is continued: alSourcePlay would restart a playing one from the
    // beginning and start a stopped one.
    if (state == AL_PAUSED) alSourcePlay(sourceId);
}

void CDSoundEngine::stopAllSounds()
{
    for (int i = 0; i < m_sourceTotal; ++i) alSourceStop(m_sources[i].sourceName);
}

void CDSoundEngine::pauseAllSounds()
{
    // Pausing has no effect on a source that is not playing, so silent sources stay as they are.
    for (int i = 0; i < m_sourceTotal; ++i) alSourcePause(m_sources[i].sourceName);
}

void CDSoundEngine::resumeAllSounds()
{
    // Sources paused one by one through pauseSound are resumed here too, as nothing records who
    // paused them.
    for (int i = 0; i < m_sourceTotal; ++i) resumeSound(m_sources[i].sourceName);
}

void CDSoundEngine::stopSourceGroup(int sourceGroupId)
{
    if (!m_functioning || !validGroup(sourceGroupId)) return;
    const _sourceGroup& group = m_sourceGroups[sourceGroupId];
    // The shift drops the lock bit, so locked sources are stopped along with the others.
    for (int k = 0; k < group.sourceCount; ++k) alSourceStop(m_sources[group.entries[k] >> 1].sourceName);
}

// ---------------------------------------------------------------- gain, mute, enable

float CDSoundEngine::masterGain() const
{
    // While muted the listener's gain is 0, so the remembered value is the one reported.
    if (m_mute || !m_functioning) return m_preMuteGain;
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void CDSoundEngine::setMasterGain(float gain)
{
    // A gain set while muted is kept for later: mute at 0.8, set 0.5, and unmuting brings the
    // listener to 0.5.
    if (m_mute || !m_functioning)
        m_preMuteGain = gain;
    else
        alListenerf(AL_GAIN, gain);
}

void CDSoundEngine::setMute(bool mute)
{
    if (mute == m_mute) return;
    if (mute) {
        // Has to be read before m_mute changes: masterGain() would otherwise return the old
        // remembered value and not the listener's gain. The early return above also protects it,
        // since a second mute leaves the stored gain alone.
        m_preMuteGain = masterGain();
        if (m_functioning) alListenerf(AL_GAIN, 0.0f);
    } else if (m_functioning) {
        alListenerf(AL_GAIN, m_preMuteGain);
    }
    m_mute = mute;
}

void CDSoundEngine::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    // Disabling cuts off what is playing, and playSoundLocked refuses new plays from then on.
    // Enabling again does not bring the stopped sounds back.
    if (!enabled) stopAllSounds();
}

}  // namespace basalt
