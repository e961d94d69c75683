#pragma once
// Layers: window-sized nodes that receive touches, accelerometer samples and
// keypad keys (CCLayer); with colour and opacity (CCLayerRGBA); drawing a
// solid rectangle (CCLayerColor) or a two-colour gradient (CCLayerGradient).

#include <climits>

#include "basalt/base_nodes/CCNode.h"
#include "basalt/base_nodes/CCProtocols.h"
#include "basalt/keypad_dispatcher/CCKeypadDelegate.h"
#include "basalt/platform/CCAccelerometerDelegate.h"
#include "basalt/touch_dispatcher/CCTouchDelegateProtocol.h"

namespace basalt {

class CCTouchScriptHandlerEntry;
class CCScriptHandlerEntry;

typedef enum {
    // A standard handler: whole sets of touches.
    kCCTouchesAllAtOnce,
    // A targeted handler: single touches, claimed by ccTouchBegan.
    kCCTouchesOneByOne,
} ccTouchesMode;

class CCLayer : public CCNode, public CCTouchDelegate, public CCAccelerometerDelegate, public CCKeypadDelegate
{
public:
    CCLayer();
    virtual ~CCLayer();

    // Sizes the layer to the window. False without a director.
    virtual bool init();
    static CCLayer* create(void);

    virtual void onEnter();
    virtual void onExit();
    virtual void onEnterTransitionDidFinish();

    // With no script engine the layer claims every touch.
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent);
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent);
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent);
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent);

    virtual void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent);
    virtual void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent);
    virtual void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent);
    virtual void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent);

    virtual void didAccelerate(CCAcceleration* pAccelerationValue);

    // Registers with the touch dispatcher by the touch mode; games override
    // it to register a handler of their own.
    virtual void registerWithTouchDispatcher(void);

    virtual void registerScriptTouchHandler(int nHandler, bool bIsMultiTouches = false, int nPriority = INT_MIN,
                                            bool bSwallowsTouches = false);
    virtual void unregisterScriptTouchHandler(void);

    virtual bool isTouchEnabled();
    // On a running layer registers or unregisters at once; otherwise only
    // the flag changes and onEnter registers.
    virtual void setTouchEnabled(bool value);
    virtual void setTouchMode(ccTouchesMode mode);
    virtual int getTouchMode();
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority();

    virtual bool isAccelerometerEnabled();
    virtual void setAccelerometerEnabled(bool value);
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeypadEnabled();
    virtual void setKeypadEnabled(bool value);

    virtual void keyBackClicked(void);
    virtual void keyMenuClicked(void);

    CCTouchScriptHandlerEntry* getScriptTouchHandlerEntry() { return m_pScriptTouchHandlerEntry; }
    CCScriptHandlerEntry* getScriptKeypadHandlerEntry() { return m_pScriptKeypadHandlerEntry; }
    CCScriptHandlerEntry* getScriptAccelerateHandlerEntry() { return m_pScriptAccelerateHandlerEntry; }

protected:
    bool m_bTouchEnabled;
    bool m_bAccelerometerEnabled;
    bool m_bKeypadEnabled;

private:
    int excuteScriptTouchHandler(int nEventType, CCTouch* pTouch);
    int excuteScriptTouchHandler(int nEventType, CCSet* pTouches);

    CCTouchScriptHandlerEntry* m_pScriptTouchHandlerEntry;
    CCScriptHandlerEntry* m_pScriptKeypadHandlerEntry;
    CCScriptHandlerEntry* m_pScriptAccelerateHandlerEntry;

    int m_nTouchPriority;
    ccTouchesMode m_eTouchMode;
};

// A layer with the colour and opacity cascade of CCNodeRGBA.
class CCLayerRGBA : public CCLayer, public CCRGBAProtocol
{
public:
    CCLayerRGBA();
    virtual ~CCLayerRGBA();

    virtual bool init();
    static CCLayerRGBA* create(void);

