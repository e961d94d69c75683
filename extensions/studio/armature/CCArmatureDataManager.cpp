/*
 * Keeps armature, animation and texture records in three dictionaries keyed by name, and beside
 * them a per-file list of the names and sheets each file brought in. Every add call writes to both
 * sides: the name goes on the file's list and the object into the dictionary. Unloading a file
 * walks that list and takes each name out again. Loading only prepares the file's entry here and
 * leaves the reading to CCDataReaderHelper.
 */
#include "extensions/studio/armature/CCArmatureDataManager.h"

#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "extensions/studio/armature/CCDataReaderHelper.h"
#include "extensions/studio/armature/CCDatas.h"

namespace basalt {
namespace extension {

namespace {

CCArmatureDataManager* s_sharedArmatureDataManager = nullptr;

// A null name becomes the empty key, so std::string is never built from a null pointer and add,
// get and remove agree on where a nameless record is kept.
std::string keyOf(const char* path)
{
    return path ? std::string(path) : std::string();
}

// The key a configuration file's records are kept under: its file
// (CCFileUtils::keyForFile), so that every spelling of its path names the
// one record; "" for data that came from no file.
std::string fileKeyOf(const char* path)
{
    return path && *path ? CCFileUtils::keyForFile(path) : std::string();
}

void storeNamed(CCDictionary* dict, const char* name, CCObject* object)
{
    dict->setObject(object, keyOf(name));
}

}  // namespace

SpriteFrameFileHelper* SpriteFrameFileHelper::sharedHelper()
{
    // Built on the first call and never deleted, so the pointer handed out stays valid until the
    // process ends.
    static SpriteFrameFileHelper* s_helper = new SpriteFrameFileHelper();
    return s_helper;
}

void SpriteFrameFileHelper::addSpriteFramesFromFile(const char* plistPath, const char* imagePath)
{
    if (!plistPath || !imagePath) return;
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plistPath, imagePath);
}

CCArmatureDataManager* CCArmatureDataManager::sharedArmatureDataManager()
{
    // The pointer is set only after init() succeeds; a manager that fails is deleted and the next
    // call tries again. The destructor sets the pointer back to null, so a call after that builds
    // a new manager. Nothing here locks.
    if (!s_sharedArmatureDataManager) {
        CCArmatureDataManager* manager = new CCArmatureDataManager();
        if (!manager->init()) {
            delete manager;
            return nullptr;
        }
        s_sharedArmatureDataManager = manager;
    }
    return s_sharedArmatureDataManager;
}

CCArmatureDataManager::CCArmatureDataManager()
    : m_pArmatureDataDic(nullptr)
    , m_pAnimationDataDic(nullptr)
    , m_pTextureDataDic(nullptr)
    , m_bAutoLoadSpriteFile(false)
{
}

CCArmatureDataManager::~CCArmatureDataManager()
{
    if (m_pAnimationDataDic) m_pAnimationDataDic->removeAllObjects();
    if (m_pArmatureDataDic) m_pArmatureDataDic->removeAllObjects();
    if (m_pTextureDataDic) m_pTextureDataDic->removeAllObjects();
    m_sRelativeDatas.clear();
    m_armatureFiles.clear();
    CC_SAFE_RELEASE(m_pAnimationDataDic);
    CC_SAFE_RELEASE(m_pArmatureDataDic);
    CC_SAFE_RELEASE(m_pTextureDataDic);
    // Only the shared manager clears the shared pointer; destroying a separately constructed one
    // leaves it alone.
    if (s_sharedArmatureDataManager == this) s_sharedArmatureDataManager = nullptr;
}

bool CCArmatureDataManager::init()
{
    // A second init() drops the old dictionaries and starts with empty ones. The per-file lists
    // and m_armatureFiles are not touched by it. Until init() has run the dictionaries are null,
    // which is why the accessors test them first.
    CC_SAFE_RELEASE(m_pArmatureDataDic);
    CC_SAFE_RELEASE(m_pAnimationDataDic);
    CC_SAFE_RELEASE(m_pTextureDataDic);
    m_pArmatureDataDic = new CCDictionary();
    m_pAnimationDataDic = new CCDictionary();
    m_pTextureDataDic = new CCDictionary();
    return true;
}

// Does nothing without a dictionary or data, so a refused record leaves no name on the file's
// list. Otherwise the name is listed under the file, the file's key is remembered for
// fileOfArmature(), and the object is stored. With a null or empty path the record is listed under
// the empty key.
void CCArmatureDataManager::addArmatureData(const char* name, CCArmatureData* armatureData, const char* configFilePath)
{
    if (!m_pArmatureDataDic || !armatureData) return;
    getRelativeData(configFilePath)->armatureNames.push_back(keyOf(name));
    m_armatureFiles[keyOf(name)] = fileKeyOf(configFilePath);
    storeNamed(m_pArmatureDataDic, name, armatureData);
}

CCArmatureData* CCArmatureDataManager::getArmatureData(const char* name)
{
    if (!m_pArmatureDataDic) return nullptr;
    return static_cast<CCArmatureData*>(m_pArmatureDataDic->objectForKey(keyOf(name)));
}

// Takes out the record and its link to a file, but leaves the name on the file's list; that list
// goes as a whole in removeArmatureFileInfo().
void CCArmatureDataManager::removeArmatureData(const char* name)
{
    if (m_pArmatureDataDic) m_pArmatureDataDic->removeObjectForKey(keyOf(name));
    m_armatureFiles.erase(keyOf(name));
}

// Works as addArmatureData() does, except that no link from the name back to its file is kept:
// only armatures can be asked for theirs.
void CCArmatureDataManager::addAnimationData(const char* name, CCAnimationData* animationData,
                                             const char* configFilePath)
{
    if (!m_pAnimationDataDic || !animationData) return;
    getRelativeData(configFilePath)->animationNames.push_back(keyOf(name));
    storeNamed(m_pAnimationDataDic, name, animationData);
}

CCAnimationData* CCArmatureDataManager::getAnimationData(const char* name)
{
    if (!m_pAnimationDataDic) return nullptr;
    return static_cast<CCAnimationData*>(m_pAnimationDataDic->objectForKey(keyOf(name)));
}

void CCArmatureDataManager::removeAnimationData(const char* name)
{
    if (m_pAnimationDataDic) m_pAnimationDataDic->removeObjectForKey(keyOf(name));
}

void CCArmatureDataManager::addTextureData(const char* name, CCTextureData* textureData, const char* configFilePath)
{
    if (!m_pTextureDataDic || !textureData) return;
    getRelativeData(configFilePath)->textureNames.push_back(keyOf(name));
    storeNamed(m_pTextureDataDic, name, textureData);
}

CCTextureData* CCArmatureDataManager::getTextureData(const char* name)
{
    if (!m_pTextureDataDic) return nullptr;
    return static_cast<CCTextureData*>(m_pTextureDataDic->objectForKey(keyOf(name)));
}

void CCArmatureDataManager::removeTextureData(const char* name)
{
    if (m_pTextureDataDic) m_pTextureDataDic->removeObjectForKey(keyOf(name));
}

void CCArmatureDataManager::addArmatureFileInfo(const char* configFilePath)
{
    if (!configFilePath) {
        CCLog("CCArmatureDataManager::addArmatureFileInfo refused: the path is null");
        return;
    }
    if (!CCFileUtils::sharedFileUtils()) return;  // no platform backend: said
    // The entry exists before the reader runs, and an entry from an earlier load is kept with its
    // names.
    addRelativeData(configFilePath);
    // Set before the reader is called, so that it already holds during the load. Nothing in this
    // class sets it back to false.
    m_bAutoLoadSpriteFile = true;
    CCDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(configFilePath);
}

// Undoes a load in three steps: the named records, then the sprite frames of each listed sheet,
// and last the file's entry and the reader's own note of the file. For a file listing one
// armature, one animation and two sheets that is one removal in each of two dictionaries and two
// calls to the sprite-frame cache.
void CCArmatureDataManager::removeArmatureFileInfo(const char* configFilePath)
{
    if (!configFilePath) {
        CCLog("CCArmatureDataManager::removeArmatureFileInfo refused: the path is null");
        return;
    }
    // A copy: removing the data must not depend on the entry staying put.
    const std::string key = fileKeyOf(configFilePath);
    // For a file that was never loaded the lookup makes an empty entry; the loops then do nothing
    // and the erase below takes the entry away again.
    CCRelativeData data = m_sRelativeDatas[key];
    for (const std::string& name : data.armatureNames) removeArmatureData(name.c_str());
    for (const std::string& name : data.animationNames) removeAnimationData(name.c_str());
    for (const std::string& name : data.textureNames) removeTextureData(name.c_str());
    for (const std::string& plist : data.plistNames) {
        CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(plist.c_str());
    }
    m_sRelativeDatas.erase(key);
    CCDataReaderHelper::sharedDataReaderHelper()->removeConfigFile(configFilePath);
}

void CCArmatureDataManager::addSpriteFrameFromFile(const char* plistPath, const char* imagePath,
                                                   const char* configFilePath)
{
    if (!plistPath || !imagePath) return;
    // The sheet is listed before it is loaded, so that unloading the configuration file later
    // finds it by the same plist path.
    getRelativeData(configFilePath)->plistNames.push_back(plistPath);
    SpriteFrameFileHelper::sharedHelper()->addSpriteFramesFromFile(plistPath, imagePath);
}

void CCArmatureDataManager::addRelativeData(const char* configFilePath)
{
    // emplace leaves an existing entry as it is, so calling this twice for one file loses none of
    // its names.
    m_sRelativeDatas.emplace(fileKeyOf(configFilePath), CCRelativeData());
}

// Makes the entry when there is none, so the result is never null. The map keeps its entries in
// place, so the pointer stays good while others are added, but not once this file is removed.
CCRelativeData* CCArmatureDataManager::getRelativeData(const char* configFilePath)
{
    return &m_sRelativeDatas[fileKeyOf(configFilePath)];
}

// Looks without making an entry, unlike getRelativeData(), so asking about a file does not make it
// look loaded.
bool CCArmatureDataManager::hasRelativeData(const char* configFilePath) const
{
    return m_sRelativeDatas.count(fileKeyOf(configFilePath)) != 0;
}

// An unknown name also gives the empty string, so that result alone does not tell it from an
// armature stored without a file.
std::string CCArmatureDataManager::fileOfArmature(const char* name) const
{
    auto found = m_armatureFiles.find(keyOf(name));
    return found == m_armatureFiles.end() ? std::string() : found->second;
}

}  // namespace extension
}  // namespace basalt
