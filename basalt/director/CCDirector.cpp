/*
 * Drives the program frame by frame and owns the scene stack and the services a frame uses. A tick
 * measures the time step, runs the scheduler unless paused, switches to a pending scene, draws if
 * asked to, and drains the autorelease pool. Scene calls only edit the stack and set m_pNextScene,
 * so the switch happens once the scheduler has finished. The view's design size shapes the
 * projection and the statistics labels, so both are rebuilt when it changes. Ending is deferred
 * too: end() sets a flag, and the next tick tears everything down.
 */
#include "basalt/director/CCDirector.h"

#include <GLES2/gl2.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "basalt/nodes/CCActionManager.h"
#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCCommon.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/draw/CCDrawingPrimitives.h"
#include "basalt/keypad/CCKeypadDispatcher.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/labels/ccFPSImages.h"
#include "basalt/layers/CCScene.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/math/kmMat4.h"
#include "basalt/math/kmVec3.h"
#include "basalt/platform/gl/CCConfiguration.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/CCTime.h"
#include "basalt/scheduler/CCScheduler.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/sprites/CCAnimationCache.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/support/CCNotificationCenter.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureCache.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "basalt/view/CCAccelerometer.h"
#include "basalt/view/CCApplicationProtocol.h"
#include "basalt/view/CCEGLView.h"

namespace basalt {

CCDirector* CCDirector::s_pSharedDirector = nullptr;

namespace {

// Text buffer size of the statistics labels.
const int kFPSBufferSize = 10;

// The statistics digits as decoded, kept until the director is purged: every
// new design resolution makes new labels over a new texture, and decoding
// the digits again each time would cost more than all of that.
CCImage* s_pStatsDigits = nullptr;

// Formats one statistics text into the labels' buffer, cut to its size.
void formatStat(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void formatStat(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // At most nine characters and the terminator are written: 123456.789 under "%.3f" becomes
    // 123456.78. The caller's buffer must have room for kFPSBufferSize bytes, as m_pszFPS has.
    vsnprintf(buffer, kFPSBufferSize, format, args);
    va_end(args);
}

// Projection x model-view: world coordinates to clip coordinates.
void GLToClipTransform(kmMat4* transformOut)
{
    kmMat4 projection;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);

    kmMat4 modelview;
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);

    // The right-hand matrix applies first, so a point passes through model-view and then
    // projection. Both are the current matrices, so whatever transform is in force at the time of
    // the call is part of the result.
    kmMat4Multiply(transformOut, &projection, &modelview);
}

}  // namespace

CCDirector* CCDirector::sharedDirector()
{
    if (!s_pSharedDirector) {
        // The stage source is connected before the director is made, and the pointer is stored
        // before init runs, so code reached from init that asks for the director gets this
        // instance and does not start a second one. The destructor clears the pointer, so a call
        // after a purge builds a new director.
        connectStage();
        s_pSharedDirector = new CCDisplayLinkDirector();
        s_pSharedDirector->init();
    }
    return s_pSharedDirector;
}

void CCDirector::connectStage()
{
    CCStage::setSource(&stageSource);
}

CCStage* CCDirector::stageSource(bool make)
{
    // With make false this only looks, and gives NULL when there is no director yet.
    return make ? sharedDirector() : s_pSharedDirector;
}

CCDirector::CCDirector()
    : m_bPurgeDirectorInNextLoop(false)
    , m_pScheduler(nullptr)
    , m_pActionManager(nullptr)
    , m_pTouchDispatcher(nullptr)
    , m_pKeypadDispatcher(nullptr)
    , m_pAccelerometer(nullptr)
    , m_fDeltaTime(0.0f)
    , m_pobOpenGLView(nullptr)
    , m_dAnimationInterval(1.0 / 60)
    , m_dOldAnimationInterval(1.0 / 60)
    , m_bDisplayStats(false)
    , m_fAccumDt(0.0f)
    , m_fFrameRate(0.0f)
    , m_pFPSLabel(nullptr)
    , m_pSPFLabel(nullptr)
    , m_pDrawsLabel(nullptr)
    , m_pszFPS(nullptr)
    , m_bPaused(false)
    , m_uTotalFrames(0)
    , m_uFrames(0)
    , m_fSecondsPerFrame(0.0f)
    , m_pRunningScene(nullptr)
    , m_pNextScene(nullptr)
    , m_bSendCleanupToScene(false)
    , m_pobScenesStack(nullptr)
    , m_pLastUpdate(nullptr)
    , m_bNextDeltaTimeZero(false)
    , m_eProjection(kCCDirectorProjectionDefault)
    , m_obWinSizeInPoints(CCSizeZero)
    , m_fContentScaleFactor(1.0f)
    , m_pNotificationNode(nullptr)
    , m_pProjectionDelegate(nullptr)
{
}

