#pragma once
// The base of every widget: a coloured node that keeps its widget children
// (which take part in sizing, touch search and cloning) apart from the
// renderer nodes that draw it, with a size of its own, absolute and percent
// rules for size and position against the parent widget, a touch-event
// listener, and layout parameters for the containers.

#include <string>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/nodes/CCNode.h"

namespace basalt {

class CCTouch;
class CCEvent;

namespace ui {

class LayoutParameter;
class Widget;

typedef enum {
    TOUCH_EVENT_BEGAN,
    TOUCH_EVENT_MOVED,
    TOUCH_EVENT_ENDED,
    TOUCH_EVENT_CANCELED
} TouchEventType;

typedef void (CCObject::*SEL_TouchEvent)(CCObject*, TouchEventType);

typedef enum {
    BRIGHT_NONE = -1,
    BRIGHT_NORMAL,
    BRIGHT_HIGHLIGHT
} BrightStyle;

typedef enum {
    WidgetTypeWidget,
    WidgetTypeContainer
} WidgetType;

// The widgets' numbered choices are plain ints, named by the constants
// beside them; a number a setter gives no meaning to is said in one line
// and stored, or handed on, as given (extensions/GUI/NumberedChoice.h).

// Where a widget image comes from: 0 an image file, 1 a frame name in the
// sprite-frame cache.
enum {
    UI_TEX_TYPE_LOCAL,
    UI_TEX_TYPE_PLIST
};
typedef int TextureResType;

// What a widget's size is: 0 points, 1 a percent of the parent's size.
enum {
    SIZE_ABSOLUTE,
    SIZE_PERCENT
};
typedef int SizeType;

// What a widget's position is: 0 points, 1 a percent of the parent's size.
enum {
    POSITION_ABSOLUTE,
    POSITION_PERCENT
};
typedef int PositionType;

// A new T, initialised and autoreleased; null (the object deleted) when
// its init fails.
template <class T> T* createInitialised()
{
    T* made = new T();
    if (made->init()) {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

class Widget : public CCNodeRGBA
{
public:
    Widget();
    ~Widget() override;

    static Widget* create();
    bool init() override;

    // Flags and identity.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_bEnabled; }
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_bTouchEnabled; }
    void setBright(bool bright);
    bool isBright() const { return m_bBright; }
    void setFocused(bool focused);
    bool isFocused() const { return m_bFocus; }
    void setBrightStyle(int style);
    int getBrightStyle() const { return m_nBrightStyle; }
    void setName(const char* name);
    const char* getName() const { return m_strName.c_str(); }
    void setActionTag(int tag) { m_nActionTag = tag; }
    int getActionTag() const { return m_nActionTag; }
    int getWidgetType() const { return m_nWidgetType; }
    bool isTouchPassedEnabled() const { return m_bTouchPassedEnabled; }
    bool isHitted() const { return m_bHitted; }
    bool isAffectByClipping() const { return m_bAffectByClipping; }

    // Widget children (always widgets); renderer nodes go through addNode.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    CCNode* getChildByTag(int tag) override;
    CCArray* getChildren() override;
    unsigned int getChildrenCount() const override;
    void removeFromParent() override;
    void removeFromParentAndCleanup(bool cleanup) override;
    void removeChild(CCNode* child) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeChildByTag(int tag) override;
    void removeChildByTag(int tag, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    virtual Widget* getChildByName(const char* name);
    Widget* getWidgetParent();

    // Renderer nodes: plain nodes that draw the widget.
    virtual void addNode(CCNode* node);
    virtual void addNode(CCNode* node, int zOrder);
    virtual void addNode(CCNode* node, int zOrder, int tag);
    virtual CCNode* getNodeByTag(int tag);
    virtual CCArray* getNodes();
    virtual void removeNode(CCNode* node);
    virtual void removeNodeByTag(int tag);
    virtual void removeAllNodes();

    virtual void setFlipX(bool flipX);
    virtual bool isFlipX() { return m_bFlippedX; }
    virtual void setFlipY(bool flipY);
    virtual bool isFlipY() { return m_bFlippedY; }

    // Colour and opacity belong to the widget and go to its renderers; the
    // node's own values stay untouched and nothing cascades.
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override { return m_color; }
    void setOpacity(GLubyte opacity) override;
    GLubyte getOpacity() override { return m_nOpacity; }
    void updateAnchorPoint();

    // Size and position.
    virtual void setSize(const CCSize& size);
    const CCSize& getSize() const { return m_size; }
    const CCSize& getCustomSize() const { return m_customSize; }
    virtual void setSizePercent(const CCPoint& percent);
    const CCPoint& getSizePercent() const { return m_sizePercent; }
    void setSizeType(SizeType type);
    SizeType getSizeType() const { return m_eSizeType; }
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_bIgnoreSize; }
    virtual const CCSize& getLayoutSize() { return m_size; }
    const CCSize& getContentSize() const override;
    void setPosition(const CCPoint& pos) override;
    using CCNode::setPosition;
    void setPositionPercent(const CCPoint& percent);
    const CCPoint& getPositionPercent() const { return m_positionPercent; }
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return m_ePositionType; }
    void updateSizeAndPosition();
    void updateSizeAndPosition(const CCSize& parentSize);
    float getLeftInParent();
    float getBottomInParent();
    float getRightInParent();
    float getTopInParent();

    // Layout parameters, one per layout type.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter(int type);

    // Touches (delivered by the touch group).
    void addTouchEventListener(CCObject* target, SEL_TouchEvent selector);
    virtual bool hitTest(const CCPoint& worldPoint);
    bool clippingParentAreaContainPoint(const CCPoint& worldPoint);
    virtual bool onTouchBegan(CCTouch* touch, CCEvent* event);
    virtual void onTouchMoved(CCTouch* touch, CCEvent* event);
    virtual void onTouchEnded(CCTouch* touch, CCEvent* event);
    virtual void onTouchCancelled(CCTouch* touch, CCEvent* event);
    virtual void checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint);
    const CCPoint& getTouchStartPos() const { return m_touchStartPos; }
    const CCPoint& getTouchMovePos() const { return m_touchMovePos; }
    const CCPoint& getTouchEndPos() const { return m_touchEndPos; }

