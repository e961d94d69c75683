/*
 * Holds the one pointer through which scene code reaches its director, and the fallback object
 * used while that pointer is null. current() and existing() both forward to the pointer and differ
 * in the flag they pass; setSource() replaces it. No stage is cached here, so a newly set source
 * takes over from the next call.
 */
#include "basalt/stage/CCStage.h"

#include "basalt/base/CCCommon.h"

namespace basalt {

unsigned int g_uNumberOfDraws = 0;

namespace {

// The stage of a program that links no director: the defaults a director
// has before its view is set, and no services. It says so once.
class StageWithoutDirector : public CCStage
{
public:
    float getContentScaleFactor() override { return 1.0f; }
    CCSize getWinSize() override { return CCSizeZero; }
    CCSize getWinSizeInPixels() override { return CCSizeZero; }
    ccDirectorProjection getProjection() override { return kCCDirectorProjectionDefault; }
    void setProjection(ccDirectorProjection) override {}
    void setViewport() override {}
    CCPoint convertToGL(const CCPoint& point) override { return point; }
    void setKeyboardOpen(bool) override {}
    void viewDesignResolutionChanged(CCEGLViewProtocol*) override {}
    unsigned int getTotalFrames() override { return 0; }
    double getAnimationInterval() override { return 1.0 / 60; }
    // Code that registers with a service must be ready for null from these getters.
    CCScheduler* getScheduler() override { return nullptr; }
    CCActionManager* getActionManager() override { return nullptr; }
    CCTouchDispatcher* getTouchDispatcher() override { return nullptr; }
    CCKeypadDispatcher* getKeypadDispatcher() override { return nullptr; }
    void setAccelerometerDelegate(CCAccelerometerDelegate*) override {}
    void setAccelerometerInterval(double) override {}
};

// Constant-initialized, so a setSource() call made from another file's static initializer is not
// overwritten.
CCStage* (*s_source)(bool make) = nullptr;

}  // namespace

CCStage* CCStage::current()
{
    if (s_source) {
        return s_source(true);
    }
    // Built by the first call that finds no source. A pointer to it kept across setSource() goes
    // on answering with the defaults.
    static StageWithoutDirector standIn;
    static bool said = false;
    if (!said) {
        said = true;
        CCLog("no director in this program: the stage answers with its defaults and no services");
    }
    return &standIn;
}

CCStage* CCStage::existing()
{
    return s_source ? s_source(false) : nullptr;
}

void CCStage::setSource(CCStage* (*source)(bool make))
{
    s_source = source;
}

}  // namespace basalt