bool CCDirector::init()
{
    setDefaultValues();

    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pNotificationNode = nullptr;

    m_pobScenesStack = new CCArray();
    m_pobScenesStack->initWithCapacity(1);

    m_pProjectionDelegate = nullptr;

    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_pFPSLabel = nullptr;
    m_pSPFLabel = nullptr;
    m_pDrawsLabel = nullptr;
    delete[] m_pszFPS;
    m_pszFPS = new char[kFPSBufferSize]();
    m_uTotalFrames = m_uFrames = 0;
    m_pLastUpdate = new cc_timeval();
    m_pLastUpdate->tv_sec = 0;
    m_pLastUpdate->tv_usec = 0;

    m_bPaused = false;
    m_bPurgeDirectorInNextLoop = false;

    m_obWinSizeInPoints = CCSizeZero;

    m_pobOpenGLView = nullptr;

    m_fContentScaleFactor = 1.0f;

    // The counted services start with one reference, which belongs to the director and is given
    // back in its destructor. The action manager is itself a client of the scheduler, so actions
    // advance inside m_pScheduler->update and stand still while the director is paused.
    m_pScheduler = new CCScheduler();
    m_pActionManager = new CCActionManager();
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);

    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pTouchDispatcher->init();

    m_pKeypadDispatcher = new CCKeypadDispatcher();
    m_pAccelerometer = new CCAccelerometer();

    // The bottom autorelease pool, drained after every frame.
    CCPoolManager::sharedPoolManager()->push();

    return true;
}

CCDirector::~CCDirector()
{
    CC_SAFE_RELEASE(m_pFPSLabel);
    CC_SAFE_RELEASE(m_pSPFLabel);
    CC_SAFE_RELEASE(m_pDrawsLabel);

    CC_SAFE_RELEASE(m_pRunningScene);
    CC_SAFE_RELEASE(m_pNotificationNode);
    CC_SAFE_RELEASE(m_pobScenesStack);
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    delete m_pAccelerometer;
    m_pAccelerometer = nullptr;

    // Popped after the members are released, so that anything autoreleased during their teardown
    // is still let go before the pool manager itself is purged.
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::purgePoolManager();

    CC_SAFE_DELETE(m_pLastUpdate);
    CC_SAFE_DELETE_ARRAY(m_pszFPS);

    if (s_pSharedDirector == this) {
        s_pSharedDirector = nullptr;
    }
}

long CCDirector::getClassTypeInfo()
{
    static const long id = getHashCodeByString(typeid(CCDirector).name());
    return id;
}

void CCDirector::setDefaultValues()
{
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();

    double fps = conf->getNumber("basalt.fps", 60);
    m_dOldAnimationInterval = m_dAnimationInterval = 1.0 / fps;

    m_bDisplayStats = conf->getBool("basalt.display_fps", false);

    const char* projection = conf->getCString("basalt.gl.projection", "3d");
    // An unknown name matches no branch and leaves the projection as the constructor set it. The
    // pixel format below works the same way: an unknown name leaves the texture default untouched.
    if (strcmp(projection, "3d") == 0) {
        m_eProjection = kCCDirectorProjection3D;
    } else if (strcmp(projection, "2d") == 0) {
        m_eProjection = kCCDirectorProjection2D;
    } else if (strcmp(projection, "custom") == 0) {
        m_eProjection = kCCDirectorProjectionCustom;
    }

    const char* pixelFormat = conf->getCString("basalt.texture.pixel_format_for_png", "rgba8888");
    if (strcmp(pixelFormat, "rgba8888") == 0) {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
    } else if (strcmp(pixelFormat, "rgba4444") == 0) {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    } else if (strcmp(pixelFormat, "rgba5551") == 0) {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGB5A1);
    }

    bool pvrAlphaPremultiplied = conf->getBool("basalt.texture.pvrv2_has_alpha_premultiplied", false);
    CCTexture2D::PVRImagesHavePremultipliedAlpha(pvrAlphaPremultiplied);
}