    virtual CCNode* getVirtualRenderer();
    virtual const char* getDescription() const;

    // Deep copy of the widget and its widget children.
    Widget* clone();
    void copyProperties(Widget* model);

    void onEnter() override;
    void onExit() override;
    void visit() override;

protected:
    // Renderers drawn below the widget's children, tagged as nobody's.
    static constexpr int kRendererZOrder = -1;
    static constexpr int kRendererTag = -1;

    // Nine-slice drawing of the widget's images, offered by the widgets
    // that stretch an image (`using` these in their public part). Turning it
    // on or off makes every image renderer of the widget again, of the new
    // kind; while it is on, the widget keeps the size it is given rather than
    // its image's, and turning it off gives back the choice made before.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_bScale9Enabled; }
    // A renderer of the kind the widget draws its images with now.
    CCNode* createImageRenderer() const;
    // The widget's own part of the swap: removes its image renderers, makes
    // them again (createImageRenderer), loads their images and adds them...
    virtual void replaceImageRenderers() {}
    // ...then, once the size rule is set, gives the new renderers their cap
    // insets and whatever else they show.
    virtual void imageRenderersReplaced() {}

    virtual void onSizeChanged();
    virtual void initRenderer();
    virtual void onPressStateChangedToNormal();
    virtual void onPressStateChangedToPressed();
    virtual void onPressStateChangedToDisabled();
    virtual void updateTextureColor();
    virtual void updateTextureOpacity();
    virtual void updateTextureRGBA();
    virtual void updateFlippedX();
    virtual void updateFlippedY();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);

    void pushDownEvent();
    void moveEvent();
    void releaseUpEvent();
    void cancelUpEvent();

    void updateColorToRenderer(CCNode* renderer);
    void updateOpacityToRenderer(CCNode* renderer);
    void updateRGBAToRenderer(CCNode* renderer);

    // The size a running widget's percent values measure against: the
    // widget parent's own size, else the parent node's content size.
    CCSize parentSizeForPercent();
    // A renderer's content size scaled to fill the widget: (sx, sy), or
    // false when the content has no area to divide by.
    bool fitScale(const CCSize& content, float* sx, float* sy) const;
    // Under content adaptation the widget takes the renderer's size at
    // scale 1; otherwise the renderer is scaled to fill the widget.
    void fitRendererToSize(CCNode* renderer);

    bool m_bEnabled;
    bool m_bBright;
    bool m_bTouchEnabled;
    bool m_bTouchPassedEnabled;
    bool m_bFocus;
    int m_nBrightStyle;
    CCPoint m_touchStartPos;
    CCPoint m_touchMovePos;
    CCPoint m_touchEndPos;
    CCObject* m_pTouchEventListener;
    SEL_TouchEvent m_pfnTouchEventSelector;
    std::string m_strName;
    int m_nWidgetType;
    int m_nActionTag;
    CCSize m_size;
    CCSize m_customSize;
    bool m_bIgnoreSize;
    bool m_bScale9Enabled;
    // The content adaptation asked for last, given back when nine-slice
    // drawing (which never adapts) is turned off.
    bool m_bPrevIgnoreSize;
    bool m_bAffectByClipping;
    SizeType m_eSizeType;
    CCPoint m_sizePercent;
    PositionType m_ePositionType;
    CCPoint m_positionPercent;
    bool m_bReorderWidgetChildDirty;
    bool m_bHitted;
    CCArray* m_pWidgetChildren;
    CCDictionary* m_pLayoutParameterDictionary;
    CCArray* m_pNodes;
    ccColor3B m_color;
    GLubyte m_nOpacity;
    bool m_bFlippedX;
    bool m_bFlippedY;

private:
    void sendTouchEvent(TouchEventType type);
    // A hidden widget, or one under a hidden node, takes no touch: what
    // cannot be seen cannot be pressed.
    bool isShownOnScreen();
    // Adds a widget child (asWidget) or a renderer node to the node tree,
    // refusing null, the wrong kind and nodes that have a parent.
    bool attach(CCNode* node, bool asWidget, int zOrder, int tag);
};

}  // namespace ui
}  // namespace basalt

#define toucheventselector(_SELECTOR) static_cast<::basalt::ui::SEL_TouchEvent>(&_SELECTOR)
