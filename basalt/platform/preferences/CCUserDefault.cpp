#include "basalt/platform/preferences/CCUserDefault.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "basalt/base/CCBaseHooks.h"
#include "basalt/base/CCCommon.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/xml/XmlEntities.h"
#include "basalt/xml/XmlLimits.h"

namespace basalt {

CCUserDefault* CCUserDefault::m_spUserDefault = nullptr;
CCOwnKeyTest CCUserDefault::m_sIsOwnKey = nullptr;
size_t CCUserDefault::m_sStoreBound = kMaxPreferencesFileBytes;
std::string CCUserDefault::m_sFilePath;
bool CCUserDefault::m_sbIsFilePathInitialized = false;

CCUserDefault::CCUserDefault()
    : m_pStore(nullptr)
    , m_pLegacy(nullptr)
    , m_bLegacyRead(false)
{
    if (ccPreferencesDriver().createPreferencesStore) {
        m_pStore = ccPreferencesDriver().createPreferencesStore(m_sIsOwnKey, m_sStoreBound);
    } else {
        ccMissingBackend("the preferences store");
    }
}

CCUserDefault::~CCUserDefault()
{
    delete m_pLegacy;
    delete m_pStore;
}

CCUserDefault* CCUserDefault::sharedUserDefault()
{
    initXMLFilePath();
    if (!m_spUserDefault) {
        m_spUserDefault = new CCUserDefault();
    }
    return m_spUserDefault;
}

void CCUserDefault::purgeSharedUserDefault()
{
    delete m_spUserDefault;
    m_spUserDefault = nullptr;
}

void CCUserDefault::declareOwnKeys(CCOwnKeyTest isOwnKey, size_t bound)
{
    m_sIsOwnKey = isOwnKey;
    m_sStoreBound = bound;
    // A store read without them may have trimmed or refused as if they were
    // no one's: the next use reads the file again.
    purgeSharedUserDefault();
}

void CCUserDefault::initXMLFilePath()
{
    if (!m_sbIsFilePathInitialized) {
        if (ccFilesDriver().cachesPath) {
            m_sFilePath = ccFilesDriver().cachesPath() + "/UserDefault.xml";
        } else {
            ccMissingBackend("the caches folder");
        }
        m_sbIsFilePathInitialized = true;
    }
}

const std::string& CCUserDefault::getXMLFilePath()
{
    initXMLFilePath();
    return m_sFilePath;
}

bool CCUserDefault::isXMLFileExist()
{
    // Looked at, never opened: a FIFO in its place would block an open.
    return ccPathExists(getXMLFilePath());
}

tinyxml2::XMLDocument* CCUserDefault::legacyDocument()
{
    if (m_bLegacyRead) {
        return m_pLegacy;
    }
    // Once per object: a large file read again at every lookup made every
    // launch slow.
    m_bLegacyRead = true;
    if (!isXMLFileExist()) {
        return nullptr;
    }
    const std::string& path = getXMLFilePath();
    unsigned long long fileSize = 0;
    if (ccRegularFileSize(path, &fileSize) && fileSize > kMaxPreferencesFileBytes) {
        CCLog("legacy preferences %s refused: %lld bytes, more than the %zu any preferences file holds", path.c_str(),
              static_cast<long long>(fileSize), kMaxPreferencesFileBytes);
        return nullptr;
    }
    // A file growing meanwhile is never read whole.
    std::string why;
    std::string data;
    if (!ccReadRegularFile(path, kMaxPreferencesFileBytes, data, &why)) {
        if (errno == EFBIG) {
            why = "grew past " + std::to_string(kMaxPreferencesFileBytes) + " bytes while read";
        }
        CCLog("legacy preferences %s refused: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    if (data.empty()) {
        CCLog("can not read xml file");
        return nullptr;
    }
    const size_t size = data.size();
    ccXmlWithinLimits(data.data(), size, &why);
    if (!why.empty()) {
        CCLog("legacy preferences %s refused: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    // Entities are left as they stand, so that a key taken out writes the
    // others back as the file had them, and a value is decoded when read by
    // the one decoder, linear in the text.
    tinyxml2::XMLDocument* document = new tinyxml2::XMLDocument(false);
    document->Parse(data.data(), size);
    if (!document->RootElement()) {
        CCLog("read root node error");
        delete document;
        return nullptr;
    }
    m_pLegacy = document;
    return m_pLegacy;
}

tinyxml2::XMLElement* CCUserDefault::getXMLNodeForKey(const char* pKey)
{
    tinyxml2::XMLDocument* document = pKey ? legacyDocument() : nullptr;
    if (!document) {
        return nullptr;
    }
    tinyxml2::XMLElement* node = document->RootElement()->FirstChildElement();
    if (!node) {
        // Every key has moved to the store: the file has done its job.
        std::remove(getXMLFilePath().c_str());
        delete m_pLegacy;
        m_pLegacy = nullptr;
        return nullptr;
    }
    for (; node; node = node->NextSiblingElement()) {
        if (std::strcmp(node->Value(), pKey) == 0) {
            return node;
        }
    }
    return nullptr;
}

void CCUserDefault::deleteNode(tinyxml2::XMLElement* node)
{
    if (!node || !m_pLegacy) {
        return;
    }
    // A file may name a key twice; the first entry is the one read, and
    // every later one goes with it, or it would come back on the next read
    // over a value set since.
    const std::string key = node->Value();
    tinyxml2::XMLNode* parent = node->Parent();
    while (node) {
        tinyxml2::XMLElement* next = node->NextSiblingElement(key.c_str());
        parent->DeleteChild(node);
        node = next;
    }
    tinyxml2::XMLPrinter printer(nullptr, false);
    m_pLegacy->Print(&printer);
    // CStrSize counts the terminating zero.
    size_t length = printer.CStrSize() > 0 ? static_cast<size_t>(printer.CStrSize() - 1) : 0;
    if (!ccWriteFileAtomically(getXMLFilePath(), printer.CStr(), length)) {
        CCLog("can not write xml file");
    }
}

void CCUserDefault::removeXMLKey(const char* pKey)
{
    deleteNode(getXMLNodeForKey(pKey));
}

bool CCUserDefault::moveXMLValueToStore(const char* pKey, const std::function<void(const char*)>& store)
{
    tinyxml2::XMLElement* node = getXMLNodeForKey(pKey);
    if (!node) {
        return false;
    }
    if (!node->FirstChild()) {
        // An empty entry holds no value: it is only dropped.
        deleteNode(node);
        return false;
    }
    // Moves the key: the setter that store calls takes it out of the file
    // (the node goes with it) and puts the value in the store.
    const tinyxml2::XMLNode* child = node->FirstChild();
    const tinyxml2::XMLText* textNode = child->ToText();
    std::string text;
    if (textNode && !textNode->CData()) {
        // A reference to U+0000 ends the value there, as tinyxml2 read it.
        ccXmlAppendDecoded(textNode->Value(), text);
    } else if (const char* value = child->Value()) {
        text = value;
    }
    store(text.c_str());
    flush();
    return true;
}

bool CCUserDefault::getBoolForKey(const char* pKey)
{
    return getBoolForKey(pKey, false);
}

bool CCUserDefault::getBoolForKey(const char* pKey, bool defaultValue)
{
    bool value = false;
    bool moved = moveXMLValueToStore(pKey, [&](const char* text) {
        value = text && std::strcmp(text, "true") == 0;
        setBoolForKey(pKey, value);
    });
    return moved ? value : (m_pStore ? m_pStore->boolForKey(pKey, defaultValue) : defaultValue);
}

int CCUserDefault::getIntegerForKey(const char* pKey)
{
    return getIntegerForKey(pKey, 0);
}

int CCUserDefault::getIntegerForKey(const char* pKey, int defaultValue)
{
    int value = 0;
    bool moved = moveXMLValueToStore(pKey, [&](const char* text) {
        value = ccIntFromText(text);
        setIntegerForKey(pKey, value);
    });
    return moved ? value : (m_pStore ? m_pStore->integerForKey(pKey, defaultValue) : defaultValue);
}

void CCUserDefault::setBoolForKey(const char* pKey, bool value)
{
    if (!pKey) {
        return;
    }
    removeXMLKey(pKey);
    if (m_pStore) {
        m_pStore->setBool(pKey, value);
    }
}

void CCUserDefault::setIntegerForKey(const char* pKey, int value)
{
    if (!pKey) {
        return;
    }
    removeXMLKey(pKey);
    if (m_pStore) {
        m_pStore->setInteger(pKey, value);
    }
}

void CCUserDefault::flush()
{
    if (m_pStore) {
        m_pStore->synchronize();
    }
}

}  // namespace basalt
