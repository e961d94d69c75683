#pragma once
// The engine-side application: its launch sets up the director, loads the
// strings, caches and tables the games use, asks for the remote
// configuration and starts the splash.

#include "basalt/base/CCObject.h"
#include "basalt/application/CCApplication.h"
#include "basalt/platform/preferences/CCPreferencesStore.h"

namespace basalt {
class CCTexture2D;
namespace extension {
class CCHttpClient;
class CCHttpResponse;
}  // namespace extension
}  // namespace basalt

// Textures of the launch that games reach by index.
extern basalt::CCTexture2D* ballTextures[7];
extern basalt::CCTexture2D* bTextures[8];
extern basalt::CCTexture2D* atlasTexture;

class AppDelegate : public basalt::CCObject, public basalt::CCApplication
{
public:
    // preferencesBound is the most the preferences store's file may take,
    // read or written: the program's is the default; tests make the app
    // with a smaller one, so that a store past it is a small fixture.
    explicit AppDelegate(size_t preferencesBound = basalt::kMaxPreferencesFileBytes);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Focus changes go to the platform shell, which pauses and resumes the
    // director.
    void applicationWillResignActive() override;
    void applicationDidBecomeActive() override;

    // Sends the one configuration request of the launch to
    // AppConfig.configUrl; with no address configured, nothing is sent and
    // the defaults stay.
    void requestRemoteConfig();
    void onRemoteConfig(basalt::extension::CCHttpClient* client, basalt::extension::CCHttpResponse* response);

    // The launch's loading steps without the director set-up and the
    // first scene: strings, sheets, textures, animations and tables. False
    // when the string table or the atlas cannot be read (the reader has
    // logged why): the app cannot start without them.
    static bool loadSharedResources();
    // Frees what loadSharedResources made. The app keeps it for the whole
    // process and frees it as the process ends, so that a leak check sees
    // only real leaks (the application object itself is destroyed after
    // other modules' tables, so it cannot do this).
    static void releaseSharedResources();
};
