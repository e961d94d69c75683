#pragma once
// The interface between the engine and the game's application object, and
// the engine's way to the loop that drives it. The loop (the platform's
// application and its display link) stands above the director and the view;
// they own this interface, the platform's application implements it and
// installs itself once as it is made (ccInstallApplication), and they reach
// the loop only through it, so no include runs from them up to the loop.
//
//   seam                    called by                filled by, when
//   ----------------------  -----------------------  ---------------------------------------
//   ccInstalledApplication  the director (display    the platform's CCApplication, as it is
//                           link interval), the      made; a program without one ticks the
//                           view (its end)           director by hand, and nothing is asked

namespace basalt {

typedef enum LanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageDutch,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic
} ccLanguageType;

enum TargetPlatform {
    kTargetIphone = 4,
    kTargetIpad = 5,
};

class CCApplicationProtocol
{
public:
    virtual ~CCApplicationProtocol() {}

    // The game's set-up: director, view, design resolution, first scene.
    // Returning false ends the start-up without a frame loop.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app went to the background (its window was minimised or hidden).
    virtual void applicationDidEnterBackground() = 0;
    // The app is coming back to the foreground.
    virtual void applicationWillEnterForeground() = 0;

    // Seconds between frames of the display link.
    virtual void setAnimationInterval(double interval) = 0;

    virtual ccLanguageType getCurrentLanguage() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;

    // Stops the display link: the view has ended (its window closed, or the
    // director ended), and no tick may reach it any more.
    virtual void stopMainLoop() = 0;
};

// The installed application, or NULL when none is: the director is then
// ticked by hand, and has no display link to pace or stop.
CCApplicationProtocol* ccInstalledApplication();
// Installs the application (NULL: none); the platform's application does so
// as it is made, and takes itself away as it goes.
void ccInstallApplication(CCApplicationProtocol* application);

}  // namespace basalt
