#pragma once
// Which file went into which buffer of the effect engine, so that every
// file is decoded once: a file is known by what its path names now
// (CCFileUtils::keyForFile), not by the path's spelling; and the background
// loader that fills buffers from a list of requests.

#include <map>
#include <string>
#include <vector>

#include "basalt/base/CCObject.h"

namespace basalt {

class CCArray;
class CDSoundEngine;

class CDBufferManager : public CCObject
{
public:
    // The engine is not retained: it outlives the manager.
    explicit CDBufferManager(CDSoundEngine* engine);
    ~CDBufferManager() override;

    // The sound id of the file; when it has none and `create` is set, a new
    // id (the last one given back, else the next unused) loaded with the
    // file. -1 when there is none or the load failed; a failed id goes back
    // on the free stack and the path is not remembered.
    int bufferForFile(const std::string& filePath, bool create);
    // Unloads the file's buffer and gives its id back; nothing when the file
    // has none.
    void releaseBufferForFile(const std::string& filePath);

    CDSoundEngine* soundEngine() const { return m_soundEngine; }

private:
    std::map<std::string, int> m_loadedBuffers;
    std::vector<int> m_freedBuffers;
    CDSoundEngine* m_soundEngine;
    int m_nextBufferId;
};

// One file to load into one sound id.
class CDBufferLoadRequest : public CCObject
{
public:
    CDBufferLoadRequest(int soundId, const std::string& filePath)
        : m_soundId(soundId)
        , m_filePath(filePath)
    {
    }
    int soundId() const { return m_soundId; }
    const std::string& filePath() const { return m_filePath; }

private:
    int m_soundId;
    std::string m_filePath;
};

// Loads every request's file into its sound id, in order, advancing the
// engine's load progress by 1 / count after each and setting it to 1 at the
// end. Runs on a thread of its own (CDSoundEngine::loadBuffersAsynchronously);
// the engine posts the completion on the main thread.
class CDAsynchBufferLoader : public CCObject
{
public:
    // Retains both.
    CDAsynchBufferLoader(CCArray* loadRequests, CDSoundEngine* engine);
    ~CDAsynchBufferLoader() override;

    void main();

private:
    CCArray* m_loadRequests;
    CDSoundEngine* m_soundEngine;
};

}  // namespace basalt
