#pragma once
// The process-wide store of textures loaded from files, keyed by the file
// (CCFileUtils::keyForFile: every call that takes a path or a key looks it
// up so), so that everything naming the same image, however its path
// is spelled, shares one GL texture and the picture is decoded once. The
// loader is chosen from the path: PVR containers, ETC files (unsupported
// here) and everything else through the image decoder. A picture a content
// file being read may not take (CCPictureBudget) is refused: null.

#include <string>

#include "basalt/base/CCObject.h"

namespace basalt {

class CCDictionary;
class CCImage;
class CCTexture2D;

class CCTextureCache : public CCObject
{
public:
    CCTextureCache();
    ~CCTextureCache() override;

    static CCTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    // The cached or newly loaded texture (owned by the cache), or null.
    CCTexture2D* addImage(const char* path);
    CCTexture2D* addPVRImage(const char* path);
    CCTexture2D* addETCImage(const char* path);
    // With a key: cached under the key's file key. Without one: a new
    // texture whose creation reference belongs to the caller.
    CCTexture2D* addUIImage(CCImage* image, const char* key);

    CCTexture2D* textureForKey(const char* key);
    void removeTextureForKey(const char* key);
    // Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    void removeTexture(CCTexture2D* texture);
    void removeAllTextures();

    unsigned int count() const;

protected:
    CCDictionary* m_pTextures;

private:
    // A compressed file (PVR, ETC) made a texture by LOAD, cached and
    // counted like any other; FAILURE is the reason logged when the load
    // fails, or null when LOAD says why itself.
    CCTexture2D* addCompressedImage(const char* path, bool (CCTexture2D::*load)(const char*), const char* failure);
    // The texture, counted in the open picture budgets; null when they
    // refuse it.
    static CCTexture2D* counted(CCTexture2D* texture, const std::string& key);
};

}  // namespace basalt
