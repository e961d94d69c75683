/*
 * Streams music files through OpenAL, one source per player, on a device and context that the
 * players share. create() opens the decoder, prepareToPlay() fills the buffers, and play() starts
 * the source and schedules update(), which refills played buffers until finish() ends the song.
 * m_queue mirrors the buffers queued on the source, and m_decodeFrame is the next frame to decode,
 * which runs ahead of what is heard. Source and buffer calls need the music context current, so a
 * MusicScope is held by the method or by its caller.
 */
#include "audio/music/AudioStreamPlayer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "basalt/director/CCDirector.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/scheduler/CCScheduler.h"

namespace basalt {

namespace {

// The music's own device and context, opened on first use (on the device
// `where` opens) and kept until closeOutput(); the players holding sources
// on them.
struct MusicOutput
{
    SoundDevice where;
    // Also set when opening fails, so later calls get null at once instead of trying the device
    // again; closeOutput() clears it.
    bool tried = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<AudioStreamPlayer*> players;
};

MusicOutput& output()
{
    // Never destroyed: players may outlive the other statics at exit.
    static MusicOutput* shared = new MusicOutput();
    return *shared;
}

// Opens the output when it is not open yet (nor tried since the last
// close). Null when no device could be opened.
ALCcontext* musicContext()
{
    MusicOutput& out = output();
    if (out.tried) return out.context;
    out.tried = true;
    const SoundDevice& soundDevice = out.where;
    ALCdevice* device = soundDevice.open();
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, soundDevice.contextAttributes);
    if (!context) {
        CCLog("music off: no OpenAL context could be created");
        alcCloseDevice(device);
        return nullptr;
    }
    out.device = device;
    out.context = context;
    return context;
}

// Makes the music context current for the scope and puts back whatever was
// current before (the effects' context, or none during an interruption).
class MusicScope
{
public:
    // A scope opened inside another finds the music context current and does nothing, leaving the
    // switch back to the outer one. With a null context both ends do nothing.
    explicit MusicScope(ALCcontext* context)
        : m_context(context)
        , m_previous(alcGetCurrentContext())
    {
        if (m_context && m_previous != m_context) alcMakeContextCurrent(m_context);
    }
    ~MusicScope()
    {
        if (m_context && m_previous != m_context) alcMakeContextCurrent(m_previous);
    }
    MusicScope(const MusicScope&) = delete;
    MusicScope& operator=(const MusicScope&) = delete;

private:
    ALCcontext* m_context;
    ALCcontext* m_previous;
};

}  // namespace

ALCdevice* AudioStreamPlayer::outputDevice()
{
    return output().device;
}

// An output that is already open stays on its device; the new one counts from the next open after
// closeOutput().
void AudioStreamPlayer::setOutputDevice(const SoundDevice& device)
{
    output().where = device;
}

// Players let go first, as their sources and buffers live in the context; then the context goes,
// and the device last. The players themselves survive: they stop, keep their position and open the
// output again when next prepared.
void AudioStreamPlayer::closeOutput()
{
    MusicOutput& out = output();
    // Each player takes itself off the list.
    while (!out.players.empty()) out.players.back()->releaseOutput();
    if (out.context) {
        if (alcGetCurrentContext() == out.context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(out.context);
    }
    if (out.device) alcCloseDevice(out.device);
    out.device = nullptr;
    out.context = nullptr;
    out.tried = false;
}

AudioStreamPlayer* AudioStreamPlayer::create(const std::string& path)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    std::string why;
    int fd = path.empty() ? -1 : ccOpenRegularFile(path, &why);
    // The decoder closes the descriptor with the file.
    SNDFILE* file = fd < 0 ? nullptr : sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file) {
        CCLog("music %s not opened: %s", path.c_str(), why.empty() ? sf_strerror(nullptr) : why.c_str());
        return nullptr;
    }
    // Two channels are the limit because queueBuffer() chooses between a mono and a stereo format;
    // the rate must be positive because times are worked out by dividing by it.
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        CCLog("music %s not opened: %s", path.c_str(),
              info.samplerate <= 0 ? "no sample rate" : "more than two channels");
        sf_close(file);
        return nullptr;
    }
    auto* player = new AudioStreamPlayer(path, file, info);
    player->autorelease();
    return player;
}

AudioStreamPlayer::AudioStreamPlayer(const std::string& path, SNDFILE* file, const SF_INFO& info)
    : m_path(path)
    , m_file(file)
    , m_info(info)
    , m_source(0)
    , m_haveOutput(false)
    , m_prepared(false)
    , m_playing(false)
    , m_scheduled(false)
    , m_volume(1.0f)
    , m_numberOfLoops(0)
    , m_loopsLeft(0)
    , m_decodeFrame(0)
    , m_framesDecoded(0)
    , m_scratch((size_t)kFramesPerBuffer * (size_t)info.channels)
    , m_delegate(nullptr)
{
    std::memset(m_buffers, 0, sizeof(m_buffers));
}

