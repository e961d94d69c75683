#pragma once
// The process-wide table of sprite frames by name, filled from sprite-sheet
// property lists (formats 0 to 3), with the aliases format 3 declares. A
// sheet is remembered by its file (CCFileUtils::keyForFile), not by the
// spelling of its name, so one read under several names is read once.

#include <set>
#include <string>

#include "basalt/base/CCObject.h"

namespace basalt {

class CCDictionary;
class CCSpriteFrame;
class CCTexture2D;

class CCSpriteFrameCache : public CCObject
{
public:
    CCSpriteFrameCache();
    ~CCSpriteFrameCache() override;
    bool init();

    static CCSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    // The texture is the sheet's "textureFileName" (relative to the plist)
    // or the plist's name with ".png" in place of its extension.
    void addSpriteFramesWithFile(const char* plist);
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    void addSpriteFramesWithFile(const char* plist, CCTexture2D* texture);
    void addSpriteFramesWithDictionary(CCDictionary* dictionary, CCTexture2D* texture);

    // A frame added by hand; an existing frame of that name is replaced.
    void addSpriteFrame(CCSpriteFrame* frame, const char* frameName);

    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromDictionary(CCDictionary* dictionary);
    void removeSpriteFrameByName(const char* name);
    void removeSpriteFrames();

    // The frame of that name or alias, or null.
    CCSpriteFrame* spriteFrameByName(const char* name);

    bool isLoaded(const char* plist) const;

protected:
    CCDictionary* m_pSpriteFrames;
    CCDictionary* m_pSpriteFramesAliases;
    std::set<std::string>* m_pLoadedFileNames;
};

}  // namespace basalt
