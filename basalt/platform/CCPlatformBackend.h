#pragma once
// The seam between the engine's neutral platform code and the backend that
// implements it for one system. Neutral code never names a backend class or
// function: it calls through these hooks, and the backend hands them over
// with ccInstallPlatformBackend(). So the core library links on its own, and
// the backend links on top of it, as an ordinary archive.
//
// A hook left empty means a program without a backend: the caller logs one
// line and refuses.
//
// The engine's seams. A lower room calls a higher one only through these;
// each is filled by ordinary code that a program reaches before it needs
// the seam, never by a static object:
//
//   seam                              called by            filled by, when
//   --------------------------------  -------------------  ------------------------------------------
//   each service's driver: files,     the platform         ccInstallLinuxBackend() (basalt/application/
//     preferences, GL, images, text   services             linux/CCLinuxBackend.h), through
//                                                          ccInstallPlatformBackend(); the Linux
//                                                          CCApplication's constructor calls it, and
//                                                          a program that makes no application calls
//                                                          it itself before using the engine
//   the accelerometer's driver        the accelerometer    ccInstallLinuxBackend(), with
//     (basalt/view/                   simulation           ccInstallAccelerometerDriver(): the view
//     CCAccelerometerReceiver.h)                           stands above this table
//   ccBaseHooks().readFile,           CCString,            ccInstallFilesDriver(), with the file
//     .readDictionary                 CCDictionary         utilities the backend makes
//   ccBaseHooks().objectDeleted,      CCObject,            CCScriptEngineManager::setScriptEngine():
//     .runTimerScript                 CCTimer              nothing to tell before there is an engine
//   CCStage::setSource()              nodes, textures,     CCDirector::connectStage(): by the director
//                                     shaders, touch       as it is made, and by ccInstallLinuxBackend()
//                                                          so that a node made first makes the director
//
// A program that links the engine through basalt::basalt, basalt.pc or the
// two archives in order (libbasalt_platform.a, then libbasalt.a) gets the
// backend through the application it makes.

#include <string>

#include "basalt/base/CCBaseHooks.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/gl/CCGLExtensions.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/preferences/CCPreferencesStore.h"
#include "basalt/platform/text/CCTextRenderer.h"

namespace basalt {

struct CCPlatformBackend
{
    // The services below the director, one driver each; the install hands
    // each to its service (files/, preferences/, gl/, image/, text/), whose
    // slot is the one place it is kept (ccFilesDriver(), ccImageDriver() and
    // the others read it back).
    CCFilesDriver files;
    CCPreferencesDriver preferences;
    CCGLDriver gl;
    CCImageDriver image;
    CCTextDriver text;
};

// Takes the backend's hooks and installs each service's driver (the file
// utilities' also lets the base classes read files through them). Before
// any service is used; once is enough, again replaces the hooks.
void ccInstallPlatformBackend(const CCPlatformBackend& backend);

}  // namespace basalt
