#include "basalt/sprites/CCSpriteFrameCache.h"

#include <cmath>
#include <new>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/sprites/CCSpriteFrame.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureCache.h"

namespace basalt {

namespace {

CCSpriteFrameCache* g_sharedSpriteFrameCache = nullptr;

// The largest side an original size may have, far beyond any texture; every
// int up to it is exact as a float.
constexpr int kMaxOriginalSide = 1 << 24;

// The sheet's dictionary read from the plist, owned by the caller, or null.
CCDictionary* readSheet(const char* plist)
{
    CCFileUtils* files = plist ? CCFileUtils::sharedFileUtils() : nullptr;
    if (!files) return nullptr;  // no name, or no platform backend (said)
    std::string path = files->fullPathForFilename(plist);
    // A sheet that is not there counts in the open picture budget as the
    // one picture it would have brought; past the bound it is refused
    // without a line of its own.
    if (!files->isFileExist(path) && !CCPictureBudget::take(CCFileUtils::keyForFile(plist), 0, 0)) return nullptr;
    return CCDictionary::createWithContentsOfFileThreadSafe(path.c_str());
}

CCDictionary* asDictionary(CCObject* object)
{
    return dynamic_cast<CCDictionary*>(object);
}

// The sheet's texture through the texture cache. A missing texture file is
// reported here, once, naming the sheet; one that exists but cannot be
// decoded has been reported by the image loader, and the sheet adds which
// sheet stays unloaded.
CCTexture2D* sheetTexture(const char* texturePath, const char* plist)
{
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    if (!fileUtils) return nullptr;  // no platform backend: said
    std::string full = fileUtils->fullPathForFilename(texturePath);
    if (!fileUtils->isFileExist(full)) {
        // Named, so counted: past the bound the budget has said it.
        if (!CCPictureBudget::take(CCFileUtils::keyForFile(texturePath), 0, 0)) return nullptr;
        CCLog("cannot load sprite sheet %s: its texture %s is missing", plist, full.c_str());
        return nullptr;
    }
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(texturePath);
    // A texture the open picture budget refused has been told with the bound.
    if (!texture && !CCPictureBudget::anyRefused()) {
        CCLog("sprite sheet %s left unloaded: its texture %s did not load", plist, full.c_str());
    }
    return texture;
}

// The "format" of the sheet: 0 without metadata.
int sheetFormat(CCDictionary* dictionary)
{
    CCDictionary* metadata = asDictionary(dictionary->objectForKey("metadata"));
    return metadata ? metadata->valueForKey("format")->intValue() : 0;
}

}  // namespace

CCSpriteFrameCache::CCSpriteFrameCache()
    : m_pSpriteFrames(nullptr)
    , m_pSpriteFramesAliases(nullptr)
    , m_pLoadedFileNames(nullptr)
{
}

CCSpriteFrameCache::~CCSpriteFrameCache()
{
    CC_SAFE_RELEASE(m_pSpriteFrames);
    CC_SAFE_RELEASE(m_pSpriteFramesAliases);
    delete m_pLoadedFileNames;
}

bool CCSpriteFrameCache::init()
{
    m_pSpriteFrames = new CCDictionary();
    m_pSpriteFramesAliases = new CCDictionary();
    m_pLoadedFileNames = new std::set<std::string>();
    return true;
}

CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache()
{
    if (!g_sharedSpriteFrameCache) {
        g_sharedSpriteFrameCache = new CCSpriteFrameCache();
        g_sharedSpriteFrameCache->init();
    }
    return g_sharedSpriteFrameCache;
}

void CCSpriteFrameCache::purgeSharedSpriteFrameCache()
{
    CC_SAFE_RELEASE_NULL(g_sharedSpriteFrameCache);
}

bool CCSpriteFrameCache::isLoaded(const char* plist) const
{
    // Nothing loaded needs no name resolved (nor the file utilities asked).
    if (!plist || m_pLoadedFileNames->empty()) return false;
    return m_pLoadedFileNames->count(CCFileUtils::keyForFile(plist)) != 0;
}

void CCSpriteFrameCache::addSpriteFramesWithDictionary(CCDictionary* dictionary, CCTexture2D* texture)
{
    if (!dictionary) return;
    CCDictionary* frames = asDictionary(dictionary->objectForKey("frames"));
    if (!frames || frames->count() == 0) return;

    int format = sheetFormat(dictionary);
    if (format < 0 || format > 3) {
        // A layout this reader does not know: its numbers would be
        // misread, so none of its frames is taken.
        CCLog("sprite sheet format %d is not supported", format);
        return;
    }

    CCDictElement* element = nullptr;
    CCDICT_FOREACH(frames, element)
    {
        CCDictionary* frameDict = asDictionary(element->getObject());
        const char* name = element->getStrKey();
        if (!frameDict || !name) continue;
        if (m_pSpriteFrames->objectForKey(name)) continue;  // the first sheet to name a frame wins

        CCRect rect;
        CCPoint offset;
        CCSize original;
        bool rotated = false;
        if (format == 0) {
            rect = CCRectMake(frameDict->valueForKey("x")->floatValue(), frameDict->valueForKey("y")->floatValue(),
                              frameDict->valueForKey("width")->floatValue(),
                              frameDict->valueForKey("height")->floatValue());
            offset = CCPointMake(frameDict->valueForKey("offsetX")->floatValue(),
                                 frameDict->valueForKey("offsetY")->floatValue());
            // Older tools wrote some original sizes negative; the size is
            // their magnitude. Beyond kMaxOriginalSide a side is no size at
            // all (and the magnitude of the smallest int does not exist).
            int ow = frameDict->valueForKey("originalWidth")->intValue();
            int oh = frameDict->valueForKey("originalHeight")->intValue();
            if (ow < -kMaxOriginalSide || ow > kMaxOriginalSide || oh < -kMaxOriginalSide || oh > kMaxOriginalSide) {
                CCLog("sprite frame %s refused: original size %d x %d out of range", name, ow, oh);
                continue;
            }
            original = CCSizeMake((float)std::abs(ow), (float)std::abs(oh));
        } else if (format == 1 || format == 2) {
            rect = CCRectFromString(frameDict->valueForKey("frame")->getCString());
            if (format == 2) rotated = frameDict->valueForKey("rotated")->boolValue();
            offset = CCPointFromString(frameDict->valueForKey("offset")->getCString());
            original = CCSizeFromString(frameDict->valueForKey("sourceSize")->getCString());
        } else {
            CCSize spriteSize = CCSizeFromString(frameDict->valueForKey("spriteSize")->getCString());
            CCRect textureRect = CCRectFromString(frameDict->valueForKey("textureRect")->getCString());
            rect = CCRectMake(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
            rotated = frameDict->valueForKey("textureRotated")->boolValue();
            offset = CCPointFromString(frameDict->valueForKey("spriteOffset")->getCString());
            original = CCSizeFromString(frameDict->valueForKey("spriteSourceSize")->getCString());

            CCArray* aliases = dynamic_cast<CCArray*>(frameDict->objectForKey("aliases"));
            if (aliases && aliases->count() > 0) {
                CCString* frameName = CCString::create(name);
                CCObject* item = nullptr;
                CCARRAY_FOREACH(aliases, item)
                {
                    CCString* alias = dynamic_cast<CCString*>(item);
                    if (alias && alias->getCString()[0]) {
                        m_pSpriteFramesAliases->setObject(frameName, alias->getCString());
                    }
                }
            }
        }

        // A negative, endless or absurd original size is no size: such a
        // frame would lay its sprite out inside out.
        if (!(original.width >= 0 && original.width <= kMaxOriginalSide && original.height >= 0 &&
              original.height <= kMaxOriginalSide)) {
            CCLog("sprite frame %s refused: original size %g x %g out of range", name, original.width, original.height);
            continue;
        }

        CCSpriteFrame* frame = new CCSpriteFrame();
        frame->initWithTexture(texture, rect, rotated, offset, original);
        m_pSpriteFrames->setObject(frame, name);
        frame->release();
    }
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, CCTexture2D* texture)
{
    if (!plist) return;
    CCFileUtils::ReadScope names(plist);  // the sheet's name resolved once
    if (CCFileUtils::keyForFile(plist).empty() || isLoaded(plist)) return;
    CCDictionary* dictionary = readSheet(plist);
    if (!dictionary) return;  // the property-list reader has said why
    addSpriteFramesWithDictionary(dictionary, texture);
    m_pLoadedFileNames->insert(CCFileUtils::keyForFile(plist));
    dictionary->release();
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName)
{
    if (!plist || !textureFileName || isLoaded(plist)) return;
    CCTexture2D* texture = sheetTexture(textureFileName, plist);
    if (!texture) return;
    addSpriteFramesWithFile(plist, texture);
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist)
{
    if (!plist) return;
    CCFileUtils::ReadScope names(plist);  // the sheet's and its picture's names resolved once
    if (CCFileUtils::keyForFile(plist).empty() || isLoaded(plist)) return;
    CCDictionary* dictionary = readSheet(plist);
    if (!dictionary) return;  // the property-list reader has said why

    std::string texturePath;
    CCDictionary* metadata = asDictionary(dictionary->objectForKey("metadata"));
    if (metadata) {
        const char* textureFileName = metadata->valueForKey("textureFileName")->getCString();
        CCFileUtils* files = textureFileName[0] ? CCFileUtils::sharedFileUtils() : nullptr;
        if (files) {
            texturePath = files->fullPathFromRelativeFile(textureFileName, plist);
        }
    }
    if (texturePath.empty()) {
        // ui.plist uses ui.png; a name without an extension gets ".png"
        // appended. Only a dot in the last path component counts.
        texturePath = plist;
        size_t dot = texturePath.rfind('.');
        size_t slash = texturePath.rfind('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) texturePath.erase(dot);
        texturePath += ".png";
    }

    CCTexture2D* texture = sheetTexture(texturePath.c_str(), plist);
    if (texture) {
        addSpriteFramesWithDictionary(dictionary, texture);
        m_pLoadedFileNames->insert(CCFileUtils::keyForFile(plist));
    }
    dictionary->release();
}

void CCSpriteFrameCache::addSpriteFrame(CCSpriteFrame* frame, const char* frameName)
{
    if (!frame || !frameName) return;
    m_pSpriteFrames->setObject(frame, frameName);
}

void CCSpriteFrameCache::removeSpriteFramesFromDictionary(CCDictionary* dictionary)
{
    if (!dictionary) return;
    CCDictionary* frames = asDictionary(dictionary->objectForKey("frames"));
    if (!frames) return;
    CCArray* keysToRemove = CCArray::create();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(frames, element)
    {
        if (element->getStrKey() && m_pSpriteFrames->objectForKey(element->getStrKey())) {
            keysToRemove->addObject(CCString::create(element->getStrKey()));
        }
    }
    m_pSpriteFrames->removeObjectsForKeys(keysToRemove);
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const char* plist)
{
    if (!plist) return;
    CCDictionary* dictionary = readSheet(plist);
    if (!dictionary) return;  // the property-list reader has said why
    removeSpriteFramesFromDictionary(dictionary);
    m_pLoadedFileNames->erase(CCFileUtils::keyForFile(plist));
    dictionary->release();
}

void CCSpriteFrameCache::removeSpriteFrameByName(const char* name)
{
    if (!name) return;
    CCString* aliased = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(name));
    if (aliased) {
        std::string target = aliased->getCString();
        m_pSpriteFramesAliases->removeObjectForKey(name);
        m_pSpriteFrames->removeObjectForKey(target);
    } else {
        m_pSpriteFrames->removeObjectForKey(name);
    }
    // Sheets that held the frame may be loaded again.
    m_pLoadedFileNames->clear();
}

void CCSpriteFrameCache::removeSpriteFrames()
{
    m_pSpriteFrames->removeAllObjects();
    m_pSpriteFramesAliases->removeAllObjects();
    m_pLoadedFileNames->clear();
}

CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const char* name)
{
    if (!name) return nullptr;
    CCSpriteFrame* frame = static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(name));
    if (frame) return frame;
    CCString* aliased = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(name));
    if (!aliased) return nullptr;
    return static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(aliased->getCString()));
}

}  // namespace basalt
