/*
 * Keeps preferences in the backend's store while emptying an older XML file into it key by key. A
 * read first looks in the file; a value found there is converted, written to the store by the
 * matching setter and dropped from the file, and otherwise the store or the default answers. A
 * write removes the file's entry before it sets the store. The file is parsed afresh for each
 * lookup, and the single shared instance owns the store.
 */
#include "basalt/platform/CCUserDefault.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "basalt/base/CCCommon.h"
#include "basalt/platform/CCFileUtils.h"
#include "basalt/platform/XmlLimits.h"
#include "basalt/platform/CCPlatformBackend.h"

namespace basalt {

CCUserDefault* CCUserDefault::m_spUserDefault = nullptr;
std::string CCUserDefault::m_sFilePath;
bool CCUserDefault::m_sbIsFilePathInitialized = false;

CCUserDefault::CCUserDefault()
    : m_pStore(nullptr)
{
    // Without this hook m_pStore stays null, and the getters and setters test for that.
    if (ccPlatformBackend().createPreferencesStore) {
        m_pStore = ccPlatformBackend().createPreferencesStore();
    } else {
        ccMissingBackend("the preferences store");
    }
}

CCUserDefault::~CCUserDefault()
{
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

// The next sharedUserDefault() makes a new instance with a new store; the file path is static and
// stays.
void CCUserDefault::purgeSharedUserDefault()
{
    delete m_spUserDefault;
    m_spUserDefault = nullptr;
}

void CCUserDefault::initXMLFilePath()
{
    if (!m_sbIsFilePathInitialized) {
        if (ccPlatformBackend().cachesPath) {
            m_sFilePath = ccPlatformBackend().cachesPath() + "/UserDefault.xml";
        } else {
            ccMissingBackend("the caches folder");
        }
        // Set even when the hook is missing, so the path is worked out, and a missing hook
        // reported, only once here.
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
    FILE* fp = std::fopen(getXMLFilePath().c_str(), "r");
    if (!fp) {
        return false;
    }
    std::fclose(fp);
    return true;
}

// Finds the first direct child of the root named pKey. On a match the caller owns *doc, and the
// node lives only as long as that document; on every other way out the document is deleted here
// and *doc is null.
tinyxml2::XMLElement* CCUserDefault::getXMLNodeForKey(const char* pKey, tinyxml2::XMLDocument** doc)
{
    *doc = nullptr;
    if (!pKey || !isXMLFileExist()) {
        return nullptr;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) {
        return nullptr;  // no platform backend: said
    }
    tinyxml2::XMLDocument* document = new tinyxml2::XMLDocument();
    unsigned long size = 0;
    unsigned char* data = files->getFileData(getXMLFilePath().c_str(), "rb", &size);
    if (!data || size == 0) {
        delete[] data;
        CCLog("can not read xml file");
        delete document;
        return nullptr;
    }
    std::string why;
    // The limits are checked on the raw bytes, before the parser builds anything from them.
    if (!ccXmlWithinLimits(reinterpret_cast<const char*>(data), size, &why)) {
        CCLog("legacy preferences %s refused: %s", getXMLFilePath().c_str(), why.c_str());
        delete[] data;
        delete document;
        return nullptr;
    }
    document->Parse(reinterpret_cast<const char*>(data), size);
    // The parser works on its own copy of the text, so the buffer can go now.
    delete[] data;

    tinyxml2::XMLElement* root = document->RootElement();
    if (!root) {
        CCLog("read root node error");
        delete document;
        return nullptr;
    }
    tinyxml2::XMLElement* node = root->FirstChildElement();
    if (!node) {
        // Every key has moved to the store: the file has done its job.
        std::remove(getXMLFilePath().c_str());
        delete document;
        return nullptr;
    }
    for (; node; node = node->NextSiblingElement()) {
        if (std::strcmp(node->Value(), pKey) == 0) {
            *doc = document;
            return node;
        }
    }
    delete document;
    return nullptr;
}

// Given a node, takes over doc, writes the remaining entries back to the file and deletes doc;
// with a null node it leaves doc to the caller.
void CCUserDefault::deleteNode(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* node)
{
    if (!node) {
        return;
    }
    if (doc) {
        // A file may name a key twice; the first entry is the one read, and
        // every later one goes with it, or it would come back on the next
        // read over a value set since.
        const std::string key = node->Value();
        tinyxml2::XMLNode* parent = node->Parent();
        while (node) {
            // Fetched before the deletion, which frees the node. The name was copied above for the
            // same reason.
            tinyxml2::XMLElement* next = node->NextSiblingElement(key.c_str());
            parent->DeleteChild(node);
            node = next;
        }
        // With no file given, the printer collects the text in memory, so the file is replaced in
        // one piece.
        tinyxml2::XMLPrinter printer(nullptr, false);
        doc->Print(&printer);
        // CStrSize counts the terminating zero.
        size_t length = printer.CStrSize() > 0 ? static_cast<size_t>(printer.CStrSize() - 1) : 0;
        if (!ccWriteFileAtomically(getXMLFilePath(), printer.CStr(), length)) {
            CCLog("can not write xml file");
        }
        delete doc;
    }
}

void CCUserDefault::removeXMLKey(const char* pKey)
{
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(pKey, &doc);
    if (node) {
        deleteNode(doc, node);
    } else {
        delete doc;
    }
}

// Returns true only when a value was found and handed to the callback. The text passed belongs to
// the parsed document and is valid only during the callback, so it must be converted or copied
// there.
bool CCUserDefault::moveXMLValueToStore(const char* pKey, const std::function<void(const char*)>& store)
{
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(pKey, &doc);
    if (!node) {
        delete doc;
        return false;
    }
    if (!node->FirstChild()) {
        // An empty entry holds no value: it is only dropped.
        deleteNode(doc, node);
        return false;
    }
    // Moves the key: out of the file, into the store.
    store(node->FirstChild()->Value());
    flush();
    deleteNode(doc, node);
    return true;
}

bool CCUserDefault::getBoolForKey(const char* pKey)
{
    return getBoolForKey(pKey, false);
}

bool CCUserDefault::getBoolForKey(const char* pKey, bool defaultValue)
{
    bool value = false;
    // Only the exact text "true" counts as true; "1" or "TRUE" gives false. A value found in the
    // file wins over both the store and the default.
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
        // atoi reads leading digits and gives 0 when there are none: "12abc" is 12 and "abc" is 0,
        // not the default.
        value = text ? std::atoi(text) : 0;
        setIntegerForKey(pKey, value);
    });
    return moved ? value : (m_pStore ? m_pStore->integerForKey(pKey, defaultValue) : defaultValue);
}

void CCUserDefault::setBoolForKey(const char* pKey, bool value)
{
    if (!pKey) {
        return;
    }
    // An entry left in the file would be found first by the next read and moved over the value set
    // here.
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
    // As for the booleans, the file's entry goes first so that it cannot replace the new value
    // later.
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
