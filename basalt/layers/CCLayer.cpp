/*
 * Implements full-window layers that take touch, accelerometer and key events, and the layers
 * built on them that add colour and opacity, a filled rectangle and a two-colour gradient. Event
 * settings are only flags until the layer runs: onEnter hands the layer to the stage's dispatchers
 * and onExit takes it back, while setters called in between act at once. Events then go to the
 * script engine if the layer has a script type. In the colour layers, every colour change ends in
 * updateColor, which turns the displayed colour and opacity into the four corner colours that draw
 * sends to OpenGL.
 */
#include "basalt/layers/CCLayer.h"

#include <cmath>

#include "basalt/nodes/CCRGBACascade.h"
#include "basalt/stage/CCStage.h"
#include "basalt/keypad/CCKeypadDispatcher.h"
#include "basalt/script/CCScriptSupport.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/touch/CCTouchDispatcher.h"

namespace basalt {

namespace {

// Touch event numbers handed to a script engine.
enum {
    // The same numbers serve single touches and touch sets; the overload of
    // excuteScriptTouchHandler decides which engine call gets them.
    kScriptTouchBegan = 0,
    kScriptTouchMoved = 1,
    kScriptTouchEnded = 2,
    kScriptTouchCancelled = 3,
};

// Key numbers handed to a script engine.
enum {
    kScriptKeyBack = 1,
    kScriptKeyMenu = 2,
};

CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

}  // namespace

// =============================================================== CCLayer

CCLayer::CCLayer()
    : m_bTouchEnabled(false)
    , m_bAccelerometerEnabled(false)
    , m_bKeypadEnabled(false)
    , m_pScriptTouchHandlerEntry(nullptr)
    , m_pScriptKeypadHandlerEntry(nullptr)
    , m_pScriptAccelerateHandlerEntry(nullptr)
    , m_nTouchPriority(0)
    , m_eTouchMode(kCCTouchesAllAtOnce)
{
    // The anchor is set to the middle of the layer, but the flag tells the node to leave it out
    // when placing the layer.
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCLayer::~CCLayer()
{
    unregisterScriptTouchHandler();
    CC_SAFE_RELEASE(m_pScriptKeypadHandlerEntry);
    CC_SAFE_RELEASE(m_pScriptAccelerateHandlerEntry);
}

bool CCLayer::init()
{
    // Without a stage there is no window size to take, so init fails and create returns null.
    CCStage* stage = CCStage::current();
    if (!stage) {
        return false;
    }
    setContentSize(stage->getWinSize());
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

CCLayer* CCLayer::create()
{
    CCLayer* pRet = new CCLayer();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

void CCLayer::registerWithTouchDispatcher()
{
    // No dispatcher in a program without a director (the stage said so).
    CCTouchDispatcher* pDispatcher = CCStage::current()->getTouchDispatcher();
    if (!pDispatcher) {
        return;
    }
    // A script entry takes precedence over the layer's own touch mode and priority. For instance,
    // a single-touch entry with priority 5 registers as targeted with 5, whatever setTouchMode and
    // setTouchPriority were given.
    if (m_pScriptTouchHandlerEntry) {
        if (m_pScriptTouchHandlerEntry->isMultiTouches()) {
            pDispatcher->addStandardDelegate(this, 0);
        } else {
            pDispatcher->addTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                             m_pScriptTouchHandlerEntry->getSwallowsTouches());
        }
    } else if (m_eTouchMode == kCCTouchesAllAtOnce) {
        // Standard registration uses priority 0, so m_nTouchPriority counts only for one-by-one
        // touches without a script entry.
        pDispatcher->addStandardDelegate(this, 0);
    } else {
        pDispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    }
}

void CCLayer::registerScriptTouchHandler(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches)
{
    // A layer holds one script touch entry at a time, so the previous one is released first.
    // Nothing is registered with the dispatcher here: the entry is read when
    // registerWithTouchDispatcher next runs, on enter or when touches are switched on.
    unregisterScriptTouchHandler();
    m_pScriptTouchHandlerEntry = CCTouchScriptHandlerEntry::create(nHandler, bIsMultiTouches, nPriority,
                                                                   bSwallowsTouches);
    // The layer keeps its own reference, which unregisterScriptTouchHandler gives back.
    m_pScriptTouchHandlerEntry->retain();
}

void CCLayer::unregisterScriptTouchHandler(void)
{
    CC_SAFE_RELEASE_NULL(m_pScriptTouchHandlerEntry);
}

int CCLayer::excuteScriptTouchHandler(int nEventType, CCTouch* pTouch)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    // With no script engine set the answer is 0, which ccTouchBegan turns into false.
    return engine ? engine->executeLayerTouchEvent(this, nEventType, pTouch) : 0;
}

int CCLayer::excuteScriptTouchHandler(int nEventType, CCSet* pTouches)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    return engine ? engine->executeLayerTouchesEvent(this, nEventType, pTouches) : 0;
}

bool CCLayer::isTouchEnabled()
{
    return m_bTouchEnabled;
}

void CCLayer::setTouchEnabled(bool enabled)
{
    if (m_bTouchEnabled != enabled) {
        m_bTouchEnabled = enabled;
        // Before the layer runs only the flag changes, and onEnter does the registration.
        // Registering here as well would add the layer twice.
        if (m_bRunning) {
            if (enabled) {
                registerWithTouchDispatcher();
            } else if (CCTouchDispatcher* pDispatcher = CCStage::current()->getTouchDispatcher()) {
                pDispatcher->removeDelegate(this);
            }
        }
    }
}

void CCLayer::setTouchMode(ccTouchesMode mode)
{
    if (m_eTouchMode != mode) {
        m_eTouchMode = mode;
        if (m_bTouchEnabled) {
            // The dispatcher learns the mode only at registration, so a running layer is taken out
            // and added again. Both calls are needed, as setTouchEnabled ignores a value it
            // already has. On a layer that is not running they just flip the flag and leave it
            // true.
            setTouchEnabled(false);
            setTouchEnabled(true);
        }
    }
}

void CCLayer::setTouchPriority(int priority)
{
    if (m_nTouchPriority != priority) {
        m_nTouchPriority = priority;
        // Same renewal as in setTouchMode: the priority is passed to the dispatcher only when the
        // layer registers.
        if (m_bTouchEnabled) {
            setTouchEnabled(false);
            setTouchEnabled(true);
        }
    }
}

int CCLayer::getTouchPriority()
{
    return m_nTouchPriority;
}

int CCLayer::getTouchMode()
{
    return m_eTouchMode;
}

bool CCLayer::isAccelerometerEnabled()
{
    return m_bAccelerometerEnabled;
}

void CCLayer::setAccelerometerEnabled(bool enabled)
{
    if (enabled != m_bAccelerometerEnabled) {
        m_bAccelerometerEnabled = enabled;
        if (m_bRunning) {
            CCStage::current()->setAccelerometerDelegate(enabled ? this : nullptr);
        }
    }
}

void CCLayer::setAccelerometerInterval(double interval)
{
    // The interval is not stored. A call made while the accelerometer is off or before the layer
    // has entered has no effect, so it must come after both.
    if (m_bAccelerometerEnabled && m_bRunning) {
        CCStage::current()->setAccelerometerInterval(interval);
    }
}

void CCLayer::didAccelerate(CCAcceleration* pAccelerationValue)
{
    if (m_eScriptType != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->executeAccelerometerEvent(this, pAccelerationValue);
        }
    }
}

