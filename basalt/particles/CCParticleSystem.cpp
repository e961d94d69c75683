/*
 * Simulates a pool of short-lived particles that a node emits, moves and retires each frame. Live
 * particles fill the front of one fixed array, from slot 0 up to m_uParticleCount, so a birth
 * appends and a death moves the last one into the gap. An init call must come first, since it
 * allocates the array, resets several settings and schedules update. Each update emits, ages and
 * moves the particles, then passes every survivor to updateQuadWithParticle and ends with
 * postStep; both hooks are empty here. Motion follows one of two emitter modes, whose values live
 * in modeA and modeB.
 */
#include "basalt/particles/CCParticleSystem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/textures/CCTexture2D.h"

namespace basalt {

namespace {

// A factor in [-1, 1) from the C library generator; every variance is
// applied as value + variance x factor, one fresh draw each.
inline float randomMinus1To1()
{
    return 2.0f * ((float)std::rand() * (1.0f / (float)RAND_MAX)) - 1.0f;
}

inline float vary(float value, float variance)
{
    // A value of 10 with a variance of 2 lands between 8 and 12. The result can fall below zero,
    // so callers that need a lower bound clamp it themselves.
    return value + variance * randomMinus1To1();
}

inline float varyColor(float value, float variance)
{
    return clampf(vary(value, variance), 0.0f, 1.0f);
}

}  // namespace

// With a null array and a total of 0, isFull() holds, so addParticle() refuses to write until an
// init call has made the slots.
CCParticleSystem::CCParticleSystem()
    : m_fElapsed(0)
    , m_pParticles(nullptr)
    , m_fEmitCounter(0)
    , m_uParticleIdx(0)
    , m_pBatchNode(nullptr)
    , m_uAtlasIndex(0)
    , m_bTransformSystemDirty(false)
    , m_uAllocatedParticles(0)
    , m_bIsActive(true)
    , m_uParticleCount(0)
    , m_fDuration(0)
    , m_tSourcePosition(CCPointZero)
    , m_tPosVar(CCPointZero)
    , m_fLife(0)
    , m_fLifeVar(0)
    , m_fAngle(0)
    , m_fAngleVar(0)
    , m_fStartSize(0)
    , m_fStartSizeVar(0)
    , m_fEndSize(0)
    , m_fEndSizeVar(0)
    , m_fStartSpin(0)
    , m_fStartSpinVar(0)
    , m_fEndSpin(0)
    , m_fEndSpinVar(0)
    , m_fEmissionRate(0)
    , m_uTotalParticles(0)
    , m_pTexture(nullptr)
    , m_bOpacityModifyRGB(false)
    , m_ePositionType(kCCPositionTypeFree)
    , m_bIsAutoRemoveOnFinish(false)
    , m_nEmitterMode(kCCParticleModeGravity)
{
    modeA.gravity = CCPointZero;
    modeA.speed = 0;
    modeA.speedVar = 0;
    modeA.tangentialAccel = 0;
    modeA.tangentialAccelVar = 0;
    modeA.radialAccel = 0;
    modeA.radialAccelVar = 0;
    modeA.rotationIsDir = false;
    modeB.startRadius = 0;
    modeB.startRadiusVar = 0;
    modeB.endRadius = 0;
    modeB.endRadiusVar = 0;
    modeB.rotatePerSecond = 0;
    modeB.rotatePerSecondVar = 0;
    // Until a plist or a setter says otherwise: opaque white particles.
    m_tStartColor = ccc4f(1, 1, 1, 1);
    m_tStartColorVar = ccc4f(0, 0, 0, 0);
    m_tEndColor = ccc4f(1, 1, 1, 1);
    m_tEndColorVar = ccc4f(0, 0, 0, 0);
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
}

CCParticleSystem::~CCParticleSystem()
{
    // The array comes from calloc and holds plain structs, so it is freed rather than deleted. The
    // texture reference is the one taken in setTexture().
    CC_SAFE_FREE(m_pParticles);
    CC_SAFE_RELEASE(m_pTexture);
}

bool CCParticleSystem::init()
{
    return initWithTotalParticles(150);
}

bool CCParticleSystem::initWithTotalParticles(unsigned int numberOfParticles)
{
    // The old array goes and the counts drop to zero before any check, so a refused init leaves an
    // empty system instead of counts that describe freed memory.
    CC_SAFE_FREE(m_pParticles);
    m_uAllocatedParticles = 0;
    m_uTotalParticles = 0;
    m_uParticleCount = 0;
    if (numberOfParticles > kCCParticleMaxTotal) {
        CCLog("particle system refused: %u particles exceed the limit of %u", numberOfParticles, kCCParticleMaxTotal);
        return false;
    }
    // Zero particles is accepted: the array stays null and the system counts as full from the
    // start.
    if (numberOfParticles > 0) {
        m_pParticles = static_cast<tCCParticle*>(std::calloc(numberOfParticles, sizeof(tCCParticle)));
        if (!m_pParticles) {
            CCLog("particle system refused: no memory for %u particles", numberOfParticles);
            return false;
        }
    }
    m_uTotalParticles = numberOfParticles;
    m_uAllocatedParticles = numberOfParticles;

    if (m_pBatchNode) {
        // A batch node set before this call found no slots to number, so the new array is numbered
        // here.
        for (unsigned int i = 0; i < m_uTotalParticles; ++i) m_pParticles[i].atlasIndex = i;
    }

    // These assignments overwrite earlier choices of blend function, position type and emitter
    // mode, so a caller configures the system after init, not before.
    m_bIsActive = true;
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    m_ePositionType = kCCPositionTypeFree;
    m_nEmitterMode = kCCParticleModeGravity;
    m_bIsAutoRemoveOnFinish = false;
    m_bTransformSystemDirty = false;
    scheduleUpdateWithPriority(1);
    return true;
}

bool CCParticleSystem::isFull()
{
    return m_uParticleCount == m_uTotalParticles;
}

bool CCParticleSystem::addParticle()
{
    // The slot just past the live ones is filled first and counted afterwards. When the system is
    // full the request is dropped and no live particle is replaced.
    if (isFull()) return false;
    initParticle(&m_pParticles[m_uParticleCount]);
    ++m_uParticleCount;
    return true;
}

void CCParticleSystem::initParticle(tCCParticle* particle)
{
    particle->timeToLive = vary(m_fLife, m_fLifeVar);
    // Written as a negated test so that NaN also becomes 0. A life of 0 makes the divisions below
    // infinite or NaN, but update() retires such a particle before it reads any of those rates.
    if (!(particle->timeToLive > 0)) particle->timeToLive = 0;
    const float life = particle->timeToLive;

    particle->pos.x = vary(m_tSourcePosition.x, m_tPosVar.x);
    particle->pos.y = vary(m_tSourcePosition.y, m_tPosVar.y);

    ccColor4F start, end;
    start.r = varyColor(m_tStartColor.r, m_tStartColorVar.r);
    start.g = varyColor(m_tStartColor.g, m_tStartColorVar.g);
    start.b = varyColor(m_tStartColor.b, m_tStartColorVar.b);
    start.a = varyColor(m_tStartColor.a, m_tStartColorVar.a);
    end.r = varyColor(m_tEndColor.r, m_tEndColorVar.r);
    end.g = varyColor(m_tEndColor.g, m_tEndColorVar.g);
    end.b = varyColor(m_tEndColor.b, m_tEndColorVar.b);
    end.a = varyColor(m_tEndColor.a, m_tEndColorVar.a);
    particle->color = start;
    // Rates are per second of life: red going from 1.0 to 0.5 over 2 seconds gives -0.25, which
    // update() multiplies by dt.
    particle->deltaColor.r = (end.r - start.r) / life;
    particle->deltaColor.g = (end.g - start.g) / life;
    particle->deltaColor.b = (end.b - start.b) / life;
    particle->deltaColor.a = (end.a - start.a) / life;

    float startSize = vary(m_fStartSize, m_fStartSizeVar);
    if (!(startSize > 0)) startSize = 0;
    particle->size = startSize;
    // The marker is compared with the configured end size, before variance. It means the particle
    // keeps its varied start size for its whole life.
    if (m_fEndSize == kCCParticleStartSizeEqualToEndSize) {
        particle->deltaSize = 0;
    } else {
        float endSize = vary(m_fEndSize, m_fEndSizeVar);
        if (!(endSize > 0)) endSize = 0;
        particle->deltaSize = (endSize - startSize) / life;
    }

    const float startSpin = vary(m_fStartSpin, m_fStartSpinVar);
    const float endSpin = vary(m_fEndSpin, m_fEndSpinVar);
    particle->rotation = startSpin;
    particle->deltaRotation = (endSpin - startSpin) / life;

    if (m_ePositionType == kCCPositionTypeFree) {
        // Records where the emitter stood at birth, in world space for free particles and in the
        // parent's space for relative ones. update() uses it to cancel the emitter's later
        // movement; for other position types it is not read.
        particle->startPos = convertToWorldSpace(CCPointZero);
    } else if (m_ePositionType == kCCPositionTypeRelative) {
        particle->startPos = m_obPosition;
    }

    const float a = CC_DEGREES_TO_RADIANS(vary(m_fAngle, m_fAngleVar));

    if (m_nEmitterMode == kCCParticleModeGravity) {
        const CCPoint v(std::cos(a), std::sin(a));
        const float speed = vary(modeA.speed, modeA.speedVar);
        particle->modeA.dir = ccpMult(v, speed);
        particle->modeA.radialAccel = vary(modeA.radialAccel, modeA.radialAccelVar);
        particle->modeA.tangentialAccel = vary(modeA.tangentialAccel, modeA.tangentialAccelVar);
        // Replaces the start spin with the launch direction. The sign flips because the angle runs
        // counter-clockwise while rotation is clockwise. This happens only at birth, so a later
        // change of direction does not turn the particle.
        if (modeA.rotationIsDir) particle->rotation = -CC_RADIANS_TO_DEGREES(ccpToAngle(particle->modeA.dir));
    } else {
        const float startRadius = vary(modeB.startRadius, modeB.startRadiusVar);
        const float endRadius = vary(modeB.endRadius, modeB.endRadiusVar);
        particle->modeB.radius = startRadius;
        // As with size, the marker is tested on the configured value and keeps the radius
        // constant.
        particle->modeB.deltaRadius = modeB.endRadius == kCCParticleStartRadiusEqualToEndRadius
                                          ? 0
                                          : (endRadius - startRadius) / life;
        particle->modeB.angle = a;
        // Holds radians per second in spite of the field's name, because update() adds it to an
        // angle in radians.
        particle->modeB.degreesPerSecond = CC_DEGREES_TO_RADIANS(vary(modeB.rotatePerSecond, modeB.rotatePerSecondVar));
    }
}

void CCParticleSystem::stopSystem()
{
    // Only emission ends here. Particles already alive go on through update() until their time
    // runs out.
    m_bIsActive = false;
    m_fElapsed = m_fDuration;
    m_fEmitCounter = 0;
}

void CCParticleSystem::resetSystem()
{
    m_bIsActive = true;
    m_fElapsed = 0;
    // Nothing is removed yet: the particles keep their slots until the next update() with the node
    // visible finds their time used up and retires them.
    for (m_uParticleIdx = 0; m_uParticleIdx < m_uParticleCount; ++m_uParticleIdx)
        m_pParticles[m_uParticleIdx].timeToLive = 0;
}

void CCParticleSystem::update(float dt)
{
    // A zero rate skips the whole block, which avoids the division and also keeps the elapsed time
    // from advancing.
    if (m_bIsActive && m_fEmissionRate != 0) {
        const float rate = 1.0f / m_fEmissionRate;
        // Time is not collected while the system is full, so a freed slot does not set off a burst
        // to catch up.
        if (m_uParticleCount < m_uTotalParticles) {
            m_fEmitCounter += dt;
            // At 10 particles a second the rate is 0.1 s. A dt of 0.25 with an empty counter emits
            // two and carries 0.05 over to the next frame, so the average holds at any frame rate.
            while (m_uParticleCount < m_uTotalParticles && m_fEmitCounter > rate) {
                addParticle();
                m_fEmitCounter -= rate;
            }
        }
        m_fElapsed += dt;
        if (m_fDuration != kCCParticleDurationInfinity && m_fDuration < m_fElapsed) stopSystem();
    }

    m_uParticleIdx = 0;

    CCPoint currentPosition = CCPointZero;
    if (m_ePositionType == kCCPositionTypeFree) {
        currentPosition = convertToWorldSpace(CCPointZero);
    } else if (m_ePositionType == kCCPositionTypeRelative) {
        currentPosition = m_obPosition;
    }

    // A hidden system still emits and runs down its duration above, but its particles neither age
    // nor move until it is shown again.
    if (m_bVisible) {
        while (m_uParticleIdx < m_uParticleCount) {
            tCCParticle* p = &m_pParticles[m_uParticleIdx];
            p->timeToLive -= dt;

            if (p->timeToLive > 0) {
                if (m_nEmitterMode == kCCParticleModeGravity) {
                    CCPoint radial = CCPointZero;
                    // A particle exactly at the origin has no outward direction, so radial stays
                    // zero and a zero-length vector is not normalised.
                    if (p->pos.x || p->pos.y) radial = ccpNormalize(p->pos);
                    // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0,
                    // 1).
                    CCPoint tangential(-radial.y, radial.x);
                    radial = ccpMult(radial, p->modeA.radialAccel);
                    tangential = ccpMult(tangential, p->modeA.tangentialAccel);
                    const CCPoint accel = ccpMult(ccpAdd(ccpAdd(radial, tangential), modeA.gravity), dt);
                    // Velocity changes before position, so the new speed already counts in this
                    // step. From rest, gravity of -100 with a dt of 0.1 gives a speed of -10 and a
                    // move of -1.
                    p->modeA.dir = ccpAdd(p->modeA.dir, accel);
                    p->pos = ccpAdd(p->pos, ccpMult(p->modeA.dir, dt));
                } else {
                    p->modeB.angle += p->modeB.degreesPerSecond * dt;
                    p->modeB.radius += p->modeB.deltaRadius * dt;
                    // The position is rebuilt from angle and radius each time, so the source
                    // position has no effect in this mode. Angle 0 with radius 50 lies at (-50,
                    // 0).
                    p->pos.x = -std::cos(p->modeB.angle) * p->modeB.radius;
                    p->pos.y = -std::sin(p->modeB.angle) * p->modeB.radius;
                }

                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;
                p->size += p->deltaSize * dt;
                if (!(p->size > 0)) p->size = 0;
                p->rotation += p->deltaRotation * dt;

                CCPoint newPos = p->pos;
                if (m_ePositionType == kCCPositionTypeFree || m_ePositionType == kCCPositionTypeRelative) {
                    // Takes the emitter's movement since birth back out. Born at emitter x 100 and
                    // now at 130, a particle with pos.x 5 is drawn at -25, which keeps it at 105
                    // when the node is neither scaled nor rotated.
                    newPos = ccpSub(p->pos, ccpSub(currentPosition, p->startPos));
                }
                updateQuadWithParticle(p, newPos);
                ++m_uParticleIdx;
            } else {
                // The last live particle takes the slot and is processed next.
                if (m_uParticleIdx != m_uParticleCount - 1) *p = m_pParticles[m_uParticleCount - 1];
                // Array order is not kept. With five live and slot 1 expired, slot 4 moves into
                // slot 1, the count becomes 4 and the index stays at 1.
                --m_uParticleCount;
                if (m_uParticleCount == 0 && m_bIsAutoRemoveOnFinish) {
                    unscheduleUpdate();
                    // Removal may release the last reference to this node, so update() returns at
                    // once without touching a member or calling postStep().
                    if (m_pParent) m_pParent->removeChild(this, true);
                    return;
                }
            }
        }
        m_bTransformSystemDirty = false;
    }

    postStep();
}

void CCParticleSystem::updateWithNoTime()
{
    // Recomputes positions after the emitter has moved without ageing anything. Particles whose
    // time is already 0, as after resetSystem(), are still retired.
    update(0.0f);
}

void CCParticleSystem::updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition)
{
    CC_UNUSED_PARAM(particle);
    CC_UNUSED_PARAM(newPosition);
}

