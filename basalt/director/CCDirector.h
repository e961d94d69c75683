#pragma once
// The frame driver: owns the scheduler, the action manager and the input
// dispatchers, keeps the stack of scenes and switches the running scene
// between frames, sets up the projection and draws one frame per display
// tick.

#include "basalt/nodes/CCActionManager.h"
#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"
#include "basalt/base/CCTypeInfo.h"
#include "basalt/stage/CCStage.h"

namespace basalt {

class CCArray;
class CCNode;
class CCScene;
class CCScheduler;
class CCTouchDispatcher;
class CCKeypadDispatcher;
class CCAccelerometer;
class CCEGLView;
class CCEGLViewProtocol;
class CCLabelAtlas;
struct cc_timeval;

// Seconds between two updates of the frame statistics.
#define CC_DIRECTOR_STATS_INTERVAL (0.5f)

// Supplies a custom projection.
class CCDirectorDelegate
{
public:
    virtual ~CCDirectorDelegate() {}
    virtual void updateProjection() = 0;
};

// The shared director is the stage that the nodes, textures, shaders and
// touch below it read.
class CCDirector : public CCObject, public TypeInfo, public CCStage
{
public:
    CCDirector();
    ~CCDirector() override;

    virtual bool init();
    long getClassTypeInfo() override;

    // The shared director; the first call creates it.
    static CCDirector* sharedDirector();
    // Points the stage, what the rooms below the director read of it, at the
    // shared director, made on first need. The director does so as it is
    // made; the platform backend as it is installed, so that a node made
    // before the director makes it.
    static void connectStage();

    // ------------------------------------------------------------ state
    CCScene* getRunningScene() { return m_pRunningScene; }

    double getAnimationInterval() override { return m_dAnimationInterval; }
    virtual void setAnimationInterval(double dValue) = 0;

    bool isDisplayStats() { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }

    float getSecondsPerFrame() { return m_fSecondsPerFrame; }
    float getFrameRate() { return m_fFrameRate; }

    CCEGLView* getOpenGLView() { return m_pobOpenGLView; }
    // Takes the view (deleting the one it replaces) and sets up GL for it.
    void setOpenGLView(CCEGLView* pobOpenGLView);

    bool isNextDeltaTimeZero() { return m_bNextDeltaTimeZero; }
    void setNextDeltaTimeZero(bool bNextDeltaTimeZero) { m_bNextDeltaTimeZero = bNextDeltaTimeZero; }

    bool isPaused() { return m_bPaused; }
    unsigned int getTotalFrames() override { return m_uTotalFrames; }

    ccDirectorProjection getProjection() override { return m_eProjection; }
    void setProjection(ccDirectorProjection kProjection) override;
    // Distance of the eye from the z = 0 plane in the 3D projection.
    float getZEye();

    void setViewport() override;

    // Whether the running scene gets cleanup() when it is replaced or popped.
    bool isSendCleanupToScene() { return m_bSendCleanupToScene; }

    // A node visited after the running scene every frame; retained.
    CCNode* getNotificationNode() { return m_pNotificationNode; }
    void setNotificationNode(CCNode* node);

    CCDirectorDelegate* getDelegate() const { return m_pProjectionDelegate; }
    void setDelegate(CCDirectorDelegate* pDelegate) { m_pProjectionDelegate = pDelegate; }

    // ---------------------------------------------------- window sizes
    // The design size, in points.
    CCSize getWinSize() override;
    CCSize getWinSizeInPixels() override;
    CCSize getVisibleSize();
    CCPoint getVisibleOrigin();

    // View point (origin top left, design units) to GL world coordinates.
    CCPoint convertToGL(const CCPoint& obPoint) override;
    // GL world coordinates back to a view point.
    CCPoint convertToUI(const CCPoint& obPoint);

    // ------------------------------------------------------ scene stack
    // Runs the first scene; no scene may be running yet.
    void runWithScene(CCScene* pScene);
    // The pushed scene runs from the next frame on; the running one waits
    // below it on the stack.
    void pushScene(CCScene* pScene);
    // The top scene goes away at the next frame; popping the last scene ends
    // the director.
    void popScene();
    // The top scene is replaced (and cleaned up) at the next frame.
    void replaceScene(CCScene* pScene);

    // Purges the director at the next tick.
    void end();
    void pause();
    void resume();

    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;

    // One frame: updateScene() then renderScene().
    void drawScene();
    // The frame's work without its drawing: the time step, the scheduled
    // updates (none while paused) and a pending scene switch.
    void updateScene();
    // Draws the running scene as it stands, without moving time: clears,
    // visits the scene and the notification node, the statistics, swaps.
    void renderScene();

