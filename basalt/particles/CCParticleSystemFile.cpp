// Reading a particle system's settings from a particle plist: one
// dictionary of strings, the texture named by file and optionally embedded
// as base64 of a gzip or zlib stream of an image file.

#include <zlib.h>

#include <cstring>
#include <string>

#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/particles/CCParticleSystem.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/support/ZipUtils.h"
#include "basalt/support/base64.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureCache.h"

namespace basalt {

namespace {

// The embedded texture is an image file, held to the image files' bound. A
// real particle texture is a few kilobytes.
constexpr unsigned int kMaxEmbeddedImageBytes = (unsigned int)kMaxImageFileBytes;
// Room first tried for the inflated image; larger ones are measured first.
constexpr unsigned int kFirstImageBuffer = 256 * 1024;

float floatFor(CCDictionary* dictionary, const char* key)
{
    return dictionary->valueForKey(key)->floatValue();
}

int intFor(CCDictionary* dictionary, const char* key)
{
    return dictionary->valueForKey(key)->intValue();
}

bool hasValue(CCDictionary* dictionary, const char* key)
{
    return dictionary->valueForKey(key)->length() > 0;
}

ccColor4F colorFor(CCDictionary* dictionary, const char* prefix)
{
    const std::string p(prefix);
    return ccc4f(floatFor(dictionary, (p + "Red").c_str()), floatFor(dictionary, (p + "Green").c_str()),
                 floatFor(dictionary, (p + "Blue").c_str()), floatFor(dictionary, (p + "Alpha").c_str()));
}

}  // namespace

bool CCParticleSystem::initWithFile(const char* plistFile)
{
    if (!plistFile || !*plistFile) {
        CCLog("CCParticleSystem::initWithFile refused: no file name");
        return false;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return false;  // no platform backend: said
    m_sPlistFile = files->fullPathForFilename(plistFile);
    // A file that does not read as a dictionary is said, with the reason,
    // by the property-list reader.
    CCDictionary* dictionary = CCDictionary::createWithContentsOfFileThreadSafe(m_sPlistFile.c_str());
    if (!dictionary) return false;

    // Texture names are taken relative to the plist's folder as given.
    std::string directory;
    const char* slash = std::strrchr(plistFile, '/');
    if (slash) directory.assign(plistFile, (size_t)(slash - plistFile + 1));

    const bool loaded = initWithDictionary(dictionary, directory.c_str());
    dictionary->release();
    // A texture refused by the open picture budget has been told.
    if (!loaded && !CCPictureBudget::anyRefused()) CCLog("particle file %s: not loaded", m_sPlistFile.c_str());
    return loaded;
}

bool CCParticleSystem::initWithDictionary(CCDictionary* dictionary, const char* dirname)
{
    if (!dictionary) {
        CCLog("CCParticleSystem::initWithDictionary refused: no dictionary");
        return false;
    }

    const int maxParticles = intFor(dictionary, "maxParticles");
    if (maxParticles < 0) {
        CCLog("particle file %s: maxParticles %d is negative", m_sPlistFile.c_str(), maxParticles);
        return false;
    }
    if (!initWithTotalParticles((unsigned int)maxParticles)) return false;
    if (readSettings(dictionary, dirname)) return true;
    // The particles have registered the system's update, and the scheduler
    // holds a reference: a refused file takes it back, so that whoever made
    // the system can let it go.
    unscheduleUpdate();
    return false;
}

bool CCParticleSystem::readSettings(CCDictionary* dictionary, const char* dirname)
{
    m_fAngle = floatFor(dictionary, "angle");
    m_fAngleVar = floatFor(dictionary, "angleVariance");
    m_fDuration = floatFor(dictionary, "duration");

    // A file without blend keys keeps the standard pair, which the texture
    // then turns into the right one for its alpha; reading the missing keys
    // as (0, 0) would draw every particle black.
    if (hasValue(dictionary, "blendFuncSource")) m_tBlendFunc.src = (GLenum)intFor(dictionary, "blendFuncSource");
    if (hasValue(dictionary, "blendFuncDestination"))
        m_tBlendFunc.dst = (GLenum)intFor(dictionary, "blendFuncDestination");

    m_tStartColor = colorFor(dictionary, "startColor");
    m_tStartColorVar = colorFor(dictionary, "startColorVariance");
    m_tEndColor = colorFor(dictionary, "finishColor");
    m_tEndColorVar = colorFor(dictionary, "finishColorVariance");

    m_fStartSize = floatFor(dictionary, "startParticleSize");
    m_fStartSizeVar = floatFor(dictionary, "startParticleSizeVariance");
    m_fEndSize = floatFor(dictionary, "finishParticleSize");
    m_fEndSizeVar = floatFor(dictionary, "finishParticleSizeVariance");

    setPosition(CCPoint(floatFor(dictionary, "sourcePositionx"), floatFor(dictionary, "sourcePositiony")));
    m_tPosVar.x = floatFor(dictionary, "sourcePositionVariancex");
    m_tPosVar.y = floatFor(dictionary, "sourcePositionVariancey");

    m_fStartSpin = floatFor(dictionary, "rotationStart");
    m_fStartSpinVar = floatFor(dictionary, "rotationStartVariance");
    m_fEndSpin = floatFor(dictionary, "rotationEnd");
    m_fEndSpinVar = floatFor(dictionary, "rotationEndVariance");

    m_nEmitterMode = intFor(dictionary, "emitterType");
    if (m_nEmitterMode == kCCParticleModeGravity) {
        modeA.gravity.x = floatFor(dictionary, "gravityx");
        modeA.gravity.y = floatFor(dictionary, "gravityy");
        modeA.speed = floatFor(dictionary, "speed");
        modeA.speedVar = floatFor(dictionary, "speedVariance");
        modeA.radialAccel = floatFor(dictionary, "radialAcceleration");
        modeA.radialAccelVar = floatFor(dictionary, "radialAccelVariance");
        modeA.tangentialAccel = floatFor(dictionary, "tangentialAcceleration");
        modeA.tangentialAccelVar = floatFor(dictionary, "tangentialAccelVariance");
        modeA.rotationIsDir = dictionary->valueForKey("rotationIsDir")->boolValue();
    } else if (m_nEmitterMode == kCCParticleModeRadius) {
        modeB.startRadius = floatFor(dictionary, "maxRadius");
        modeB.startRadiusVar = floatFor(dictionary, "maxRadiusVariance");
        modeB.endRadius = floatFor(dictionary, "minRadius");
        modeB.endRadiusVar = 0.0f;
        modeB.rotatePerSecond = floatFor(dictionary, "rotatePerSecond");
        modeB.rotatePerSecondVar = floatFor(dictionary, "rotatePerSecondVariance");
    } else {
        CCLog("particle file %s: unknown emitterType %d", m_sPlistFile.c_str(), m_nEmitterMode);
        return false;
    }

    m_fLife = floatFor(dictionary, "particleLifespan");
    m_fLifeVar = floatFor(dictionary, "particleLifespanVariance");
    // A full set of particles over one life.
    m_fEmissionRate = (float)m_uTotalParticles / m_fLife;

    return loadTexture(dictionary, dirname);
}

bool CCParticleSystem::loadTexture(CCDictionary* dictionary, const char* dirname)
{
    m_bOpacityModifyRGB = false;

    std::string name = dictionary->valueForKey("textureFileName")->getCString();
    const std::string folder = dirname ? dirname : "";
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        // The plist's folder replaces the texture's own.
        if (dirname && folder != name.substr(0, slash + 1)) name = folder + name.substr(slash + 1);
    } else if (dirname && !name.empty()) {
        name = folder + name;
    }
    // The embedded picture is cached under the texture's name, or, when the
    // file names none, under the file itself: every particle file of one
    // folder without a name has a picture of its own.
    const std::string embeddedKey = !name.empty() ? name : m_sPlistFile;

    CCTexture2D* texture = nullptr;
    CCFileUtils* files = name.empty() ? nullptr : CCFileUtils::sharedFileUtils();
    if (files) {
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        texture = CCTextureCache::sharedTextureCache()->addImage(name.c_str());
        files->setPopupNotify(notify);
    }
    if (texture) {
        setTexture(texture);
        return true;
    }
    // A picture the open budget refuses has been told with the bound: the
    // embedded copy of it is not decoded either.
    if (!embeddedKey.empty() && !CCPictureBudget::mayName(CCFileUtils::keyForFile(embeddedKey.c_str()))) return false;

    const char* data = dictionary->valueForKey("textureImageData")->getCString();
    if (!*data) return true;  // no texture: nothing is drawn

    unsigned char* decoded = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(data),
                                           (unsigned int)std::strlen(data), &decoded);
    if (!decoded || decodedLength <= 0) {
        delete[] decoded;
        CCLog("particle file %s: textureImageData is not base64", m_sPlistFile.c_str());
        return false;
    }
    unsigned char* inflated = nullptr;
    unsigned int inflatedLength = 0;
    const int status = ZipUtils::inflateMemoryWithHint(decoded, (unsigned int)decodedLength, &inflated, &inflatedLength,
                                                       kFirstImageBuffer, kMaxEmbeddedImageBytes);
    delete[] decoded;
    if (status == Z_BUF_ERROR) {
        CCLog("particle file %s: textureImageData inflates to more than %u bytes, more than any image the decoder "
              "takes",
              m_sPlistFile.c_str(), kMaxEmbeddedImageBytes);
        return false;
    }
    if (status != Z_OK || !inflated || inflatedLength == 0) {
        delete[] inflated;
        CCLog("particle file %s: textureImageData does not inflate", m_sPlistFile.c_str());
        return false;
    }
    CCImage* image = new CCImage();
    const bool decodedImage = inflatedLength <= 0x7fffffffu &&
                              image->initWithImageData(inflated, (int)inflatedLength, CCImage::kFmtUnknown, 0, 0, 8);
    delete[] inflated;
    if (!decodedImage) {
        image->release();
        CCLog("particle file %s: textureImageData holds no image", m_sPlistFile.c_str());
        return false;
    }
    // Cached under its key, so that a second system from the same file
    // reuses it; a system read from no file has the texture to itself.
    const bool named = !embeddedKey.empty();
    texture = CCTextureCache::sharedTextureCache()->addUIImage(image, named ? embeddedKey.c_str() : nullptr);
    image->release();
    if (!texture) {
        CCLog("particle file %s: the embedded image does not make a texture", m_sPlistFile.c_str());
        return false;
    }
    setTexture(texture);
    if (!named) texture->release();
    return true;
}

}  // namespace basalt
