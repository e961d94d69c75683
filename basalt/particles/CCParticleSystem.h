#pragma once
// The emitter node: a fixed-capacity array of particles, emitted at a
// constant rate while active, moved once per frame in gravity or radius
// mode, aged and killed, the live ones kept packed at the front. Each live
// particle is handed with its drawing position to updateQuadWithParticle;
// the base class draws nothing (CCParticleSystemQuad does). Settings come
// from a particle plist or from the setters. Main thread only.

#include <string>

#include "basalt/base/ccTypes.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/nodes/CCTextureProtocol.h"

namespace basalt {

class CCDictionary;
class CCTexture2D;

enum {
    // m_fDuration: emit for ever.
    kCCParticleDurationInfinity = -1,
    // m_fEndSize: the size does not change over a particle's life.
    kCCParticleStartSizeEqualToEndSize = -1,
    // modeB.endRadius: the radius does not change over a particle's life.
    kCCParticleStartRadiusEqualToEndRadius = -1,
};

// The most particles one system holds: the quad renderer addresses its
// vertices with 16-bit indices, four to a particle.
const unsigned int kCCParticleMaxTotal = 16384;

enum {
    kCCParticleModeGravity,
    kCCParticleModeRadius,
};

typedef enum {
    // Particles stay where they were born in world space.
    kCCPositionTypeFree,
    // Particles stay where they were born in the parent's space.
    kCCPositionTypeRelative,
    // Particles move with the emitter.
    kCCPositionTypeGrouped,
} tCCPositionType;

typedef struct sCCParticle
{
    CCPoint pos;
    CCPoint startPos;
    ccColor4F color;
    ccColor4F deltaColor;
    float size;
    float deltaSize;
    float rotation;
    float deltaRotation;
    float timeToLive;
    unsigned int atlasIndex;

    // Gravity mode.
    struct
    {
        CCPoint dir;
        float radialAccel;
        float tangentialAccel;
    } modeA;

    // Radius mode.
    struct
    {
        float angle;
        float degreesPerSecond;  // radians per second once born
        float radius;
        float deltaRadius;
    } modeB;
} tCCParticle;

class CCParticleSystem : public CCNode, public CCTextureProtocol
{
public:
    CCParticleSystem();
    ~CCParticleSystem() override;

    // Reads a particle plist (the path as given to the file utilities).
    bool initWithFile(const char* plistFile);
    // Reads the settings from a plist dictionary; texture names are taken
    // relative to dirname when it is given.
    bool initWithDictionary(CCDictionary* dictionary, const char* dirname = nullptr);

    bool init() override;
    bool addParticle();
    void initParticle(tCCParticle* particle);
    void stopSystem();
    void resetSystem();
    bool isFull();

    // CCNode
    void update(float dt) override;
    void setScaleX(float newScaleX) override;
    void setScaleY(float newScaleY) override;
    void setScale(float s) override;
    using CCNode::setScale;
    void setRotation(float newRotation) override;

    virtual CCNode* getBatchNode() { return m_pBatchNode; }
    virtual void setBatchNode(CCNode* batchNode);
    virtual unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    virtual void setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }
    virtual unsigned int getParticleCount() { return m_uParticleCount; }
    virtual float getDuration() { return m_fDuration; }
    virtual void setDuration(float duration) { m_fDuration = duration; }
    virtual const CCPoint& getSourcePosition() { return m_tSourcePosition; }
    virtual void setSourcePosition(const CCPoint& pos) { m_tSourcePosition = pos; }
    virtual const CCPoint& getPosVar() { return m_tPosVar; }
    virtual void setPosVar(const CCPoint& pos) { m_tPosVar = pos; }
    virtual float getLife() { return m_fLife; }
    virtual void setLife(float life) { m_fLife = life; }
    virtual float getLifeVar() { return m_fLifeVar; }
    virtual void setLifeVar(float lifeVar) { m_fLifeVar = lifeVar; }
    virtual float getAngle() { return m_fAngle; }
    virtual void setAngle(float angle) { m_fAngle = angle; }
    virtual float getAngleVar() { return m_fAngleVar; }
    virtual void setAngleVar(float angleVar) { m_fAngleVar = angleVar; }

