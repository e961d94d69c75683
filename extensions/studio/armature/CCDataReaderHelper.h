#pragma once
// Turns armature configuration files into armature, animation and texture
// records and hands them to the armature data manager. Three encodings of
// one content: XML, JSON (".json", ".ExportJson") and the ".csb" container.
// Each file is read once per process until it is removed again, whatever
// the spelling of its path: it is known by its file (CCFileUtils::keyForFile).
//
// The files come from outside: a file that does not parse gives nothing, a
// member of the wrong type reads as its default, and whatever is sound in a
// damaged file is kept.

#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include "basalt/base/CCObject.h"
#include "basalt/base/CCTally.h"

namespace basalt {
namespace extension {

class CCArmatureData;
class CCBoneData;
class CCDisplayData;
class CCAnimationData;
class CCMovementData;
class CCMovementBoneData;
class CCFrameData;
class CCTextureData;
class CCContourData;
class CCBaseData;
class CsbLoader;
struct CsbNode;

// From this data version on, key-frame values are relative to the bone's
// rest values and frames carry their start frame.
#define VERSION_COMBINED 0.3f
#define VERSION_ROTATION_RANGE 1.0f
#define VERSION_COLOR_MEMBER 1.1f

// The state of one file read.
struct _DataInfo
{
    _DataInfo()
        : contentScale(1.0f)
        , xmlVersion(0.0f)
        , dataVersion(0.1f)
    {
    }
    std::string filename;
    std::string baseFilePath;
    float contentScale;
    float xmlVersion;
    float dataVersion;
    // Set once a duration or frame index past kMaxArmatureFrames was held
    // at it, so that the file is named in one line only.
    bool framesClamped = false;
    // The same for a Bezier easing of too short a list.
    bool easingShort = false;
    // Armatures not kept, by the line's words: said once the file's
    // armatures are read, one line a kind with the count.
    CCTally<std::string> armaturesRefused;
};

class CCDataReaderHelper : public CCObject
{
public:
    static CCDataReaderHelper* sharedDataReaderHelper();

    ~CCDataReaderHelper() override;

    void addDataFromFile(const char* filePath);
    void removeConfigFile(const char* configFile);
    bool isConfigFileLoaded(const char* configFile) const;

    // The three decoders: the whole file's content and the read's state.
    static void addDataFromCache(const char* pFileContent, _DataInfo* dataInfo);
    static void addDataFromJsonCache(const char* fileContent, _DataInfo* dataInfo);
    static void addDataFromBinaryCache(const char* fileContent, size_t size, _DataInfo* dataInfo);

    // XML records.
    static CCArmatureData* decodeArmature(tinyxml2::XMLElement* armatureXML, _DataInfo* dataInfo);
    static CCBoneData* decodeBone(tinyxml2::XMLElement* boneXML, _DataInfo* dataInfo);
    static CCDisplayData* decodeBoneDisplay(tinyxml2::XMLElement* displayXML, _DataInfo* dataInfo);
    static CCAnimationData* decodeAnimation(tinyxml2::XMLElement* animationXML, _DataInfo* dataInfo);
    static CCMovementData* decodeMovement(tinyxml2::XMLElement* movementXML, CCArmatureData* armatureData,
                                          _DataInfo* dataInfo);
    static CCMovementBoneData* decodeMovementBone(tinyxml2::XMLElement* movBoneXml, tinyxml2::XMLElement* parentXml,
                                                  _DataInfo* dataInfo);
    static CCFrameData* decodeFrame(tinyxml2::XMLElement* frameXML, tinyxml2::XMLElement* parentFrameXml,
                                    _DataInfo* dataInfo);
    static CCTextureData* decodeTexture(tinyxml2::XMLElement* textureXML, _DataInfo* dataInfo);
    static CCContourData* decodeContour(tinyxml2::XMLElement* contourXML, _DataInfo* dataInfo);

