/*
 * Builds and draws the two kinds of deformable mesh. calculateVertexPoints gets its buffers from
 * allocateMesh, fills positions, texture coordinates and indices, then copies the positions into
 * the original buffer. The setters change the current positions alone, blit draws those, and reuse
 * turns the current shape into the new original. Vertices and tiles are stored column by column,
 * so the slot of (x, y) is x times the column length plus y; the building loops and the accessors
 * must keep the same order.
 */
#include "basalt/effects/CCGrid.h"

#include <cstdlib>
#include <cstring>

#include "basalt/base/CCCommon.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/textures/CCTexture2D.h"

namespace basalt {

// ============================================================ CCGridMesh

CCGridMesh::CCGridMesh()
    : m_pTexCoordinates(nullptr)
    , m_pVertices(nullptr)
    , m_pOriginalVertices(nullptr)
    , m_pIndices(nullptr)
{
}

// The buffers are owned by the mesh and come from malloc, hence free rather than delete.
CCGridMesh::~CCGridMesh(void)
{
    CC_SAFE_FREE(m_pTexCoordinates);
    CC_SAFE_FREE(m_pVertices);
    CC_SAFE_FREE(m_pIndices);
    CC_SAFE_FREE(m_pOriginalVertices);
}

// Old buffers go first, so a grid that already has a mesh can be built again. The four are
// accepted or dropped together: one failed malloc gives up the rest, and a caller has to stop
// filling when this returns false.
bool CCGridMesh::allocateMesh(size_t vertexCount, size_t indexCount)
{
    CC_SAFE_FREE(m_pVertices);
    CC_SAFE_FREE(m_pOriginalVertices);
    CC_SAFE_FREE(m_pTexCoordinates);
    CC_SAFE_FREE(m_pIndices);

    m_pVertices = malloc(vertexCount * sizeof(ccVertex3F));
    m_pOriginalVertices = malloc(vertexCount * sizeof(ccVertex3F));
    m_pTexCoordinates = malloc(vertexCount * sizeof(ccVertex2F));
    m_pIndices = static_cast<GLushort*>(malloc(indexCount * sizeof(GLushort)));
    if (m_pVertices && m_pOriginalVertices && m_pTexCoordinates && m_pIndices) {
        return true;
    }
    // Logged before the size is zeroed below, so the message still tells which grid was asked for.
    CCLog("grid of %g x %g cells: out of memory for its mesh; the grid is left empty", m_sGridSize.width,
          m_sGridSize.height);
    CC_SAFE_FREE(m_pVertices);
    CC_SAFE_FREE(m_pOriginalVertices);
    CC_SAFE_FREE(m_pTexCoordinates);
    CC_SAFE_FREE(m_pIndices);
    // Nothing is in a 0 x 0 grid: every accessor and the drawing then leave
    // the missing buffers alone.
    m_sGridSize = CCSizeZero;
    return false;
}

void CCGridMesh::blit(void)
{
    // The cell count, not the vertex count. A 4 x 3 grid gives 12 cells, so 72 indices and 24
    // triangles; a grid emptied by allocateMesh gives 0 and the draw call has nothing to do.
    int n = static_cast<int>(m_sGridSize.width * m_sGridSize.height);

    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    // The pointers are client memory, which GL reads as such only while no buffer object is bound;
    // with one bound they would be taken as offsets into it. Stride 0 means the floats are tightly
    // packed.
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, m_pVertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_pTexCoordinates);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, m_pIndices);
    CC_INCREMENT_GL_DRAWS(1);
}

// ============================================================== CCGrid3D

CCGrid3D::CCGrid3D() {}

CCGrid3D::~CCGrid3D(void) {}

