#pragma once
// A fading textured ribbon that trails a moving point. Game code sets the
// head with setPosition every frame; each update appends the head as a new
// point once it has moved far enough, fades every point over the fade time,
// drops the faded ones and the draw shows the points as one triangle strip
// of the stroke's width. The node itself stays at its parent's origin.

#include <GLES2/gl2.h>

#include "basalt/base/ccTypes.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/nodes/CCTextureProtocol.h"

namespace basalt {

class CCTexture2D;

class CCMotionStreak : public CCNodeRGBA, public CCTextureProtocol
{
public:
    // minSeg -1 means a fifth of the stroke. Null when the streak cannot be
    // made.
    static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& color, const char* path);

    CCMotionStreak();
    ~CCMotionStreak() override;

    bool initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, CCTexture2D* texture);

    // Moves the head; the node itself does not move.
    void setPosition(const CCPoint& position) override;
    using CCNode::setPosition;
    void update(float delta) override;
    void draw() override;

    // The streak's alpha comes from its fading alone.
    GLubyte getOpacity() override { return 0; }
    void setOpacity(GLubyte opacity) override { (void)opacity; }
    void setOpacityModifyRGB(bool bValue) override { (void)bValue; }
    bool isOpacityModifyRGB() override { return false; }

    // CCTextureProtocol
    CCTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    bool isFastMode() const { return m_bFastMode; }
    void setFastMode(bool fastMode) { m_bFastMode = fastMode; }
    bool isStartingPositionInitialized() const { return m_bStartingPositionInitialized; }

    // Read-only views of the live points, oldest first.
    unsigned int getMaxPoints() const { return m_uMaxPoints; }
    unsigned int getNumberOfPoints() const { return m_uNuPoints; }
    float getMinSegSquared() const { return m_fMinSeg; }
    const CCPoint* getPoints() const { return m_pPointVertexes; }
    const float* getPointStates() const { return m_pPointState; }
    const ccVertex2F* getVertices() const { return m_pVertices; }
    const GLubyte* getColors() const { return m_pColorPointer; }
    const ccTex2F* getTexCoords() const { return m_pTexCoords; }

protected:
    void freeArrays();

    bool m_bFastMode;
    bool m_bStartingPositionInitialized;
    CCTexture2D* m_pTexture;
    ccBlendFunc m_tBlendFunc;
    CCPoint m_tPositionR;
    float m_fStroke;
    float m_fFadeDelta;
    float m_fMinSeg;
    unsigned int m_uMaxPoints;
    unsigned int m_uNuPoints;
    unsigned int m_uPreviousNuPoints;
    CCPoint* m_pPointVertexes;
    float* m_pPointState;
    ccVertex2F* m_pVertices;
    GLubyte* m_pColorPointer;
    ccTex2F* m_pTexCoords;

private:
    CCMotionStreak(const CCMotionStreak&) = delete;
    CCMotionStreak& operator=(const CCMotionStreak&) = delete;
};

}  // namespace basalt