    virtual GLubyte getOpacity();
    virtual GLubyte getDisplayedOpacity();
    virtual void setOpacity(GLubyte opacity);
    virtual void updateDisplayedOpacity(GLubyte parentOpacity);
    virtual bool isCascadeOpacityEnabled();
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);

    virtual const ccColor3B& getColor();
    virtual const ccColor3B& getDisplayedColor();
    virtual void setColor(const ccColor3B& color);
    virtual void updateDisplayedColor(const ccColor3B& parentColor);
    virtual bool isCascadeColorEnabled();
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);

    virtual void setOpacityModifyRGB(bool bValue) { (void)bValue; }
    virtual bool isOpacityModifyRGB() { return false; }

protected:
    GLubyte _displayedOpacity;
    GLubyte _realOpacity;
    ccColor3B _displayedColor;
    ccColor3B _realColor;
    bool _cascadeOpacityEnabled;
    bool _cascadeColorEnabled;
};

// A solid rectangle of one colour and opacity, the size of the layer.
class CCLayerColor : public CCLayerRGBA, public CCBlendProtocol
{
public:
    CCLayerColor();
    virtual ~CCLayerColor();

    // Transparent black over the window.
    virtual bool init();
    static CCLayerColor* create();
    static CCLayerColor* create(const ccColor4B& color, GLfloat width, GLfloat height);
    // Over the window.
    static CCLayerColor* create(const ccColor4B& color);

    virtual bool initWithColor(const ccColor4B& color, GLfloat width, GLfloat height);
    virtual bool initWithColor(const ccColor4B& color);

    virtual ccBlendFunc getBlendFunc(void);
    virtual void setBlendFunc(ccBlendFunc blendFunc);

    virtual void draw();
    virtual void setContentSize(const CCSize& size);
    virtual void setColor(const ccColor3B& color);
    virtual void setOpacity(GLubyte opacity);
    // A cascading parent's change reaches the drawn corners too.
    virtual void updateDisplayedColor(const ccColor3B& parentColor);
    virtual void updateDisplayedOpacity(GLubyte parentOpacity);

    // Grows or shrinks the layer along one axis or both.
    void changeWidth(GLfloat w);
    void changeHeight(GLfloat h);
    void changeWidthAndHeight(GLfloat w, GLfloat h);

    // Corner positions and colours, for inspection.
    const ccVertex2F* getSquareVertices() const { return m_pSquareVertices; }
    const ccColor4F* getSquareColors() const { return m_pSquareColors; }

protected:
    virtual void updateColor();

    ccVertex2F m_pSquareVertices[4];
    ccColor4F m_pSquareColors[4];
    ccBlendFunc m_tBlendFunc;
};

// A two-colour gradient along a vector; the start colour is the layer's own.
class CCLayerGradient : public CCLayerColor
{
public:
    CCLayerGradient();

    // Opaque black to opaque black, downwards.
    virtual bool init();
    static CCLayerGradient* create();
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end);
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);

    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end);
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);
    using CCLayerColor::initWithColor;

    virtual const ccColor3B& getStartColor();
    virtual void setStartColor(const ccColor3B& color);
    virtual const ccColor3B& getEndColor();
    virtual void setEndColor(const ccColor3B& color);
    virtual GLubyte getStartOpacity();
    virtual void setStartOpacity(GLubyte o);
    virtual GLubyte getEndOpacity();
    virtual void setEndOpacity(GLubyte o);
    virtual const CCPoint& getVector();
    virtual void setVector(const CCPoint& var);
    // Keeps the diagonal corners fully in the start or end colour.
    virtual void setCompressedInterpolation(bool bCompressedInterpolation);
    virtual bool isCompressedInterpolation();

protected:
    virtual void updateColor();

    ccColor3B m_endColor;
    GLubyte m_cStartOpacity;
    GLubyte m_cEndOpacity;
    CCPoint m_AlongVector;
    bool m_bCompressedInterpolation;
};

}  // namespace basalt