// Makes GL calls, so a GL context must be current. The blend factors expect colours already
// multiplied by their alpha: white at half alpha arrives as 0.5 and over a black background gives
// 0.5 + 0.5 x 0 = 0.5. Passing the stored projection back to setProjection rebuilds the same mode
// for the present design size.
void CCDirector::setGLDefaultValues()
{
    // Alpha blending on, depth test off.
    ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    setProjection(m_eProjection);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void CCDirector::drawScene()
{
    updateScene();
    renderScene();
}

void CCDirector::updateScene()
{
    // Measured even while paused, so that m_pLastUpdate keeps up with the clock and the pause does
    // not build up into one huge step.
    calculateDeltaTime();

    // A paused director still draws, but nothing moves.
    if (!m_bPaused) {
        m_pScheduler->update(m_fDeltaTime);
    }

    // The scene switch happens here, after the frame's updates, so that the
    // outgoing scene's updates of this frame have run.
    if (m_pNextScene) {
        // This stands outside the pause check, so a scene requested during a pause still comes in.
        setNextScene();
    }
}

void CCDirector::renderScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Saves the current matrix, so that changes made while visiting do not carry over into the
    // next frame. The visiting order is the stacking order: the notification node is drawn over
    // the scene, and the statistics over both.
    kmGLPushMatrix();

    if (m_pRunningScene) {
        m_pRunningScene->visit();
    }

    if (m_pNotificationNode) {
        m_pNotificationNode->visit();
    }

    if (m_bDisplayStats) {
        showStats();
    }

    kmGLPopMatrix();

    m_uTotalFrames++;

    if (m_pobOpenGLView) {
        view()->swapBuffers();
    }

    if (m_bDisplayStats) {
        // Taken after the swap, so the time covers updating, drawing and swapping. showStats has
        // already run by then, so the label shows the figure of an earlier frame.
        calculateMPF();
    }
}

