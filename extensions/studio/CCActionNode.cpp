/*
 * Reads one widget's key frames, sorts them into one array per frame kind and turns them into
 * engine actions. Loading files the frames and looks up the target; setting the unit time then
 * builds a spawn in which each kind's frames run as a sequence beside the others. Playing wraps
 * that spawn in a fresh sequence and runs it on the target, so a target and a rebuild must come
 * first. Independently of playback, the widget can be put in the state of a given time straight
 * from the frame arrays.
 */
#include "extensions/studio/CCActionNode.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "basalt/nodes/CCNode.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/base/ccTypes.h"
#include "extensions/GUI/UIHelper.h"
#include "extensions/GUI/Widget.h"
#include "extensions/studio/CsbLoader.h"

namespace basalt {
namespace extension {

ActionNode::ActionNode()
    : m_fUnitTime(0.1f)
    , m_actionTag(0)
    , m_actionSpawn(nullptr)
    , m_action(nullptr)
    , m_pTarget(nullptr)
    , m_FrameArray(nullptr)
    , m_frameArrayNum(kKeyframeMax)
{
    m_FrameArray = CCArray::create();
    m_FrameArray->retain();
    // One array per kind is added in enum order, so a frame's type is also the index of its array.
    // getFrames and the loops over the kinds rely on all of them being present, even when empty.
    for (int i = 0; i < m_frameArrayNum; ++i) m_FrameArray->addObject(CCArray::create());
}

ActionNode::~ActionNode()
{
    CC_SAFE_RELEASE(m_action);
    CC_SAFE_RELEASE(m_actionSpawn);
    if (m_FrameArray) {
        m_FrameArray->removeAllObjects();
        m_FrameArray->release();
    }
}

namespace {

// The frame kinds a JSON frame object names, in filing order.
void fileFrame(ActionNode* node, ActionFrame* frame, int frameIndex, int easingType,
               const std::vector<float>& parameters)
{
    // Takes over the frame the caller has just allocated: the creator's reference goes to the
    // pool, and the kind's array is what keeps the frame from then on. A frame that addFrame files
    // nowhere goes with the pool.
    frame->autorelease();
    frame->setEasingType(easingType);
    frame->setEasingParameter(parameters);
    frame->setFrameIndex(frameIndex);
    node->addFrame(frame);
}

}  // namespace

void ActionNode::initWithDictionary(const rapidjson::Value& dic, CCObject* root)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    setActionTag(helper->getIntValue(dic, "ActionTag"));
    int frameCount = helper->getArrayCount(dic, "actionframelist");
    // Exactly 16384 records are still read; 16385 leave the track with no frames at all rather
    // than a cut-off part. The tag and the target are set either way, and the flag is assigned on
    // each call, so a second read does not inherit it.
    m_bLeftEmpty = frameCount > kMaxTrackFrames;
    if (m_bLeftEmpty) frameCount = 0;
    for (int i = 0; i < frameCount; ++i) {
        const rapidjson::Value& frameDic = helper->getDictionaryFromArray(dic, "actionframelist", i);
        int frameIndex = helper->getIntValue(frameDic, "frameid");
        int easingType = helper->getIntValue(frameDic, "tweenType");
        std::vector<float> parameters;
        int parameterCount = helper->getArrayCount(frameDic, "tweenParameter");
        for (int j = 0; j < parameterCount; ++j) {
            parameters.push_back(helper->getFloatValueFromArray(frameDic, "tweenParameter", j));
        }

        // The property tests are independent, not alternatives: a record with both "positionx" and
        // "opacity" files a move frame and a fade frame at the same index. For properties of
        // several values only the first key is tested.
        if (helper->checkMemberExist(frameDic, "positionx")) {
            ActionMoveFrame* frame = new ActionMoveFrame();
            frame->setPosition(
                CCPoint(helper->getFloatValue(frameDic, "positionx"), helper->getFloatValue(frameDic, "positiony")));
            fileFrame(this, frame, frameIndex, easingType, parameters);
        }
        if (helper->checkMemberExist(frameDic, "scalex")) {
            ActionScaleFrame* frame = new ActionScaleFrame();
            frame->setScaleX(helper->getFloatValue(frameDic, "scalex"));
            frame->setScaleY(helper->getFloatValue(frameDic, "scaley"));
            fileFrame(this, frame, frameIndex, easingType, parameters);
        }
        if (helper->checkMemberExist(frameDic, "rotation")) {
            ActionRotationFrame* frame = new ActionRotationFrame();
            frame->setRotation(helper->getFloatValue(frameDic, "rotation"));
            fileFrame(this, frame, frameIndex, easingType, parameters);
        }
        if (helper->checkMemberExist(frameDic, "opacity")) {
            ActionFadeFrame* frame = new ActionFadeFrame();
            // The fade action uses only the low eight bits, so an unclamped 256 would end at
            // opacity 0.
            frame->setOpacity(ccClampToChannel(helper->getIntValue(frameDic, "opacity")));
            fileFrame(this, frame, frameIndex, easingType, parameters);
        }
        if (helper->checkMemberExist(frameDic, "colorr")) {
            ActionTintFrame* frame = new ActionTintFrame();
            frame->setColor(ccc3(helper->getIntValue(frameDic, "colorr"), helper->getIntValue(frameDic, "colorg"),
                                 helper->getIntValue(frameDic, "colorb")));
            fileFrame(this, frame, frameIndex, easingType, parameters);
        }
    }
    findTarget(root);
}

void ActionNode::initWithBinary(CsbLoader* loader, CsbNode* node, CCObject* root)
{
    if (!loader || !node) return;
    CsbNode* children = node->GetChildArray(loader);
    int childCount = node->GetChildNum();
    CsbNode* frameList = nullptr;
    for (int i = 0; i < childCount; ++i) {
        const char* key = children[i].GetName(loader);
        if (!key) continue;
        std::string name = key;
        if (name == "ActionTag") {
            setActionTag(ccIntFromText(children[i].GetValue(loader)));
        } else if (name == "actionframelist") {
            frameList = &children[i];  // the last one counts
        }
    }

    if (frameList) {
        CsbNode* records = frameList->GetChildArray(loader);
        int recordCount = frameList->GetChildNum();
        for (int i = 0; i < recordCount; ++i) {
            CsbNode* fields = records[i].GetChildArray(loader);
            int fieldCount = records[i].GetChildNum();
            // What the record has said so far; a completing key makes its
            // frame from these at once.
            int frameIndex = 0;
            // These start afresh for each record, and the order of its fields matters. With
            // frameid 10, positionx 5, positiony 7, the last key makes a move frame at index 10 to
            // (5, 7). A frameid stored after positiony would come too late for that frame, which
            // would get index 0. Likewise scalex must precede scaley, and colorb and colorg must
            // precede colorr.
            int easingType = 0;
            std::vector<float> parameters;
            float positionX = 0, scaleX = 0;
            int colorB = -1, colorG = -1;
            for (int j = 0; j < fieldCount; ++j) {
                const char* keyText = fields[j].GetName(loader);
                if (!keyText) continue;
                std::string key = keyText;
                const char* value = fields[j].GetValue(loader);
                if (!value) value = "";
                if (key == "frameid") {
                    frameIndex = ccIntFromText(value);
                } else if (key == "tweenType") {
                    easingType = ccIntFromText(value);
                } else if (key == "tweenParameter") {
                    // A repeated list replaces the earlier one. An item without text still adds a
                    // zero, so the parameters after it keep their positions.
                    parameters.clear();
                    CsbNode* items = fields[j].GetChildArray(loader);
                    int itemCount = fields[j].GetChildNum();
                    for (int k = 0; k < itemCount; ++k) {
                        const char* item = items[k].GetValue(loader);
                        parameters.push_back(item ? (float)std::atof(item) : 0.0f);
                    }
                } else if (key == "positionx") {
                    positionX = (float)std::atof(value);
                } else if (key == "positiony") {
                    ActionMoveFrame* frame = new ActionMoveFrame();
                    frame->setPosition(CCPoint(positionX, (float)std::atof(value)));
                    fileFrame(this, frame, frameIndex, easingType, parameters);
                } else if (key == "scalex") {
                    scaleX = (float)std::atof(value);
                } else if (key == "scaley") {
                    ActionScaleFrame* frame = new ActionScaleFrame();
                    frame->setScaleX(scaleX);
                    frame->setScaleY((float)std::atof(value));
                    fileFrame(this, frame, frameIndex, easingType, parameters);
                } else if (key == "rotation") {
                    ActionRotationFrame* frame = new ActionRotationFrame();
                    frame->setRotation((float)std::atof(value));
                    fileFrame(this, frame, frameIndex, easingType, parameters);
                } else if (key == "opacity") {
                    ActionFadeFrame* frame = new ActionFadeFrame();
                    frame->setOpacity(ccClampToChannel(ccIntFromText(value)));
                    fileFrame(this, frame, frameIndex, easingType, parameters);
                } else if (key == "colorb") {
                    colorB = ccIntFromText(value);
                } else if (key == "colorg") {
                    colorG = ccIntFromText(value);
                } else if (key == "colorr") {
                    ActionTintFrame* frame = new ActionTintFrame();
                    frame->setColor(ccc3(ccIntFromText(value), colorG, colorB));
                    fileFrame(this, frame, frameIndex, easingType, parameters);
                }
            }
        }
    }
    findTarget(root);
}

void ActionNode::findTarget(CCObject* root)
{
    ui::Widget* rootWidget = dynamic_cast<ui::Widget*>(root);
    // A root that is no widget, or a tag that is not found, leaves the target as it was. A track
    // without one stays loaded but builds and plays nothing.
    if (!rootWidget) return;
    ui::Widget* widget = ui::UIHelper::seekActionWidgetByActionTag(rootWidget, getActionTag());
    if (widget) setTarget(widget);
}

void ActionNode::setUnitTime(float unitTime)
{
    // The rebuild drops the playing sequence: stop it on the target first,
    // or it would run on where stopAction can no longer reach it.
    stopAction();
    m_fUnitTime = unitTime;
    rebuildAction();
}

CCArray* ActionNode::getFrames(int frameType) const
{
    // Null for an unknown kind is what lets the methods that add, insert and delete ignore a frame
    // of such a type. Loops bounded by m_frameArrayNum need no null test.
    if (frameType < 0 || frameType >= m_frameArrayNum) return nullptr;
    return static_cast<CCArray*>(m_FrameArray->objectAtIndex((unsigned int)frameType));
}

void ActionNode::insertFrame(int index, ActionFrame* frame)
{
    if (!frame) return;
    CCArray* frames = getFrames(frame->getFrameType());
    if (!frames) return;
    // An index equal to the count is allowed and appends. The negative test has to come before the
    // cast, which would turn -1 into a huge unsigned number.
    if (index < 0 || (unsigned int)index > frames->count()) {
        CCLog("ActionNode::insertFrame refused: index %d outside 0..%u", index, frames->count());
        return;
    }
    frames->insertObject(frame, (unsigned int)index);
}

void ActionNode::addFrame(ActionFrame* frame)
{
    if (!frame) return;
    CCArray* frames = getFrames(frame->getFrameType());
    if (frames) frames->addObject(frame);
}

void ActionNode::deleteFrame(ActionFrame* frame)
{
    if (!frame) return;
    CCArray* frames = getFrames(frame->getFrameType());
    if (frames) frames->removeObject(frame);
}

void ActionNode::clearAllFrame()
{
    // Like adding or deleting a frame, this changes only the arrays. A spawn already built keeps
    // its old steps until rebuildAction runs, while updateToTime and the frame index getters see
    // the change at once.
    for (int i = 0; i < m_frameArrayNum; ++i) getFrames(i)->removeAllObjects();
}

// The frames from one key frame to the next. Frame indices come from the
// file: the difference is taken wide, as two ints far apart overflow an int.
static float framesBetween(const ActionFrame* previous, const ActionFrame* frame)
{
    // From -2000000000 to 2000000000 the result is 4000000000, beyond a 32-bit int; widening the
    // first operand makes the whole subtraction wide.
    return (float)((long long)frame->getFrameIndex() - previous->getFrameIndex());
}

CCSpawn* ActionNode::rebuildAction()
{
    // Returns before anything is released, so an earlier spawn stays in place when there is no
    // target.
    if (!getTargetNode()) return nullptr;

    // Move frames at 0, 10 and 30 with a unit time of 0.1 become steps of 0, 1 and 2 seconds, one
    // after another, while the other kinds run beside them. Only gaps between neighbours count:
    // the first frame's own index adds no wait.
    CCArray* sequences = CCArray::create();
    for (int kind = 0; kind < m_frameArrayNum; ++kind) {
        CCArray* frames = getFrames(kind);
        if (frames->count() == 0) continue;
        CCArray* steps = CCArray::create();
        for (unsigned int i = 0; i < frames->count(); ++i) {
            ActionFrame* frame = static_cast<ActionFrame*>(frames->objectAtIndex(i));
            CCActionInterval* step = nullptr;
            if (i == 0) {
                // The track starts at its first frame, reached at once.
                step = frame->getAction(0);
            } else {
                ActionFrame* previous = static_cast<ActionFrame*>(frames->objectAtIndex(i - 1));
                float duration = framesBetween(previous, frame) * getUnitTime();
                // The previous frame is passed along because a rotation turns by the difference
                // between the two frames.
                step = frame->getAction(duration, previous);
            }
            if (step) steps->addObject(step);
        }
        CCSequence* sequence = steps->count() ? CCSequence::create(steps) : nullptr;
        if (sequence) sequences->addObject(sequence);
    }

    // m_action wraps the old spawn, so both are dropped together. Until the next playAction there
    // is no wrapper, and isActionDone reports true.
    CC_SAFE_RELEASE_NULL(m_action);
    CC_SAFE_RELEASE_NULL(m_actionSpawn);
    m_actionSpawn = sequences->count() ? CCSpawn::create(sequences) : nullptr;
    CC_SAFE_RETAIN(m_actionSpawn);
    return m_actionSpawn;
}

void ActionNode::playAction()
{
    if (!m_pTarget || !m_actionSpawn) return;
    // The old wrapper is only released here, not stopped on the target.
    // ActionObject::restartTracks calls stopAction first, while m_action still points to the
    // running action.
    CC_SAFE_RELEASE_NULL(m_action);
    m_action = CCSequence::create(m_actionSpawn, nullptr);
    CC_SAFE_RETAIN(m_action);
    runOnTarget();
}

void ActionNode::runOnTarget()
{
    CCNode* node = getTargetNode();
    if (node && m_action) node->runAction(m_action);
}

void ActionNode::stopAction()
{
    CCNode* node = getTargetNode();
    // m_action is kept after the stop; playAction and rebuildAction are the ones that replace or
    // drop it.
    if (node && m_action) node->stopAction(m_action);
}

bool ActionNode::isActionDone()
{
    // A track that never got an action counts as done, so one without a target or frames cannot
    // hold up the end of the whole ActionObject.
    return m_action ? m_action->isDone() : true;
}

CCNode* ActionNode::getTargetNode()
{
    return dynamic_cast<CCNode*>(m_pTarget);
}

int ActionNode::getFirstFrameIndex()
{
    int first = 99999;
    bool any = false;
    for (int kind = 0; kind < m_frameArrayNum; ++kind) {
        CCArray* frames = getFrames(kind);
        if (frames->count() == 0) continue;
        any = true;
        // Only the first frame of each kind is looked at, so the result relies on the frames being
        // filed in rising index order.
        int index = static_cast<ActionFrame*>(frames->objectAtIndex(0))->getFrameIndex();
        if (index < first) first = index;
    }
    return any ? first : 0;
}

int ActionNode::getLastFrameIndex()
{
    int last = -1;
    bool any = false;
    for (int kind = 0; kind < m_frameArrayNum; ++kind) {
        CCArray* frames = getFrames(kind);
        if (frames->count() == 0) continue;
        any = true;
        // Takes the last filed frame of each kind, again relying on rising order. A track without
        // frames reports 0 and so adds no length to its action.
        int index = static_cast<ActionFrame*>(frames->lastObject())->getFrameIndex();
        if (index > last) last = index;
    }
    return any ? last : 0;
}

bool ActionNode::updateToTime(float time)
{
    bool result = false;
    for (int kind = 0; kind < m_frameArrayNum; ++kind) {
        CCArray* frames = getFrames(kind);
        for (unsigned int i = 0; i < frames->count(); ++i) {
            ActionFrame* frame = static_cast<ActionFrame*>(frames->objectAtIndex(i));
            float frameTime = (float)frame->getFrameIndex() * getUnitTime();
            // Each kind stops at its first frame at or after the time. A kind whose frames all lie
            // earlier applies nothing, and the widget keeps that property as it stands.
            if (frameTime == time) {
                applyFrame(1, 1, nullptr, frame);
                result = true;
                break;
            }
            if (frameTime > time) {
                if (i == 0) {
                    // Before the first frame the widget already shows that frame's value; progress
                    // 1 gives it in full.
                    applyFrame(1, 1, nullptr, frame);
                    result = false;
                } else {
                    ActionFrame* previous = static_cast<ActionFrame*>(frames->objectAtIndex(i - 1));
                    float previousTime = (float)previous->getFrameIndex() * getUnitTime();
                    float duration = framesBetween(previous, frame) * getUnitTime();
                    // The widget is first put fully in the previous frame's state, because a "to"
                    // action starts from where the node stands. Take frames at 0 and 10 with x 0
                    // and 100, a unit time of 0.1 and time 0.25: the duration is 1, the progress
                    // 0.25, and without easing x becomes 25. The previous frame lies strictly
                    // before the time and this one strictly after, so the divisor is not zero.
                    applyFrame(duration, 1, nullptr, previous);
                    applyFrame(duration, (time - previousTime) / duration, previous, frame);
                    result = true;
                }
                break;
            }
        }
    }
    return result;
}

void ActionNode::applyFrame(float duration, float progress, ActionFrame* fromFrame, ActionFrame* toFrame)
{
    if (!toFrame) return;
    CCActionInterval* action = toFrame->getAction(duration, fromFrame);
    CCNode* node = getTargetNode();
    if (!action || !node) return;
    // The action is driven by hand and never handed to the node to run: starting it takes the
    // node's current state as its beginning, and one update sets the state at that progress.
    // Nothing goes on running afterwards.
    action->startWithTarget(node);
    action->update(progress);
}

}  // namespace extension
}  // namespace basalt