    // Gravity mode.
    virtual const CCPoint& getGravity() { return modeA.gravity; }
    virtual void setGravity(const CCPoint& g) { modeA.gravity = g; }
    virtual float getSpeed() { return modeA.speed; }
    virtual void setSpeed(float speed) { modeA.speed = speed; }
    virtual float getSpeedVar() { return modeA.speedVar; }
    virtual void setSpeedVar(float speed) { modeA.speedVar = speed; }
    virtual float getTangentialAccel() { return modeA.tangentialAccel; }
    virtual void setTangentialAccel(float t) { modeA.tangentialAccel = t; }
    virtual float getTangentialAccelVar() { return modeA.tangentialAccelVar; }
    virtual void setTangentialAccelVar(float t) { modeA.tangentialAccelVar = t; }
    virtual float getRadialAccel() { return modeA.radialAccel; }
    virtual void setRadialAccel(float t) { modeA.radialAccel = t; }
    virtual float getRadialAccelVar() { return modeA.radialAccelVar; }
    virtual void setRadialAccelVar(float t) { modeA.radialAccelVar = t; }
    virtual bool getRotationIsDir() { return modeA.rotationIsDir; }
    virtual void setRotationIsDir(bool t) { modeA.rotationIsDir = t; }

    // Radius mode.
    virtual float getStartRadius() { return modeB.startRadius; }
    virtual void setStartRadius(float r) { modeB.startRadius = r; }
    virtual float getStartRadiusVar() { return modeB.startRadiusVar; }
    virtual void setStartRadiusVar(float r) { modeB.startRadiusVar = r; }
    virtual float getEndRadius() { return modeB.endRadius; }
    virtual void setEndRadius(float r) { modeB.endRadius = r; }
    virtual float getEndRadiusVar() { return modeB.endRadiusVar; }
    virtual void setEndRadiusVar(float r) { modeB.endRadiusVar = r; }
    virtual float getRotatePerSecond() { return modeB.rotatePerSecond; }
    virtual void setRotatePerSecond(float degrees) { modeB.rotatePerSecond = degrees; }
    virtual float getRotatePerSecondVar() { return modeB.rotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float degrees) { modeB.rotatePerSecondVar = degrees; }

    virtual bool isActive() { return m_bIsActive; }
    virtual bool isBlendAdditive();
    virtual void setBlendAdditive(bool value);

    virtual float getStartSize() { return m_fStartSize; }
    virtual void setStartSize(float v) { m_fStartSize = v; }
    virtual float getStartSizeVar() { return m_fStartSizeVar; }
    virtual void setStartSizeVar(float v) { m_fStartSizeVar = v; }
    virtual float getEndSize() { return m_fEndSize; }
    virtual void setEndSize(float v) { m_fEndSize = v; }
    virtual float getEndSizeVar() { return m_fEndSizeVar; }
    virtual void setEndSizeVar(float v) { m_fEndSizeVar = v; }
    virtual const ccColor4F& getStartColor() { return m_tStartColor; }
    virtual void setStartColor(const ccColor4F& c) { m_tStartColor = c; }
    virtual const ccColor4F& getStartColorVar() { return m_tStartColorVar; }
    virtual void setStartColorVar(const ccColor4F& c) { m_tStartColorVar = c; }
    virtual const ccColor4F& getEndColor() { return m_tEndColor; }
    virtual void setEndColor(const ccColor4F& c) { m_tEndColor = c; }
    virtual const ccColor4F& getEndColorVar() { return m_tEndColorVar; }
    virtual void setEndColorVar(const ccColor4F& c) { m_tEndColorVar = c; }
    virtual float getStartSpin() { return m_fStartSpin; }
    virtual void setStartSpin(float v) { m_fStartSpin = v; }
    virtual float getStartSpinVar() { return m_fStartSpinVar; }
    virtual void setStartSpinVar(float v) { m_fStartSpinVar = v; }
    virtual float getEndSpin() { return m_fEndSpin; }
    virtual void setEndSpin(float v) { m_fEndSpin = v; }
    virtual float getEndSpinVar() { return m_fEndSpinVar; }
    virtual void setEndSpinVar(float v) { m_fEndSpinVar = v; }
    virtual float getEmissionRate() { return m_fEmissionRate; }
    virtual void setEmissionRate(float rate) { m_fEmissionRate = rate; }
    virtual unsigned int getTotalParticles() { return m_uTotalParticles; }
    // The base keeps the array it has: a total above the allocated count is
    // refused. CCParticleSystemQuad grows its arrays instead.
    virtual void setTotalParticles(unsigned int total);