// Runs at the end of each update(), hidden or not, except when the system has just removed itself.
void CCParticleSystem::postStep() {}

void CCParticleSystem::setBatchNode(CCNode* batchNode)
{
    if (m_pBatchNode == batchNode) return;
    // The pointer is stored without a retain, so this class does not keep the batch node alive.
    m_pBatchNode = batchNode;
    if (batchNode) {
        for (unsigned int i = 0; i < m_uTotalParticles; ++i) m_pParticles[i].atlasIndex = i;
    }
}

void CCParticleSystem::setTotalParticles(unsigned int total)
{
    // The array is never grown here; the total can only move within what init allocated.
    if (total > m_uAllocatedParticles) {
        CCLog("CCParticleSystem::setTotalParticles refused: %u is above the %u particles allocated", total,
              m_uAllocatedParticles);
        return;
    }
    m_uTotalParticles = total;
    // Lowering the total drops the live particles in the highest slots at once. It also keeps the
    // count from passing the total, which isFull() relies on because it tests for equality.
    if (m_uParticleCount > total) m_uParticleCount = total;
}

void CCParticleSystem::setTexture(CCTexture2D* texture)
{
    if (m_pTexture == texture) return;
    // The new texture is retained before the old one is released, and the blend function is then
    // matched to its alpha format.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    updateBlendFunc();
}

