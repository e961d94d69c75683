/*
 * Keeps a trail of points in parallel arrays, oldest first, and draws it as one triangle strip.
 * Each point owns one life value, one position, two strip vertices, two texture coordinates and
 * eight colour bytes, so whatever moves or adds a point has to treat them together. initWithFade
 * sizes the arrays, setPosition merely records the head, update does the ageing, closing up and
 * appending, and draw reads the result.
 */
#include "basalt/effects/CCMotionStreak.h"

#include <cmath>
#include <cstdlib>

#include "basalt/stage/CCStage.h"
#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/support/CCVertex.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureCache.h"

namespace basalt {

namespace {

// The longest fade a streak takes: its arrays hold a point per frame of it
// at 60 frames per second.
const float kMaxFadeSeconds = 3600.0f;

}  // namespace

// A null path still gives a streak; it has no texture and stays invisible until setTexture
// supplies one.
CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke, const ccColor3B& color, const char* path)
{
    CCTexture2D* texture = path ? CCTextureCache::sharedTextureCache()->addImage(path) : nullptr;
    CCMotionStreak* streak = new CCMotionStreak();
    if (streak->initWithFade(fade, minSeg, stroke, color, texture)) {
        streak->autorelease();
        return streak;
    }
    delete streak;
    return nullptr;
}

CCMotionStreak::CCMotionStreak()
    : m_bFastMode(false)
    , m_bStartingPositionInitialized(false)
    , m_pTexture(nullptr)
    , m_tPositionR(CCPointZero)
    , m_fStroke(0)
    , m_fFadeDelta(0)
    , m_fMinSeg(0)
    , m_uMaxPoints(0)
    , m_uNuPoints(0)
    , m_uPreviousNuPoints(0)
    , m_pPointVertexes(nullptr)
    , m_pPointState(nullptr)
    , m_pVertices(nullptr)
    , m_pColorPointer(nullptr)
    , m_pTexCoords(nullptr)
{
    m_tBlendFunc.src = GL_SRC_ALPHA;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
}

CCMotionStreak::~CCMotionStreak()
{
    CC_SAFE_RELEASE(m_pTexture);
    freeArrays();
}

// Also run by initWithFade before it allocates, so a second init does not leak the first one's
// arrays.
void CCMotionStreak::freeArrays()
{
    CC_SAFE_FREE(m_pPointState);
    CC_SAFE_FREE(m_pPointVertexes);
    CC_SAFE_FREE(m_pVertices);
    CC_SAFE_FREE(m_pColorPointer);
    CC_SAFE_FREE(m_pTexCoords);
}

