/*
 * Holds the behaviour of the armature records: their starting values, value copies, the difference
 * between two nodes, and the containers that tie them together. Child records go into arrays when
 * they are addressed by index and into dictionaries when they are addressed by name, and the
 * getters return borrowed pointers or null. A dictionary key is the child's name at the time it is
 * added, so names must be set first. CCBoneChains works on a filled armature and resolves parent
 * names to bones, caching what it finds.
 */
#include "extensions/studio/armature/CCDatas.h"

#include <cstdlib>
#include <cstring>

#include "basalt/base/CCCommon.h"
#include "basalt/base/ccTextNumbers.h"
#include "extensions/studio/armature/CCColliderDetector.h"
#include "basalt/base/ccAngles.h"

namespace basalt {
namespace extension {

namespace {

const float kTwoPi = kCCPiF * 2.0f;

// Brings a skew difference into -pi..pi, one turn at most each way.
float limitSkew(float v)
{
    // A difference of 4.712 (270 degrees) becomes -1.571, the short way round. Since a single turn
    // is the limit, a difference of 10 only comes down to 3.717.
    if ((double)v > kCCPi) v -= kTwoPi;
    if ((double)v < -kCCPi) v += kTwoPi;
    return v;
}

}  // namespace

// --------------------------------------------------------------- base data

CCBaseData::CCBaseData()
    : x(0)
    , y(0)
    , zOrder(0)
    , skewX(0)
    , skewY(0)
    , scaleX(1)
    , scaleY(1)
    , tweenRotate(0)
    , useColorInfo(false)
    , a(255)
    , r(255)
    , g(255)
    , b(255)
{
}

CCBaseData::~CCBaseData() {}

// Copies the record's values only: the object's identity and reference
// count stay its own, since a by-value skin is owned by its display.
CCBaseData& CCBaseData::operator=(const CCBaseData& other)
{
    if (this != &other) {
        x = other.x;
        y = other.y;
        zOrder = other.zOrder;
        skewX = other.skewX;
        skewY = other.skewY;
        scaleX = other.scaleX;
        scaleY = other.scaleY;
        tweenRotate = other.tweenRotate;
        useColorInfo = other.useColorInfo;
        a = other.a;
        r = other.r;
        g = other.g;
        b = other.b;
    }
    return *this;
}

// Virtual, so CCFrameData can extend it with its own fields. Null leaves the record as it is. A
// new field has to be added here, in operator= and in subtract where it can be tweened.
void CCBaseData::copy(const CCBaseData* node)
{
    if (!node) return;
    x = node->x;
    y = node->y;
    zOrder = node->zOrder;
    scaleX = node->scaleX;
    scaleY = node->scaleY;
    skewX = node->skewX;
    skewY = node->skewY;
    tweenRotate = node->tweenRotate;
    useColorInfo = node->useColorInfo;
    r = node->r;
    g = node->g;
    b = node->b;
    a = node->a;
}

// Prepares the step from one node to another. The channels hold signed differences afterwards, not
// a colour: going from 255 to 0 stores -255.
void CCBaseData::subtract(CCBaseData* from, CCBaseData* to, bool limit)
{
    if (!from || !to) return;
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    // This record's own flag counts too, so once it has carried colour it goes on computing
    // channel differences.
    if (useColorInfo || from->useColorInfo || to->useColorInfo) {
        // Channels set in code may hold any int: the difference saturates.
        a = ccClampToInt((long long)to->a - from->a);
        r = ccClampToInt((long long)to->r - from->r);
        g = ccClampToInt((long long)to->g - from->g);
        b = ccClampToInt((long long)to->b - from->b);
        useColorInfo = true;
    } else {
        // With no colour on either side the difference is zero, replacing the 255 defaults, which
        // would otherwise count as a change.
        a = r = g = b = 0;
        useColorInfo = false;
    }
    if (limit) {
        skewX = limitSkew(skewX);
        skewY = limitSkew(skewY);
    }
    // Has to follow the limiting, which would fold a whole turn away again. The two skews turn in
    // opposite directions: with a tweenRotate of 1, a skewX and skewY of 0.5 become about 6.783
    // and -5.783.
    if (to->tweenRotate != 0) {
        skewX = (float)((double)skewX + (double)to->tweenRotate * 2 * kCCPi);
        skewY = (float)((double)skewY - (double)to->tweenRotate * 2 * kCCPi);
    }
}

// Sets the channels only; useColorInfo stays as it was.
void CCBaseData::setColor(const ccColor4B& color)
{
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

ccColor4B CCBaseData::getColor()
{
    // Expects channels within 0..255. The cast keeps the low eight bits, so 300 would come out as
    // 44.
    return ccc4((unsigned char)r, (unsigned char)g, (unsigned char)b, (unsigned char)a);
}

// ------------------------------------------------------------ display data

CCDisplayData::CCDisplayData()
    : displayType(CS_DISPLAY_MAX)
{
}

CCDisplayData::~CCDisplayData() {}

void CCDisplayData::copy(CCDisplayData* displayData)
{
    if (!displayData) return;
    displayName = displayData->displayName;
    displayType = displayData->displayType;
}

CCSpriteDisplayData::CCSpriteDisplayData()
{
    displayType = CS_DISPLAY_SPRITE;
}

CCSpriteDisplayData::~CCSpriteDisplayData() {}

// Name and type are taken from any display, the skin only from another sprite display. For null
// both steps do nothing.
void CCSpriteDisplayData::copy(CCDisplayData* displayData)
{
    CCDisplayData::copy(displayData);
    if (CCSpriteDisplayData* sprite = dynamic_cast<CCSpriteDisplayData*>(displayData)) {
        skinData = sprite->skinData;
    }
}

CCArmatureDisplayData::CCArmatureDisplayData()
{
    displayType = CS_DISPLAY_ARMATURE;
}

CCArmatureDisplayData::~CCArmatureDisplayData() {}

CCParticleDisplayData::CCParticleDisplayData()
{
    displayType = CS_DISPLAY_PARTICLE;
}

CCParticleDisplayData::~CCParticleDisplayData() {}

// --------------------------------------------------------------- bone data

CCBoneData::CCBoneData() {}

CCBoneData::~CCBoneData() {}

bool CCBoneData::init()
{
    displayDataList.init();
    return true;
}

void CCBoneData::addDisplayData(CCDisplayData* displayData)
{
    if (displayData) displayDataList.addObject(displayData);
}

// Returns null for an index outside the list, negative ones included. The sign is tested first
// because the cast would turn -1 into a huge number.
CCDisplayData* CCBoneData::getDisplayData(int index)
{
    if (index < 0 || (unsigned int)index >= displayDataList.count()) return nullptr;
    return static_cast<CCDisplayData*>(displayDataList.objectAtIndex((unsigned int)index));
}

// ----------------------------------------------------------- armature data

CCArmatureData* CCArmatureData::create()
{
    CCArmatureData* data = new CCArmatureData();
    if (!data->init()) {
        delete data;
        return nullptr;
    }
    // The caller gets a borrowed object and must retain it to keep it beyond the current
    // autorelease pool.
    data->autorelease();
    return data;
}

CCArmatureData::CCArmatureData()
    : dataVersion(0.1f)
{
}

CCArmatureData::~CCArmatureData() {}

bool CCArmatureData::init()
{
    return true;
}

// The bone is filed under the name it has now. Renaming it later does not move it, and getBoneData
// would still find it under the old name.
void CCArmatureData::addBoneData(CCBoneData* boneData)
{
    if (boneData) boneDataDict.setObject(boneData, boneData->name);
}

CCBoneData* CCArmatureData::getBoneData(const char* boneName)
{
    if (!boneName) return nullptr;
    return static_cast<CCBoneData*>(boneDataDict.objectForKey(std::string(boneName)));
}

// ------------------------------------------------------------- bone chains

CCBoneChains::CCBoneChains(CCArmatureData* armature)
    : m_armature(armature)
{
}

// With hand under arm under root, asking for hand walks all three with two lookups and settles
// them, so asking for arm later needs none. Results are cached by bone pointer, so the armature's
// bones must stay alive and keep their parents while this object is in use.
CCBoneData* CCBoneChains::parentOf(CCBoneData* bone)
{
    if (!bone) return nullptr;
    auto found = m_marks.find(bone);
    if (found == m_marks.end()) {
        // Up the chain until a top bone, a missing parent, a bone settled
        // before, or one on this walk (a loop); then settle the whole walk
        // with what ended it.
        bool ends = false;
        for (CCBoneData* at = bone;;) {
            auto mark = m_marks.find(at);
            if (mark != m_marks.end()) {
                // A bone still marked Walking belongs to this very walk, so the chain is a loop;
                // it does not equal Ends and counts as broken. For a bone settled earlier its
                // result is taken over.
                ends = mark->second.chain == Chain::Ends;
                break;
            }
            m_walk.push_back(at);
            Mark& own = m_marks[at];
            // Marked before its parent is followed, so that a bone naming itself, or a loop such
            // as a, b, a, meets its own mark and the walk stops.
            own.chain = Chain::Walking;
            own.parent = nullptr;
            if (at->parentName.empty()) {
                ends = true;
                break;
            }
            ++m_lookups;
            own.parent = m_armature ? m_armature->getBoneData(at->parentName.c_str()) : nullptr;
            // The named parent is not in the armature: ends stays false and the whole walk is
            // broken.
            if (!own.parent) break;
            at = own.parent;
        }
        // Every bone on the walk leads to the same end, so one result holds for all of them. A
        // bone hanging below a loop is broken as well, though it is not part of the loop.
        for (CCBoneData* walked : m_walk) m_marks[walked].chain = ends ? Chain::Ends : Chain::Broken;
        m_walk.clear();
        // The earlier search gave end(), so the bone is looked up again now that the walk has
        // added it.
        found = m_marks.find(bone);
    }
    // A broken bone may have a parent stored, but it is withheld so that nobody builds a tree on a
    // loop. For a bone at the top the stored parent is already null.
    return found->second.chain == Chain::Ends ? found->second.parent : nullptr;
}

// -------------------------------------------------------------- frame data

CCFrameData::CCFrameData()
    : frameIndex(0)
    , duration(1)
    , tweenEasing(0)
    , easingParamCount(0)
    , easingParams(nullptr)
    , isTween(true)
    , displayIndex(0)
{
    blendFunc.src = 1;    // GL_ONE
    blendFunc.dst = 771;  // GL_ONE_MINUS_SRC_ALPHA
}

CCFrameData::~CCFrameData()
{
    delete[] easingParams;
}

// Makes a deep copy of the easing parameters, so both frames can be destroyed independently. The
// frameIndex and the event, movement and sound names are not copied. A source that is not a frame
// gives only its base values.
void CCFrameData::copy(const CCBaseData* baseData)
{
    CCBaseData::copy(baseData);
    const CCFrameData* frame = dynamic_cast<const CCFrameData*>(baseData);
    // Copying a frame onto itself must stop here, since the array would be deleted below before
    // being read.
    if (!frame || frame == this) return;
    duration = frame->duration;
    displayIndex = frame->displayIndex;
    tweenEasing = frame->tweenEasing;
    easingParamCount = frame->easingParamCount;
    delete[] easingParams;
    easingParams = nullptr;
    if (easingParamCount > 0 && frame->easingParams) {
        easingParams = new float[(size_t)easingParamCount];
        std::memcpy(easingParams, frame->easingParams, sizeof(float) * (size_t)easingParamCount);
    } else {
        // Keeps count and pointer in step when the source has a count but no array.
        easingParamCount = 0;
    }
    blendFunc = frame->blendFunc;
    isTween = frame->isTween;
}

// ------------------------------------------------------ movement bone data

CCMovementBoneData::CCMovementBoneData()
    : delay(0)
    , scale(1)
    , duration(0)
{
}

CCMovementBoneData::~CCMovementBoneData() {}

bool CCMovementBoneData::init()
{
    frameList.init();
    return true;
}

void CCMovementBoneData::addFrameData(CCFrameData* frameData)
{
    if (frameData) frameList.addObject(frameData);
}

// Same bounds rule as CCBoneData::getDisplayData: null outside the list, and the frame stays owned
// by the track.
CCFrameData* CCMovementBoneData::getFrameData(int index)
{
    if (index < 0 || (unsigned int)index >= frameList.count()) return nullptr;
    return static_cast<CCFrameData*>(frameList.objectAtIndex((unsigned int)index));
}

// ----------------------------------------------------------- movement data

CCMovementData::CCMovementData()
    : duration(0)
    , scale(1)
    , durationTo(0)
    , durationTween(0)
    , loop(true)
    , tweenEasing(0)
{
}

CCMovementData::~CCMovementData() {}

void CCMovementData::addMovementBoneData(CCMovementBoneData* movBoneData)
{
    if (movBoneData) movementBoneDataDict.setObject(movBoneData, movBoneData->name);
}

CCMovementBoneData* CCMovementData::getMovementBoneData(const char* boneName)
{
    if (!boneName) return nullptr;
    return static_cast<CCMovementBoneData*>(movementBoneDataDict.objectForKey(std::string(boneName)));
}

// ---------------------------------------------------------- animation data

CCAnimationData* CCAnimationData::create()
{
    CCAnimationData* data = new CCAnimationData();
    data->autorelease();
    return data;
}

CCAnimationData::CCAnimationData() {}

CCAnimationData::~CCAnimationData() {}

// The dictionary serves lookups by name, while movementNames keeps the order of adding and
// supplies getMovementCount. A name added twice appears twice in the list but is a single key.
void CCAnimationData::addMovement(CCMovementData* movData)
{
    if (!movData) return;
    movementDataDict.setObject(movData, movData->name);
    movementNames.push_back(movData->name);
}

CCMovementData* CCAnimationData::getMovement(const char* movementName)
{
    if (!movementName) return nullptr;
    return static_cast<CCMovementData*>(movementDataDict.objectForKey(std::string(movementName)));
}

// ------------------------------------------------------------ contour data

CCContourData::CCContourData() {}

CCContourData::~CCContourData() {}

bool CCContourData::init()
{
    vertexList.init();
    return true;
}

// Appends at the end, so vertices added here keep the caller's order, without the reversal that
// decodeContour applies.
void CCContourData::addVertex(const CCPoint& vertex)
{
    CCContourVertex2* v = new CCContourVertex2(vertex.x, vertex.y);
    // Hands the reference from new to the pool. The vertex lives on through the list's own
    // reference.
    v->autorelease();
    vertexList.addObject(v);
}

// ------------------------------------------------------------ texture data

CCTextureData::CCTextureData()
    : height(0)
    , width(0)
    , pivotX(0.5f)
    , pivotY(0.5f)
{
}

CCTextureData::~CCTextureData() {}

bool CCTextureData::init()
{
    contourDataList.init();
    return true;
}

void CCTextureData::addContourData(CCContourData* contourData)
{
    if (contourData) contourDataList.addObject(contourData);
}

// Returns null when the index is out of range, so callers can ask for a contour without checking
// the count.
CCContourData* CCTextureData::getContourData(int index)
{
    if (index < 0 || (unsigned int)index >= contourDataList.count()) return nullptr;
    return static_cast<CCContourData*>(contourDataList.objectAtIndex((unsigned int)index));
}

}  // namespace extension
}  // namespace basalt
