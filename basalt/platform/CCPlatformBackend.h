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
//   ccPlatformBackend(): files,       the platform         ccInstallLinuxBackend() (basalt/application/
//     preferences, GL, images, text   services             linux/CCLinuxBackend.h), through
//                                                          ccInstallPlatformBackend(); the Linux
//                                                          CCApplication's constructor calls it, and
//                                                          a program that makes no application calls
//                                                          it itself before using the engine
//   ccBaseHooks().readFile,           CCString,            ccInstallPlatformBackend(), with the
//     .readDictionary                 CCDictionary         file utilities the backend makes
//   ccBaseHooks().objectDeleted       CCObject             CCScriptEngineManager::setScriptEngine():
//                                                          nothing to tell before there is an engine
//   CCStage::setSource()              nodes, textures,     CCDirector::connectStage(): by the director
//                                     shaders, touch       as it is made, and by ccInstallLinuxBackend()
//                                                          so that a node made first makes the director
//
// A program that links the engine through basalt::basalt, basalt.pc or the
// two archives in order (libbasalt_platform.a, then libbasalt.a) gets the
// backend through the application it makes.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "basalt/base/CCBaseHooks.h"
#include "basalt/platform/CCGameFonts.h"

namespace basalt {

class CCFileUtils;

// Largest bitmap we decode: the image keeps 16-bit sizes, and a total cap
// keeps a hostile header from asking for gigabytes.
constexpr int kMaxImageSide = 65535;
constexpr long long kMaxImagePixels = 1LL << 27;
// A progressive JPEG is sent in scans, and every scan walks the whole
// picture's coefficients again. Encoders write at most 18 (libjpeg's
// standard script for four components; 10 for colour photos, 6 for grey):
// more than this is a file made to cost a pass per scan.
constexpr int kMaxJpegScans = 64;

// Why a decoder refused bytes of a format it reads, when it knows better
// than "damaged": the rule that refused them.
enum class CCImageRefusal {
    None,
    TooManyScans,  // a progressive JPEG of more than kMaxJpegScans scans
    TiffOfJpeg,    // a TIFF whose data is JPEG-compressed
    Stopped,       // not refused: its caller gave the decoding up
};
// The refusal as the engine's log says it, after "the file " (None: the
// bytes are no image this build decodes, or damaged).
const char* ccImageRefusalText(CCImageRefusal refusal);

// A decoded bitmap: width x height pixels of R, G, B, A bytes, rows top to
// bottom.
struct CCDecodedBitmap
{
    int width = 0;
    int height = 0;
    // Colour components are multiplied by alpha (sources with alpha only).
    bool premultiplied = false;
    std::unique_ptr<unsigned char[]> pixels;
    // Why the decoder refused the bytes, when it knows better than
    // "damaged".
    CCImageRefusal refusal = CCImageRefusal::None;
};

// How the text is drawn; colours are 0 to 1.
struct CCTextDrawStyle
{
    float fillR = 1, fillG = 1, fillB = 1;
    bool shadow = false;
    // Offsets in image space with y up: a positive y moves the shadow up.
    float shadowOffsetX = 0, shadowOffsetY = 0;
    float shadowBlur = 0;
    bool stroke = false;
    float strokeR = 0, strokeG = 0, strokeB = 0;
    float strokeSize = 0;
};

// The largest preferences file read, the store's or the legacy one: the app
// keeps a few dozen flags and counters, a few kilobytes; a megabyte holds
// tens of thousands of keys.
constexpr size_t kMaxPreferencesFileBytes = size_t(1) << 20;

// Tells the app's own preference keys from any other: those the store keeps
// over every other value (CCUserDefault::declareOwnKeys).
typedef bool (*CCOwnKeyTest)(const char* key);

// The store behind the user defaults.
class CCPreferencesStore
{
public:
    virtual ~CCPreferencesStore() {}
    virtual bool boolForKey(const char* key, bool defaultValue) const = 0;
    virtual int integerForKey(const char* key, int defaultValue) const = 0;
    virtual bool setBool(const char* key, bool value) = 0;
    virtual bool setInteger(const char* key, int value) = 0;
    virtual bool synchronize() = 0;
};

// System-font text: the three questions the image asks of the renderer, and
// the game's own font set
// (their meaning is the renderer's, see the backend's text renderer).
struct CCTextRendererHooks
{
    bool (*hasFont)(const char* fontName, int fontSize) = nullptr;
    bool (*calculateStringSize)(const char* text, const char* fontName, int fontSize, int constraintWidth,
                                int constraintHeight, int* width, int* height) = nullptr;
    bool (*drawString)(const char* text, const char* fontName, int fontSize, unsigned char* rgba, int bufferWidth,
                       int bufferHeight, float rectX, float rectY, float rectWidth, float rectHeight, int alignment,
                       const CCTextDrawStyle& style) = nullptr;
    // Makes the fonts in the folder (a full path) the game's font set
    // (CCGameFonts.h).
    bool (*useFonts)(const std::string& folder, const std::vector<CCFontAlias>& table) = nullptr;
};

struct CCPlatformBackend
{
    // Files, preferences and the GL: the services below the director.
    CCFileUtils* (*createFileUtils)() = nullptr;
    // The folder for the program's own files (user defaults, caches).
    std::string (*cachesPath)() = nullptr;
    CCPreferencesStore* (*createPreferencesStore)(CCOwnKeyTest isOwnKey) = nullptr;
    // An entry point of the current GL, NULL when it has none.
    void* (*glProcAddress)(const char* name) = nullptr;

    // Images: one decoder, which tells the format by the bytes and hands
    // every picture back in the one form CCDecodedBitmap describes; and
    // encoding.
    bool (*decodeImage)(const unsigned char* data, size_t length, CCDecodedBitmap& out) = nullptr;
    bool (*encodePng)(const unsigned char* pixels, int width, int height, int channels,
                      std::vector<unsigned char>& out) = nullptr;
    bool (*encodeJpeg)(const unsigned char* rgb, int width, int height, int quality,
                       std::vector<unsigned char>& out) = nullptr;
    CCTextRendererHooks text;
};

// The hooks the backend handed over (all empty without a backend).
const CCPlatformBackend& ccPlatformBackend();

// Takes the backend's hooks, and lets the base classes read files through
// the file utilities it makes. Before any service is used; once is enough,
// again replaces the hooks.
void ccInstallPlatformBackend(const CCPlatformBackend& backend);

}  // namespace basalt
