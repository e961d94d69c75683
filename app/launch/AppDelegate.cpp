#include "app/launch/AppDelegate.h"

#include <string>

#include "app/base/AppConfig.h"
#include "app/base/AppFonts.h"
#include "app/base/AppPlatform.h"
#include "app/base/AppUtils.h"
#include "app/base/GameData.h"
#include "app/launch/GameModeSelect.h"
#include "app/base/GameRegistry.h"
#include "app/launch/GameStart.h"
#include "app/base/RemoteSwitches.h"
#include "audio/facade/SimpleAudioEngine.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/base/CCCommon.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/sprites/CCAnimation.h"
#include "basalt/sprites/CCAnimationCache.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/textures/CCTextureCache.h"
#include "extensions/network/CCHttpClient.h"
#include "extensions/network/CCHttpRequest.h"
#include "extensions/network/CCHttpResponse.h"

using namespace basalt;
using namespace basalt::extension;

CCTexture2D* ballTextures[7];
CCTexture2D* bTextures[8];
CCTexture2D* atlasTexture = nullptr;

namespace {

const char* const kBallImages[7] = {"ball_red.png",  "ball_gray.png",   "ball_yellow.png", "ball_purple.png",
                                    "ball_blue.png", "ball_orange.png", "ball_green.png"};

std::string format1(const char* fmt, int n)
{
    char buffer[64];
    snprintf(buffer, sizeof buffer, fmt, n);
    return buffer;
}

// An animation from named frames of the frame cache; missing frames are skipped.
CCAnimation* frameAnimation(const std::string* names, int count, float delay)
{
    CCAnimation* animation = CCAnimation::create();
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    for (int i = 0; i < count; ++i) {
        CCSpriteFrame* frame = frames->spriteFrameByName(names[i].c_str());
        if (frame) animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(delay);
    animation->setRestoreOriginalFrame(true);
    return animation;
}

}  // namespace

AppDelegate::AppDelegate(size_t preferencesBound)
{
    // Before anything reads the store: a store trimmed as it is read keeps
    // the player's score and flags over every other value.
    declareAppPreferenceKeys(preferencesBound);
}

AppDelegate::~AppDelegate() {}

void AppDelegate::releaseSharedResources()
{
    clearGameData();
    if (localizedStrings) {
        localizedStrings->release();
        localizedStrings = nullptr;
    }
}

bool AppDelegate::loadSharedResources()
{
    // Strings: Chinese devices get the Chinese table, all others English.
    int language = CCApplication::currentApplication()
                       ? static_cast<int>(CCApplication::currentApplication()->getCurrentLanguage())
                       : 0;
    CCDictionary* strings = CCDictionary::createWithContentsOfFile(language == 1 ? "localstr_ch_s.plist"
                                                                                 : "localstr.plist");
    if (strings) {
        strings->retain();
        if (localizedStrings) localizedStrings->release();
        localizedStrings = strings;
    }
    // Every screen's words come from the table and every game draws from
    // the atlas: without either, nothing the app shows would be whole.
    bool complete = strings != nullptr;

    // The app draws its text with the faces it ships, whatever fonts the
    // machine has (without them, with the machine's: the words still show).
    useAppFonts();

    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile("rolePlist.plist", "role_1.png");
    for (int n = 2; n <= 6; ++n) {
        frames->addSpriteFramesWithFile(format1("rolePlist_%d.plist", n).c_str(), format1("role_%d.png", n).c_str());
    }

    CCTextureCache* textures = CCTextureCache::sharedTextureCache();
    for (int i = 0; i < 8; ++i) bTextures[i] = textures->addImage(format1("b_%d.png", i + 1).c_str());
    for (int i = 0; i < 7; ++i) ballTextures[i] = textures->addImage(kBallImages[i]);

    CCAnimationCache* animations = CCAnimationCache::sharedAnimationCache();
    for (int n = 1; n <= 6; ++n) {
        std::string names[6];
        for (int i = 0; i < 6; ++i) {
            char name[64];
            snprintf(name, sizeof name, "role%d_%02d.png", n, i);
            names[i] = name;
        }
        animations->addAnimation(frameAnimation(names, 6, 0.1f), format1("run%d", n).c_str());
    }

    frames->addSpriteFramesWithFile("nhanzo-ipadhd.plist", "nhanzo-ipadhd.pvr.ccz");
    std::string idle[1] = {format1("hanzoidle%02d.png", 1)};
    animations->addAnimation(frameAnimation(idle, 1, 0.01f), "idle");
    std::string attack[4];
    for (int i = 0; i < 4; ++i) attack[i] = format1("hanzoattack%02d.png", 2 * i + 1);
    animations->addAnimation(frameAnimation(attack, 4, 0.05f), "attack");

    // A second launch in one process (tests) starts from empty tables.
    clearGameData();
    buildFormulaTables();

    atlasTexture = loadAtlasTexture("atlas.png");
    complete = complete && atlasTexture != nullptr;
    loadAtlasInfo("atlas.txt");
    CCAnimation* wheels = CCAnimation::create();
    for (int i = 0; i < 4; ++i) {
        auto it = resInfos.find(format1("wheels_%d", i));
        if (it == resInfos.end() || !atlasTexture) continue;
        const ResInfo* r = it->second;
        wheels->addSpriteFrameWithTexture(atlasTexture, CCRect(r->x, r->y, r->width, r->height));
    }
    wheels->setDelayPerUnit(0.1f);
    wheels->setRestoreOriginalFrame(true);
    animations->addAnimation(wheels, "wheelAnimation");

    loadAALevels("aalevels.plist");

    for (int n = 1; n <= 4; ++n) {
        CCAnimation* bird = CCAnimation::create();
        for (int i = 1; i <= 9; ++i) {
            char name[64];
            snprintf(name, sizeof name, "fly%d_%d.png", n, i);
            bird->addSpriteFrameWithFileName(name);
        }
        bird->setDelayPerUnit(0.03f);
        bird->setRestoreOriginalFrame(true);
        animations->addAnimation(bird, format1("bird%d", n).c_str());
    }

    buildGameKeyTables();

    BasaltAudio::SimpleAudioEngine* audio = BasaltAudio::SimpleAudioEngine::sharedEngine();
    const char* effects[] = {"die1.mp3", "die2.mp3", "point.mp3", "tap_1.mp3", "NewHigh.mp3"};
    for (const char* effect : effects) audio->preloadEffect(effect);
    return complete;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(640, 960, kResolutionNoBorder);
    director->setAnimationInterval(1.0 / 60);

    // The reply comes later on the main thread; nothing waits for it.
    requestRemoteConfig();
    // What is missing has been logged by the loader that missed it.
    if (!loadSharedResources()) return false;

    // The menu's images enter the texture cache before the splash ends.
    GameModeSelect::scene();
    CCScene* splash = GameStart::scene();
    if (!splash) {
        CCLog("the splash screen cannot be made; kelmor cannot start");
        return false;
    }
    // A launch again in one process (tests keep one director for many
    // launches) starts the splash in place of whatever runs.
    if (director->getRunningScene()) {
        director->replaceScene(splash);
    } else {
        director->runWithScene(splash);
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    CCDirector::sharedDirector()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground()
{
    CCDirector::sharedDirector()->startAnimation();
}

void AppDelegate::applicationWillResignActive()
{
    if (AppPlatform* platform = platformFor("applicationWillResignActive")) platform->applicationWillResignActive();
}

void AppDelegate::applicationDidBecomeActive()
{
    if (AppPlatform* platform = platformFor("applicationDidBecomeActive")) platform->applicationDidBecomeActive();
}

void AppDelegate::requestRemoteConfig()
{
    if (AppConfig.configUrl.empty()) {
        // Nothing wrong for a local player: said when asked for.
        if (AppConfig.verbose) {
            CCLog("remote configuration: no address configured (KELMOR_CONFIG_URL); the defaults stay");
        }
        return;
    }
    CCHttpRequest* request = new CCHttpRequest();
    request->setUrl(AppConfig.configUrl.c_str());
    request->setRequestType(kHttpGet);
    request->setResponseCallback(this, httpresponse_selector(AppDelegate::onRemoteConfig));
    request->setTag("reqconfig");
    CCHttpClient::getInstance()->send(request);
    request->release();
}

void AppDelegate::onRemoteConfig(CCHttpClient*, CCHttpResponse* response)
{
    if (!response) return;
    if (!response->isSucceed()) {
        // The one line of the failure: the client leaves it to us.
        const char* error = response->getErrorBuffer();
        if (error && *error) {
            CCLog("remote configuration %s: no answer (%s); the defaults stay", AppConfig.configUrl.c_str(), error);
        } else {
            CCLog("remote configuration %s: no answer (status %d); the defaults stay", AppConfig.configUrl.c_str(),
                  response->getResponseCode());
        }
        return;
    }
    std::vector<char>* data = response->getResponseData();
    int language = CCApplication::currentApplication()
                       ? static_cast<int>(CCApplication::currentApplication()->getCurrentLanguage())
                       : 0;
    if (!applyRemoteConfig(data && !data->empty() ? data->data() : "", data ? data->size() : 0, language)) {
        CCLog("remote configuration %s: reply not taken; the earlier values stay", AppConfig.configUrl.c_str());
    }
}