void CCDirector::calculateDeltaTime()
{
    cc_timeval now;
    CCTime::gettimeofdayBasalt(&now, nullptr);

    // The flag works for one frame only. The clock is still stored below, so the step after the
    // zero one is measured from this frame.
    if (m_bNextDeltaTimeZero) {
        m_fDeltaTime = 0;
        m_bNextDeltaTimeZero = false;
    } else {
        // The microsecond difference may be negative and is made good by the seconds: from 10 s
        // 900000 us to 11 s 100000 us gives 1 - 0.8 = 0.2 s.
        m_fDeltaTime = static_cast<float>((now.tv_sec - m_pLastUpdate->tv_sec) +
                                          (now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0);
        // A clock going backwards never gives a negative step.
        if (m_fDeltaTime < 0) {
            m_fDeltaTime = 0;
        }
    }

    *m_pLastUpdate = now;
}

float CCDirector::getDeltaTime()
{
    return m_fDeltaTime;
}

CCEGLViewProtocol* CCDirector::view() const
{
    // The one upcast: the director calls its view only as a
    // CCEGLViewProtocol. In the sanitizer build every call through a
    // pointer checks the object's dynamic type against the pointer's type
    // info; a call through CCEGLView* would make this core file need the
    // type info of CCEGLView, which only the backend archive defines, and
    // a program links the backend before the core (or, as the core-alone
    // test program does, not at all), so its link fails there. The upcast
    // itself is not checked, and CCEGLViewProtocol's type info is the
    // core's.
    return m_pobOpenGLView;
}

void CCDirector::setOpenGLView(CCEGLView* pobOpenGLView)
{
    // Setting the current view again must stop here, because the code below would delete a view of
    // the director's own and then keep the dangling pointer.
    if (m_pobOpenGLView == pobOpenGLView) {
        return;
    }

    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    conf->gatherGPUInfo();
    conf->dumpInfo();

    // The view is not a CCObject: the director owns it, except the shared
    // platform view, which lives for the process.
    if (m_pobOpenGLView) {
        if (view()->isShared()) {
            // It stays alive, but its touches are no longer this director's.
            view()->setTouchDelegate(nullptr);
        } else {
            delete view();
        }
    }
    m_pobOpenGLView = pobOpenGLView;

    if (!m_pobOpenGLView) {
        return;
    }

    // Stored before setGLDefaultValues, whose projection and viewport are computed from this size.
    m_obWinSizeInPoints = view()->getDesignResolutionSize();

    createStatsLabel();

    setGLDefaultValues();

    view()->setTouchDelegate(m_pTouchDispatcher);
    m_pTouchDispatcher->setDispatchEvents(true);
}

void CCDirector::setViewport()
{
    if (m_pobOpenGLView) {
        view()->setViewPortInPoints(0, 0, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
    }
}

void CCDirector::setNextScene()
{
    // No transition scenes exist: every switch runs the full exit and enter
    // sequences.
    if (m_pRunningScene) {
        // The running scene gets both exit calls before any cleanup, and the director's reference
        // is dropped last, so the scene is alive for all of them. A pushed-over scene skips
        // cleanup and stays in the stack, ready to be entered again; a replaced or popped one is
        // cleaned up.
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();

        if (m_bSendCleanupToScene) {
            m_pRunningScene->cleanup();
        }
        m_pRunningScene->release();
    }
    m_pRunningScene = m_pNextScene;
    // Until this point the stack's reference alone has kept the pending scene alive; now the
    // director takes its own.
    m_pNextScene->retain();
    // Cleared before the enter calls, so that a scene which replaces itself or pushes another from
    // onEnter leaves a request that the next frame picks up.
    m_pNextScene = nullptr;

    m_pRunningScene->onEnter();
    m_pRunningScene->onEnterTransitionDidFinish();
}

void CCDirector::setProjection(ccDirectorProjection kProjection)
{
    CCSize size = m_obWinSizeInPoints;

    setViewport();

    switch (kProjection) {
    case kCCDirectorProjection2D: {
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 orthoMatrix;
        // One unit is one design point, with the origin at the bottom left: in a 480 x 320 design,
        // (0, 0) maps to clip (-1, -1) and (240, 160) to the centre. Nodes keep their size at any
        // depth between -1024 and 1024.
        kmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1024, 1024);
        kmGLMultMatrix(&orthoMatrix);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        break;
    }
    case kCCDirectorProjection3D: {
        // The eye stands over the middle of the design area and looks straight down at the z = 0
        // plane. For a height of 320 it is about 276.7 away, where a 60 degree field spans about
        // 319.5 units, so nodes at z = 0 appear at nearly their 2D size. The far plane is at twice
        // that distance, about 553.3, which puts z = 0 midway.
        float zeye = getZEye();

        kmMat4 matrixPerspective, matrixLookup;

        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();

        // A zero-sized window has no perspective; the identity stays.
        if (kmMat4PerspectiveProjection(&matrixPerspective, 60, (float)size.width / size.height, 0.1f, zeye * 2)) {
            kmGLMultMatrix(&matrixPerspective);
        }

        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        kmVec3 eye, center, up;
        kmVec3Fill(&eye, size.width / 2, size.height / 2, zeye);
        kmVec3Fill(&center, size.width / 2, size.height / 2, 0.0f);
        kmVec3Fill(&up, 0.0f, 1.0f, 0.0f);
        kmMat4LookAt(&matrixLookup, &eye, &center, &up);
        kmGLMultMatrix(&matrixLookup);
        break;
    }
    case kCCDirectorProjectionCustom:
        // In this mode the matrices belong to the delegate; without one the current matrices stay
        // as they are.
        if (m_pProjectionDelegate) {
            m_pProjectionDelegate->updateProjection();
        }
        break;
    default: break;
    }

    // Remembered so that setGLDefaultValues can apply the same mode again after the view or its
    // design size changes.
    m_eProjection = kProjection;
    ccSetProjectionMatrixDirty();
}

float CCDirector::getZEye()
{
    return (m_obWinSizeInPoints.height / 1.1566f);
}

void CCDirector::setNotificationNode(CCNode* node)
{
    if (node == m_pNotificationNode) {
        return;
    }
    // The new node is retained before the old one is released, in case the old one holds the last
    // other reference to it. The node is only kept and drawn: no enter or exit call is made here.
    CC_SAFE_RETAIN(node);
    CC_SAFE_RELEASE(m_pNotificationNode);
    m_pNotificationNode = node;
}

CCPoint CCDirector::convertToGL(const CCPoint& uiPoint)
{
    if (!m_pobOpenGLView) {
        // Without a view there is no design size to map from.
        return uiPoint;
    }
    kmMat4 transform;
    GLToClipTransform(&transform);

    kmMat4 transformInv;
    // A transform that cannot be inverted gives the point back unchanged.
    if (!kmMat4Inverse(&transformInv, &transform)) {
        return uiPoint;
    }

    // The z of the projected z = 0 plane, so that the result lies on it.
    kmScalar zClip = transform.mat[14] / transform.mat[15];

    CCSize glSize = view()->getDesignResolutionSize();
    // Maps the design area to the range -1 to 1 and turns y over, since UI points count down from
    // the top and GL points up from the bottom. With 480 x 320, the UI point (0, 0) becomes (-1,
    // 1) and (240, 160) becomes (0, 0).
    kmVec3 clipCoord = {2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip};

    kmVec3 glCoord;
    kmVec3TransformCoord(&glCoord, &clipCoord, &transformInv);

    return CCPoint(glCoord.x, glCoord.y);
}

CCPoint CCDirector::convertToUI(const CCPoint& glPoint)
{
    if (!m_pobOpenGLView) {
        return glPoint;
    }
    kmMat4 transform;
    GLToClipTransform(&transform);

    kmVec3 clipCoord;
    // Need to calculate the zero depth from the transform.
    kmVec3 glCoord = {glPoint.x, glPoint.y, 0.0f};
    kmVec3TransformCoord(&clipCoord, &glCoord, &transform);

    CCSize glSize = view()->getDesignResolutionSize();
    // The reverse mapping of convertToGL: clip -1 to 1 becomes 0 to 1 of the design size, with y
    // turned over. In a 480 x 320 design, clip (-1, 1) lands on (0, 0) and clip (0, 0) on (240,
    // 160).
    return CCPoint(glSize.width * (clipCoord.x * 0.5f + 0.5f), glSize.height * (-clipCoord.y * 0.5f + 0.5f));
}

CCSize CCDirector::getWinSize()
{
    return m_obWinSizeInPoints;
}

CCSize CCDirector::getWinSizeInPixels()
{
    // Points times scale: 480 x 320 at a factor of 2 gives 960 x 640.
    return CCSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

CCSize CCDirector::getVisibleSize()
{
    if (m_pobOpenGLView) {
        return view()->getVisibleSize();
    }
    return CCSizeZero;
}

CCPoint CCDirector::getVisibleOrigin()
{
    if (m_pobOpenGLView) {
        return view()->getVisibleOrigin();
    }
    return CCPointZero;
}

// ---------------------------------------------------------------- scenes

void CCDirector::runWithScene(CCScene* pScene)
{
    // The stack is checked as well as the running scene, because a scene pushed earlier in the
    // same frame is already in the stack but not yet running.
    if (!pScene || m_pRunningScene || m_pobScenesStack->count() > 0) {
        CCLog("CCDirector::runWithScene refused: %s",
              pScene ? "a scene already runs; replace or push it instead" : "the scene is NULL");
        return;
    }

    pushScene(pScene);
    startAnimation();
}

void CCDirector::replaceScene(CCScene* pScene)
{
    if (!pScene) {
        CCLog("CCDirector::replaceScene refused: the scene is NULL");
        return;
    }

    unsigned int index = m_pobScenesStack->count();
    if (index == 0) {
        // Nothing runs yet: the scene simply becomes the first one.
        pushScene(pScene);
        return;
    }

    // The replaced scene leaves the stack for good, so it is to be cleaned up at the switch. If it
    // is running, the director's own reference keeps it alive until then, even though the stack
    // drops it on the next line.
    m_bSendCleanupToScene = true;
    m_pobScenesStack->replaceObjectAtIndex(index - 1, pScene);

    m_pNextScene = pScene;
}

void CCDirector::pushScene(CCScene* pScene)
{
    if (!pScene) {
        CCLog("CCDirector::pushScene refused: the scene is NULL");
        return;
    }

    // The scene underneath stays in the stack and will come back, so it must keep its actions and
    // schedules: it gets the exit calls but no cleanup.
    m_bSendCleanupToScene = false;

    m_pobScenesStack->addObject(pScene);
    m_pNextScene = pScene;
}

void CCDirector::popScene()
{
    if (m_pobScenesStack->count() == 0) {
        // Nothing to pop.
        return;
    }

    m_pobScenesStack->removeLastObject();
    unsigned int c = m_pobScenesStack->count();

    if (c == 0) {
        // Popping the last scene ends the director. The scene goes on running on the director's
        // reference until purgeDirector takes it down.
        end();
    } else {
        m_bSendCleanupToScene = true;
        m_pNextScene = static_cast<CCScene*>(m_pobScenesStack->objectAtIndex(c - 1));
    }
}

void CCDirector::end()
{
    // Only a request. The caller may well be a callback of the running scene, and tearing down at
    // once would delete the scene and the director beneath it; tick acts on the flag at the start
    // of the next round.
    m_bPurgeDirectorInNextLoop = true;
}

void CCDirector::purgeDirector()
{
    // Nothing scheduled survives, and no touch reaches a handler any more.
    getScheduler()->unscheduleAll();
    m_pTouchDispatcher->removeAllDelegates();

    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }

    // Cleared because the destructor, which runs from the release at the end, would otherwise
    // release the scene a second time.
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;

    m_pobScenesStack->removeAllObjects();

    stopAnimation();

    // The labels and the decoded digits are let go before the texture cache is purged. The shared
    // pointers are set to NULL, so a later director starts by decoding the digits again.
    CC_SAFE_RELEASE_NULL(m_pFPSLabel);
    CC_SAFE_RELEASE_NULL(m_pSPFLabel);
    CC_SAFE_RELEASE_NULL(m_pDrawsLabel);
    CC_SAFE_RELEASE_NULL(s_pStatsDigits);

    // Caches go in a fixed order.
    CCLabelBMFont::purgeCachedData();
    ccDrawFree();
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
    CCShaderCache::purgeSharedShaderCache();
    CCFileUtils::purgeFileUtils();
    CCConfiguration::purgeConfiguration();
    CCUserDefault::purgeSharedUserDefault();
    CCNotificationCenter::purgeNotificationCenter();
    ccGLInvalidateStateCache();

    if (m_pobOpenGLView) {
        // The touch dispatcher goes with the director; a view that outlives
        // it must not report touches to it.
        view()->setTouchDelegate(nullptr);
        view()->end();
        // A view of the director's own goes with it, as when it is replaced;
        // the shared platform view lives for the process.
        if (!view()->isShared()) {
            delete view();
        }
    }
    m_pobOpenGLView = nullptr;

    // Deletes the director.
    release();
}

void CCDirector::pause()
{
    // A second pause must not get further: it would save the slow interval as the old one, and
    // resume would then stay at four frames a second.
    if (m_bPaused) {
        return;
    }

    m_dOldAnimationInterval = m_dAnimationInterval;

    // Four frames a second while paused.
    setAnimationInterval(1 / 4.0);
    m_bPaused = true;
}

void CCDirector::resume()
{
    if (!m_bPaused) {
        return;
    }

    setAnimationInterval(m_dOldAnimationInterval);

    // Restamps the clock, so that the time since the last paused frame, up to about a quarter of a
    // second, is not handed to the scheduler as one step. setAnimationInterval restamps it only
    // while the animation is running, so it is done here in any case.
    CCTime::gettimeofdayBasalt(m_pLastUpdate, nullptr);

    m_bPaused = false;
    m_fDeltaTime = 0;
}

// -------------------------------------------------------------- statistics

void CCDirector::showStats()
{
    m_uFrames++;
    m_fAccumDt += m_fDeltaTime;

    if (m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel) {
        // The texts change only once per interval, which keeps them readable and saves rebuilding
        // them every frame. The rate is an average over that interval: 33 frames in 0.55 s show as
        // 60.0.
        if (m_fAccumDt > CC_DIRECTOR_STATS_INTERVAL) {
            formatStat(m_pszFPS, "%.3f", m_fSecondsPerFrame);
            m_pSPFLabel->setString(m_pszFPS);

            m_fFrameRate = m_uFrames / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0;

            formatStat(m_pszFPS, "%.1f", m_fFrameRate);
            m_pFPSLabel->setString(m_pszFPS);

            formatStat(m_pszFPS, "%4lu", (unsigned long)g_uNumberOfDraws);
            m_pDrawsLabel->setString(m_pszFPS);
        }

        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }

    // Reset after the labels are drawn, so that their own draws are not counted in the next
    // frame's figure. This happens even when the labels are missing, so the counter never spans
    // several frames.
    g_uNumberOfDraws = 0;
}

void CCDirector::calculateMPF()
{
    cc_timeval now;
    CCTime::gettimeofdayBasalt(&now, nullptr);

    // m_pLastUpdate was stamped by calculateDeltaTime at the start of this frame, so the
    // difference is the time spent in the frame itself and leaves out the wait before it.
    m_fSecondsPerFrame = static_cast<float>((now.tv_sec - m_pLastUpdate->tv_sec) +
                                            (now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0);
}

void CCDirector::createStatsLabel()
{
    CCTextureCache* textures = CCTextureCache::sharedTextureCache();
    // Old labels and their texture go first, so that the texture added below under the same key is
    // a new one.
    if (m_pFPSLabel && m_pSPFLabel) {
        CC_SAFE_RELEASE_NULL(m_pFPSLabel);
        CC_SAFE_RELEASE_NULL(m_pSPFLabel);
        CC_SAFE_RELEASE_NULL(m_pDrawsLabel);
        textures->removeTextureForKey("cc_fps_images");
        if (CCFileUtils* files = CCFileUtils::sharedFileUtils()) {
            files->purgeCachedEntries();
        }
    }
    // The labels are sized to the view's design resolution.
    if (!m_pobOpenGLView) {
        return;
    }

    // The default format is global and is borrowed only for the digits texture. Each way out from
    // here on must put the old one back, or textures loaded later would lose colour depth.
    CCTexture2DPixelFormat currentFormat = CCTexture2D::defaultAlphaPixelFormat();
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);

    if (!s_pStatsDigits) {
        unsigned int length = 0;
        const unsigned char* data = getFPSImageData(&length);
        CCImage* image = new CCImage();
        if (!image->initWithImageData(data, (int)length)) {
            image->release();
            CCTexture2D::setDefaultAlphaPixelFormat(currentFormat);
            CCLog("statistics digits image cannot be decoded: no statistics shown");
            return;
        }
        // Kept only after a successful decode; a failed image is released above, and the next call
        // tries again.
        s_pStatsDigits = image;
    }
    CCTexture2D* texture = textures->addUIImage(s_pStatsDigits, "cc_fps_images");
    if (!texture) {
        CCTexture2D::setDefaultAlphaPixelFormat(currentFormat);
        CCLog("statistics digits texture cannot be made: no statistics shown");
        return;
    }

    // The label layout is written for a design height of 320 and scaled from there: a height of
    // 640 gives a factor of 2.
    const float factor = view()->getDesignResolutionSize().height / 320.0f;
    CCLabelAtlas** labels[] = {&m_pFPSLabel, &m_pSPFLabel, &m_pDrawsLabel};
    const char* texts[] = {"00.0", "0.000", "000"};
    for (int i = 0; i < 3; ++i) {
        CCLabelAtlas* label = new CCLabelAtlas();
        label->setIgnoreContentScaleFactor(true);
        // Cells are 12 wide and 32 high, and the first one stands for '.'. A label that fails is
        // stored as NULL, and showStats then draws none of the three.
        if (!label->initWithString(texts[i], texture, 12, 32, '.')) {
            label->release();
            label = nullptr;
        } else {
            label->setScale(factor);
        }
        *labels[i] = label;
    }

    CCTexture2D::setDefaultAlphaPixelFormat(currentFormat);

    const CCPoint origin = getVisibleOrigin();
    // The rows stack upwards from the visible origin: frame rate at 0, seconds per frame at 17,
    // draws at 34, each times the factor. At a factor of 2 that is 0, 34 and 68.
    if (m_pDrawsLabel) m_pDrawsLabel->setPosition(ccpAdd(ccp(0, 34 * factor), origin));
    if (m_pSPFLabel) m_pSPFLabel->setPosition(ccpAdd(ccp(0, 17 * factor), origin));
    if (m_pFPSLabel) m_pFPSLabel->setPosition(origin);
}

void CCDirector::setContentScaleFactor(float scaleFactor)
{
    if (scaleFactor != m_fContentScaleFactor) {
        m_fContentScaleFactor = scaleFactor;
        // The labels are rebuilt over a new texture for the new scale; setting the same factor
        // again costs nothing.
        createStatsLabel();
    }
}

// -------------------------------------------------------- owned services

void CCDirector::setScheduler(CCScheduler* pScheduler)
{
    if (m_pScheduler != pScheduler) {
        // Only the references change hands. What was scheduled on the old scheduler, including the
        // action manager from init, is not carried over.
        CC_SAFE_RETAIN(pScheduler);
        CC_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = pScheduler;
    }
}

CCScheduler* CCDirector::getScheduler()
{
    return m_pScheduler;
}

void CCDirector::setActionManager(CCActionManager* pActionManager)
{
    if (m_pActionManager != pActionManager) {
        CC_SAFE_RETAIN(pActionManager);
        CC_SAFE_RELEASE(m_pActionManager);
        m_pActionManager = pActionManager;
    }
}

CCActionManager* CCDirector::getActionManager()
{
    return m_pActionManager;
}

void CCDirector::setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher)
{
    if (m_pTouchDispatcher != pTouchDispatcher) {
        CC_SAFE_RETAIN(pTouchDispatcher);
        CC_SAFE_RELEASE(m_pTouchDispatcher);
        m_pTouchDispatcher = pTouchDispatcher;
    }
}

