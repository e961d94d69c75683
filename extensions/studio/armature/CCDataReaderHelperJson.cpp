// The JSON encoding of armature files. Every member is read through the
// typed getters, so absent members and members of other types take the
// defaults.

#include <cstring>
#include <string>

#include "basalt/base/CCCommon.h"
#include "basalt/base/ccTypes.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/support/JsonDocument.h"
#include "extensions/studio/DictionaryHelper.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/armature/CCColliderDetector.h"
#include "extensions/studio/armature/CCDataReaderHelper.h"
#include "extensions/studio/armature/CCDatas.h"

namespace basalt {
namespace extension {

namespace {

// The keys must match the file's spelling exactly, and several serve more than one record: "dr" is
// a movement's length in decodeMovement and a frame's length in decodeFrame, "twE" is the easing
// of both, and "name" is read in most records. Changing one here changes every record that reads
// it.
const char* const CONTENT_SCALE = "content_scale";
const char* const ARMATURE_DATA = "armature_data";
const char* const ANIMATION_DATA = "animation_data";
const char* const TEXTURE_DATA = "texture_data";
const char* const CONFIG_FILE_PATH = "config_file_path";
const char* const A_NAME = "name";
const char* const A_VERSION = "version";
const char* const BONE_DATA = "bone_data";
const char* const A_PARENT = "parent";
const char* const DISPLAY_DATA = "display_data";
const char* const A_DISPLAY_TYPE = "displayType";
const char* const SKIN_DATA = "skin_data";
const char* const A_PLIST = "plist";
const char* const MOVEMENT_DATA = "mov_data";
const char* const A_LOOP = "lp";
const char* const A_DURATION_TWEEN = "drTW";
const char* const A_DURATION_TO = "to";
const char* const A_DURATION = "dr";
const char* const A_MOVEMENT_SCALE = "sc";
const char* const A_TWEEN_EASING = "twE";
const char* const MOVEMENT_BONE_DATA = "mov_bone_data";
const char* const A_MOVEMENT_DELAY = "dl";
const char* const FRAME_DATA = "frame_data";
const char* const A_DISPLAY_INDEX = "dI";
const char* const A_BLEND_SRC = "bd_src";
const char* const A_BLEND_DST = "bd_dst";
const char* const A_TWEEN_FRAME = "tweenFrame";
const char* const A_EVENT = "evt";
const char* const A_FRAME_INDEX = "fi";
const char* const A_EASING_PARAM = "twEP";
const char* const A_WIDTH = "width";
const char* const A_HEIGHT = "height";
const char* const A_PIVOT_X = "pX";
const char* const A_PIVOT_Y = "pY";
const char* const CONTOUR_DATA = "contour_data";
const char* const VERTEX_POINT = "vertex";
const char* const A_X = "x";
const char* const A_Y = "y";
const char* const A_Z = "z";
const char* const A_SKEW_X = "kX";
const char* const A_SKEW_Y = "kY";
const char* const A_SCALE_X = "cX";
const char* const A_SCALE_Y = "cY";
const char* const COLOR_INFO = "color";
const char* const A_ALPHA = "a";
const char* const A_RED = "r";
const char* const A_GREEN = "g";
const char* const A_BLUE = "b";

DictionaryHelper* dic()
{
    return DictionaryHelper::sharedHelper();
}

}  // namespace

// Decodes one file's text and hands its records to the shared data manager under the file's name.
// The order of the steps matters: contentScale must be known before any position is decoded, and
// armatures come before animations because decodeArmature stores the dataVersion that decodeNode
// and decodeFrame branch on.
void CCDataReaderHelper::addDataFromJsonCache(const char* fileContent, _DataInfo* dataInfo)
{
    if (!fileContent || !dataInfo) return;
    rapidjson::Document json;
    std::string error;
    // Text that does not parse is logged and dropped before anything is registered, so a bad file
    // adds no records at all.
    if (!ccParseJson(json, fileContent, std::strlen(fileContent), &error)) {
        CCLog("armature file %s not loaded: not JSON (%s)", dataInfo->filename.c_str(), error.c_str());
        return;
    }
    dataInfo->contentScale = dic()->getFloatValue(json, CONTENT_SCALE, 1.0f);

    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    const char* file = dataInfo->filename.c_str();

    int count = dic()->getArrayCount(json, ARMATURE_DATA);
    for (int i = 0; i < count; ++i) {
        CCArmatureData* armature = decodeArmature(dic()->getDictionaryFromArray(json, ARMATURE_DATA, i), dataInfo);
        // Null means that the bone count was refused. Only that armature is skipped, and the loop
        // goes on with the next one.
        if (!armature) continue;
        manager->addArmatureData(armature->name.c_str(), armature, file);
        // Gives up the reference that new gave the reader. The other decode loops do the same once
        // a container or the manager has been handed the record.
        armature->release();
    }
    armatureTellRefused(dataInfo);
    count = dic()->getArrayCount(json, ANIMATION_DATA);
    for (int i = 0; i < count; ++i) {
        CCAnimationData* animation = decodeAnimation(dic()->getDictionaryFromArray(json, ANIMATION_DATA, i), dataInfo);
        manager->addAnimationData(animation->name.c_str(), animation, file);
        animation->release();
    }
    count = dic()->getArrayCount(json, TEXTURE_DATA);
    for (int i = 0; i < count; ++i) {
        CCTextureData* texture = decodeTexture(dic()->getDictionaryFromArray(json, TEXTURE_DATA, i));
        manager->addTextureData(texture->name.c_str(), texture, file);
        texture->release();
    }

    // With automatic loading off, the records above stay registered and only the sprite sheets are
    // left out.
    if (!manager->isAutoLoadSpriteFile()) return;
    count = dic()->getArrayCount(json, CONFIG_FILE_PATH);
    // The file's one budget: its armatures' particle displays count in it
    // too when they are made.
    CCPictureBudget pictures(dataInfo->filename, manager->getRelativeData(file)->pictures);
    // The refusal is tested before each sheet, so once the budget has refused something no further
    // path of this file is tried.
    for (int i = 0; i < count && !pictures.refused(); ++i) {
        const char* path = dic()->getStringValueFromArray(json, CONFIG_FILE_PATH, i);
        // An entry that yields no string ends the list instead of being skipped, so the paths
        // after it are not loaded either.
        if (!path) break;
        addSpriteSheet(path, dataInfo);
    }
}

// Returns a record whose one reference belongs to the caller, or null when the bone count is out
// of bounds. Besides building the armature it updates dataInfo->dataVersion, which later decoding
// relies on.
CCArmatureData* CCDataReaderHelper::decodeArmature(const rapidjson::Value& json, _DataInfo* dataInfo)
{
    const char* name = dic()->getStringValue(json, A_NAME);
    int count = dic()->getArrayCount(json, BONE_DATA);
    // Checked before the allocation, so a refused armature leaves nothing to release and does not
    // touch dataVersion.
    if (!armatureBonesWithinBound(count, name ? name : "", dataInfo)) return nullptr;
    CCArmatureData* armature = new CCArmatureData();
    armature->init();
    if (name) armature->name = name;
    // Must be stored before the bones are decoded, since decodeNode picks the place of the colour
    // by it. A file without a version counts as 0.1.
    dataInfo->dataVersion = dic()->getFloatValue(json, A_VERSION, 0.1f);
    armature->dataVersion = dataInfo->dataVersion;
    for (int i = 0; i < count; ++i) {
        CCBoneData* bone = decodeBone(dic()->getDictionaryFromArray(json, BONE_DATA, i), dataInfo);
        // addBoneData uses the bone's name as its key, so decodeBone has to have filled the name
        // in by now. A bone without a name goes under the empty string.
        armature->addBoneData(bone);
        bone->release();
    }
    return armature;
}

// Builds a bone from the shared node values, its names and its displays. The caller owns the one
// reference.
CCBoneData* CCDataReaderHelper::decodeBone(const rapidjson::Value& json, _DataInfo* dataInfo)
{
    CCBoneData* bone = new CCBoneData();
    bone->init();
    decodeNode(bone, json, dataInfo);
    if (const char* name = dic()->getStringValue(json, A_NAME)) bone->name = name;
    // A bone that names no parent keeps an empty parentName, which is how CCBoneChains recognises
    // a top bone.
    if (const char* parent = dic()->getStringValue(json, A_PARENT)) bone->parentName = parent;
    int count = dic()->getArrayCount(json, DISPLAY_DATA);
    for (int i = 0; i < count; ++i) {
        CCDisplayData* display = decodeBoneDisplay(dic()->getDictionaryFromArray(json, DISPLAY_DATA, i), dataInfo);
        // Displays are appended in file order, and that position is the index getDisplayData
        // takes, so an entry must not be dropped or reordered here.
        bone->addDisplayData(display);
        display->release();
    }
    return bone;
}

// Fills the part that bones and key frames share. Only x and y are multiplied by contentScale:
// with a scale of 0.5, an x of 10 is stored as 5, while skews and scale factors are taken as they
// are.
void CCDataReaderHelper::decodeNode(CCBaseData* node, const rapidjson::Value& json, _DataInfo* dataInfo)
{
    node->x = dic()->getFloatValue(json, A_X) * dataInfo->contentScale;
    node->y = dic()->getFloatValue(json, A_Y) * dataInfo->contentScale;
    node->zOrder = dic()->getIntValue(json, A_Z);
    node->skewX = dic()->getFloatValue(json, A_SKEW_X);
    node->skewY = dic()->getFloatValue(json, A_SKEW_Y);
    node->scaleX = dic()->getFloatValue(json, A_SCALE_X, 1.0f);
    node->scaleY = dic()->getFloatValue(json, A_SCALE_Y, 1.0f);

    const rapidjson::Value* color = nullptr;
    // The colour has two places. From VERSION_COLOR_MEMBER on it is a member of the node; in older
    // files it is element 0 of the node itself. When neither is found, color stays null and the
    // node keeps the constructor's 255 channels with useColorInfo false.
    if (dataInfo->dataVersion >= VERSION_COLOR_MEMBER) {
        const rapidjson::Value& member = dic()->getSubDictionary(json, COLOR_INFO);
        if (!member.IsNull()) color = &member;
    } else if (dic()->checkIndexExist(json, 0)) {
        const rapidjson::Value& first = dic()->getElement(json, 0);
        if (!first.IsNull()) color = &first;
    }
    if (color) {
        // A missing channel counts as 255, so a colour that holds only an "a" of 128 becomes half
        // transparent white. Clamping keeps out-of-range numbers from the file out of the record.
        node->a = ccClampToChannel(dic()->getIntValue(*color, A_ALPHA, 255));
        node->r = ccClampToChannel(dic()->getIntValue(*color, A_RED, 255));
        node->g = ccClampToChannel(dic()->getIntValue(*color, A_GREEN, 255));
        node->b = ccClampToChannel(dic()->getIntValue(*color, A_BLUE, 255));
        node->useColorInfo = true;
    }
}

// Picks the record class by display type and returns it with one reference for the caller. A
// missing type is read as a sprite.
CCDisplayData* CCDataReaderHelper::decodeBoneDisplay(const rapidjson::Value& json, _DataInfo* dataInfo)
{
    int type = dic()->getIntValue(json, A_DISPLAY_TYPE, CS_DISPLAY_SPRITE);
    CCDisplayData* display = nullptr;
    switch (type) {
    case CS_DISPLAY_SPRITE: {
        CCSpriteDisplayData* sprite = new CCSpriteDisplayData();
        if (const char* name = dic()->getStringValue(json, A_NAME)) sprite->displayName = name;
        const rapidjson::Value& skins = dic()->getSubDictionary(json, SKIN_DATA);
        // Only the first skin is used. Without one, skinData keeps its constructor values: no
        // offset, no skew and a scale of 1.
        if (dic()->checkIndexExist(skins, 0)) {
            const rapidjson::Value& skin = dic()->getElement(skins, 0);
            if (!skin.IsNull()) {
                // A skin's position is scaled twice, by the reader's position scale here and by
                // contentScale below, whereas decodeNode applies contentScale alone. With both at
                // 0.5, an x of 100 ends as 25.
                const float scale = getPositionReadScale();
                sprite->skinData.x = dic()->getFloatValue(skin, A_X) * scale;
                sprite->skinData.y = dic()->getFloatValue(skin, A_Y) * scale;
                sprite->skinData.scaleX = dic()->getFloatValue(skin, A_SCALE_X, 1.0f);
                sprite->skinData.scaleY = dic()->getFloatValue(skin, A_SCALE_Y, 1.0f);
                sprite->skinData.skewX = dic()->getFloatValue(skin, A_SKEW_X);
                sprite->skinData.skewY = dic()->getFloatValue(skin, A_SKEW_Y);
                sprite->skinData.x *= dataInfo->contentScale;
                sprite->skinData.y *= dataInfo->contentScale;
            }
        }
        display = sprite;
        break;
    }
    case CS_DISPLAY_ARMATURE:
        display = new CCArmatureDisplayData();
        if (const char* name = dic()->getStringValue(json, A_NAME)) display->displayName = name;
        break;
    case CS_DISPLAY_PARTICLE:
        display = new CCParticleDisplayData();
        if (const char* plist = dic()->getStringValue(json, A_PLIST)) {
            // The two strings are joined with nothing between them, so baseFilePath has to end
            // with its own separator. Without a plist the display name stays empty.
            display->displayName = dataInfo->baseFilePath + plist;
        }
        break;
    // An unknown type still gets a record, a sprite one without a name, so the displays after it
    // keep their indices.
    default: display = new CCSpriteDisplayData(); break;
    }
    // Replaces the constructor's type with the number read. For the three known types they agree;
    // for an unknown one, say 7, the record is a sprite object whose displayType is 7, so the
    // class cannot be told from displayType alone.
    display->displayType = type;
    return display;
}

// Builds an animation from its movements, which are added in file order. Each movement must
// already have its name, because addMovement files it under that name and appends the name to the
// ordered list.
CCAnimationData* CCDataReaderHelper::decodeAnimation(const rapidjson::Value& json, _DataInfo* dataInfo)
{
    CCAnimationData* animation = new CCAnimationData();
    if (const char* name = dic()->getStringValue(json, A_NAME)) animation->name = name;
    int count = dic()->getArrayCount(json, MOVEMENT_DATA);
    for (int i = 0; i < count; ++i) {
        CCMovementData* movement = decodeMovement(dic()->getDictionaryFromArray(json, MOVEMENT_DATA, i), dataInfo);
        animation->addMovement(movement);
        movement->release();
    }
    return animation;
}

// Reads the settings of one movement, then one track of key frames per bone. A movement loops
// unless the file says otherwise.
CCMovementData* CCDataReaderHelper::decodeMovement(const rapidjson::Value& json, _DataInfo* dataInfo)
{
    CCMovementData* movement = new CCMovementData();
    movement->loop = dic()->getBooleanValue(json, A_LOOP, true);
    movement->durationTween = dic()->getIntValue(json, A_DURATION_TWEEN);
    movement->durationTo = dic()->getIntValue(json, A_DURATION_TO);
    movement->duration = dic()->getIntValue(json, A_DURATION);
    // Takes the whole movement, so it has to run after all three durations have been read.
    armatureClampDurations(movement, dataInfo);
    movement->scale = dic()->getFloatValue(json, A_MOVEMENT_SCALE, 1.0f);
    movement->tweenEasing = dic()->getIntValue(json, A_TWEEN_EASING);
    if (const char* name = dic()->getStringValue(json, A_NAME)) movement->name = name;
    int count = dic()->getArrayCount(json, MOVEMENT_BONE_DATA);
    for (int i = 0; i < count; ++i) {
        CCMovementBoneData* movBone = decodeMovementBone(dic()->getDictionaryFromArray(json, MOVEMENT_BONE_DATA, i),
                                                         dataInfo);
        // Tracks are filed by bone name, which decodeMovementBone sets before it returns.
        movement->addMovementBoneData(movBone);
        movBone->release();
    }
    return movement;
}

// Builds one bone's track. Frames pass through addFrame one by one in file order, and finishFrames
// runs once after the last, also when the track has no frames.
CCMovementBoneData* CCDataReaderHelper::decodeMovementBone(const rapidjson::Value& json, _DataInfo* dataInfo)
{
    CCMovementBoneData* movBone = new CCMovementBoneData();
    movBone->init();
    movBone->delay = dic()->getFloatValue(json, A_MOVEMENT_DELAY);
    if (const char* name = dic()->getStringValue(json, A_NAME)) movBone->name = name;
    int count = dic()->getArrayCount(json, FRAME_DATA);
    for (int i = 0; i < count; ++i) {
        // Unlike the other loops, this one does not release what it decoded: the frame goes to
        // addFrame together with the reference that new gave it.
        addFrame(movBone, decodeFrame(dic()->getDictionaryFromArray(json, FRAME_DATA, i), dataInfo), dataInfo);
    }
    finishFrames(movBone, dataInfo);
    return movBone;
}

// Decodes one key frame, starting with the node values it shares with bones. The caller takes over
// the single reference.
CCFrameData* CCDataReaderHelper::decodeFrame(const rapidjson::Value& json, _DataInfo* dataInfo)
{
    CCFrameData* frame = new CCFrameData();
    decodeNode(frame, json, dataInfo);
    frame->tweenEasing = dic()->getIntValue(json, A_TWEEN_EASING);
    frame->displayIndex = dic()->getIntValue(json, A_DISPLAY_INDEX);
    // The defaults 1 and 771 are GL_ONE and GL_ONE_MINUS_SRC_ALPHA, the blend for premultiplied
    // alpha and the same pair the CCFrameData constructor sets.
    frame->blendFunc.src = (unsigned int)dic()->getIntValue(json, A_BLEND_SRC, 1);
    frame->blendFunc.dst = (unsigned int)dic()->getIntValue(json, A_BLEND_DST, 771);
    frame->isTween = dic()->getBooleanValue(json, A_TWEEN_FRAME, true);
    if (const char* event = dic()->getStringValue(json, A_EVENT)) frame->eventName = event;
    // Older files give each frame a length, newer ones a position on the time line. Only one field
    // is read, and the other keeps its constructor value: frameIndex 0 in the older case, duration
    // 1 in the newer.
    if (dataInfo->dataVersion < VERSION_COMBINED) {
        frame->duration = armatureClampFrames(dic()->getIntValue(json, A_DURATION, 1), dataInfo);
    } else {
        frame->frameIndex = armatureClampFrames(dic()->getIntValue(json, A_FRAME_INDEX), dataInfo);
    }
    int count = dic()->getArrayCount(json, A_EASING_PARAM);
    if (count > 0) {
        // The frame owns this array and frees it with delete[] in its destructor. With no
        // parameters the pointer stays null and the count 0, so the two always agree.
        frame->easingParams = new float[(size_t)count];
        frame->easingParamCount = count;
        for (int i = 0; i < count; ++i) {
            frame->easingParams[i] = dic()->getFloatValueFromArray(json, A_EASING_PARAM, i);
        }
    }
    // Runs last because it needs the easing kind, the parameter array and its count all in place.
    armatureCheckEasing(frame, dataInfo);
    return frame;
}

// Takes no _DataInfo, so width, height, pivot and contour points are stored as the file gives
// them, without contentScale.
CCTextureData* CCDataReaderHelper::decodeTexture(const rapidjson::Value& json)
{
    CCTextureData* texture = new CCTextureData();
    texture->init();
    if (const char* name = dic()->getStringValue(json, A_NAME)) texture->name = name;
    texture->width = dic()->getFloatValue(json, A_WIDTH);
    texture->height = dic()->getFloatValue(json, A_HEIGHT);
    texture->pivotX = dic()->getFloatValue(json, A_PIVOT_X);
    texture->pivotY = dic()->getFloatValue(json, A_PIVOT_Y);
    int count = dic()->getArrayCount(json, CONTOUR_DATA);
    for (int i = 0; i < count; ++i) {
        CCContourData* contour = decodeContour(dic()->getDictionaryFromArray(json, CONTOUR_DATA, i));
        texture->addContourData(contour);
        contour->release();
    }
    return texture;
}

// Builds one outline from its points. The points are unscaled, as in decodeTexture.
CCContourData* CCDataReaderHelper::decodeContour(const rapidjson::Value& json)
{
    CCContourData* contour = new CCContourData();
    contour->init();
    int count = dic()->getArrayCount(json, VERTEX_POINT);
    // Walks the points from last to first, so A, B, C in the file are stored as C, B, A. This
    // turns the winding of the outline round, and code that depends on the direction sees the
    // reversed one.
    for (int i = count - 1; i >= 0; --i) {
        const rapidjson::Value& point = dic()->getDictionaryFromArray(json, VERTEX_POINT, i);
        CCContourVertex2* v = new CCContourVertex2(dic()->getFloatValue(point, A_X), dic()->getFloatValue(point, A_Y));
        contour->vertexList.addObject(v);
        // The list holds its own reference by now, so dropping this one leaves the list as the
        // vertex's owner.
        v->release();
    }
    return contour;
}

}  // namespace extension
}  // namespace basalt