void CCParticleSystem::setBlendFunc(ccBlendFunc blendFunc)
{
    if (m_tBlendFunc.src == blendFunc.src && m_tBlendFunc.dst == blendFunc.dst) return;
    m_tBlendFunc = blendFunc;
    updateBlendFunc();
}

void CCParticleSystem::updateBlendFunc()
{
    if (!m_pTexture) return;
    m_bOpacityModifyRGB = false;
    // Only the default pair is adapted to the texture. Any other pair is the caller's choice and
    // stays, with the colour flag off.
    if (m_tBlendFunc.src == GL_ONE && m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        if (m_pTexture->hasPremultipliedAlpha()) {
            m_bOpacityModifyRGB = true;
        } else {
            // Plain alpha has to be multiplied in by the blend stage, whereas premultiplied
            // textures keep GL_ONE and have the colour flag set instead.
            m_tBlendFunc.src = GL_SRC_ALPHA;
            m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        }
    }
}

bool CCParticleSystem::isBlendAdditive()
{
    return m_tBlendFunc.src == GL_SRC_ALPHA && m_tBlendFunc.dst == GL_ONE;
}

void CCParticleSystem::setBlendAdditive(bool additive)
{
    if (additive) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE;
    } else if (m_pTexture && !m_pTexture->hasPremultipliedAlpha()) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    } else {
        // Also chosen when there is no texture yet; setTexture() later corrects the pair if the
        // texture's alpha is not premultiplied.
        m_tBlendFunc.src = GL_ONE;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

void CCParticleSystem::setScaleX(float newScaleX)
{
    // This flag is separate from the node's own dirty flags. It stays set until update() completes
    // a pass with the node visible, so a change made while hidden is not lost.
    m_bTransformSystemDirty = true;
    CCNode::setScaleX(newScaleX);
}

void CCParticleSystem::setScaleY(float newScaleY)
{
    m_bTransformSystemDirty = true;
    CCNode::setScaleY(newScaleY);
}

void CCParticleSystem::setScale(float s)
{
    m_bTransformSystemDirty = true;
    CCNode::setScale(s);
}

void CCParticleSystem::setRotation(float newRotation)
{
    m_bTransformSystemDirty = true;
    CCNode::setRotation(newRotation);
}

}  // namespace basalt