bool CCMotionStreak::initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, CCTexture2D* texture)
{
    // Written as a negated range so that a NaN fade is refused too. The upper limit also keeps the
    // point count below small: 3600 s gives 216002.
    if (!(fade > 0.0f && fade <= kMaxFadeSeconds)) {
        CCLog("CCMotionStreak::initWithFade refused: a fade of %g s is not within (0, %g]", fade, kMaxFadeSeconds);
        return false;
    }

    // The base version is named on purpose: this class's own setPosition would record a head and
    // mark the start as known, and the trail would begin at the origin.
    CCNode::setPosition(CCPointZero);
    setAnchorPoint(CCPointZero);
    ignoreAnchorPointForPosition(true);
    m_bStartingPositionInitialized = false;

    m_tPositionR = CCPointZero;
    m_bFastMode = true;
    // Kept squared so update can compare it with squared distances and skip the root. A stroke of
    // 10 with minSeg -1 gives 2, stored as 4.
    m_fMinSeg = (minSeg == -1.0f) ? stroke / 5.0f : minSeg;
    m_fMinSeg *= m_fMinSeg;

    m_fStroke = stroke;
    // Life lost per second, with life running from 1 to 0: a fade of 2 s gives 0.5.
    m_fFadeDelta = 1.0f / fade;

    // One point per frame at 60 frames per second, plus two: a fade of 0.5 s gives 32.
    m_uMaxPoints = (unsigned int)(int)(fade * 60.0f) + 2;
    m_uNuPoints = 0;
    m_uPreviousNuPoints = 0;
    freeArrays();
    m_pPointState = static_cast<float*>(std::malloc(sizeof(float) * m_uMaxPoints));
    m_pPointVertexes = static_cast<CCPoint*>(std::malloc(sizeof(CCPoint) * m_uMaxPoints));
    m_pVertices = static_cast<ccVertex2F*>(std::malloc(sizeof(ccVertex2F) * m_uMaxPoints * 2));
    m_pTexCoords = static_cast<ccTex2F*>(std::malloc(sizeof(ccTex2F) * m_uMaxPoints * 2));
    m_pColorPointer = static_cast<GLubyte*>(std::malloc(sizeof(GLubyte) * m_uMaxPoints * 8));
    if (!m_pPointState || !m_pPointVertexes || !m_pVertices || !m_pTexCoords || !m_pColorPointer) {
        CCLog("CCMotionStreak::initWithFade refused: no memory for %u points", m_uMaxPoints);
        freeArrays();
        // A zero capacity makes update return at once, so the missing arrays are not touched.
        m_uMaxPoints = 0;
        return false;
    }

    m_tBlendFunc.src = GL_SRC_ALPHA;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

// Several calls between two updates leave just the last position; the ones before it never become
// points.
void CCMotionStreak::setPosition(const CCPoint& position)
{
    m_bStartingPositionInitialized = true;
    m_tPositionR = position;
}

void CCMotionStreak::setTexture(CCTexture2D* texture)
{
    if (m_pTexture == texture) return;
    // The new texture is retained before the old one is released, so it survives even if the old
    // one held its last other reference.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
}

void CCMotionStreak::update(float delta)
{
    if (!m_bStartingPositionInitialized || m_uMaxPoints == 0) return;

    // Fading: each point loses life; the dead ones leave and the rest close up.
    delta *= m_fFadeDelta;
    // mov counts the dead points met so far, and a live point i slides down to i - mov. With
    // points 0 and 1 dead out of five, point 2 moves to 0 and three remain. The target is never
    // above i, so closing up in place overwrites nothing still needed.
    unsigned int mov = 0;
    for (unsigned int i = 0; i < m_uNuPoints; ++i) {
        m_pPointState[i] -= delta;
        if (m_pPointState[i] <= 0) {
            ++mov;
            continue;
        }
        const unsigned int newIdx = i - mov;
        if (mov > 0) {
            m_pPointState[newIdx] = m_pPointState[i];
            m_pPointVertexes[newIdx] = m_pPointVertexes[i];
            m_pVertices[newIdx * 2] = m_pVertices[i * 2];
            m_pVertices[newIdx * 2 + 1] = m_pVertices[i * 2 + 1];
            // Just red, green and blue are moved; alpha is rewritten below for every live point
            // from its remaining life.
            for (unsigned int c = 0; c < 3; ++c) {
                m_pColorPointer[newIdx * 8 + c] = m_pColorPointer[i * 8 + c];
                m_pColorPointer[newIdx * 8 + 4 + c] = m_pColorPointer[i * 8 + 4 + c];
            }
        }
        // Life 0.5 gives 127. Both edge vertices get the same alpha, at bytes 3 and 7.
        const GLubyte alpha = (GLubyte)(int)(m_pPointState[newIdx] * 255.0f);
        m_pColorPointer[newIdx * 8 + 3] = alpha;
        m_pColorPointer[newIdx * 8 + 7] = alpha;
    }
    m_uNuPoints -= mov;

    // Appending the head when it has moved far enough from the newest points.
    bool appendNewPoint = true;
    // With the arrays full, the head waits until a point fades out.
    if (m_uNuPoints >= m_uMaxPoints) {
        appendNewPoint = false;
    } else if (m_uNuPoints > 0) {
        // The head must be the minimum distance from the newest point and about 1.41 times that
        // from the one before, as doubling a square scales the distance by the root of 2. For a
        // minimum of 2 that is 2 and about 2.83, which holds back a head that doubles back on the
        // trail.
        const bool a1 = ccpDistanceSQ(m_pPointVertexes[m_uNuPoints - 1], m_tPositionR) >= m_fMinSeg;
        const bool a2 = m_uNuPoints == 1 ||
                        ccpDistanceSQ(m_pPointVertexes[m_uNuPoints - 2], m_tPositionR) >= m_fMinSeg * 2;
        if (!a1 || !a2) appendNewPoint = false;
    }

    if (appendNewPoint) {
        const unsigned int n = m_uNuPoints;
        m_pPointVertexes[n] = m_tPositionR;
        m_pPointState[n] = 1.0f;

        // The colour is fixed when the point is added, so a later setColor tints new points and
        // leaves the existing ones.
        GLubyte* colors = &m_pColorPointer[n * 8];
        colors[0] = colors[4] = _displayedColor.r;
        colors[1] = colors[5] = _displayedColor.g;
        colors[2] = colors[6] = _displayedColor.b;
        colors[3] = colors[7] = 255;

        // Fast mode computes the edges of the new point alone. The second point is the exception:
        // the first had no direction when it was added, so both are computed then.
        if (n > 0 && m_bFastMode) {
            if (n > 1) {
                ccVertexLineToPolygon(m_pPointVertexes, m_fStroke, m_pVertices, n, 1);
            } else {
                ccVertexLineToPolygon(m_pPointVertexes, m_fStroke, m_pVertices, 0, 2);
            }
        }
        ++m_uNuPoints;
    }

    // Otherwise the edges of all points are recomputed on every update, after the count includes
    // the new one.
    if (!m_bFastMode) ccVertexLineToPolygon(m_pPointVertexes, m_fStroke, m_pVertices, 0, m_uNuPoints);

    // Texture coordinates run from the oldest point (v 0) to the newest.
    if (m_uNuPoints && m_uPreviousNuPoints != m_uNuPoints) {
        // Four points get v 0, 0.25, 0.5 and 0.75. The values depend on the count alone, so they
        // still hold when one point fades and another joins in the same update.
        const float texDelta = 1.0f / m_uNuPoints;
        for (unsigned int i = 0; i < m_uNuPoints; ++i) {
            m_pTexCoords[i * 2] = tex2(0, texDelta * i);
            m_pTexCoords[i * 2 + 1] = tex2(1, texDelta * i);
        }
        m_uPreviousNuPoints = m_uNuPoints;
    }
}

void CCMotionStreak::draw()
{
    // A streak whose image did not load draws nothing.
    if (m_uNuPoints <= 1 || !m_pTexture || !m_pShaderProgram) return;

    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    ccGLBindTexture2D(m_pTexture->getName());

    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pVertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_pTexCoords);
    // GL_TRUE scales the bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_pColorPointer);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, (GLsizei)m_uNuPoints * 2);
    CC_INCREMENT_GL_DRAWS(1);
}

}  // namespace basalt