AudioStreamPlayer::~AudioStreamPlayer()
{
    // Comes before sf_close(), since releaseOutput() ends with a seek in the file.
    releaseOutput();
    sf_close(m_file);
}

void AudioStreamPlayer::releaseOutput()
{
    if (!m_haveOutput) return;
    // Read before the source and queue go, as currentTime() needs them. m_playing and m_prepared
    // are cleared before the seek at the end, so that it just moves the decoder; otherwise it
    // would open the output and queue buffers again.
    const double position = currentTime();
    m_playing = false;
    setScheduled(false);
    {
        MusicScope scope(musicContext());
        alSourceStop(m_source);
        // Detaches the queue, as OpenAL refuses to delete a buffer that is still attached to a
        // source.
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        alDeleteBuffers(kBufferCount, m_buffers);
        alGetError();
    }
    m_source = 0;
    std::memset(m_buffers, 0, sizeof(m_buffers));
    m_queue.clear();
    m_prepared = false;
    m_haveOutput = false;
    std::vector<AudioStreamPlayer*>& players = output().players;
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
    setCurrentTime(position);
}

bool AudioStreamPlayer::ensureOutput()
{
    if (m_haveOutput) return true;
    ALCcontext* context = musicContext();
    if (!context) return false;
    MusicScope scope(context);
    alGetError();
    alGenSources(1, &m_source);
    if (alGetError() != AL_NO_ERROR) return false;
    alGenBuffers(kBufferCount, m_buffers);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &m_source);
        return false;
    }
    alSourcef(m_source, AL_GAIN, m_volume);
    m_haveOutput = true;
    output().players.push_back(this);
    return true;
}

// Decodes the next piece and queues it; false means that nothing more could be decoded. The caller
// holds the music context. With m_loopsLeft at 1, the first end lowers it to 0 and rewinds, and
// the second returns false, so the song is heard twice; a negative count is not lowered. A buffer
// does not span the join: one holds the last frames and the next starts at frame 0.
bool AudioStreamPlayer::queueBuffer(ALuint buffer)
{
    const int channels = m_info.channels;
    sf_count_t got = sf_readf_short(m_file, m_scratch.data(), kFramesPerBuffer);
    if (got <= 0 && m_loopsLeft != 0 && m_decodeFrame > 0) {
        // The end of a loop: start the next one from the beginning.
        if (m_loopsLeft > 0) --m_loopsLeft;
        sf_seek(m_file, 0, SEEK_SET);
        m_decodeFrame = 0;
        got = sf_readf_short(m_file, m_scratch.data(), kFramesPerBuffer);
    }
    if (got <= 0) return false;
    alBufferData(buffer, channels > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_scratch.data(),
                 (ALsizei)(got * channels * (sf_count_t)sizeof(short)), m_info.samplerate);
    alSourceQueueBuffers(m_source, 1, &buffer);
    m_queue.push_back(Queued{buffer, m_decodeFrame, got});
    m_decodeFrame += got;
    m_framesDecoded += got;
    return true;
}

// Leaves m_prepared and m_decodeFrame to the caller. The decoder still stands past the dropped
// frames, so callers seek to the position they want afterwards.
void AudioStreamPlayer::dropQueue()
{
    if (!m_haveOutput) return;
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    alGetError();
    m_queue.clear();
}

bool AudioStreamPlayer::prepareToPlay()
{
    if (m_prepared) return true;
    if (!ensureOutput()) return false;
    MusicScope scope(musicContext());
    for (ALuint buffer : m_buffers)
        if (!queueBuffer(buffer)) break;
    m_prepared = !m_queue.empty();
    return m_prepared;
}

bool AudioStreamPlayer::play()
{
    if (!m_prepared) {
        // A song played to its end starts again from the beginning.
        if (m_decodeFrame >= m_info.frames && m_info.frames > 0) setCurrentTime(0.0);
        if (!prepareToPlay()) return false;
    }
    MusicScope scope(musicContext());
    alSourcePlay(m_source);
    if (alGetError() != AL_NO_ERROR) return false;
    m_playing = true;
    setScheduled(true);
    return true;
}

void AudioStreamPlayer::pause()
{
    if (m_haveOutput) {
        MusicScope scope(musicContext());
        alSourcePause(m_source);
        alGetError();
    }
    m_playing = false;
    setScheduled(false);
}