    // CCTextureProtocol
    CCTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(CCTexture2D* texture) override;
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override;

    virtual bool getOpacityModifyRGB() { return m_bOpacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool value) { m_bOpacityModifyRGB = value; }
    virtual tCCPositionType getPositionType() { return m_ePositionType; }
    virtual void setPositionType(tCCPositionType type) { m_ePositionType = type; }
    virtual bool isAutoRemoveOnFinish() { return m_bIsAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool value) { m_bIsAutoRemoveOnFinish = value; }
    virtual int getEmitterMode() { return m_nEmitterMode; }
    virtual void setEmitterMode(int mode) { m_nEmitterMode = mode; }

    virtual bool initWithTotalParticles(unsigned int numberOfParticles);
    // Renderer hooks: a live particle at its drawing position, and the end
    // of each pass. Nothing in the base class.
    virtual void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition);
    virtual void postStep();
    virtual void updateWithNoTime();
    virtual void updateBlendFunc();

    // Read-only views for callers that inspect a running system.
    const std::string& getPlistFile() const { return m_sPlistFile; }
    float getElapsed() const { return m_fElapsed; }
    float getEmitCounter() const { return m_fEmitCounter; }
    unsigned int getParticleIdx() const { return m_uParticleIdx; }
    unsigned int getAllocatedParticles() const { return m_uAllocatedParticles; }
    bool isTransformSystemDirty() const { return m_bTransformSystemDirty; }
    // Live particles are records 0 .. getParticleCount() - 1.
    const tCCParticle* getParticles() const { return m_pParticles; }

protected:
    std::string m_sPlistFile;
    float m_fElapsed;

    struct
    {
        CCPoint gravity;
        float speed;
        float speedVar;
        float tangentialAccel;
        float tangentialAccelVar;
        float radialAccel;
        float radialAccelVar;
        bool rotationIsDir;
    } modeA;

    struct
    {
        float startRadius;
        float startRadiusVar;
        float endRadius;
        float endRadiusVar;
        float rotatePerSecond;
        float rotatePerSecondVar;
    } modeB;

    tCCParticle* m_pParticles;
    float m_fEmitCounter;
    unsigned int m_uParticleIdx;
    CCNode* m_pBatchNode;
    unsigned int m_uAtlasIndex;
    bool m_bTransformSystemDirty;
    unsigned int m_uAllocatedParticles;
    bool m_bIsActive;
    unsigned int m_uParticleCount;
    float m_fDuration;
    CCPoint m_tSourcePosition;
    CCPoint m_tPosVar;
    float m_fLife;
    float m_fLifeVar;
    float m_fAngle;
    float m_fAngleVar;
    float m_fStartSize;
    float m_fStartSizeVar;
    float m_fEndSize;
    float m_fEndSizeVar;
    ccColor4F m_tStartColor;
    ccColor4F m_tStartColorVar;
    ccColor4F m_tEndColor;
    ccColor4F m_tEndColorVar;
    float m_fStartSpin;
    float m_fStartSpinVar;
    float m_fEndSpin;
    float m_fEndSpinVar;
    float m_fEmissionRate;
    unsigned int m_uTotalParticles;
    CCTexture2D* m_pTexture;
    ccBlendFunc m_tBlendFunc;
    bool m_bOpacityModifyRGB;
    tCCPositionType m_ePositionType;
    bool m_bIsAutoRemoveOnFinish;
    int m_nEmitterMode;

private:
    // Everything a plist sets after the particles are made; false when the
    // file is refused (said in one line).
    bool readSettings(CCDictionary* dictionary, const char* dirname);
    // The texture named by the plist, else the one embedded in it.
    bool loadTexture(CCDictionary* dictionary, const char* dirname);

    CCParticleSystem(const CCParticleSystem&) = delete;
    CCParticleSystem& operator=(const CCParticleSystem&) = delete;
};

}  // namespace basalt
