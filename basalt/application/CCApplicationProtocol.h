#pragma once
// The interface between the engine and the game's application object.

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
};

}  // namespace basalt
