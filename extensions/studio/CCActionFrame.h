#pragma once
// Key frames of the editor's UI actions: one value of one widget property at
// one frame index, with an easing curve. A frame turns itself into the
// engine action that brings a node from where it stands to that value; the
// track that owns the frames (ActionNode) computes the durations.

#include <vector>

#include "basalt/actions/CCActionInterval.h"
#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"
#include "basalt/base/ccTypes.h"

namespace basalt {
namespace extension {

// Frame kinds; the numbers also index an ActionNode's frame arrays.
enum FrameType {
    kKeyframeMove = 0,
    kKeyframeScale,
    kKeyframeRotate,
    kKeyframeTint,
    kKeyframeFade,
    kKeyframeMax
};

class ActionFrame : public CCObject
{
public:
    ActionFrame();
    ~ActionFrame() override;

    void setFrameIndex(int index) { m_frameIndex = index; }
    int getFrameIndex() const { return m_frameIndex; }
    void setFrameTime(float time) { m_fTime = time; }
    float getFrameTime() const { return m_fTime; }
    void setFrameType(int type) { m_frameType = type; }
    int getFrameType() const { return m_frameType; }
    void setEasingType(int type) { m_easingType = type; }
    int getEasingType() const { return m_easingType; }

    // The eased "to" action reaching this frame's value in duration seconds.
    virtual CCActionInterval* getAction(float duration);
    // The same, knowing the frame before this one on its track (may be null).
    virtual CCActionInterval* getAction(float duration, ActionFrame* previousFrame);
    virtual void setEasingParameter(const std::vector<float>& parameters);
    // The wrapper named by the easing type around the action, the action
    // itself when the type names none, null for a null action.
    virtual CCActionInterval* getEasingAction(CCActionInterval* action);

    const std::vector<float>& getEasingParameters() const { return m_easingParameters; }

protected:
    int m_frameType;
    int m_frameIndex;
    int m_easingType;
    float m_fTime;
    std::vector<float> m_easingParameters;
};

class ActionMoveFrame : public ActionFrame
{
public:
    ActionMoveFrame();
    void setPosition(const CCPoint& position) { m_position = position; }
    const CCPoint& getPosition() const { return m_position; }
    using ActionFrame::getAction;
    CCActionInterval* getAction(float duration) override;

private:
    CCPoint m_position;
};

class ActionScaleFrame : public ActionFrame
{
public:
    ActionScaleFrame();
    void setScaleX(float scaleX) { m_scaleX = scaleX; }
    float getScaleX() const { return m_scaleX; }
    void setScaleY(float scaleY) { m_scaleY = scaleY; }
    float getScaleY() const { return m_scaleY; }
    using ActionFrame::getAction;
    CCActionInterval* getAction(float duration) override;

private:
    float m_scaleX;
    float m_scaleY;
};

class ActionRotationFrame : public ActionFrame
{
public:
    ActionRotationFrame();
    void setRotation(float rotation) { m_rotation = rotation; }
    float getRotation() const { return m_rotation; }
    CCActionInterval* getAction(float duration) override;
    // Turns by the difference from the previous frame, unwrapped: from 10 to
    // 350 degrees is 340 degrees forward.
    CCActionInterval* getAction(float duration, ActionFrame* previousFrame) override;

private:
    float m_rotation;
};

class ActionTintFrame : public ActionFrame
{
public:
    ActionTintFrame();
    void setColor(const ccColor3B& color) { m_color = color; }
    const ccColor3B& getColor() const { return m_color; }
    using ActionFrame::getAction;
    CCActionInterval* getAction(float duration) override;

private:
    ccColor3B m_color;
};

class ActionFadeFrame : public ActionFrame
{
public:
    ActionFadeFrame();
    // Kept as the int given: the action takes its low eight bits.
    void setOpacity(int opacity) { m_opacity = opacity; }
    int getOpacity() const { return m_opacity; }
    using ActionFrame::getAction;
    CCActionInterval* getAction(float duration) override;

private:
    int m_opacity;
};

}  // namespace extension
}  // namespace basalt
