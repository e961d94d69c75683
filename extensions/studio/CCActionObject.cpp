/*
 * Plays a group of tracks as one named action and notices when they have all finished. Loading
 * reads the name, loop flag and unit time before the tracks, and each track gets the unit time as
 * it is added, which builds its engine action. Playing resets the widgets to time zero, starts the
 * tracks and schedules a callback that only watches for the end, then loops or stops. The engine
 * actions move the widgets; the time kept here is just a running count.
 */
#include "extensions/studio/CCActionObject.h"

#include <cstdlib>
#include <string>

#include "basalt/director/CCDirector.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/scheduler/CCScheduler.h"
#include "extensions/studio/CsbLoader.h"

namespace basalt {
namespace extension {

ActionObject::ActionObject()
    : m_bLoop(false)
    , m_bPause(false)
    , m_bPlaying(false)
    , m_fUnitTime(0.1f)
    , m_CurrentTime(0.0f)
    , m_ActionNodeList(nullptr)
{
    m_ActionNodeList = CCArray::create();
    m_ActionNodeList->retain();
}

ActionObject::~ActionObject()
{
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    // Done before the tracks are released, so that no later callback can reach a destroyed object.
    if (scheduler) scheduler->unscheduleAllForTarget(this);
    m_ActionNodeList->removeAllObjects();
    m_ActionNodeList->release();
}

void ActionObject::setName(const char* name)
{
    m_name = name ? name : "";
}

void ActionObject::setUnitTime(float unitTime)
{
    m_fUnitTime = unitTime;
    for (unsigned int i = 0; i < m_ActionNodeList->count(); ++i) {
        static_cast<ActionNode*>(m_ActionNodeList->objectAtIndex(i))->setUnitTime(m_fUnitTime);
    }
}

void ActionObject::addActionNode(ActionNode* node)
{
    if (!node) return;
    m_ActionNodeList->addObject(node);
    // This also makes the track build its action, so its frames and target should be in place
    // before it is added, as both init methods arrange.
    node->setUnitTime(m_fUnitTime);
}

float ActionObject::getTotalTime() const
{
    // From the tracks as they stand, so that a new unit time counts.
    float total = 0.0f;
    for (unsigned int i = 0; i < m_ActionNodeList->count(); ++i) {
        ActionNode* node = static_cast<ActionNode*>(m_ActionNodeList->objectAtIndex(i));
        // A last frame at index 30 with a unit time of 0.1 ends at 3 seconds; the longest track
        // decides the total.
        float end = (float)node->getLastFrameIndex() * m_fUnitTime;
        if (end > total) total = end;
    }
    return total;
}

void ActionObject::removeActionNode(ActionNode* node)
{
    if (node) m_ActionNodeList->removeObject(node);
}

void ActionObject::initWithDictionary(const rapidjson::Value& dic, CCObject* root)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    // An action without a name is filed under the empty name.
    setName(helper->getStringValue(dic, "name"));
    setLoop(helper->getBooleanValue(dic, "loop"));
    setUnitTime(helper->getFloatValue(dic, "unittime"));
    int count = helper->getArrayCount(dic, "actionnodelist");
    m_emptiedTracks = 0;
    for (int i = 0; i < count; ++i) {
        ActionNode* node = new ActionNode();
        node->autorelease();
        node->initWithDictionary(helper->getDictionaryFromArray(dic, "actionnodelist", i), root);
        if (node->isLeftEmpty()) ++m_emptiedTracks;
        addActionNode(node);
    }
}

void ActionObject::initWithBinary(CsbLoader* loader, CsbNode* node, CCObject* root)
{
    if (!loader || !node) return;
    CsbNode* children = node->GetChildArray(loader);
    int childCount = node->GetChildNum();
    CsbNode* trackList = nullptr;
    for (int i = 0; i < childCount; ++i) {
        const char* key = children[i].GetName(loader);
        if (!key) continue;
        std::string name = key;
        const char* value = children[i].GetValue(loader);
        if (!value) value = "";
        if (name == "name") {
            setName(value);
        } else if (name == "loop") {
            // Only the number 1 turns looping on; a 2 leaves it off.
            setLoop(ccIntFromText(value) == 1);
        } else if (name == "unittime") {
            setUnitTime((float)std::atof(value));
        } else if (name == "actionnodelist") {
            // Only remembered here and read after the loop, so a name or unit time stored behind
            // the list still applies to the tracks. If the key is repeated, the last list counts.
            trackList = &children[i];
        }
    }
    if (!trackList) return;
    CsbNode* tracks = trackList->GetChildArray(loader);
    int trackCount = trackList->GetChildNum();
    for (int i = 0; i < trackCount; ++i) {
        ActionNode* track = new ActionNode();
        track->autorelease();
        track->initWithBinary(loader, &tracks[i], root);
        addActionNode(track);
    }
}

void ActionObject::restartTracks()
{
    for (unsigned int i = 0; i < m_ActionNodeList->count(); ++i) {
        // The order of the three steps matters. Tracks still running could overwrite the state of
        // time zero, so they stop first; the widgets are then set to that state, and only then do
        // the new actions start from it.
        static_cast<ActionNode*>(m_ActionNodeList->objectAtIndex(i))->stopAction();
    }
    updateToFrameByTime(0.0f);
    for (unsigned int i = 0; i < m_ActionNodeList->count(); ++i) {
        static_cast<ActionNode*>(m_ActionNodeList->objectAtIndex(i))->playAction();
    }
}

void ActionObject::play()
{
    // Clears the earlier run and its schedule, so playing an action twice in a row starts it over
    // instead of scheduling the callback a second time.
    stop();
    restartTracks();
    m_bPause = false;
    m_bPlaying = true;
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    if (scheduler) {
        scheduler->scheduleSelector(schedule_selector(ActionObject::simulationActionUpdate), this, 0.0f, false);
    }
}

void ActionObject::pause()
{
    m_bPause = true;
    m_bPlaying = false;
}

void ActionObject::stop()
{
    for (unsigned int i = 0; i < m_ActionNodeList->count(); ++i) {
        static_cast<ActionNode*>(m_ActionNodeList->objectAtIndex(i))->stopAction();
    }
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    // Only the callback and the actions end here; the widgets stay in the state they had reached.
    if (scheduler) scheduler->unscheduleSelector(schedule_selector(ActionObject::simulationActionUpdate), this);
    m_bPause = false;
    m_bPlaying = false;
    m_CurrentTime = 0.0f;
}

void ActionObject::updateToFrameByTime(float time)
{
    m_CurrentTime = time;
    for (unsigned int i = 0; i < m_ActionNodeList->count(); ++i) {
        static_cast<ActionNode*>(m_ActionNodeList->objectAtIndex(i))->updateToTime(time);
    }
}

void ActionObject::simulationActionUpdate(float dt)
{
    if (m_bPause || !m_bPlaying) return;
    m_CurrentTime += dt;
    bool allDone = true;
    for (unsigned int i = 0; i < m_ActionNodeList->count(); ++i) {
        // One unfinished track is enough to wait: with tracks of 1 and 3 seconds, a loop restarts
        // both after 3. With no tracks at all the action counts as done on the first call.
        if (!static_cast<ActionNode*>(m_ActionNodeList->objectAtIndex(i))->isActionDone()) {
            allDone = false;
            break;
        }
    }
    if (!allDone) return;
    if (m_bLoop) {
        // Restarted from within the scheduler's own call: the tracks only,
        // the schedule stays as it is.
        restartTracks();
    } else {
        stop();
    }
}

}  // namespace extension
}  // namespace basalt
