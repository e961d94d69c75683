/*
 * Turns armature files into armature, animation and texture records and registers them with the
 * shared data manager. addDataFromFile reads a file once per key, picks a decoder by extension and
 * passes along a _DataInfo, which carries the file name, the versions and the flags that limit
 * repeated log lines. The XML path decodes the tree top down, each decode method returning an
 * object whose reference the caller must release. Armatures are registered before animations,
 * because movement decoding looks up parent names in them. The frame helpers then order the key
 * frames, unwrap their angles and close the movement.
 */
#include "extensions/studio/armature/CCDataReaderHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "basalt/base/CCCommon.h"
#include "basalt/base/ccAngles.h"
#include "basalt/base/ccTypes.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/xml/XmlEntities.h"
#include "basalt/xml/XmlLimits.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/armature/CCColliderDetector.h"
#include "extensions/studio/armature/CCDatas.h"
#include "extensions/studio/armature/CCTransformHelp.h"
#include "extensions/studio/armature/CCTweenFunction.h"

using tinyxml2::XMLElement;

namespace basalt {
namespace extension {

namespace {

// Kept in double so that unwrapSkews tests for a half turn and shifts by a full one before
// rounding to float.
const double kPi = kCCPi;
const float kDegToRad = kCCDegreesToRadians;

// Element and attribute names of the XML encoding.
const char* const A_VERSION = "version";
const char* const ARMATURES = "armatures";
const char* const ARMATURE = "armature";
const char* const ANIMATIONS = "animations";
const char* const ANIMATION = "animation";
const char* const TEXTURE_ATLAS = "TextureAtlas";
const char* const SUB_TEXTURE = "SubTexture";
const char* const A_NAME = "name";
// This tag appears both under an armature, where it describes a bone, and under a movement, where
// it holds that bone's key frames.
const char* const BONE = "b";
const char* const A_PARENT = "parent";
const char* const A_Z = "z";
const char* const DISPLAY = "d";
const char* const A_IS_ARMATURE = "isArmature";
const char* const MOVEMENT = "mov";
const char* const A_DURATION = "dr";
const char* const A_DURATION_TO = "to";
const char* const A_DURATION_TWEEN = "drTW";
const char* const A_LOOP = "lp";
const char* const A_TWEEN_EASING = "twE";
const char* const FL_NAN = "NaN";
const char* const A_MOVEMENT_SCALE = "sc";
const char* const A_MOVEMENT_DELAY = "dl";
const char* const FRAME = "f";
const char* const A_MOVEMENT = "mov";
const char* const A_EVENT = "evt";
const char* const A_SOUND = "sd";
const char* const A_SOUND_EFFECT = "sdE";
const char* const A_TWEEN_FRAME = "tweenFrame";
const char* const A_BASALT_X = "basalt_x";
const char* const A_BASALT_Y = "basalt_y";
const char* const A_X = "x";
const char* const A_Y = "y";
const char* const A_SCALE_X = "cX";
const char* const A_SCALE_Y = "cY";
const char* const A_SKEW_X = "kX";
const char* const A_SKEW_Y = "kY";
const char* const A_DISPLAY_INDEX = "dI";
const char* const A_TWEEN_ROTATE = "twR";
const char* const A_BLEND_TYPE = "bd";
const char* const COLOR_INFO = "colorTransform";
const char* const A_ALPHA = "a";
const char* const A_RED = "r";
const char* const A_GREEN = "g";
const char* const A_BLUE = "b";
// Despite the names, decodeFrame passes these four as the percent multipliers of colorComponent,
// and a, r, g and b as its offsets.
const char* const A_ALPHA_OFFSET = "aM";
const char* const A_RED_OFFSET = "rM";
const char* const A_GREEN_OFFSET = "gM";
const char* const A_BLUE_OFFSET = "bM";
const char* const A_BASALT_PIVOT_X = "basalt_pX";
const char* const A_BASALT_PIVOT_Y = "basalt_pY";
const char* const A_PIVOT_X = "pX";
const char* const A_PIVOT_Y = "pY";
const char* const A_WIDTH = "width";
const char* const A_HEIGHT = "height";
const char* const CONTOUR = "con";
const char* const CONTOUR_VERTEX = "con_vt";

// From this version on, frame positions and texture pivots come from the basalt_ attributes
// instead of the plain ones.
const float kXmlVersion2 = 2.0f;

// The XML reader returns null for an absent attribute, and a std::string must not be built from
// null.
std::string text(const char* s)
{
    return s ? std::string(s) : std::string();
}

// "NaN" is no easing; the editor's 2 is stored as 3.
int readEasing(XMLElement* element, int current)
{
    const char* value = element->Attribute(A_TWEEN_EASING);
    if (!value) return current;
    if (std::strcmp(value, FL_NAN) == 0) return 0;
    int easing = current;
    // An unparsable number keeps the caller's value, just as a missing attribute does.
    if (element->QueryIntAttribute(A_TWEEN_EASING, &easing) != tinyxml2::XML_SUCCESS) return current;
    return easing == 2 ? 3 : easing;
}

// On a missing or unparsable attribute tinyxml2 leaves the output untouched, so the value already
// in it serves as the default; queryInt relies on the same.
void queryFloat(XMLElement* element, const char* name, float* out)
{
    element->QueryFloatAttribute(name, out);
}

void queryInt(XMLElement* element, const char* name, int* out)
{
    element->QueryIntAttribute(name, out);
}

// Colour component from a percent multiplier and an offset: 255 x
// multiplier / 100 + offset, rounded to the nearest with halves up, held
// within 0..255. Counted in hundredths as whole numbers, since 2.55 has no
// exact binary form and 100 percent would otherwise fall just short of 255.
int colorComponent(int multiplier, int offset)
{
    // The added 50 is the half that turns the floor below into rounding: 50 percent with offset 0
    // gives 12750 + 50 = 12800, hence 128, and 100 percent gives 25550, hence 255. The 64-bit
    // operands keep extreme file values from overflowing.
    const long long hundredths = 255LL * multiplier + 100LL * offset + 50;
    const long long quotient = hundredths / 100;
    // Integer division truncates toward zero, so a negative remainder needs one less: multiplier 0
    // with offset -3 gives -250, whose quotient is -2 but whose floor is -3.
    const long long rounded = (hundredths % 100 < 0) ? quotient - 1 : quotient;  // floor
    return ccClampToChannel(rounded);
}

}  // namespace

// Factor applied to a frame's x and y as decodeFrame reads them; changing it does not touch frames
// already decoded.
float CCDataReaderHelper::s_PositionReadScale = 1.0f;

// Converting an out-of-range double to int is undefined in C++, so NaN becomes 0 and large values
// are held at the int limits; values in between are truncated toward zero.
int armatureClampToInt(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return (-2147483647 - 1);
    return (int)value;
}

// Holds a frame count within plus or minus kMaxArmatureFrames, truncating toward zero and taking
// NaN as 0. A null dataInfo is allowed and only silences the log; otherwise its flag limits the
// message to one per _DataInfo, however many values are out of range.
int armatureClampFrames(double value, _DataInfo* dataInfo)
{
    if (std::isnan(value)) return 0;
    if (value >= -kMaxArmatureFrames && value <= kMaxArmatureFrames) return (int)value;
    if (dataInfo && !dataInfo->framesClamped) {
        dataInfo->framesClamped = true;
        CCLog("armature file %s: a duration or frame index of %.0f is held at the %d frames a movement may last",
              dataInfo->filename.c_str(), value, kMaxArmatureFrames);
    }
    return value < 0 ? -kMaxArmatureFrames : kMaxArmatureFrames;
}

// A count equal to the bound passes. With a dataInfo, refusals are collected there and
// armatureTellRefused has to be called later to log them; without one the refusal is logged at
// once.
bool armatureBonesWithinBound(long bones, const std::string& armature, _DataInfo* dataInfo)
{
    if (bones <= kMaxArmatureBones) return true;
    // The text leaves out the armature's name, so it is the same for each refusal and can be told
    // as one line with a count and the first name.
    const std::string what = "armatures not loaded: they have more than the " + std::to_string(kMaxArmatureBones) +
                             " bones an armature may have";
    if (dataInfo) {
        dataInfo->armaturesRefused.add(what, "\"" + armature + "\"");
    } else {
        CCLog("armature \"%s\" not loaded: it has more than the %d bones an armature may have", armature.c_str(),
              kMaxArmatureBones);
    }
    return false;
}

void armatureTellRefused(_DataInfo* dataInfo)
{
    if (!dataInfo) return;
    dataInfo->armaturesRefused.tell(
        [dataInfo](const std::string& what, unsigned long long count, const std::string& first) {
            CCLog("armature file %s: %llu %s (the first: %s)", dataInfo->filename.c_str(), count, what.c_str(),
                  first.c_str());
        });
}

void armatureClampDurations(CCMovementData* movement, _DataInfo* dataInfo)
{
    movement->duration = armatureClampFrames(movement->duration, dataInfo);
    movement->durationTo = armatureClampFrames(movement->durationTo, dataInfo);
    movement->durationTween = armatureClampFrames(movement->durationTween, dataInfo);
}

// Only logs, at most once per _DataInfo, and leaves the frame as it is. Frames with another
// easing, or with at least kBezierEasingValues parameters, pass silently.
void armatureCheckEasing(const CCFrameData* frame, _DataInfo* dataInfo)
{
    if (frame->tweenEasing != kEaseCustomBezier || frame->easingParamCount >= kBezierEasingValues) return;
    if (dataInfo && !dataInfo->easingShort) {
        dataInfo->easingShort = true;
        CCLog("armature file %s: a Bezier easing of %d values, not %d, is played as a straight line",
              dataInfo->filename.c_str(), frame->easingParamCount, kBezierEasingValues);
    }
}

CCDataReaderHelper* CCDataReaderHelper::sharedDataReaderHelper()
{
    // Built on first use and never deleted here, so the set of loaded files lasts as long as the
    // program.
    static CCDataReaderHelper* s_reader = new CCDataReaderHelper();
    return s_reader;
}

CCDataReaderHelper::~CCDataReaderHelper() {}

// Answers by file key, which addDataFromFile records before it reads, so a file whose read failed
// counts as loaded too.
bool CCDataReaderHelper::isConfigFileLoaded(const char* configFile) const
{
    if (!configFile) return false;
    return m_configFileList.count(CCFileUtils::keyForFile(configFile)) != 0;
}

// Forgetting the key lets addDataFromFile read the file again; records already registered are not
// touched here.
void CCDataReaderHelper::removeConfigFile(const char* configFile)
{
    if (configFile) m_configFileList.erase(CCFileUtils::keyForFile(configFile));
}

void CCDataReaderHelper::addDataFromFile(const char* filePath)
{
    if (!filePath) {
        CCLog("CCDataReaderHelper::addDataFromFile refused: the path is null");
        return;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return;  // no platform backend: said
    // Every record of the file is filed under the file's key: its path is
    // resolved once for the whole read, not once or twice a record (a file
    // of thousands of armatures spent most of its read resolving itself).
    CCFileUtils::ReadScope names(filePath);
    const std::string fileKey = CCFileUtils::keyForFile(filePath);
    // The key goes in before the read, so a second request for the same file returns here,
    // whatever came of the first, until removeConfigFile erases it.
    if (fileKey.empty() || !m_configFileList.insert(fileKey).second) return;  // "": a name refused, said

    std::string path = filePath;
    std::string basePath;
    size_t slash = path.find_last_of('/');
    // The directory keeps its slash so that it can be put straight before a sheet name:
    // "hero/run.xml" gives "hero/", and below it the extension ".xml" with its dot. A bare file
    // name leaves the directory empty.
    if (slash != std::string::npos) basePath = path.substr(0, slash + 1);
    size_t dot = path.find_last_of('.');
    std::string extension = dot != std::string::npos ? path.substr(dot) : std::string();

    std::string fullPath = files->fullPathForFilename(filePath);
    _DataInfo dataInfo;
    dataInfo.filename = filePath;
    dataInfo.baseFilePath = basePath;
    if (extension == ".xml") {
        // The XML parser builds the whole document before any bound of the
        // records applies: the file's size is bounded first, unread past it.
        std::string text;
        std::string why;
        if (!ccReadRegularFile(fullPath, kMaxXmlFileBytes, text, &why)) {
            CCLog("armature file %s not loaded: %s", filePath, why.c_str());
            return;
        }
        addDataFromCache(text.c_str(), &dataInfo);
        return;
    }
    unsigned long size = 0;
    unsigned char* bytes = files->getFileDataAtFullPath(fullPath, &size, kMaxDataFileBytes);
    if (!bytes) {
        CCLog("armature file %s not loaded: %s", filePath, ccDataFileRefusal());
    }

    // The decoders read texts up to their terminating zero.
    std::string content(bytes ? reinterpret_cast<const char*>(bytes) : "", bytes ? size : 0);
    delete[] bytes;

    // The comparison is case-sensitive, and an extension that matches neither branch decodes
    // nothing. After a failed read the content is empty but is still handed to the decoder.
    if (extension == ".json" || extension == ".ExportJson") {
        addDataFromJsonCache(content.c_str(), &dataInfo);
    } else if (extension == ".csb") {
        addDataFromBinaryCache(content.data(), content.size(), &dataInfo);
    }
}

// ---------------------------------------------------------- shared helpers

void CCDataReaderHelper::sortFrames(CCMovementBoneData* movBoneData)
{
    CCArray& list = movBoneData->frameList;
    unsigned int n = list.count();
    // The scan stops at the first pair out of order; a list already in order is left as it is,
    // without copying.
    bool ordered = true;
    for (unsigned int i = 1; i < n && ordered; ++i) {
        ordered = static_cast<CCFrameData*>(list.objectAtIndex(i - 1))->frameIndex <=
                  static_cast<CCFrameData*>(list.objectAtIndex(i))->frameIndex;
    }
    if (ordered) return;
    // Key frames out of order would send the tween backwards in time; keep
    // them in ascending frame index, equal indexes in file order.
    std::vector<CCFrameData*> frames;
    frames.reserve(n);
    for (unsigned int i = 0; i < n; ++i) {
        CCFrameData* f = static_cast<CCFrameData*>(list.objectAtIndex(i));
        // Emptying the list below drops its references, so each frame is held here until the list
        // has taken it back.
        f->retain();
        frames.push_back(f);
    }
    std::stable_sort(frames.begin(), frames.end(),
                     [](const CCFrameData* l, const CCFrameData* r) { return l->frameIndex < r->frameIndex; });
    list.removeAllObjects();
    for (CCFrameData* f : frames) {
        list.addObject(f);
        f->release();
    }
}

void CCDataReaderHelper::unwrapSkews(CCMovementBoneData* movBoneData)
{
    CCArray& list = movBoneData->frameList;
    // Walking from the last frame to the first compares each frame with a successor that is
    // already shifted, so a shift carries on to the earlier frames. The last frame keeps its
    // angles.
    for (int i = (int)list.count() - 1; i > 0; --i) {
        CCFrameData* frame = static_cast<CCFrameData*>(list.objectAtIndex((unsigned int)i));
        CCFrameData* previous = static_cast<CCFrameData*>(list.objectAtIndex((unsigned int)i - 1));
        double dx = (double)frame->skewX - (double)previous->skewX;
        if (dx < -kPi || dx > kPi) {
            // With the previous frame at 170 degrees and this one at -170, dx is -340, so the
            // previous becomes -190 and the step between them is 20 degrees instead of 340. A pair
            // is shifted by one full turn at most.
            previous->skewX = (float)(dx < 0 ? previous->skewX - 2 * kPi : previous->skewX + 2 * kPi);
        }
        double dy = (double)frame->skewY - (double)previous->skewY;
        if (dy < -kPi || dy > kPi) {
            previous->skewY = (float)(dy < 0 ? previous->skewY - 2 * kPi : previous->skewY + 2 * kPi);
        }
    }
}

// Repeats the last key frame at the movement's end, so that the last pose is keyed there as well.
// Frames lasting 5 and 10 start at 0 and 5, and the copy lands on 15. The duration must be final
// before the call; an empty list stays empty.
void CCDataReaderHelper::addClosingFrame(CCMovementBoneData* movBoneData)
{
    CCArray& list = movBoneData->frameList;
    if (list.count() == 0) return;
    CCFrameData* last = static_cast<CCFrameData*>(list.lastObject());
    CCFrameData* closing = new CCFrameData();
    closing->copy(last);
    closing->frameIndex = armatureClampToInt(movBoneData->duration);
    list.addObject(closing);
    closing->release();
}

void CCDataReaderHelper::addSpriteSheet(const char* path, _DataInfo* dataInfo)
{
    // Whatever extension the path has is replaced, as the sheet is looked for as a .plist and a
    // .png side by side: base "hero/" with path "run.png" gives "hero/run.plist" and
    // "hero/run.png". The path must not be null.
    std::string rest = path;
    size_t dot = rest.find_last_of('.');
    if (dot != std::string::npos) rest.erase(dot);
    std::string plist = dataInfo->baseFilePath + rest + ".plist";
    std::string image = dataInfo->baseFilePath + rest + ".png";
    CCArmatureDataManager::sharedArmatureDataManager()->addSpriteFrameFromFile(plist.c_str(), image.c_str(),
                                                                               dataInfo->filename.c_str());
}

// Takes over the caller's reference to the frame. In data older than VERSION_COMBINED a frame's
// index is the sum of the durations before it: durations 5 and 10 give indexes 0 and 5 and a total
// of 15. Later data keeps the index the frame came with, and the bone's duration is not changed
// here.
void CCDataReaderHelper::addFrame(CCMovementBoneData* movBoneData, CCFrameData* frame, _DataInfo* dataInfo)
{
    movBoneData->addFrameData(frame);
    // The frame may still be written below, which relies on the bone's frame list holding a
    // reference of its own.
    frame->release();
    if (dataInfo->dataVersion < VERSION_COMBINED) {
        frame->frameIndex = armatureClampToInt(movBoneData->duration);
        movBoneData->duration = (float)armatureClampFrames((double)movBoneData->duration + frame->duration, dataInfo);
    }
}

// Call once, after a bone's last frame, since a second call on old data would append another
// closing frame. Sorting comes first because unwrapSkews compares neighbours in list order. Which
// steps run depends on the data version, whereas decodeMovementBone runs all three.
void CCDataReaderHelper::finishFrames(CCMovementBoneData* movBoneData, _DataInfo* dataInfo)
{
    if (dataInfo->dataVersion >= VERSION_COMBINED) sortFrames(movBoneData);
    if (dataInfo->dataVersion < VERSION_ROTATION_RANGE) unwrapSkews(movBoneData);
    if (dataInfo->dataVersion < VERSION_COMBINED) addClosingFrame(movBoneData);
}

// --------------------------------------------------------------------- XML

void CCDataReaderHelper::addDataFromCache(const char* pFileContent, _DataInfo* dataInfo)
{
    if (!pFileContent || !dataInfo) return;
    std::string why;
    // The limits are checked on the raw text, before the parser builds a tree from it.
    if (!ccXmlWithinLimits(pFileContent, std::strlen(pFileContent), &why)) {
        CCLog("armature file %s not loaded: %s", dataInfo->filename.c_str(), why.c_str());
        return;
    }
    // Entities are left to the one decoder, linear in the text: every
    // attribute value is decoded once here, before the reader asks for any
    // (the reader reads no text).
    tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(pFileContent) != tinyxml2::XML_SUCCESS) {
        CCLog("armature file %s not loaded: XML error: %s", dataInfo->filename.c_str(),
              document.ErrorStr() ? document.ErrorStr() : "unknown");
        return;
    }
    XMLElement* root = document.RootElement();
    if (!root) return;
    ccXmlDecodeAttributes(root);
    // Reset first, because the query leaves the value untouched when the version attribute is
    // missing.
    dataInfo->xmlVersion = 0;
    root->QueryFloatAttribute(A_VERSION, &dataInfo->xmlVersion);

    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    const char* file = dataInfo->filename.c_str();

    XMLElement* armatures = root->FirstChildElement(ARMATURES);
    for (XMLElement* e = armatures ? armatures->FirstChildElement(ARMATURE) : nullptr; e;
         e = e->NextSiblingElement(ARMATURE)) {
        CCArmatureData* armature = decodeArmature(e, dataInfo);
        // Null means the armature was refused for its number of bones; the refusal is already
        // noted, and the remaining armatures are still read.
        if (!armature) continue;
        manager->addArmatureData(armature->name.c_str(), armature, file);
        armature->release();
    }
    // Told after the loop, so that the count covers all the armatures of the file.
    armatureTellRefused(dataInfo);
    // Animations have to follow the armatures: decodeAnimation finds the armature of the same name
    // through the manager to learn its bones' parents.
    XMLElement* animations = root->FirstChildElement(ANIMATIONS);
    for (XMLElement* e = animations ? animations->FirstChildElement(ANIMATION) : nullptr; e;
         e = e->NextSiblingElement(ANIMATION)) {
        CCAnimationData* animation = decodeAnimation(e, dataInfo);
        manager->addAnimationData(animation->name.c_str(), animation, file);
        animation->release();
    }
    XMLElement* atlas = root->FirstChildElement(TEXTURE_ATLAS);
    for (XMLElement* e = atlas ? atlas->FirstChildElement(SUB_TEXTURE) : nullptr; e;
         e = e->NextSiblingElement(SUB_TEXTURE)) {
        CCTextureData* texture = decodeTexture(e, dataInfo);
        manager->addTextureData(texture->name.c_str(), texture, file);
        texture->release();
    }
}

CCArmatureData* CCDataReaderHelper::decodeArmature(XMLElement* armatureXML, _DataInfo* dataInfo)
{
    long bones = 0;
    // Counting stops one past the bound, which is enough to refuse the armature below without
    // walking the rest or allocating any record for it.
    for (XMLElement* e = armatureXML->FirstChildElement(BONE); e && bones <= kMaxArmatureBones;
         e = e->NextSiblingElement(BONE))
        ++bones;
    if (!armatureBonesWithinBound(bones, text(armatureXML->Attribute(A_NAME)), dataInfo)) return nullptr;
    CCArmatureData* armature = new CCArmatureData();
    armature->init();
    armature->name = text(armatureXML->Attribute(A_NAME));
    for (XMLElement* e = armatureXML->FirstChildElement(BONE); e; e = e->NextSiblingElement(BONE)) {
        CCBoneData* bone = decodeBone(e, dataInfo);
        armature->addBoneData(bone);
        bone->release();
    }
    return armature;
}

CCBoneData* CCDataReaderHelper::decodeBone(XMLElement* boneXML, _DataInfo* dataInfo)
{
    CCBoneData* bone = new CCBoneData();
    bone->init();
    bone->name = text(boneXML->Attribute(A_NAME));
    if (const char* parent = boneXML->Attribute(A_PARENT)) bone->parentName = parent;
    // A bone without a readable z keeps the order its record was initialised with.
    queryInt(boneXML, A_Z, &bone->zOrder);
    for (XMLElement* e = boneXML->FirstChildElement(DISPLAY); e; e = e->NextSiblingElement(DISPLAY)) {
        CCDisplayData* display = decodeBoneDisplay(e, dataInfo);
        bone->addDisplayData(display);
        display->release();
    }
    return bone;
}

CCDisplayData* CCDataReaderHelper::decodeBoneDisplay(XMLElement* displayXML, _DataInfo* /*dataInfo*/)
{
    int isArmature = 0;
    CCDisplayData* display;
    // Any non-zero isArmature makes an armature display; a missing, unparsable or zero value makes
    // a sprite display.
    if (displayXML->QueryIntAttribute(A_IS_ARMATURE, &isArmature) == tinyxml2::XML_SUCCESS && isArmature != 0) {
        display = new CCArmatureDisplayData();
    } else {
        display = new CCSpriteDisplayData();
    }
    if (const char* name = displayXML->Attribute(A_NAME)) display->displayName = name;
    return display;
}

CCAnimationData* CCDataReaderHelper::decodeAnimation(XMLElement* animationXML, _DataInfo* dataInfo)
{
    CCAnimationData* animation = new CCAnimationData();
    animation->name = text(animationXML->Attribute(A_NAME));
    // The animation and its armature are matched by name. If there is no such armature,
    // decodeMovement treats each bone as having no parent.
    CCArmatureData* armature = CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData(
        animation->name.c_str());
    for (XMLElement* e = animationXML->FirstChildElement(MOVEMENT); e; e = e->NextSiblingElement(MOVEMENT)) {
        CCMovementData* movement = decodeMovement(e, armature, dataInfo);
        animation->addMovement(movement);
        movement->release();
    }
    return animation;
}

CCMovementData* CCDataReaderHelper::decodeMovement(XMLElement* movementXML, CCArmatureData* armatureData,
                                                   _DataInfo* dataInfo)
{
    CCMovementData* movement = new CCMovementData();
    movement->name = text(movementXML->Attribute(A_NAME));
    queryInt(movementXML, A_DURATION, &movement->duration);
    queryInt(movementXML, A_DURATION_TO, &movement->durationTo);
    queryInt(movementXML, A_DURATION_TWEEN, &movement->durationTween);
    armatureClampDurations(movement, dataInfo);
    int loop = 0;
    if (movementXML->QueryIntAttribute(A_LOOP, &loop) == tinyxml2::XML_SUCCESS) movement->loop = loop != 0;
    movement->tweenEasing = readEasing(movementXML, movement->tweenEasing);

    for (XMLElement* e = movementXML->FirstChildElement(BONE); e; e = e->NextSiblingElement(BONE)) {
        const char* boneName = e->Attribute(A_NAME);
        std::string name = text(boneName);
        // When a bone name occurs twice in a movement, the first element wins and later ones are
        // skipped.
        if (movement->getMovementBoneData(name.c_str())) continue;

        // The parent bone's element, when the bone names a parent other than
        // itself that this movement animates. A bone naming itself has no
        // parent: its frames would be re-expressed in their own space.
        XMLElement* parentXml = nullptr;
        CCBoneData* boneData = armatureData ? armatureData->getBoneData(name.c_str()) : nullptr;
        if (boneData && !boneData->parentName.empty() && boneData->parentName != name) {
            // The parent's element may stand before or after the bone's own, so the search starts
            // again from the movement's first bone.
            for (XMLElement* p = movementXML->FirstChildElement(BONE); p; p = p->NextSiblingElement(BONE)) {
                const char* pName = p->Attribute(A_NAME);
                if (pName && boneData->parentName == pName) {
                    parentXml = p;
                    break;
                }
            }
        }
        CCMovementBoneData* movBone = decodeMovementBone(e, parentXml, dataInfo);
        movement->addMovementBoneData(movBone);
        movBone->release();
    }
    return movement;
}

// Turns a bone's list of frame durations into key frames with start indexes, and pairs each frame
// with the parent frame in force at its start, so that decodeFrame can express it relative to the
// parent. A null parentXml leaves the frames as the file gives them.
CCMovementBoneData* CCDataReaderHelper::decodeMovementBone(XMLElement* movBoneXml, XMLElement* parentXml,
                                                           _DataInfo* dataInfo)
{
    CCMovementBoneData* movBone = new CCMovementBoneData();
    movBone->init();
    queryFloat(movBoneXml, A_MOVEMENT_SCALE, &movBone->scale);
    float delay = 0;
    if (movBoneXml->QueryFloatAttribute(A_MOVEMENT_DELAY, &delay) == tinyxml2::XML_SUCCESS) {
        // A positive delay is stored less one, so 1 becomes 0 and 0.25 becomes -0.75; zero and
        // negative delays are kept.
        movBone->delay = delay > 0 ? delay - 1 : delay;
    }
    movBone->name = text(movBoneXml->Attribute(A_NAME));

    std::vector<XMLElement*> parentFrames;
    if (parentXml) {
        for (XMLElement* f = parentXml->FirstChildElement(FRAME); f; f = f->NextSiblingElement(FRAME)) {
            parentFrames.push_back(f);
        }
    }

    // Frame starts add up in 64 bits: durations come from the file.
    long long total = 0;
    long long parentStart = 0;
    long long parentDuration = 0;
    XMLElement* parentFrame = nullptr;
    size_t parentPos = 0;
    for (XMLElement* f = movBoneXml->FirstChildElement(FRAME); f; f = f->NextSiblingElement(FRAME)) {
        if (parentXml) {
            // Moves on until the parent frame spans this frame's start. With parent durations 10
            // and 5 and own durations 4, 8 and 3, the starts 0 and 4 fall in the first parent
            // frame (0 up to 10) and the start 12 in the second (10 up to 15). The position never
            // goes back, and once the parent frames run out the last one stays in use.
            while (parentPos < parentFrames.size() &&
                   (!parentFrame || total < parentStart || total >= parentStart + parentDuration)) {
                parentFrame = parentFrames[parentPos++];
                parentStart += parentDuration;
                // A parent frame without a readable duration takes over the previous one's length.
                // For the first that is 0, so it spans nothing and the loop moves straight on if
                // another follows.
                int d = armatureClampToInt((double)parentDuration);
                parentFrame->QueryIntAttribute(A_DURATION, &d);
                parentDuration = d;
            }
        }
        CCFrameData* frame = decodeFrame(f, parentFrame, dataInfo);
        movBone->addFrameData(frame);
        frame->release();
        // The total still excludes this frame, so it is the frame's start. Writing after the
        // release relies on movBone holding the frame.
        frame->frameIndex = armatureClampFrames((double)total, dataInfo);
        total += frame->duration;
        movBone->duration = (float)armatureClampFrames((double)total, dataInfo);
    }
    // Starts ascend unless a duration is negative, which the frame bound allows; sorting then
    // restores the order that unwrapping needs. The closing frame comes last, once the duration is
    // final.
    sortFrames(movBone);
    unwrapSkews(movBone);
    addClosingFrame(movBone);
    return movBone;
}

// Reads one key frame; an attribute that is absent leaves the record's default in place. If a
// parent frame is given, the result is finally re-expressed relative to it, which needs the
// frame's own position and skews to be read already.
CCFrameData* CCDataReaderHelper::decodeFrame(XMLElement* frameXML, XMLElement* parentFrameXml, _DataInfo* dataInfo)
{
    CCFrameData* frame = new CCFrameData();
    if (const char* s = frameXML->Attribute(A_MOVEMENT)) frame->movementName = s;
    if (const char* s = frameXML->Attribute(A_EVENT)) frame->eventName = s;
    if (const char* s = frameXML->Attribute(A_SOUND)) frame->soundName = s;
    if (const char* s = frameXML->Attribute(A_SOUND_EFFECT)) frame->soundEffectName = s;
    frameXML->QueryBoolAttribute(A_TWEEN_FRAME, &frame->isTween);

    const bool v2 = dataInfo->xmlVersion >= kXmlVersion2;
    const char* xKey = v2 ? A_BASALT_X : A_X;
    const char* yKey = v2 ? A_BASALT_Y : A_Y;
    const float scale = s_PositionReadScale;
    float value = 0;
    if (frameXML->QueryFloatAttribute(xKey, &value) == tinyxml2::XML_SUCCESS) frame->x = value * scale;
    // The signs of y and skewY are flipped while x and skewX keep theirs, and skews go from
    // degrees to radians: a kY of 90 is stored as about -1.571.
    if (frameXML->QueryFloatAttribute(yKey, &value) == tinyxml2::XML_SUCCESS) frame->y = -value * scale;
    queryFloat(frameXML, A_SCALE_X, &frame->scaleX);
    queryFloat(frameXML, A_SCALE_Y, &frame->scaleY);
    if (frameXML->QueryFloatAttribute(A_SKEW_X, &value) == tinyxml2::XML_SUCCESS) frame->skewX = value * kDegToRad;
    if (frameXML->QueryFloatAttribute(A_SKEW_Y, &value) == tinyxml2::XML_SUCCESS) frame->skewY = -value * kDegToRad;
    queryInt(frameXML, A_DURATION, &frame->duration);
    // Bounded here, before decodeMovementBone adds it to its running total.
    frame->duration = armatureClampFrames(frame->duration, dataInfo);
    queryInt(frameXML, A_DISPLAY_INDEX, &frame->displayIndex);
    queryInt(frameXML, A_Z, &frame->zOrder);
    queryFloat(frameXML, A_TWEEN_ROTATE, &frame->tweenRotate);

    int blend = 0;
    if (frameXML->QueryIntAttribute(A_BLEND_TYPE, &blend) == tinyxml2::XML_SUCCESS) {
        // Without a readable bd the frame keeps its default blend; a number other than 3, 5 and 8
        // gives GL_ONE with GL_ONE_MINUS_SRC_ALPHA.
        switch (blend) {
        case 3:
            frame->blendFunc.src = 774;  // GL_DST_COLOR
            frame->blendFunc.dst = 771;  // GL_ONE_MINUS_SRC_ALPHA
            break;
        case 5:
            frame->blendFunc.src = 1;    // GL_ONE
            frame->blendFunc.dst = 769;  // GL_ONE_MINUS_SRC_COLOR
            break;
        case 8:
            frame->blendFunc.src = 770;  // GL_SRC_ALPHA
            frame->blendFunc.dst = 1;    // GL_ONE
            break;
        default:
            frame->blendFunc.src = 1;
            frame->blendFunc.dst = 771;
            break;
        }
    }

    if (XMLElement* color = frameXML->FirstChildElement(COLOR_INFO)) {
        int alpha = 0, red = 0, green = 0, blue = 100;
        int alphaM = 0, redM = 0, greenM = 0, blueM = 0;
        queryInt(color, A_ALPHA, &alpha);
        queryInt(color, A_RED, &red);
        queryInt(color, A_GREEN, &green);
        queryInt(color, A_BLUE, &blue);
        queryInt(color, A_ALPHA_OFFSET, &alphaM);
        queryInt(color, A_RED_OFFSET, &redM);
        queryInt(color, A_GREEN_OFFSET, &greenM);
        queryInt(color, A_BLUE_OFFSET, &blueM);
        // The M value is the percentage and the plain one is added on top: aM 50 with a 10 gives
        // 127.5 + 10, rounded up to 138.
        frame->a = colorComponent(alphaM, alpha);
        frame->r = colorComponent(redM, red);
        frame->g = colorComponent(greenM, green);
        frame->b = colorComponent(blueM, blue);
        // Set only when the frame has a colour element, which tells such frames from those left
        // with default colours.
        frame->useColorInfo = true;
    }

    frame->tweenEasing = readEasing(frameXML, frame->tweenEasing);
    armatureCheckEasing(frame, dataInfo);

    if (parentFrameXml) {
        // A scratch record of the parent frame's position and skews, with y and skewY flipped and
        // the angles in radians as for the frame itself. The parent's scale attributes are not
        // read.
        CCBaseData* parent = new CCBaseData();
        float px = 0, py = 0, pkx = 0, pky = 0;
        parentFrameXml->QueryFloatAttribute(xKey, &px);
        parentFrameXml->QueryFloatAttribute(yKey, &py);
        parentFrameXml->QueryFloatAttribute(A_SKEW_X, &pkx);
        parentFrameXml->QueryFloatAttribute(A_SKEW_Y, &pky);
        parent->x = px;
        parent->y = -py;
        parent->skewX = pkx * kDegToRad;
        parent->skewY = -pky * kDegToRad;
        CCTransformHelp::transformFromParent(*frame, *parent);
        parent->release();
    }
    return frame;
}

CCTextureData* CCDataReaderHelper::decodeTexture(XMLElement* textureXML, _DataInfo* dataInfo)
{
    CCTextureData* texture = new CCTextureData();
    texture->init();
    if (const char* name = textureXML->Attribute(A_NAME)) texture->name = name;
    const bool v2 = dataInfo->xmlVersion >= kXmlVersion2;
    float px = 0, py = 0, width = 0, height = 0;
    textureXML->QueryFloatAttribute(v2 ? A_BASALT_PIVOT_X : A_PIVOT_X, &px);
    textureXML->QueryFloatAttribute(v2 ? A_BASALT_PIVOT_Y : A_PIVOT_Y, &py);
    textureXML->QueryFloatAttribute(A_WIDTH, &width);
    textureXML->QueryFloatAttribute(A_HEIGHT, &height);
    // Without a size the pivot cannot be made a fraction: keep the centre.
    if (width != 0) texture->pivotX = px / width;
    // The pivot is stored as a fraction of the size, with y counted from the opposite edge: in an
    // 80 by 100 texture a pivot of (20, 25) becomes 0.25 and 0.75.
    if (height != 0) texture->pivotY = (height - py) / height;
    for (XMLElement* e = textureXML->FirstChildElement(CONTOUR); e; e = e->NextSiblingElement(CONTOUR)) {
        CCContourData* contour = decodeContour(e, dataInfo);
        texture->addContourData(contour);
        contour->release();
    }
    return texture;
}

CCContourData* CCDataReaderHelper::decodeContour(XMLElement* contourXML, _DataInfo* /*dataInfo*/)
{
    CCContourData* contour = new CCContourData();
    contour->init();
    for (XMLElement* e = contourXML->FirstChildElement(CONTOUR_VERTEX); e; e = e->NextSiblingElement(CONTOUR_VERTEX)) {
        float vx = 0, vy = 0;
        e->QueryFloatAttribute(A_X, &vx);
        e->QueryFloatAttribute(A_Y, &vy);
        // The y is negated, as for frame positions, so the vertex (3, 4) is stored as (3, -4). A
        // missing coordinate counts as 0, and the vertices keep their file order.
        CCContourVertex2* v = new CCContourVertex2(vx, -vy);
        contour->vertexList.addObject(v);
        v->release();
    }
    return contour;
}

}  // namespace extension
}  // namespace basalt
