#pragma once
// One named UI action of a layout: its tracks, one per animated widget,
// played together.

#include <string>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCObject.h"
#include "extensions/studio/CCActionNode.h"
#include "extensions/studio/DictionaryHelper.h"

namespace basalt {
namespace extension {

class CsbLoader;
struct CsbNode;

class ActionObject : public CCObject
{
public:
    ActionObject();
    ~ActionObject() override;

    void setName(const char* name);
    const char* getName() const { return m_name.c_str(); }
    void setLoop(bool loop) { m_bLoop = loop; }
    bool getLoop() const { return m_bLoop; }
    // Passed on to every track already held (each rebuilds its action).
    void setUnitTime(float unitTime);
    float getUnitTime() const { return m_fUnitTime; }
    float getCurrentTime() const { return m_CurrentTime; }
    // Seconds to the last frame of the longest track.
    float getTotalTime() const;
    bool isPlaying() const { return m_bPlaying; }

    void initWithDictionary(const rapidjson::Value& dic, CCObject* root);
    // How many tracks the last initWithDictionary left empty for holding
    // more than ActionNode::kMaxTrackFrames frame records.
    int getEmptiedTrackCount() const { return m_emptiedTracks; }
    void initWithBinary(CsbLoader* loader, CsbNode* node, CCObject* root);

    void addActionNode(ActionNode* node);
    void removeActionNode(ActionNode* node);
    CCArray* getActionNodes() const { return m_ActionNodeList; }

    // Plays every track from its start; a looping action starts again once
    // every track is done. Runs on the engine's scheduler.
    void play();
    void pause();
    void stop();
    // Puts every track in the state of the given time (seconds).
    void updateToFrameByTime(float time);
    // Scheduler callback: advances the clock and restarts a looping action.
    void simulationActionUpdate(float dt);

private:
    void restartTracks();

    std::string m_name;
    bool m_bLoop;
    bool m_bPause;
    bool m_bPlaying;
    float m_fUnitTime;
    float m_CurrentTime;
    CCArray* m_ActionNodeList;
    int m_emptiedTracks = 0;
};

}  // namespace extension
}  // namespace basalt