bool CCLayer::isKeypadEnabled()
{
    return m_bKeypadEnabled;
}

void CCLayer::setKeypadEnabled(bool enabled)
{
    if (enabled != m_bKeypadEnabled) {
        m_bKeypadEnabled = enabled;
        // A null pointer stands here both for a layer that is not running and for a stage without
        // a keypad dispatcher. In the first case onEnter adds the layer later, going by the flag.
        CCKeypadDispatcher* pDispatcher = m_bRunning ? CCStage::current()->getKeypadDispatcher() : nullptr;
        if (pDispatcher) {
            if (enabled) {
                pDispatcher->addDelegate(this);
            } else {
                pDispatcher->removeDelegate(this);
            }
        }
    }
}

void CCLayer::keyBackClicked(void)
{
    // A JavaScript layer gets the back key even without a registered keypad entry; other script
    // types need the entry. The menu key below needs it in every case.
    if (m_pScriptKeypadHandlerEntry || m_eScriptType == kScriptTypeJavascript) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->executeLayerKeypadEvent(this, kScriptKeyBack);
        }
    }
}

void CCLayer::keyMenuClicked(void)
{
    if (m_pScriptKeypadHandlerEntry) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->executeLayerKeypadEvent(this, kScriptKeyMenu);
        }
    }
}

