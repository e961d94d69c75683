/*
 * Maps files to the engine's sound ids and fills buffers in bulk. A lookup reduces the path to a
 * key, answers the id already held for it, or takes an id and has the engine load the file under
 * it; a release undoes this and makes the id reusable. The bulk loader bypasses that map: its
 * requests carry their own ids, and it reports back through the engine's progress value.
 */
#include "audio/effects/CDBufferManager.h"

#include "audio/effects/CDSoundEngine.h"
#include "basalt/base/CCArray.h"
#include "basalt/platform/files/CCFileUtils.h"

namespace basalt {

CDBufferManager::CDBufferManager(CDSoundEngine* engine)
    : m_soundEngine(engine)
    , m_nextBufferId(0)
{
}

CDBufferManager::~CDBufferManager() = default;

namespace {

// The file the path names now (CCFileUtils::keyForFile), so that one effect
// is one buffer however its path is spelled; the path as given when no file
// utilities can say; "" for a name refused (said).
std::string fileKey(const std::string& filePath)
{
    std::string key = CCFileUtils::keyForFile(filePath.c_str());
    // An empty key means a refusal when a file utilities factory is installed; without one, the
    // path itself serves as the key.
    const bool refused = key.empty() && !filePath.empty() && ccFilesDriver().createFileUtils;
    return key.empty() && !refused ? filePath : key;
}

}  // namespace

int CDBufferManager::bufferForFile(const std::string& filePath, bool create)
{
    const std::string key = fileKey(filePath);
    if (key.empty() && !filePath.empty()) return -1;
    auto found = m_loadedBuffers.find(key);
    if (found != m_loadedBuffers.end()) return found->second;
    if (!create || !m_soundEngine) return -1;

    int soundId;
    if (!m_freedBuffers.empty()) {
        // Last in, first out: after ids 3 and then 5 were released, the next new files get 5, then
        // 3, then fresh numbers.
        soundId = m_freedBuffers.back();
        m_freedBuffers.pop_back();
    } else {
        soundId = m_nextBufferId++;
    }
    // The file the key names is the one read: what the path names now.
    if (m_soundEngine->loadBuffer(soundId, key)) {
        m_loadedBuffers[key] = soundId;
        return soundId;
    }
    m_freedBuffers.push_back(soundId);
    return -1;
}

void CDBufferManager::releaseBufferForFile(const std::string& filePath)
{
    auto found = m_loadedBuffers.find(fileKey(filePath));
    if (found == m_loadedBuffers.end()) return;
    const int soundId = found->second;
    if (m_soundEngine) m_soundEngine->unloadBuffer(soundId);
    m_loadedBuffers.erase(found);
    m_freedBuffers.push_back(soundId);
}

CDAsynchBufferLoader::CDAsynchBufferLoader(CCArray* loadRequests, CDSoundEngine* engine)
    : m_loadRequests(loadRequests)
    , m_soundEngine(engine)
{
    CC_SAFE_RETAIN(m_loadRequests);
    CC_SAFE_RETAIN(m_soundEngine);
}

CDAsynchBufferLoader::~CDAsynchBufferLoader()
{
    CC_SAFE_RELEASE(m_loadRequests);
    CC_SAFE_RELEASE(m_soundEngine);
}

void CDAsynchBufferLoader::main()
{
    if (!m_soundEngine) return;
    m_soundEngine->setAsynchLoadProgress(0.0f);
    const unsigned int count = m_loadRequests ? m_loadRequests->count() : 0;
    if (count > 0) {
        const float step = 1.0f / (float)count;
        for (unsigned int i = 0; i < count; ++i) {
            auto* request = dynamic_cast<CDBufferLoadRequest*>(m_loadRequests->objectAtIndex(i));
            // An object of another type is skipped, and a failed load does not stop the loop; both
            // still advance the progress.
            if (request) m_soundEngine->loadBuffer(request->soundId(), request->filePath());
            m_soundEngine->setAsynchLoadProgress(m_soundEngine->asynchLoadProgress() + step);
        }
    }
    // Adding 1 / count repeatedly can miss 1 by rounding, so the end value is set outright; an
    // empty list gets here directly.
    m_soundEngine->setAsynchLoadProgress(1.0f);
}

}  // namespace basalt
