/*
 * Turns plain spec structs into the armature library's own data objects and stores them in the
 * shared CCArmatureDataManager, so a case needs no file: it calls registerArmature, then
 * CCArmature::create with the same name. The data manager and the sprite frame cache are shared by
 * all cases, so a later case can meet what an earlier one registered. drawAndRead then checks the
 * drawn pixels, and EventLog the order of the callbacks.
 */
#pragma once
// Armatures described in code for the node, bone and animation tests: bones
// with sprite displays on one shared two-colour texture, and movements of
// key frames, registered with the data manager under a name.

#include <GLES2/gl2.h>

#include <functional>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/sprites/CCSpriteFrame.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCArmatureAnimation.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/armature/CCBone.h"
#include "extensions/studio/armature/CCDatas.h"
#include "sprites/SpriteTestSupport.h"

namespace basalt {
namespace test {

using namespace basalt::extension;

// One animation frame at normal speed: update(kStep) moves a movement on by one frame, update(4 *
// kStep) by four.
const float kStep = 1.0f / 60.0f;

// The tests fill this by position, so the field order matters: {0, 30, 0, 0, "out"} is frame 0 at
// (30, 0) with display 0 and event "out".
struct KeyFrameSpec
{
    int index;
    float x, y;
    // Index into BoneSpec::displays.
    int display = 0;
    std::string event = "";
    int easing = 0;
    int zOrder = 0;
    float skewX = 0, skewY = 0;  // radians; skewX = -skewY turns the bone
    float scaleX = 1, scaleY = 1;
};

struct TrackSpec
{
    // Matches a BoneSpec name. A bone without a track is hidden while the movement plays, unless
    // it ignores movement data.
    std::string bone;
    std::vector<KeyFrameSpec> frames;
};

struct MovementSpec
{
    std::string name;
    // Counted in frames: "swing" has key frames 0 and 10 and a duration of 11.
    int duration;
    // Frames of blend-in before the movement proper: with 2, "spin" raises its start event at step
    // 2.
    int durationTo;
    int durationTween;
    bool loop;
    std::vector<TrackSpec> tracks;
};

struct BoneSpec
{
    std::string name;
    // Empty for a top bone. The parent may be listed after its child.
    std::string parent;
    // Sprite frame names, "@armature" for a nested armature, or a particle
    // file (a name ending in ".plist").
    std::vector<std::string> displays;
};

// "red.png" and "blue.png": 20x20 frames side by side on one texture.
inline void addColourFrames()
{
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    // Both frames are added together, so finding one is enough; returning here keeps every
    // armature on the same texture.
    if (cache->spriteFrameByName("red.png")) return;
    std::vector<uint8_t> px(40 * 20 * 4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // Four bytes a pixel, row by row: x = 20, y = 3 starts at byte (3 * 40 + 20) * 4 =
            // 560, the first blue pixel of its row.
            uint8_t* p = &px[(size_t)(y * 40 + x) * 4];
            p[0] = x < 20 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 20 ? 0 : 255;
            p[3] = 255;
        }
    CCTexture2D* texture = rawTexture(40, 20, px);
    cache->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 20, 20)), "red.png");
    cache->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(20, 0, 20, 20)), "blue.png");
}

