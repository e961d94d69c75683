#pragma once
// Collision contours of a bone's sprite display: each contour becomes a
// body whose calculated vertices follow the display's transform while the
// display is the one shown.

#include "basalt/base/CCAffineTransform.h"
#include "basalt/base/CCArray.h"
#include "basalt/base/CCObject.h"

namespace basalt {
namespace extension {

class CCBone;
class CCContourData;

// A reference-counted point, as contour vertex lists hold them.
class CCContourVertex2 : public CCObject
{
public:
    CCContourVertex2(float xx, float yy)
        : x(xx)
        , y(yy)
    {
    }
    ~CCContourVertex2() override {}

    float x;
    float y;
};

class ColliderBody : public CCObject
{
public:
    explicit ColliderBody(CCContourData* contourData);
    ~ColliderBody() override;

    virtual CCArray* getCalculatedVertexList() { return m_pCalculatedVertexList; }
    CCContourData* getContourData() { return m_pContourData; }

private:
    CCContourData* m_pContourData;
    CCArray* m_pCalculatedVertexList;
};

class CCColliderDetector : public CCObject
{
public:
    static CCColliderDetector* create(CCBone* bone);

    CCColliderDetector();
    ~CCColliderDetector() override;

    virtual bool init();
    virtual bool init(CCBone* bone);
    virtual CCBone* getBone() { return m_pBone; }
    virtual void setBone(CCBone* bone) { m_pBone = bone; }

    void addContourData(CCContourData* contourData);
    void addContourDataList(CCArray* contourDataList);
    void setActive(bool active);
    bool getActive() const { return m_bActive; }
    CCArray* getColliderBodyList() { return m_pColliderBodyList; }
    // Maps every contour vertex by t into the body's calculated vertex, when
    // active.
    void updateTransform(const CCAffineTransform& t);

private:
    CCArray* m_pColliderBodyList;
    CCBone* m_pBone;
    bool m_bActive;
};

}  // namespace extension
}  // namespace basalt