// Unlike pause(), drops the queue, then moves the decoder back to the position that was heard, so
// a later play() goes on from there.
void AudioStreamPlayer::stop()
{
    const double position = currentTime();
    m_playing = false;
    setScheduled(false);
    if (m_prepared) {
        MusicScope scope(musicContext());
        dropQueue();
        m_prepared = false;
        setCurrentTime(position);
    }
}

double AudioStreamPlayer::currentTime() const
{
    long long frame = m_decodeFrame;
    if (m_prepared && !m_queue.empty()) {
        MusicScope scope(musicContext());
        ALint offset = 0;
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
        alGetError();
        // Counts what is heard, not what is decoded: a front buffer starting at frame 44100 with
        // an offset of 4410 gives 48510, or 1.1 s at 44100 Hz.
        frame = m_queue.front().startFrame + offset;
    }
    return (double)frame / (double)m_info.samplerate;
}

// A negative time becomes 0, and one beyond a known length becomes the end. Moved to the end while
// playing, a song with loops left goes on from its beginning; with none left finish() runs, so the
// delegate is told from within this call.
void AudioStreamPlayer::setCurrentTime(double seconds)
{
    long long frame = seconds > 0.0 ? (long long)(seconds * m_info.samplerate) : 0;
    if (m_info.frames > 0 && frame > m_info.frames) frame = m_info.frames;
    const bool wasPlaying = m_playing;
    const bool wasPrepared = m_prepared;
    if (m_prepared) {
        MusicScope scope(musicContext());
        dropQueue();
        m_prepared = false;
    }
    if (sf_seek(m_file, frame, SEEK_SET) < 0) {
        sf_seek(m_file, 0, SEEK_SET);
        frame = 0;
    }
    m_decodeFrame = frame;
    if (wasPrepared) prepareToPlay();
    if (!wasPlaying) return;
    if (!m_prepared) {
        // Moved past the end of the last loop: the song is over.
        finish();
        return;
    }
    MusicScope scope(musicContext());
    alSourcePlay(m_source);
    alGetError();
}

double AudioStreamPlayer::duration() const
{
    return (double)m_info.frames / (double)m_info.samplerate;
}

void AudioStreamPlayer::setVolume(float volume)
{
    m_volume = volume;
    if (!m_haveOutput) return;
    MusicScope scope(musicContext());
    alSourcef(m_source, AL_GAIN, volume);
    alGetError();
}

// Counts the repeats after the first play, and starts that count afresh even in mid-song: 0 plays
// once, 2 three times.
void AudioStreamPlayer::setNumberOfLoops(int loops)
{
    m_numberOfLoops = loops;
    m_loopsLeft = loops;
}

long long AudioStreamPlayer::framesQueued() const
{
    long long frames = 0;
    for (const Queued& queued : m_queue) frames += queued.frames;
    return frames;
}

void AudioStreamPlayer::update(float dt)
{
    CC_UNUSED_PARAM(dt);
    if (!m_playing || !m_prepared) return;
    MusicScope scope(musicContext());
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    // Buffers come back in the order they were queued, so the front of m_queue is the one to
    // unqueue. When queueBuffer() has nothing more, the queue just shrinks, and the song ends once
    // it is empty and the source no longer plays.
    while (processed-- > 0 && !m_queue.empty()) {
        ALuint buffer = m_queue.front().buffer;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        m_queue.pop_front();
        queueBuffer(buffer);
    }
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    alGetError();
    if (state == AL_PLAYING) return;
    if (!m_queue.empty()) {
        // Starved between frames: carry on with what is queued.
        alSourcePlay(m_source);
        alGetError();
        return;
    }
    finish();
}

// Rewinds and restores the loop count first and tells the delegate last, so a delegate that calls
// play() at once starts from the beginning and nothing here undoes it.
void AudioStreamPlayer::finish()
{
    m_playing = false;
    m_prepared = false;
    setScheduled(false);
    sf_seek(m_file, 0, SEEK_SET);
    m_decodeFrame = 0;
    m_loopsLeft = m_numberOfLoops;
    if (m_delegate) m_delegate->audioPlayerDidFinishPlaying(this, true);
}

// Unscheduling a player that is not scheduled returns early without reaching for the director, as
// when one that was prepared but not played is destroyed.
void AudioStreamPlayer::setScheduled(bool scheduled)
{
    // Scheduling again is harmless and puts the refills back should the
    // scheduler have been emptied meanwhile.
    if (!scheduled && !m_scheduled) return;
    m_scheduled = scheduled;
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    if (scheduled)
        scheduler->scheduleUpdateForTarget(this, 0, false);
    else
        scheduler->unscheduleUpdateForTarget(this);
}

}  // namespace basalt
