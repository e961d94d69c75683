#pragma once
// The particle system that draws: one textured, coloured, possibly rotated
// quad per particle slot, written during the simulation pass, uploaded
// after it and drawn with one indexed call.

#include <GLES2/gl2.h>

#include "basalt/base/ccTypes.h"
#include "basalt/particles/CCParticleSystem.h"

namespace basalt {

class CCParticleSystemQuad : public CCParticleSystem
{
public:
    // An autoreleased, active system loaded from the plist, at the plist's
    // source position with its texture set; null when the file fails.
    static CCParticleSystemQuad* create(const char* plistFile);

    CCParticleSystemQuad();
    ~CCParticleSystemQuad() override;

    void draw() override;
    void setBatchNode(CCNode* batchNode) override;
    void setTotalParticles(unsigned int total) override;
    void setTexture(CCTexture2D* texture) override;
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
    void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) override;
    void postStep() override;

    // The texture and the part of it (in points) every particle shows.
    void setTextureWithRect(CCTexture2D* texture, const CCRect& rect);
    void initTexCoordsWithRect(const CCRect& rect);

    // The quad of slot i (0 .. getTotalParticles() - 1).
    const ccV3F_C4B_T2F_Quad* getQuads() const { return m_pQuads; }

protected:
    bool allocMemory();
    void initIndices();
    void setupVBOandVAO();
    // Points the three attributes into the bound vertex buffer.
    void pointAttributes();
    // Deletes the vertex-array object and both buffers.
    void deleteGLObjects();

    ccV3F_C4B_T2F_Quad* m_pQuads;
    GLushort* m_pIndices;
    GLuint m_uVAOname;
    GLuint m_pBuffersVBO[2];

private:
    CCParticleSystemQuad(const CCParticleSystemQuad&) = delete;
    CCParticleSystemQuad& operator=(const CCParticleSystemQuad&) = delete;
};

}  // namespace basalt
