#pragma once
// The records an armature file describes, after reading and before any node
// is built from them: armatures of bones with their displays, animations of
// movements with the key frames of every bone, and the sub-textures of the
// atlas with their collision contours. Shared read-only after loading.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"
#include "basalt/base/ccTypes.h"

namespace basalt {
namespace extension {

enum DisplayType {
    CS_DISPLAY_SPRITE = 0,
    CS_DISPLAY_ARMATURE = 1,
    CS_DISPLAY_PARTICLE = 2,
    CS_DISPLAY_MAX = 3,
};

// Position, skew (radians; together they carry the rotation), scale and
// colour of a bone, key frame or skin.
class CCBaseData : public CCObject
{
public:
    CCBaseData();
    ~CCBaseData() override;
    CCBaseData(const CCBaseData&) = delete;
    CCBaseData& operator=(const CCBaseData& other);

    virtual void copy(const CCBaseData* node);
    // This record := to - from; with limit, skews are brought into -pi..pi;
    // to's tweenRotate adds its extra turns after that.
    virtual void subtract(CCBaseData* from, CCBaseData* to, bool limit);
    virtual void setColor(const ccColor4B& color);
    virtual ccColor4B getColor();

    float x;
    float y;
    int zOrder;
    float skewX;
    float skewY;
    float scaleX;
    float scaleY;
    float tweenRotate;
    bool useColorInfo;
    int a;
    int r;
    int g;
    int b;
};

class CCDisplayData : public CCObject
{
public:
    CCDisplayData();
    ~CCDisplayData() override;

    virtual void copy(CCDisplayData* displayData);

    int displayType;
    std::string displayName;
};

class CCSpriteDisplayData : public CCDisplayData
{
public:
    CCSpriteDisplayData();
    ~CCSpriteDisplayData() override;

    void copy(CCDisplayData* displayData) override;

    CCBaseData skinData;
};

class CCArmatureDisplayData : public CCDisplayData
{
public:
    CCArmatureDisplayData();
    ~CCArmatureDisplayData() override;
};

class CCParticleDisplayData : public CCDisplayData
{
public:
    CCParticleDisplayData();
    ~CCParticleDisplayData() override;
};

class CCBoneData : public CCBaseData
{
public:
    CCBoneData();
    ~CCBoneData() override;

    virtual bool init();
    void addDisplayData(CCDisplayData* displayData);
    CCDisplayData* getDisplayData(int index);

    std::string name;
    std::string parentName;
    CCArray displayDataList;
};

class CCArmatureData : public CCObject
{
public:
    static CCArmatureData* create();

    CCArmatureData();
    ~CCArmatureData() override;

    bool init();
    void addBoneData(CCBoneData* boneData);
    CCBoneData* getBoneData(const char* boneName);

    std::string name;
    CCDictionary boneDataDict;
    float dataVersion;
};

// The parent each bone of an armature hangs from, found by following every
// bone's chain of parents once for all the bones: a bone's chain is walked
// until it meets a bone already settled, so that an armature settles its n
// bones in about n steps, whatever the shape of its tree.
class CCBoneChains
{
public:
    explicit CCBoneChains(CCArmatureData* armature);

    // The described parent of a bone of the armature, or null for a top
    // bone: one that names no parent, or whose chain of parents does not end
    // at a top bone (a parent that is not described, or a loop of parents).
    CCBoneData* parentOf(CCBoneData* bone);
    // Parent names looked up so far: once per bone at most.
    std::size_t lookups() const { return m_lookups; }

private:
    enum class Chain : unsigned char {
        Walking,
        Ends,
        Broken
    };
    struct Mark
    {
        Chain chain;
        CCBoneData* parent;
    };
    CCArmatureData* m_armature;
    std::unordered_map<const CCBoneData*, Mark> m_marks;
    std::vector<CCBoneData*> m_walk;
    std::size_t m_lookups = 0;
};

class CCFrameData : public CCBaseData
{
public:
    CCFrameData();
    ~CCFrameData() override;
    CCFrameData(const CCFrameData&) = delete;
    CCFrameData& operator=(const CCFrameData&) = delete;

    void copy(const CCBaseData* baseData) override;

    int frameIndex;
    int duration;
    int tweenEasing;
    int easingParamCount;
    float* easingParams;
    bool isTween;
    int displayIndex;
    ccBlendFunc blendFunc;
    std::string eventName;
    std::string movementName;
    std::string soundName;
    std::string soundEffectName;
};

class CCMovementBoneData : public CCObject
{
public:
    CCMovementBoneData();
    ~CCMovementBoneData() override;

    virtual bool init();
    void addFrameData(CCFrameData* frameData);
    CCFrameData* getFrameData(int index);

    float delay;
    float scale;
    float duration;
    std::string name;
    CCArray frameList;
};

class CCMovementData : public CCObject
{
public:
    CCMovementData();
    ~CCMovementData() override;

    void addMovementBoneData(CCMovementBoneData* movBoneData);
    CCMovementBoneData* getMovementBoneData(const char* boneName);

    std::string name;
    int duration;
    float scale;
    int durationTo;
    int durationTween;
    bool loop;
    int tweenEasing;
    CCDictionary movementBoneDataDict;
};

class CCAnimationData : public CCObject
{
public:
    static CCAnimationData* create();

    CCAnimationData();
    ~CCAnimationData() override;

    void addMovement(CCMovementData* movData);
    CCMovementData* getMovement(const char* movementName);
    int getMovementCount() const { return (int)movementNames.size(); }

    std::string name;
    CCDictionary movementDataDict;
    std::vector<std::string> movementNames;
};

class CCContourData : public CCObject
{
public:
    CCContourData();
    ~CCContourData() override;

    virtual bool init();
    virtual void addVertex(const CCPoint& vertex);

    CCArray vertexList;
};

class CCTextureData : public CCObject
{
public:
    CCTextureData();
    ~CCTextureData() override;

    virtual bool init();
    void addContourData(CCContourData* contourData);
    CCContourData* getContourData(int index);

    float height;
    float width;
    float pivotX;
    float pivotY;
    std::string name;
    CCArray contourDataList;
};

}  // namespace extension
}  // namespace basalt