CCTouchDispatcher* CCDirector::getTouchDispatcher()
{
    return m_pTouchDispatcher;
}

void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher)
{
    // Retain first: setting the same dispatcher again must not free it.
    CC_SAFE_RETAIN(pKeypadDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    m_pKeypadDispatcher = pKeypadDispatcher;
}

CCKeypadDispatcher* CCDirector::getKeypadDispatcher()
{
    return m_pKeypadDispatcher;
}

void CCDirector::setAccelerometer(CCAccelerometer* pAccelerometer)
{
    if (m_pAccelerometer != pAccelerometer) {
        // The accelerometer is not reference counted: the director owns it outright and deletes it
        // here or in its destructor, so the caller must not delete one it has handed over. The
        // delegate and interval of the old one are not copied to the new.
        delete m_pAccelerometer;
        m_pAccelerometer = pAccelerometer;
    }
}

CCAccelerometer* CCDirector::getAccelerometer()
{
    return m_pAccelerometer;
}

// Without an accelerometer (one set to NULL) the layers' registrations
// change nothing.
void CCDirector::setAccelerometerDelegate(CCAccelerometerDelegate* pDelegate)
{
    if (m_pAccelerometer) {
        m_pAccelerometer->setDelegate(pDelegate);
    }
}

void CCDirector::setAccelerometerInterval(double seconds)
{
    if (m_pAccelerometer) {
        m_pAccelerometer->setAccelerometerInterval(static_cast<float>(seconds));
    }
}

void CCDirector::viewDesignResolutionChanged(CCEGLViewProtocol* pView)
{
    // The director draws in its own view's design units.
    if (!pView || pView != view()) {
        return;
    }
    // The size comes first, because the projection is computed from it. setGLDefaultValues then
    // rebuilds the viewport and the current projection mode to match.
    m_obWinSizeInPoints = pView->getDesignResolutionSize();
    createStatsLabel();
    setGLDefaultValues();
}

void CCDirector::setKeyboardOpen(bool open)
{
    if (m_pobOpenGLView) {
        view()->setIMEKeyboardState(open);
    }
}

// ------------------------------------------------------------ display link

void CCDisplayLinkDirector::startAnimation()
{
    // Stamps the clock, so that the first step is counted from the start of the animation and not
    // from whenever the clock was last read.
    CCTime::gettimeofdayBasalt(m_pLastUpdate, nullptr);

    m_bInvalid = false;
    // (Re)starts the display link. Without an application object there is
    // no display link to drive, and the director is ticked by hand.
    if (CCApplicationProtocol* application = ccInstalledApplication()) {
        application->setAnimationInterval(m_dAnimationInterval);
    }
}

void CCDisplayLinkDirector::mainLoop()
{
    tick(true);
}

void CCDisplayLinkDirector::mainLoopWithoutDrawing()
{
    // Advances time, scheduler and scene switches as a full round does, but clears, draws and
    // swaps nothing.
    tick(false);
}

void CCDisplayLinkDirector::tick(bool draw)
{
    if (m_bPurgeDirectorInNextLoop) {
        // The flag is cleared before the purge, because purgeDirector ends by releasing this
        // object: no member may be touched after it returns. That is also why this branch leaves
        // the pool alone and lets the destructor pop it.
        m_bPurgeDirectorInNextLoop = false;
        purgeDirector();
    } else if (!m_bInvalid) {
        if (draw) {
            drawScene();
        } else {
            updateScene();
        }

        // Objects autoreleased during the frame go now.
        CCPoolManager::sharedPoolManager()->pop();
    }
}

void CCDisplayLinkDirector::stopAnimation()
{
    // Nothing is taken down: later ticks simply skip the frame until startAnimation clears the
    // flag. A requested purge still goes through, since tick checks for it first.
    m_bInvalid = true;
}

void CCDisplayLinkDirector::setAnimationInterval(double dValue)
{
    m_dAnimationInterval = dValue;
    // A stopped director only notes the interval, and startAnimation hands it on later. A running
    // one is restarted so that the application learns the new value at once, which also restamps
    // the clock for the next step.
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

}  // namespace basalt