// The result is autoreleased, so a caller that wants to keep it must retain it. A failed init
// gives null.
CCGrid3D* CCGrid3D::create(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped)
{
    CCGrid3D* pRet = new CCGrid3D();
    if (pRet->initWithSize(gridSize, pTexture, bFlipped)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

CCGrid3D* CCGrid3D::create(const CCSize& gridSize)
{
    CCGrid3D* pRet = new CCGrid3D();
    if (pRet->initWithSize(gridSize)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

// The upper bounds are inclusive because w x h cells have (w + 1) x (h + 1) corner points: in a 4
// x 3 grid (4, 3) is the last one. The null test turns the accessors away while there is no mesh.
bool CCGrid3D::inGrid(const CCPoint& pos) const
{
    return pos.x >= 0 && pos.y >= 0 && pos.x <= m_sGridSize.width && pos.y <= m_sGridSize.height &&
           m_pVertices != nullptr;
}

void CCGrid3D::calculateVertexPoints(void)
{
    float width = static_cast<float>(m_pTexture->getPixelsWide());
    float height = static_cast<float>(m_pTexture->getPixelsHigh());
    // Content height can be smaller than the texture's height when the texture is padded. Flipping
    // mirrors within the content, while the division uses the full height: with content 320 in a
    // texture of 512, y 0 maps to 320 / 512 = 0.625 and y 320 to 0.
    float imageH = m_pTexture->getContentSizeInPixels().height;

    int gw = static_cast<int>(m_sGridSize.width);
    int gh = static_cast<int>(m_sGridSize.height);

    unsigned int numOfPoints = static_cast<unsigned int>((gw + 1) * (gh + 1));
    if (!allocateMesh(numOfPoints, static_cast<size_t>(gw * gh) * 6)) {
        return;
    }

    GLfloat* vertArray = static_cast<GLfloat*>(m_pVertices);
    GLfloat* texArray = static_cast<GLfloat*>(m_pTexCoordinates);
    GLushort* idxArray = m_pIndices;

    for (int x = 0; x < gw; ++x) {
        for (int y = 0; y < gh; ++y) {
            // Cells take their index slots row by row, unlike the vertices. That affects just the
            // drawing order, as each cell still gets its own six slots.
            int idx = (y * gw) + x;

            GLfloat x1 = x * m_obStep.x;
            GLfloat x2 = x1 + m_obStep.x;
            GLfloat y1 = y * m_obStep.y;
            GLfloat y2 = y1 + m_obStep.y;

            // a, b, c and d run around the cell from its (x1, y1) corner, with gh + 1 points in a
            // column. In a 4 x 3 grid, cell (1, 2) has a = 1 * 4 + 2 = 6, b = 10, c = 11 and d =
            // 7.
            GLushort a = static_cast<GLushort>(x * (gh + 1) + y);
            GLushort b = static_cast<GLushort>((x + 1) * (gh + 1) + y);
            GLushort c = static_cast<GLushort>((x + 1) * (gh + 1) + (y + 1));
            GLushort d = static_cast<GLushort>(x * (gh + 1) + (y + 1));

            // Two triangles sharing the diagonal b-d, both wound the same way.
            GLushort tempidx[6] = {a, b, d, b, c, d};
            memcpy(&idxArray[6 * idx], tempidx, 6 * sizeof(GLushort));

            // Offsets in floats: three per position here, two per texture coordinate in tex1. The
            // four corner lists must stay in the order a, b, c, d, since the loop below pairs them
            // by position.
            int l1[4] = {a * 3, b * 3, c * 3, d * 3};
            ccVertex3F e = {x1, y1, 0};
            ccVertex3F f = {x2, y1, 0};
            ccVertex3F g = {x2, y2, 0};
            ccVertex3F h = {x1, y2, 0};

            ccVertex3F l2[4] = {e, f, g, h};

            int tex1[4] = {a * 2, b * 2, c * 2, d * 2};
            CCPoint tex2[4] = {CCPoint(x1, y1), CCPoint(x2, y1), CCPoint(x2, y2), CCPoint(x1, y2)};

            // An inner point belongs to four cells and is written by each of them; the last write
            // stays.
            for (int i = 0; i < 4; ++i) {
                vertArray[l1[i]] = l2[i].x;
                vertArray[l1[i] + 1] = l2[i].y;
                vertArray[l1[i] + 2] = l2[i].z;

                texArray[tex1[i]] = tex2[i].x / width;
                if (m_bIsTextureFlipped) {
                    texArray[tex1[i] + 1] = (imageH - tex2[i].y) / height;
                } else {
                    texArray[tex1[i] + 1] = tex2[i].y / height;
                }
            }
        }
    }

    // Both buffers start equal, so an effect can work out a displacement from the undisturbed
    // position.
    memcpy(m_pOriginalVertices, m_pVertices, numOfPoints * sizeof(ccVertex3F));
}

ccVertex3F CCGrid3D::vertex(const CCPoint& pos)
{
    return vertexIn(m_pVertices, pos);
}

ccVertex3F CCGrid3D::originalVertex(const CCPoint& pos)
{
    return vertexIn(m_pOriginalVertices, pos);
}

ccVertex3F CCGrid3D::vertexIn(const GLvoid* vertices, const CCPoint& pos) const
{
    ccVertex3F vert = {0, 0, 0};
    if (!inGrid(pos)) {
        return vert;
    }
    // Same layout as in calculateVertexPoints: in a grid of height 3, point (1, 2) is vertex 6 and
    // starts at float 18.
    int index = static_cast<int>(pos.x * (m_sGridSize.height + 1) + pos.y) * 3;
    const float* vertArray = static_cast<const float*>(vertices);
    vert.x = vertArray[index];
    vert.y = vertArray[index + 1];
    vert.z = vertArray[index + 2];
    return vert;
}

// Changes the current position alone. originalVertex keeps its answer until reuse or a rebuild.
void CCGrid3D::setVertex(const CCPoint& pos, const ccVertex3F& vertex)
{
    if (!inGrid(pos)) {
        return;
    }
    int index = static_cast<int>(pos.x * (m_sGridSize.height + 1) + pos.y) * 3;
    float* vertArray = static_cast<float*>(m_pVertices);
    vertArray[index] = vertex.x;
    vertArray[index + 1] = vertex.y;
    vertArray[index + 2] = vertex.z;
}

// Each call uses up one of the m_nReuseGrid turns and makes the deformed shape the starting shape,
// so what follows builds on it. With no turns left the original stays as it was.
void CCGrid3D::reuse(void)
{
    if (m_nReuseGrid > 0) {
        unsigned int numOfPoints = static_cast<unsigned int>((m_sGridSize.width + 1) * (m_sGridSize.height + 1));
        memcpy(m_pOriginalVertices, m_pVertices, numOfPoints * sizeof(ccVertex3F));
        --m_nReuseGrid;
    }
}

// ========================================================= CCTiledGrid3D

CCTiledGrid3D::CCTiledGrid3D() {}

CCTiledGrid3D::~CCTiledGrid3D(void) {}

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped)
{
    CCTiledGrid3D* pRet = new CCTiledGrid3D();
    if (pRet->initWithSize(gridSize, pTexture, bFlipped)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize)
{
    CCTiledGrid3D* pRet = new CCTiledGrid3D();
    if (pRet->initWithSize(gridSize)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

// Strict upper bounds, unlike CCGrid3D: positions name cells here, so the last one in a 4 x 3 grid
// is (3, 2).
bool CCTiledGrid3D::inGrid(const CCPoint& pos) const
{
    return pos.x >= 0 && pos.y >= 0 && pos.x < m_sGridSize.width && pos.y < m_sGridSize.height &&
           m_pVertices != nullptr;
}

// Every cell gets four vertices of its own, which is what lets tiles separate. A 4 x 3 grid takes
// 48 vertices, where the shared mesh takes 20.
void CCTiledGrid3D::calculateVertexPoints(void)
{
    float width = static_cast<float>(m_pTexture->getPixelsWide());
    float height = static_cast<float>(m_pTexture->getPixelsHigh());
    float imageH = m_pTexture->getContentSizeInPixels().height;

    int numQuads = static_cast<int>(m_sGridSize.width * m_sGridSize.height);
    if (!allocateMesh(static_cast<size_t>(numQuads) * 4, static_cast<size_t>(numQuads) * 6)) {
        return;
    }

    GLfloat* vertArray = static_cast<GLfloat*>(m_pVertices);
    GLfloat* texArray = static_cast<GLfloat*>(m_pTexCoordinates);
    GLushort* idxArray = m_pIndices;

    // Corners are written as (x1, y1), (x2, y1), (x1, y2), (x2, y2). setTile and tileIn copy a
    // ccQuad3 straight over these twelve floats, so its members must follow that order. Keeping y
    // as the inner loop gives tile (x, y) the quad number x * height + y.
    for (int x = 0; x < m_sGridSize.width; x++) {
        for (int y = 0; y < m_sGridSize.height; y++) {
            float x1 = x * m_obStep.x;
            float x2 = x1 + m_obStep.x;
            float y1 = y * m_obStep.y;
            float y2 = y1 + m_obStep.y;

            *vertArray++ = x1;
            *vertArray++ = y1;
            *vertArray++ = 0;
            *vertArray++ = x2;
            *vertArray++ = y1;
            *vertArray++ = 0;
            *vertArray++ = x1;
            *vertArray++ = y2;
            *vertArray++ = 0;
            *vertArray++ = x2;
            *vertArray++ = y2;
            *vertArray++ = 0;

            float newY1 = y1;
            float newY2 = y2;
            // Flipping touches the texture coordinates alone. With an image height of 320 and
            // steps of 80, the bottom row's 0 to 80 becomes 320 to 240.
            if (m_bIsTextureFlipped) {
                newY1 = imageH - y1;
                newY2 = imageH - y2;
            }

            *texArray++ = x1 / width;
            *texArray++ = newY1 / height;
            *texArray++ = x2 / width;
            *texArray++ = newY1 / height;
            *texArray++ = x1 / width;
            *texArray++ = newY2 / height;
            *texArray++ = x2 / width;
            *texArray++ = newY2 / height;
        }
    }

    // Quad 2 uses vertices 8 to 11 and index slots 12 to 17: 8, 9, 10 and 9, 10, 11. The two
    // triangles wind in opposite directions, so drawing whole tiles depends on face culling being
    // off.
    for (int x = 0; x < numQuads; x++) {
        idxArray[x * 6 + 0] = static_cast<GLushort>(x * 4 + 0);
        idxArray[x * 6 + 1] = static_cast<GLushort>(x * 4 + 1);
        idxArray[x * 6 + 2] = static_cast<GLushort>(x * 4 + 2);

        idxArray[x * 6 + 3] = static_cast<GLushort>(x * 4 + 1);
        idxArray[x * 6 + 4] = static_cast<GLushort>(x * 4 + 2);
        idxArray[x * 6 + 5] = static_cast<GLushort>(x * 4 + 3);
    }

    memcpy(m_pOriginalVertices, m_pVertices, numQuads * 12 * sizeof(GLfloat));
}

void CCTiledGrid3D::setTile(const CCPoint& pos, const ccQuad3& coords)
{
    if (!inGrid(pos)) {
        return;
    }
    // Four vertices of three floats per quad: in a grid of height 3, tile (1, 2) is quad 5 and
    // starts at float 60.
    int idx = static_cast<int>(m_sGridSize.height * pos.x + pos.y) * 4 * 3;
    float* vertArray = static_cast<float*>(m_pVertices);
    memcpy(&vertArray[idx], &coords, sizeof(ccQuad3));
}

ccQuad3 CCTiledGrid3D::originalTile(const CCPoint& pos)
{
    return tileIn(m_pOriginalVertices, pos);
}

ccQuad3 CCTiledGrid3D::tile(const CCPoint& pos)
{
    return tileIn(m_pVertices, pos);
}

ccQuad3 CCTiledGrid3D::tileIn(const GLvoid* vertices, const CCPoint& pos) const
{
    ccQuad3 ret;
    memset(&ret, 0, sizeof(ret));
    if (!inGrid(pos)) {
        return ret;
    }
    int idx = static_cast<int>(m_sGridSize.height * pos.x + pos.y) * 4 * 3;
    const float* vertArray = static_cast<const float*>(vertices);
    memcpy(&ret, &vertArray[idx], sizeof(ccQuad3));
    return ret;
}

// The tiled form of CCGrid3D::reuse, copying twelve floats per quad instead of one shared vertex
// per point.
void CCTiledGrid3D::reuse(void)
{
    if (m_nReuseGrid > 0) {
        int numQuads = static_cast<int>(m_sGridSize.width * m_sGridSize.height);
        memcpy(m_pOriginalVertices, m_pVertices, numQuads * 12 * sizeof(GLfloat));
        --m_nReuseGrid;
    }
}

}  // namespace basalt
