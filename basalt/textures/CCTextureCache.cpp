#include "basalt/textures/CCTextureCache.h"

#include <cctype>
#include <new>
#include <vector>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/textures/CCTexture2D.h"

namespace basalt {

namespace {

CCTextureCache* g_sharedTextureCache = nullptr;

bool contains(const std::string& haystack, const char* needle)
{
    return haystack.find(needle) != std::string::npos;
}

}  // namespace

CCTextureCache::CCTextureCache()
    : m_pTextures(new CCDictionary())
{
}

CCTextureCache::~CCTextureCache()
{
    CC_SAFE_RELEASE(m_pTextures);
}

CCTextureCache* CCTextureCache::sharedTextureCache()
{
    if (!g_sharedTextureCache) g_sharedTextureCache = new CCTextureCache();
    return g_sharedTextureCache;
}

void CCTextureCache::purgeSharedTextureCache()
{
    CC_SAFE_RELEASE_NULL(g_sharedTextureCache);
}

unsigned int CCTextureCache::count() const
{
    return m_pTextures->count();
}

CCTexture2D* CCTextureCache::addImage(const char* path)
{
    if (!path) {
        CCLog("CCTextureCache::addImage refused: the path is NULL");
        return nullptr;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return nullptr;  // no platform backend: said
    std::string key = CCFileUtils::keyForFile(path);
    if (key.empty()) {
        // A name past the bounds of a name has been refused as such.
        if (!*path) CCLog("cannot load texture %s: no such file", path);
        return nullptr;
    }

    CCTexture2D* texture = static_cast<CCTexture2D*>(m_pTextures->objectForKey(key));
    if (texture) return counted(texture, key);
    if (!CCPictureBudget::mayName(key)) return nullptr;
    // Before the view makes its GL context no texture can be made: said as
    // a label or a shader program made then says it, before the file is
    // read at all.
    if (!ccGLContextIsCurrent()) {
        CCLog("cannot load texture %s: no GL context yet: create the view first", key.c_str());
        return nullptr;
    }

    std::string lower = key;
    for (char& c : lower) c = (char)std::tolower((unsigned char)c);

    if (contains(lower, ".pvr")) return addPVRImage(key.c_str());
    if (contains(lower, ".pkm")) return addETCImage(key.c_str());

    CCImage* image = new (std::nothrow) CCImage();
    if (!image) {
        CCLog("cannot load texture %s: out of memory", key.c_str());
        return nullptr;
    }
    // The decoder tells the format by the bytes, whatever the name says. A
    // file that cannot be read or decoded is reported by the image itself.
    // A picture the content file being read may not take is dropped before
    // it reaches GL; one that did not load still counts as named.
    const bool decoded = image->initWithImageFullPath(key, CCImage::kFmtUnknown);
    if (!decoded) CCPictureBudget::take(key, 0, 0);
    if (decoded && CCPictureBudget::take(key, image->getWidth(), image->getHeight())) {
        texture = new (std::nothrow) CCTexture2D();
        if (texture && texture->initWithImage(image)) {
            m_pTextures->setObject(texture, key);
            texture->release();  // the cache owns it now
        } else {
            CCLog("cannot load texture %s: no texture could be made of the image", key.c_str());
            CC_SAFE_RELEASE_NULL(texture);
        }
    }
    image->release();
    return texture;
}

CCTexture2D* CCTextureCache::addPVRImage(const char* path)
{
    return addCompressedImage(path, &CCTexture2D::initWithPVRFile,
                              "missing, damaged, or a PVR format this GL cannot show");
}

// A failed ETC load is reported by the loader, which knows why.
CCTexture2D* CCTextureCache::addETCImage(const char* path)
{
    return addCompressedImage(path, &CCTexture2D::initWithETCFile, nullptr);
}

CCTexture2D* CCTextureCache::addCompressedImage(const char* path, bool (CCTexture2D::*load)(const char*),
                                                const char* failure)
{
    if (!path) return nullptr;
    std::string key = CCFileUtils::keyForFile(path);
    CCTexture2D* texture = static_cast<CCTexture2D*>(m_pTextures->objectForKey(key));
    if (texture) return counted(texture, key);
    if (!CCPictureBudget::mayName(key)) return nullptr;

    texture = new (std::nothrow) CCTexture2D();
    if (texture && (texture->*load)(key.c_str())) {
        if (!counted(texture, key)) {
            texture->release();
            return nullptr;
        }
        m_pTextures->setObject(texture, key);
        texture->autorelease();
        return texture;
    }
    if (failure) CCLog("cannot load texture %s: %s", key.c_str(), failure);
    CC_SAFE_RELEASE(texture);
    CCPictureBudget::take(key, 0, 0);
    return nullptr;
}

CCTexture2D* CCTextureCache::counted(CCTexture2D* texture, const std::string& key)
{
    return CCPictureBudget::take(key, texture->getPixelsWide(), texture->getPixelsHigh()) ? texture : nullptr;
}

CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key)
{
    std::string forKey;
    if (key) {
        forKey = CCFileUtils::keyForFile(key);
        if (forKey.empty()) return nullptr;  // a name refused: said
        CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(forKey));
        if (cached) return counted(cached, forKey);
        if (!CCPictureBudget::mayName(forKey)) return nullptr;
    }

    CCTexture2D* texture = new (std::nothrow) CCTexture2D();
    if (!texture) return nullptr;
    // A texture that holds no image is no texture: it is not cached or
    // handed out as if the upload had worked.
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    if (key) {
        // A picture made from data under a name is the named picture.
        if (!counted(texture, forKey)) {
            texture->release();
            return nullptr;
        }
        m_pTextures->setObject(texture, forKey);
        texture->autorelease();
    }
    return texture;
}

CCTexture2D* CCTextureCache::textureForKey(const char* key)
{
    if (!key) return nullptr;
    return static_cast<CCTexture2D*>(m_pTextures->objectForKey(CCFileUtils::keyForFile(key)));
}

void CCTextureCache::removeTextureForKey(const char* key)
{
    if (!key) return;
    m_pTextures->removeObjectForKey(CCFileUtils::keyForFile(key));
}

void CCTextureCache::removeUnusedTextures()
{
    std::vector<std::string> unused;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pTextures, element)
    {
        if (element->getObject()->retainCount() == 1) unused.push_back(element->getStrKey());
    }
    for (const std::string& key : unused) m_pTextures->removeObjectForKey(key);
}

void CCTextureCache::removeTexture(CCTexture2D* texture)
{
    if (!texture) return;
    std::vector<std::string> keys;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pTextures, element)
    {
        if (element->getObject() == texture) keys.push_back(element->getStrKey());
    }
    for (const std::string& key : keys) m_pTextures->removeObjectForKey(key);
}

void CCTextureCache::removeAllTextures()
{
    m_pTextures->removeAllObjects();
}

}  // namespace basalt
