#pragma once
// Layers: window-sized nodes that receive touches, accelerometer samples and
// keypad keys (CCLayer); with colour and opacity (CCLayerRGBA); drawing a
// solid rectangle (CCLayerColor) or a two-colour gradient (CCLayerGradient).

#include <climits>

#include "basalt/nodes/CCNode.h"
#include "basalt/nodes/CCProtocols.h"
#include "basalt/keypad/CCKeypadDelegate.h"
#include "basalt/view/CCAccelerometerDelegate.h"
#include "basalt/touch/CCTouchDelegateProtocol.h"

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
    ~CCLayer() override;

    // Sizes the layer to the window. False without a director.
    bool init() override;
    static CCLayer* create(void);

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    // With no script engine the layer claims every touch.
    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

    void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) override;

    void didAccelerate(CCAcceleration* pAccelerationValue) override;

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

    void keyBackClicked(void) override;
    void keyMenuClicked(void) override;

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
    ~CCLayerRGBA() override;

    bool init() override;
    static CCLayerRGBA* create(void);

    GLubyte getOpacity() override;
    GLubyte getDisplayedOpacity() override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;

    const ccColor3B& getColor() override;
    const ccColor3B& getDisplayedColor() override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    void setOpacityModifyRGB(bool bValue) override { (void)bValue; }
    bool isOpacityModifyRGB() override { return false; }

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
    ~CCLayerColor() override;

    // Transparent black over the window.
    bool init() override;
    static CCLayerColor* create();
    static CCLayerColor* create(const ccColor4B& color, GLfloat width, GLfloat height);
    // Over the window.
    static CCLayerColor* create(const ccColor4B& color);

    virtual bool initWithColor(const ccColor4B& color, GLfloat width, GLfloat height);
    virtual bool initWithColor(const ccColor4B& color);

    ccBlendFunc getBlendFunc(void) override;
    void setBlendFunc(ccBlendFunc blendFunc) override;

    void draw() override;
    void setContentSize(const CCSize& size) override;
    void setColor(const ccColor3B& color) override;
    void setOpacity(GLubyte opacity) override;
    // A cascading parent's change reaches the drawn corners too.
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;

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
    bool init() override;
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
    void updateColor() override;

    ccColor3B m_endColor;
    GLubyte m_cStartOpacity;
    GLubyte m_cEndOpacity;
    CCPoint m_AlongVector;
    bool m_bCompressedInterpolation;
};

}  // namespace basalt