void CCLayer::onEnter()
{
    CCStage* stage = CCStage::current();
    // Registered before the children enter: an outer layer comes before the
    // layers inside it.
    if (m_bTouchEnabled) {
        registerWithTouchDispatcher();
    }

    CCNode::onEnter();

    // Set after CCNode::onEnter, so that when a child layer has set itself as the accelerometer
    // delegate while entering, this outer layer's call comes last.
    if (m_bAccelerometerEnabled) {
        stage->setAccelerometerDelegate(this);
    }
    if (m_bKeypadEnabled && stage->getKeypadDispatcher()) {
        stage->getKeypadDispatcher()->addDelegate(this);
    }
}

void CCLayer::onExit()
{
    CCStage* stage = CCStage::current();
    // The flags are left as they are, so the next onEnter registers the layer again with the same
    // settings.
    if (m_bTouchEnabled && stage->getTouchDispatcher()) {
        stage->getTouchDispatcher()->removeDelegate(this);
        // The script touch entry stays: it registers again on the next enter.
    }
    if (m_bAccelerometerEnabled) {
        stage->setAccelerometerDelegate(nullptr);
    }
    if (m_bKeypadEnabled && stage->getKeypadDispatcher()) {
        stage->getKeypadDispatcher()->removeDelegate(this);
    }

    CCNode::onExit();
}

void CCLayer::onEnterTransitionDidFinish()
{
    // Another accelerometer layer leaving the stage passes null in its onExit. If that happens
    // after this layer's onEnter, during a scene transition, this call puts the delegate back.
    if (m_bAccelerometerEnabled) {
        CCStage::current()->setAccelerometerDelegate(this);
    }
    CCNode::onEnterTransitionDidFinish();
}

bool CCLayer::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    if (m_eScriptType != kScriptTypeNone) {
        // The script decides by its result: nonzero becomes true, 0 becomes false. A layer without
        // a script type answers true to each touch.
        return excuteScriptTouchHandler(kScriptTouchBegan, pTouch) != 0;
    }
    return true;
}

void CCLayer::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    if (m_eScriptType != kScriptTypeNone) {
        excuteScriptTouchHandler(kScriptTouchMoved, pTouch);
    }
}

void CCLayer::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    if (m_eScriptType != kScriptTypeNone) {
        excuteScriptTouchHandler(kScriptTouchEnded, pTouch);
    }
}

void CCLayer::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    if (m_eScriptType != kScriptTypeNone) {
        excuteScriptTouchHandler(kScriptTouchCancelled, pTouch);
    }
}

void CCLayer::ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent)
{
    (void)pEvent;
    if (m_eScriptType != kScriptTypeNone) {
        // Unlike ccTouchBegan, the set version has no answer to give, so the script's result is
        // dropped.
        excuteScriptTouchHandler(kScriptTouchBegan, pTouches);
    }
}

void CCLayer::ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent)
{
    (void)pEvent;
    if (m_eScriptType != kScriptTypeNone) {
        excuteScriptTouchHandler(kScriptTouchMoved, pTouches);
    }
}

void CCLayer::ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent)
{
    (void)pEvent;
    if (m_eScriptType != kScriptTypeNone) {
        excuteScriptTouchHandler(kScriptTouchEnded, pTouches);
    }
}

void CCLayer::ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent)
{
    (void)pEvent;
    if (m_eScriptType != kScriptTypeNone) {
        excuteScriptTouchHandler(kScriptTouchCancelled, pTouches);
    }
}

