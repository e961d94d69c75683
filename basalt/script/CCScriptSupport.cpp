#include "basalt/script/CCScriptSupport.h"

#include "basalt/base/CCBaseHooks.h"
#include "basalt/scheduler/CCScheduler.h"

namespace basalt {

namespace {

// A script engine drops what it holds for an object as the object goes:
// what it has an id for, or, for an engine that tracks every object, any.
void dropScriptObject(CCObject* object)
{
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (object->m_nScriptID != 0) {
        if (pEngine) {
            pEngine->removeScriptObjectByCCObject(object);
        }
    } else if (pEngine && pEngine->getScriptType() == kScriptTypeJavascript) {
        pEngine->removeScriptObjectByCCObject(object);
    }
}

// A timer's script handler runs on the engine set at the time it fires.
void runTimerScript(int handler, float elapsed)
{
    if (CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
        pEngine->executeSchedule(handler, elapsed);
    }
}

}  // namespace

static CCScriptEngineManager* s_pSharedScriptEngineManager = nullptr;

CCScriptEngineManager::CCScriptEngineManager()
    : m_pScriptEngine(nullptr)
{
}

CCScriptEngineManager::~CCScriptEngineManager()
{
    removeScriptEngine();
}

void CCScriptEngineManager::setScriptEngine(CCScriptEngineProtocol* pScriptEngine)
{
    if (pScriptEngine == m_pScriptEngine) {
        return;
    }
    removeScriptEngine();
    m_pScriptEngine = pScriptEngine;
    // Objects tell the engine as they go from now on; before there was an
    // engine, nothing held them.
    ccBaseHooks().objectDeleted = &dropScriptObject;
    ccBaseHooks().runTimerScript = &runTimerScript;
}

void CCScriptEngineManager::removeScriptEngine()
{
    if (m_pScriptEngine) {
        // Cleared before deletion: objects the engine destroys while it goes
        // away must not call back into it.
        CCScriptEngineProtocol* pEngine = m_pScriptEngine;
        m_pScriptEngine = nullptr;
        delete pEngine;
    }
}

CCScriptEngineManager* CCScriptEngineManager::sharedManager()
{
    if (!s_pSharedScriptEngineManager) {
        s_pSharedScriptEngineManager = new CCScriptEngineManager();
    }
    return s_pSharedScriptEngineManager;
}

void CCScriptEngineManager::purgeSharedManager()
{
    CCScriptEngineManager* pManager = s_pSharedScriptEngineManager;
    s_pSharedScriptEngineManager = nullptr;
    delete pManager;
}

}  // namespace basalt

namespace basalt {

// ================================================== CCScriptHandlerEntry

CCScriptHandlerEntry::CCScriptHandlerEntry(int nHandler)
    : m_nHandler(nHandler)
{
    static int newEntryId = 0;
    newEntryId++;
    m_nEntryId = newEntryId;
}

CCScriptHandlerEntry* CCScriptHandlerEntry::create(int nHandler)
{
    CCScriptHandlerEntry* entry = new CCScriptHandlerEntry(nHandler);
    entry->autorelease();
    return entry;
}

CCScriptHandlerEntry::~CCScriptHandlerEntry(void)
{
    if (m_nHandler != 0) {
        if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
            engine->removeScriptHandler(m_nHandler);
        }
        m_nHandler = 0;
    }
}

// ============================================= CCTouchScriptHandlerEntry

CCTouchScriptHandlerEntry::CCTouchScriptHandlerEntry(int nHandler)
    : CCScriptHandlerEntry(nHandler)
    , m_bIsMultiTouches(false)
    , m_nPriority(0)
    , m_bSwallowsTouches(false)
{
}

CCTouchScriptHandlerEntry* CCTouchScriptHandlerEntry::create(int nHandler, bool bIsMultiTouches, int nPriority,
                                                             bool bSwallowsTouches)
{
    CCTouchScriptHandlerEntry* pEntry = new CCTouchScriptHandlerEntry(nHandler);
    pEntry->init(bIsMultiTouches, nPriority, bSwallowsTouches);
    pEntry->autorelease();
    return pEntry;
}

CCTouchScriptHandlerEntry::~CCTouchScriptHandlerEntry(void) {}

bool CCTouchScriptHandlerEntry::init(bool bIsMultiTouches, int nPriority, bool bSwallowsTouches)
{
    m_bIsMultiTouches = bIsMultiTouches;
    m_nPriority = nPriority;
    m_bSwallowsTouches = bSwallowsTouches;
    return true;
}

// ========================================= CCSchedulerScriptHandlerEntry

CCSchedulerScriptHandlerEntry::~CCSchedulerScriptHandlerEntry(void)
{
    CC_SAFE_RELEASE(m_pTimer);
}

}  // namespace basalt
