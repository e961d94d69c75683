#pragma once
// The process-wide store of decoded armature files: armature, animation and
// sub-texture data kept by name, and for every file loaded the names and
// sprite sheets it brought in, so that the file can be unloaded again. A
// file is known by its file (CCFileUtils::keyForFile), not by the spelling
// of its path: every call that takes a configuration file's path looks it up
// so, and the empty path stands for data that came from no file.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCObject.h"
#include "basalt/textures/CCPictureBudget.h"

namespace basalt {
namespace extension {

class CCArmatureData;
class CCAnimationData;
class CCTextureData;

struct CCRelativeData
{
    std::vector<std::string> plistNames;
    std::vector<std::string> armatureNames;
    std::vector<std::string> animationNames;
    std::vector<std::string> textureNames;
    // What the file's pictures have cost: its sheets when it was read and
    // the particle displays of every armature made of it since.
    std::shared_ptr<CCPictureBudget::Ledger> pictures = std::make_shared<CCPictureBudget::Ledger>();
};

// Forwards sprite-sheet loading to the sprite-frame cache.
class SpriteFrameFileHelper
{
public:
    static SpriteFrameFileHelper* sharedHelper();
    void addSpriteFramesFromFile(const char* plistPath, const char* imagePath);

private:
    SpriteFrameFileHelper() {}
};

class CCArmatureDataManager : public CCObject
{
public:
    static CCArmatureDataManager* sharedArmatureDataManager();

    CCArmatureDataManager();
    ~CCArmatureDataManager() override;

    virtual bool init();

    void addArmatureData(const char* name, CCArmatureData* armatureData, const char* configFilePath = "");
    CCArmatureData* getArmatureData(const char* name);
    void removeArmatureData(const char* name);

    void addAnimationData(const char* name, CCAnimationData* animationData, const char* configFilePath = "");
    CCAnimationData* getAnimationData(const char* name);
    void removeAnimationData(const char* name);

    void addTextureData(const char* name, CCTextureData* textureData, const char* configFilePath = "");
    CCTextureData* getTextureData(const char* name);
    void removeTextureData(const char* name);

    // Loads an armature file (XML, JSON or ".csb") once per file, whatever
    // the spelling of its path.
    void addArmatureFileInfo(const char* configFilePath);
    // Removes everything the file stored and the sprite sheets it loaded,
    // named by any spelling of its path.
    virtual void removeArmatureFileInfo(const char* configFilePath);

    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath, const char* configFilePath = "");
    bool isAutoLoadSpriteFile() const { return m_bAutoLoadSpriteFile; }

    void addRelativeData(const char* configFilePath);
    CCRelativeData* getRelativeData(const char* configFilePath);
    bool hasRelativeData(const char* configFilePath) const;
    // The key of the file the armature data of that name was stored from,
    // "" for data that came from no file.
    std::string fileOfArmature(const char* name) const;

    CCDictionary* getArmatureDatas() const { return m_pArmatureDataDic; }
    CCDictionary* getAnimationDatas() const { return m_pAnimationDataDic; }
    CCDictionary* getTextureDatas() const { return m_pTextureDataDic; }

private:
    CCDictionary* m_pArmatureDataDic;
    CCDictionary* m_pAnimationDataDic;
    CCDictionary* m_pTextureDataDic;
    bool m_bAutoLoadSpriteFile;
    std::map<std::string, CCRelativeData> m_sRelativeDatas;
    std::map<std::string, std::string> m_armatureFiles;
};

}  // namespace extension
}  // namespace basalt