// Registers armature and animation data under the name (replacing any).
inline void registerArmature(const std::string& name, const std::vector<BoneSpec>& bones,
                             const std::vector<MovementSpec>& movements, float version = 0.3f)
{
    addColourFrames();
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    CCArmatureData* armature = CCArmatureData::create();
    armature->name = name;
    armature->dataVersion = version;
    for (const BoneSpec& b : bones) {
        CCBoneData* bone = new CCBoneData();
        bone->init();
        bone->name = b.name;
        bone->parentName = b.parent;
        for (const std::string& d : b.displays) {
            // "@name" shows the armature of that name.
            CCDisplayData* display = nullptr;
            // A lone "@" has no name after it and falls through to the sprite case.
            if (d.size() > 1 && d[0] == '@') {
                display = new CCArmatureDisplayData();
                // The size test comes first so that size() - 6 cannot wrap around on a short name.
                display->displayName = d.substr(1);
            } else if (d.size() > 6 && d.compare(d.size() - 6, 6, ".plist") == 0) {
                display = new CCParticleDisplayData();
                display->displayName = d;
            } else {
                display = new CCSpriteDisplayData();
                display->displayName = d;
            }
            bone->addDisplayData(display);
            // Drops the reference that new gave; the bone data keeps the display from here on.
            // Bones, tracks, frames and movements below follow the same pattern.
            display->release();
        }
        armature->addBoneData(bone);
        bone->release();
    }
    CCAnimationData* animation = CCAnimationData::create();
    animation->name = name;
    for (const MovementSpec& m : movements) {
        CCMovementData* movement = new CCMovementData();
        movement->name = m.name;
        movement->duration = m.duration;
        movement->durationTo = m.durationTo;
        movement->durationTween = m.durationTween;
        movement->loop = m.loop;
        for (const TrackSpec& t : m.tracks) {
            CCMovementBoneData* track = new CCMovementBoneData();
            track->init();
            track->name = t.bone;
            for (const KeyFrameSpec& k : t.frames) {
                CCFrameData* frame = new CCFrameData();
                frame->frameIndex = k.index;
                frame->x = k.x;
                frame->y = k.y;
                frame->displayIndex = k.display;
                frame->eventName = k.event;
                frame->tweenEasing = k.easing;
                frame->zOrder = k.zOrder;
                frame->skewX = k.skewX;
                frame->skewY = k.skewY;
                frame->scaleX = k.scaleX;
                frame->scaleY = k.scaleY;
                track->addFrameData(frame);
                frame->release();
            }
            movement->addMovementBoneData(track);
            track->release();
        }
        animation->addMovement(movement);
        movement->release();
    }
    // Cases reuse names with different bones, so both old entries go before the new pair is added.
    manager->removeArmatureData(name.c_str());
    manager->removeAnimationData(name.c_str());
    manager->addArmatureData(name.c_str(), armature);
    manager->addAnimationData(name.c_str(), animation);
}

// Draws the node alone on black and reads one pixel back (alpha ignored).
inline Pixel drawAndRead(CCNode* node, int x, int y)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    node->visit();
    Pixel p = HeadlessGL::instance().readPixel(x, y);
    // Blending can leave any alpha in the framebuffer; a fixed 255 lets the result compare equal
    // to opaque colours such as kRed.
    p.a = 255;
    return p;
}

// Writes down every event an armature raises, and may act on one.
class EventLog : public CCObject
{
public:
    void onMovement(CCArmature* armature, int kind, const char* name)
    {
        // Gives entries such as "start swing @0"; a kind that is neither start nor complete is
        // logged as a loop.
        entries.push_back(std::string(kind == kMovementStart      ? "start "
                                      : kind == kMovementComplete ? "complete "
                                                                  : "loop ") +
                          name + " @" + std::to_string(step));
        // Runs after the entry is written, so an event is on record even if the hook removes the
        // armature.
        if (onMovementHook) onMovementHook(armature, kind);
    }
    void onFrame(CCBone* bone, const char* event, int keyFrame, int current)
    {
        // "frame arm in 10/10 @11" is bone, event, key frame index, played frame index and step.
        entries.push_back("frame " + bone->getName() + " " + event + " " + std::to_string(keyFrame) + "/" +
                          std::to_string(current) + " @" + std::to_string(step));
        if (onFrameHook) onFrameHook(bone);
    }
    // The armature calls back into this object, so the log must outlive every update or play of
    // it.
    void listenTo(CCArmature* armature)
    {
        armature->getAnimation()->setMovementEventCallback(this, movementEvent_selector(EventLog::onMovement));
        armature->getAnimation()->setFrameEventCallback(this, frameEvent_selector(EventLog::onFrame));
    }
    std::vector<std::string> entries;
    // Advanced by the test, not by the log: events raised by play before the first update carry
    // @0.
    int step = 0;
    std::function<void(CCArmature*, int)> onMovementHook;
    std::function<void(CCBone*)> onFrameHook;
};

}  // namespace test
}  // namespace basalt