// =========================================================== CCLayerRGBA

CCLayerRGBA::CCLayerRGBA()
    : _displayedOpacity(255)
    , _realOpacity(255)
    , _displayedColor(ccWHITE)
    , _realColor(ccWHITE)
    , _cascadeOpacityEnabled(false)
    , _cascadeColorEnabled(false)
{
}

CCLayerRGBA::~CCLayerRGBA() {}

CCLayerRGBA* CCLayerRGBA::create()
{
    CCLayerRGBA* pRet = new CCLayerRGBA();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

bool CCLayerRGBA::init()
{
    if (CCLayer::init()) {
        // The real values are what the setters were given; the displayed ones are what is drawn
        // once the parent's values have been worked in. They start out equal.
        _displayedOpacity = _realOpacity = 255;
        _displayedColor = _realColor = ccWHITE;
        setCascadeOpacityEnabled(false);
        setCascadeColorEnabled(false);
        return true;
    }
    return false;
}

GLubyte CCLayerRGBA::getOpacity()
{
    return _realOpacity;
}

GLubyte CCLayerRGBA::getDisplayedOpacity()
{
    return _displayedOpacity;
}

void CCLayerRGBA::setOpacity(GLubyte opacity)
{
    // Without cascading the displayed opacity is simply the new value. With it,
    // updateDisplayedOpacity works in the parent's opacity and passes the result down to the
    // children.
    _displayedOpacity = _realOpacity = opacity;

    if (_cascadeOpacityEnabled) {
        updateDisplayedOpacity(CCRGBACascade::inheritedOpacity(m_pParent));
    }
}

void CCLayerRGBA::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // Computed from the real opacity each time, never from the last displayed one, so repeated
    // updates do not pile up.
    _displayedOpacity = CCRGBACascade::tint(_realOpacity, parentOpacity);

    if (_cascadeOpacityEnabled) {
        CCRGBACascade::passOpacityToChildren(m_pChildren, _displayedOpacity);
    }
}

bool CCLayerRGBA::isCascadeOpacityEnabled()
{
    return _cascadeOpacityEnabled;
}

void CCLayerRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    // Only the flag changes. Displayed values and children catch up on the next setOpacity or
    // updateDisplayedOpacity.
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
}

const ccColor3B& CCLayerRGBA::getColor()
{
    return _realColor;
}

const ccColor3B& CCLayerRGBA::getDisplayedColor()
{
    return _displayedColor;
}

void CCLayerRGBA::setColor(const ccColor3B& color)
{
    _displayedColor = _realColor = color;

    // The colour follows the same path as the opacity: the plain value first, then the parent's
    // colour worked in when cascading is on.
    if (_cascadeColorEnabled) {
        updateDisplayedColor(CCRGBACascade::inheritedColor(m_pParent));
    }
}

void CCLayerRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    _displayedColor = CCRGBACascade::tint(_realColor, parentColor);

    if (_cascadeColorEnabled) {
        CCRGBACascade::passColorToChildren(m_pChildren, _displayedColor);
    }
}

bool CCLayerRGBA::isCascadeColorEnabled()
{
    return _cascadeColorEnabled;
}

void CCLayerRGBA::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    _cascadeColorEnabled = cascadeColorEnabled;
}

// ========================================================== CCLayerColor

