/*
 * Loads an armature file through the shared CCArmatureDataManager and flattens the stored records
 * into one string, with a line for each bone, display, movement, frame or contour. loadAndDump
 * drives this: the manager reads the file, dumpFile looks up the names kept for that path, and the
 * record dumpers build the text with dumpNode, f4 and sortedKeys. Rounding and sorting keep small
 * float noise and dictionary order out of the result. As the manager is shared state, the dump has
 * to happen between adding the file and removing it.
 */
#pragma once
// Armature reader tests: one small armature described once and written as
// JSON and ".csb" (the XML form is written by hand, in its own vocabulary),
// and a dump of every record a file stored, so that encodings compare as
// text.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../DocTree.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/armature/CCColliderDetector.h"
#include "extensions/studio/armature/CCDatas.h"
#include "support/TestFiles.h"

namespace basalt {
namespace test {

using namespace basalt::extension;

// A sprite sheet's list holding one 2 x 2 frame of that name.
inline std::string sheetPlist(const std::string& frame)
{
    // The name goes into the XML as it is, so it must not contain markup characters such as "<" or
    // "&".
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict><key>" +
           frame +
           "</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</string>"
           "<key>sourceSize</key><string>{2,2}</string></dict></dict>"
           "<key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n";
}

// Keeps four significant digits, so 123.456 gives "123.5". Magnitudes below 1e-5 become a plain 0,
// which also turns negative zero into "0" instead of "-0".
inline std::string f4(float v)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%.4g", (double)(std::fabs(v) < 1e-5f ? 0.0f : v));
    return buf;
}

// Sorting by string makes the dump independent of the order in which a reader filled the
// dictionary: "arm" comes before "body" whichever was added first.
inline std::vector<std::string> sortedKeys(CCDictionary* dict)
{
    std::vector<std::string> keys;
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(dict, el)
    {
        keys.push_back(el->getStrKey());
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

inline std::string dumpNode(CCBaseData* d)
{
    std::string s = "x" + f4(d->x) + " y" + f4(d->y) + " z" + std::to_string(d->zOrder) + " k" + f4(d->skewX) + "," +
                    f4(d->skewY) + " s" + f4(d->scaleX) + "," + f4(d->scaleY) + " twR" + f4(d->tweenRotate);
    // Colour is printed only when the record says it uses it, so a file that states a colour and
    // one that leaves it out give different text.
    if (d->useColorInfo) {
        s += " argb" + std::to_string(d->a) + "," + std::to_string(d->r) + "," + std::to_string(d->g) + "," +
             std::to_string(d->b);
    }
    return s;
}

inline std::string dumpArmature(CCArmatureData* a)
{
    std::string out = "armature " + a->name + " v" + f4(a->dataVersion) + "\n";
    for (const std::string& key : sortedKeys(&a->boneDataDict)) {
        CCBoneData* b = a->getBoneData(key.c_str());
        out += " bone " + b->name + " parent=" + b->parentName + " " + dumpNode(b) + "\n";
        // Displays stay in list order, unlike the bones, because frames refer to them by index
        // (displayIndex).
        for (unsigned i = 0; i < b->displayDataList.count(); ++i) {
            CCDisplayData* d = static_cast<CCDisplayData*>(b->displayDataList.objectAtIndex(i));
            out += "  display t" + std::to_string(d->displayType) + " " + d->displayName;
            // The cast yields null for other kinds of display, which then print just their type
            // and name.
            if (CCSpriteDisplayData* s = dynamic_cast<CCSpriteDisplayData*>(d))
                out += " skin " + dumpNode(&s->skinData);
            out += "\n";
        }
    }
    return out;
}

inline std::string dumpAnimation(CCAnimationData* a)
{
    std::string out = "animation " + a->name + "\n";
    // Movements keep the order of movementNames, so a reader that stores them in another order
    // gives a different dump. Each listed name must resolve, as the result is used directly.
    for (const std::string& name : a->movementNames) {
        CCMovementData* m = a->getMovement(name.c_str());
        out += " movement " + m->name + " dr" + std::to_string(m->duration) + " to" + std::to_string(m->durationTo) +
               " drTW" + std::to_string(m->durationTween) + " lp" + std::to_string(m->loop) + " sc" + f4(m->scale) +
               " twE" + std::to_string(m->tweenEasing) + "\n";
        for (const std::string& key : sortedKeys(&m->movementBoneDataDict)) {
            CCMovementBoneData* mb = m->getMovementBoneData(key.c_str());
            out += "  bone " + mb->name + " dl" + f4(mb->delay) + " sc" + f4(mb->scale) + " dr" + f4(mb->duration) +
                   "\n";
            for (unsigned i = 0; i < mb->frameList.count(); ++i) {
                CCFrameData* f = mb->getFrameData((int)i);
                out += "   frame fi" + std::to_string(f->frameIndex) + " dr" + std::to_string(f->duration) + " twE" +
                       std::to_string(f->tweenEasing) + " tw" + std::to_string(f->isTween) + " dI" +
                       std::to_string(f->displayIndex) + " bd" + std::to_string(f->blendFunc.src) + "," +
                       std::to_string(f->blendFunc.dst) + " evt=" + f->eventName + " " + dumpNode(f);
                // The label comes before the first parameter and commas before the rest: 0.5 and 1
                // print as " twEP0.5,1", and a count of 0 prints nothing.
                for (int p = 0; p < f->easingParamCount; ++p) out += (p ? "," : " twEP") + f4(f->easingParams[p]);
                out += "\n";
            }
        }
    }
    return out;
}

inline std::string dumpTexture(CCTextureData* t)
{
    std::string out = "texture " + t->name + " w" + f4(t->width) + " h" + f4(t->height) + " p" + f4(t->pivotX) + "," +
                      f4(t->pivotY) + "\n";
    // Each contour gets its own line with its vertices in stored order; a texture without contours
    // is just the header line.
    for (unsigned i = 0; i < t->contourDataList.count(); ++i) {
        CCContourData* c = t->getContourData((int)i);
        out += " contour";
        for (unsigned v = 0; v < c->vertexList.count(); ++v) {
            CCContourVertex2* p = static_cast<CCContourVertex2*>(c->vertexList.objectAtIndex(v));
            out += " (" + f4(p->x) + "," + f4(p->y) + ")";
        }
        out += "\n";
    }
    return out;
}

// Everything the file stored, by the names its relative data lists.
inline std::string dumpFile(const std::string& path)
{
    // The path must be known to the manager, since rel is used unchecked. A listed name that finds
    // no record is skipped, so it shows up as missing text rather than a crash.
    CCArmatureDataManager* m = CCArmatureDataManager::sharedArmatureDataManager();
    CCRelativeData* rel = m->getRelativeData(path.c_str());
    std::string out;
    for (const std::string& n : rel->armatureNames)
        if (CCArmatureData* a = m->getArmatureData(n.c_str())) out += dumpArmature(a);
    for (const std::string& n : rel->animationNames)
        if (CCAnimationData* a = m->getAnimationData(n.c_str())) out += dumpAnimation(a);
    for (const std::string& n : rel->textureNames)
        if (CCTextureData* t = m->getTextureData(n.c_str())) out += dumpTexture(t);
    return out;
}

// Loads the file, dumps what it stored and unloads it again.
inline std::string loadAndDump(const std::string& path)
{
    // The returned string holds its own copy of the values, so it stays valid after the records
    // are removed. Removing them lets the next file reuse the same names without its dump picking
    // up records from this one.
    CCArmatureDataManager* m = CCArmatureDataManager::sharedArmatureDataManager();
    m->addArmatureFileInfo(path.c_str());
    std::string out = dumpFile(path);
    m->removeArmatureFileInfo(path.c_str());
    return out;
}

}  // namespace test
}  // namespace basalt