    // JSON records.
    static CCArmatureData* decodeArmature(const rapidjson::Value& json, _DataInfo* dataInfo);
    static CCBoneData* decodeBone(const rapidjson::Value& json, _DataInfo* dataInfo);
    static CCDisplayData* decodeBoneDisplay(const rapidjson::Value& json, _DataInfo* dataInfo);
    static CCAnimationData* decodeAnimation(const rapidjson::Value& json, _DataInfo* dataInfo);
    static CCMovementData* decodeMovement(const rapidjson::Value& json, _DataInfo* dataInfo);
    static CCMovementBoneData* decodeMovementBone(const rapidjson::Value& json, _DataInfo* dataInfo);
    static CCFrameData* decodeFrame(const rapidjson::Value& json, _DataInfo* dataInfo);
    static CCTextureData* decodeTexture(const rapidjson::Value& json);
    static CCContourData* decodeContour(const rapidjson::Value& json);
    static void decodeNode(CCBaseData* node, const rapidjson::Value& json, _DataInfo* dataInfo);

    // ".csb" records.
    static CCArmatureData* decodeArmature(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo);
    static CCBoneData* decodeBone(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo);
    static CCDisplayData* decodeBoneDisplay(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo);
    static CCAnimationData* decodeAnimation(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo);
    static CCMovementData* decodeMovement(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo);
    static CCMovementBoneData* decodeMovementBone(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo);
    static CCFrameData* decodeFrame(CsbLoader* loader, CsbNode* node, _DataInfo* dataInfo);
    static CCTextureData* decodeTexture(CsbLoader* loader, CsbNode* node);
    static CCContourData* decodeContour(CsbLoader* loader, CsbNode* node);
    static void decodeNode(CCBaseData* node, CsbLoader* loader, CsbNode* csbNode, _DataInfo* dataInfo);

    // Shared by the JSON and ".csb" readers: appends a new frame (taking over
    // its reference); old data places it after the frames before it.
    static void addFrame(CCMovementBoneData* movBoneData, CCFrameData* frame, _DataInfo* dataInfo);
    // Shared by the JSON and ".csb" readers once a movement bone's frames
    // are read: old data gets its skews unwrapped and a closing frame.
    static void finishFrames(CCMovementBoneData* movBoneData, _DataInfo* dataInfo);
    // Shared by all readers: key frames in ascending frame index.
    static void sortFrames(CCMovementBoneData* movBoneData);
    static void unwrapSkews(CCMovementBoneData* movBoneData);
    static void addClosingFrame(CCMovementBoneData* movBoneData);

    // A sprite sheet named by "config_file_path": its extension becomes
    // ".plist" and ".png" beside the file's folder.
    static void addSpriteSheet(const char* path, _DataInfo* dataInfo);

    static float getPositionReadScale() { return s_PositionReadScale; }

private:
    CCDataReaderHelper() {}

    static float s_PositionReadScale;
    // The files read, by their keys.
    std::set<std::string> m_configFileList;
};

// A float from a file, as an int without overflow (saturating; NaN gives 0).
int armatureClampToInt(double value);

// Durations and frame indexes are counted in frames: 2^24 of them, three
// days at 60 frames a second, where a real movement lasts a few seconds.
// Every whole number up to it is exact as the float the tween keeps a
// track's length in, and differences of two stay within an int.
constexpr int kMaxArmatureFrames = 1 << 24;

// The bones of one armature: real ones have dozens. Each bone is a node
// of the armature, updated every frame, and a bone updates its children
// from its own update, as deep as its chain of parents is long; nested
// armatures add their chains below a bone's (CCDisplayFactory bounds them
// to 16 levels and 16,384 bones).
constexpr int kMaxArmatureBones = 1024;

// Whether an armature of this many bones may be read; past kMaxArmatureBones
// the armature is not kept, and counted for the file's one line
// (armatureTellRefused), which names the file, the first such armature and
// the bound.
bool armatureBonesWithinBound(long bones, const std::string& armature, _DataInfo* dataInfo);
// Says the armatures of the file not kept, one line a kind with the count
// (1,000 armatures past the bone bound once logged 1,000 lines).
void armatureTellRefused(_DataInfo* dataInfo);

// A duration or frame index from a file, held within +-kMaxArmatureFrames
// (NaN gives 0); the first value held in a file is named in one line.
int armatureClampFrames(double value, _DataInfo* dataInfo);
// The same for a movement's duration, blend-in and tween durations.
void armatureClampDurations(CCMovementData* movement, _DataInfo* dataInfo);

// A frame's custom Bezier easing needs its list of kBezierEasingValues;
// with fewer the tween plays it as a straight line, and the first such
// frame of a file is named in one line.
void armatureCheckEasing(const CCFrameData* frame, _DataInfo* dataInfo);

}  // namespace extension
}  // namespace basalt