CCLayerColor::CCLayerColor()
{
    // Premultiplied-alpha blending until initWithColor picks plain alpha.
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    for (int i = 0; i < 4; i++) {
        m_pSquareVertices[i].x = 0.0f;
        m_pSquareVertices[i].y = 0.0f;
        m_pSquareColors[i] = ccc4f(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

CCLayerColor::~CCLayerColor() {}

ccBlendFunc CCLayerColor::getBlendFunc()
{
    return m_tBlendFunc;
}

void CCLayerColor::setBlendFunc(ccBlendFunc var)
{
    m_tBlendFunc = var;
}

CCLayerColor* CCLayerColor::create()
{
    CCLayerColor* pRet = new CCLayerColor();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color, GLfloat width, GLfloat height)
{
    CCLayerColor* pLayer = new CCLayerColor();
    if (pLayer->initWithColor(color, width, height)) {
        pLayer->autorelease();
        return pLayer;
    }
    CC_SAFE_DELETE(pLayer);
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color)
{
    CCLayerColor* pLayer = new CCLayerColor();
    if (pLayer->initWithColor(color)) {
        pLayer->autorelease();
        return pLayer;
    }
    CC_SAFE_DELETE(pLayer);
    return nullptr;
}

bool CCLayerColor::init()
{
    CCSize s = CCStage::current()->getWinSize();
    // Black with opacity 0, so under the plain alpha blending set by initWithColor the layer is
    // invisible until it gets an opacity.
    return initWithColor(ccc4(0, 0, 0, 0), s.width, s.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color, GLfloat w, GLfloat h)
{
    // The layer's own init, not the colour-layer one: the colour comes from
    // the argument. Its failure is reported rather than hidden.
    if (!CCLayer::init()) {
        return false;
    }

    m_tBlendFunc.src = GL_SRC_ALPHA;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;

    // CCLayerRGBA::init is skipped, so the real and displayed values are both set here. The
    // cascade flags keep what the constructor gave them.
    _displayedColor.r = _realColor.r = color.r;
    _displayedColor.g = _realColor.g = color.g;
    _displayedColor.b = _realColor.b = color.b;
    _displayedOpacity = _realOpacity = color.a;

    // The corners are cleared before the size is applied: setContentSize writes only the
    // coordinates that depend on the size and relies on the others being 0.
    for (size_t i = 0; i < sizeof(m_pSquareVertices) / sizeof(m_pSquareVertices[0]); i++) {
        m_pSquareVertices[i].x = 0.0f;
        m_pSquareVertices[i].y = 0.0f;
    }

    // CCLayerGradient overrides updateColor, so its own fields must be set before this function is
    // called.
    updateColor();
    setContentSize(CCSize(w, h));

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
    return true;
}

bool CCLayerColor::initWithColor(const ccColor4B& color)
{
    CCSize s = CCStage::current()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

void CCLayerColor::setContentSize(const CCSize& size)
{
    // Corners in order are (0, 0), (w, 0), (0, h) and (w, h). A size of 480 x 320 gives (0, 0),
    // (480, 0), (0, 320) and (480, 320). The colours in m_pSquareColors use the same order.
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3].x = size.width;
    m_pSquareVertices[3].y = size.height;

    CCLayer::setContentSize(size);
}

void CCLayerColor::changeWidthAndHeight(GLfloat w, GLfloat h)
{
    setContentSize(CCSize(w, h));
}

void CCLayerColor::changeWidth(GLfloat w)
{
    // The other side is read from the current content size, and going through setContentSize keeps
    // the corners in step with it.
    setContentSize(CCSize(w, m_obContentSize.height));
}

void CCLayerColor::changeHeight(GLfloat h)
{
    setContentSize(CCSize(m_obContentSize.width, h));
}

void CCLayerColor::updateColor()
{
    for (unsigned int i = 0; i < 4; i++) {
        // Bytes 0 to 255 become floats 0 to 1, so 51 gives 0.2. The displayed values are used,
        // which lets a cascading parent show in the corners.
        m_pSquareColors[i].r = _displayedColor.r / 255.0f;
        m_pSquareColors[i].g = _displayedColor.g / 255.0f;
        m_pSquareColors[i].b = _displayedColor.b / 255.0f;
        m_pSquareColors[i].a = _displayedOpacity / 255.0f;
    }
}

void CCLayerColor::draw()
{
    // The shader is set in initWithColor; a layer that never got that far draws nothing.
    if (!m_pShaderProgram) {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color);

    // Both arrays are tightly packed (stride 0) and are read from this object when glDrawArrays
    // runs. No vertex buffer may be bound at that point, or OpenGL would take the pointers as
    // buffer offsets.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);

    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);

    // The strip makes two triangles, from corners 0, 1, 2 and 1, 2, 3, which together cover the
    // rectangle. Swapping the last two corners would break the shape.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    CC_INCREMENT_GL_DRAWS(1);
}

void CCLayerColor::setColor(const ccColor3B& color)
{
    CCLayerRGBA::setColor(color);
    // The base setter changes only the stored colour, so the corners have to be rebuilt after it,
    // not before.
    updateColor();
}

void CCLayerColor::setOpacity(GLubyte opacity)
{
    CCLayerRGBA::setOpacity(opacity);
    updateColor();
}

void CCLayerColor::updateDisplayedColor(const ccColor3B& parentColor)
{
    // Without this the corners would keep the colour of the last own set
    // while the displayed colour had changed.
    CCLayerRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCLayerColor::updateDisplayedOpacity(GLubyte parentOpacity)
{
    CCLayerRGBA::updateDisplayedOpacity(parentOpacity);
    // Reached when a cascading parent changes, without any call to this layer's setOpacity, so the
    // corners are refreshed here too.
    updateColor();
}

// ======================================================= CCLayerGradient

CCLayerGradient::CCLayerGradient()
    : m_endColor(ccBLACK)
    , m_cStartOpacity(255)
    , m_cEndOpacity(255)
    , m_AlongVector(CCPointZero)
    , m_bCompressedInterpolation(false)
{
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end)
{
    CCLayerGradient* pLayer = new CCLayerGradient();
    if (pLayer->initWithColor(start, end)) {
        pLayer->autorelease();
        return pLayer;
    }
    CC_SAFE_DELETE(pLayer);
    return nullptr;
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v)
{
    CCLayerGradient* pLayer = new CCLayerGradient();
    if (pLayer->initWithColor(start, end, v)) {
        pLayer->autorelease();
        return pLayer;
    }
    CC_SAFE_DELETE(pLayer);
    return nullptr;
}

CCLayerGradient* CCLayerGradient::create()
{
    CCLayerGradient* pRet = new CCLayerGradient();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

bool CCLayerGradient::init()
{
    // Both ends are opaque black, so a default gradient looks like a plain black layer until a
    // colour is changed.
    return initWithColor(ccc4(0, 0, 0, 255), ccc4(0, 0, 0, 255));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end)
{
    // With (0, -1) the start colour lies along the edge y = h and the end colour along y = 0.
    return initWithColor(start, end, CCPoint(0, -1));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v)
{
    // These fields are set before the base initWithColor because it calls updateColor, which reads
    // them.
    m_endColor.r = end.r;
    m_endColor.g = end.g;
    m_endColor.b = end.b;

    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = v;

    m_bCompressedInterpolation = true;

    CCSize s = CCStage::current()->getWinSize();
    // The start alpha is already in m_cStartOpacity, so the layer's own opacity begins at 255.
    // Passing start.a would apply it twice, as updateColor multiplies the two.
    return CCLayerColor::initWithColor(ccc4(start.r, start.g, start.b, 255), s.width, s.height);
}

void CCLayerGradient::updateColor()
{
    // This fills all four corners with the layer's plain colour and opacity. A zero vector has no
    // direction and would divide by zero below, so for it that fill stays as the result.
    CCLayerColor::updateColor();

    float h = m_AlongVector.getLength();
    if (h == 0) {
        return;
    }

    float c = sqrtf(2.0f);
    CCPoint u = CCPoint(m_AlongVector.x / h, m_AlongVector.y / h);

    // Compressed interpolation keeps the far corners fully in the end colours.
    if (m_bCompressedInterpolation) {
        // Scales u until |u.x| + |u.y| equals the square root of 2, the value at which the weights
        // below reach exactly 0 and 1. For (0, -1), h2 is 1 and u becomes (0, -1.414); without
        // this step the weights would only run from 0.146 to 0.854.
        float h2 = 1 / (fabsf(u.x) + fabsf(u.y));
        u = u * (h2 * c);
    }

    // The layer's opacity scales both ends, so a fade moves the whole gradient. A start opacity of
    // 128 at a displayed opacity of 128 gives an alpha of about 0.25.
    float opacityf = static_cast<float>(_displayedOpacity) / 255.0f;

    ccColor4F S = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                   m_cStartOpacity * opacityf / 255.0f};

    ccColor4F E = {m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                   m_cEndOpacity * opacityf / 255.0f};

    // (-1, -1)
    m_pSquareColors[0].r = E.r + (S.r - E.r) * ((c + u.x + u.y) / (2.0f * c));
    m_pSquareColors[0].g = E.g + (S.g - E.g) * ((c + u.x + u.y) / (2.0f * c));
    m_pSquareColors[0].b = E.b + (S.b - E.b) * ((c + u.x + u.y) / (2.0f * c));
    m_pSquareColors[0].a = E.a + (S.a - E.a) * ((c + u.x + u.y) / (2.0f * c));
    // (1, -1)
    m_pSquareColors[1].r = E.r + (S.r - E.r) * ((c - u.x + u.y) / (2.0f * c));
    m_pSquareColors[1].g = E.g + (S.g - E.g) * ((c - u.x + u.y) / (2.0f * c));
    m_pSquareColors[1].b = E.b + (S.b - E.b) * ((c - u.x + u.y) / (2.0f * c));
    m_pSquareColors[1].a = E.a + (S.a - E.a) * ((c - u.x + u.y) / (2.0f * c));
    // (-1, 1)
    m_pSquareColors[2].r = E.r + (S.r - E.r) * ((c + u.x - u.y) / (2.0f * c));
    m_pSquareColors[2].g = E.g + (S.g - E.g) * ((c + u.x - u.y) / (2.0f * c));
    m_pSquareColors[2].b = E.b + (S.b - E.b) * ((c + u.x - u.y) / (2.0f * c));
    m_pSquareColors[2].a = E.a + (S.a - E.a) * ((c + u.x - u.y) / (2.0f * c));
    // (1, 1)
    m_pSquareColors[3].r = E.r + (S.r - E.r) * ((c - u.x - u.y) / (2.0f * c));
    m_pSquareColors[3].g = E.g + (S.g - E.g) * ((c - u.x - u.y) / (2.0f * c));
    m_pSquareColors[3].b = E.b + (S.b - E.b) * ((c - u.x - u.y) / (2.0f * c));
    m_pSquareColors[3].a = E.a + (S.a - E.a) * ((c - u.x - u.y) / (2.0f * c));
}

const ccColor3B& CCLayerGradient::getStartColor()
{
    // The start colour is the layer's own real colour, so setColor and setStartColor change the
    // same value. A parent's tint does not show in this getter.
    return _realColor;
}

void CCLayerGradient::setStartColor(const ccColor3B& color)
{
    // setColor ends in updateColor, so the gradient is rebuilt without a further call.
    setColor(color);
}

void CCLayerGradient::setEndColor(const ccColor3B& color)
{
    m_endColor = color;
    updateColor();
}

const ccColor3B& CCLayerGradient::getEndColor()
{
    return m_endColor;
}

void CCLayerGradient::setStartOpacity(GLubyte o)
{
    // Separate from the layer's setOpacity, which fades both ends together; this changes only the
    // start end's share.
    m_cStartOpacity = o;
    updateColor();
}

GLubyte CCLayerGradient::getStartOpacity()
{
    return m_cStartOpacity;
}

void CCLayerGradient::setEndOpacity(GLubyte o)
{
    m_cEndOpacity = o;
    updateColor();
}

GLubyte CCLayerGradient::getEndOpacity()
{
    return m_cEndOpacity;
}

void CCLayerGradient::setVector(const CCPoint& var)
{
    // Only the direction matters, since updateColor divides by the length: (0, -5) gives the same
    // gradient as (0, -1).
    m_AlongVector = var;
    updateColor();
}

const CCPoint& CCLayerGradient::getVector()
{
    return m_AlongVector;
}

bool CCLayerGradient::isCompressedInterpolation()
{
    return m_bCompressedInterpolation;
}

void CCLayerGradient::setCompressedInterpolation(bool compress)
{
    m_bCompressedInterpolation = compress;
    updateColor();
}

}  // namespace basalt