    void setDefaultValues();
    void setGLDefaultValues();

    virtual void mainLoop() = 0;
    // One tick of the loop that updates and switches scenes but draws
    // nothing (a game's logic run headless, a simulation stepped ahead);
    // renderScene() draws the result when it is wanted.
    virtual void mainLoopWithoutDrawing() = 0;

    // Scale between design points and pixels.
    void setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() override { return m_fContentScaleFactor; }

    // -------------------------------------------------- owned services
    CCScheduler* getScheduler() override;
    virtual void setScheduler(CCScheduler* pScheduler);
    CCActionManager* getActionManager() override;
    virtual void setActionManager(CCActionManager* pActionManager);
    CCTouchDispatcher* getTouchDispatcher() override;
    virtual void setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher);
    CCKeypadDispatcher* getKeypadDispatcher() override;
    virtual void setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher);
    virtual CCAccelerometer* getAccelerometer();
    virtual void setAccelerometer(CCAccelerometer* pAccelerometer);
    virtual float getDeltaTime();

    // The accelerometer's one receiver and its interval (nothing without an
    // accelerometer), and the view's on-screen keyboard.
    void setAccelerometerDelegate(CCAccelerometerDelegate* pDelegate) override;
    void setAccelerometerInterval(double seconds) override;
    void setKeyboardOpen(bool open) override;
    // Takes the design size of its own view when that changes.
    void viewDesignResolutionChanged(CCEGLViewProtocol* view) override;

    // Scenes on the stack, bottom first.
    CCArray* getScenesStack() { return m_pobScenesStack; }
    CCScene* getNextScene() { return m_pNextScene; }

    // Builds the three statistics labels over the built-in digits image
    // (again after a design-resolution change); none without a view.
    void createStatsLabel();

protected:
    void purgeDirector();
    bool m_bPurgeDirectorInNextLoop;

    void setNextScene();

    void showStats();
    void calculateMPF();

    void calculateDeltaTime();

protected:
    CCScheduler* m_pScheduler;
    CCActionManager* m_pActionManager;
    CCTouchDispatcher* m_pTouchDispatcher;
    CCKeypadDispatcher* m_pKeypadDispatcher;
    CCAccelerometer* m_pAccelerometer;

    float m_fDeltaTime;

    // The view, owned unless it is the shared one; NULL before one is set.
    CCEGLView* m_pobOpenGLView;
    // The view as the director drives it: every call goes through here.
    CCEGLViewProtocol* view() const;

    double m_dAnimationInterval;
    double m_dOldAnimationInterval;

    bool m_bDisplayStats;
    float m_fAccumDt;
    float m_fFrameRate;

    // The statistics labels, drawn after the scene; retained.
    CCLabelAtlas* m_pFPSLabel;
    CCLabelAtlas* m_pSPFLabel;
    CCLabelAtlas* m_pDrawsLabel;
    // The text buffer the statistics are formatted into (10 bytes, owned).
    char* m_pszFPS;

    bool m_bPaused;

    unsigned int m_uTotalFrames;
    unsigned int m_uFrames;
    float m_fSecondsPerFrame;

    CCScene* m_pRunningScene;
    // Not retained: the stack holds it.
    CCScene* m_pNextScene;
    bool m_bSendCleanupToScene;

    CCArray* m_pobScenesStack;

    cc_timeval* m_pLastUpdate;

    bool m_bNextDeltaTimeZero;

    ccDirectorProjection m_eProjection;

    CCSize m_obWinSizeInPoints;

    float m_fContentScaleFactor;

    CCNode* m_pNotificationNode;

    CCDirectorDelegate* m_pProjectionDelegate;

private:
    // The stage's source: the shared director, made when `make` is set.
    static CCStage* stageSource(bool make);

    static CCDirector* s_pSharedDirector;
};

// The director that the display link drives.
class CCDisplayLinkDirector : public CCDirector
{
public:
    CCDisplayLinkDirector()
        : m_bInvalid(false)
    {
    }

    void mainLoop() override;
    void mainLoopWithoutDrawing() override;
    void setAnimationInterval(double dValue) override;
    void startAnimation() override;
    void stopAnimation() override;

    // True while the animation is stopped: ticks draw nothing.
    bool isInvalid() const { return m_bInvalid; }

protected:
    bool m_bInvalid;

private:
    void tick(bool draw);
};

}  // namespace basalt
