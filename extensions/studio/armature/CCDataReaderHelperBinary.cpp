// The ".csb" encoding of armature files: the JSON tree in the binary
// container, every value stored as text. The container has checked every
// node reachable from the root, so the walk below only has to keep to the
// child counts; members read by position are read only when present.

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "basalt/base/CCCommon.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/base/ccTypes.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/armature/CCColliderDetector.h"
#include "extensions/studio/armature/CCDataReaderHelper.h"
#include "extensions/studio/armature/CCDatas.h"

// The pictures of the sheets a file lists are counted against the file.
#include "basalt/textures/CCPictureBudget.h"

namespace basalt {
namespace extension {

namespace {

// Numbers read the way atof reads them (integers: ccIntFromText).
float toFloat(const char* text)
{
    // Text that doesn't start with a number gives 0, and whatever follows a number is ignored:
    // "1.5px" reads as 1.5.
    return (float)std::strtod(text, nullptr);
}

bool is(const char* name, const char* key)
{
    return std::strcmp(name, key) == 0;
}

// Gives null for a null node and for an index outside the child list, so calls can be nested
// without a test between them. Loops that run up to GetChildNum() use the result untested, because
// their index is in range by construction.
CsbNode* child(CsbLoader* loader, CsbNode* node, int index)
{
    if (!node || index < 0 || index >= node->GetChildNum()) return nullptr;
    // The children lie side by side in one array, so the index is plain pointer arithmetic and
    // depends on the range check above.
    return node->GetChildArray(loader) + index;
}

// A colour channel's text, held within 0..255.
int channel(CsbLoader* loader, CsbNode* value)
{
    // A text of "300" gives 255 and "-5" gives 0.
    return ccClampToChannel(ccIntFromText(value->GetValue(loader)));
}

// a, r, g, b from the first four members of an object of exactly four.
void readColor(CCBaseData* node, CsbLoader* loader, CsbNode* color)
{
    // The members are taken by position and their names are not looked at, so the shape is checked
    // first. Any other shape leaves the node's colour as it was.
    if (color->GetType(loader) != kCsbObject || color->GetChildNum() != 4) return;
    CsbNode* c = color->GetChildArray(loader);
    node->a = channel(loader, &c[0]);
    node->r = channel(loader, &c[1]);
    node->g = channel(loader, &c[2]);
    node->b = channel(loader, &c[3]);
}

}  // namespace

// Decodes in two passes over the root's members: the first hands the records to the manager, the
// second loads the sprite sheets. The records share state through dataInfo: the content scale
// applies to records that come after it in the file, and the data version set by an armature
// decides how the animations after it are read. The order of the members therefore matters.
void CCDataReaderHelper::addDataFromBinaryCache(const char* fileContent, size_t size, _DataInfo* dataInfo)
{
    if (!fileContent || !dataInfo) return;
    // The loader reads in place and may rewrite "null" texts: work on a copy.
    std::string bytes(fileContent, size);
    // Nodes and texts are read out of the copy through this loader, so both must stay alive until
    // the last sheet path below has been used.
    CsbLoader loader;
    if (!loader.ReadCsbBinBuff(&bytes[0], bytes.size())) {
        CCLog("armature file %s not loaded: damaged .csb data: %s", dataInfo->filename.c_str(),
              loader.GetError() ? loader.GetError() : "unknown");
        return;
    }
    CsbNode* root = loader.GetRootCsbNode();
    // The loop below tells the members apart by their names, so a root of another type is turned
    // away before anything reaches the manager.
    if (root->GetType(&loader) != kCsbObject) {
        CCLog("armature file %s not loaded: the .csb root is no object", dataInfo->filename.c_str());
        return;
    }
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    // Points into dataInfo->filename, so that string must not change while the records are being
    // handed over.
    const char* file = dataInfo->filename.c_str();
    // Drops a scale that dataInfo may have brought along; a file without "content_scale" is read
    // at 1.
    dataInfo->contentScale = 1.0f;
    CsbNode* members = root->GetChildArray(&loader);
    for (int i = 0; i < root->GetChildNum(); ++i) {
        CsbNode* member = members + i;
        const char* key = member->GetName(&loader);
        if (is(key, "content_scale")) {
            dataInfo->contentScale = toFloat(member->GetValue(&loader));
        } else if (is(key, "armature_data")) {
            for (int j = 0; j < member->GetChildNum(); ++j) {
                CCArmatureData* armature = decodeArmature(&loader, child(&loader, member, j), dataInfo);
                manager->addArmatureData(armature->name.c_str(), armature, file);
                // Gives up the reference that came with new; from here on the record lives by the
                // references the manager holds. The other records in this reader are handed over
                // in the same way, except frames, whose reference addFrame takes over.
                armature->release();
            }
        } else if (is(key, "animation_data")) {
            for (int j = 0; j < member->GetChildNum(); ++j) {
                // Goes by the data version last set in dataInfo. An animation read before any
                // armature uses the version dataInfo came with, 0.1 unless it was changed.
                CCAnimationData* animation = decodeAnimation(&loader, child(&loader, member, j), dataInfo);
                manager->addAnimationData(animation->name.c_str(), animation, file);
                animation->release();
            }
        } else if (is(key, "texture_data")) {
            for (int j = 0; j < member->GetChildNum(); ++j) {
                // Takes no dataInfo: texture sizes, pivots and contours depend neither on the
                // content scale nor on the data version.
                CCTextureData* texture = decodeTexture(&loader, child(&loader, member, j));
                manager->addTextureData(texture->name.c_str(), texture, file);
                texture->release();
            }
        }
    }
    // With automatic loading off the file's records are already registered; only its sheets are
    // left out.
    if (!manager->isAutoLoadSpriteFile()) return;
    // The file's one budget: its armatures' particle displays count in it
    // too when they are made.
    CCPictureBudget pictures(dataInfo->filename, manager->getRelativeData(file)->pictures);
    // A pass of its own, so that the sheets load after the file's records wherever
    // "config_file_path" stands among the members.
    for (int i = 0; i < root->GetChildNum(); ++i) {
        if (!is(members[i].GetName(&loader), "config_file_path")) continue;
        // The budget is asked before each sheet. Once it has refused, this condition also fails at
        // the start of any further list, so no more sheets are loaded.
        for (int j = 0; j < members[i].GetChildNum() && !pictures.refused(); ++j) {
            addSpriteSheet(child(&loader, members + i, j)->GetValue(&loader), dataInfo);
        }
    }
}

// Reads by position, not by name: child 1 is the version, child 2 the name, child 3 the bone list.
// A node with fewer children gives an armature whose remaining fields are as init() left them. The
// caller owns the one reference of the result.
CCArmatureData* CCDataReaderHelper::decodeArmature(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo)
{
    CCArmatureData* armature = new CCArmatureData();
    armature->init();
    if (CsbNode* version = child(loader, node, 1)) {
        armature->dataVersion = toFloat(version->GetValue(loader));
        // Must be set before the bones are read, because decodeNode chooses the colour layout by
        // it. It stays in force for later animations; with several armatures the last one read
        // decides.
        dataInfo->dataVersion = armature->dataVersion;
    }
    if (CsbNode* name = child(loader, node, 2)) armature->name = name->GetValue(loader);
    // A ".csb" node counts its children in a byte: 255 bones at most, within
    // kMaxArmatureBones.
    if (CsbNode* bones = child(loader, node, 3)) {
        for (int i = 0; i < bones->GetChildNum(); ++i) {
            CCBoneData* bone = decodeBone(loader, child(loader, bones, i), dataInfo);
            armature->addBoneData(bone);
            bone->release();
        }
    }
    return armature;
}

// Fills the values that bones and frames have in common. Names it doesn't know are passed over,
// since decodeBone and decodeFrame walk the same children again for their own members. Only x and
// y take the content scale: "10" at a scale of 2 becomes 20, while skews and scales stay as
// written.
void CCDataReaderHelper::decodeNode(CCBaseData* node, CsbLoader* loader, CsbNode* csbNode, _DataInfo* dataInfo)
{
    for (int i = 0; i < csbNode->GetChildNum(); ++i) {
        CsbNode* member = child(loader, csbNode, i);
        const char* key = member->GetName(loader);
        if (is(key, "x"))
            node->x = toFloat(member->GetValue(loader)) * dataInfo->contentScale;
        else if (is(key, "y"))
            node->y = toFloat(member->GetValue(loader)) * dataInfo->contentScale;
        else if (is(key, "z"))
            node->zOrder = ccIntFromText(member->GetValue(loader));
        else if (is(key, "kX"))
            node->skewX = toFloat(member->GetValue(loader));
        else if (is(key, "kY"))
            node->skewY = toFloat(member->GetValue(loader));
        else if (is(key, "cX"))
            node->scaleX = toFloat(member->GetValue(loader));
        else if (is(key, "cY"))
            node->scaleY = toFloat(member->GetValue(loader));
        else if (is(key, "color") && dataInfo->dataVersion >= VERSION_COLOR_MEMBER) {
            // The flag is set even if the member has the wrong shape; the channels then keep the
            // values they had.
            readColor(node, loader, member);
            node->useColorInfo = true;
        }
    }
    // Older data has its colour as the first child, whatever its name. Version 1.0 is read here,
    // version 1.1 by the "color" member above, never both.
    if (dataInfo->dataVersion < VERSION_COLOR_MEMBER) {
        CsbNode* first = child(loader, csbNode, 0);
        // A plain value such as a name has no children, so a first child of that kind means the
        // node has no colour.
        if (first && first->GetChildNum() > 0) {
            node->useColorInfo = true;
            readColor(node, loader, first);
        }
    }
}

CCBoneData* CCDataReaderHelper::decodeBone(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo)
{
    CCBoneData* bone = new CCBoneData();
    bone->init();
    // Comes first and handles position, skew, scale and colour; the loop below adds the name, the
    // parent and the displays.
    decodeNode(bone, loader, node, dataInfo);
    for (int i = 0; i < node->GetChildNum(); ++i) {
        CsbNode* member = child(loader, node, i);
        const char* key = member->GetName(loader);
        if (is(key, "name"))
            bone->name = member->GetValue(loader);
        else if (is(key, "parent"))
            bone->parentName = member->GetValue(loader);
        else if (is(key, "display_data")) {
            for (int j = 0; j < member->GetChildNum(); ++j) {
                CCDisplayData* display = decodeBoneDisplay(loader, child(loader, member, j), dataInfo);
                // A display without a usable head is left out, and the bone keeps its others.
                if (!display) continue;
                bone->addDisplayData(display);
                display->release();
            }
        }
    }
    return bone;
}

CCDisplayData* CCDataReaderHelper::decodeBoneDisplay(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo)
{
    CsbNode* nameNode = child(loader, node, 0);
    CsbNode* typeNode = child(loader, node, 1);
    // The name and the type are read by position, so the second child's own name is checked to
    // make sure this is the expected layout. Null tells decodeBone to skip the entry.
    if (!nameNode || !typeNode || !is(typeNode->GetName(loader), "displayType")) return nullptr;
    int type = ccIntFromText(typeNode->GetValue(loader));
    CCDisplayData* display = nullptr;
    switch (type) {
    case CS_DISPLAY_SPRITE: {
        CCSpriteDisplayData* sprite = new CCSpriteDisplayData();
        sprite->displayName = nameNode->GetValue(loader);
        // The third child is the skin list, and only its first entry is used. The inner call may
        // give null, which the outer one passes on, so a display without a skin keeps the skin
        // values it was constructed with.
        CsbNode* skin = child(loader, child(loader, node, 2), 0);
        if (skin) {
            const float scale = getPositionReadScale();
            for (int i = 0; i < skin->GetChildNum(); ++i) {
                CsbNode* member = child(loader, skin, i);
                const char* key = member->GetName(loader);
                const char* value = member->GetValue(loader);
                if (is(key, "x"))
                    sprite->skinData.x = toFloat(value) * scale;
                else if (is(key, "y"))
                    sprite->skinData.y = toFloat(value) * scale;
                else if (is(key, "cX"))
                    sprite->skinData.scaleX = toFloat(value);
                else if (is(key, "cY"))
                    sprite->skinData.scaleY = toFloat(value);
                else if (is(key, "kX"))
                    sprite->skinData.skewX = toFloat(value);
                else if (is(key, "kY"))
                    sprite->skinData.skewY = toFloat(value);
            }
            // The skin position takes two factors, the reader-wide scale in the loop and the
            // file's content scale here. An x of 10 with factors 0.5 and 2 ends as 10.
            sprite->skinData.x *= dataInfo->contentScale;
            sprite->skinData.y *= dataInfo->contentScale;
        }
        display = sprite;
        break;
    }
    case CS_DISPLAY_ARMATURE:
        display = new CCArmatureDisplayData();
        display->displayName = nameNode->GetValue(loader);
        break;
    // The first child is not used as the name here. The name is the "plist" text with the folder
    // of the file put before it; without that member it stays as constructed.
    case CS_DISPLAY_PARTICLE:
        display = new CCParticleDisplayData();
        for (int i = 0; i < node->GetChildNum(); ++i) {
            CsbNode* member = child(loader, node, i);
            if (is(member->GetName(loader), "plist")) {
                display->displayName = dataInfo->baseFilePath + member->GetValue(loader);
            }
        }
        break;
    // An unknown type still gives a display, with no name taken from the file, so decodeBone adds
    // an entry for it instead of skipping it.
    default: display = new CCSpriteDisplayData(); break;
    }
    // Stored as read, so for an unknown type the number kept is the file's own and not
    // CS_DISPLAY_SPRITE.
    display->displayType = type;
    return display;
}

CCAnimationData* CCDataReaderHelper::decodeAnimation(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo)
{
    CCAnimationData* animation = new CCAnimationData();
    for (int i = 0; i < node->GetChildNum(); ++i) {
        CsbNode* member = child(loader, node, i);
        const char* key = member->GetName(loader);
        if (is(key, "name"))
            animation->name = member->GetValue(loader);
        else if (is(key, "mov_data")) {
            for (int j = 0; j < member->GetChildNum(); ++j) {
                CCMovementData* movement = decodeMovement(loader, child(loader, member, j), dataInfo);
                animation->addMovement(movement);
                movement->release();
            }
        }
    }
    return animation;
}

CCMovementData* CCDataReaderHelper::decodeMovement(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo)
{
    CCMovementData* movement = new CCMovementData();
    // Holds for a movement without "sc".
    movement->scale = 1.0f;
    for (int i = 0; i < node->GetChildNum(); ++i) {
        CsbNode* member = child(loader, node, i);
        const char* key = member->GetName(loader);
        if (is(key, "mov_bone_data")) {
            for (int j = 0; j < member->GetChildNum(); ++j) {
                CCMovementBoneData* movBone = decodeMovementBone(loader, child(loader, member, j), dataInfo);
                movement->addMovementBoneData(movBone);
                movBone->release();
            }
            continue;
        }
        // The members from here on are single texts. "lp" loops for exactly "1"; any other text,
        // "true" included, means no loop.
        const char* value = member->GetValue(loader);
        if (is(key, "name"))
            movement->name = value;
        else if (is(key, "lp"))
            movement->loop = is(value, "1");
        else if (is(key, "drTW"))
            movement->durationTween = ccIntFromText(value);
        else if (is(key, "to"))
            movement->durationTo = ccIntFromText(value);
        else if (is(key, "dr"))
            movement->duration = ccIntFromText(value);
        else if (is(key, "sc"))
            movement->scale = toFloat(value);
        else if (is(key, "twE"))
            movement->tweenEasing = ccIntFromText(value);
    }
    // Runs after the walk because the durations may come in any order. A "dr" of 20000000 is held
    // at 16777216.
    armatureClampDurations(movement, dataInfo);
    return movement;
}

CCMovementBoneData* CCDataReaderHelper::decodeMovementBone(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo)
{
    CCMovementBoneData* movBone = new CCMovementBoneData();
    movBone->init();
    for (int i = 0; i < node->GetChildNum(); ++i) {
        CsbNode* member = child(loader, node, i);
        const char* key = member->GetName(loader);
        if (is(key, "name"))
            movBone->name = member->GetValue(loader);
        else if (is(key, "dl"))
            movBone->delay = toFloat(member->GetValue(loader));
        else if (is(key, "frame_data")) {
            for (int j = 0; j < member->GetChildNum(); ++j) {
                // No release here, since addFrame takes over the frame's reference. The frames
                // must be added in file order, because old data derives a frame's start from those
                // before it: after a first frame of duration 5, the second starts at 5.
                addFrame(movBone, decodeFrame(loader, child(loader, member, j), dataInfo), dataInfo);
            }
        }
    }
    // Needs the complete list of frames, so it must stay after the loop.
    finishFrames(movBone, dataInfo);
    return movBone;
}

CCFrameData* CCDataReaderHelper::decodeFrame(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo)
{
    CCFrameData* frame = new CCFrameData();
    decodeNode(frame, loader, node, dataInfo);
    for (int i = 0; i < node->GetChildNum(); ++i) {
        CsbNode* member = child(loader, node, i);
        const char* key = member->GetName(loader);
        if (is(key, "twEP")) {
            int count = member->GetChildNum();
            if (count > 0) {
                // Frees the array of an earlier "twEP" in the same frame, so a repeated member
                // replaces the list. An empty one leaves the earlier list in place.
                delete[] frame->easingParams;
                frame->easingParams = new float[(size_t)count];
                // Must match the array's length; the two are set together.
                frame->easingParamCount = count;
                for (int j = 0; j < count; ++j) {
                    frame->easingParams[j] = toFloat(child(loader, member, j)->GetValue(loader));
                }
            }
            continue;
        }
        // Of "dr" and "fi" only one counts, by data version: below 0.3 a frame has a duration and
        // its "fi" is ignored, from 0.3 on it has a start index and its "dr" is ignored.
        const char* value = member->GetValue(loader);
        if (is(key, "twE"))
            frame->tweenEasing = ccIntFromText(value);
        else if (is(key, "dI"))
            frame->displayIndex = ccIntFromText(value);
        else if (is(key, "bd_src"))
            frame->blendFunc.src = (unsigned int)ccIntFromText(value);
        else if (is(key, "bd_dst"))
            frame->blendFunc.dst = (unsigned int)ccIntFromText(value);
        else if (is(key, "tweenFrame"))
            frame->isTween = is(value, "1");
        else if (is(key, "evt"))
            frame->eventName = value;
        else if (is(key, "dr") && dataInfo->dataVersion < VERSION_COMBINED)
            frame->duration = armatureClampFrames(ccIntFromText(value), dataInfo);
        else if (is(key, "fi") && dataInfo->dataVersion >= VERSION_COMBINED)
            frame->frameIndex = armatureClampFrames(ccIntFromText(value), dataInfo);
    }
    // The easing type and its parameter list are separate members in either order, so they can
    // only be checked against each other after the walk.
    armatureCheckEasing(frame, dataInfo);
    return frame;
}

CCTextureData* CCDataReaderHelper::decodeTexture(CsbLoader* loader, CsbNode* node)
{
    CCTextureData* texture = new CCTextureData();
    texture->init();
    for (int i = 0; i < node->GetChildNum(); ++i) {
        CsbNode* member = child(loader, node, i);
        const char* key = member->GetName(loader);
        if (is(key, "contour_data")) {
            for (int j = 0; j < member->GetChildNum(); ++j) {
                CCContourData* contour = decodeContour(loader, child(loader, member, j));
                texture->addContourData(contour);
                contour->release();
            }
            continue;
        }
        const char* value = member->GetValue(loader);
        if (is(key, "name"))
            texture->name = value;
        else if (is(key, "width"))
            texture->width = toFloat(value);
        else if (is(key, "height"))
            texture->height = toFloat(value);
        else if (is(key, "pX"))
            texture->pivotX = toFloat(value);
        else if (is(key, "pY"))
            texture->pivotY = toFloat(value);
    }
    return texture;
}

CCContourData* CCDataReaderHelper::decodeContour(CsbLoader* loader, CsbNode* node)
{
    CCContourData* contour = new CCContourData();
    contour->init();
    for (int i = 0; i < node->GetChildNum(); ++i) {
        CsbNode* member = child(loader, node, i);
        if (!is(member->GetName(loader), "vertex")) continue;
        // Walks from the last point to the first, so points A, B, C in the file are stored as C,
        // B, A.
        for (int j = member->GetChildNum() - 1; j >= 0; --j) {
            CsbNode* point = child(loader, member, j);
            CsbNode* px = child(loader, point, 0);
            CsbNode* py = child(loader, point, 1);
            // A point needs both coordinates, taken by position as x and then y. One with fewer is
            // dropped and the rest of the outline is kept.
            if (!px || !py) continue;
            CCContourVertex2* v = new CCContourVertex2(toFloat(px->GetValue(loader)), toFloat(py->GetValue(loader)));
            contour->vertexList.addObject(v);
            v->release();
        }
        // Only the first "vertex" member counts; a later one is not read.
        break;
    }
    return contour;
}

}  // namespace extension
}  // namespace basalt
